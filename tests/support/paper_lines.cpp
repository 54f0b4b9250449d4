/*
 * Splits printer bytes into lines for tests that check columns; a CR with no LF after it stays in
 * its line as an ordinary byte.
 */
#include "support/paper_lines.h"

namespace korvane::testing {

std::vector<std::string> paper_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
    } else if (c != '\n') {
      line += c;
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  // Bytes after the last LF are dropped: "A\r\nB" gives one line, "A".
  return lines;
}

std::string at_column(const std::string& line, int col, std::size_t length) {
  const auto start = static_cast<std::size_t>(col - 1);
  if (start >= line.size()) return "";
  return line.substr(start, length);
}

}  // namespace korvane::testing
