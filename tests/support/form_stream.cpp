/*
 * Builds the expected printer bytes as plain strings, with fixed sample data for everything but
 * the copy numbers and the letterhead codes. Text is padded to its columns first, and the codes
 * are put in afterwards, so they do not count towards a column. Each form is filled up with line
 * feeds to 66 lines, so that forms sent one after another stay aligned.
 */
#include "support/form_stream.h"

#include <stdexcept>

namespace korvane::testing {

namespace {

// Kept apart from the character that follows: in one literal, the E of choice 5 would be read as a
// further hex digit of the escape.
const std::string esc = "\x1b";

// Spaces up to 1-based column `column`, as the channel's tab does.
std::string tab(std::string line, std::size_t column) {
  // Column 40 pads to 39 characters, so the next text starts in column 40. A line already that
  // long is left as it is, never cut. The column must be at least 1.
  if (line.size() < column - 1) line.resize(column - 1, ' ');
  return line;
}

// A blank on both sides: 1001 takes 6 characters, so NUMBER and its value fill 12, and the tab to
// 16 adds 3 more.
std::string plain(int n) {
  return " " + std::to_string(n) + " ";
}

}  // namespace

LetterheadCodes selection_codes(int choice) {
  switch (choice) {
    case 1:
      return {esc + "\x0e", "\x14", esc + "\x0f", "\x12"};
    case 2:
      return {esc + "\x0e", esc + "\x0f", esc + "\x14", esc + "\x13"};
    case 3:
      return {"\x14", "\x14", esc + "\x0f", "\x12"};
    case 4:
      return {esc + "\x0f", esc + "\x0f", esc + "\x14", esc + "\x13"};
    case 5:
      return {esc + "E", esc + "F", esc + "\x0f", "\x12"};
    default:
      throw std::invalid_argument("printer selection choices are 1 to 5");
  }
}

std::string form_stream(int copy, int copies, const LetterheadCodes& c) {
  const std::size_t lh = letterhead_column;
  const std::string lines[] = {
      tab("I N V O I C E", lh) + c.expanded_on + company_name + c.expanded_off,
      tab(tab("NUMBER" + plain(1001), 16) + "COPY" + plain(copy) + "of" + plain(copies), lh) +
          c.condensed_on + company_street + c.condensed_off,
      tab("DATE 03-05-1990", lh) + c.condensed_on + "SPRINGFIELD IL" + c.condensed_off,
      tab("", lh) + c.condensed_on + "555-0100" + c.condensed_off,
      " ",
      "TO:    JOHN DOE",
      "       1 ELM ST",
      "       SPRINGFIELD",
      std::string(79, '\xc4'),
      tab(tab(tab(tab("ITEM# ", 7) + "QUAN/HRS", 20) + "DESCRIPTION OF ITEM / WORK", 59) +
              "PRICE EA",
          71) +
          "EXT.PRICE",
      std::string(79, '\xcd'),
      tab(tab(tab(plain(1), 16) + "WIDGETS", 56) + "     $10.00", 69) + "     $10.00",
  };
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  // The rest of the form as one LF run: n line feeds and a line end.
  constexpr int used = static_cast<int>(std::size(lines));
  // The 12 lines above leave 54: 53 bare line feeds, and one more in the closing line end.
  out += std::string(66 - used - 1, '\n') + "\r\n";
  return out;
}

std::string form_feed_stream() {
  // The line end brings the 66th line feed, one whole form.
  return std::string(65, '\n') + "\r\n";
}

}  // namespace korvane::testing
