#pragma once
// The Graph options menu: grids, band, titles, the print switch, the printer setup, and Go,
// which runs the graph display.

#include <string_view>

#include "app/program.h"
#include "plot/graph_context.h"

namespace app {

inline constexpr std::string_view kGraphMenu =
    "Go=C/R  CFGprint  Titles grid[Horz Vert All None Sparse Dense] Band Print Quit";
inline constexpr std::string_view kTitlesMenu =
    "Plot_Title     Horizontal_Axis_Title     Vertical_Axis_Title     Reset";

// Options until Go (G, Enter) or leave (Q, Esc); ends with the main screen. After a plot the
// key that dismissed it is still waiting: the main loop takes it as its next command. A Q
// answered to one of the plot's questions ends the program.
AfterCommand RunGraphOptionsMenu(Program& program, Session& session);

// One graph display as both menus start it: graphics on, the graph (with the cursor while
// graphOptions.graphicalInterpolation is set), the printout when the print switch is on and
// the plot was drawn, the bell, a wait for a key that stays unread, graphics off.
plot::GraphOutcome RunGraphDisplay(Program& program, Session& session);

// What a graph display of this program and session works on.
plot::GraphContext GraphContextOf(Program& program, Session& session);

// A band of percent p as the factor the plot uses, (100 - p) / 100; -1 (no band) for 0, 100
// and everything outside them.
double BandFactorFromPercent(double percent);

}  // namespace app
