// Drawing in the pairs: a text with hot letters, the screen cleared into a pair.
#include "ui/colour_pairs.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.h"

namespace korvane {
namespace {

// Each pair is foreground, then background. An attribute holds the background in the high four
// bits: {15, 1} gives 0x1F, and {14, 4} gives 0x4E.
constexpr ColourPairs pairs{{15, 1}, {14, 1}, {14, 4}, {9, 1}};

int fg_at(const Console& con, int row, int col) {
  return con.screen.at(row, col).fg();
}

TEST(HotLetters, TheLettersInBracesStandInTheAccentPairAndTheBracesAreNotShown) {
  testing::FakeProgram f;
  Console& con = f.con;
  con.set_colours(2, 0);  // whatever was current before
  print_with_hot_letters(con, pairs, 25, 5, " [{E}] Edit  [{SPACE}] Menu, {Q}uit");

  const std::string shown = " [E] Edit  [SPACE] Menu, Quit";
  // One column more than the text is compared, to show that nothing was written behind it; braces
  // counted as columns would shift the rest.
  EXPECT_EQ(con.screen.text_at(25, 5, static_cast<int>(shown.size()) + 1), shown + " ");
  for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
    const int col = 5 + i;
    // From column 5 the shown text puts E at 7, SPACE at 17 to 21 and Q at 30; the square brackets
    // stay in the normal pair.
    const bool hot = col == 7 || (col >= 17 && col <= 21) || col == 30;
    EXPECT_EQ(fg_at(con, 25, col), hot ? 14 : 15) << "column " << col;
    EXPECT_EQ(con.screen.at(25, col).bg(), 1) << "column " << col;
  }
  // The normal pair is current afterwards.
  EXPECT_EQ(con.screen.attribute(), 0x1F);
}

TEST(HotLetters, ATextWithoutBracesIsAllInTheNormalPair) {
  testing::FakeProgram f;
  print_with_hot_letters(f.con, pairs, 3, 1, "Menu");
  for (int col = 1; col <= 4; ++col) EXPECT_EQ(fg_at(f.con, 3, col), 15) << col;
}

TEST(ClearScreenIn, EveryCellBlankInThePairWhichStaysCurrent) {
  testing::FakeProgram f;
  // Text standing on the screen beforehand shows that clearing blanks the characters as well as
  // recolouring the cells.
  f.con.print_at(10, 10, "left over");
  clear_screen_in(f.con, pairs.bar);
  EXPECT_EQ(f.con.screen.row_text(10), std::string(80, ' '));
  EXPECT_EQ(f.con.screen.at(1, 1).attr, 0x4E);
  EXPECT_EQ(f.con.screen.at(25, 80).attr, 0x4E);
  EXPECT_EQ(f.con.screen.attribute(), 0x4E);
}

}  // namespace
}  // namespace korvane
