#pragma once
// A small table and a fit's lines as the data file and listing tests use them, and the files
// they make.

#include "data/data_file.h"
#include "model/data_set.h"

namespace scenario {

inline data::DataSet ThreePoints() {
  data::DataSet data;
  data.x[1] = 1.0, data.f[1] = 2.0;
  data.x[2] = 2.0, data.f[2] = 0.0;
  data.x[3] = -3.0, data.f[3] = -4.0;
  data.count = 3;
  data.present = true;
  return data;
}

// Lines as the fit report would give them; the file only places them.
inline data::FitLines OrderTwoFit() {
  return data::FitLines{
      {"  1  1.00000000E+0000  2.00000000E+0000  2.50000000E+0000    25.00",
       "  2  2.00000000E+0000  0.00000000E+0000  1.00000000E-0001  INFINITE",
       "  3 -3.00000000E+0000 -4.00000000E+0000 -4.40000000E+0000    10.00"},
      {"       Coefficient              Errors", " A0 1.50000000000000E+0000  2.50000000000000E-0001 Constant term",
       "", "Correlation coefficient is 0.98765"}};
}

inline constexpr char kPlainFile[] =
    "  3 = Total number of data points\r\n"
    "  I          X               F(X)             F(X) CALC    ERROR (%)\r\n"
    "  1  1.00000000E+0000  2.00000000E+0000\r\n"
    "  2  2.00000000E+0000  0.00000000E+0000\r\n"
    "  3 -3.00000000E+0000 -4.00000000E+0000\r\n";

inline constexpr char kFitFile[] =
    "  3 = Total number of data points\r\n"
    "  I          X               F(X)             F(X) CALC    ERROR (%)\r\n"
    "  1  1.00000000E+0000  2.00000000E+0000  2.50000000E+0000    25.00\r\n"
    "  2  2.00000000E+0000  0.00000000E+0000  1.00000000E-0001  INFINITE\r\n"
    "  3 -3.00000000E+0000 -4.00000000E+0000 -4.40000000E+0000    10.00\r\n"
    "\r\n"
    "       Coefficient              Errors\r\n"
    " A0 1.50000000000000E+0000  2.50000000000000E-0001 Constant term\r\n"
    "\r\n"
    "Correlation coefficient is 0.98765\r\n";

// Two points, as the listing tests print them.
inline data::DataSet TwoPoints() {
  data::DataSet data;
  data.x[1] = 1.0, data.f[1] = 2.0;
  data.x[2] = 3.0, data.f[2] = -4.0;
  data.count = 2;
  data.present = true;
  return data;
}

}  // namespace scenario
