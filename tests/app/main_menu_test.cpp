// The main menu's bar, idle screen, dispatch and the clear-sheet dialog,
// through the whole program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session.h"

namespace korvane {
namespace {

using testing::Session;
using testing::SessionOptions;
using testing::setup_file_text;

// Scheme 1 keeps the four pairs apart: normal 7 on 0, accent 15 on 0, bar 0 on 7.
constexpr int accent_fg = 15;
// Only the foreground separates a bar cell from a plain label cell (15) in the checks below, so
// the tests that use it need the scheme that deliver() writes.
constexpr int bar_fg = 0;

// Call it before run(), since start-up reads both files. The known 1001 also lets later tests
// compare INVN byte for byte, to show that a cancelled or refused clearing left it alone.
void deliver(Session& s) {
  s.write_file("INVSETUP", setup_file_text("1"));
  s.write_file("INVN", "1001\r\n");
}

// Compares text only, so it holds wherever the bar stands; use bar_place() for the position.
bool main_screen_shown(const Session& s) {
  return s.text(1, 38, 4) == "MENU" && s.text(3, 4, 15) == " New Sheet     ";
}

struct Place {
  int row, col;
};

// The label whose first cell is in the bar pair; {0, 0} when none or several.
Place bar_place(const Session& s) {
  // Holds the last match, which is returned only when it was the sole one. No label lies at {0,
  // 0}, so a missing or doubled bar fails the caller's comparison.
  Place found{0, 0};
  int count = 0;
  for (int col : {4, 40}) {
    for (int row = 3; row <= 7; ++row) {
      const Cell& c = s.cell(row, col);
      if (c.fg() == bar_fg && c.bg() == 7) {
        found = {row, col};
        ++count;
      } else {
        // A check inside the lookup: each call also verifies that the labels without the bar are
        // back in the accent pair, so a move that fails to restore the old label is caught here.
        EXPECT_EQ(c.fg(), accent_fg) << row << "," << col;
      }
    }
  }
  return count == 1 ? found : Place{0, 0};
}

struct BarCase {
  const char* name;
  std::vector<Key> keys;
  Place place;
  const char* label;
};

class BarMoves : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarMoves, BarLandsOnItsItem) {
  const BarCase& c = GetParam();
  Session s;
  deliver(s);
  for (const auto& k : c.keys) s.press(k);
  s.run();
  const Place at = bar_place(s);
  EXPECT_EQ(at.row, c.place.row);
  EXPECT_EQ(at.col, c.place.col);
  // Labels are padded to 15 cells in the left column and 19 in the right; the padding is part of
  // the compared text.
  const int width = c.place.col == 4 ? 15 : 19;
  EXPECT_EQ(s.text(c.place.row, c.place.col, width), c.label);
  // The hidden cursor is expected to follow the bar, to the first cell of its label.
  EXPECT_EQ(s.screen().cursor_row(), c.place.row);
  EXPECT_EQ(s.screen().cursor_col(), c.place.col);
  EXPECT_FALSE(s.screen().cursor_visible());
  EXPECT_EQ(s.beeps(), 0);
}

// Each column has five labels, in rows 3 to 7, and the bar starts at {3, 4}. For
// DownFromTheBottomWraps, right leads to {3, 40}, up wraps to {7, 40} and down wraps back to {3,
// 40}. Left and right both switch the column and keep the row.
INSTANTIATE_TEST_SUITE_P(
    Keys, BarMoves,
    ::testing::Values(
        BarCase{"UpFromTheTopWraps", {key::up}, {7, 4}, " Delete Item   "},
        BarCase{"DownFromTheBottomWraps",
                {key::right, key::up, key::down},
                {3, 40},
                " Sales Tax Status  "},
        BarCase{"RightToTheOtherColumn", {key::down, key::right}, {4, 40}, " Comment Line      "},
        BarCase{
            "RightAgainComesBack", {key::down, key::right, key::right}, {4, 4}, " Print Sheet   "},
        BarCase{"LeftTogglesToo", {key::left}, {3, 40}, " Sales Tax Status  "},
        BarCase{"FiveDownsGoRound",
                {key::down, key::down, key::down, key::down, key::down},
                {3, 4},
                " New Sheet     "},
        // Keys that mean nothing here leave the bar where it is and draw nothing again.
        BarCase{"IgnoredKeys",
                {key::down, key::esc, key::f2, key::f10, Key('x'), Key('9'), key::home},
                {4, 4},
                " Print Sheet   "}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- The idle screen.

bool idle_screen_shown(const Session& s) {
  // The prompt has 23 characters and 57 blanks fill the row to 80, so a remnant of the main
  // screen's row 25 would fail.
  if (s.row(25) != "Press SPACEBAR For Menu" + std::string(57, ' ')) return false;
  const Cell& c = s.cell(25, 1);
  if (c.fg() != 7 || c.bg() != 0) return false;
  for (int row = 1; row <= 24; ++row) {
    if (s.row(row) != std::string(80, ' ')) return false;
  }
  return true;
}

// 181 here and 179 in the next test enclose the limit from both sides; exactly 180 is left open.
TEST(IdleScreen, BlanksAfter180Seconds) {
  Session s;
  deliver(s);
  s.wait(181);
  s.run();
  EXPECT_TRUE(idle_screen_shown(s));
}

TEST(IdleScreen, NotBefore180Seconds) {
  Session s;
  deliver(s);
  s.wait(179);
  s.run();
  EXPECT_TRUE(main_screen_shown(s));
}

// The waits add up to 200 seconds, past the limit, but neither reaches it alone. Row 4 shows that
// the key also did its normal work.
TEST(IdleScreen, AKeyRestartsTheTimer) {
  Session s;
  deliver(s);
  s.wait(100).press(key::down).wait(100);
  s.run();
  EXPECT_TRUE(main_screen_shown(s));
  EXPECT_EQ(bar_place(s).row, 4);
}

// The clock starts at 86340 and wraps at 86400, so 181 seconds later it reads about 121. A plain
// difference of the two readings would be negative and never reach 180; the check below 200
// confirms that the wrap took place.
TEST(IdleScreen, BlanksAcrossMidnight) {
  SessionOptions options;
  options.start_seconds = 24 * 3600 - 60;  // 23:59:00
  Session s(options);
  deliver(s);
  s.wait(181);
  s.run();
  EXPECT_LT(s.clock_seconds(), 200);
  EXPECT_TRUE(idle_screen_shown(s));
}

// The keys are chosen because they act on the main menu: q would quit, N and F3 would open
// something. None may reach it from the idle screen.
TEST(IdleScreen, OnlyTheSpaceBarLeavesIt) {
  Session s;
  deliver(s);
  s.wait(181).type("Nq").press(key::enter).press(key::f3).press(key::esc).wait(1);
  s.run();
  EXPECT_TRUE(idle_screen_shown(s));
  EXPECT_FALSE(s.ended());
}

// The x must be swallowed without leaving the idle screen or being kept for the menu that the
// space bar brings back.
TEST(IdleScreen, SpaceBarDrawsTheMainScreenAgain) {
  Session s;
  deliver(s);
  s.wait(181).type("x").wait(1).press(key::space);
  s.run();
  EXPECT_TRUE(main_screen_shown(s));
  EXPECT_EQ(bar_place(s).row, 3);
}

// ---- Commands that need items.

struct NeedsItemsCase {
  const char* name;
  std::vector<Key> keys;
};

class NeedsItems : public ::testing::TestWithParam<NeedsItemsCase> {};

// The first key takes the bar to {3, 40}, so finding it at {3, 4} afterwards proves that the
// screen was drawn anew and not merely left alone.
TEST_P(NeedsItems, EmptySheetBeepsAndRedraws) {
  Session s;
  deliver(s);
  s.press(key::right);  // the redraw puts the bar back on New Sheet
  for (const auto& k : GetParam().keys) s.press(k);
  s.run();
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_TRUE(main_screen_shown(s));
  EXPECT_EQ(bar_place(s).row, 3);
  EXPECT_EQ(bar_place(s).col, 4);
}

// The Enter cases start in the right column because of that first key. Left, down leads to {4, 4},
// Print Sheet; left, up, up goes from {3, 4} over the wrap to {7, 4} and then {6, 4}, Add Item.
INSTANTIATE_TEST_SUITE_P(
    Commands, NeedsItems,
    ::testing::Values(NeedsItemsCase{"P", {Key('P')}}, NeedsItemsCase{"e", {Key('e')}},
                      NeedsItemsCase{"D", {Key('D')}}, NeedsItemsCase{"s", {Key('s')}},
                      NeedsItemsCase{"C", {Key('C')}}, NeedsItemsCase{"l", {Key('l')}},
                      NeedsItemsCase{"EnterOnPrintSheet", {key::left, key::down, key::enter}},
                      NeedsItemsCase{"EnterOnAddItem", {key::left, key::up, key::up, key::enter}}),
    [](const auto& param) { return std::string(param.param.name); });

// The same letters in the other case, each in its own session so that one command's dialog cannot
// take the next key. Only the silence is checked, not what the command does.
TEST(NeedsItems, ASheetWithItemsDoesNotBeep) {
  for (const char* k : {"P", "E", "D", "S", "C", "L"}) {
    Session s;
    deliver(s);
    s.program().sheet.item_count = 1;
    s.type(k);
    s.run();
    EXPECT_EQ(s.beeps(), 0) << k;
  }
}

// The letter is accepted on an empty sheet, whereas Enter on the Add Item label is refused with a
// beep in the table above.
TEST(MainMenu, AddItemKeyStartsItemEntryOnAnEmptySheet) {
  Session s;
  deliver(s);
  s.type("a");
  s.run();
  EXPECT_EQ(s.beeps(), 0);
  EXPECT_EQ(s.text(17, 1, 26), "Description Item/Service: ");
  EXPECT_EQ(s.text(17, 66, 11), "Item No. 1 ");
}

TEST(MainMenu, NewSheetWithoutACustomerAsksForOne) {
  Session s;
  deliver(s);
  s.type("n");
  s.run();
  EXPECT_EQ(s.text(17, 1, 18), "Customer's  Name: ");
}

// F7 skips the clear-sheet dialog that N opens once a customer is present.
TEST(MainMenu, F7StartsNewSheetWhateverTheCustomer) {
  Session s;
  deliver(s);
  s.program().sheet.customer_name = "Jane Doe";
  s.press(key::f7);
  s.run();
  EXPECT_EQ(s.text(17, 1, 18), "Customer's  Name: ");
}

// Comment Line, Sales Tax Status and Add Item each run only a part of New
// Sheet's questions; back at the main menu, New Sheet asks all of them again.
TEST(MainMenu, NewSheetAfterAPartialEntryAsksEverything) {
  struct Case {
    const char* what;
    const char* command;  // its key and answers, from the main menu back to it
    const char* answers;  // after the new sheet's first item: up to the prompt
    const char* prompt;   // on row 16
  };
  const std::vector<Case> cases = {
      {"Comment Line", "CN  ", "NNNN", "Add CITY Sales Tax (Y/N)"},
      {"Sales Tax Status", "SYYY  ", "NNNNYYY", "Add Shipping and Handling Charge (Y/N)"},
      {"Add Item", "ANut\r1\r1\rN  ", "N", "Use Defaults ? (Y/N)"},
  };
  // The number of answers is the test: a skipped question would leave the script at a later
  // prompt. In the second case NNNN leads to the city tax question, as in the first, and YYY
  // answers the three taxes, which brings up shipping.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    deliver(s);
    Program& p = s.program();
    p.sheet.customer_name = "Jane";
    // One item is needed, or the C and S commands would only beep.
    p.sheet.item_count = 1;
    p.sheet.items[1].description = "Bolt";
    p.sheet.items[1].quantity = 1;
    p.sheet.items[1].unit_price = 2;
    s.type(c.command);
    // F7 rather than N, because the customer set above would make N open the dialog and the typed
    // answers would go astray.
    s.press(key::f7).type("Jane\r\r\rWasher\r1\r3\r").type(c.answers);
    s.run();
    // Padded to the full 80 columns, so the tail of a longer earlier prompt would be noticed.
    EXPECT_EQ(s.row(16), c.prompt + std::string(80 - std::string(c.prompt).size(), ' '));
    EXPECT_EQ(s.beeps(), 0);
  }
}

// ---- The clear-sheet dialog.

void expect_dialog(const Session& s) {
  EXPECT_EQ(s.row(1), "\xDA" + std::string(78, '\xC4') + "\xBF");
  for (int row = 2; row <= 6; ++row) {
    EXPECT_EQ(s.cell(row, 1).ch, 0xB3) << row;
    EXPECT_EQ(s.cell(row, 80).ch, 0xB3) << row;
  }
  EXPECT_EQ(s.row(7), "\xC0" + std::string(78, '\xC4') + "\xD9");
  EXPECT_EQ(s.text(3, 3, 24), "[1] Clear entire invoice");
  EXPECT_EQ(s.text(5, 3, 45), "[2] Clear all but customer's name and address");
  EXPECT_EQ(s.text(9, 27, 25), "[Press 1-2] or [ESC] Menu");
  // The accent cells are the digits to press: column 4 inside "[1]" and "[2]", and columns 34 and
  // 36 of the "1-2" in row 9. The brackets and the dash at column 35 stay normal.
  for (Place accent : {Place{3, 4}, Place{5, 4}, Place{9, 34}, Place{9, 36}}) {
    EXPECT_EQ(s.cell(accent.row, accent.col).fg(), accent_fg) << accent.row << "," << accent.col;
  }
  for (Place normal : {Place{3, 3}, Place{5, 5}, Place{9, 35}, Place{9, 27}}) {
    EXPECT_EQ(s.cell(normal.row, normal.col).fg(), 7) << normal.row << "," << normal.col;
  }
}

TEST(ClearSheetDialog, F3OpensItOnAClearedScreen) {
  Session s;
  deliver(s);
  s.press(key::f3);
  s.run();
  expect_dialog(s);
  // Row 11 carries the customer line on the main screen, so a blank row shows that the dialog did
  // not just draw over it.
  EXPECT_EQ(s.row(11), std::string(80, ' '));
}

// Commands start in the normal pair, whatever the bar left current.
TEST(ClearSheetDialog, IsClearedInTheNormalPairAfterABarMove) {
  Session s;
  deliver(s);
  s.press(key::down).press(key::f3);
  s.run();
  expect_dialog(s);
  // 0x07 is foreground 7 on background 0; a clear in the bar pair would leave 0x70.
  EXPECT_EQ(s.cell(20, 40).attr, 0x07);
}

TEST(ClearSheetDialog, NewSheetWithACustomerOpensIt) {
  Session s;
  deliver(s);
  // The address alone counts as a customer; the name is still empty.
  s.program().sheet.customer_address = "1 Main St";
  s.type("N");
  s.run();
  expect_dialog(s);
}

TEST(ClearSheetDialog, OtherKeysBeepAndTheDialogStays) {
  Session s;
  deliver(s);
  // F1 and q are commands on the main menu, but in the dialog they are wrong keys like the 3,
  // hence three beeps and no quitting.
  s.press(key::f3).type("3").press(key::f1).type("q");
  s.run();
  EXPECT_EQ(s.beeps(), 3);
  expect_dialog(s);
  EXPECT_FALSE(s.ended());
}

TEST(ClearSheetDialog, EscReturnsToTheMenuWithTheSheetUnchanged) {
  Session s;
  deliver(s);
  s.program().sheet.customer_name = "Jane Doe";
  s.program().sheet.item_count = 2;
  s.press(key::f3).press(key::esc);
  s.run();
  EXPECT_TRUE(main_screen_shown(s));
  EXPECT_EQ(s.text(11, 16, 10), " Jane Doe ");
  EXPECT_EQ(s.program().sheet.item_count, 2);
  EXPECT_EQ(s.read_file("INVN"), "1001\r\n");
}

// Once: Esc at the first item leads to the main menu, which then stays.
TEST(ClearSheetDialog, ClearAllButCustomerGoesStraightOnWithTheItemsOnce) {
  Session s;
  deliver(s);
  s.program().sheet.customer_name = "Jane Doe";
  s.program().sheet.customer_city = "Springfield";
  s.program().sheet.item_count = 2;
  // The pause gives the key loop its first (empty) read, after which it starts New Sheet.
  s.press(key::f3).type("2").wait(1).press(key::esc).wait(1);
  s.run();
  // Item entry has been left by the end of the run, so it is looked for among what was shown
  // earlier, not on the final screen.
  EXPECT_TRUE(s.was_shown(17, 1, "Description Item/Service: "));
  EXPECT_TRUE(s.was_shown(17, 66, "Item No. 1 "));
  EXPECT_TRUE(main_screen_shown(s));
  EXPECT_EQ(s.text(11, 16, 10), " Jane Doe ");
  EXPECT_EQ(s.text(13, 16, 13), " Springfield ");
  // If the request to go on with the items were not used up, the item prompt would be back in this
  // row after the last wait.
  EXPECT_EQ(s.row(17), std::string(80, ' '));
}

TEST(ClearSheetDialog, ANegativeHeldNumberRefusesBothChoices) {
  Session s;
  deliver(s);
  s.program().sheet.customer_name = "Jane Doe";
  // A negative held number does not count as a loaded document, since document_loaded() asks for a
  // value above 0, yet it must still block the clearing. Each choice costs one beep and leaves the
  // dialog open.
  s.program().state.held_serial_number = SerialNumber(-1);
  s.press(key::f3).type("1").type("2");
  s.run();
  EXPECT_EQ(s.beeps(), 2);
  expect_dialog(s);
  EXPECT_EQ(s.program().sheet.customer_name, "Jane Doe");
  EXPECT_EQ(s.read_file("INVN"), "1001\r\n");
}

// Unlike a refused command, which redraws the menu with the bar on New Sheet, F must leave it in
// row 4.
TEST(MainMenu, FormFeedKeepsTheBarWhereItWas) {
  Session s;
  deliver(s);
  s.press(key::down).type("F");
  s.run();
  const Place at = bar_place(s);
  EXPECT_EQ(at.row, 4);
  EXPECT_EQ(at.col, 4);
}

}  // namespace
}  // namespace korvane
