/*
 * Prints a screen dump as bands of dot rows. SendBands sends the start string, then for each band
 * a header, the column bytes and a line end, and last the end string and any form feed. BandLines
 * stands between it and the dot source: Load must run for a band before ColumnByte is asked for
 * its bytes.
 */
#include "printer/band_output.h"

#include <vector>

namespace printer {

namespace {

// The screen lines under one band: dot row vTop + k of group g samples line
// Trunc(y), y a running sum of 1/Vm from vTop/Vm.
class BandLines {
 public:
  BandLines(const DotSource& dots, const BandFormat& format)
      : dots_(dots), format_(format), rows_(format.groups * format.dotsPerByte),
        storage_(rows_ * dots.LineWidth()), lines_(rows_) {}

  void Load(int v) {
    const double step = 1.0 / dots_.Vm();
    int previous = -1;
    for (int g = 0; g < format_.groups; ++g) {
      const int vTop = v + g * format_.dotsPerByte;
      double y = vTop * step;
      for (int k = 0; k < format_.dotsPerByte; ++k, y += step) {
        const int index = g * format_.dotsPerByte + k;
        const int vs = TruncIndex(y);
        if (vs == previous) {
          lines_[index] = lines_[index - 1];
        } else {
          lines_[index] = storage_.data() + static_cast<size_t>(index) * dots_.LineWidth();
          dots_.ReadLine(vs, lines_[index]);
        }
        previous = vs;
      }
    }
  }

  // Column byte of group g at screen position us across the line.
  uint8_t ColumnByte(int g, int us) const {
    const bool outside = us >= dots_.LineWidth();
    uint8_t byte = 0;
    for (int k = 0; k < format_.dotsPerByte; ++k) {
      const uint8_t* line = lines_[g * format_.dotsPerByte + k];
      // The top dot ends in the highest bit used: alone it gives 128 with 8 dots a byte, 32 with
      // 6.
      byte = static_cast<uint8_t>((byte << 1) | (outside ? dots_.BackgroundDot() : line[us]));
    }
    return byte;
  }

 private:
  const DotSource& dots_;
  const BandFormat& format_;
  int rows_;
  std::vector<uint8_t> storage_;
  std::vector<uint8_t*> lines_;
};

}  // namespace

DumpOutcome SendBands(const BandFormat& format, const DumpJob& job, ByteSink& sink) {
  DumpOutcome outcome;
  const DotSource& dots = job.dots;
  outcome.status = SendString(sink, format.start);
  if (platform::EndsPrint(outcome.status)) {
    outcome.completed = false;
    if (format.failedStartEndsDump) return outcome;
  } else {
    const std::string header = format.header(job.mode, dots.Ncols());
    BandLines lines(dots, format);
    // With 20 rows and bands of 8, v is 0, 8, 16. The last band runs past the final row, and
    // screen lines beyond the edge read as background.
    for (int v = 0; v < dots.Nrows(); v += format.bandHeight) {
      // A printer that refuses the header this often is not coming back.
      for (int attempt = 0; attempt < kBandHeaderAttempts; ++attempt) {
        outcome.status = SendString(sink, header);
        if (!platform::EndsPrint(outcome.status)) break;
      }
      if (platform::EndsPrint(outcome.status)) {
        // Giving up here skips the end string and the form feed as well.
        outcome.completed = false;
        return outcome;
      }
      lines.Load(v);
      for (int u = 0; u < dots.Ncols(); ++u) {
        const int us = TruncIndex(u / dots.Hm());
        for (int g = 0; g < format.groups; ++g) outcome.status = sink.Send(lines.ColumnByte(g, us));
      }
      if (platform::EndsPrint(outcome.status)) {
        outcome.completed = false;
        return outcome;
      }
      outcome.status = SendString(sink, kLineEnd);
    }
    outcome.status = SendString(sink, format.end);
  }
  if (job.formFeed) outcome.status = sink.Send(kFormFeed);
  return outcome;
}

}  // namespace printer
