// Test-only: shows a PNG on the graphics screen through the real terminal backend, console
// and graphics library, for the terminal tests that photograph the terminal.
//   picture_viewer show PNG REPORT        the picture until a key, then text until a key
//                                         (l while the picture shows: report the layout again)
//   picture_viewer blink PNG REPORT MS [FAST]
//                                         the picture with a 13x13 cursor: toggled every 300 ms
//                                         until a key (at most MS ms), then blinking for FAST ms
//                                         (three seconds unless given) as the interpolation
//                                         cursor does
//   picture_viewer words PNG REPORT       as show, with a plot of tick labels, titles and a
//                                         read-out instead of the picture
// REPORT gets the presenter, the layout and the measured figures; REPORT.png the picture as
// the presenter sends it (the words at whole pixels where it is shrunk).

#include <cstring>
#include <fstream>
#include <string>

#include "platform/display/picture_layout.h"
#include "platform/raster/graphics.h"
#include "platform/raster/png_snapshot.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/text/console.h"

namespace {

const char* KindName(platform::PresenterKind kind) {
  switch (kind) {
    case platform::PresenterKind::Kitty: return "kitty";
    case platform::PresenterKind::Sixel: return "sixel";
    case platform::PresenterKind::Blocks: return "blocks";
  }
  return "?";
}

void XorCursor(platform::Framebuffer& screen, int cx, int cy) {
  for (int y = cy - 6; y <= cy + 6; ++y) {
    for (int x = cx - 6; x <= cx + 6; ++x) screen.XorPixel(x, y, 14);
  }
}

// The layout in the report, and the picture as the presenter scaled it in REPORT.png.
void ReportLayout(platform::TerminalBackend& terminal, const std::string& path, std::ofstream& report) {
  const auto layout = terminal.PictureShown();
  if (!layout) return;
  report << "layout " << layout->column << ' ' << layout->row << ' ' << layout->width << ' ' << layout->height << ' '
         << layout->cellWidth << ' ' << layout->cellHeight << "\n";
  const auto sent = terminal.PictureAsSent();
  if (!sent) return;
  // Without the padding to whole cells.
  platform::Framebuffer scaled(layout->width, layout->height);
  for (int y = 0; y < layout->height; ++y) std::memcpy(scaled.MutableRow(y), sent->Row(y), layout->width);
  std::string error;
  platform::WritePngSnapshot(scaled, path + ".png", error);
}

// A plot of words instead of the picture: a blue area with a curve, tick labels along the
// bottom and down the left, both titles and the interpolation read-out as console text.
void DrawWords(platform::Graphics& graphics, platform::Console& console) {
  graphics.ClearDevice();
  graphics.SetFillStyle(platform::fill_style::kSolid, 1);
  graphics.Bar(60, 40, 600, 430);
  graphics.SetColor(11);
  for (int x = 60; x < 600; x += 4) graphics.Line(x, 235 + (x % 160) - 80, x + 4, 235 + ((x + 4) % 160) - 80);
  graphics.SetColor(15);
  graphics.SetTextJustify(platform::text_style::kCentre, platform::text_style::kTop);
  for (int i = 0; i <= 7; ++i) graphics.OutTextXY(60 + i * 74, 446, std::to_string(i * 2) + ".0");
  graphics.SetTextJustify(platform::text_style::kRight, platform::text_style::kCentre);
  for (int i = 0; i <= 4; ++i) graphics.OutTextXY(52, 60 + i * 90, std::to_string(10 - i * 10) + ".0");
  graphics.SetColor(14);
  graphics.SetTextJustify(platform::text_style::kCentre, platform::text_style::kBottom);
  graphics.OutTextXY(320, 478, "Independent Variable X");
  graphics.SetTextStyle(platform::text_style::kDefaultFont, platform::text_style::kVertical, 1);
  graphics.SetTextJustify(platform::text_style::kCentre, platform::text_style::kCentre);
  graphics.OutTextXY(8, 239, "Dependent Variable F(X)");
  console.TextColor(14);
  console.GotoXY(10, 2);
  console.Write(" X =  5.00000000000000E-0001  F(x) =  4.12437013574661E+0000");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string mode = argv[1];
  std::string error;
  const auto golden = platform::ReadPngSnapshot(argv[2], error);
  if (!golden) return 3;
  std::ofstream report(argv[3]);

  const platform::TerminalProbe probe = platform::ProbeTerminal();
  platform::TerminalBackend terminal(probe);
  platform::Console console(terminal);
  platform::Framebuffer screen;
  platform::Graphics graphics(screen);
  graphics.AttachConsole(&console);
  terminal.ShowPicturesOf(screen, &graphics.Text());
  graphics.RegisterDriver("EGAVGA");
  graphics.Initialise("");
  const uint64_t blank = terminal.PictureBytes();
  for (int y = 0; y < screen.Height(); ++y) std::memcpy(screen.MutableRow(y), golden->Row(y), screen.Width());
  screen.MarkWritten(screen.Bounds());
  if (mode == "words") DrawWords(graphics, console);
  console.Delay(60);  // past the update interval: the wait sends the whole picture
  console.Refresh();
  report << "kind " << KindName(terminal.PictureKind()) << "\n";
  report << "probe_ms " << probe.roundTripMs << "\n";
  ReportLayout(terminal, argv[3], report);
  report << "frame_bytes " << terminal.PictureBytes() - blank << "\n";
  report.flush();

  if (mode == "blink" && argc >= 5) {
    // Slowly first, so that a screenshot sees each state whatever the terminal's own frame
    // rate: a terminal that draws less often than the fast blink toggles may show one state only.
    const int limit = std::stoi(argv[4]);
    const int blinkMs = argc >= 6 ? std::stoi(argv[5]) : 3000;
    const int64_t slowStart = terminal.NowMilliseconds();
    bool on = false;
    while (terminal.NowMilliseconds() - slowStart < limit && !console.KeyPressed()) {
      XorCursor(screen, 320, 240);
      on = !on;
      console.Delay(300);
    }
    if (on) XorCursor(screen, 320, 240);
    if (console.KeyPressed()) console.ReadKey();
    report << "slow_blink_over\n";
    report.flush();

    const uint64_t before = terminal.PictureBytes();
    const int64_t start = terminal.NowMilliseconds();
    while (terminal.NowMilliseconds() - start < blinkMs) {
      XorCursor(screen, 320, 240);
      console.Delay(20);
      XorCursor(screen, 320, 240);
      console.KeyPressed();
    }
    const double seconds = static_cast<double>(terminal.NowMilliseconds() - start) / 1000.0;
    const auto bytes = static_cast<double>(terminal.PictureBytes() - before);
    report << "blink_bytes_per_second " << static_cast<uint64_t>(bytes / seconds) << "\n";
    report.flush();
  } else {
    report << "shown\n";
    report.flush();
    // l: the layout again (after a resize); any other key goes on.
    while (console.ReadKey() == 'l') {
      ReportLayout(terminal, argv[3], report);
      report << "relayout\n";
      report.flush();
    }
  }
  graphics.RestoreTextMode();
  console.TextMode(platform::TextModeKind::Colour80);
  console.Write("TEXT MODE AGAIN");
  report << "text\n";
  report.flush();
  if (mode != "blink") console.ReadKey();
  terminal.Shutdown(console.Screen());
  return 0;
}
