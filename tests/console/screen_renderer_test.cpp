#include "console/screen_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/screen_check.h"
#include "support/vt.h"

namespace korvane {
namespace {

using testing::sample_screen;
using testing::shows;
using testing::VirtualTerminal;

TEST(ScreenRenderer, FullRedrawShowsEveryCell) {
  ScreenRenderer r;
  VirtualTerminal vt;
  const Screen s = sample_screen();
  vt.feed(r.render(s));
  EXPECT_TRUE(shows(vt, s));
  EXPECT_EQ(
      vt.row_text(1), "╔" + [] {
        std::string rule;
        for (int i = 0; i < 78; ++i) rule += "═";
        return rule;
      }() + "╗");
  EXPECT_TRUE(vt.row_text(2).starts_with("  Total ► 1,234.56 ◄ ")) << vt.row_text(2);
}

TEST(ScreenRenderer, UnchangedScreenSendsNothing) {
  ScreenRenderer r;
  Screen s = sample_screen();
  ASSERT_FALSE(r.render(s).empty());
  EXPECT_EQ(r.render(s), "");
  s.show_cursor(false);
  EXPECT_EQ(r.render(s), "\x1b[?25l");
  EXPECT_EQ(r.render(s), "");
}

TEST(ScreenRenderer, EveryDiffLeavesTheTerminalEqualToTheScreen) {
  ScreenRenderer r;
  VirtualTerminal vt;
  Screen s;
  std::mt19937 rng(20240611);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto glyph = [&] {
    for (;;) {
      const int ch = pick(0, 255);
      // Codes that print_text acts on instead of showing.
      if (ch == 7 || (ch >= 9 && ch <= 13) || (ch >= 28 && ch <= 31)) continue;
      return static_cast<char>(ch);
    }
  };
  vt.feed(r.render(s));
  ASSERT_TRUE(shows(vt, s));
  for (int flush = 0; flush < 60; ++flush) {
    const int changes = pick(0, 40);
    for (int i = 0; i < changes; ++i) {
      const int kind = pick(0, 30);
      s.set_colours(pick(0, 31), pick(0, 15));
      if (kind == 0 && flush % 10 == 9) {
        s.clear_screen();
      } else if (kind == 1) {
        s.show_cursor(pick(0, 1) == 1);
      } else if (kind == 2) {
        // A long text wraps, and on the bottom rows scrolls the screen.
        s.locate(pick(20, 25), pick(1, 80));
        std::string text;
        for (int n = pick(1, 120); n > 0; --n) text += glyph();
        s.print_text(text);
      } else {
        s.locate(pick(1, 25), pick(1, 80));
        s.print_text(std::string(1, glyph()));
      }
    }
    if (pick(0, 3) == 0) s.locate(pick(1, 25), pick(1, 80));
    vt.feed(r.render(s));
    ASSERT_TRUE(shows(vt, s)) << "after flush " << flush;
  }
}

TEST(ScreenRenderer, ChangedCellsGoOutWithOneColourAndOneMovePerRun) {
  ScreenRenderer r;
  Screen s;
  s.show_cursor(false);
  r.render(s);
  s.set_colours(14, 1);  // yellow on blue
  s.locate(5, 10);
  s.print_text("ABCDEFGHIJ");
  EXPECT_EQ(r.render(s), "\x1b[5;10H\x1b[93;44mABCDEFGHIJ");

  // Cells left alone are crossed with one move; the colour is not sent again.
  s.locate(5, 10);
  s.print_text("X");
  s.locate(5, 14);
  s.print_text("Y");
  s.locate(6, 1);
  s.print_text("Z");
  EXPECT_EQ(r.render(s), "\x1b[5;10HX\x1b[3CY\x1b[6;1HZ");

  // Only what changed in the attribute is sent: blink on, foreground red.
  s.set_colours(16 + 4, 1);
  s.locate(7, 1);
  s.print_text("!");
  EXPECT_EQ(r.render(s), "\x1b[7;1H\x1b[31;5m!");
}

TEST(ScreenRenderer, SmallTerminalShowsANoticeAndRedrawsWhenLargeEnough) {
  ScreenRenderer r;
  const Screen s = sample_screen();
  r.set_size(20, 60);
  VirtualTerminal small(20, 60);
  small.feed(r.render(s));
  EXPECT_EQ(small.row_text(1), "Korvane needs at least 80 x 25; this terminal is 60 x 20.   ");
  EXPECT_EQ(small.row_text(2), std::string(60, ' '));
  EXPECT_FALSE(small.cursor_visible);
  EXPECT_EQ(r.render(s), "");  // said once

  r.set_size(25, 80);
  VirtualTerminal vt;
  vt.feed(r.render(s));
  EXPECT_TRUE(shows(vt, s));
}

TEST(ScreenRenderer, NarrowTerminalGetsTheNoticeBrokenAtBlanks) {
  ScreenRenderer r;
  r.set_size(10, 30);
  VirtualTerminal vt(10, 30);
  vt.feed(r.render(Screen{}));
  EXPECT_EQ(vt.row_text(1), "Korvane needs at least 80 x   ");
  EXPECT_EQ(vt.row_text(2), "25; this terminal is 30 x 10. ");
}

TEST(ScreenRenderer, LargerTerminalShowsTheScreenAtItsTopLeft) {
  ScreenRenderer r;
  r.set_size(40, 120);
  VirtualTerminal vt(40, 120);
  const Screen s = sample_screen();
  vt.feed(r.render(s));
  EXPECT_TRUE(shows(vt, s));
  EXPECT_EQ(vt.at(1, 81).glyph, " ");
  EXPECT_EQ(vt.at(1, 81).bg, -1);  // outside the screen: the terminal's own blank
  EXPECT_EQ(vt.at(26, 1).bg, -1);
}

}  // namespace
}  // namespace korvane
