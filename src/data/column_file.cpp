#include "data/column_file.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "format/number_parsing.h"
#include "model/data_set.h"

namespace data {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kFieldQuoted = 24;  // of a bad field, so that the reason after it still shows

enum class Separator { kUndecided, kBlanks, kTab, kSemicolon, kComma };

// ---- lines and records ----

// One logical line of the file: a physical line, or several when a quoted field holds line
// ends.
struct Record {
  int line = 0;  // where it begins
  std::string_view text;
};

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The length of the line end at pos: LF, CR LF or a lone CR.
size_t LineEndLength(std::string_view text, size_t pos) {
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return 2;
  return 1;
}

// Splits the text into records; a record goes on past a line end while a quote is open.
// Fails only when the text ends inside quotes: then the line where that record begins.
std::optional<int> SplitRecords(std::string_view text, std::vector<Record>& records) {
  int line = 1;
  size_t start = 0;
  int startLine = 1;
  bool quoted = false;
  for (size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (c == '"') quoted = !quoted;  // a doubled quote toggles twice
    if (!quoted && IsLineEnd(c)) {
      records.push_back({startLine, text.substr(start, pos - start)});
      pos += LineEndLength(text, pos);
      start = pos;
      startLine = ++line;
      continue;
    }
    if (IsLineEnd(c)) {
      pos += LineEndLength(text, pos);
      ++line;
      continue;
    }
    ++pos;
  }
  if (quoted) return startLine;
  if (start < text.size()) records.push_back({startLine, text.substr(start)});
  return std::nullopt;
}

// The first byte that no text holds (a control character other than tab and the line ends;
// one end-of-file mark, Ctrl-Z, may close a file as DOS editors wrote it), and its line.
std::optional<DataFileError> NonTextByte(std::string_view text) {
  if (text.ends_with('\x1A')) text.remove_suffix(1);
  int line = 1;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c == '\n' || (c == '\r' && (pos + 1 == text.size() || text[pos + 1] != '\n'))) ++line;
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      return DataFileError{line, std::string("not a text file: it holds the byte 0x") + kHex[c >> 4] + kHex[c & 0xF]};
    }
  }
  return std::nullopt;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsCommentOrBlank(std::string_view record) {
  const std::string_view text = Trimmed(record);
  return text.empty() || text.front() == '#';
}

// ---- separators and fields ----

struct SeparatorsPresent {
  bool tab = false;
  bool semicolon = false;
  bool comma = false;
};

SeparatorsPresent SeparatorsOutsideQuotes(std::string_view record) {
  SeparatorsPresent present;
  bool quoted = false;
  for (const char c : record) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    present.tab = present.tab || c == '\t';
    present.semicolon = present.semicolon || c == ';';
    present.comma = present.comma || c == ',';
  }
  return present;
}

Separator SeparatorOf(const SeparatorsPresent& present) {
  if (present.tab) return Separator::kTab;
  if (present.semicolon) return Separator::kSemicolon;
  if (present.comma) return Separator::kComma;
  return Separator::kUndecided;
}

// The separator found on a point's line that the file's separator does not allow there.
std::optional<char> ForeignSeparator(Separator file, const SeparatorsPresent& present) {
  switch (file) {
    case Separator::kComma:
      if (present.semicolon) return ';';
      if (present.tab) return '\t';
      break;
    case Separator::kSemicolon:
      if (present.tab) return '\t';
      break;
    case Separator::kTab:
      if (present.semicolon) return ';';
      break;
    case Separator::kBlanks:
      if (present.semicolon) return ';';
      if (present.comma) return ',';
      break;
    case Separator::kUndecided:
      break;
  }
  return std::nullopt;
}

std::string SeparatorName(Separator separator) {
  switch (separator) {
    case Separator::kTab: return "tabs";
    case Separator::kSemicolon: return "';'";
    case Separator::kComma: return "','";
    default: return "blanks";
  }
}

std::string CharacterName(char c) { return c == '\t' ? "a tab" : std::string("'") + c + "'"; }

bool SplitsAt(Separator separator, char c) {
  switch (separator) {
    case Separator::kTab: return c == '\t';
    case Separator::kSemicolon: return c == ';';
    case Separator::kComma: return c == ',';
    default: return IsBlank(c);
  }
}

// The fields of a record, quotes removed ("" inside quotes is one "), blanks around each
// field dropped. Blanks separate only once: a run of them is one separator. The reason when a
// quoted field has text after its closing quote.
std::optional<std::string> SplitFields(std::string_view record, Separator separator, std::vector<std::string>& fields) {
  const bool blanks = separator == Separator::kBlanks || separator == Separator::kUndecided;
  size_t pos = 0;
  if (blanks) record = Trimmed(record);
  for (;;) {
    while (pos < record.size() && record[pos] == ' ') ++pos;
    std::string field;
    if (pos < record.size() && record[pos] == '"') {
      for (++pos; pos < record.size(); ++pos) {
        if (record[pos] == '"') {
          if (pos + 1 < record.size() && record[pos + 1] == '"') {
            field += '"';
            ++pos;
            continue;
          }
          ++pos;
          break;
        }
        field += record[pos];
      }
      while (pos < record.size() && record[pos] == ' ') ++pos;
      if (pos < record.size() && !SplitsAt(separator, record[pos])) {
        return "field " + std::to_string(fields.size() + 1) + " has text after its closing quote";
      }
    } else {
      const size_t start = pos;
      while (pos < record.size() && !SplitsAt(separator, record[pos])) ++pos;
      field = Trimmed(record.substr(start, pos - start));
    }
    fields.push_back(std::move(field));
    if (pos >= record.size()) return std::nullopt;
    ++pos;  // the separator
    if (blanks) {
      while (pos < record.size() && IsBlank(record[pos])) ++pos;
    }
  }
}

// ---- cells ----

enum class DecimalSign { kPoint, kComma, kEither };

DecimalSign DecimalSignOf(Separator separator) {
  if (separator == Separator::kSemicolon) return DecimalSign::kComma;
  if (separator == Separator::kTab) return DecimalSign::kEither;
  return DecimalSign::kPoint;
}

std::string_view WrittenLike(DecimalSign sign) {
  switch (sign) {
    case DecimalSign::kComma: return "1234,5";
    case DecimalSign::kEither: return "1234.5 or 1234,5";
    default: return "1234.5";
  }
}

enum class CellKind { kNumber, kMissing, kSeparatorInside, kText };

struct Cell {
  CellKind kind = CellKind::kText;
  double value = 0.0;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// An empty cell, NaN, inf or infinity (with a sign or not), or a spreadsheet's error value
// such as #N/A or #DIV/0!: no value.
bool IsMissing(std::string_view cell) {
  if (cell.empty() || cell.front() == '#') return true;
  if (cell.front() == '+' || cell.front() == '-') cell.remove_prefix(1);
  return EqualsIgnoringCase(cell, "nan") || EqualsIgnoringCase(cell, "inf") || EqualsIgnoringCase(cell, "infinity");
}

// A cell as a number with the file's decimal sign, read without any locale.
Cell ReadCell(std::string_view text, DecimalSign sign) {
  if (IsMissing(text)) return {CellKind::kMissing};
  const auto points = std::count(text.begin(), text.end(), '.');
  const auto commas = std::count(text.begin(), text.end(), ',');
  const bool separatorInside = (sign == DecimalSign::kPoint && commas > 0) ||
                               (sign == DecimalSign::kComma && points > 0) ||
                               (sign == DecimalSign::kEither && (commas > 1 || (commas > 0 && points > 0)));
  if (separatorInside) {
    // A number once the marks are gone: 1,000 or 1.000,5.
    std::string digits(text);
    std::erase_if(digits, [](char c) { return c == '.' || c == ','; });
    return {format::ParseReal(digits) ? CellKind::kSeparatorInside : CellKind::kText};
  }
  const char decimal = sign == DecimalSign::kComma || (sign == DecimalSign::kEither && commas > 0) ? ',' : '.';
  const std::optional<double> value = format::ParseReal(text, decimal);
  if (!value) return {CellKind::kText};
  return {CellKind::kNumber, *value};
}

std::string Quoted(std::string_view field) { return QuotedInMessage(field); }

// Why a cell that is not missing cannot be read; nothing when it is a number.
std::optional<std::string> CellFailure(std::string_view what, std::string_view text, const Cell& cell, DecimalSign sign) {
  switch (cell.kind) {
    case CellKind::kSeparatorInside:
      return std::string(what) + " " + Quoted(text) + " holds a thousands separator or another decimal sign (numbers here are written " +
             std::string(WrittenLike(sign)) + ")";
    case CellKind::kText: return std::string(what) + " " + Quoted(text) + " is not a number";
    default: return std::nullopt;
  }
}

// ---- the reader ----

class ColumnReader {
 public:
  explicit ColumnReader(ColumnChoice columns) : columns_(columns) {}

  // Reads one record; false when reading stops there.
  bool Read(const Record& record) {
    if (IsCommentOrBlank(record.text)) return true;
    const SeparatorsPresent present = SeparatorsOutsideQuotes(record.text);
    if (separator_ == Separator::kUndecided) separator_ = SeparatorOf(present);
    const bool first = !seenRecord_;
    seenRecord_ = true;
    std::vector<std::string> fields;
    if (auto reason = SplitFields(record.text, separator_, fields)) return Fail(record.line, std::move(*reason));
    if (first && IsHeading(fields)) {
      contents_.header = std::string(record.text);
      heading_ = record;
      return true;
    }
    if (separator_ == Separator::kUndecided) separator_ = Separator::kBlanks;
    if (const auto foreign = ForeignSeparator(separator_, present)) {
      return Fail(record.line, "separators mixed: " + CharacterName(*foreign) + " in a file separated by " +
                                   SeparatorName(separator_));
    }
    if (fieldLimit_ == 0 && !SetFieldLimit(fields)) return false;
    if (fields.size() > fieldLimit_) {
      return Fail(record.line, std::to_string(fields.size()) + " fields, more than the " + fieldLimitSource_ + "'s " +
                                   std::to_string(fieldLimit_));
    }
    return ReadPoint(record.line, fields);
  }

  DataFileContents Finish() {
    if (!contents_.error && rows_ > kMaxPoints) {
      contents_.error = DataFileError{0, std::to_string(rows_) + " rows; at most " + std::to_string(kMaxPoints) + " points"};
    }
    if (!contents_.error && contents_.points.empty()) contents_.error = DataFileError{0, "the file holds no point"};
    contents_.count = static_cast<int16_t>(contents_.points.size());
    contents_.fromColumns = true;
    return std::move(contents_);
  }

  bool Fail(int line, std::string reason) {
    contents_.error = DataFileError{line, std::move(reason)};
    return false;
  }

 private:
  std::string_view Field(const std::vector<std::string>& fields, int column) const {
    return static_cast<size_t>(column) <= fields.size() ? std::string_view(fields[static_cast<size_t>(column - 1)])
                                                        : std::string_view();
  }

  // Words where X stands, or where F(X) stands beside an empty X.
  bool IsHeading(const std::vector<std::string>& fields) const {
    const DecimalSign sign = DecimalSignOf(separator_);
    const CellKind x = ReadCell(Field(fields, columns_.x), sign).kind;
    return x == CellKind::kText || (x == CellKind::kMissing && ReadCell(Field(fields, columns_.f), sign).kind == CellKind::kText);
  }

  // The most fields a point's line may have: as many as the heading has, or without one, as
  // many as the first point's line. A heading that names fewer columns than were asked for
  // is refused.
  bool SetFieldLimit(const std::vector<std::string>& firstPoint) {
    fieldLimit_ = firstPoint.size();
    fieldLimitSource_ = "first row";
    if (!heading_) return true;
    std::vector<std::string> headingFields;
    if (SplitFields(heading_->text, separator_, headingFields) || headingFields.size() < 2) return true;
    fieldLimit_ = headingFields.size();
    fieldLimitSource_ = "heading";
    const int widest = std::max(columns_.x, columns_.f);
    if (static_cast<size_t>(widest) > fieldLimit_) {
      return Fail(heading_->line, "the heading has " + std::to_string(fieldLimit_) + " columns, not " +
                                      std::to_string(widest));
    }
    return true;
  }

  bool ReadPoint(int line, const std::vector<std::string>& fields) {
    const DecimalSign sign = DecimalSignOf(separator_);
    const std::string_view xText = Field(fields, columns_.x);
    const std::string_view fText = Field(fields, columns_.f);
    const Cell x = ReadCell(xText, sign);
    const Cell f = ReadCell(fText, sign);
    if (x.kind == CellKind::kMissing || f.kind == CellKind::kMissing) {
      contents_.skippedLines.push_back(line);
      return true;
    }
    if (auto reason = CellFailure("X", xText, x, sign)) return Fail(line, std::move(*reason));
    if (auto reason = CellFailure("F(X)", fText, f, sign)) return Fail(line, std::move(*reason));
    ++rows_;
    if (contents_.points.size() < static_cast<size_t>(kMaxPoints)) {
      contents_.points.push_back({static_cast<int>(contents_.points.size()) + 1, x.value, f.value});
    }
    return true;
  }

  ColumnChoice columns_;
  Separator separator_ = Separator::kUndecided;
  bool seenRecord_ = false;
  std::optional<Record> heading_;
  size_t fieldLimit_ = 0;
  std::string fieldLimitSource_;
  int rows_ = 0;
  DataFileContents contents_;
};

}  // namespace

DataFileContents ParseColumnText(std::string_view text, ColumnChoice columns) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  ColumnReader reader(columns);
  if (auto nonText = NonTextByte(text)) {
    reader.Fail(nonText->line, std::move(nonText->reason));
    return reader.Finish();
  }
  if (text.ends_with('\x1A')) text.remove_suffix(1);
  std::vector<Record> records;
  if (const auto openQuote = SplitRecords(text, records)) {
    reader.Fail(*openQuote, "a quote opened here is never closed");
    return reader.Finish();
  }
  for (const Record& record : records) {
    if (!reader.Read(record)) break;
  }
  return reader.Finish();
}

std::string QuotedInMessage(std::string_view field) {
  return "\"" + std::string(field.substr(0, kFieldQuoted)) + (field.size() > kFieldQuoted ? "...\"" : "\"");
}

std::string SkippedRowsText(const std::vector<int>& lines, size_t width) {
  if (lines.empty()) return "";
  const size_t n = lines.size();
  const std::string start = std::to_string(n) + (n == 1 ? " row" : " rows") +
                            " skipped (an empty cell, NaN or inf): " + (n == 1 ? "line " : "lines ");
  std::string named;
  for (size_t i = 0; i < n; ++i) {
    const std::string next = named + (i > 0 ? ", " : "") + std::to_string(lines[i]);
    const size_t left = n - i - 1;
    const std::string more = left > 0 ? " and " + std::to_string(left) + " more" : "";
    if (i > 0 && start.size() + next.size() + more.size() > width) {
      return start + named + " and " + std::to_string(n - i) + " more";
    }
    named = next;
  }
  return start + named;
}

}  // namespace data
