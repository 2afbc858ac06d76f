#include "platform/display/sixel_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/terminal_sequences.h"

namespace platform {

namespace {

constexpr int kBand = kSixelBandRows;
constexpr int kColours = 16;

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

// Colour levels are percentages in sixel, rounded to the nearest.
int Percent(uint8_t level) { return (level * 100 + 127) / 255; }

// `count` columns of one sixel character: "!count" from four on, where it is shorter.
void AppendRun(std::string& out, unsigned bits, int count) {
  const char ch = static_cast<char>('?' + bits);
  if (count >= 4) {
    out += '!';
    AppendNumber(out, count);
    out += ch;
  } else {
    out.append(static_cast<std::size_t>(count), ch);
  }
}

// One colour's pass from column `from` to `last`, its pixels being those of columns
// [first, last] in `required`. They must be set; the bits of `covered` (pixels drawn before)
// must stay unset, since a later pass paints over an earlier one; every other bit inside
// `valid` is free (a colour drawn later covers it again, or it lies outside the image). Each
// run is made as long as one character can serve all its columns, so that free bits fill the
// gaps between runs.
void AppendPass(std::string& out, const uint8_t* required, const uint8_t* covered, unsigned valid, int from,
                int first, int last) {
  for (int x = from; x <= last;) {
    unsigned need = 0;
    unsigned may = valid;
    int end = x;
    for (; end <= last; ++end) {
      const unsigned needHere = end >= first ? need | required[end] : need;
      const unsigned mayHere = may & ~static_cast<unsigned>(covered[end]);
      if ((needHere & ~mayHere) != 0) break;
      need = needHere;
      may = mayHere;
    }
    AppendRun(out, need, end - x);
    x = end;
  }
}

// A run of columns in which a colour has pixels; a piece of one colour's pass.
struct Span {
  int colour = 0;
  int first = 0;
  int last = 0;
  bool drawn = false;
  bool operator==(const Span&) const = default;
};

// One band of six rows: the pixels of each colour as sixel bits, by column.
struct Band {
  std::vector<uint8_t> bits;  // bits[c * width + x]
  std::vector<Span> spans;    // colour by colour, left to right
  std::array<int, kColours> count{};  // the columns a colour is in, and the last of them
  std::array<int, kColours> last{};
  unsigned valid = 0;  // the rows of the band inside the image
};

// The first column from x on whose bits are zero (set: nonzero), or width; eight columns a
// step where it can, since most of a band's columns hold one colour and none of the others.
int SkipWhile(const uint8_t* bits, int x, int width, bool set) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  for (; x + 8 <= width; x += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bits + x, sizeof word);
    const bool anyZero = ((word - kOnes) & ~word & kHighs) != 0;
    if (set ? anyZero : word != 0) break;
  }
  while (x < width && (bits[x] != 0) == set) ++x;
  return x;
}

// `used` has a bit for each colour the band holds.
void FillBand(const Framebuffer& image, int top, unsigned used, Band& band) {
  const int width = image.Width();
  std::memset(band.bits.data(), 0, band.bits.size());
  const int rows = std::min(kBand, image.Height() - top);
  band.valid = (1u << rows) - 1;
  if (rows == kBand) {
    // Most columns of a plot are one colour all down a band: one store for those.
    std::array<const uint8_t*, kBand> row{};
    for (int r = 0; r < kBand; ++r) row[r] = image.Row(top + r);
    for (int x = 0; x < width; ++x) {
      const uint8_t c = row[0][x];
      if (row[1][x] == c && row[2][x] == c && row[3][x] == c && row[4][x] == c && row[5][x] == c) {
        band.bits[static_cast<std::size_t>(c) * width + x] = static_cast<uint8_t>(band.valid);
        continue;
      }
      for (int r = 0; r < kBand; ++r) band.bits[static_cast<std::size_t>(row[r][x]) * width + x] |= 1u << r;
    }
  } else {
    for (int r = 0; r < rows; ++r) {
      const uint8_t* row = image.Row(top + r);
      const auto bit = static_cast<uint8_t>(1u << r);
      for (int x = 0; x < width; ++x) band.bits[static_cast<std::size_t>(row[x]) * width + x] |= bit;
    }
  }
  band.spans.clear();
  band.count.fill(0);
  for (int c = 0; c < kColours; ++c) {
    if ((used & (1u << c)) == 0) continue;
    const uint8_t* bits = band.bits.data() + static_cast<std::size_t>(c) * width;
    for (int x = 0; x < width;) {
      x = SkipWhile(bits, x, width, false);
      if (x == width) break;
      const int first = x;
      x = SkipWhile(bits, x, width, true);
      band.spans.push_back({c, first, x - 1});
      band.count[c] += x - first;
      band.last[c] = x - 1;
    }
  }
}

class SixelWriter {
 public:
  SixelWriter(const Framebuffer& image, const std::array<Rgb, 16>& palette)
      : image_(image), palette_(palette), covered_(static_cast<std::size_t>(image.Width())) {
    band_.bits.resize(static_cast<std::size_t>(kColours) * static_cast<std::size_t>(image.Width()));
  }

  std::string Encode() {
    const int width = image_.Width();
    const int height = image_.Height();
    out_.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 16 + 256);
    // Bits left unset keep what is under the image; every pixel is set by some pass.
    out_ += sequence::kSixelStart;
    out_ += "\"1;1;";
    AppendNumber(out_, width);
    out_ += ';';
    AppendNumber(out_, height);
    const std::vector<unsigned> used = ColoursByBand();
    NumberRegisters(used);
    DefineRegisters(used);
    for (int top = 0; top < height; top += kBand) {
      if (top > 0) out_ += '-';
      FillBand(image_, top, used[static_cast<std::size_t>(top / kBand)], band_);
      AppendBand();
    }
    out_ += sequence::kStringTerminator;
    return std::move(out_);
  }

 private:
  // The band's commonest colour first, painted over every column up to its last one. The
  // other colours go over it in pieces, left to right: at each point the piece that starts
  // next, and "$" back to the band's start only when no piece starts further on. Pieces end
  // where a colour leaves a gap: short gaps favour going on in other colours, long ones going
  // on in the same colour over the gap; the band is written both ways and the shorter kept.
  void AppendBand() {
    int base = 0;
    for (int c = 1; c < kColours; ++c) {
      if (band_.count[c] > band_.count[base]) base = c;
    }
    std::fill(covered_.begin(), covered_.end(), 0);
    Draw({base, 0, band_.last[base]}, 0, out_, selected_);
    baseCovered_ = covered_;
    std::size_t best = 0;
    int selectedAfter = selected_;
    for (std::size_t i = 0; i < kGaps.size(); ++i) {
      trials_[i].clear();
      previous_.swap(pieces_);
      MakePieces(base, kGaps[i]);
      if (i > 0 && pieces_ == previous_) continue;  // the same pieces: the same bytes
      int selected = selected_;
      std::copy(baseCovered_.begin(), baseCovered_.end(), covered_.begin());
      WriteBand(band_.last[base] + 1, trials_[i], selected);
      if (i == 0 || trials_[i].size() < trials_[best].size()) {
        best = i;
        selectedAfter = selected;
      }
    }
    out_ += trials_[best];
    selected_ = selectedAfter;
  }

  using Piece = Span;
  // Gaps of more than this many columns end a piece.
  static constexpr std::array<int, 2> kGaps = {1, 100};

  // The pieces of every colour but the base, by their first column: its spans of columns,
  // joined across gaps of up to `gap` columns.
  void MakePieces(int base, int gap) {
    pieces_.clear();
    std::array<int, kColours> open{};
    open.fill(-1);
    for (const Span& span : band_.spans) {
      if (span.colour == base) continue;
      int& piece = open[span.colour];
      if (piece >= 0 && span.first - pieces_[piece].last <= gap + 1) {
        pieces_[piece].last = span.last;
      } else {
        piece = static_cast<int>(pieces_.size());
        pieces_.push_back(span);
      }
    }
    std::sort(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& b) { return a.first < b.first; });
  }

  // The pieces over the base, which ends before column `pen`.
  void WriteBand(int pen, std::string& out, int& selected) {
    for (std::size_t left = pieces_.size(); left > 0; --left) {
      Piece* next = NextPiece(pen, selected);
      if (next == nullptr) {
        out += '$';
        pen = 0;
        next = NextPiece(pen, selected);
      }
      Draw(*next, pen, out, selected);
      pen = next->last + 1;
      next->drawn = true;
    }
    for (Piece& piece : pieces_) piece.drawn = false;
  }

  // The undrawn piece that starts first at or after `pen`, the selected colour's on a tie.
  Piece* NextPiece(int pen, int selected) {
    auto at = std::lower_bound(pieces_.begin(), pieces_.end(), pen,
                               [](const Piece& piece, int column) { return piece.first < column; });
    while (at != pieces_.end() && at->drawn) ++at;
    if (at == pieces_.end()) return nullptr;
    for (auto tie = at; tie != pieces_.end() && tie->first == at->first; ++tie) {
      if (!tie->drawn && tie->colour == selected) return &*tie;
    }
    return &*at;
  }

  void Draw(const Piece& piece, int pen, std::string& out, int& selected) {
    const uint8_t* bits = ColourBits(piece.colour);
    if (piece.colour != selected) {
      selected = piece.colour;
      out += '#';
      AppendNumber(out, register_[piece.colour]);
    }
    AppendPass(out, bits, covered_.data(), band_.valid, pen, piece.first, piece.last);
    for (int x = piece.first; x <= piece.last; ++x) covered_[x] |= bits[x];
  }

  const uint8_t* ColourBits(int c) const {
    return band_.bits.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(image_.Width());
  }

  // For each band, a bit for each colour in it.
  std::vector<unsigned> ColoursByBand() const {
    std::vector<unsigned> used;
    for (int top = 0; top < image_.Height(); top += kBand) {
      used.push_back(image_.ColoursIn(top, std::min(top + kBand, image_.Height()) - 1));
    }
    return used;
  }

  // Registers are numbered by how many bands use their colour, so that the colours selected
  // most often have one digit. (The terminals that show sixel give each image its own
  // registers, so pictures need not agree on the numbers.)
  void NumberRegisters(const std::vector<unsigned>& used) {
    std::array<int, kColours> bands{};
    for (const unsigned colours : used) {
      for (int c = 0; c < kColours; ++c) bands[c] += (colours >> c) & 1;
    }
    std::array<int, kColours> order{};
    for (int c = 0; c < kColours; ++c) order[c] = c;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return bands[a] > bands[b]; });
    for (int i = 0; i < kColours; ++i) register_[order[i]] = i;
  }

  // Every register at the start: xterm does not select the register a definition names, and
  // a definition inside the picture leaves it drawing in another colour.
  void DefineRegisters(const std::vector<unsigned>& used) {
    unsigned all = 0;
    for (const unsigned colours : used) all |= colours;
    std::array<int, kColours> byRegister{};
    for (int c = 0; c < kColours; ++c) byRegister[register_[c]] = c;
    for (const int c : byRegister) {
      if ((all & (1u << c)) == 0) continue;
      out_ += '#';
      AppendNumber(out_, register_[c]);
      out_ += ";2;";
      AppendNumber(out_, Percent(palette_[c].r));
      out_ += ';';
      AppendNumber(out_, Percent(palette_[c].g));
      out_ += ';';
      AppendNumber(out_, Percent(palette_[c].b));
    }
  }

  const Framebuffer& image_;
  const std::array<Rgb, 16>& palette_;
  Band band_;
  std::vector<uint8_t> covered_;
  std::vector<uint8_t> baseCovered_;
  std::string out_;
  std::vector<Piece> pieces_;
  std::vector<Piece> previous_;
  std::array<std::string, kGaps.size()> trials_;
  std::array<int, kColours> register_{};
  int selected_ = -1;
};

}  // namespace

std::string EncodeSixel(const Framebuffer& image, const std::array<Rgb, 16>& palette) {
  return SixelWriter(image, palette).Encode();
}

}  // namespace platform
