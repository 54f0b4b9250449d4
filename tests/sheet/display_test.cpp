// The sheet display through the scripted session: the sheet is put into the
// records before run() (start-up reads only the setup and serial-number files)
// and shown with E at the main menu; D deletes down to an empty sheet.
#include "sheet/display.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_loop.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "sheet/sheet_script.h"
#include "support/session.h"

namespace korvane {
namespace {

using testing::Line;
using testing::money;
using testing::put_lines;
using testing::row_of;
using testing::Session;
using testing::SheetSetup;

const std::string blank_row(80, ' ');
const std::string press_any_key = "Press any key to continue";

std::vector<Line> numbered_lines(int count) {
  std::vector<Line> lines;
  for (int i = 1; i <= count; ++i) lines.push_back({"Part " + std::to_string(i), 1, 10});
  return lines;
}

using Fill = std::function<void(Program&)>;

// The sheet put into the records by `fill`, then E at the main menu and `keys`.
void show(Session& s, const Fill& fill, std::string_view keys = "", const SheetSetup& setup = {}) {
  testing::prepare(s, setup);
  fill(s.program());
  s.type("E").type(keys);
  s.run();
}

void show_lines(Session& s, const std::vector<Line>& lines, std::string_view keys = "",
                const SheetSetup& setup = {}) {
  const Fill fill = [&](Program& p) { put_lines(p.sheet, lines); };
  show(s, fill, keys, setup);
}

// A Program through start-up with `count` numbered lines, for show_sheet
// called directly.
Program& started(Session& s, int count) {
  testing::prepare(s);
  Program& p = s.program();
  start_up(p);
  put_lines(p.sheet, numbered_lines(count));
  return p;
}

void expect_header(const Session& s) {
  const std::string rule(79, '\xcd');
  EXPECT_EQ(s.row(1), row_of({{1, "ITEM#"},
                              {7, "QUAN/HRS"},
                              {22, "DESCRIPTION OF ITEM"},
                              {58, "PRICE EA."},
                              {72, "EXT.$"}}));
  EXPECT_EQ(s.row(2), rule + " ");
  EXPECT_EQ(s.row(24), rule + " ");
  EXPECT_EQ(s.cell(1, 1).fg(), testing::normal_fg);
  EXPECT_EQ(s.cell(2, 1).fg(), testing::frame_fg);
  EXPECT_EQ(s.cell(24, 79).fg(), testing::frame_fg);
}

TEST(SheetDisplay, Example1ItemPageShowsFormsBAndD) {
  Session s;
  show(s, [](Program& p) { testing::put_example_1(p.sheet); });

  expect_header(s);
  EXPECT_EQ(s.row(3), row_of({{1, " 1 "},
                              {6, "     2.00"},
                              {16, "Widgets"},
                              {57, "     $12.50"},
                              {69, "     $25.00"}}));
  EXPECT_EQ(
      s.row(4),
      row_of({{1, " 2 "}, {16, "Labour"}, {53, "NTX"}, {57, "      $7.25"}, {69, "      $7.25"}}));
  for (int r = 5; r <= 23; ++r) EXPECT_EQ(s.row(r), blank_row) << "row " << r;
  EXPECT_EQ(s.text(25, 1, 26), press_any_key + " ");
  EXPECT_FALSE(s.screen().cursor_visible());
}

TEST(SheetDisplay, Example1TotalsPage) {
  Session s;
  show(
      s, [](Program& p) { testing::put_example_1(p.sheet); }, " ");

  expect_header(s);
  testing::expect_example_1_totals(s, SheetSetup{}.default_comment);
  for (int r = 14; r <= 23; ++r) EXPECT_EQ(s.row(r), blank_row) << "row " << r;
  // The edit bar has taken row 25.
  EXPECT_EQ(s.text(25, 1, 16), " [E] Edit line  ");

  const SheetTotals& t = s.program().totals;
  EXPECT_EQ(t.shown_total, 35.6049995f);
  EXPECT_EQ(t.shown_city_tax, 0.45f);
  EXPECT_EQ(t.shown_state_tax, 1.13f);
  EXPECT_EQ(t.shown_third_tax, 0.0f);
}

// Editing line 8 asks every tax; the sheet display that follows ends that
// edit, so a later Sales Tax Status asks the city tax, takes the others from
// the defaults and goes on to the shipping question, as it does on a sheet
// never edited.
TEST(SheetDisplay, EndsAnEditOfTheSalesTaxLine) {
  Session s;
  testing::start_sheet(s);
  testing::item(s, "Bolt", "3", "1.25");
  s.type("N");     // another item
  s.type("YNNN");  // defaults, no discount, the default comment, no shipping
  s.type(" ");     // the page pause
  // Line 8 of item 1: city, state and third tax. The pause, longer than the
  // flashes before it, has the state question shown.
  s.type("E1\r8\rY").wait(30).type("YY");
  s.type("  ");  // the page pause; the edit bar leads to the menu
  s.type("S").type("N");
  s.run();

  EXPECT_TRUE(s.was_shown(16, 1, "Add STATE Sales Tax (Y/N)"));  // by the edit
  EXPECT_EQ(s.row(16), row_of({{1, "Add Shipping and Handling Charge (Y/N)"}}));
  EXPECT_EQ(s.beeps(), 0);
}

// A description that reached the sheet from a hand-edited file with control
// codes in it is drawn as their glyphs: rows and rules stay where they are.
TEST(SheetDisplay, ControlCodesInADescriptionAreDrawnAsGlyphs) {
  Session s;
  show_lines(s, {{"Saw\014\013\012\015blade", 1, 10}, {"Nails", 0, 2}});
  expect_header(s);
  EXPECT_EQ(s.row(3), row_of({{1, " 1 "},
                              {6, "     1.00"},
                              {16, "Saw\014\013\012\015blade"},
                              {57, "     $10.00"},
                              {69, "     $10.00"}}));
  EXPECT_EQ(s.row(4),
            row_of({{1, " 2 "}, {16, "Nails"}, {57, "      $2.00"}, {69, "      $2.00"}}));
  for (int r = 5; r <= 23; ++r) EXPECT_EQ(s.row(r), blank_row) << "row " << r;
}

// Every form, a line that is not drawn (its number is skipped, its amount
// still counts) and two-digit item numbers.
const std::vector<Line> every_form = {
    {"Consulting", 0, 40},        // A
    {"Cable", 3, 2.5f},           // B
    {"  in blue", 0, 0},          // C, taxable
    {"Note", 0, 0, true},         // C, non-taxable: no NTX
    {"Labour", 0, 30.25f, true},  // D
    {"Hours", 2, 15, true},       // E
    {"", 1, 9},                   // not drawn, taxable: counts
    {"", 1, 500, true},           // not drawn, non-taxable: does not
    {"Part 9", 1, 1},
    {"Part 10", 1234, 1},
    {"Part 11", 1, 2, true},
};

TEST(SheetDisplay, ItemFormsAtTheirColumns) {
  Session s;
  show_lines(s, every_form);

  EXPECT_EQ(s.row(3),
            row_of({{1, " 1 "}, {16, "Consulting"}, {57, "     $40.00"}, {69, "     $40.00"}}));
  EXPECT_EQ(
      s.row(4),
      row_of(
          {{1, " 2 "}, {6, "     3.00"}, {16, "Cable"}, {57, "      $2.50"}, {69, "      $7.50"}}));
  EXPECT_EQ(s.row(5), row_of({{1, " 3 "}, {16, "  in blue"}}));
  EXPECT_EQ(s.row(6), row_of({{1, " 4 "}, {16, "Note"}}));
  EXPECT_EQ(
      s.row(7),
      row_of({{1, " 5 "}, {16, "Labour"}, {53, "NTX"}, {57, "     $30.25"}, {69, "     $30.25"}}));
  EXPECT_EQ(s.row(8), row_of({{1, " 6 "},
                              {6, "     2.00"},
                              {16, "Hours"},
                              {53, "NTX"},
                              {57, "     $15.00"},
                              {69, "     $30.00"}}));
  EXPECT_EQ(s.row(9), row_of({{1, " 9 "},
                              {6, "     1.00"},
                              {16, "Part 9"},
                              {57, "      $1.00"},
                              {69, "      $1.00"}}));
  EXPECT_EQ(s.row(10), row_of({{1, " 10 "},
                               {6, " 1,234.00"},
                               {16, "Part 10"},
                               {57, "      $1.00"},
                               {69, "  $1,234.00"}}));
  EXPECT_EQ(s.row(11), row_of({{1, " 11 "},
                               {6, "     1.00"},
                               {16, "Part 11"},
                               {53, "NTX"},
                               {57, "      $2.00"},
                               {69, "      $2.00"}}));
  EXPECT_EQ(s.row(12), blank_row);
  EXPECT_EQ(s.text(25, 1, 26), press_any_key + " ");
}

TEST(SheetDisplay, LineWithoutDescriptionCountsInTheSubtotal) {
  Session s;
  show_lines(s, every_form, " ");
  // 40 + 7.5 + 30.25 + 30 + 9 + 1 + 1234 + 2
  EXPECT_EQ(s.row(5), row_of({{57, "SUBTOTAL"}, {67, "  $1,353.75"}}));
}

// The rows of the totals block, amounts left out; the comment is short.
TEST(SheetDisplay, TotalsBlockRows) {
  enum Kind { rule, subtotal, discount, net, city, state, third, shipping, total };
  struct Case {
    const char* name;
    int items;
    bool discount, city, state, third, shipping;
    std::vector<std::pair<int, Kind>> rows;
  };
  const std::vector<Case> cases = {
      {"3 items, city and state",
       3,
       false,
       true,
       true,
       false,
       false,
       {{4, rule}, {5, subtotal}, {6, city}, {7, state}, {8, rule}, {9, total}}},
      {"3 items, no taxes",
       3,
       false,
       false,
       false,
       false,
       false,
       {{4, rule}, {5, subtotal}, {8, rule}, {9, total}}},
      {"9 items, no taxes",
       9,
       false,
       false,
       false,
       false,
       false,
       {{4, rule}, {5, subtotal}, {7, rule}, {8, total}}},
      {"7 items, no taxes",
       7,
       false,
       false,
       false,
       false,
       false,
       {{4, rule}, {5, subtotal}, {8, rule}, {9, total}}},
      {"8 items, no taxes",
       8,
       false,
       false,
       false,
       false,
       false,
       {{4, rule}, {5, subtotal}, {7, rule}, {8, total}}},
      {"3 items, state only",
       3,
       false,
       false,
       true,
       false,
       false,
       {{4, rule}, {5, subtotal}, {7, state}, {8, rule}, {9, total}}},
      {"9 items, state only",
       9,
       false,
       false,
       true,
       false,
       false,
       {{4, rule}, {5, subtotal}, {6, state}, {7, rule}, {8, total}}},
      {"3 items, discount, three taxes, shipping",
       3,
       true,
       true,
       true,
       true,
       true,
       {{4, rule},
        {5, subtotal},
        {6, discount},
        {7, rule},
        {8, net},
        {9, city},
        {10, state},
        {11, third},
        {12, shipping},
        {13, rule},
        {14, total}}},
      {"9 items, discount, shipping",
       9,
       true,
       false,
       false,
       false,
       true,
       {{4, rule},
        {5, subtotal},
        {6, discount},
        {7, rule},
        {8, net},
        {10, shipping},
        {11, rule},
        {12, total}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fill fill = [&](Program& p) {
      put_lines(p.sheet, numbered_lines(c.items));
      p.sheet.discount_percent = c.discount ? 10 : 0;
      p.sheet.city_tax_flag = c.city ? "Y" : "N";
      p.sheet.state_tax_flag = c.state ? "Y" : "N";
      p.sheet.third_tax_flag = c.third ? "Y" : "N";
      p.sheet.shipping_charge = c.shipping ? 4 : 0;
    };
    Session s;
    show(s, fill, " ");
    const Program& p = s.program();

    std::vector<std::string> want(26, blank_row);
    for (const auto& [r, kind] : c.rows) {
      switch (kind) {
        case rule:
          want[r] = row_of({{68, testing::short_rule}});
          break;
        case subtotal:
          want[r] = row_of({{57, "SUBTOTAL"}, {67, money(p.totals.subtotal)}});
          break;
        case discount:
          want[r] = row_of({{45, "LESS 10.00% DISCOUNT"}, {67, money(p.totals.discount_amount)}});
          break;
        case net:
          want[r] = row_of({{56, "NET PRICE"}, {67, money(p.totals.net_price)}});
          break;
        case city:
          want[r] = row_of({{50, "CITY  SALES TAX"}, {67, money(p.totals.city_tax)}});
          break;
        case state:
          want[r] = row_of({{50, "STATE SALES TAX"}, {67, money(p.totals.state_tax)}});
          break;
        case third:
          want[r] = row_of({{50, "COUNTY TAX"}, {67, money(p.totals.third_tax)}});
          break;
        case shipping:
          want[r] = row_of({{46, "SHIPPING & HANDLING"}, {67, "      $4.00"}});
          break;
        case total:
          want[r] = row_of({{3, p.sheet.comment}, {60, "TOTAL"}, {67, money(p.totals.total)}});
          break;
      }
    }
    for (int r = 3; r <= 23; ++r) EXPECT_EQ(s.row(r), want[r]) << "row " << r;
  }
}

// Pauses after item 15 and after the last; the second page starts on row 4.
TEST(SheetDisplay, TwentyItemsOnTwoPages) {
  struct Stage {
    const char* keys;
    int first_row, first_item, last_item;
  };
  const std::vector<Stage> stages = {{"", 3, 1, 15}, {" ", 4, 16, 20}};
  for (const Stage& st : stages) {
    SCOPED_TRACE(st.keys);
    Session s;
    show_lines(s, numbered_lines(20), st.keys);
    expect_header(s);
    int r = 3;
    for (; r < st.first_row; ++r) EXPECT_EQ(s.row(r), blank_row) << "row " << r;
    for (int i = st.first_item; i <= st.last_item; ++i, ++r) {
      EXPECT_EQ(s.text(r, 1, 4), plain_number(static_cast<float>(i)) + (i < 10 ? " " : ""));
      EXPECT_EQ(s.text(r, 16, 8), testing::padded("Part " + std::to_string(i), 8));
    }
    for (; r <= 23; ++r) EXPECT_EQ(s.row(r), blank_row) << "row " << r;
    EXPECT_EQ(s.text(25, 1, 26), press_any_key + " ");
  }

  Session s;
  show_lines(s, numbered_lines(20), "  ");
  EXPECT_EQ(s.row(5), row_of({{57, "SUBTOTAL"}, {67, "    $200.00"}}));
}

TEST(SheetDisplay, EmptySheetShowsTheTotalsUnderTheHeaderWithoutAPause) {
  Session s;
  testing::prepare(s);
  put_lines(s.program().sheet, {{"Only line", 1, 10}});
  s.type("D1\r");
  s.run();

  const std::string& rule = testing::short_rule;
  EXPECT_EQ(s.program().sheet.item_count, 0);
  expect_header(s);
  EXPECT_EQ(s.row(3), row_of({{68, rule}}));
  EXPECT_EQ(s.row(4), row_of({{57, "SUBTOTAL"}, {67, "      $0.00"}}));
  EXPECT_EQ(s.row(5), blank_row);
  EXPECT_EQ(s.row(6), blank_row);
  EXPECT_EQ(s.row(7), row_of({{68, rule}}));
  EXPECT_EQ(s.row(8), row_of({{3, s.program().sheet.comment}, {60, "TOTAL"}, {67, "      $0.00"}}));
  EXPECT_EQ(s.text(25, 1, 16), " [E] Edit line  ");
}

// Esc at a pause: the main menu, the lines drawn so far have their extensions,
// the totals are 0 but for taxable_net, discount_amount and the shown copies.
TEST(SheetDisplay, EscAtAPauseLeavesTheTotalsOfADisplayLeftEarly) {
  const Fill fill = [](Program& p) {
    put_lines(p.sheet, numbered_lines(20));
    p.sheet.city_tax_flag = "Y";
    p.totals = SheetTotals{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    p.sheet.items[16].taxable_extension = 99;  // a stale value from an earlier display
  };
  Session s;
  show(s, fill, "\x1b");

  const Program& p = s.program();
  EXPECT_TRUE(testing::at_main_menu(s));
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(p.sheet.items[i].taxable_extension, 10) << i;
  for (int i = 16; i <= 20; ++i) EXPECT_EQ(p.sheet.items[i].taxable_extension, 0) << i;
  testing::expect_totals(p.totals, {.discount_amount = 4,
                                    .taxable_net = 6,
                                    .shown_total = 11,
                                    .shown_city_tax = 12,
                                    .shown_state_tax = 13,
                                    .shown_third_tax = 14});
}

// From 57 characters the comment pushes TOTAL and the total to the next row.
TEST(SheetDisplay, LongCommentPushesTotal) {
  for (const int length : {56, 57}) {
    SCOPED_TRACE(length);
    SheetSetup setup;
    setup.default_comment = std::string(length - 1, 'c') + "!";
    Session s;
    show_lines(s, numbered_lines(3), " ", setup);
    const std::string total = money(30);
    if (length < 57) {
      EXPECT_EQ(s.row(9), row_of({{3, setup.default_comment}, {60, "TOTAL"}, {67, total}}));
      EXPECT_EQ(s.row(10), blank_row);
    } else {
      EXPECT_EQ(s.row(9), row_of({{3, setup.default_comment}}));
      EXPECT_EQ(s.row(10), row_of({{60, "TOTAL"}, {67, total}}));
    }
  }
}

// From 13 characters the third tax's name pushes its amount to the next row.
TEST(SheetDisplay, LongThirdTaxNamePushesItsAmount) {
  for (const std::string name : {"TWELVE CHARS", "THIRTEEN CHRS"}) {
    SCOPED_TRACE(name);
    SheetSetup setup;
    setup.third_tax_name = name;
    const Fill fill = [](Program& p) {
      put_lines(p.sheet, numbered_lines(9));
      p.sheet.third_tax_flag = "Y";
    };
    Session s;
    show(s, fill, " ", setup);
    const Program& p = s.program();
    // 9 items, no city or state tax: their new rows take the cursor to row 7.
    const std::string amount = money(p.totals.third_tax);
    EXPECT_EQ(amount, "      $0.90");
    if (name.size() < 13) {
      EXPECT_EQ(s.row(7), row_of({{50, name + " TAX"}, {67, amount}}));
      EXPECT_EQ(s.row(8), row_of({{68, testing::short_rule}}));
    } else {
      EXPECT_EQ(s.row(7), row_of({{50, name + " TAX"}}));
      EXPECT_EQ(s.row(8), row_of({{67, amount}}));
      EXPECT_EQ(s.row(9), row_of({{68, testing::short_rule}}));
    }
  }
}

// show_sheet called directly, on a Program that has been through start-up:
// for sheets no key script reaches (a list code from a data file). The
// session's keyboard ends the call by unwinding when its script is used up.
std::optional<Next> show_until_script_ends(Program& p) {
  try {
    return show_sheet(p);
  } catch (const RunError&) {
    throw;
  } catch (const Abandon&) {
    throw;
  } catch (...) {
    return std::nullopt;
  }
}

TEST(SheetDisplay, ClearsInTheNormalPair) {
  Session s;
  Program& p = started(s, 2);
  p.con.set_colours(4, 2);
  show_until_script_ends(p);  // stops at the first pause
  EXPECT_EQ(s.cell(12, 40).fg(), testing::normal_fg);
  EXPECT_EQ(s.cell(12, 40).bg(), 0);
  EXPECT_EQ(s.cell(3, 16).attr, s.cell(1, 1).attr);
  expect_header(s);
}

// A list code other than "L" has no pauses after items 15 and 31; the display
// still pauses before a row would reach the bottom rule and goes on at row 4.
TEST(SheetDisplay, OtherListCodePausesOnlyBeforeTheBottomRule) {
  struct Stage {
    const char* keys;
    int first_row, first_item, last_item;
    bool paused;
  };
  const std::vector<Stage> stages = {{"", 3, 1, 21, true}, {"x", 4, 22, 25, false}};
  for (const Stage& st : stages) {
    SCOPED_TRACE(st.keys);
    Session s;
    Program& p = started(s, 25);
    p.sheet.list_code = "X";
    s.type(st.keys);
    const std::optional<Next> next = show_until_script_ends(p);
    EXPECT_FALSE(next.has_value());
    expect_header(s);
    int r = 3;
    for (; r < st.first_row; ++r) EXPECT_EQ(s.row(r), blank_row) << "row " << r;
    for (int i = st.first_item; i <= st.last_item; ++i, ++r) {
      EXPECT_EQ(s.text(r, 1, 4), plain_number(static_cast<float>(i)) + (i < 10 ? " " : ""));
    }
    if (st.paused) {
      EXPECT_EQ(s.text(25, 1, 26), press_any_key + " ");
    } else {
      // The totals follow on the same page.
      EXPECT_EQ(s.row(r), row_of({{68, testing::short_rule}}));
      EXPECT_EQ(s.row(r + 1), row_of({{57, "SUBTOTAL"}, {67, "    $250.00"}}));
      EXPECT_EQ(s.text(25, 1, 16), " [E] Edit line  ");
    }
  }
}

// With the totals block crossing the bottom rule the pause comes within it;
// Esc there leaves the totals as a display left during its item pages.
TEST(SheetDisplay, OtherListCodeSplitsTheTotalsBeforeTheBottomRule) {
  enum Stage { at_pause, after_pause, esc_at_pause };
  for (const Stage stage : {at_pause, after_pause, esc_at_pause}) {
    SCOPED_TRACE(stage);
    Session s;
    Program& p = started(s, 18);
    p.sheet.list_code = "X";
    p.totals.shown_total = 5;
    if (stage == after_pause) s.type("x");
    if (stage == esc_at_pause) s.press(key::esc);
    const std::optional<Next> next = show_until_script_ends(p);
    const std::string& rule = testing::short_rule;
    switch (stage) {
      case at_pause:
        EXPECT_EQ(s.row(21), row_of({{68, rule}}));
        EXPECT_EQ(s.row(22), row_of({{57, "SUBTOTAL"}, {67, "    $180.00"}}));
        EXPECT_EQ(s.row(23), blank_row);
        EXPECT_EQ(s.text(25, 1, 26), press_any_key + " ");
        expect_header(s);
        break;
      case after_pause:
        EXPECT_EQ(s.row(3), blank_row);
        EXPECT_EQ(s.row(4), row_of({{68, rule}}));
        EXPECT_EQ(s.row(5), row_of({{3, p.sheet.comment}, {60, "TOTAL"}, {67, "    $180.00"}}));
        EXPECT_EQ(p.totals.shown_total, 180);
        expect_header(s);
        break;
      case esc_at_pause:
        EXPECT_EQ(next, Next::main_menu);
        EXPECT_EQ(p.totals.subtotal, 0);
        EXPECT_EQ(p.totals.total, 0);
        EXPECT_EQ(p.totals.shown_total, 5);
        EXPECT_EQ(p.sheet.items[18].taxable_extension, 10);
        break;
    }
  }
}

// A quantity and a price that each fit but whose product does not: the
// display stops with error 6 instead of showing an infinite amount.
TEST(SheetDisplay, ExtensionBeyondSinglePrecisionReportsError6) {
  Session s;
  show_lines(s, {{"Tiny", 1, 2}, {"Huge", 1e38f, 1e8f}});

  EXPECT_EQ(s.text(25, 1, 45), "Error No. 6 has occured. [ENTER] for menu: ? ");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row(r).find("Inf"), std::string::npos) << r;
  EXPECT_FALSE(s.was_shown(3, 69, "%Inf"));
}

// The error comes where the display reaches the line: after the page before
// it was shown and a key pressed, with the lines before it in the records.
TEST(SheetDisplay, ExtensionBeyondSinglePrecisionOnAFollowingPage) {
  std::vector<Line> lines = numbered_lines(20);
  lines[16] = {"Huge", 1e38f, 1e8f};  // line 17
  {
    Session first_page;
    show_lines(first_page, lines);
    EXPECT_EQ(first_page.text(17, 16, 7), "Part 15");
    EXPECT_EQ(first_page.text(25, 1, 26), press_any_key + " ");
  }
  Session s;
  show_lines(s, lines, " ");
  EXPECT_EQ(s.text(25, 1, 45), "Error No. 6 has occured. [ENTER] for menu: ? ");
  const Program& p = s.program();
  EXPECT_EQ(p.sheet.items[16].taxable_extension, 10);
  EXPECT_EQ(p.sheet.items[17].taxable_extension, 0);
  EXPECT_EQ(p.totals.subtotal, 0);
}

}  // namespace
}  // namespace korvane
