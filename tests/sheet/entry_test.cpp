// New Sheet and the entries into it (Add Item's item prompts, Sales Tax
// Status), run through the real program loop with a scripted keyboard.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "sheet/sheet_script.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

using key::esc;

// One item (Bolt, 3 at 1.25) and N for another: the next key answers
// "Use Defaults ? (Y/N)".
Session& bolt_to_defaults(Session& s, const SheetSetup& setup = {}) {
  // The N sent at the end answers "Another Item", so the sheet stays at one line and the caller's
  // first key must be a Y or N for the defaults.
  start_sheet(s, setup);
  item(s, "Bolt", "3", "1.25");
  return s.type("N");
}

// The same sheet with `options` answering everything from "Use Defaults" on,
// then its page pause and the edit bar's space: the main menu.
Session& bolt_sheet_at_menu(Session& s, std::string_view options, const SheetSetup& setup = {}) {
  // The options must answer every question up to the sheet display. With one answer too few, the
  // first space would go to an open question instead of the page pause.
  return bolt_to_defaults(s, setup).type(options).type("  ");
}

// The three checks are EXPECTs, so one wrong line of the customer block does not hide the state of
// the other two.
void expect_customer(const InvoiceSheet& sh, std::string_view name, std::string_view address,
                     std::string_view city) {
  EXPECT_EQ(sh.customer_name, name);
  EXPECT_EQ(sh.customer_address, address);
  EXPECT_EQ(sh.customer_city, city);
}

// ---- A whole sheet: customer, three items, every option answered.

void whole_sheet(Session& s) {
  // Uses prepare() and not start_sheet(), because start_sheet() would already have typed its own
  // customer "Cust" with empty address lines.
  prepare(s);
  s.type("N").type("Acme Tools\r12 Main St\rSpringfield, IL 62701\r");
  // The three lines differ on purpose: Hammer is taxable with a quantity, Gloves has no quantity
  // and a price ending in N, and the third has price 0 and is a mere description. The Y or N after
  // each item answers "Another Item".
  item(s, "Hammer", "2", "12.50").type("Y");
  item(s, "Gloves", "", "30.25N").type("Y");
  item(s, "Assorted sizes", "0", "0").type("N");
  s.type("N");               // Use Defaults
  s.type("Y").type("20\r");  // discount
  s.type("Y").type("PO 4471\r");
  s.type("Y").type("Y").type("N");  // city, state, COUNTY
  s.type("Y").type("5\r");          // shipping
}

// Checks the records first and then the screen. Item slots count from 1, so items[1] is Hammer.
// Both stop at the page pause, the first screen after the last option, because the script ends
// with the shipping amount.
TEST(NewSheet, WholeSheetIsStoredAndItemsShown) {
  Session s;
  whole_sheet(s);
  // The whole script is typed before run(), and the checks below read the state in which the
  // script ends.
  s.run();

  const auto& sh = s.program().sheet;
  expect_customer(sh, "Acme Tools", "12 Main St", "Springfield, IL 62701");
  EXPECT_EQ(sh.item_count, 3);
  EXPECT_EQ(sh.items[1].quantity, 2);
  EXPECT_EQ(sh.items[1].quantity_given, 1);
  EXPECT_EQ(sh.items[1].non_taxable, "");
  // Enter alone at the quantity stores 1 but leaves quantity_given at 0. The amount is thus 1 x
  // 30.25, while the row shows no quantity. Hammer's typed 2 sets the flag to 1.
  EXPECT_EQ(sh.items[2].quantity, 1);
  EXPECT_EQ(sh.items[2].quantity_given, 0);
  // The exact comparison holds because 30.25 has an exact float value. A price such as 0.10 would
  // need a float literal on the expected side.
  EXPECT_EQ(sh.items[2].unit_price, 30.25f);
  EXPECT_EQ(sh.items[2].non_taxable, "N");
  EXPECT_EQ(sh.items[3].unit_price, 0);
  EXPECT_EQ(sh.discount_percent, 20);
  EXPECT_EQ(sh.comment, "PO 4471");
  EXPECT_EQ(sh.city_tax_flag, "Y");
  EXPECT_EQ(sh.state_tax_flag, "Y");
  EXPECT_EQ(sh.third_tax_flag, "N");
  EXPECT_EQ(sh.shipping_charge, 5);
  EXPECT_EQ(s.program().control.use_defaults, "N");
  EXPECT_EQ(s.beeps(), 0);

  // ASSERT and not EXPECT: on another screen the row checks below would only add misleading
  // failures.
  ASSERT_TRUE(at_page_pause(s));
  // The last column is quantity times price, 2 x 12.50 = 25.00. row_of() fills the rest with
  // blanks, so stray text elsewhere in the row fails too.
  EXPECT_EQ(s.row(3), row_of({{1, " 1 "},
                              {6, "     2.00"},
                              {16, "Hammer"},
                              {57, "     $12.50"},
                              {69, "     $25.00"}}));
  EXPECT_EQ(
      s.row(4),
      row_of({{1, " 2 "}, {16, "Gloves"}, {53, "NTX"}, {57, "     $30.25"}, {69, "     $30.25"}}));
  EXPECT_EQ(s.row(5), row_of({{1, " 3 "}, {16, "Assorted sizes"}}));
  // The blank row after the third item shows that the list stops at item_count.
  EXPECT_EQ(s.row(6), std::string(80, ' '));
}

// One more space than the test above passes the page pause and brings up the totals. The subtotal
// is 25.00 + 30.25 = 55.25, with Gloves counted once although no quantity was given.
TEST(NewSheet, WholeSheetTotalsPage) {
  Session s;
  whole_sheet(s);
  s.type(" ");
  s.run();

  EXPECT_EQ(s.row(4), row_of({{68, short_rule}}));
  EXPECT_EQ(s.row(5), row_of({{57, "SUBTOTAL"}, {67, "     $55.25"}}));
  // 20% of 55.25 is 11.05, which leaves the net price 44.20 two rows below.
  EXPECT_EQ(s.row(6), row_of({{45, "LESS 20.00% DISCOUNT"}, {67, "     $11.05"}}));
  EXPECT_EQ(s.row(7), row_of({{68, short_rule}}));
  EXPECT_EQ(s.row(8), row_of({{56, "NET PRICE"}, {67, "     $44.20"}}));
  // Tax falls on the taxable part after the discount: Hammer's 25.00 less 20% is 20.00, so the
  // city takes .02 x 20.00 = 0.40 and the state .05 x 20.00 = 1.00. Gloves adds nothing here.
  EXPECT_EQ(s.row(9), row_of({{50, "CITY  SALES TAX"}, {67, "      $0.40"}}));
  EXPECT_EQ(s.row(10), row_of({{50, "STATE SALES TAX"}, {67, "      $1.00"}}));
  EXPECT_EQ(s.row(11), row_of({{46, "SHIPPING & HANDLING"}, {67, "      $5.00"}}));
  EXPECT_EQ(s.row(12), row_of({{68, short_rule}}));
  // 44.20 + 0.40 + 1.00 + 5.00 = 50.60. The comment stands in the same row as the total.
  EXPECT_EQ(s.row(13), row_of({{3, "PO 4471"}, {60, "TOTAL"}, {67, "     $50.60"}}));
  EXPECT_EQ(s.text(25, 1, 14), " [E] Edit line");
}

// The first space passes the page pause and the second leaves the edit bar. The sheet itself stays
// in memory, as the item count at the end shows.
TEST(NewSheet, SpaceAtTheEditBarShowsTheCustomerOnTheMainMenu) {
  Session s;
  whole_sheet(s);
  s.type("  ");
  s.run();

  ASSERT_TRUE(at_main_menu(s));
  // The expected texts include a blank on both sides, so a name drawn one column off or running on
  // would fail.
  EXPECT_EQ(s.text(11, 16, 12), " Acme Tools ");
  EXPECT_EQ(s.text(12, 16, 12), " 12 Main St ");
  EXPECT_EQ(s.text(13, 16, 23), " Springfield, IL 62701 ");
  EXPECT_EQ(s.program().sheet.item_count, 3);
}

// ---- Example 1 of the totals, typed at the keyboard (city .02, state .05).

void example_1(Session& s) {
  // Ends on the totals page with the edit bar waiting, so a test can either check the totals at
  // once or go on with an edit key.
  prepare(s);
  s.type("N").type("Jane Doe\r1 Elm St\rAnytown\r");
  item(s, "Widget", "2", "12.50").type("Y");
  item(s, "Service call", "", "7.25N").type("N");
  s.type("N");               // Use Defaults
  s.type("Y").type("10\r");  // discount
  s.type("N");               // comment stays the default
  s.type("YYN");             // city, state, COUNTY
  s.type("Y").type("5\r");   // shipping
  s.type(" ");               // page pause
}

// Subtotal 25.00 + 7.25 = 32.25, discount 3.225, net 29.025. The taxable net is 22.50, giving city
// tax 0.45 and state tax 1.125. With shipping 5 the total is 35.60. Several of these fall on half
// a cent, so the test also fixes how they are shown.
TEST(NewSheet, Example1ShowsItsTotalsToTheCent) {
  Session s;
  example_1(s);
  s.run();
  expect_example_1_totals(s, "Thank you for your order");
}

TEST(NewSheet, Example1CorrectedOnTheEditScreen) {
  Session s;
  example_1(s);
  // O starts the correction from the edit bar, 11 selects the shipping charge and 6 replaces it.
  // The total must follow: 35.60 - 5 + 6 = 36.60.
  s.type("O").type("11\r").type("6\r");  // shipping 6 instead of 5
  s.type(" ");
  s.run();

  EXPECT_EQ(s.row(11), row_of({{46, "SHIPPING & HANDLING"}, {67, "      $6.00"}}));
  EXPECT_EQ(s.row(13),
            row_of({{3, "Thank you for your order"}, {60, "TOTAL"}, {67, "     $36.60"}}));
}

// ---- The customer prompts.

TEST(NewSheet, CustomerPromptsAndTheCustomerBlock) {
  // The first pass leaves a 30-character name on the menu. F7 then starts a second sheet, whose
  // name "Jo" is far shorter, and the script stops at the address prompt.
  Session s;
  prepare(s);
  // A long name first, so the flash must blank what the menu showed.
  s.type("N").type("Acme Tools and Hardware Supply\r").press(esc);
  s.press(key::f7).type("Jo\r");
  s.run();

  EXPECT_EQ(s.text(25, 21, 36), "ENTER only at prompt for 'CASH SALE'");
  // The hint is in the accent colour, while the name in the customer block further down is checked
  // for the normal one.
  EXPECT_EQ(s.cell(25, 21).fg(), accent_fg);
  EXPECT_EQ(s.text(16, 19, 54), customer_ruler());
  EXPECT_EQ(s.text(17, 1, 20), "Customer's  Name: Jo");
  EXPECT_EQ(s.text(18, 19, 54), customer_ruler());
  EXPECT_EQ(s.text(19, 1, 18), "Customer Address: ");
  EXPECT_EQ(s.screen().cursor_row(), 19);
  // "Customer Address: " takes 18 columns, so typing starts in column 19, right below the first
  // corner of the ruler.
  EXPECT_EQ(s.screen().cursor_col(), 19);
  // Compares 58 columns, wider than the old name, so any letter left over from it would fail the
  // test.
  EXPECT_EQ(s.text(11, 16, 58), padded(" Jo", 58));
  EXPECT_EQ(s.cell(11, 17).fg(), normal_fg);
  EXPECT_EQ(s.program().sheet.customer_name, "Jo");
}

// An old customer, left at the first item; then F7 and Enter alone at the name.
void cash_sale_over_an_old_address(Session& s) {
  // Esc at the first item goes back to the menu with the old customer stored. The address lines
  // must be filled here, or the tests could not tell an emptied address from one that was never
  // set.
  prepare(s);
  s.type("N").type("Old Name\rOld Street 5\rOld Town\r").press(esc);
  s.press(key::f7).type("\r");
}

// A single Enter is typed after F7. It fills in the name "Cash Sale" and also clears address and
// city, which still held the old customer's lines.
TEST(NewSheet, EnterAloneMakesACashSaleAndEmptiesTheOldAddress) {
  Session s;
  cash_sale_over_an_old_address(s);
  s.run();

  expect_customer(s.program().sheet, "Cash Sale", "", "");
  EXPECT_EQ(s.text(11, 16, 58), padded(" Cash Sale", 58));
  // No address prompt: the item prompts follow at once.
  EXPECT_EQ(s.text(17, 1, 26), "Description Item/Service: ");
  EXPECT_EQ(s.text(17, 66, 11), "Item No. 1 ");
}

// The half-typed "Nails" is dropped because Enter never confirmed it, yet item_count is 1, since
// the line counts from the moment its prompts begin.
TEST(NewSheet, EscAtTheFirstItemShowsTheCashSaleOnTheMenu) {
  Session s;
  cash_sale_over_an_old_address(s);
  s.type("Nails").press(esc);
  s.run();

  ASSERT_TRUE(at_main_menu(s));
  EXPECT_EQ(s.text(11, 16, 11), " Cash Sale ");
  // 14 columns cover "Old Street 5" with a blank on either side, and the 10 below cover "Old Town"
  // in the same way.
  EXPECT_EQ(s.text(12, 16, 14), std::string(14, ' '));
  EXPECT_EQ(s.text(13, 16, 10), std::string(10, ' '));
  EXPECT_EQ(s.program().sheet.item_count, 1);
  EXPECT_EQ(s.program().sheet.items[1].description, "");
}

// ---- The item prompts.

TEST(NewSheet, ItemPromptsAtTheirPlaces) {
  Session s;
  start_sheet(s).type("Nails\r3\r");
  s.run();

  // The prompt text is 26 characters long, so the ruler starts in column 27, exactly where the
  // description is typed. Its width is one corner, 34 dashes and one corner, 36 in all.
  EXPECT_EQ(s.text(16, 27, 36), "\xda" + std::string(34, '\xc4') + "\xbf");
  EXPECT_EQ(s.text(17, 1, 31), "Description Item/Service: Nails");
  EXPECT_EQ(s.text(18, 1, 74),
            "Quantity To Be Sold: 3                         (Enter 0 If Not Applicable)");
  EXPECT_EQ(s.text(19, 1, 79),
            "Price ea. $          (Enter 0 If Another Description Line Needed For a Service)");
  EXPECT_EQ(s.text(20, 22, 45), "(Type 'N' after price if item is non-taxable)");
  EXPECT_EQ(s.screen().cursor_row(), 19);
  // Two columns after the dollar sign: "Price ea. $" ends in column 11 and column 12 stays blank.
  EXPECT_EQ(s.screen().cursor_col(), 13);
  // The line counts as soon as its prompts begin.
  EXPECT_EQ(s.program().sheet.item_count, 1);
  EXPECT_EQ(s.program().sheet.items[1].quantity, 3);
}

// The x beeps and leaves the question open, so the y after it still counts as the answer and opens
// item 2. Had x been taken as a No, the item number would not have moved on.
TEST(NewSheet, AnotherItemQuestionAcceptsLowerCaseAndBeepsAtOtherKeys) {
  Session s;
  start_sheet(s);
  item(s, "Nails", "", "1");
  s.type("x").type("y");
  s.run();

  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.text(17, 66, 11), "Item No. 2 ");
  EXPECT_EQ(s.program().sheet.item_count, 2);
}

// The N may be in either case but is stored as a capital. Text without a number gives price 0. The
// expected prices are exact in float, so they can be compared directly.
TEST(NewSheet, PriceEndingInNMarksTheLineNonTaxable) {
  struct Case {
    const char* price;
    float unit_price;
    const char* non_taxable;
  };
  for (const Case& c : {Case{"12N", 12, "N"}, Case{"12n", 12, "N"}, Case{"12", 12, ""},
                        Case{"text", 0, ""}, Case{"2.5", 2.5f, ""}}) {
    SCOPED_TRACE(c.price);
    // A new session for each case, because a slot keeps its "N" from an earlier entry, as the next
    // test shows, and "12" after "12N" would then look non-taxable.
    Session s;
    start_sheet(s);
    item(s, "Thing", "", c.price).type("N");
    s.run();
    EXPECT_EQ(s.program().sheet.items[1].unit_price, c.unit_price);
    EXPECT_EQ(s.program().sheet.items[1].non_taxable, c.non_taxable);
  }
}

// A new sheet does not clear the item slots, and a price without N leaves the flag alone. "5N"
// sets slot 1 to "N"; "12" then replaces the price and Bolt the description, but the "N" stays.
TEST(NewSheet, APriceWithoutNKeepsTheSlotNonTaxable) {
  Session s;
  start_sheet(s);
  item(s, "Gloves", "", "5N").press(esc);
  // F7 starts again over the same slots.
  s.press(key::f7).type("\r");
  item(s, "Bolt", "", "12").type("N");
  s.run();
  EXPECT_EQ(s.program().sheet.items[1].description, "Bolt");
  EXPECT_EQ(s.program().sheet.items[1].unit_price, 12);
  EXPECT_EQ(s.program().sheet.items[1].non_taxable, "N");
}

// A sheet holds 25 items. The first 24 Y answers each open a further item without a sound; the
// 25th has no slot to go to, so it beeps once and the entry goes on as if answered N.
TEST(NewSheet, YesOnItem25GoesOnToTheDefaultsWithABeep) {
  Session s;
  start_sheet(s);
  for (int n = 1; n <= 25; ++n) item(s, "Item " + std::to_string(n), "1", "2").type("Y");
  s.run();

  EXPECT_EQ(s.program().sheet.item_count, 25);
  EXPECT_EQ(s.program().sheet.items[25].description, "Item 25");
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.text(16, 1, 20), "Use Defaults ? (Y/N)");
}

// The menu's A continues after the 24 stored lines, so "Last" lands in slot 25 and the Y asks for
// one too many.
void twenty_four_items_then_add(Session& s) {
  items_then_menu(s, 24).type("A");
  item(s, "Last", "1", "3").type("Y");
}

// The same Y on item 25 that leads a new sheet to the defaults ends here in a message, because Add
// Item has no option questions after it.
TEST(AddItems, YesOnItem25ReportsTheFullList) {
  Session s;
  twenty_four_items_then_add(s);
  s.run();

  EXPECT_EQ(s.program().sheet.item_count, 25);
  EXPECT_EQ(s.program().sheet.items[25].description, "Last");
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(s.row(16), row_of({{1, "List is full! Press any key to continue"}}));
}

// The key only dismisses the message: x is no menu command carried over, and the 25 lines remain.
TEST(AddItems, AnyKeyAfterTheFullListShowsTheMainMenu) {
  Session s;
  twenty_four_items_then_add(s);
  s.type("x");
  s.run();
  EXPECT_TRUE(at_main_menu(s));
  EXPECT_EQ(s.program().sheet.item_count, 25);
}

// Unlike New Sheet, where a key other than Y or N beeps and the question stays, Add Item takes any
// such key as a No. Hence x shows the sheet with no beep.
TEST(AddItems, AnyAnswerButYesShowsTheSheet) {
  for (const char* answer : {"N", "n", "x"}) {
    SCOPED_TRACE(answer);
    Session s;
    start_sheet(s);
    item(s, "First", "1", "2").press(esc);
    s.type("A");
    item(s, "Second", "", "3").type(answer);
    s.run();
    ASSERT_TRUE(at_page_pause(s));
    EXPECT_EQ(s.row(4),
              row_of({{1, " 2 "}, {16, "Second"}, {57, "      $3.00"}, {69, "      $3.00"}}));
    EXPECT_EQ(s.beeps(), 0);
  }
}

// ---- The options and the defaults.

// After one item and "N" for another: the use-defaults answer and the keys
// the options then need, ending at the sheet display.
struct OptionsCase {
  // The keys start with the answer to "Use Defaults" itself. The three flags are the tax answers
  // expected in the records, whether they came from a key or from a default.
  const char* name;
  std::string defaults;  // ask_discount, ask_comment, city, state, third, ask_shipping
  const char* keys;
  const char *city, *state, *third;
};

TEST(NewSheet, UseDefaultsDecidesWhichOptionsAreAsked) {
  const OptionsCase cases[] = {
      // Every default "N": no key at all after the answer.
      {"defaults Y, all N", "NNNNNN", "Y", "N", "N", "N"},
      // Discount, comment and shipping asked; the taxes applied without a question.
      {"defaults Y, all Y", "YYYYYY", "YNNN", "Y", "Y", "Y"},
      // Neither Y nor N: every question asked.
      {"defaults Y, other", "XXXXXX", "YNNYNYN", "Y", "N", "Y"},
      {"defaults N", "NNNNNN", "NNNNYNN", "N", "Y", "N"},
  };
  // In the third case, "YNNYNYN" reads: use defaults, no discount, no comment, city Y, state N,
  // third Y, no shipping. An X in the setup is no answer, so all six questions come up even though
  // defaults were accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    SheetSetup setup;
    setup.defaults = c.defaults;
    bolt_to_defaults(s, setup).type(c.keys);
    s.run();

    // Reaching the pause proves that the number of keys fits: with a question more than expected,
    // the script would end at that question.
    ASSERT_TRUE(at_page_pause(s));
    const auto& sh = s.program().sheet;
    EXPECT_EQ(sh.city_tax_flag, c.city);
    EXPECT_EQ(sh.state_tax_flag, c.state);
    EXPECT_EQ(sh.third_tax_flag, c.third);
    // No case enters a discount, comment or shipping amount, so these three must keep their
    // starting values in all of them.
    EXPECT_EQ(sh.discount_percent, 0);
    EXPECT_EQ(sh.comment, "Thank you for your order");
    EXPECT_EQ(sh.shipping_charge, 0);
    EXPECT_EQ(s.beeps(), 0);
  }
}

// Esc does not leave the entry at this question. It beeps like the q, which makes two beeps, and
// the lower-case y is then stored as "Y".
TEST(NewSheet, UseDefaultsTakesOnlyYOrN) {
  Session s;
  bolt_to_defaults(s).press(esc).type("q").type("y");
  s.run();
  EXPECT_EQ(s.beeps(), 2);
  EXPECT_EQ(s.program().control.use_defaults, "Y");
  EXPECT_EQ(s.text(16, 1, 18), "Any Discount (Y/N)");
}

TEST(NewSheet, OptionPromptsAtTheirPlaces) {
  struct Case {
    const char* keys;  // after "Use Defaults" answered N
    int row;
    std::string text;
    // Column where typing starts. For the shipping amount it is 61, directly after the 60
    // characters of the prompt.
    int cursor_col;
  };
  const Case cases[] = {
      {"Y", 16, "Enter % Discount, If Any, or  Enter 0 If None:      % ", 48},
      {"NY", 16, "Enter New Comment, P.O., or [ENTER] Only For Default Comment:", 1},
      {"NY", 17, "\xda" + std::string(53, '\xc4') + "\xbf", 1},
      {"NNYYNY", 16, "Enter Amount of Shipping & Handling or [ENTER] 0 if None: $ ", 61},
  };
  // The keys lead to the prompt and stop there, so the screen is read while the field is still
  // empty. "NNYYNY", for example, refuses discount and comment, answers the three taxes Y, Y, N
  // and accepts shipping.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    bolt_to_defaults(s).type("N").type(c.keys);
    s.run();
    EXPECT_EQ(s.text(c.row, 1, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(s.screen().cursor_col(), c.cursor_col);
  }
}

// The city question on the screen shows that the empty line was accepted as an answer and not
// asked again.
TEST(NewSheet, EmptyCommentGivesTheDefaultComment) {
  Session s;
  bolt_to_defaults(s).type("N");
  s.type("N").type("Y").type("\r");
  s.run();
  EXPECT_EQ(s.program().sheet.comment, "Thank you for your order");
  EXPECT_EQ(s.text(16, 1, 24), "Add CITY Sales Tax (Y/N)");
}

// Two sessions are needed because the first must stop at the question to see the name as set up,
// in lower case; answering it changes the name held in the setup to capitals.
TEST(NewSheet, ThirdTaxAskedByItsNameWhichIsThenUpperCased) {
  SheetSetup setup;
  setup.third_tax_name = "county";
  // Defaults N, no discount, no comment change, city and state on.
  const std::string to_third_tax = "NNNYY";
  {
    Session s;
    bolt_to_defaults(s, setup).type(to_third_tax);
    s.run();
    EXPECT_EQ(s.row(16), row_of({{1, "Add county Sales Tax (Y/N)"}}));
  }
  {
    Session s;
    bolt_to_defaults(s, setup).type(to_third_tax).type("y");
    s.run();
    EXPECT_EQ(s.program().setup.third_tax_name, "COUNTY");
    EXPECT_EQ(s.program().sheet.third_tax_flag, "Y");
    EXPECT_EQ(s.text(16, 1, 38), "Add Shipping and Handling Charge (Y/N)");
  }
}

// The same five keys as in the test above now lead straight to shipping. The flag still becomes
// "N" and does not stay empty.
TEST(NewSheet, NoThirdTaxQuestionWithoutAName) {
  SheetSetup setup;
  setup.third_tax_name = "";
  Session s;
  bolt_to_defaults(s, setup).type("NNNYY");
  s.run();
  EXPECT_EQ(s.program().sheet.third_tax_flag, "N");
  EXPECT_EQ(s.text(16, 1, 38), "Add Shipping and Handling Charge (Y/N)");
}

// ---- Esc keeps every answer given before it.

struct EscCase {
  const char* name;
  std::string keys;  // typed after "N" at the main menu; ends in Esc
  // A function for each case, since every stop leaves different fields filled and others
  // untouched.
  std::function<void(const Program&)> check;
};

TEST(NewSheet, EscKeepsTheAnswersGivenBeforeIt) {
  // The customer lines and the first item, up to "Another Item (Y/N): ".
  const std::string first_item = "Acme\r12 Main St\rSpringfield\rHammer\r2\r12.5\r";
  const EscCase cases[] = {
      {"address field", "Acme\r12 Ma\x1b",
       [](const Program& p) {
         EXPECT_EQ(p.sheet.customer_name, "Acme");
         // "12 Ma" was typed without Enter, so nothing of it is stored. The name, confirmed before
         // it, stays.
         EXPECT_EQ(p.sheet.customer_address, "");
         EXPECT_EQ(p.sheet.item_count, 0);
       }},
      {"quantity of item 2", first_item + "YGloves\r3\x1b",
       [](const Program& p) {
         EXPECT_EQ(p.sheet.customer_city, "Springfield");
         // The second line already counts although its quantity was left unconfirmed, which is why
         // the typed 3 shows up as 0 below.
         EXPECT_EQ(p.sheet.item_count, 2);
         EXPECT_EQ(p.sheet.items[1].unit_price, 12.5f);
         EXPECT_EQ(p.sheet.items[2].description, "Gloves");
         EXPECT_EQ(p.sheet.items[2].quantity, 0);
       }},
      {"another item", first_item + "\x1b",
       [](const Program& p) {
         EXPECT_EQ(p.sheet.item_count, 1);
         EXPECT_EQ(p.sheet.items[1].quantity, 2);
         EXPECT_EQ(p.sheet.items[1].unit_price, 12.5f);
       }},
      {"any discount", first_item + "NN\x1b",
       [](const Program& p) {
         // The first N ends the items and the second refuses the defaults, so Esc falls on the
         // discount question.
         EXPECT_EQ(p.control.use_defaults, "N");
         EXPECT_EQ(p.sheet.discount_percent, 0);
       }},
      {"discount field", first_item + "NNY15\x1b",
       [](const Program& p) { EXPECT_EQ(p.sheet.discount_percent, 0); }},
      {"comment question", first_item + "NNY15\r\x1b",
       [](const Program& p) {
         EXPECT_EQ(p.sheet.discount_percent, 15);
         // The default comment is in the record before its question is answered, so leaving at
         // that point does not lose it.
         EXPECT_EQ(p.sheet.comment, "Thank you for your order");
       }},
      {"comment field", first_item + "NNNYPO 1\x1b",
       [](const Program& p) { EXPECT_EQ(p.sheet.comment, "Thank you for your order"); }},
      {"city tax", first_item + "NNNYPO 1\r\x1b",
       [](const Program& p) {
         EXPECT_EQ(p.sheet.comment, "PO 1");
         // An empty flag means not yet answered, which differs from the "N" that a refusal stores.
         EXPECT_EQ(p.sheet.city_tax_flag, "");
       }},
      {"state tax", first_item + "NNNNY\x1b",
       [](const Program& p) {
         EXPECT_EQ(p.sheet.city_tax_flag, "Y");
         EXPECT_EQ(p.sheet.state_tax_flag, "");
       }},
      {"third tax", first_item + "NNNNYN\x1b",
       [](const Program& p) {
         EXPECT_EQ(p.sheet.state_tax_flag, "N");
         EXPECT_EQ(p.sheet.third_tax_flag, "");
       }},
      {"shipping question", first_item + "NNNNYNY\x1b",
       [](const Program& p) {
         // After the first item, "NNNNYNY" reads: no other item, no defaults, no discount, no
         // comment, city Y, state N, third Y. Esc then meets the shipping question.
         EXPECT_EQ(p.sheet.third_tax_flag, "Y");
         EXPECT_EQ(p.sheet.shipping_charge, 0);
       }},
      {"shipping field", first_item + "NNNNYNYY7\x1b",
       [](const Program& p) {
         EXPECT_EQ(p.sheet.third_tax_flag, "Y");
         EXPECT_EQ(p.sheet.shipping_charge, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    prepare(s);
    s.type("N").type(c.keys);
    s.run();
    ASSERT_TRUE(at_main_menu(s));
    EXPECT_EQ(s.text(11, 16, 6), " Acme ");
    c.check(s.program());
  }
}

// ---- Sales Tax Status.

TEST(SalesTaxStatus, AsksTheCityThenFollowsTheDefaults) {
  // The sheet is entered with defaults accepted, and that answer still steers the later S. City is
  // asked and N overrides its default; state Y and third N are applied silently; shipping, set to
  // be asked, is the next question.
  SheetSetup setup;
  setup.defaults = "NNYYNY";  // city and state by default, no third, shipping asked
  Session s;
  // Defaults Y, no shipping.
  bolt_sheet_at_menu(s, "YN", setup);
  s.type("S").type("N");
  s.run();

  const auto& sh = s.program().sheet;
  EXPECT_EQ(sh.city_tax_flag, "N");
  EXPECT_EQ(sh.state_tax_flag, "Y");
  EXPECT_EQ(sh.third_tax_flag, "N");
  EXPECT_EQ(s.row(16), row_of({{1, "Add Shipping and Handling Charge (Y/N)"}}));
}

// With defaults refused, S asks all three taxes and then shows the sheet, without going on to
// shipping. All flags start as "N", so each "Y" must come from this entry.
TEST(SalesTaxStatus, EndsAfterTheThirdTaxQuestion) {
  Session s;
  // Defaults N and every option N.
  bolt_sheet_at_menu(s, "NNNNNNN");
  s.type("S").type("YYY");
  s.run();

  ASSERT_TRUE(at_page_pause(s));
  EXPECT_EQ(s.program().sheet.city_tax_flag, "Y");
  EXPECT_EQ(s.program().sheet.state_tax_flag, "Y");
  EXPECT_EQ(s.program().sheet.third_tax_flag, "Y");
}

// The fourth key of the options turns the city tax on, so an Esc that cleared or refused it would
// be noticed.
TEST(SalesTaxStatus, EscAtTheCityQuestionLeavesTheTaxAsItWas) {
  Session s;
  // Defaults N, city tax on, all else N.
  bolt_sheet_at_menu(s, "NNNYNNN");
  s.type("S").press(esc);
  s.run();

  ASSERT_TRUE(at_main_menu(s));
  EXPECT_EQ(s.program().sheet.city_tax_flag, "Y");
}

// Arriving at the page pause right after the comment's Enter shows that no tax question followed,
// although the taxes come next in a new sheet.
TEST(CommentLine, AskedWhateverTheDefaultsAndNothingAfterIt) {
  SheetSetup setup;
  setup.defaults = "NNNNNN";
  Session s;
  // Without the defaults, so that a tax question would follow a new sheet's comment.
  bolt_sheet_at_menu(s, "NNNNNNN", setup);
  s.type("C").type("Y").type("Net 30\r");
  s.run();

  ASSERT_TRUE(at_page_pause(s));
  EXPECT_EQ(s.program().sheet.comment, "Net 30");
}

}  // namespace
}  // namespace korvane::testing
