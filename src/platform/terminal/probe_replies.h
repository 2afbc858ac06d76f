#pragma once
// The terminal's answers to the start-up probe, read by a pure parser: which picture
// protocols it speaks and how large its cells are. The same parser keeps replies that come
// late out of the keyboard input.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/picture_layout.h"
#include "platform/terminal/input_tokenizer.h"
#include "platform/terminal/terminal_probe_table.h"

namespace platform {

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct ProbeReplies {
  bool kittyGraphics = false;     // answered the kitty query before DA1
  bool answeredDa1 = false;       // the last query: every terminal answers it
  std::vector<int> da1Attributes;  // the DA1 reply's parameters (the first is the model)
  std::vector<int> da2Attributes;  // DA2's: the terminal's type, its version, ...
  std::string version;             // XTVERSION's name and version ("kitty(0.26.5)"), "" unanswered
  std::optional<int> colourRegisters;
  std::optional<PixelSize> sixelGeometry;   // largest sixel image
  std::optional<PixelSize> textAreaPixels;  // 14t
  std::optional<PixelSize> cellPixels;      // 16t
  std::optional<PixelSize> textAreaCells;   // 18t (width = columns, height = rows)

  // DA1 lists attribute 4 and the terminal has (or does not deny having) 16 colour registers.
  bool Sixel() const;
  bool operator==(const ProbeReplies&) const = default;
};

// The queries, DA1 last. The kitty query is left out where it would show as text, the
// terminal's name and version (XTVERSION, DA2) where the terminal is known not to know them.
std::string ProbeQueries(bool withKittyQuery, bool withVersionQueries = true);

// A whole CSI sequence read as one of the probe's replies; false where it is none.
bool ReadCsiReply(std::string_view sequence, ProbeReplies& replies);

// Bytes in, replies out; a reply may come in pieces. Bytes that belong to no reply (keys
// typed meanwhile) are kept, in order, for the keyboard.
class ProbeReplyParser {
 public:
  void Feed(std::string_view bytes);
  // Inside a sequence that may still turn out to be a reply.
  bool Holding() const { return reader_.Holding(); }
  // No more bytes are coming: a sequence begun is no reply; its bytes go to the keyboard.
  void Flush();
  // Takes the bytes that were no reply.
  std::string TakeOther();
  // The start of a sequence still being read, for the keyboard's reader to go on with.
  const std::string& Held() const { return reader_.Held(); }
  const ProbeReplies& Replies() const { return replies_; }

 private:
  void Interpret();

  SequenceReader reader_;
  std::string other_;
  ProbeReplies replies_;
};

// The probe's figures with the terminal's own window size (TIOCGWINSZ: cells and pixels).
struct WindowSize {
  int columns = 0;
  int rows = 0;
  int pixelWidth = 0;
  int pixelHeight = 0;
};
// Every figure within the bounds of a real terminal.
TerminalGeometry GeometryOf(const ProbeReplies& replies, const WindowSize& window);

// The screen curses keeps, in cells: the window's own size, else LINES and COLUMNS from the
// environment, else 80 x 25; never more than kMaxTextColumns x kMaxTextRows.
struct TextScreenSize {
  int columns = 80;
  int rows = 25;
  bool operator==(const TextScreenSize&) const = default;
};
TextScreenSize TextScreenSizeOf(const WindowSize& window, std::string_view linesVariable,
                                std::string_view columnsVariable);

struct DisplayChoice {
  PresenterKind kind = PresenterKind::Blocks;
  BlockGlyphs glyphs = BlockGlyphs::Quadrants;
  KittyPatches kittyPatches = KittyPatches::FrameEdits;
  bool operator==(const DisplayChoice&) const = default;
};

// What the picture is shown with: kitty graphics (answered, not inside a multiplexer), then
// sixel, then blocks; pixel protocols only with a known cell size. Half blocks on the Linux
// console and where the terminal answered nothing (its font is unknown). `override` is the
// user's kitty, sixel or blocks, which wins; anything else is ignored. A terminal of the
// known terminals' table (by its XTVERSION name, else its environment) changes how kitty
// pictures are patched on it.
DisplayChoice ChooseDisplay(const ProbeReplies& replies, const TerminalGeometry& geometry, std::string_view term,
                            bool multiplexer, std::string_view override,
                            const TerminalEnvironment& environment = {});

// An xterm-compatible terminal (it answered DA1) whose terminfo entry offers fewer than 16
// colours (Debian's TERM=xterm has 8) shows the bright eight as bold; its 256-colour sibling
// names the 16 real ones. Empty where TERM is right as it is.
std::string SixteenColourSibling(std::string_view term, bool answeredDa1, bool multiplexer, int terminfoColours);

}  // namespace platform
