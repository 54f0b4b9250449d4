/*
 * Compares a virtual terminal with the Screen it should show, first the cells and then the cursor,
 * and builds a varied screen for such tests. shows() stops at the first difference and reports it.
 * A sequence the terminal did not know fails the check even when cells and cursor agree.
 */
#include "support/screen_check.h"

#include <string>

#include "console/cp437.h"

namespace korvane::testing {

namespace {

// PC colour numbers to ANSI colour numbers, written out once more here so
// that a wrong mapping in the renderer shows.
int ansi(int pc) {
  // Blue is bit 0 and red bit 2 in PC numbers, the reverse in ANSI: PC 1 gives 4, and bright PC 12
  // gives 8 + low[4] = 9.
  constexpr int low[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return pc < 8 ? low[pc] : 8 + low[pc - 8];
}

}  // namespace

::testing::AssertionResult shows(const VirtualTerminal& vt, const Screen& s) {
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_cols; ++c) {
      const Cell& want = s.at(r, c);
      const auto& got = vt.at(r, c);
      // A blank shows only its background.
      const bool blank = cp437_code_point(want.ch) == U' ';
      if (got.glyph != cp437_utf8(want.ch) || got.bg != ansi(want.bg()) ||
          (!blank && (got.fg != ansi(want.fg()) || got.blink != want.blink())))
        return ::testing::AssertionFailure()
               << "cell " << r << "," << c << ": want byte " << int(want.ch) << " fg " << want.fg()
               << " bg " << want.bg() << " blink " << want.blink() << ", shows '" << got.glyph
               << "' ansi fg " << got.fg << " bg " << got.bg << " blink " << got.blink;
    }
  }
  if (vt.cursor_visible != s.cursor_visible())
    return ::testing::AssertionFailure() << "cursor visible " << vt.cursor_visible;
  // The position of a hidden cursor is not compared.
  if (s.cursor_visible() && (vt.cursor_row != s.cursor_row() || vt.cursor_col != s.cursor_col()))
    return ::testing::AssertionFailure() << "cursor at " << vt.cursor_row << "," << vt.cursor_col
                                         << ", want " << s.cursor_row() << "," << s.cursor_col();
  if (!vt.unknown.empty())
    return ::testing::AssertionFailure() << "unknown sequence " << vt.unknown.front();
  return ::testing::AssertionSuccess();
}

Screen sample_screen() {
  Screen s;
  s.set_colours(15, 1);
  s.clear_screen();
  s.locate(1, 1);
  s.print_text("\xc9" + std::string(78, '\xcd') + "\xbb");
  s.locate(2, 3);
  s.set_colours(14, 4);
  s.print_text("Total \x10 1,234.56 \x11");
  s.set_colours(16 + 12, 7);  // blinking light red on white
  s.locate(3, 70);
  s.print_text("\xdb\xdb BLINK");
  s.set_colours(0, 15);
  s.locate(25, 1);
  // 79 + 1 characters fill the last row to its last column, where a terminal could scroll.
  s.print_text(std::string(79, '\xb1') + "\x84");
  s.set_colours(7, 0);
  s.locate(12, 40);
  // The length 7 keeps the final NUL, which would otherwise end the string.
  s.print_text(std::string("\x01\x02\x03\x7f\xe1\xff\0", 7));
  s.locate(10, 5);
  return s;
}

}  // namespace korvane::testing
