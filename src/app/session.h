#pragma once
// The data set of one run and every result worked out from it: the fit and the means the
// statistics store in it, the overlay drawn over the points (band, moving averages), and the
// scales of the last graph display. The data changes only through the operations below, and
// each clears or recomputes what it makes stale in one place (StaleAfter).

#include <cstdint>
#include <functional>

#include "model/data_set.h"
#include "model/fit_model.h"
#include "model/graph_options.h"
#include "plot/plot_window.h"

namespace app {

// The changes a data set goes through.
enum class DataChange {
  kClear,  // every point zero (keyboard entry starts from it)
  kEnter,  // points typed at the keyboard
  kLoad,   // a table read without error, from FileInput or the command line
  kEdit,   // the Edit command: insert, delete, modify
  kSort,   // the sort by X that precedes the statistics
  kSmooth, // centred moving averages over one column or both
};

// What a change leaves of the results worked out from the data before it. The plot scales
// never survive a change: they are the extremes of the data.
struct KeptAfter {
  bool fit;             // the fit stays in force (its per-point values follow the points)
  bool band;            // the band stays set
  bool movingAverages;  // the moving averages stay set
};

// One table for every change: new points make everything worked out before stale; the sort
// and smoothing keep the same points in another order or smoothed, and with them the fit,
// the band and the moving averages.
constexpr KeptAfter StaleAfter(DataChange change) {
  switch (change) {
    case DataChange::kSort:
    case DataChange::kSmooth: return {true, true, true};
    case DataChange::kClear:
    case DataChange::kEnter:
    case DataChange::kLoad:
    case DataChange::kEdit: break;
  }
  return {false, false, false};
}

class Session {
 public:
  const data::DataSet& Data() const { return data_; }
  const numeric::FitModel& Fit() const { return fit_; }
  bool FitValid() const { return overlay_.fitValid; }
  // Exactly one is drawn: the fit while it is valid, else the band, else the moving averages.
  const plot::Overlay& Overlay() const { return overlay_; }
  // The limits and pixels of the last graph display, which the display itself writes.
  plot::PlotScales& Scales() { return scales_; }
  const plot::PlotScales& Scales() const { return scales_; }

  // ---- the changes to the data ----
  // Sets every X and F(X) to zero; the count and whether data is present stay.
  void Clear();
  // Clears the table and lets typing fill it.
  void Enter(const std::function<void(data::DataSet&)>& typing);
  // The table replaces the data.
  void Load(const data::DataSet& table);
  // Lets editing change the table in place.
  void Edit(const std::function<void(data::DataSet&)>& editing);
  // Lets sorting reorder the table; it must carry the fit's per-point values along with the
  // points and may store new means in the fit (the statistics do both).
  void Sort(const std::function<void(data::DataSet&, numeric::FitModel&)>& sorting);
  // Lets smoothing change the columns; a fit in force gets its per-point values anew.
  void Smooth(const std::function<void(data::DataSet&)>& smoothing);

  // ---- the results set by the commands ----
  // The fit as a fit command left it: in force when fitted; a failed fit leaves the validity
  // as it was (its model holds the earlier coefficients and the new means).
  void RecordFit(const numeric::FitModel& fit, bool fitted);
  // A band of the factor (only a positive one is drawn) instead of the fit and the moving averages.
  void SetBand(double factor);
  // Moving averages of these widths (0: none) instead of the fit and the band.
  void SetMovingAverages(int16_t points1, int16_t points2);

 private:
  void Forget(DataChange change);

  data::DataSet data_;
  numeric::FitModel fit_;
  plot::Overlay overlay_;
  plot::PlotScales scales_;
};

}  // namespace app
