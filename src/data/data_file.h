#pragma once
// Data files: the point table as text for people to read, and after a valid fit also the
// fitted values and the coefficients. The reader takes only the count, and the index, X
// and F(X) of each point line, so a file saved after a fit loads as plain data.
//
// Layout (every line ends with CR LF):
//   "  3 = Total number of data points"
//   the table header
//   one point line per point
//   after a valid fit: an empty line and the coefficient block

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/column_file.h"
#include "data/file_contents.h"
#include "model/data_set.h"
#include "platform/files/line_reader.h"

namespace data {

inline constexpr char kTableHeader[] =
    "  I          X               F(X)             F(X) CALC    ERROR (%)";

// The fit's part of a listing, as the fit report formats it: the full point line of each
// point (with the calculated value and the error) and the coefficient block, one string
// per line. The data file wants the coefficients named without " = ", the printer with.
struct FitLines {
  std::vector<std::string> pointLines;  // element 0 is point 1
  std::vector<std::string> coefficientLines;
};

// Point i without a fit: index, X and F(X).
std::string PointLine(const DataSet& data, int i);

// The whole file, CR LF line ends; the fit's point lines and trailer only when fit is given.
std::string FormatDataFile(const DataSet& data, const FitLines* fit);

// Fields are separated by blanks or tabs; lines end with LF or CR LF. The count must be
// 0..512 and every index 1..count, given once; the file must reach the point whose index is
// the count. Lines are read one at a time and none after that point, so the size of a file
// costs nothing: a line longer than the reader's bound, or more lines than a file with
// the count, the header and the points needs (a blank line after every point allowed), are
// refused where they stand.
DataFileContents ReadDataFile(platform::LineReader& lines);
DataFileContents ParseDataFile(std::string_view bytes);

// Whether FileInput reads the named file as columns: a name ending in .csv or .tsv, any case.
bool IsColumnFileName(std::string_view name);

// A data file read as FileInput reads it: as columns (ParseColumnText, the given columns)
// when the name says so. The heading shows as its code-page characters, the first 60 kept.
struct TableFile {
  std::filesystem::path path;               // where the name led
  std::optional<std::string> openFailure;   // "cannot open PATH: reason", in UTF-8
  DataFileContents contents;                // when it opened
};
TableFile ReadTableFileAt(const std::filesystem::path& path, ColumnChoice columns = {});

// Text of either kind, as standard input gives it: a data file when its first line is a
// count alone or a count and "=", as Save writes it; columns otherwise.
DataFileContents ParseTableText(std::string_view text, ColumnChoice columns = {});

// At most this much of a column file is read; a larger one is refused.
inline constexpr size_t kMaxColumnFileBytes = 16 * 1024 * 1024;

// The table of contents read without error; present is set.
DataSet TableOf(const DataFileContents& contents);

// One point as FileInput lists it: index, X and F(X).
std::string ListingLine(const FilePoint& point);

// How many points below the count the file never gives.
int UndefinedPointCount(const DataFileContents& contents);

// The one-line messages of Save and FileInput, each cut to fit the row it is written on;
// the name (or the path the system's words name) gives way first. They quote outside text,
// so they are written with WriteGlyphs.
std::string OverwriteQuestion(std::string_view name);  // the answer's letter follows on its row
std::string SavedMessage(std::string_view name);
std::string ReadingMessage(std::string_view name);
std::string LoadErrorText(std::string_view name, const DataFileError& error);  // for ErrorMessage
std::string ErrorMessage(std::string_view what, std::string_view name);       // "ERROR: " + what

// A name whose last component has no "." gets ".dat".
std::string CompleteDataFileName(std::string name);

}  // namespace data
