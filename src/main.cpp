// Quorvel: analysis and plotting of measured point pairs, in a terminal.

#include <cstdio>

#include "app/main_loop.h"
#include "app/program.h"
#include "platform/text/console.h"
#include "platform/terminal/terminal_backend.h"

int main() {
  if (const auto reason = platform::TerminalBackend::UnavailableReason()) {
    std::fprintf(stderr, "%s\n", reason->c_str());
    return 0;
  }
  platform::TerminalBackend terminal;
  platform::Console console(terminal);
  app::Program program(console);
  const int exitCode = app::RunQuorvel(program);
  terminal.Shutdown(console.Screen());
  return exitCode;
}
