#include "numeric/fit_report.h"

#include "format/number_format.h"
#include <algorithm>
#include <cctype>
#include <cmath>


namespace numeric {

namespace {

constexpr double kInfiniteErrorLimit = 1.0e-38;
constexpr std::string_view kMorePrompt = "HIT RETURN FOR MORE";

void PauseForMore(platform::Console& console) {
  console.Write(kMorePrompt);
  console.ReadKey();
  console.GotoXY(1, console.WhereY());
}

}  // namespace

std::string FitPointLine(const data::DataSet& data, const FitModel& fit, int i) {
  const double measured = data.f[static_cast<size_t>(i)];
  std::string line = format::FormatInteger(i, 3) + " " + format::Sci17(data.x[static_cast<size_t>(i)]) + " " +
                     format::Sci17(measured) + " " + format::Sci17(CalculatedValue(fit, i)) + " ";
  if (std::fabs(measured) <= kInfiniteErrorLimit) {
    line += " INFINITE";
  } else {
    line += format::FormatFixed(ErrorPercent(fit, i, measured), 8, 2);
  }
  return line;
}

std::vector<std::string> FitCoefficientLines(const FitModel& fit, CoefficientNaming naming) {
  const std::string equals = naming == CoefficientNaming::kWithEquals ? " = " : "";
  auto values = [&](int k) {
    return format::Sci23(UserCoefficient(fit, k)) + " " + format::Sci23(UserCoefficientError(fit, k));
  };
  std::vector<std::string> lines;
  lines.push_back("       Coefficient              Errors");
  lines.push_back(" A0" + equals + values(0) + " Constant term");
  for (int k = 1; k < fit.termCount; ++k)
    lines.push_back(std::string(k < 10 ? " A" : "A") + format::FormatInteger(k) + equals + values(k));
  lines.push_back("");
  lines.push_back("F(X) = A0 + A1*X + A2*X*X + A3*X*X*X + . . .");
  lines.push_back("");
  lines.push_back("Where Average X  Value (Xavg) = " + format::Sci23(fit.Xavg));
  lines.push_back("and Average F(X) Value (Favg) = " + format::Sci23(fit.Favg));
  lines.push_back("");
  lines.push_back("Correlation coefficient is" + format::FormatFixed(fit.correlation, 8, 5));
  return lines;
}

void ShowFitReport(platform::Console& console, const data::DataSet& data, const FitModel& fit) {
  console.ClearScreen();
  console.Write("Display original and calculated data? (Y/N=CR)");
  const int key = console.ReadKey();
  console.ClearScreen();
  if (std::toupper(key) == 'Y') {
    console.WriteLine(kFitTableHeader);
    const int count = std::min<int>(data.count, data::kMaxPoints);
    for (int i = 1; i <= count; ++i) {
      if (i % kReportPageLines == 0) PauseForMore(console);
      console.WriteLine(FitPointLine(data, fit, i));
    }
    console.WriteLine();
    if (count <= kReportPageLines) PauseForMore(console);
  }
  for (const std::string& line : FitCoefficientLines(fit, CoefficientNaming::kWithEquals)) console.WriteLine(line);
}

}  // namespace numeric
