/*
 * Owns the changes to the data and keeps the results in step with them. The data operations alter
 * data_ first and then call Forget, which drops what StaleAfter does not keep. The fit, the band
 * and the moving averages share overlay_, where setting a band or averages switches the other two
 * off.
 */
#include "app/session.h"

#include <span>

#include "numeric/fit_evaluation.h"

namespace app {

void Session::Forget(DataChange change) {
  const KeptAfter kept = StaleAfter(change);
  // Only the flag falls; the old model stays in fit_.
  if (!kept.fit) overlay_.fitValid = false;
  if (!kept.band) overlay_.bandFactor = 0.0;
  if (!kept.movingAverages) {
    overlay_.movAvgPoints1 = 0;
    overlay_.movAvgPoints2 = 0;
  }
  scales_ = plot::PlotScales{};
}

void Session::Clear() {
  data::ClearData(data_);
  Forget(DataChange::kClear);
}

void Session::Enter(const std::function<void(data::DataSet&)>& typing) {
  data::ClearData(data_);
  typing(data_);
  Forget(DataChange::kEnter);
}

void Session::Load(const data::DataSet& table) {
  data_ = table;
  Forget(DataChange::kLoad);
}

void Session::Edit(const std::function<void(data::DataSet&)>& editing) {
  editing(data_);
  Forget(DataChange::kEdit);
}

void Session::Sort(const std::function<void(data::DataSet&, numeric::FitModel&)>& sorting) {
  sorting(data_, fit_);
  Forget(DataChange::kSort);
}

void Session::Smooth(const std::function<void(data::DataSet&)>& smoothing) {
  // Kept for comparison: a smoothing that changed nothing, such as window 0, leaves the fit's
  // per-point values alone.
  const data::DataSet unsmoothed = data_;
  smoothing(data_);
  Forget(DataChange::kSmooth);
  const bool changed = data_.x != unsmoothed.x || data_.f != unsmoothed.f;
  if (overlay_.fitValid && changed) {
    // Points lie at indexes 1 to n, so element 0 is left out of both spans.
    const auto n = static_cast<size_t>(data::UsedPointCount(data_));
    numeric::UpdatePointValues(fit_, std::span(data_.x).subspan(1, n), std::span(data_.f).subspan(1, n));
  }
}

void Session::RecordFit(const numeric::FitModel& fit, bool fitted) {
  fit_ = fit;
  if (fitted) overlay_.fitValid = true;
}

void Session::SetBand(double factor) {
  overlay_.bandFactor = factor;
  overlay_.fitValid = false;
  overlay_.movAvgPoints1 = 0;
  overlay_.movAvgPoints2 = 0;
}

void Session::SetMovingAverages(int16_t points1, int16_t points2) {
  overlay_.movAvgPoints1 = points1;
  overlay_.movAvgPoints2 = points2;
  overlay_.fitValid = false;
  overlay_.bandFactor = 0.0;
}

}  // namespace app
