#include "numeric/least_squares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "numeric/fit_evaluation.h"
#include "numeric/quad.h"

namespace numeric {

namespace {

constexpr double kInfiniteErrorLimit = 1.0e-38;  // |F(X)| at or below this shows " INFINITE"

// m x m matrix, 1-based like the rest of the fit.
using Matrix = std::array<std::array<Quad, kMaxTerms + 1>, kMaxTerms + 1>;
using Vector = std::array<Quad, kMaxTerms + 1>;

Quad Mean(std::span<const double> values) {
  Quad sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<Quad>(values.size());
}

// The scale of the caution block's judgement: the mean, or 1 for a mean of exactly zero.
Quad ScaleFor(double mean) { return mean == 0.0 ? Quad(1) : Abs(Quad(mean)); }

// In exact arithmetic the normal matrix has the rank of the number of different X values
// (at most the number of terms), and elimination finds no pivot in the pass after that.
int DistinctCount(std::span<const double> x) {
  std::vector<double> sorted(x.begin(), x.end());
  std::sort(sorted.begin(), sorted.end());
  return static_cast<int>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
}

// The centre and half width that put the X values on -1..1.
struct Centring {
  double centre = 0.0;
  double halfWidth = 1.0;
};

Centring CentringOf(std::span<const double> x) {
  const auto [low, high] = std::minmax_element(x.begin(), x.end());
  Centring c;
  c.centre = static_cast<double>((static_cast<Quad>(*low) + *high) / 2);
  c.halfWidth = static_cast<double>((static_cast<Quad>(*high) - *low) / 2);
  if (!(c.halfWidth > 0)) c.halfWidth = 1.0;  // a single X value
  return c;
}

// Double-double numbers (an unevaluated sum hi + lo, about 106 bits) for the sums over the
// points: as exact as binary128 for these sums, and several times faster, which keeps a fit of
// 512 points at order 11 well within a millisecond.
struct DoubleDouble {
  double hi = 0.0;
  double lo = 0.0;
};

DoubleDouble FastTwoSum(double a, double b) {  // |a| >= |b|
  const double s = a + b;
  return {s, b - (s - a)};
}

DoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

DoubleDouble Add(DoubleDouble x, DoubleDouble y) {
  DoubleDouble s = TwoSum(x.hi, y.hi);
  const DoubleDouble t = TwoSum(x.lo, y.lo);
  s = FastTwoSum(s.hi, s.lo + t.hi);
  return FastTwoSum(s.hi, s.lo + t.lo);
}

DoubleDouble Multiply(DoubleDouble x, DoubleDouble y) {
  const double p = x.hi * y.hi;
  const double e = std::fma(x.hi, y.hi, -p) + (x.hi * y.lo + x.lo * y.hi);
  return FastTwoSum(p, e);
}

DoubleDouble ToDoubleDouble(Quad v) {
  const double hi = static_cast<double>(v);
  return {hi, static_cast<double>(v - hi)};
}

Quad ToQuad(DoubleDouble v) { return static_cast<Quad>(v.hi) + v.lo; }

struct NormalEquations {
  Matrix matrix{};
  Vector rhs{};
};

// The normal matrix of a polynomial is a Hankel matrix: entry (r, c) is the power sum of
// t^(r + c - 2), so its 2m - 1 distinct sums are summed once, point by point in order. t lies
// in -1..1, so no power overflows; F(X) is summed as F(X) / 2^e with 2^e at least the largest
// |F(X)|, an exact scaling that keeps even sums of values near the double limit finite.
NormalEquations BuildNormalEquations(std::span<const DoubleDouble> t, std::span<const double> f, int m) {
  double largest = 0;
  for (double v : f) largest = std::max(largest, std::fabs(v));
  const int exponent = largest > 0 ? std::ilogb(largest) + 1 : 0;
  const int sums = 2 * m - 1;
  std::array<DoubleDouble, 2 * kMaxTerms - 1> powerSum{};
  std::array<DoubleDouble, kMaxTerms> rhs{};
  for (size_t i = 0; i < t.size(); ++i) {
    const DoubleDouble fi{std::scalbn(f[i], -exponent), 0.0};
    DoubleDouble power{1.0, 0.0};
    for (int p = 0; p < sums; ++p) {
      if (p > 0) power = Multiply(power, t[i]);
      powerSum[static_cast<size_t>(p)] = Add(powerSum[static_cast<size_t>(p)], power);
      if (p < m) rhs[static_cast<size_t>(p)] = Add(rhs[static_cast<size_t>(p)], Multiply(fi, power));
    }
  }
  NormalEquations ne;
  for (int r = 1; r <= m; ++r) {
    ne.rhs[r] = scalbnq(ToQuad(rhs[static_cast<size_t>(r - 1)]), exponent);
    for (int c = 1; c <= m; ++c) ne.matrix[r][c] = ToQuad(powerSum[static_cast<size_t>(r + c - 2)]);
  }
  return ne;
}

bool AllFinite(const NormalEquations& ne, int m) {
  for (int r = 1; r <= m; ++r) {
    if (!IsFinite(ne.rhs[r])) return false;
    for (int c = 1; c <= m; ++c)
      if (!IsFinite(ne.matrix[r][c])) return false;
  }
  return true;
}

// The centred polynomial with coefficients c[1..m] at t, by Horner's rule.
Quad CentredValueAt(std::span<const DoubleDouble> c, DoubleDouble t) {
  DoubleDouble value = c.back();
  for (size_t j = c.size() - 1; j-- > 0;) value = Add(Multiply(value, t), c[j]);
  return ToQuad(value);
}

// Row k + 1, column j + 1: the coefficient of X^k in t^j = ((X - centre) / halfWidth)^j,
// that is C(j, k) (-centre)^(j - k) / halfWidth^j.
Matrix PowerBasisConversion(const Centring& c, int m) {
  Matrix t{};
  Quad scale = 1;  // 1 / halfWidth^j
  for (int j = 0; j < m; ++j) {
    Quad binomial = 1;  // C(j, k), k from j down
    Quad shift = 1;     // (-centre)^(j - k)
    for (int k = j; k >= 0; --k) {
      t[k + 1][j + 1] = binomial * shift * scale;
      binomial = binomial * k / (j - k + 1);
      shift *= -static_cast<Quad>(c.centre);
    }
    scale /= c.halfWidth;
  }
  return t;
}

// Gauss-Jordan elimination with full pivoting on the normal matrix and the right-hand side.
// Leaves the inverse in the matrix and the solution in the right-hand side.
FitStatus GaussJordanSolve(Matrix& a, Vector& b, int m) {
  std::array<int, kMaxTerms + 1> pivotCount{};
  std::array<int, kMaxTerms + 1> pivotRow{};
  std::array<int, kMaxTerms + 1> pivotColumn{};
  for (int pass = 1; pass <= m; ++pass) {
    Quad big = 0;
    int row = 0;
    int col = 0;
    for (int j = 1; j <= m; ++j) {
      if (pivotCount[j] != 0) continue;
      for (int k = 1; k <= m; ++k) {
        // Strictly greater: ties keep the first candidate, zeros are never chosen.
        if (pivotCount[k] == 0 && Abs(a[j][k]) > big) {
          big = Abs(a[j][k]);
          row = j;
          col = k;
        }
      }
    }
    if (row == 0) return pass == m ? FitStatus::kSingularLastPass : FitStatus::kSingular;
    pivotCount[col] = 1;
    pivotRow[pass] = row;
    pivotColumn[pass] = col;
    if (row != col) {
      std::swap(a[row], a[col]);
      std::swap(b[row], b[col]);
    }
    const Quad pivot = a[col][col];
    a[col][col] = 1;
    for (int k = 1; k <= m; ++k) a[col][k] /= pivot;
    b[col] /= pivot;
    for (int r = 1; r <= m; ++r) {
      if (r == col) continue;
      const Quad d = a[r][col];
      a[r][col] = 0;
      for (int k = 1; k <= m; ++k) a[r][k] -= a[col][k] * d;
      b[r] -= b[col] * d;
    }
    for (int r = 1; r <= m; ++r)
      for (int k = 1; k <= m; ++k)
        if (!IsFinite(a[r][k])) return FitStatus::kOverflow;
  }
  for (int pass = m; pass >= 1; --pass) {
    if (pivotRow[pass] == pivotColumn[pass]) continue;
    for (int r = 1; r <= m; ++r) std::swap(a[r][pivotRow[pass]], a[r][pivotColumn[pass]]);
  }
  return FitStatus::kFitted;
}

// Rounding can leave the sum of squares a little below zero; it is taken as zero.
Quad SqrtOfNonNegative(Quad v) { return v > 0 ? Sqrt(v) : Quad(0); }

// 1 - SSE/SST under the square root. When all F(X) are equal (SST = 0) the fit, which always
// has a constant term, reproduces them: the correlation is 1 then.
Quad Correlation(Quad sse, Quad sst) {
  if (!(sst > 0)) return 1;
  return SqrtOfNonNegative(1 - sse / sst);
}

// True when every value the report, the data file and the plot derive from the model is a
// finite double.
bool ModelIsRepresentable(const FitModel& model, std::span<const double> f) {
  for (size_t j = 1; j <= static_cast<size_t>(model.termCount); ++j) {
    if (!std::isfinite(model.coef[j]) || !std::isfinite(model.coefError[j])) return false;
    if (!std::isfinite(model.powerCoef[j - 1]) || !std::isfinite(model.powerError[j - 1])) return false;
  }
  for (size_t i = 1; i <= f.size(); ++i) {
    const int point = static_cast<int>(i);
    if (!std::isfinite(model.calc[i]) || !std::isfinite(model.residual[i])) return false;
    if (std::fabs(f[i - 1]) > kInfiniteErrorLimit && !std::isfinite(ErrorPercent(model, point, f[i - 1])))
      return false;
  }
  return std::isfinite(model.correlation);
}

// The coefficients of powers of X, their standard errors and the errors on the scales of the
// means, from the centred solution c and the inverse of its normal matrix. The covariance of
// the power coefficients is T C T' for the conversion T and the covariance C = s^2 inverse.
void SetPowerCoefficients(FitModel& model, const Centring& centring, const Vector& c, const Matrix& inverse,
                          Quad s) {
  const int m = model.termCount;
  const Matrix t = PowerBasisConversion(centring, m);
  const Quad xScale = ScaleFor(model.Xavg);
  const Quad fScale = ScaleFor(model.Favg);
  Quad xScalePower = 1;
  for (int k = 1; k <= m; ++k) {
    Quad a = 0;
    Quad variance = 0;
    for (int i = k; i <= m; ++i) {
      a += t[k][i] * c[i];
      Quad row = 0;
      for (int j = k; j <= m; ++j) row += inverse[i][j] * t[k][j];
      variance += t[k][i] * row;
    }
    // The variance is positive; a negative value is rounding noise of a nearly singular
    // matrix, and its magnitude still tells how large the error is (it then shows the
    // caution block instead of a misleading zero).
    const Quad error = Sqrt(Abs(variance)) * s;
    model.powerCoef[static_cast<size_t>(k - 1)] = static_cast<double>(a);
    model.powerError[static_cast<size_t>(k - 1)] = static_cast<double>(error);
    model.coefError[static_cast<size_t>(k)] = static_cast<double>(error * xScalePower / fScale);
    xScalePower *= xScale;
  }
}

}  // namespace

FitResult SolveFit(std::span<const double> x, std::span<const double> f, int termCount) {
  FitResult result;
  const int n = static_cast<int>(std::min(x.size(), f.size()));
  if (n < 1 || n > data::kMaxPoints) return result;
  x = x.first(static_cast<size_t>(n));
  f = f.first(static_cast<size_t>(n));
  FitModel& model = result.model;
  model.Xavg = static_cast<double>(Mean(x));
  model.Favg = static_cast<double>(Mean(f));
  if (termCount < 1 || termCount > kMaxTerms || termCount > n) return result;

  const int m = termCount;
  const int distinct = DistinctCount(x);
  if (distinct < m) {
    result.status = distinct + 1 == m ? FitStatus::kSingularLastPass : FitStatus::kSingular;
    return result;
  }
  model.termCount = static_cast<int16_t>(m);
  const Centring centring = CentringOf(x);
  model.centre = centring.centre;
  model.halfWidth = centring.halfWidth;
  std::array<DoubleDouble, data::kMaxPoints> tStore;
  const std::span<DoubleDouble> t = std::span(tStore).first(static_cast<size_t>(n));
  for (size_t i = 0; i < t.size(); ++i)
    t[i] = ToDoubleDouble((static_cast<Quad>(x[i]) - centring.centre) / centring.halfWidth);

  NormalEquations ne = BuildNormalEquations(t, f, m);
  if (!AllFinite(ne, m)) {
    result.status = FitStatus::kOverflow;
    return result;
  }
  result.status = GaussJordanSolve(ne.matrix, ne.rhs, m);
  if (result.status != FitStatus::kFitted) return result;
  const Vector& c = ne.rhs;
  const Matrix& inverse = ne.matrix;

  std::array<DoubleDouble, kMaxTerms> centred{};
  for (int j = 1; j <= m; ++j) centred[static_cast<size_t>(j - 1)] = ToDoubleDouble(c[j]);
  const Quad fMean = Mean(f);
  Quad sse = 0, sst = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const Quad calc = CentredValueAt(std::span(centred).first(static_cast<size_t>(m)), t[i]);
    const Quad residual = calc - f[i];
    model.calc[i + 1] = static_cast<double>(calc);
    model.residual[i + 1] = static_cast<double>(residual);
    sse += residual * residual;
    sst += (f[i] - fMean) * (f[i] - fMean);
  }
  const int degreesOfFreedom = n == m ? 1 : n - m;
  const Quad s = SqrtOfNonNegative(sse / degreesOfFreedom);
  for (size_t j = 1; j <= static_cast<size_t>(m); ++j) {
    model.coef[j] = centred[j - 1].hi;
    model.coefLow[j] = centred[j - 1].lo;
  }
  SetPowerCoefficients(model, centring, c, inverse, s);
  model.correlation = static_cast<double>(Correlation(sse, sst));
  result.residualStdDeviation = static_cast<double>(s);
  if (!IsFinite(sse) || !IsFinite(sst) || !ModelIsRepresentable(model, f)) result.status = FitStatus::kOverflow;
  return result;
}

std::vector<int> CoefficientsNeedingCaution(const FitModel& fit) {
  std::vector<int> coefficients;
  for (int j = 1; j <= fit.termCount; ++j)
    if (std::fabs(fit.coefError[static_cast<size_t>(j)]) >= kCautionErrorMagnitude) coefficients.push_back(j - 1);
  return coefficients;
}

}  // namespace numeric
