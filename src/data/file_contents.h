#pragma once
// What reading a table file gives: the points, the heading, and where and why reading stopped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace data {

struct FilePoint {
  int index = 0;
  double x = 0.0;
  double f = 0.0;
};

struct DataFileError {
  int line = 0;        // 1-based line of the file; 0 for the file as a whole
  std::string reason;  // what is wrong there
};

// What a data file holds, up to the point line whose index equals the count. On error the
// points read before it are kept, for the listing, but none may be used.
struct DataFileContents {
  int16_t count = 0;
  std::string header;  // the first 60 characters of the heading line, as written (platform/cp437.h)
  std::vector<FilePoint> points;  // in file order, each index at most once
  std::vector<int> skippedLines;  // column files: rows left out for an empty cell, NaN or inf
  bool fromColumns = false;       // read as a file of columns
  std::optional<DataFileError> error;
};

}  // namespace data
