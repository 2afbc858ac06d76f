#pragma once
// The exact least-squares fits of tests/data/offsets/reference.txt (written by the script
// beside it): per point set its points, and per order the coefficients A0.., their errors,
// the correlation and the calculated value of each point, each the double nearest the exact
// value.

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace scenario {

struct ReferenceFit {
  int order = 0;
  std::vector<double> a, error, calc;
  double r = 0;
};

struct ReferenceSet {
  std::string name;
  std::vector<std::string> xText, fText;  // the points as the file writes them
  std::vector<double> x, f;
  std::vector<ReferenceFit> fits;  // orders 1 to 11
};

inline double ReferenceNumber(const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
  return v;
}

inline std::vector<ReferenceSet> ReadFitReference() {
  std::ifstream in(std::string(QUORVEL_TEST_DATA_DIR) + "/offsets/reference.txt");
  EXPECT_TRUE(in);
  std::vector<ReferenceSet> sets;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key, a, b, c;
    fields >> key >> a >> b >> c;
    if (key == "set") sets.push_back({a, {}, {}, {}, {}, {}});
    if (key == "point") {
      sets.back().xText.push_back(a);
      sets.back().fText.push_back(b);
      sets.back().x.push_back(ReferenceNumber(a));
      sets.back().f.push_back(ReferenceNumber(b));
    }
    if (key == "fit") sets.back().fits.push_back({std::stoi(a), {}, {}, {}, 0});
    if (key == "a") {
      sets.back().fits.back().a.push_back(ReferenceNumber(b));
      sets.back().fits.back().error.push_back(ReferenceNumber(c));
    }
    if (key == "r") sets.back().fits.back().r = ReferenceNumber(a);
    if (key == "calc") sets.back().fits.back().calc.push_back(ReferenceNumber(b));
  }
  return sets;
}

}  // namespace scenario
