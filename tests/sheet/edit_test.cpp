// The edit bar, the edit screen and its lines, Add Item and Delete Item, run
// through the real program loop with a scripted keyboard.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sheet/sheet_script.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

using key::esc;

// With these defaults one Y at the defaults question settles discount, taxes, comment and
// shipping, so the key scripts built on this setup go straight from the last item to the page
// pause. With other defaults the later keys would answer different questions.
SheetSetup no_options() {
  SheetSetup setup;
  setup.defaults = "NNNNNN";
  return setup;
}

// Acme, two items (Hammer 2 x 12.50; Gloves, no quantity, 7.25 non-taxable),
// every option settled by the defaults; left at the edit bar.
void two_item_sheet(Session& s) {
  // The setup has to be in place before any key is read. The script then starts at the main menu,
  // where N opens a new sheet, and ends one key past the page pause, so whatever a test types next
  // goes to the edit bar.
  prepare(s, no_options());
  s.type("N").type("Acme\r12 Main St\rSpringfield\r");
  // The key after each item answers whether another one follows: Y after Hammer, N after Gloves.
  // The N typed directly behind 7.25 belongs to the price and marks the line non-taxable.
  item(s, "Hammer", "2", "12.50").type("Y");
  item(s, "Gloves", "", "7.25N").type("N");
  s.type("Y");  // use defaults
  s.type(" ");  // page pause
}

// The sheet's fields in one line, to show that nothing changed.
std::string summary(const InvoiceSheet& sh) {
  // Separators keep neighbouring fields apart, so text that moved from one field to the next still
  // changes the result. The numbers go through std::to_string, which shows six decimals; a smaller
  // difference would not be noticed.
  std::string r = sh.customer_name + "|" + sh.customer_address + "|" + sh.customer_city + "|" +
                  std::to_string(sh.item_count) + "|" + sh.comment + "|" + sh.city_tax_flag +
                  sh.state_tax_flag + sh.third_tax_flag + "|" +
                  std::to_string(sh.discount_percent) + "|" + std::to_string(sh.shipping_charge);
  // Item slots count from 1. The third slot is unused on the two-item sheet and is included so
  // that an item added by mistake changes the summary too.
  for (int i = 1; i <= 3; ++i) {
    const auto& it = sh.items[i];
    r += "|" + it.description + "," + std::to_string(it.quantity) + "," +
         std::to_string(it.quantity_given) + "," + std::to_string(it.unit_price) + "," +
         it.non_taxable;
  }
  return r;
}

// Runs the sheet in a session of its own, giving a reference value that no edit keys have touched.
std::string base_summary() {
  Session s;
  two_item_sheet(s);
  s.run();
  return summary(s.program().sheet);
}

// The two-item sheet with `keys` typed at its edit bar, which must end in a
// fresh display without a beep; the sheet for the caller to check.
const InvoiceSheet& shown_again_after(Session& s, const std::string& keys) {
  // The returned reference points into the program held by `s`, so the caller must keep the
  // session alive while it reads the sheet. Stopping at the page pause shows that the item page
  // was drawn anew after the edit; at the edit bar or in a prompt this check fails.
  two_item_sheet(s);
  s.type(keys);
  s.run();
  EXPECT_TRUE(at_page_pause(s));
  EXPECT_EQ(s.beeps(), 0);
  return s.program().sheet;
}

// Keys typed where `sheet` leaves off that change no line: the prompt left
// waiting on row 25 (empty for the main menu) and the beeps on the way.
struct UnchangedCase {
  const char* keys;
  const char* row_25;
  int beeps;
};

// `sheet` is a plain function pointer, so a builder with more parameters needs a wrapper, as
// twenty_five_items is for items_then_menu. Only the item count is compared here; tests that must
// prove the fields unchanged compare summaries instead.
void expect_unchanged(const UnchangedCase& c, void (*sheet)(Session&), float item_count) {
  SCOPED_TRACE(c.keys);
  Session s;
  sheet(s);
  s.type(c.keys);
  s.run();
  if (*c.row_25 == '\0') {
    EXPECT_TRUE(at_main_menu(s));
  } else {
    // The whole row is compared, so leftovers of an earlier, longer prompt behind the expected
    // text fail the test as well.
    EXPECT_EQ(s.row(25), row_of({{1, c.row_25}}));
  }
  EXPECT_EQ(s.beeps(), c.beeps);
  EXPECT_EQ(s.program().sheet.item_count, item_count);
}

// ---- The edit bar.

TEST(EditBar, TextWithItsKeyLettersInTheAccentPair) {
  Session s;
  two_item_sheet(s);
  s.run();

  EXPECT_EQ(s.text(25, 1, 79),
            " [E] Edit line  [O] Edit Other  [A] Add line  [D] Delete line  [SPACEBAR] Menu ");
  // The accent columns are the letters inside the brackets: E at 3, O at 18, A at 34, D at 48, and
  // SPACEBAR from 65 to 72, checked at both ends. The normal columns sample the brackets and the
  // words beside them.
  for (int col : {3, 18, 34, 48, 65, 72}) EXPECT_EQ(s.cell(25, col).fg(), accent_fg) << col;
  for (int col : {2, 4, 6, 17, 19, 64, 73, 75}) EXPECT_EQ(s.cell(25, col).fg(), normal_fg) << col;
  EXPECT_FALSE(s.screen().cursor_visible());
}

TEST(EditBar, EnterEscAndSpaceLeadToTheMainMenu) {
  for (const char* k : {" ", "\r", "\x1b"}) expect_unchanged({k, "", 0}, two_item_sheet, 2);
}

TEST(EditBar, OtherKeysBeepAndTheBarStays) {
  Session s;
  two_item_sheet(s);
  s.type("x").press(key::f1).type("9");
  s.run();
  EXPECT_EQ(s.beeps(), 3);
  EXPECT_EQ(s.text(25, 1, 14), " [E] Edit line");
}

// ---- The edit screen.

TEST(EditScreen, LayoutForAnItem) {
  Session s;
  two_item_sheet(s);
  // The bar takes small letters as well as capitals; other tests type E for the same choice.
  s.type("e").type("2\r");
  s.run();

  // The number with its two blanks on each side takes columns 8 to 15. The colour checks below
  // look at both ends of that bar and then at column 36, where the normal pair must be back.
  EXPECT_EQ(s.row(1),
            row_of({{1, "INVOICE"}, {8, "  1001  "}, {36, "EDIT SCREEN"}, {65, "Item no. 2 "}}));
  EXPECT_EQ(s.cell(1, 8).fg(), bar_fg);
  EXPECT_EQ(s.cell(1, 8).bg(), bar_bg);
  EXPECT_EQ(s.cell(1, 15).bg(), bar_bg);
  EXPECT_EQ(s.cell(1, 36).fg(), normal_fg);
  EXPECT_EQ(s.cell(1, 36).bg(), 0);

  const std::string side = "\xba";
  // Builds a row inside the frame, with the side line in columns 1 and 79. Two-digit line numbers
  // start at column 2 instead of 3, which keeps all the closing brackets in column 4.
  auto framed = [&](int col, std::string_view text) {
    return row_of({{1, side}, {col, text}, {79, side}});
  };
  EXPECT_EQ(s.row(2), row_of({{1, "\xc9" + std::string(77, '\xcd') + "\xbb"}}));
  EXPECT_EQ(s.row(3), framed(3, "1) Customer's  Name: Acme"));
  EXPECT_EQ(s.row(4), framed(3, "2) Customer Address: 12 Main St"));
  EXPECT_EQ(s.row(5), framed(3, "3) City, State, Zip: Springfield"));
  EXPECT_EQ(s.row(6), framed(3, "4) Quantity is Zero"));
  EXPECT_EQ(s.row(7), framed(3, "5) Item Description: Gloves"));
  EXPECT_EQ(s.row(8), framed(3, "6) Price               $7.25"));
  EXPECT_EQ(s.row(9), framed(3, "7) Comments: Thank you for your order"));
  EXPECT_EQ(s.row(10), framed(3, "8) Sales Tax Status: City: N STATE: N COUNTY: N"));
  EXPECT_EQ(s.row(11), framed(2, "10) Percent Discount:  0.00%"));
  EXPECT_EQ(s.row(12), framed(2, "11) Shipping and Handling     $0.00"));
  EXPECT_EQ(s.row(13), row_of({{1, "\xc8" + std::string(77, '\xcd') + "\xbc"}}));
  EXPECT_EQ(s.cell(2, 1).fg(), frame_fg);
  EXPECT_EQ(s.cell(7, 79).fg(), frame_fg);
  EXPECT_EQ(s.cell(7, 3).fg(), normal_fg);

  EXPECT_EQ(s.row(25), row_of({{1, "Enter Line Number to Change or 0 for Menu: "}}));
  EXPECT_EQ(s.cell(25, 1).fg(), accent_fg);
}

// Texts from a hand-edited file with control codes in them are drawn as their
// glyphs, inside the frame.
TEST(EditScreen, ControlCodesInTextsAreDrawnAsGlyphs) {
  Session s;
  SheetSetup setup = no_options();
  setup.default_comment = "Paid\007";
  prepare(s, setup);
  InvoiceSheet& sheet = s.program().sheet;
  // The codes used here include form feed, line feed and carriage return, which a console would
  // normally obey by clearing or moving the cursor. If one were obeyed, the text rows or the frame
  // rows checked below would no longer match.
  sheet.customer_name = "Acme\014\013";
  sheet.customer_city = "\012\015Town";
  put_lines(sheet, {{"Saw\036\037", 1, 10}});
  // The first E is read by the main menu and shows the sheet, the blank passes the page pause, and
  // only then does e reach the edit bar and ask for an item number.
  s.type("E").type(" ").type("e").type("1\r");
  s.run();
  EXPECT_EQ(s.row(1),
            row_of({{1, "INVOICE"}, {8, "  1001  "}, {36, "EDIT SCREEN"}, {65, "Item no. 1 "}}));
  const std::string side = "\xba";
  auto framed = [&](int col, std::string_view text) {
    return row_of({{1, side}, {col, text}, {79, side}});
  };
  EXPECT_EQ(s.row(2), row_of({{1, "\xc9" + std::string(77, '\xcd') + "\xbb"}}));
  EXPECT_EQ(s.row(3), framed(3, "1) Customer's  Name: Acme\014\013"));
  EXPECT_EQ(s.row(5), framed(3, "3) City, State, Zip: \012\015Town"));
  EXPECT_EQ(s.row(7), framed(3, "5) Item Description: Saw\036\037"));
  EXPECT_EQ(s.row(9), framed(3, "7) Comments: Paid\007"));
  EXPECT_EQ(s.row(13), row_of({{1, "\xc8" + std::string(77, '\xcd') + "\xbc"}}));
  // The comment ends in code 7, the bell. No beep means that it was drawn and not sounded.
  EXPECT_EQ(s.beeps(), 0);
}

// A long screen document name from a hand-edited setup file gives way to the
// number: the title row keeps "EDIT SCREEN" in its place and never wraps.
TEST(EditScreen, ALongDocumentNameIsCutBeforeTheNumber) {
  Session s;
  // The files are written by hand here because the name must come from the setup file, as it would
  // in use. Of its 200 characters 26 remain: the number follows in columns 27 to 34, and column 35
  // stays blank before the title at 36.
  s.write_file("INVSETUP", setup_file_text("3", std::string(200, 'N')));
  s.write_file("INVN", "1001\r\n");
  put_lines(s.program().sheet, {{"Saw", 1, 10}});
  s.type("E").type(" ").type("e").type("1\r");
  s.run();
  EXPECT_EQ(
      s.row(1),
      row_of(
          {{1, std::string(26, 'N')}, {27, "  1001  "}, {36, "EDIT SCREEN"}, {65, "Item no. 1 "}}));
  // The top of the frame still stands on row 2, which it would not if the title row had wrapped.
  EXPECT_EQ(s.row(2), row_of({{1, "\xc9" + std::string(77, '\xcd') + "\xbb"}}));
}

TEST(EditScreen, QuantityLineOfAnItemWithAQuantity) {
  Session s;
  two_item_sheet(s);
  s.type("E").type("1\r");
  s.run();
  EXPECT_EQ(s.text(6, 3, 32), "4) Quantity Purchased:      2.00");
  EXPECT_EQ(s.text(1, 65, 11), "Item no. 1 ");
}

TEST(EditScreen, OtherFieldsTidyTheTaxFlags) {
  Session s;
  prepare(s);
  s.type("N").type("Acme\r\r\r");
  item(s, "Hammer", "1", "2").press(esc);  // no tax question answered: flags empty
  s.type("E").type(" ").type("O");
  s.run();

  // City is tidied before it is shown, state only afterwards.
  EXPECT_EQ(s.text(10, 3, 45), "8) Sales Tax Status: City: N STATE:  COUNTY: ");
  // The record already holds N for the state although the screen shows a blank, which pins down
  // the order of tidying and drawing. The third flag is left empty in both places.
  EXPECT_EQ(s.program().sheet.city_tax_flag, "N");
  EXPECT_EQ(s.program().sheet.state_tax_flag, "N");
  EXPECT_EQ(s.program().sheet.third_tax_flag, "");
  EXPECT_EQ(s.row(1), row_of({{1, "INVOICE"}, {8, "  1001  "}, {36, "EDIT SCREEN"}}));
  // Edit Other names no item, so the three item lines show nothing but the frame.
  for (int r : {6, 7, 8}) EXPECT_EQ(s.row(r), row_of({{1, "\xba"}, {79, "\xba"}})) << r;
}

TEST(EditScreen, LinePromptsAtTheirPlaces) {
  struct Case {
    const char* keys;  // from the edit bar
    int row;
    std::string text;
    int cursor_row, cursor_col;
  };
  const std::string ruler = customer_ruler();
  // The cursor waits one column past a prompt that ends its row: the customer prompts are 21
  // characters wide, which gives column 22. The discount is an exception, with entry at column 50
  // and the percent sign already printed at 56. A line with a ruler has two cases, one for each
  // row.
  const Case cases[] = {
      {"E1\r1\r", 17, "1. Customer's  Name: ", 17, 22},
      {"E1\r1\r", 16, std::string(21, ' ') + ruler, 17, 22},
      {"E1\r2\r", 17, "2. Customer Address: ", 17, 22},
      {"E1\r3\r", 17, "3. City, State, Zip: ", 17, 22},
      {"E1\r4\r", 16, "4. Quantity Purchased: ", 16, 24},
      {"E1\r5\r", 16, std::string(26, ' ') + "\xda" + std::string(34, '\xc4') + "\xbf", 17, 27},
      {"E1\r5\r", 17, "Description of Item Sold: ", 17, 27},
      {"E1\r6\r", 16, "6. Price             $: ", 16, 25},
      {"O7\r", 16, "Enter Comment, P.O., or [ENTER] Only For Default Comment:   ", 18, 1},
      {"O7\r", 17, "\xda" + std::string(53, '\xc4') + "\xbf", 18, 1},
      {"O8\r", 16, "Add CITY Sales Tax (Y/N)", 16, 25},
      {"O10\r", 16, "Enter % Discount If Any or [ENTER] Only If None:       %", 16, 50},
      {"O11\r", 16, "Enter Shipping & Handling Charge or Enter 0 If None $ ", 16, 55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys + std::string(" row ") + std::to_string(c.row));
    Session s;
    two_item_sheet(s);
    s.type(c.keys);
    s.run();
    EXPECT_EQ(s.text(c.row, 1, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(s.screen().cursor_row(), c.cursor_row);
    EXPECT_EQ(s.screen().cursor_col(), c.cursor_col);
    // The line choice is cleared from row 25.
    EXPECT_EQ(s.text(25, 1, 43), std::string(43, ' '));
  }
}

struct LineCase {
  const char* name;
  std::string keys;  // from the edit bar
  std::function<void(const InvoiceSheet&)> check;
};

// Each case has a session of its own, so no edit builds on an earlier one. A blank inside a key
// string passes the page pause in order to start a second edit.
TEST(EditScreen, EachLineChangesItsFieldAndShowsTheSheet) {
  const LineCase cases[] = {
      {"1 name", "E1\r1\rBolt Co\r",
       [](const InvoiceSheet& sh) { EXPECT_EQ(sh.customer_name, "Bolt Co"); }},
      {"2 address", "E1\r2\r9 Elm\r",
       [](const InvoiceSheet& sh) { EXPECT_EQ(sh.customer_address, "9 Elm"); }},
      {"3 city", "O3\rSalem\r",
       [](const InvoiceSheet& sh) { EXPECT_EQ(sh.customer_city, "Salem"); }},
      {"4 quantity", "E1\r4\r2.5\r",
       [](const InvoiceSheet& sh) {
         // 2.5 has an exact binary value, so comparing for equality is sound here, as it is for
         // 12.5 and 9.75 below.
         EXPECT_EQ(sh.items[1].quantity, 2.5f);
         EXPECT_EQ(sh.items[1].quantity_given, 1);
       }},
      {"4 quantity 0", "E1\r4\r0\r",
       [](const InvoiceSheet& sh) {
         // A typed 0 is stored as quantity 1 with the given mark at 0. The extension then equals
         // the unit price, while the mark tells the display to leave the quantity column blank.
         EXPECT_EQ(sh.items[1].quantity, 1);
         EXPECT_EQ(sh.items[1].quantity_given, 0);
       }},
      {"5 description", "E2\r5\rWork gloves\r",
       [](const InvoiceSheet& sh) { EXPECT_EQ(sh.items[2].description, "Work gloves"); }},
      {"6 price 15N", "E1\r6\r15N\r",
       [](const InvoiceSheet& sh) {
         EXPECT_EQ(sh.items[1].unit_price, 15);
         EXPECT_EQ(sh.items[1].non_taxable, "N");
       }},
      {"6 price 15 on a non-taxable line", "E2\r6\r15\r",
       [](const InvoiceSheet& sh) {
         // A price typed without N leaves an existing non-taxable mark as it is; the line stays
         // non-taxable at its new price.
         EXPECT_EQ(sh.items[2].unit_price, 15);
         EXPECT_EQ(sh.items[2].non_taxable, "N");
       }},
      {"7 comment", "O7\rNet 30\r",
       [](const InvoiceSheet& sh) { EXPECT_EQ(sh.comment, "Net 30"); }},
      {"7 empty comment", "O7\rNet 30\r O7\r\r",
       [](const InvoiceSheet& sh) { EXPECT_EQ(sh.comment, "Thank you for your order"); }},
      // Every tax asked although the defaults settle them all.
      {"8 taxes", "O8\rYYN",
       [](const InvoiceSheet& sh) {
         EXPECT_EQ(sh.city_tax_flag, "Y");
         EXPECT_EQ(sh.state_tax_flag, "Y");
         EXPECT_EQ(sh.third_tax_flag, "N");
       }},
      {"10 discount", "O10\r12.5\r",
       [](const InvoiceSheet& sh) { EXPECT_EQ(sh.discount_percent, 12.5f); }},
      {"11 shipping", "E2\r11\r9.75\r",
       [](const InvoiceSheet& sh) { EXPECT_EQ(sh.shipping_charge, 9.75f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    c.check(shown_again_after(s, c.keys));
  }
}

TEST(EditScreen, LinesThatChangeNothingShowTheSheet) {
  const std::string before = base_summary();
  struct Case {
    const char* name;
    std::string keys;
  };
  const Case cases[] = {
      {"line 9", "E1\r9\r"},
      {"negative line", "O-3\r"},
      {"fractional line", "E1\r2.5\r"},
      {"fraction below 1", "O.5\r"},
      {"fractional item line with no item", "O4.5\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    EXPECT_EQ(summary(shown_again_after(s, c.keys)), before);
  }
}

TEST(EditScreen, QuantityAtOrBelowZeroIsNotAsked) {
  Session s;
  two_item_sheet(s);
  s.type("E1\r4\r-2\r").type(" ");  // a negative quantity is kept as typed
  s.type("E1\r4\r");
  s.run();
  EXPECT_TRUE(at_page_pause(s));
  EXPECT_EQ(s.program().sheet.items[1].quantity, -2);
}

TEST(EditScreen, LinesItDoesNotOfferBeepAndAskAgain) {
  Session s;
  two_item_sheet(s);
  s.type("O").type("4\r5\r6\r12\r11.5\r");
  s.run();
  EXPECT_EQ(s.beeps(), 5);
  EXPECT_EQ(s.text(1, 36, 11), "EDIT SCREEN");
  EXPECT_EQ(s.row(25), row_of({{1, "Enter Line Number to Change or 0 for Menu: "}}));
}

TEST(EditScreen, ZeroLeadsToTheMainMenu) {
  expect_unchanged({"E1\r0\r", "", 0}, two_item_sheet, 2);
}

TEST(EditScreen, QuantityEditedToZero) {
  const std::string quantity_0 = "E1\r4\r0\r";
  {
    Session s;
    two_item_sheet(s);
    s.type(quantity_0);
    s.run();
    ASSERT_TRUE(at_page_pause(s));
    // The quantity column is blank; the description stays where it was.
    EXPECT_EQ(s.text(3, 1, 21), " 1" + std::string(13, ' ') + "Hammer");
  }
  {
    Session s;
    two_item_sheet(s);
    s.type(quantity_0).type(" ").type("E1\r");
    s.run();
    EXPECT_EQ(s.text(6, 3, 20), "4) Quantity is Zero ");
  }
  {
    // The stored quantity is 1, so the line can still be edited.
    Session s;
    two_item_sheet(s);
    s.type(quantity_0).type(" ").type("E1\r4\r");
    s.run();
    EXPECT_EQ(s.text(16, 1, 23), "4. Quantity Purchased: ");
  }
}

TEST(EditScreen, DescriptionTakesAtMost36Characters) {
  const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!";  // 37
  Session s;
  two_item_sheet(s);
  // A pause, as a person would make (longer than the screen's flashes so far):
  // a key read right after the refused one would be dropped with it.
  s.type("E1\r5\r").type(typed).wait(10).type("\r");
  s.run();
  // The first 36 characters are kept and the 37th, the exclamation mark, is refused with the one
  // beep. The limit equals the width of the ruler drawn above the entry: 34 dashes and two
  // corners.
  EXPECT_EQ(s.program().sheet.items[1].description, typed.substr(0, 36));
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_TRUE(at_page_pause(s));
}

// ---- The item number to edit.

TEST(EditItemLine, NumbersThatNameNoItemLeadToTheMainMenu) {
  // Zero, a number above the item count, a negative one and a fraction all leave without a beep.
  // Delete Item differs: there only 0 leaves, and the others are refused.
  for (const char* keys : {"E0\r", "E3\r", "E-1\r", "E1.5\r"}) {
    expect_unchanged({keys, "", 0}, two_item_sheet, 2);
  }
}

TEST(EditItemLine, PromptInTheAccentPair) {
  Session s;
  two_item_sheet(s);
  // There is no Enter after the 2, so the script ends with the number still being typed. The
  // prompt is 41 characters wide, which puts the digit in column 42.
  s.type("E").type("2");
  s.run();
  EXPECT_EQ(s.row(25), row_of({{1, "Enter Item Number to Edit or 0 for Menu: 2"}}));
  EXPECT_EQ(s.cell(25, 1).fg(), accent_fg);
  EXPECT_EQ(s.cell(25, 42).fg(), accent_fg);
}

// ---- Delete Item.

void four_item_sheet(Session& s) {
  // The four lines differ in form so that a move can be traced: only Alpha has a quantity and only
  // Delta is non-taxable.
  prepare(s, no_options());
  s.type("N").type("Acme\r\r\r");
  item(s, "Alpha", "1", "1").type("Y");
  item(s, "Beta", "", "2").type("Y");
  item(s, "Gamma", "", "3").type("Y");
  item(s, "Delta", "", "4N").type("N");
  s.type("Y").type(" ");
}

TEST(DeleteItem, DeletingItem2Of4MovesTheRestUp) {
  Session s;
  four_item_sheet(s);
  s.type("D").type("2\r");
  s.run();

  ASSERT_TRUE(at_page_pause(s));
  EXPECT_EQ(
      s.row(3),
      row_of(
          {{1, " 1 "}, {6, "     1.00"}, {16, "Alpha"}, {57, "      $1.00"}, {69, "      $1.00"}}));
  EXPECT_EQ(s.row(4),
            row_of({{1, " 2 "}, {16, "Gamma"}, {57, "      $3.00"}, {69, "      $3.00"}}));
  EXPECT_EQ(
      s.row(5),
      row_of({{1, " 3 "}, {16, "Delta"}, {53, "NTX"}, {57, "      $4.00"}, {69, "      $4.00"}}));
  EXPECT_EQ(s.row(6), std::string(80, ' '));
  const auto& sh = s.program().sheet;
  EXPECT_EQ(sh.item_count, 3);
  // Delta's mark has moved with it from slot 4 to slot 3. The slot left free at the end must be
  // emptied as well, or a later item there could inherit the old mark or price.
  EXPECT_EQ(sh.items[3].non_taxable, "N");
  EXPECT_EQ(sh.items[4].description, "");
  EXPECT_EQ(sh.items[4].non_taxable, "");
  EXPECT_EQ(sh.items[4].unit_price, 0);
}

TEST(DeleteItem, PromptAndRefusedNumbers) {
  const char* prompt = " Enter item number to delete or [0] for menu: ? ";
  // The refused numbers are one above the count of 4, a negative one and a fraction. Each beeps
  // and leaves the prompt standing, so one D serves all three.
  for (const UnchangedCase& c :
       {UnchangedCase{"D", prompt, 0}, UnchangedCase{"D5\r-1\r1.5\r", prompt, 3},
        UnchangedCase{"D0\r", "", 0}}) {
    expect_unchanged(c, four_item_sheet, 4);
  }
}

TEST(DeleteItem, TheMainMenuKeyDeletesToo) {
  Session s;
  four_item_sheet(s);
  // The blank leaves the edit bar for the main menu, so d is read there. Deleting the last item
  // moves nothing: Gamma stays in slot 3 and only the count falls.
  s.type(" ").type("d").type("4\r");
  s.run();
  ASSERT_TRUE(at_page_pause(s));
  EXPECT_EQ(s.program().sheet.item_count, 3);
  EXPECT_EQ(s.program().sheet.items[3].description, "Gamma");
}

// Only a data file could claim more lines than the 40 slots hold; deleting
// must neither name nor move a line beyond them.
TEST(DeleteItem, StaysWithinTheFortySlots) {
  struct Case {
    const char* typed;
    int beeps;
    float item_count;
  };
  // The count of 41 is one more than the slots. Item 41 is refused although the count would allow
  // it; deleting item 5 succeeds and brings the count to 40. The comment and discount are checked
  // as fields outside the list that the move must leave alone.
  for (const Case& c : {Case{"41\r", 1, 41}, Case{"5\r", 0, 40}}) {
    SCOPED_TRACE(c.typed);
    Session s;
    prepare(s);
    Program& p = s.program();
    for (int i = 1; i <= 40; ++i) p.sheet.items[i].description = "Line " + std::to_string(i);
    p.sheet.item_count = 41;
    s.type("D").type(c.typed);
    s.run();
    EXPECT_EQ(s.beeps(), c.beeps);
    EXPECT_EQ(p.sheet.item_count, c.item_count);
    EXPECT_EQ(p.sheet.comment, "Thank you for your order");
    EXPECT_EQ(p.sheet.discount_percent, 0);
  }
}

// ---- Add Item.

TEST(AddItem, With24ItemsAsksForItem25OnAClearedScreen) {
  Session s;
  items_then_menu(s, 24);
  s.type("A");
  s.run();
  EXPECT_EQ(s.text(17, 1, 26), "Description Item/Service: ");
  EXPECT_EQ(s.text(17, 66, 12), "Item No. 25 ");
  for (int r = 1; r <= 15; ++r) EXPECT_EQ(s.row(r), std::string(80, ' ')) << r;
  // The count has already gone up when the description is asked for, before anything about item 25
  // has been typed.
  EXPECT_EQ(s.program().sheet.item_count, 25);
}

void twenty_five_items(Session& s) {
  items_then_menu(s, 25);
}

TEST(AddItem, With25ItemsTheListIsFull) {
  // The list is full at 25 items although the sheet has 40 slots. The beep comes with the message;
  // the letters typed after it add none, and Enter leads to the menu.
  for (const UnchangedCase& c : {UnchangedCase{"A", "List is full! [ENTER] for menu? ", 1},
                                 UnchangedCase{"Aanything\r", "", 1}}) {
    expect_unchanged(c, twenty_five_items, 25);
  }
}

TEST(AddItem, FromTheEditBar) {
  Session s;
  two_item_sheet(s);
  s.type("A");
  // After the last item the sheet is shown at once. The defaults question, which a new sheet asks
  // at this point, does not come again, so no Y follows the N.
  item(s, "Nails", "", ".5").type("N");
  s.run();
  ASSERT_TRUE(at_page_pause(s));
  EXPECT_EQ(s.row(5),
            row_of({{1, " 3 "}, {16, "Nails"}, {57, "      $0.50"}, {69, "      $0.50"}}));
  EXPECT_EQ(s.program().sheet.item_count, 3);
}

}  // namespace
}  // namespace korvane::testing
