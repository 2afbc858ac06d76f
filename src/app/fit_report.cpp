#include "app/fit_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

#include "format/number_format.h"
#include "numeric/fit_evaluation.h"

namespace app {

namespace {

constexpr double kInfiniteErrorLimit = 1.0e-38;
constexpr std::string_view kMorePrompt = "HIT RETURN FOR MORE";

void PauseForMore(platform::Console& console) {
  console.Write(kMorePrompt);
  console.ReadKey();
  console.GotoXY(1, console.WhereY());
}

}  // namespace

std::string FitPointLine(const data::DataSet& data, const numeric::FitModel& fit, int i) {
  const double measured = data.f[static_cast<size_t>(i)];
  std::string line = format::FormatInteger(i, 3) + " " + format::Sci17(data.x[static_cast<size_t>(i)]) + " " +
                     format::Sci17(measured) + " " + format::Sci17(numeric::CalculatedValue(fit, i)) + " ";
  if (std::fabs(measured) <= kInfiniteErrorLimit) {
    line += " INFINITE";
  } else {
    line += format::FormatFixed(numeric::ErrorPercent(fit, i, measured), 8, 2);
  }
  return line;
}

std::vector<std::string> FitCoefficientLines(const numeric::FitModel& fit, CoefficientNaming naming) {
  const std::string equals = naming == CoefficientNaming::kWithEquals ? " = " : "";
  auto values = [&](int k) {
    return format::Sci23(numeric::UserCoefficient(fit, k)) + " " + format::Sci23(numeric::UserCoefficientError(fit, k));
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

void ShowFitReport(platform::Console& console, const data::DataSet& data, const numeric::FitModel& fit) {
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

namespace {

void ShowCaution(platform::Console& console, int order, int coefficient, double error) {
  const uint8_t attr = console.Screen().Attribute();
  console.TextColor((attr & 0x0F) | 0x80);
  console.WriteLine("CAUTION!");
  console.TextColor(attr & 0x8F);
  console.WriteLine("Very large or small real number calculated during LsqFit of");
  console.WriteLine("order " + format::FormatInteger(order) + " for coefficient A" +
                    format::FormatInteger(coefficient) + " = " + format::Sci23(error) + " Use a ");
  console.WriteLine("lower order curve fit!");
  console.WriteLine();
  console.WriteLine("HIT ANY KEY TO CONTINUE");
  console.ReadKey();
}

}  // namespace

numeric::FitStatus FitPolynomial(platform::Console& console, const data::DataSet& data, int termCount,
                                 numeric::FitModel& fit) {
  using numeric::FitStatus;
  const auto points = static_cast<size_t>(data::UsedPointCount(data));
  const numeric::FitResult result =
      numeric::SolveFit(std::span(data.x).subspan(1, points), std::span(data.f).subspan(1, points), termCount);
  if (points > 0) {
    fit.Xavg = result.model.Xavg;
    fit.Favg = result.model.Favg;
  }
  switch (result.status) {
    case FitStatus::kFitted:
      fit = result.model;
      for (const int k : numeric::CoefficientsNeedingCaution(fit))
        ShowCaution(console, fit.termCount - 1, k, fit.coefError[static_cast<size_t>(k + 1)]);
      break;
    case FitStatus::kOverflow:
      console.Alert();
      console.WriteLine(FitFailureMessage(result.status));
      break;
    case FitStatus::kSingular:
    case FitStatus::kSingularLastPass:
      console.WriteLine(FitFailureMessage(result.status));
      break;
    case FitStatus::kInvalidRequest:
      break;
  }
  return result.status;
}

std::string_view FitFailureMessage(numeric::FitStatus status) {
  using numeric::FitStatus;
  switch (status) {
    case FitStatus::kSingular: return kSingularMessage;
    case FitStatus::kSingularLastPass: return kSingularLastPassMessage;
    case FitStatus::kOverflow: return kFitOverflowMessage;
    case FitStatus::kFitted:
    case FitStatus::kInvalidRequest: break;
  }
  return {};
}

}  // namespace app
