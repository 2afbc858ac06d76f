#pragma once
// What the command line does without a terminal: the plot of a data file as a PNG picture,
// the fit report on standard output; and the table a command line names, read before the
// program starts.

#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "model/data_set.h"

namespace app {

// What a run writes and how it ends.
struct BatchOutcome {
  int exitStatus = 0;  // 0 done, kCouldNotStart when it could not be done
  std::string output;  // for standard output
  std::string errors;  // for standard error: one line for a failure, or cautions; each ended
};

// The table of the data file a command line names, read as FileInput reads it (".dat" added
// to a name without a dot, .csv and .tsv read as columns, the columns --columns picks), or
// standard input for "-" (a data file or columns, whichever its first line shows).
struct StartTable {
  std::optional<data::DataSet> table;  // nothing when the file cannot be read
  std::string error;                   // then why, in one line that names the file
  // points the file never gives, which are (0, 0), or rows left out; or empty
  std::string caution;
};
StartTable ReadStartTable(const CommandLine& commandLine);

// Why an output the command line names would overwrite one of its inputs (the data file,
// Quorvel.CFG): the same file by device and inode, whatever the spelling or links. Empty
// when no output is an input.
std::string OverwrittenInput(const CommandLine& commandLine);

// --png: the plot of the file, fitted when an order is given, as Go draws it with the automatic
// scale and the settings of Quorvel.CFG in the current directory (read, never written).
BatchOutcome WritePlotPicture(const CommandLine& commandLine);

// --figure: the same plot as a figure in the format of the name's extension, with the look the
// command line asks for.
BatchOutcome WriteFigure(const CommandLine& commandLine);

// The figure of the plot the program last drew (its scales as the display left them).
std::optional<std::string> FigureOf(const Program& program, const Session& session, const figure::FigureLook& look,
                                    figure::Format format, std::string& error);

// --report: the coefficients as the fit's screen shows them, an empty line, the table heading,
// then one line per point (I, X, F(X), calculated F(X), error %).
BatchOutcome WriteFitReport(const CommandLine& commandLine);

}  // namespace app
