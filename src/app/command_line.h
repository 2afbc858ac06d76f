#pragma once
// The command line, read before anything else happens:
//
//   quorvel [--png-dir DIR] [--columns I,J] [FILE]     the program, FILE loaded
//   quorvel --png OUT.png [--order N] [--scale K] [--columns I,J] FILE
//                                                      the plot as a picture file
//   quorvel --figure OUT.pdf|svg|png [--order N] [--columns I,J] FILE
//                                                      the plot as a figure
//   quorvel --report --order N [--columns I,J] FILE    the fit report on standard output
//   quorvel --help | --version
//
// An option's value follows it as the next word or after "=" (--order=3); "--" ends the
// options, so that a FILE may begin with "-". FILE "-" is standard input (--png, --report).

#include <span>
#include <string>
#include <string_view>

#include "figure/figure_options.h"
#include "model/axis_range.h"

namespace app {

enum class RunMode { kInteractive, kPng, kFigure, kReport, kHelp, kVersion };

// The FILE that stands for standard input.
inline constexpr std::string_view kStandardInput = "-";

struct CommandLine {
  RunMode mode = RunMode::kInteractive;
  std::string file;    // the data file; empty: none
  std::string pngDir;  // where every finished plot is also written; empty: nowhere
  std::string pngOut;  // the picture of --png
  int order = 0;       // the fit's order, 1..11; 0: no fit
  int scale = 1;       // pixels per framebuffer pixel across and down
  int xColumn = 1;     // the columns of a column file that hold X and F(X), from 1
  int fColumn = 2;
  bool columnsGiven = false;
  std::string figureOut;  // the figure of --figure, its format chosen by the extension
  std::string figureDir;  // where every finished plot is also written as a figure; empty: nowhere
  figure::Format figureFormat = figure::Format::kPdf;  // the figures of figureDir
  figure::FigureLook look;  // theme, size and key of every figure
  plot::AxisRanges ranges;  // limits asked for --png and --figure; the rest automatic
  bool logX = false;        // logarithmic axes for --png and --figure, whatever Quorvel.CFG says
  bool logY = false;
};

struct ParsedCommandLine {
  CommandLine commandLine;
  std::string error;  // one line saying what is wrong; empty when the line is right
};

// The words after the program's name.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// What --help writes, every line ended.
std::string UsageText();
// What --version writes: the program's name and version, one line.
std::string VersionText();

}  // namespace app
