#include "app/command_line.h"

#include <charconv>
#include <optional>
#include <vector>

#include "app/screens.h"
#include "app/calculate_menu.h"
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

std::optional<int> WholeNumberIn(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

class Parser {
 public:
  explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  ParsedCommandLine Parse() {
    bool png = false;
    bool report = false;
    bool orderGiven = false;
    bool scaleGiven = false;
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
        error_ = "unknown option " + std::string(argument);
      }
    }
    if (error_.empty()) Check(png, report, orderGiven, scaleGiven, files);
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
    if (next_ >= arguments_.size()) {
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
               std::to_string(high) + ", not \"" + text + "\"";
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
               "), not \"" + text + "\"";
      return;
    }
    line_.xColumn = *x;
    line_.fColumn = *f;
    line_.columnsGiven = true;
  }

  void Check(bool png, bool report, bool orderGiven, bool scaleGiven, const std::vector<std::string_view>& files) {
    if (files.size() > 1) {
      error_ = "one data file at most, not " + std::string(files[0]) + " and " + std::string(files[1]);
      return;
    }
    if (!files.empty()) line_.file = files[0];
    if (png && report) {
      error_ = "--png and --report cannot be given together";
    } else if ((png || report) && !line_.pngDir.empty()) {
      error_ = "--png-dir belongs to the program on the terminal, not to --png or --report";
    } else if (!png && scaleGiven) {
      error_ = "--scale belongs to --png";
    } else if (!png && !report && orderGiven) {
      error_ = "--order belongs to --png or --report";
    } else if (report && !orderGiven) {
      error_ = "--report needs --order";
    } else if ((png || report) && line_.file.empty()) {
      error_ = std::string(png ? "--png" : "--report") + " needs a data file";
    } else if (!png && !report && line_.file == kStandardInput) {
      error_ = "- (standard input) is read by --png or --report; the program on the terminal reads keys there";
    } else if (line_.columnsGiven && line_.file.empty()) {
      error_ = "--columns needs a data file";
    }
    line_.mode = png ? RunMode::kPng : report ? RunMode::kReport : RunMode::kInteractive;
  }

  std::span<const std::string_view> arguments_;
  size_t next_ = 0;
  CommandLine line_;
  std::string error_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> arguments) { return Parser(arguments).Parse(); }

std::string UsageText() {
  return "Usage: quorvel [--png-dir DIR] [--columns I,J] [FILE]\n"
         "       quorvel --png OUT.png [--order N] [--scale K] [--columns I,J] FILE\n"
         "       quorvel --report --order N [--columns I,J] FILE\n"
         "       quorvel --help | --version\n"
         "\n"
         "Analyses and plots a table of up to 512 measured points (X, F(X)).\n"
         "FILE is a data file as Save writes it, or a file of columns X and F(X)\n"
         "whose name ends in .csv or .tsv; a name without a dot gets \".dat\".\n"
         "Columns are separated by tabs, ';' (with ',' as the decimal sign), ','\n"
         "or blanks; rows with an empty cell, NaN or inf are skipped and named.\n"
         "With --png and --report, FILE - reads standard input (either kind).\n"
         "\n"
         "  FILE           start with the table of FILE\n"
         "  --columns I,J  take X from column I and F(X) from column J (from 1)\n"
         "  --png-dir DIR  also write every finished plot into DIR as quorvel-001.png,\n"
         "                 quorvel-002.png, ... (an existing file is never replaced)\n"
         "  --png OUT.png  without a terminal: draw the plot of FILE as Go draws it,\n"
         "                 with the automatic scale and the settings of Quorvel.CFG,\n"
         "                 into OUT.png (640x480 pixels, the 16 colours of the screen)\n"
         "  --order N      fit a polynomial of order N (1 to 11) first: the plot shows\n"
         "                 the fitted curve\n"
         "  --scale K      every pixel as K x K pixels in OUT.png (1 to 8)\n"
         "  --report       without a terminal: fit order N to FILE and write the fit\n"
         "                 report to standard output: the coefficients, then one line\n"
         "                 per point (I, X, F(X), calculated F(X), error %)\n"
         "  --help         this text\n"
         "  --version      the program's version\n"
         "\n"
         "Exit status: 0 when the program ended, 1 when it could not start (no\n"
         "terminal, a file that cannot be read or written), 2 for a wrong command line.\n";
}

std::string VersionText() { return std::string("Quorvel ") + kVersion + "\n"; }

}  // namespace app
