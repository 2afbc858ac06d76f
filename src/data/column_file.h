#pragma once
// Files of columns as spreadsheets write them (CSV, TSV, or columns separated by blanks),
// read from their whole text by one pure function.
//
// - The separator is that of the first line holding a tab, a semicolon or a comma, in that
//   order of precedence; a file without any is separated by blanks. A file separated by ';'
//   has ',' as its decimal sign, one separated by ',' has '.', a tab file either, a blank
//   one '.'.
// - A field in double quotes may hold separators, line ends and doubled quotes ("" is one ").
// - Blank lines and lines beginning with # are skipped; so is a byte order mark. One heading
//   may stand before the first point: a line whose X field is not a number.
// - A row whose X or F(X) cell is empty, missing, NaN, inf or a spreadsheet error (#N/A) is
//   left out; skippedLines says which.
// - Refused, with the line: bytes that are not text, a separator of another kind on a
//   point's line, more fields than the heading has, a thousands separator or the wrong
//   decimal sign, a field that is no number, a quote never closed. More than 512 points are
//   refused with their count.

#include <string>
#include <string_view>
#include <vector>

#include "data/file_contents.h"

namespace data {

// The 1-based columns that hold X and F(X).
struct ColumnChoice {
  int x = 1;
  int f = 2;
};

DataFileContents ParseColumnText(std::string_view text, ColumnChoice columns = {});

// A field of a file in double quotes for a message, cut after 24 characters. The bytes are
// the file's: the screen shows them as glyphs, standard error gets them made printable.
std::string QuotedInMessage(std::string_view field);

// "3 rows skipped (an empty cell, NaN or inf): lines 4, 7, 9", naming as many lines as fit
// in width ("... and 12 more"); empty when no row was skipped.
std::string SkippedRowsText(const std::vector<int>& lines, size_t width = 120);

}  // namespace data
