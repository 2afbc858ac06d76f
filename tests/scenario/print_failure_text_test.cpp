// A plot print that fails says why over the plot, and every picture protocol shows that line as
// readable words: drawn from the text layer in sixel and kitty pictures, written as characters
// in block pictures. It stays until the key that takes the plot away.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/picture_protocol.h"
#include "platform/ports/printer_device.h"
#include "scenario/scenario_harness.h"
#include "support/terminal_screen.h"

namespace scenario {
namespace {

constexpr char kFailure[] = "Print failed: cannot write /dev/full: No space left on device";

// LPT1 is /dev/full: the print fails at its first block. The plot is drawn with the print
// switch on, and the keys end while the plot waits for its last key.
struct FailedPrint {
  Scenario s;
  FailedPrint() {
    WriteFileBytes(s.directory.Path() / "cubic.dat", ReadFileBytes(QUORVEL_SOURCE_DIR "/share/samples/cubic.dat"));
    s.program.openParallelPrinter = [](int) {
      return platform::PrinterDevice(platform::PortTarget{platform::PortTarget::Kind::Path, "/dev/full", {}, {}});
    };
    s.Type("\rFcubic\rnGP\r\r");
    EXPECT_FALSE(s.Run());
    EXPECT_TRUE(s.keys.GraphicsMode());
  }
  // The frame the terminal is sent; it refers to what it is made of, which the caller keeps.
  struct Parts {
    std::vector<platform::TextRun> runs;
    std::vector<platform::PixelRect> marks;
    platform::InkOrder ink;
  };
  platform::PictureFrame Frame(Parts& parts) const {
    parts = {s.program.graphics.Text().Runs(), s.program.graphics.Text().Marks(),
             platform::InkOrderOf(s.program.framebuffer)};
    return platform::PictureFrame{s.program.framebuffer, parts.runs, parts.marks, parts.ink};
  }
};

TEST(PrintFailureText, TheReasonStaysOnThePlotAsText) {
  const FailedPrint print;
  std::string console;
  for (const platform::TextRun& run : print.s.program.graphics.Text().Runs()) {
    if (run.face == platform::TextFace::Console8x16) console += run.text;
  }
  EXPECT_EQ(console, kFailure);
}

TEST(PrintFailureText, SixelAndKittyDrawTheReasonFromTheTextLayer) {
  const FailedPrint print;
  struct Case {
    platform::PresenterKind kind;
    platform::TerminalGeometry terminal;
  };
  for (const Case& c : {Case{platform::PresenterKind::Sixel, {80, 25, 6, 13, 0, 0}},
                        Case{platform::PresenterKind::Kitty, {80, 25, 8, 16, 0, 0}}}) {
    SCOPED_TRACE(c.terminal.cellWidth);
    const auto protocol = platform::MakePictureProtocol(c.kind, platform::BlockGlyphs::Quadrants);
    FailedPrint::Parts parts;
    const platform::PictureFrame frame = print.Frame(parts);
    protocol->Layout(640, 480, c.terminal);
    std::string placed;
    for (const platform::PlacedText& p : protocol->PlaceText(frame)) {
      if (p.run.face == platform::TextFace::Console8x16) placed += p.run.text;
    }
    EXPECT_EQ(placed, kFailure);
  }
}

TEST(PrintFailureText, BlockPicturesWriteTheReasonAsCharacters) {
  const FailedPrint print;
  const auto protocol = platform::MakePictureProtocol(platform::PresenterKind::Blocks, platform::BlockGlyphs::Quadrants);
  FailedPrint::Parts parts;
  const platform::PictureFrame frame = print.Frame(parts);
  const platform::TerminalGeometry terminal{80, 25, 0, 0, 0, 0};
  protocol->Layout(640, 480, terminal);
  const auto screen = support::ScreenOf(protocol->Whole(frame), terminal.columns, terminal.rows);
  const std::string wanted(kFailure);
  bool found = false;
  std::string rows;
  for (const std::u32string& row : screen) {
    found = found || row.find(std::u32string(wanted.begin(), wanted.end())) != std::u32string::npos;
    for (const char32_t ch : row) rows += ch < 0x80 ? static_cast<char>(ch) : '#';
    rows += '\n';
  }
  EXPECT_TRUE(found) << "the reason is not among the characters of the block picture:\n" << rows;
}

}  // namespace
}  // namespace scenario
