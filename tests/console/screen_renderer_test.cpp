#include "console/screen_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>

#include "base/keys.h"
#include "support/screen_check.h"
#include "support/session.h"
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
    if (flush % 15 == 14) r.invalidate();  // a full redraw over what the terminal shows
    vt.feed(r.render(s));
    ASSERT_TRUE(shows(vt, s)) << "after flush " << flush;
  }
}

TEST(ScreenRenderer, ChangedCellsGoOutWithOneColourAndTheShortestMoves) {
  ScreenRenderer r;
  Screen s;
  s.show_cursor(false);
  r.render(s);
  s.set_colours(14, 1);  // yellow on blue
  s.locate(5, 10);
  s.print_text("ABCDEFGHIJ");
  EXPECT_EQ(r.render(s), "\x1b[5;10H\x1b[93;44mABCDEFGHIJ");

  // Back along the row with a move; across three cells left alone by writing
  // them again, which is shorter than a move and needs no new colour; to the
  // next row by LF and CR. The colour is not sent again.
  s.locate(5, 10);
  s.print_text("X");
  s.locate(5, 14);
  s.print_text("Y");
  s.locate(6, 1);
  s.print_text("Z");
  EXPECT_EQ(r.render(s), "\x1b[10DXBCDY\n\rZ");

  // Only what changed in the attribute is sent: blink on, foreground red.
  // Down one row and back one column: LF and BS.
  s.set_colours(16 + 4, 1);
  s.locate(7, 1);
  s.print_text("!");
  EXPECT_EQ(r.render(s), "\n\b\x1b[31;5m!");

  // Far away: the cursor position itself, its column left out for column 1.
  s.locate(20, 1);
  s.print_text("?");
  s.locate(24, 40);
  s.print_text("!");
  EXPECT_EQ(r.render(s), "\x1b[20H?\x1b[24;40H!");
}

TEST(ScreenRenderer, FullRedrawErasesInTheColoursOfMostBlanksAndSkipsThem) {
  Screen s;
  s.set_colours(7, 1);  // white on blue
  s.clear_screen();
  s.set_colours(15, 1);
  s.locate(3, 5);
  s.print_text("Hi");
  s.set_colours(0, 7);
  s.locate(3, 8);
  s.print_text(" ");  // a blank of another background is drawn; the one between is crossed
  s.show_cursor(false);
  ScreenRenderer r;
  EXPECT_EQ(r.render(s), "\x1b[?25l\x1b[0;37;44m\x1b[H\x1b[2J\x1b[3;5H\x1b[97mHi \x1b[30;47m ");
}

TEST(ScreenRenderer, BlanksThatLookAlikeSendNothing) {
  ScreenRenderer r;
  Screen s;
  s.show_cursor(false);
  s.set_colours(7, 0);
  s.clear_screen();
  r.render(s);
  // Cleared again in another foreground, or blinking: nothing shows different.
  s.set_colours(15, 0);
  s.clear_screen();
  EXPECT_EQ(r.render(s), "");
  s.set_colours(16 + 14, 8);  // background 8 is 0
  s.locate(12, 1);
  s.print_text(std::string(79, ' ') + std::string(1, '\0'));  // code 0 shows as a blank too
  EXPECT_EQ(r.render(s), "");
  // A glyph written over them is sent, with its colour.
  s.locate(12, 1);
  s.print_text("x");
  EXPECT_EQ(r.render(s), "\x1b[12H\x1b[93;5mx");
}

TEST(ScreenRenderer, SmallTerminalShowsANoticeAndRedrawsWhenLargeEnough) {
  ScreenRenderer r;
  const Screen s = sample_screen();
  r.set_size(20, 60);
  VirtualTerminal small(20, 60);
  small.feed(r.render(s));
  EXPECT_EQ(small.row_text(1), "Korvane needs at least 80 x 25; this terminal is 60 x 20.   ");
  EXPECT_EQ(small.row_text(2), "Make it larger to go on, or press Ctrl-C to leave Korvane.  ");
  EXPECT_EQ(small.row_text(3), std::string(60, ' '));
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
  EXPECT_EQ(vt.row_text(3), "Make it larger to go on, or   ");
  EXPECT_EQ(vt.row_text(4), "press Ctrl-C to leave Korvane.");
}

// The way to leave is the terminal's own interrupt key; without one, none is offered.
TEST(ScreenRenderer, TheNoticeNamesTheKeyThatLeaves) {
  ScreenRenderer r;
  r.set_size(20, 79);
  r.set_leave_key("Ctrl-X");
  VirtualTerminal vt(20, 79);
  vt.feed(r.render(Screen{}));
  EXPECT_EQ(vt.row_text(1).substr(0, 58),
            "Korvane needs at least 80 x 25; this terminal is 79 x 20. ");
  EXPECT_EQ(vt.row_text(2).substr(0, 59),
            "Make it larger to go on, or press Ctrl-X to leave Korvane. ");

  ScreenRenderer none;
  none.set_size(20, 79);
  none.set_leave_key("");
  VirtualTerminal bare(20, 79);
  bare.feed(none.render(Screen{}));
  EXPECT_EQ(bare.row_text(2).substr(0, 25), "Make it larger to go on. ");
  EXPECT_EQ(bare.row_text(3), std::string(79, ' '));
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

// The program's own screens, from scripted sessions.
Screen screen_after(const std::function<void(testing::Session&)>& script) {
  testing::Session s;
  script(s);
  s.run();
  return s.screen();
}

TEST(ScreenRenderer, TheMainScreenAndItsCommonChangesStayLean) {
  const Screen menu = screen_after([](testing::Session&) {});
  const Screen bar_down = screen_after([](testing::Session& s) { s.press(key::down); });
  const Screen in_field = screen_after([](testing::Session& s) { s.type("N"); });
  const Screen typed_a = screen_after([](testing::Session& s) { s.type("Na"); });
  const Screen typed_ab = screen_after([](testing::Session& s) { s.type("Nab"); });
  const Screen erased_b =
      screen_after([](testing::Session& s) { s.type("Nab").press(key::backspace); });

  ScreenRenderer r;
  VirtualTerminal vt;
  const std::string first = r.render(menu);
  vt.feed(first);
  EXPECT_TRUE(shows(vt, menu));
  EXPECT_LE(first.size(), 2500u);

  const std::string bar = r.render(bar_down);
  vt.feed(bar);
  EXPECT_TRUE(shows(vt, bar_down));
  EXPECT_LE(bar.size(), 55u);

  // Typing: the glyph alone, where the cursor already is; Backspace: back,
  // a blank, back.
  ScreenRenderer field;
  VirtualTerminal field_vt;
  field_vt.feed(field.render(in_field));
  field_vt.feed(field.render(typed_a));
  for (const auto& [screen, bytes] :
       {std::pair{typed_ab, std::string("b")}, std::pair{erased_b, std::string("\b \b")}}) {
    const std::string sent = field.render(screen);
    field_vt.feed(sent);
    EXPECT_EQ(sent, bytes);
    EXPECT_TRUE(shows(field_vt, screen));
  }
}

}  // namespace
}  // namespace korvane
