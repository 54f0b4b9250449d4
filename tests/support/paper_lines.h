#pragma once
// The printer's byte stream as lines of paper: a line ends at CR LF and at
// every lone LF (each LF of an LF run moves the paper one line).
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

// The bytes of each line, codes included, so that a column is a channel column.
std::vector<std::string> paper_lines(std::string_view bytes);

// How far the paper moved; bytes after the last line end start a line that is
// not counted.
inline int paper_line_count(std::string_view bytes) {
  return static_cast<int>(paper_lines(bytes).size());
}

// `length` bytes of `line` from column `col` (1-based), "" past its end.
std::string at_column(const std::string& line, int col, std::size_t length);

}  // namespace korvane::testing
