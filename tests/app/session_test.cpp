// The session: what every operation leaves of the results worked out from the data.

#include "app/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "numeric/fit_evaluation.h"
#include "numeric/least_squares.h"
#include "support/data_set_fill.h"

namespace app {
namespace {

constexpr double kBand = 0.9;
constexpr int16_t kAverage1 = 2;
constexpr int16_t kAverage2 = 3;

data::DataSet FourPoints() {
  data::DataSet data;
  scenario::SetPoints(data, {1, 2, 3, 4}, {2, 3, 5, 4});
  return data;
}

numeric::FitModel LineThrough(const data::DataSet& data) {
  const auto n = static_cast<size_t>(data.count);
  return numeric::SolveFit(std::span(data.x).subspan(1, n), std::span(data.f).subspan(1, n), 2).model;
}

// A session with every result there is: a valid fit over the band, or over the moving
// averages (the band and the moving averages never stand together), and the scales of a
// display that chose its limits.
Session Worked(bool withBand) {
  Session session;
  session.Load(FourPoints());
  if (withBand) {
    session.SetBand(kBand);
  } else {
    session.SetMovingAverages(kAverage1, kAverage2);
  }
  session.RecordFit(LineThrough(session.Data()), true);
  session.Scales().chosen = true;
  session.Scales().x.min = 1;
  session.Scales().x.max = 4;
  return session;
}

enum class After { kKept, kCleared, kSet };

struct OperationCase {
  std::string name;
  std::function<void(Session&)> run;
  After fit;
  After band;
  After movingAverages;
  After scales;
};

void SwapFirstTwo(data::DataSet& data, numeric::FitModel& fit) {
  std::swap(data.x[1], data.x[2]);
  std::swap(data.f[1], data.f[2]);
  std::swap(fit.calc[1], fit.calc[2]);
  std::swap(fit.residual[1], fit.residual[2]);
}

void SmoothF(data::DataSet& data) { data.f[2] = (data.f[1] + data.f[2] + data.f[3]) / 3; }

void DeleteLast(data::DataSet& data) { --data.count; }

void AppendPoint(data::DataSet& data) {
  ++data.count;
  data.x[data.count] = 9;
  data.f[data.count] = 9;
}

numeric::FitModel FailedFit(const Session& session) {
  numeric::FitModel fit = session.Fit();
  fit.Xavg = 42;  // a failed fit keeps the coefficients and takes the new means
  return fit;
}

// Every operation, and what it must leave of the fit, the band, the moving averages and the
// plot scales.
const std::vector<OperationCase>& Operations() {
  using enum After;
  static const std::vector<OperationCase> kCases = {
      {"clear", [](Session& s) { s.Clear(); }, kCleared, kCleared, kCleared, kCleared},
      {"enter", [](Session& s) { s.Enter(AppendPoint); }, kCleared, kCleared, kCleared, kCleared},
      {"load", [](Session& s) { s.Load(FourPoints()); }, kCleared, kCleared, kCleared, kCleared},
      {"edit: insert", [](Session& s) { s.Edit(AppendPoint); }, kCleared, kCleared, kCleared, kCleared},
      {"edit: delete", [](Session& s) { s.Edit(DeleteLast); }, kCleared, kCleared, kCleared, kCleared},
      {"edit: nothing changed", [](Session& s) { s.Edit([](data::DataSet&) {}); }, kCleared, kCleared, kCleared,
       kCleared},
      {"sort", [](Session& s) { s.Sort(SwapFirstTwo); }, kKept, kKept, kKept, kCleared},
      {"smooth", [](Session& s) { s.Smooth(SmoothF); }, kKept, kKept, kKept, kCleared},
      {"fit", [](Session& s) { s.RecordFit(LineThrough(s.Data()), true); }, kSet, kKept, kKept, kKept},
      {"failed fit", [](Session& s) { s.RecordFit(FailedFit(s), false); }, kKept, kKept, kKept, kKept},
      {"band", [](Session& s) { s.SetBand(0.5); }, kCleared, kSet, kCleared, kKept},
      {"moving averages", [](Session& s) { s.SetMovingAverages(4, 1); }, kCleared, kCleared, kSet, kKept},
  };
  return kCases;
}

// The value a result must have after the operation: as before, zero, or what it set.
double Expected(After after, double before, double set) {
  switch (after) {
    case After::kKept: return before;
    case After::kSet: return set;
    case After::kCleared: break;
  }
  return 0.0;
}

TEST(Session, EveryOperationClearsWhatItMakesStaleAndKeepsTheRest) {
  for (const OperationCase& c : Operations()) {
    for (const bool withBand : {true, false}) {
      SCOPED_TRACE(c.name + (withBand ? ", over a band" : ", over moving averages"));
      Session session = Worked(withBand);
      const plot::Overlay before = session.Overlay();
      c.run(session);
      const plot::Overlay& after = session.Overlay();

      EXPECT_EQ(after.fitValid, c.fit != After::kCleared);
      EXPECT_EQ(after.bandFactor, Expected(c.band, before.bandFactor, 0.5));
      EXPECT_EQ(after.movAvgPoints1, Expected(c.movingAverages, before.movAvgPoints1, 4));
      EXPECT_EQ(after.movAvgPoints2, Expected(c.movingAverages, before.movAvgPoints2, 1));
      EXPECT_EQ(session.Scales().chosen, c.scales == After::kKept);
      EXPECT_EQ(session.Scales().x.max, c.scales == After::kKept ? 4.0 : 0.0);
    }
  }
}

// The table behind the operations says the same for each change of the data.
TEST(Session, TheChangesOfTheDataKeepResultsOnlyForTheSamePoints) {
  for (const DataChange change : {DataChange::kClear, DataChange::kEnter, DataChange::kLoad, DataChange::kEdit}) {
    const KeptAfter kept = StaleAfter(change);
    EXPECT_FALSE(kept.fit || kept.band || kept.movingAverages) << static_cast<int>(change);
  }
  for (const DataChange change : {DataChange::kSort, DataChange::kSmooth}) {
    const KeptAfter kept = StaleAfter(change);
    EXPECT_TRUE(kept.fit && kept.band && kept.movingAverages) << static_cast<int>(change);
  }
}

// Smoothing under a fit in force: what the fit says about each point follows the smoothed
// points, and the coefficients stay.
TEST(Session, SmoothingRecomputesThePointValuesOfAFitInForce) {
  Session session = Worked(true);
  const numeric::FitModel before = session.Fit();
  session.Smooth(SmoothF);
  numeric::FitModel expected = before;
  const data::DataSet& data = session.Data();
  numeric::UpdatePointValues(expected, std::span(data.x).subspan(1, 4), std::span(data.f).subspan(1, 4));
  EXPECT_EQ(session.Fit().coef, before.coef);
  EXPECT_EQ(session.Fit().residual, expected.residual);
  EXPECT_NE(session.Fit().residual[2], before.residual[2]);

  Session withoutFit = Worked(true);
  withoutFit.SetBand(kBand);  // the fit is no longer in force
  const numeric::FitModel stale = withoutFit.Fit();
  withoutFit.Smooth(SmoothF);
  EXPECT_EQ(withoutFit.Fit().residual, stale.residual);
}

TEST(Session, EnteringStartsFromAClearedTableAndSortingSeesTheFit) {
  Session session = Worked(true);
  session.Enter([](data::DataSet& data) {
    EXPECT_EQ(data.x[1], 0.0);
    EXPECT_EQ(data.f[4], 0.0);
    EXPECT_EQ(data.count, 4);  // the count stays for the entry to replace
  });

  Session sorted = Worked(true);
  const double firstResidual = sorted.Fit().residual[1];
  sorted.Sort(SwapFirstTwo);
  EXPECT_EQ(sorted.Data().x[1], 2.0);
  EXPECT_EQ(sorted.Fit().residual[2], firstResidual);
}

}  // namespace
}  // namespace app
