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

struct Working {
  int n = 0;
  int m = 0;
  std::vector<Quad> x;       // scaled X, 0-based by point
  std::vector<Quad> f;       // scaled F(X)
  std::vector<Quad> powers;  // x^0 .. x^(m-1) of each point, m to a point
  Matrix normal{};
  Vector rhs{};

  std::span<const Quad> PowersOf(int i) const {
    return std::span(powers).subspan(static_cast<size_t>(i * m), static_cast<size_t>(m));
  }
};

Quad Mean(std::span<const double> values) {
  Quad sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<Quad>(values.size());
}

// A mean of exactly zero (centred data) cannot scale its axis; such an axis is scaled by 1.
double ScaleFor(double mean) { return mean == 0.0 ? 1.0 : mean; }

// The normal matrix of a polynomial is a Hankel matrix: entry (r, c) is the power sum of
// x^(r + c - 2), so its 2m - 1 distinct sums are summed once, point by point in order.
void BuildNormalEquations(Working& w) {
  const int sums = 2 * w.m - 1;
  std::array<Quad, 2 * kMaxTerms - 1> powerSum{};
  w.powers.clear();
  for (int i = 0; i < w.n; ++i) {
    const Quad xi = w.x[static_cast<size_t>(i)];
    const Quad fi = w.f[static_cast<size_t>(i)];
    Quad power = 1;
    for (int p = 0; p < sums; ++p) {
      if (p > 0) power *= xi;
      powerSum[static_cast<size_t>(p)] += power;
      if (p < w.m) {
        w.powers.push_back(power);
        w.rhs[p + 1] += fi * power;
      }
    }
  }
  for (int r = 1; r <= w.m; ++r)
    for (int c = 1; c <= w.m; ++c) w.normal[r][c] = powerSum[static_cast<size_t>(r + c - 2)];
}

// The fitted polynomial at a point, term by term with the powers the normal matrix used.
Quad FittedValue(const Vector& coef, std::span<const Quad> powers) {
  Quad value = 0;
  for (size_t j = 0; j < powers.size(); ++j) value += coef[j + 1] * powers[j];
  return value;
}

bool AllFinite(const Working& w) {
  for (int r = 1; r <= w.m; ++r) {
    if (!IsFinite(w.rhs[r])) return false;
    for (int c = 1; c <= w.m; ++c)
      if (!IsFinite(w.normal[r][c])) return false;
  }
  return true;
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
  for (int k = 0; k < model.termCount; ++k) {
    if (!std::isfinite(model.coef[k + 1]) || !std::isfinite(model.coefError[k + 1])) return false;
    if (!std::isfinite(UserCoefficient(model, k)) || !std::isfinite(UserCoefficientError(model, k))) return false;
  }
  for (size_t i = 1; i <= f.size(); ++i) {
    const int point = static_cast<int>(i);
    if (!std::isfinite(model.calc[i]) || !std::isfinite(CalculatedValue(model, point))) return false;
    if (std::fabs(f[i - 1]) > kInfiniteErrorLimit && !std::isfinite(ErrorPercent(model, point, f[i - 1])))
      return false;
  }
  return std::isfinite(model.correlation);
}

}  // namespace

FitResult SolveFit(std::span<const double> x, std::span<const double> f, int termCount) {
  FitResult result;
  const int n = static_cast<int>(std::min(x.size(), f.size()));
  if (n < 1 || n > data::kMaxPoints) return result;
  result.model.Xavg = static_cast<double>(Mean(x.first(static_cast<size_t>(n))));
  result.model.Favg = static_cast<double>(Mean(f.first(static_cast<size_t>(n))));
  if (termCount < 1 || termCount > kMaxTerms || termCount > n) return result;

  FitModel& model = result.model;
  model.termCount = static_cast<int16_t>(termCount);
  model.xScale = ScaleFor(model.Xavg);
  model.fScale = ScaleFor(model.Favg);

  Working w;
  w.n = n;
  w.m = termCount;
  for (int i = 0; i < n; ++i) {
    w.x.push_back(static_cast<Quad>(x[static_cast<size_t>(i)]) / model.xScale);
    w.f.push_back(static_cast<Quad>(f[static_cast<size_t>(i)]) / model.fScale);
  }
  BuildNormalEquations(w);
  if (!AllFinite(w)) {
    result.status = FitStatus::kOverflow;
    return result;
  }
  result.status = GaussJordanSolve(w.normal, w.rhs, w.m);
  if (result.status != FitStatus::kFitted) return result;

  const Vector& coef = w.rhs;
  // The diagonal of the inverse of the normal matrix is positive; a negative element is
  // rounding noise of a nearly singular matrix, and its magnitude still tells how large the
  // error is (it then shows the caution block instead of a misleading zero).
  const Matrix& inverse = w.normal;
  Quad sse = 0, sf = 0, sff = 0;
  for (int i = 0; i < n; ++i) {
    const Quad calc = FittedValue(coef, w.PowersOf(i));
    const Quad fi = w.f[static_cast<size_t>(i)];
    const Quad residual = calc - fi;
    model.calc[static_cast<size_t>(i + 1)] = static_cast<double>(calc);
    model.residual[static_cast<size_t>(i + 1)] = static_cast<double>(residual);
    sse += residual * residual;
    sf += fi;
    sff += fi * fi;
  }
  const Quad sst = sff - sf * sf / n;
  const int degreesOfFreedom = n == w.m ? 1 : n - w.m;
  const Quad s = SqrtOfNonNegative(sse / degreesOfFreedom);
  for (int j = 1; j <= w.m; ++j) {
    model.coef[static_cast<size_t>(j)] = static_cast<double>(coef[j]);
    model.coefError[static_cast<size_t>(j)] = static_cast<double>(Sqrt(Abs(inverse[j][j])) * s);
  }
  model.correlation = static_cast<double>(Correlation(sse, sst));
  result.residualStdDeviation = static_cast<double>(s * Abs(Quad(model.fScale)));
  if (!IsFinite(sse) || !IsFinite(sst) || !ModelIsRepresentable(model, f.first(static_cast<size_t>(n))))
    result.status = FitStatus::kOverflow;
  return result;
}

std::vector<int> CoefficientsNeedingCaution(const FitModel& fit) {
  std::vector<int> coefficients;
  for (int j = 1; j <= fit.termCount; ++j)
    if (std::fabs(fit.coefError[static_cast<size_t>(j)]) >= kCautionErrorMagnitude) coefficients.push_back(j - 1);
  return coefficients;
}

}  // namespace numeric
