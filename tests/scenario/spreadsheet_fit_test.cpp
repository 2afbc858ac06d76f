// A user's session with a spreadsheet's file of yearly values: F loads it (semicolons and
// decimal commas), the fit of each order is made, and Save writes the listing. Every
// coefficient and every calculated value in the file carries the digits of the exact
// least-squares solution (tests/data/offsets/reference.txt).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "format/number_format.h"
#include "scenario/scenario_harness.h"
#include "support/fit_reference.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;

// The points as a European spreadsheet writes them: a heading, ';' and decimal commas.
std::string EuropeanCsv(const ReferenceSet& set) {
  std::string text = "Jahr;Wert\r\n";
  for (size_t i = 0; i < set.x.size(); ++i) {
    std::string f = set.fText[i];
    std::replace(f.begin(), f.end(), '.', ',');
    text += format::FormatInteger(static_cast<int64_t>(set.x[i])) + ";" + f + "\r\n";
  }
  return text;
}

TEST(SpreadsheetFit, YearlyValuesFitAsTheExactSolutionAtEveryOrder) {
  const std::vector<ReferenceSet> sets = ReadFitReference();
  ASSERT_FALSE(sets.empty());
  const ReferenceSet& years = sets.front();
  ASSERT_EQ(years.name, "years");
  for (const ReferenceFit& ref : years.fits) {
    SCOPED_TRACE("order " + std::to_string(ref.order));
    Scenario s;
    WriteFileBytes(s.directory.Path() / "years.csv", EuropeanCsv(years));
    s.Type("\rFyears.csv\rn" + std::string("CL") + std::to_string(ref.order) + "\rn" + "Syears\r");
    s.Run();
    const std::string saved = s.File("years.dat");
    ASSERT_THAT(saved, HasSubstr(" 31 = Total number of data points\r\n"));
    for (size_t k = 0; k < ref.a.size(); ++k) {
      const std::string name = std::string(k < 10 ? " A" : "A") + std::to_string(k);
      EXPECT_THAT(saved, HasSubstr(name + format::Sci23(ref.a[k]) + " " + format::Sci23(ref.error[k])));
    }
    for (size_t i = 0; i < years.x.size(); ++i) {
      EXPECT_THAT(saved, HasSubstr(format::FormatInteger(static_cast<int64_t>(i + 1), 3) + " " +
                                   format::Sci17(years.x[i]) + " " + format::Sci17(years.f[i]) + " " +
                                   format::Sci17(ref.calc[i])));
    }
    EXPECT_THAT(saved, HasSubstr("Correlation coefficient is" + format::FormatFixed(ref.r, 8, 5)));
  }
}

}  // namespace
}  // namespace scenario
