// Quorvel: analysis and plotting of measured point pairs, in a terminal.

#include <cstdio>

#include "app/main_loop.h"
#include "app/program.h"
#include "platform/text/console.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_probe.h"

int main() {
  if (const auto reason = platform::TerminalBackend::UnavailableReason()) {
    std::fprintf(stderr, "%s\n", reason->c_str());
    return 0;
  }
  // The terminal is asked what it can show before curses takes it over.
  platform::TerminalBackend terminal(platform::ProbeTerminal());
  platform::Console console(terminal);
  app::Program program(console);
  terminal.ShowPicturesOf(program.framebuffer);
  const int exitCode = app::RunQuorvel(program);
  terminal.Shutdown(console.Screen());
  return exitCode;
}
