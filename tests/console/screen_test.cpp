/*
 * Checks how text, control codes, tabs and colours change the cells and cursor of an 80 by 25
 * screen. Most tests start from rows filled with known letters, place the cursor with locate,
 * print, then read rows, cells and cursor back. A stray write or scroll thus shows as a wrong
 * letter. Rows 1 to 24 scroll while row 25 stays put, and a text that ends by filling row 24 or 25
 * leaves its wrap pending until more is printed or the cursor is moved.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"

namespace korvane {
namespace {

// Each row filled with its own letter: row 1 "aaa...", row 2 "bbb...", up to
// row 25 "yyy...", so a scroll shows as a row holding the next row's letter.
class FilledScreen : public ::testing::Test {
 protected:
  // Tests that loop over cases call this again to refill the rows. It resets neither the colours
  // nor the bell count, so a test that needs those fresh must do it itself.
  void SetUp() override {
    for (int r = 1; r <= screen_rows; ++r) {
      // Without this move, the wrap left pending by the full row 24 would scroll the screen, and
      // the letters for row 25 would land on row 24.
      s.locate(r, 1);
      s.print_text(row_of(r));
    }
    // Ends the wrap left pending by row 25, so that a test's first character does not scroll the
    // filled rows.
    s.locate(1, 1);
    s.on_bell = [this] { ++bells; };
  }
  static std::string row_of(int r) { return std::string(80, static_cast<char>('a' + r - 1)); }
  // Row 24 is left out because its new content differs between cases. Row 25 must still hold its
  // own letters, since it takes no part in a scroll.
  bool scrolled_once() const {
    return s.row_text(1) == row_of(2) && s.row_text(23) == row_of(24) &&
           s.row_text(25) == row_of(25);
  }
  // Needs row 24 untouched, so it does not suit a test that writes there. Row 25 is not looked at,
  // which lets tests that fill it use this check.
  bool unscrolled() const { return s.row_text(1) == row_of(1) && s.row_text(24) == row_of(24); }

  Screen s;
  int bells = 0;
};

TEST_F(FilledScreen, EightyCharactersOnRowTenEndOnRowEleven) {
  s.locate(10, 1);
  s.print_text(std::string(80, '#'));
  EXPECT_EQ(s.cursor_row(), 11);
  EXPECT_EQ(s.cursor_col(), 1);
  // The wrap to row 11 needs no scroll, so it is done at once and nothing stays pending.
  EXPECT_FALSE(s.pending_wrap());
  EXPECT_EQ(s.row_text(10), std::string(80, '#'));
  EXPECT_EQ(s.row_text(11), row_of(11));
  EXPECT_TRUE(unscrolled());
}

TEST_F(FilledScreen, FullRow24WaitsWithItsScrollForTheNextCharacter) {
  s.locate(24, 1);
  s.print_text(std::string(80, '#'));
  EXPECT_TRUE(s.pending_wrap());
  // The cursor already reports the place where the next character will go, row 24 column 1,
  // although the scroll that frees that row has not happened yet.
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.row_text(1), row_of(1));
  EXPECT_EQ(s.row_text(24), std::string(80, '#'));

  // The owed scroll comes first and carries the 80 marks up to row 23; then z goes into the blank
  // row 24.
  s.print_text("z");
  EXPECT_EQ(s.row_text(1), row_of(2));
  EXPECT_EQ(s.row_text(23), std::string(80, '#'));
  EXPECT_EQ(s.row_text(25), row_of(25));
  EXPECT_EQ(s.row_text(24), "z" + std::string(79, ' '));
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 2);
}

// A wrap is held back only at the end of a text. Here the 81st character is in the same call, so
// the scroll happens within it.
TEST_F(FilledScreen, WrapInsideOneTextOnRow24ScrollsAtOnce) {
  s.locate(24, 1);
  s.print_text(std::string(80, '#') + "z");
  EXPECT_FALSE(s.pending_wrap());
  EXPECT_EQ(s.row_text(1), row_of(2));
  EXPECT_EQ(s.row_text(23), std::string(80, '#'));
  EXPECT_EQ(s.at(24, 1).ch, 'z');
  EXPECT_EQ(s.cursor_col(), 2);
}

TEST_F(FilledScreen, SeventyNineCharactersOnRow25ScrollNothing) {
  s.locate(25, 1);
  s.print_text(std::string(79, '#'));
  EXPECT_TRUE(unscrolled());
  EXPECT_FALSE(s.pending_wrap());
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_col(), 80);
  // Columns 1 to 79 are overwritten and column 80 keeps its y, with the cursor resting on it.
  EXPECT_EQ(s.row_text(25), std::string(79, '#') + "y");
}

TEST_F(FilledScreen, EightyOnRow25PendAndTheNextCharacterLandsOnRow24) {
  s.locate(25, 1);
  s.print_text(std::string(80, '#'));
  EXPECT_TRUE(unscrolled());
  EXPECT_TRUE(s.pending_wrap());
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 1);

  s.print_text("z");
  // Rows 1-24 moved up; row 25 keeps its text.
  EXPECT_EQ(s.row_text(1), row_of(2));
  EXPECT_EQ(s.row_text(23), row_of(24));
  EXPECT_EQ(s.row_text(24), "z" + std::string(79, ' '));
  EXPECT_EQ(s.row_text(25), std::string(80, '#'));
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 2);
}

TEST_F(FilledScreen, LocateEndsAPendingWrapWithoutScrolling) {
  s.locate(25, 1);
  s.print_text(std::string(80, '#'));
  // Moving the cursor drops the owed scroll altogether; it is not carried out later, when z is
  // printed.
  s.locate(3, 3);
  EXPECT_FALSE(s.pending_wrap());
  s.print_text("z");
  EXPECT_TRUE(unscrolled());
  EXPECT_EQ(s.at(3, 3).ch, 'z');
  EXPECT_EQ(s.row_text(25), std::string(80, '#'));
}

TEST_F(FilledScreen, ScrollFillsRow24InTheCurrentColours) {
  s.set_colours(14, 1);
  s.locate(24, 1);
  // A line end on row 24 scrolls immediately, unlike a row that has just been filled.
  s.print_text("\n");
  for (int c = 1; c <= 80; ++c) {
    ASSERT_EQ(s.at(24, c).ch, ' ');
    ASSERT_EQ(s.at(24, c).fg(), 14);
    ASSERT_EQ(s.at(24, c).bg(), 1);
  }
  EXPECT_EQ(s.at(25, 1).attr, 0x07);  // row 25 kept its cells
}

struct ControlCase {
  int code;
  int row, col;          // cursor before
  int end_row, end_col;  // cursor after
  bool scrolls;
  int bells;
};

TEST_F(FilledScreen, ControlCodesMoveTheCursorAndShowNothing) {
  const std::vector<ControlCase> cases = {
      {7, 5, 5, 5, 5, false, 1},                                 // bell
      {10, 5, 5, 6, 1, false, 0},                                // line end
      {13, 5, 5, 6, 1, false, 0},  {10, 24, 5, 24, 1, true, 0},  // from row 24 it scrolls
      {13, 25, 5, 24, 1, true, 0},  // and from row 25 too, ending on row 24
      {11, 5, 5, 1, 1, false, 0},   // home
      {28, 5, 5, 5, 6, false, 0},   // right
      {29, 5, 5, 5, 4, false, 0},   // left
      {29, 5, 1, 4, 80, false, 0},  // left from column 1: end of the row above
      {29, 1, 1, 1, 1, false, 0},  {30, 5, 5, 4, 5, false, 0},  // up
      {30, 1, 5, 1, 5, false, 0},  {31, 5, 5, 6, 5, false, 0},  // down
  };
  for (const auto& c : cases) {
    SetUp();
    // The fixture's refill leaves the count alone, so bells from an earlier case would add up.
    bells = 0;
    s.locate(c.row, c.col);
    s.print_text(std::string(1, static_cast<char>(c.code)));
    SCOPED_TRACE("code " + std::to_string(c.code) + " at " + std::to_string(c.row) + "," +
                 std::to_string(c.col));
    EXPECT_EQ(s.cursor_row(), c.end_row);
    EXPECT_EQ(s.cursor_col(), c.end_col);
    EXPECT_EQ(bells, c.bells);
    EXPECT_EQ(c.scrolls ? scrolled_once() : unscrolled(), true);
    // After a scroll the starting row holds other letters, so this check fits the remaining cases
    // alone.
    if (!c.scrolls) {
      EXPECT_EQ(s.row_text(c.row), row_of(c.row));  // nothing written
    }
  }
}

TEST_F(FilledScreen, OtherLowCodesAreShownAsGlyphs) {
  for (int code : {0, 1, 6, 8, 14, 27, 127, 219, 255}) {
    s.locate(7, 7);
    s.print_text(std::string(1, static_cast<char>(code)));
    // Codes above 127 must read back as positive numbers: 219 stays 219, even where char is
    // signed.
    EXPECT_EQ(s.at(7, 7).ch, code);
    EXPECT_EQ(s.cursor_row(), 7);
    EXPECT_EQ(s.cursor_col(), 8) << code;
  }
  EXPECT_EQ(bells, 0);
}

TEST_F(FilledScreen, TabWritesSpacesToTheNextStop) {
  struct Case {
    int col, end_col;
  };
  // Stops lie eight columns apart at 1, 9, 17 and so on. From column 12 the tab writes five spaces
  // and ends on 17; from 9, already a stop, it goes on to 17.
  for (const Case c : std::vector<Case>{{1, 9}, {9, 17}, {12, 17}, {65, 73}}) {
    SetUp();
    s.locate(6, c.col);
    s.print_text("\t");
    EXPECT_EQ(s.cursor_col(), c.end_col) << c.col;
    EXPECT_EQ(s.text_at(6, c.col, c.end_col - c.col), std::string(c.end_col - c.col, ' '));
    EXPECT_EQ(s.at(6, c.end_col).ch, 'f');
    if (c.col > 1) {
      EXPECT_EQ(s.at(6, c.col - 1).ch, 'f');
    }
  }
}

// A kept text (a name, a customer line) is drawn as typed: no code in it acts
// on the screen but Tab.
TEST_F(FilledScreen, StoredTextShowsEveryControlCodeAsItsGlyph) {
  for (int code = 0; code < 32; ++code) {
    if (code == 9) continue;
    SetUp();
    // Row 24 is used because a line end acted upon here would scroll and change rows 1 and 23.
    s.locate(24, 5);
    s.print_stored_text(std::string(1, static_cast<char>(code)) + "x");
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(s.at(24, 5).ch, code);
    EXPECT_EQ(s.at(24, 6).ch, 'x');
    EXPECT_EQ(s.cursor_row(), 24);
    EXPECT_EQ(s.cursor_col(), 7);
    EXPECT_EQ(s.row_text(1), row_of(1));
    EXPECT_EQ(s.row_text(23), row_of(23));
    EXPECT_EQ(s.row_text(25), row_of(25));
    EXPECT_EQ(bells, 0);
  }
  // Row 6 is still all f from the last refill. The tab after a fills columns 2 to 8, b lands on 9,
  // and column 10 keeps its f.
  s.locate(6, 1);
  s.print_stored_text("a\tb");
  EXPECT_EQ(s.text_at(6, 1, 10), "a       bf");
}

TEST_F(FilledScreen, StoredTextIsCutAtItsLastColumnAndNeverScrolls) {
  struct Case {
    int row, col, last_col;
    std::string text;
    std::string shown;  // from col to column 80
  };
  // In the second case zz takes columns 75 and 76, the tab would run to the stop at 81 but is cut
  // after 79, and column 80 keeps its y.
  const std::vector<Case> cases = {
      {24, 70, 79, std::string(30, 'z'), std::string(10, 'z') + "x"},
      {25, 75, 79, "zz\tzz", "zz   y"},
      {1, 3, 37, std::string(250, 'z'), std::string(35, 'z') + std::string(43, 'a')},
      {2, 1, 5, "zz\tz", "zz   " + std::string(75, 'b')},
  };
  for (const Case& c : cases) {
    SetUp();
    s.locate(c.row, c.col);
    s.print_stored_text(c.text, c.last_col);
    SCOPED_TRACE(c.text);
    // Reads through column 80: from column 70 that is 11 characters, ten z and the untouched x.
    EXPECT_EQ(s.text_at(c.row, c.col, 81 - c.col), c.shown);
    EXPECT_EQ(s.cursor_row(), c.row);
    EXPECT_EQ(s.cursor_col(), c.last_col + 1);
    EXPECT_FALSE(s.pending_wrap());
    for (int r = 1; r <= screen_rows; ++r) {
      if (r != c.row) {
        EXPECT_EQ(s.row_text(r), row_of(r)) << r;
      }
    }
  }
}

TEST_F(FilledScreen, FormFeedInATextClearsTheScreen) {
  s.set_colours(2, 1);
  s.locate(10, 10);
  // The literal is split because a hex escape takes in all hex digits that follow, and c and d are
  // such digits. The form feed wipes ab, and cd then starts at the top left.
  s.print_text(
      "ab\x0c"
      "cd");
  EXPECT_EQ(s.row_text(1), "cd" + std::string(78, ' '));
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(s.row_text(r), std::string(80, ' ')) << r;
  // Unlike a scroll, a clear reaches row 25 and gives it the current colours.
  EXPECT_EQ(s.at(25, 80).fg(), 2);
  EXPECT_EQ(s.at(25, 80).bg(), 1);
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 3);
}

TEST_F(FilledScreen, ScreenTabToTheCursorColumnStartsANewRow) {
  s.set_colours(0, 7);
  s.locate(5, 10);
  // The cursor is already on column 10, so the tab moves to the next row and blanks columns 1 to 9
  // there. The rest of row 5 is not blanked.
  s.screen_tab(10);
  EXPECT_EQ(s.cursor_row(), 6);
  EXPECT_EQ(s.cursor_col(), 10);
  EXPECT_EQ(s.row_text(5), row_of(5));
  EXPECT_EQ(s.text_at(6, 1, 9), std::string(9, ' '));
  // The background is in the high four bits and the foreground in the low ones, so 0 on 7 reads as
  // 0x70.
  EXPECT_EQ(s.at(6, 9).attr, 0x70);  // the spaces carry the current colours
  EXPECT_EQ(s.at(6, 10).ch, 'f');
}

TEST_F(FilledScreen, ScreenTabFurtherRightWritesSpacesOnTheSameRow) {
  s.locate(5, 4);
  s.screen_tab(10);
  EXPECT_EQ(s.cursor_row(), 5);
  EXPECT_EQ(s.cursor_col(), 10);
  EXPECT_EQ(s.row_text(5), "eee" + std::string(6, ' ') + std::string(71, 'e'));

  // 85 less 80 is 5, which lies left of the cursor at column 10, so the tab goes on to row 6.
  s.screen_tab(85);  // columns count round the row: 85 is column 5
  EXPECT_EQ(s.cursor_row(), 6);
  EXPECT_EQ(s.cursor_col(), 5);
}

TEST(Screen, ColourAttributes) {
  struct Case {
    int fg, bg;
    int shown_fg, shown_bg;
    bool blink;
  };
  // Backgrounds 8 to 15 show as 0 to 7, so 12 gives 4. A foreground from 16 up sets blink and
  // loses 16, so 20 gives blinking 4.
  const std::vector<Case> cases = {
      {15, 12, 15, 4, false},                       // bright white on red
      {0, 15, 0, 7, false},                         // black on white
      {7, 0, 7, 0, false},    {20, 1, 4, 1, true},  // 16-31 are the same colours blinking
      {31, 8, 15, 0, true},   {16, 7, 0, 7, true},
  };
  for (const auto& c : cases) {
    Screen s;
    s.set_colours(c.fg, c.bg);
    s.locate(3, 3);
    s.print_text("A");
    const Cell& cell = s.at(3, 3);
    EXPECT_EQ(cell.fg(), c.shown_fg) << c.fg << "," << c.bg;
    EXPECT_EQ(cell.bg(), c.shown_bg) << c.fg << "," << c.bg;
    EXPECT_EQ(cell.blink(), c.blink) << c.fg << "," << c.bg;
    EXPECT_EQ(s.at(3, 4).attr, 0x07);  // untouched cells keep the start colours
  }
}

TEST(Screen, ClearUsesTheCurrentColoursAndHomesTheCursor) {
  Screen s;
  s.set_colours(14, 4);
  s.locate(12, 40);
  s.clear_screen();
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.at(25, 80).ch, ' ');
  EXPECT_EQ(s.at(25, 80).fg(), 14);
  EXPECT_EQ(s.at(25, 80).bg(), 4);
}

TEST(Screen, OutOfRangeArgumentsRaiseError5) {
  Screen s;
  s.locate(4, 4);
  const std::vector<std::pair<int, int>> bad_positions = {
      {0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}};
  for (auto [r, c] : bad_positions) {
    try {
      s.locate(r, c);
      // Reached only if locate did not throw. It records a failure and lets the loop go on to the
      // remaining positions.
      ADD_FAILURE() << "locate " << r << "," << c;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, 5);
    }
  }
  const std::vector<std::pair<int, int>> bad_colours = {{32, 0}, {-1, 0}, {0, 16}, {0, -1}};
  for (auto [fg, bg] : bad_colours) {
    try {
      s.set_colours(fg, bg);
      ADD_FAILURE() << "set_colours " << fg << "," << bg;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, 5);
    }
  }
  // Nothing changed, and the limits themselves are allowed.
  EXPECT_EQ(s.cursor_row(), 4);
  EXPECT_EQ(s.cursor_col(), 4);
  EXPECT_EQ(s.attribute(), 0x07);
  EXPECT_NO_THROW(s.locate(25, 80));
  EXPECT_NO_THROW(s.set_colours(31, 15));
}

}  // namespace
}  // namespace korvane
