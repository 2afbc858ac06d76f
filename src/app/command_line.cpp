#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "app/screens.h"
#include "app/calculate_menu.h"
#include "platform/files/file_system.h"
#include "platform/raster/png_snapshot.h"

namespace app {

namespace {

constexpr std::string_view kHelpHint = " (quorvel --help lists the options)";
constexpr int kMaxColumn = 1000;

// "--name=value" as name and value; any other word as itself, without a value.
struct Word {
  std::string_view name;
  std::optional<std::string_view> value;
};

Word SplitWord(std::string_view word) {
  const size_t equals = word.find('=');
  if (!word.starts_with("--") || equals == std::string_view::npos) return {word, std::nullopt};
  return {word.substr(0, equals), word.substr(equals + 1)};
}

// "-x" or "--x", but not a negative number, which is a wrong value instead.
bool LooksLikeOption(std::string_view word) {
  return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

// An argument as a message quotes it: cut to 60 characters.
std::string Quoted(std::string_view argument) { return platform::ShownName(argument); }

std::optional<int> WholeNumberIn(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

// "A:B", either end empty for the automatic one; both ends numbers, A below B.
std::optional<plot::AxisRange> RangeOf(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || text.size() == 1) return std::nullopt;
  const auto end = [](std::string_view number, std::optional<double>& value) {
    if (number.empty()) return true;
    double v = 0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (error != std::errc{} || stop != number.data() + number.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
  };
  plot::AxisRange range;
  if (!end(text.substr(0, colon), range.low) || !end(text.substr(colon + 1), range.high)) return std::nullopt;
  if (range.low && range.high && !(*range.low < *range.high)) return std::nullopt;
  return range;
}

class Parser {
 public:
  explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  ParsedCommandLine Parse() {
    bool png = false;
    bool report = false;
    bool orderGiven = false;
    bool scaleGiven = false;
    bool figureFormatGiven = false;
    bool optionsEnded = false;
    std::vector<std::string_view> files;
    while (next_ < arguments_.size() && error_.empty()) {
      const std::string_view argument = arguments_[next_++];
      if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
        files.push_back(argument);
        continue;
      }
      const Word word = SplitWord(argument);
      if (word.name == "--") {
        optionsEnded = true;
      } else if (word.name == "--help" || word.name == "-h") {
        return Only(word, RunMode::kHelp);
      } else if (word.name == "--version") {
        return Only(word, RunMode::kVersion);
      } else if (word.name == "--png") {
        png = true;
        line_.pngOut = Value(word);
      } else if (word.name == "--png-dir") {
        line_.pngDir = Value(word);
      } else if (word.name == "--figure") {
        line_.figureOut = Value(word);
        if (error_.empty()) FormatOf(line_.figureOut);
      } else if (word.name == "--figure-dir") {
        line_.figureDir = Value(word);
      } else if (word.name == "--figure-format") {
        figureFormatGiven = true;
        const std::string name = Value(word);
        const auto format = figure::FormatNamed(name);
        if (format) line_.figureFormat = *format;
        if (!format && error_.empty()) error_ = "--figure-format wants pdf, svg or png, not \"" + Quoted(name) + "\"";
      } else if (word.name == "--theme") {
        const std::string theme = Value(word);
        figureLook_ = true;
        line_.look.theme = theme == "screen" ? figure::Theme::kScreen : figure::Theme::kPaper;
        if (theme != "screen" && theme != "paper" && error_.empty()) {
          error_ = "--theme wants paper or screen, not \"" + Quoted(theme) + "\"";
        }
      } else if (word.name == "--size") {
        figureLook_ = true;
        const std::string size = Value(word);
        if (error_.empty()) {
          if (const auto parsed = figure::ParseFigureSize(size, error_)) line_.look.size = *parsed;
        }
      } else if (word.name == "--no-key") {
        figureLook_ = true;
        Refuses(word);
        line_.look.key = false;
      } else if (word.name == "--x-range" || word.name == "--y-range") {
        axisChoice_ = true;
        Range(word, word.name == "--x-range" ? line_.ranges.x : line_.ranges.y);
      } else if (word.name == "--log-x" || word.name == "--log-y") {
        axisChoice_ = true;
        (word.name == "--log-x" ? line_.logX : line_.logY) = !Refuses(word);
      } else if (word.name == "--report") {
        report = !Refuses(word);
      } else if (word.name == "--order") {
        orderGiven = true;
        line_.order = Number(word, 1, kMaxFitOrder);
      } else if (word.name == "--columns") {
        Columns(word);
      } else if (word.name == "--scale") {
        scaleGiven = true;
        line_.scale = Number(word, 1, platform::kMaxPngScale);
      } else {
        error_ = "unknown option " + Quoted(argument);
      }
    }
    if (error_.empty()) Check(png, report, orderGiven, scaleGiven, files);
    if (error_.empty()) CheckFigure(figureFormatGiven);
    if (!error_.empty()) return {{}, "quorvel: " + error_ + std::string(kHelpHint)};
    return {line_, ""};
  }

 private:
  // --help and --version stand alone; a value given them is a mistake too.
  ParsedCommandLine Only(const Word& word, RunMode mode) {
    if (word.value) return {{}, "quorvel: " + std::string(word.name) + " takes no value" + std::string(kHelpHint)};
    line_ = CommandLine{};
    line_.mode = mode;
    return {line_, ""};
  }

  bool Refuses(const Word& word) {
    if (word.value) error_ = std::string(word.name) + " takes no value";
    return word.value.has_value();
  }

  std::string Value(const Word& word) {
    if (word.value) {
      if (word.value->empty()) error_ = std::string(word.name) + " needs a value";
      return std::string(*word.value);
    }
    // The next word is the value unless it looks like an option itself ("--png --help"): then
    // the value was forgotten, and taking the option as a file name would write over it.
    // "./--help" is the way to name such a file.
    if (next_ >= arguments_.size() || LooksLikeOption(arguments_[next_])) {
      error_ = std::string(word.name) + " needs a value";
      return {};
    }
    return std::string(arguments_[next_++]);
  }

  int Number(const Word& word, int low, int high) {
    const std::string text = Value(word);
    if (!error_.empty()) return 0;
    const std::optional<int> value = WholeNumberIn(text, low, high);
    if (!value) {
      error_ = std::string(word.name) + " wants a whole number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not \"" + Quoted(text) + "\"";
      return 0;
    }
    return *value;
  }

  // "I,J": the columns of X and F(X), each from 1.
  void Columns(const Word& word) {
    const std::string text = Value(word);
    if (!error_.empty()) return;
    const size_t comma = text.find(',');
    const auto x = WholeNumberIn(std::string_view(text).substr(0, comma), 1, kMaxColumn);
    const auto f = comma == std::string::npos ? std::nullopt
                                              : WholeNumberIn(std::string_view(text).substr(comma + 1), 1, kMaxColumn);
    if (!x || !f) {
      error_ = "--columns wants the columns of X and F(X) as I,J (from 1 to " + std::to_string(kMaxColumn) +
               "), not \"" + Quoted(text) + "\"";
      return;
    }
    line_.xColumn = *x;
    line_.fColumn = *f;
    line_.columnsGiven = true;
  }

  void FormatOf(const std::string& name) {
    if (!figure::FormatOfFileName(name)) {
      error_ = "--figure wants a name ending in .pdf, .svg or .png, not \"" + Quoted(name) + "\"";
    }
  }

  void Range(const Word& word, plot::AxisRange& range) {
    const std::string text = Value(word);
    if (!error_.empty()) return;
    if (const auto parsed = RangeOf(text)) {
      range = *parsed;
    } else {
      error_ = std::string(word.name) + " wants LOW:HIGH with LOW below HIGH (an end may be left out), not \"" +
               Quoted(text) + "\"";
    }
  }

  // The figure's options after the rest of the line is known to be right.
  void CheckFigure(bool figureFormatGiven) {
    const bool figure = !line_.figureOut.empty();
    if (figure && line_.mode != RunMode::kInteractive) {
      error_ = std::string("--figure and ") + (line_.mode == RunMode::kPng ? "--png" : "--report") +
               " cannot be given together";
    } else if (figure && line_.file.empty()) {
      error_ = "--figure needs a data file";
    } else if (figure && !line_.figureDir.empty()) {
      error_ = "--figure-dir belongs to the program on the terminal, not to --figure";
    } else if (figure && !line_.pngDir.empty()) {
      error_ = "--png-dir belongs to the program on the terminal, not to --figure";
    } else if (figureFormatGiven && line_.figureDir.empty()) {
      error_ = "--figure-format belongs to --figure-dir";
    } else if (figureLook_ && !figure && line_.figureDir.empty()) {
      error_ = "--theme, --size and --no-key belong to --figure or --figure-dir";
    } else if (axisChoice_ && !figure && line_.mode != RunMode::kPng) {
      error_ = "--x-range, --y-range, --log-x and --log-y belong to --png or --figure";
    } else if (!line_.figureDir.empty() && line_.mode != RunMode::kInteractive) {
      error_ = "--figure-dir belongs to the program on the terminal, not to --png or --report";
    }
    if (figure) line_.mode = RunMode::kFigure;
  }

  void Check(bool png, bool report, bool orderGiven, bool scaleGiven, const std::vector<std::string_view>& files) {
    if (files.size() > 1) {
      error_ = "one data file at most, not " + Quoted(files[0]) + " and " + Quoted(files[1]);
      return;
    }
    if (!files.empty()) line_.file = files[0];
    if (png && report) {
      error_ = "--png and --report cannot be given together";
    } else if ((png || report) && !line_.pngDir.empty()) {
      error_ = "--png-dir belongs to the program on the terminal, not to --png or --report";
    } else if (!png && scaleGiven) {
      error_ = "--scale belongs to --png";
    } else if (!png && !report && orderGiven && line_.figureOut.empty()) {
      error_ = "--order belongs to --png, --figure or --report";
    } else if (report && !orderGiven) {
      error_ = "--report needs --order";
    } else if ((png || report) && line_.file.empty()) {
      error_ = std::string(png ? "--png" : "--report") + " needs a data file";
    } else if (!png && !report && line_.figureOut.empty() && line_.file == kStandardInput) {
      error_ = "- (standard input) is read by --png, --figure or --report; the program on the terminal reads keys there";
    } else if (line_.columnsGiven && line_.file.empty()) {
      error_ = "--columns needs a data file";
    }
    line_.mode = png ? RunMode::kPng : report ? RunMode::kReport : RunMode::kInteractive;
  }

  std::span<const std::string_view> arguments_;
  size_t next_ = 0;
  CommandLine line_;
  std::string error_;
  bool figureLook_ = false;  // --theme, --size or --no-key given
  bool axisChoice_ = false;  // --x-range, --y-range, --log-x or --log-y given
};

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> arguments) { return Parser(arguments).Parse(); }

std::string UsageText() {
  return "Usage: quorvel [--png-dir DIR] [--columns I,J] [FILE]\n"
         "       quorvel --figure-dir DIR [--figure-format F] [LOOK] [FILE]\n"
         "       quorvel --png OUT.png [--order N] [--scale K] [--columns I,J] [AXES] FILE\n"
         "       quorvel --figure OUT [--order N] [--columns I,J] [LOOK] [AXES] FILE\n"
         "       quorvel --report --order N [--columns I,J] FILE\n"
         "       quorvel --help | --version\n"
         "\n"
         "Analyses and plots a table of up to 512 measured points (X, F(X)).\n"
         "FILE is a data file as Save writes it, or a file of columns X and F(X)\n"
         "whose name ends in .csv or .tsv; a name whose last part has no dot gets\n"
         "\".dat\". A FILE or value that begins with \"-\" is written ./-name.\n"
         "Columns are separated by tabs, ';' (with ',' as the decimal sign), ','\n"
         "or blanks; rows with an empty cell, NaN or inf are skipped and named.\n"
         "With --png, --figure and --report, FILE - reads standard input (either kind).\n"
         "\n"
         "  FILE           start with the table of FILE\n"
         "  --columns I,J  take X from column I and F(X) from column J (from 1)\n"
         "  --png-dir DIR  also write every finished plot into DIR as quorvel-001.png,\n"
         "                 quorvel-002.png, ... (an existing file is never replaced)\n"
         "  --figure-dir DIR  also write every finished plot into DIR as a figure,\n"
         "                 quorvel-001.pdf, ... (an existing file is never replaced)\n"
         "  --figure-format F  the figures of --figure-dir: pdf (the default), svg or png\n"
         "  --png OUT.png  without a terminal: draw the plot of FILE as Go draws it,\n"
         "                 with the automatic scale and the settings of Quorvel.CFG,\n"
         "                 into OUT.png (640x480 pixels, the 16 colours of the screen)\n"
         "  --figure OUT   without a terminal: the same plot as a figure for print, in\n"
         "                 the format of OUT's extension (.pdf, .svg or .png), its\n"
         "                 words real text: quorvel --figure fit.pdf --order 3 cubic.dat\n"
         "  --order N      fit a polynomial of order N (1 to 11) first: the plot shows\n"
         "                 the fitted curve\n"
         "  --scale K      every pixel as K x K pixels in OUT.png (1 to 8)\n"
         "  --report       without a terminal: fit order N to FILE and write the fit\n"
         "                 report to standard output: the coefficients, then one line\n"
         "                 per point (I, X, F(X), calculated F(X), error %)\n"
         "  --help         this text\n"
         "  --version      the program's version\n"
         "\n"
         "LOOK, for --figure and --figure-dir:\n"
         "  --size WxH     the figure's size with a unit in, cm, mm, pt or px, as\n"
         "                 12x9cm; default 5x3.75in; a PNG has 300 pixels an inch\n"
         "  --theme T      paper (white ground, the default) or screen (the screen's\n"
         "                 colours on its ground)\n"
         "  --no-key       no key of the data and the curves\n"
         "AXES, for --png and --figure (Quorvel.CFG is not changed):\n"
         "  --x-range A:B  the X axis from A to B; an end left out stays automatic (2000:)\n"
         "  --y-range A:B  the same for F(X)\n"
         "  --log-x        a logarithmic X axis; --log-y the same for F(X)\n"
         "\n"
         "Exit status: 0 when the program ended well; 1 when it could not start (no\n"
         "terminal, a file that cannot be read or written), when it ended through a\n"
         "fatal error or without saving Quorvel.CFG, when a plot was not written\n"
         "into --png-dir or --figure-dir, or when standard output could not be\n"
         "written; 2 for a wrong command line (an output that is one of the inputs\n"
         "included); 128+N when a --png, --figure or --report run was ended by\n"
         "signal N.\n";
}

std::string VersionText() { return std::string("Quorvel ") + kVersion + "\n"; }

}  // namespace app
