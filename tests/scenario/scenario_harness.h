#pragma once
// Runs the whole program on the scripted console in a fresh temporary directory: keys in;
// screen rows, transcript and files out. Reads like a user's session:
//
//   Scenario s;
//   s.Type("\rK\r1\r2\rN");  // Enter at the terms screen, then KbdInput
//   s.Run();
//   EXPECT_THAT(s.Screen(), HasSubstr("Total points entered = 1"));

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "support/temporary_directory.h"
#include "app/program.h"
#include "platform/text/console.h"
#include "platform/text/scripted_backend.h"

namespace scenario {

// A number as a user types it: 17 significant digits, the shortest form (%.17g), whatever
// the global locale.
inline std::string Typed(double value) {
  char text[40];
  return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr);
}

// Keys for: Enter at the terms screen, then automatic keyboard entry of the points (X, F(X)).
inline std::string EnterPairs(const std::vector<std::pair<double, double>>& points) {
  std::string keys = "\rK\r";
  for (size_t i = 0; i < points.size(); ++i) {
    keys += Typed(points[i].first) + "\r" + Typed(points[i].second) + "\r";
    keys += i + 1 < points.size() ? "y" : "n";
  }
  return keys;
}

// How often what occurs in text, overlapping occurrences included.
inline int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Scenario {
 public:
  explicit Scenario(int colours = 16, platform::GraphicsHardware hardware = {})
      : keys(colours), console(keys), program(console, std::move(hardware)) {
    program.openParallelPrinter = SpoolOnlyPrinter;
    program.printerPorts.paths = {};  // the standard ports whatever the environment says, and no real device:
    program.printerPorts.paths.serial[0].path = "/nonexistent/quorvel-test-ttyS0";
    program.printerPorts.paths.serial[1].path = "/nonexistent/quorvel-test-ttyS1";
  }

  // LPT1/LPT2 and COM1/COM2 straight to their spool files: no scenario ever touches a real printer.
  static platform::PrinterDevice SpoolOnlyPrinter(int port) {
    return platform::PrinterDevice("/nonexistent/quorvel-test-printer", "LPT" + std::to_string(port) + ".PRN");
  }

  void Type(std::string_view text) { keys.Type(text); }
  void Press(uint16_t code) { keys.Press(code); }
  void Break() { keys.PressBreak(); }

  // Runs the program until it ends (true) or the script runs out of keys (false).
  bool Run() {
    try {
      end = app::RunQuorvel(program, session, options);
      ended = true;
    } catch (const platform::ScriptExhausted&) {
      ended = false;
    }
    return ended;
  }

  std::string Screen() const { return platform::ScreenText(console.Screen()); }
  std::string Row(int row) const {
    std::string line = console.Screen().RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  const std::string& Transcript() const { return keys.Transcript(); }
  std::string File(const std::string& name) const { return ReadFileBytes(directory.Path() / name); }
  bool HasFile(const std::string& name) const { return std::filesystem::exists(directory.Path() / name); }

  TemporaryDirectory directory;
  platform::ScriptedBackend keys;
  platform::Console console;
  app::Program program;
  app::Session session;  // the data and what is worked out from it
  app::StartOptions options;  // as the command line gives them
  bool ended = false;
  app::RunEnd end;  // how the run ended, once it has
};

}  // namespace scenario
