#pragma once
// What one run of the program keeps besides its data: the display preferences, the graph
// options, the settings and the platform devices. main creates one, and a Session for the
// data and what is worked out from it, and passes both by reference.

#include <functional>
#include <string>

#include "app/session.h"
#include "config/configuration_file.h"
#include "draw/draw_state.h"
#include "platform/text/console.h"
#include "platform/raster/framebuffer.h"
#include "platform/raster/graphics.h"
#include "platform/ports/printer_ports.h"
#include "model/graph_options.h"
#include "plot/plot_window.h"

namespace app {

// How this run talks to the user; none of it is saved. The bell switch is the console's.
struct Preferences {
  bool colorDisplay = true;     // false on a monochrome display: no colours are set then
  bool enhancedKeyboard = true; // which keyboard service ReadKeyCode uses
  std::string helpFileName = "QUORVEL.HLP";
};

// What a command leaves to the main loop: the next command, or the end of the program (a Q
// answered to one of the command's own questions).
enum class AfterCommand { kNextCommand, kEndProgram };

struct Program {
  explicit Program(platform::Console& consoleRef, platform::GraphicsHardware hardware = {})
      : console(consoleRef), graphics(framebuffer, std::move(hardware)) {
    graphics.AttachConsole(&console);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  platform::Console& console;
  platform::Framebuffer framebuffer;  // the 640x480 graphics screen
  platform::Graphics graphics;
  draw::DrawState draw;
  Preferences preferences;
  config::Settings settings;
  plot::GraphOptions graphOptions;
  plot::PlotWindow plotWindow;
  // Graphical interpolation from the Calculate menu: start graphics, show the graph (its
  // cursor runs while graphOptions.graphicalInterpolation is set), sound the bell, wait for a
  // key without taking it, close graphics. Filled by the graph display; while it is empty the
  // Calculate menu interpolates manually instead.
  std::function<plot::GraphOutcome(Program&, Session&)> showInterpolationGraph;
  // Handed every finished plot, the graphics screen as the display left it; empty: plots are
  // only shown. Returns why the plot could not be kept, said on the plot; empty when it was.
  std::function<std::string(const platform::Framebuffer&)> keepFinishedPlot;
  // Handed the program and its session after every finished plot, to keep it as a figure;
  // empty: no figures. Returns why it could not be kept, as keepFinishedPlot does.
  std::function<std::string(const Program&, const Session&)> keepFinishedFigure;
  // Opens LPT1 or LPT2 (port 1 or 2) where the environment says; tests replace it so that
  // no real printer is touched.
  platform::PrinterDevice (*openParallelPrinter)(int port) = platform::ParallelPrinter;
  // The ports the screen dump, the listing and the setup dialog use; LPT1 and LPT2 open
  // through the seam above.
  platform::PrinterPorts printerPorts{[this](int port) { return openParallelPrinter(port); },
                                      platform::SerialPathsFromEnvironment()};
  int configurationSaves = 0;  // how often this run wrote the configuration file
};

}  // namespace app
