#include "data/data_file.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "format/number_format.h"
#include "format/number_parsing.h"
#include "format/text_fitting.h"
#include "platform/cp437.h"
#include "platform/files/file_system.h"

namespace data {

namespace {

using format::FormatInteger;
using format::Sci17;
using format::Sci23;

constexpr size_t kHeaderKept = 60;
constexpr char kLineEnd[] = "\r\n";
// The count line, the header and every point, with room for a blank line after each point.
constexpr int kMaxFileLines = 2 + 2 * kMaxPoints;

// ---- reading ----

// The fields of one line, separated by blanks or tabs.
class FieldReader {
 public:
  explicit FieldReader(std::string_view line) : line_(line) {}

  // The next field, empty when the line has no more.
  std::string_view Next() {
    while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
    const size_t start = pos_;
    while (pos_ < line_.size() && !IsBlank(line_[pos_])) ++pos_;
    return line_.substr(start, pos_ - start);
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  std::string_view line_;
  size_t pos_ = 0;
};

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

size_t SkipDigits(std::string_view text, size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// An optionally signed whole number; nothing when the field is not one. Values far outside
// any count or index are clamped, which still puts them out of range (messages quote the
// field as written).
std::optional<int64_t> ParseWholeNumber(std::string_view field) {
  size_t pos = field.empty() || (field[0] != '+' && field[0] != '-') ? 0 : 1;
  const size_t digitsStart = pos;
  pos = SkipDigits(field, pos);
  if (pos == digitsStart || pos != field.size()) return std::nullopt;
  int64_t value = 0;
  for (size_t i = digitsStart; i < field.size(); ++i) value = std::min<int64_t>(value * 10 + (field[i] - '0'), 1000000);
  return field[0] == '-' ? -value : value;
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::string Quoted(std::string_view field) { return QuotedInMessage(field); }

// X and F(X), the next two fields; the reason when they are not two numbers.
std::optional<std::string> ReadValues(FieldReader& fields, FilePoint& point) {
  const std::string_view xField = fields.Next();
  if (xField.empty()) return "X is missing";
  const auto x = format::ParseReal(xField);  // the same numbers as typed at the keyboard
  if (!x) return "X " + Quoted(xField) + " is not a number";
  const std::string_view fField = fields.Next();
  if (fField.empty()) return "F(X) is missing";
  const auto f = format::ParseReal(fField);
  if (!f) return "F(X) " + Quoted(fField) + " is not a number";
  point.x = *x;
  point.f = *f;
  return std::nullopt;
}

// The point of one line; the reason when the line does not hold one.
std::optional<std::string> ReadPointLine(std::string_view line, int count, FilePoint& point) {
  FieldReader fields(line);
  const std::string_view indexField = fields.Next();
  const auto index = ParseWholeNumber(indexField);
  if (!index) return "point number " + Quoted(indexField) + " is not a whole number";
  if (*index < 1 || *index > count) {
    return "point number " + std::string(indexField) + " is outside 1.." + std::to_string(count);
  }
  point.index = static_cast<int>(*index);
  return ReadValues(fields, point);
}

// Why reading stopped at a line, when it was not the end of the file.
std::optional<std::string> ReadFailure(platform::LineReader::Result result, const platform::LineReader& lines) {
  if (result == platform::LineReader::Result::TooLong) return platform::LineReader::TooLongReason();
  if (result == platform::LineReader::Result::Failed) return lines.Reason();
  return std::nullopt;
}

// Line 1: the number of points, 0..512.
std::optional<DataFileError> ReadCount(platform::LineReader& lines, int16_t& count) {
  std::string line;
  const platform::LineReader::Result result = lines.Next(line);
  if (auto failure = ReadFailure(result, lines)) return DataFileError{lines.LineNumber(), std::move(*failure)};
  FieldReader fields(result == platform::LineReader::Result::Line ? platform::WithoutLineEnd(line) : "");
  const std::string_view field = fields.Next();
  if (field.empty()) return DataFileError{1, "the number of points is missing"};
  const auto value = ParseWholeNumber(field);
  if (!value) return DataFileError{1, "the number of points " + Quoted(field) + " is not a whole number"};
  if (*value < 0 || *value > kMaxPoints) {
    return DataFileError{1, "the number of points " + std::string(field) + " is outside 0.." +
                                std::to_string(kMaxPoints)};
  }
  count = static_cast<int16_t>(*value);
  return std::nullopt;
}

// Line 2: the header, of which the first kHeaderKept characters are kept as written.
std::optional<DataFileError> ReadHeader(platform::LineReader& lines, std::string& header) {
  std::string line;
  const platform::LineReader::Result result = lines.Next(line);
  if (auto failure = ReadFailure(result, lines)) return DataFileError{lines.LineNumber(), std::move(*failure)};
  if (result == platform::LineReader::Result::Line) {
    header = platform::TextPrefix(platform::WithoutLineEnd(line), kHeaderKept);
  }
  return std::nullopt;
}

// The point lines, each index at most once, up to the one whose index is count; nothing after
// it is read.
std::optional<DataFileError> ReadPoints(platform::LineReader& lines, int count, std::vector<FilePoint>& points) {
  std::bitset<kMaxPoints + 1> given;
  std::string line;
  for (;;) {
    const platform::LineReader::Result result = lines.Next(line);
    if (auto failure = ReadFailure(result, lines)) return DataFileError{lines.LineNumber(), std::move(*failure)};
    if (result != platform::LineReader::Result::Line) break;
    const int n = lines.LineNumber();
    if (n > kMaxFileLines) {
      return DataFileError{n, "no point " + std::to_string(count) + " in the first " + std::to_string(kMaxFileLines) +
                                  " lines"};
    }
    const std::string_view text = platform::WithoutLineEnd(line);
    if (IsBlankLine(text)) continue;
    FilePoint point;
    if (auto reason = ReadPointLine(text, count, point)) return DataFileError{n, std::move(*reason)};
    if (given[static_cast<size_t>(point.index)]) {
      return DataFileError{n, "point " + std::to_string(point.index) + " given twice"};
    }
    given[static_cast<size_t>(point.index)] = true;
    points.push_back(point);
    if (point.index == count) return std::nullopt;
  }
  return DataFileError{std::max(lines.LineNumber(), 2) + 1, "the file ends before point " + std::to_string(count)};
}

// ---- column files ----

// The whole of a column file, at most kMaxColumnFileBytes of it.
std::optional<DataFileError> ReadAllLines(platform::LineReader& lines, std::string& text) {
  std::string line;
  for (;;) {
    const platform::LineReader::Result result = lines.Next(line);
    if (auto failure = ReadFailure(result, lines)) return DataFileError{lines.LineNumber(), std::move(*failure)};
    if (result != platform::LineReader::Result::Line) return std::nullopt;
    if (text.size() + line.size() > kMaxColumnFileBytes) {
      return DataFileError{0, "the file is larger than " + std::to_string(kMaxColumnFileBytes >> 20) + " MiB"};
    }
    text += line;
  }
}

// Columns read from text, the heading as written, cut as the data file's.
DataFileContents ColumnContents(std::string_view text, ColumnChoice columns) {
  DataFileContents contents = ParseColumnText(text, columns);
  contents.header = platform::TextPrefix(contents.header, kHeaderKept);
  return contents;
}

// A first line that is a count alone, or a count and "=" as Save writes it.
bool IsDataFileText(std::string_view text) {
  FieldReader fields(platform::WithoutLineEnd(text.substr(0, text.find('\n'))));
  if (!ParseWholeNumber(fields.Next())) return false;
  const std::string_view second = fields.Next();
  return second.empty() || second.starts_with('=');
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view end) {
  return name.size() >= end.size() &&
         std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::string ListingLine(const FilePoint& point) {
  return FormatInteger(point.index, 3) + "  " + Sci17(point.x) + "  " + Sci17(point.f);
}

std::string PointLine(const DataSet& data, int i) {
  return FormatInteger(i, 3) + " " + Sci17(data.x[i]) + " " + Sci17(data.f[i]);
}

std::string FormatDataFile(const DataSet& data, const FitLines* fit) {
  std::string text = FormatInteger(data.count, 3) + " = Total number of data points" + kLineEnd;
  text += std::string(kTableHeader) + kLineEnd;
  for (int i = 1; i <= data.count && i <= kMaxPoints; ++i) {
    const bool fitted = fit != nullptr && static_cast<size_t>(i) <= fit->pointLines.size();
    text += (fitted ? fit->pointLines[i - 1] : PointLine(data, i)) + kLineEnd;
  }
  if (fit != nullptr) {
    text += kLineEnd;
    for (const std::string& line : fit->coefficientLines) text += line + kLineEnd;
  }
  return text;
}

DataFileContents ReadDataFile(platform::LineReader& lines) {
  DataFileContents contents;
  contents.error = ReadCount(lines, contents.count);
  if (!contents.error) contents.error = ReadHeader(lines, contents.header);
  if (!contents.error && contents.count > 0) contents.error = ReadPoints(lines, contents.count, contents.points);
  return contents;
}

DataFileContents ParseDataFile(std::string_view bytes) {
  platform::LineReader lines = platform::LineReader::FromBytes(bytes);
  return ReadDataFile(lines);
}

bool IsColumnFileName(std::string_view name) {
  return EndsWithIgnoringCase(name, ".csv") || EndsWithIgnoringCase(name, ".tsv");
}

TableFile ReadTableFileAt(const std::filesystem::path& path, ColumnChoice columns) {
  TableFile file;
  file.path = path;
  platform::LineReader lines(path);
  if (!lines.Opened()) {
    file.openFailure = "cannot open " + path.string() + ": " + lines.Reason();
    return file;
  }
  if (!IsColumnFileName(path.filename().string())) {
    file.contents = ReadDataFile(lines);
    return file;
  }
  std::string text;
  if (auto error = ReadAllLines(lines, text)) {
    file.contents.error = std::move(error);
  } else {
    file.contents = ColumnContents(text, columns);
  }
  return file;
}

DataFileContents ParseTableText(std::string_view text, ColumnChoice columns) {
  return IsDataFileText(text) ? ParseDataFile(text) : ColumnContents(text, columns);
}

DataSet TableOf(const DataFileContents& contents) {
  DataSet table;
  for (const FilePoint& point : contents.points) {
    table.x[static_cast<size_t>(point.index)] = point.x;
    table.f[static_cast<size_t>(point.index)] = point.f;
  }
  table.count = contents.count;
  table.present = true;
  return table;
}

int UndefinedPointCount(const DataFileContents& contents) {
  return std::max(0, contents.count - static_cast<int>(contents.points.size()));
}

std::string OverwriteQuestion(std::string_view name) {
  // The answer's letter is echoed after the question, on the same row.
  const std::string question = "File = " + std::string(name) + " already exists: OverWrite, Append, C/R?";
  return format::FitQuoting(question, name, format::RoomFrom(1) - 1);
}

std::string SavedMessage(std::string_view name) {
  return format::FitQuoting("Data saved in file: " + std::string(name), name, format::RoomFrom(1));
}

std::string ReadingMessage(std::string_view name) {
  return format::FitQuoting("Reading data from : " + std::string(name), name, format::RoomFrom(1));
}

std::string LoadErrorText(std::string_view name, const DataFileError& error) {
  if (error.line == 0) return std::string(name) + ": " + error.reason;
  return format::LineMessage(name, error.line, error.reason);
}

std::string ErrorMessage(std::string_view what, std::string_view name) {
  return format::FitQuoting("ERROR: " + std::string(what), name, format::RoomFrom(1));
}

std::string CompleteDataFileName(std::string name) {
  // Only the file's own name counts: a dot in a directory's name is no extension.
  const size_t lastSeparator = name.find_last_of("/\\");
  const size_t ownName = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
  if (name.find('.', ownName) == std::string::npos) name += ".dat";
  return name;
}

}  // namespace data
