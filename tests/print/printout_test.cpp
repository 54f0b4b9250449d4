// The document page: its bytes, its 66 lines in every configuration, the
// column of every field, the stop key.
#include "print/printout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_records.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::item_line;
using testing::laid_out;
using testing::lf_run;
using testing::paper_line_count;
using testing::PrintFixture;
using testing::put_items;
using testing::rule_196;
using testing::short_rule_196;

// Two items (one with a quantity, one not taxable), 10% discount, city and
// state tax, shipping, a comment.
void put_example(PrintFixture& f) {
  f.sheet.customer_name = "Jane Doe";
  f.sheet.customer_address = "12 Elm Street";
  f.sheet.customer_city = "Springfield IL 62701";
  put_items(f.sheet, {item_line("Widgets", 2, 12.5f), item_line("Labour", 0, 7.25f, true)});
  f.sheet.discount_percent = 10;
  f.sheet.shipping_charge = 5;
  f.sheet.comment = "Thank you for your order";
  // The totals are put in by hand, not worked out by the page, so they must agree with the items:
  // 25.00 and 7.25 make 32.25, less 3.23 is 29.02, and with 0.45, 1.13 and 5.00 added the total is
  // 35.60.
  f.totals.subtotal = 32.25f;
  f.totals.discount_amount = 3.23f;
  f.totals.net_price = 29.02f;
  f.totals.shown_city_tax = 0.45f;
  f.totals.shown_state_tax = 1.13f;
  f.totals.shown_total = 35.6f;
}

TEST(Printout, OnePageByteForByte) {
  PrintFixture f;
  put_example(f);
  EXPECT_EQ(f.print(1, 3), CopyResult::completed);

  std::string page;
  auto line = [&](const std::string& text) { page += text + crlf; };
  // lf_run(n) is n line feeds and then a line end, so it moves the paper n + 1 lines: this margin
  // is 6 lines high, not 5. The whole page adds up as 6 for the margin, 5 for the title block, 3
  // for the address, 3 for the column heads, 26 for the items, 12 for the totals, 6 for the
  // disclaimer and 5 at the bottom, which is 66.
  page += lf_run(5);  // top margin
  line("I N V O I C E");
  line("NUMBER 1001    COPY 1 of 3 ");
  line("DATE 03-05-1990");
  line(" ");
  line(" ");
  line("TO:    Jane Doe");
  line("       12 Elm Street");
  line("       Springfield IL 62701");
  line(rule_196);
  line(laid_out({{1, "ITEM# "},
                 {7, "QUAN/HRS"},
                 {20, "DESCRIPTION OF ITEM / WORK"},
                 {59, "PRICE EA"},
                 {71, "EXT.PRICE"}}));
  line(rule_196);
  line(laid_out(
      {{1, " 1 "}, {5, "     2.00"}, {16, "Widgets"}, {56, "     $12.50"}, {69, "     $25.00"}}));
  line(laid_out(
      {{1, " 2 "}, {16, "Labour"}, {53, "NTX"}, {56, "      $7.25"}, {69, "      $7.25"}}));
  // Two items and the 24 lines of this run fill the 26 lines of the item area.
  page += lf_run(23);
  line(laid_out({{70, short_rule_196}}));
  line(laid_out({{59, "SUBTOTAL"}, {69, "     $32.25"}}));
  line(laid_out({{47, "LESS 10.00% DISCOUNT"}, {69, "      $3.23"}}));
  line(laid_out({{70, short_rule_196}}));
  line(laid_out({{58, "NET PRICE"}, {69, "     $29.02"}}));
  line(laid_out({{53, "CITY SALES TAX"}, {69, "      $0.45"}}));
  line(laid_out({{52, "STATE SALES TAX"}, {69, "      $1.13"}}));
  // A totals line that does not apply is printed as a single space, so the lines below it stay
  // where they are.
  line(" ");  // no third tax
  line(laid_out({{50, "SHIPPING & HANDLING"}, {69, "      $5.00"}}));
  line(laid_out({{70, short_rule_196}}));
  line(laid_out({{2, "Thank you for your order"}, {62, "TOTAL"}, {69, "     $35.60"}}));
  line(rule_196);
  page += lf_run(5);  // no disclaimer
  page += lf_run(4);

  EXPECT_EQ(f.bytes(), page);
  EXPECT_EQ(paper_line_count(page), 66);
  // The last line end must bring the channel back to column 0, or the first line of the next copy
  // would start where this one stopped.
  EXPECT_EQ(f.channel.column(), 0);
}

// Every combination of the optional blocks, with 1 and 25 items, with and
// without the letterhead: always 66 lines, never a line the channel had to
// wrap, never a form feed.
TEST(Printout, EveryConfigurationIs66Lines) {
  struct Disclaimer {
    const char* name;
    std::vector<std::string> lines;
  };
  const Disclaimer disclaimers[] = {
      {"none", {"", "", "", ""}},
      {"only line 3", {"", "", "Goods remain ours until paid", ""}},
      {"all four", {"Line one", "Line two", "Line three", "Line four"}},
  };
  int pages = 0;
  for (int margin : {0, 1})
    for (bool discount : {false, true})
      for (bool city : {false, true})
        for (bool state : {false, true})
          for (bool third : {false, true})
            for (bool shipping : {false, true})
              for (const Disclaimer& d : disclaimers)
                for (int items : {1, 25})
                  for (const char* letterhead : {"N", "Y"}) {
                    // A new fixture for each page, so that the bytes counted belong to this
                    // combination only.
                    PrintFixture f;
                    f.setup.top_margin_feed = static_cast<float>(margin);
                    f.setup.letterhead_wanted = letterhead;
                    // The disclaimer matters to the height because one filled line switches the
                    // block from a single run of line feeds to four text lines and two blank ones;
                    // both forms must take 6 lines.
                    f.setup.disclaimer_1 = d.lines[0];
                    f.setup.disclaimer_2 = d.lines[1];
                    f.setup.disclaimer_3 = d.lines[2];
                    f.setup.disclaimer_4 = d.lines[3];
                    f.sheet.customer_name = "Cust";
                    std::vector<InvoiceItem> lines;
                    // One item and 25 are the two ends of the item area: 25 leave a single empty
                    // line before the totals.
                    for (int i = 0; i < items; ++i) lines.push_back(item_line("Item", 1, 2));
                    put_items(f.sheet, lines);
                    f.sheet.discount_percent = discount ? 10.f : 0.f;
                    f.totals.shown_city_tax = city ? 1.f : 0.f;
                    f.totals.shown_state_tax = state ? 1.f : 0.f;
                    f.totals.shown_third_tax = third ? 1.f : 0.f;
                    f.sheet.shipping_charge = shipping ? 5.f : 0.f;
                    SCOPED_TRACE(::testing::Message()
                                 << "margin " << margin << " discount " << discount << " city "
                                 << city << " state " << state << " third " << third << " shipping "
                                 << shipping << " disclaimer " << d.name << " items " << items
                                 << " letterhead " << letterhead);
                    ASSERT_EQ(f.print(1, 1), CopyResult::completed);
                    const auto lines_out = f.lines();
                    // An ASSERT, so the first combination with a wrong height ends the test
                    // instead of repeating the same fault for hundreds of pages.
                    ASSERT_EQ(lines_out.size(), 66u);
                    // The height is made by lines alone; a form feed on top of the 66 lines would
                    // move the paper out of step with the forms.
                    EXPECT_EQ(f.bytes().find('\f'), std::string::npos);
                    for (const std::string& l : lines_out) ASSERT_LE(l.size(), 79u) << l;
                    // The page ends with its line end: the next form starts at column 0.
                    EXPECT_EQ(f.channel.column(), 0);
                    ++pages;
                  }
  // The loops make 768 pages: 64 for the six on-off choices, times 3 disclaimers, 2 item counts
  // and 2 letterhead settings. The count shows that no loop was cut short.
  EXPECT_EQ(pages, 2 * 2 * 2 * 2 * 2 * 2 * 3 * 2 * 2);
}

TEST(Printout, HeaderAndAddressFieldsStandInTheirColumns) {
  PrintFixture f;
  put_example(f);
  f.setup.top_margin_feed = 0;
  // Copy 2 of 2.5: the copy number and the number asked for are separate values, and the second is
  // printed with its fraction.
  f.print(2, 2.5f);
  const auto l = f.lines();
  EXPECT_EQ(l[0], "I N V O I C E");
  EXPECT_EQ(l[1], "NUMBER 1001    COPY 2 of 2.5 ");
  EXPECT_EQ(l[2], "DATE 03-05-1990");
  EXPECT_EQ(l[3], " ");
  EXPECT_EQ(l[4], " ");
  EXPECT_EQ(l[5], laid_out({{1, "TO:"}, {8, "Jane Doe"}}));
  EXPECT_EQ(l[6], laid_out({{8, "12 Elm Street"}}));
  EXPECT_EQ(l[7], laid_out({{8, "Springfield IL 62701"}}));
  // EXT.PRICE starts in column 71 and has 9 characters, so the heading ends in column 79, the
  // widest a line may be. Index 70 is column 71, since columns count from 1.
  EXPECT_EQ(l[9].size(), 79u);
  EXPECT_EQ(l[9].substr(70), "EXT.PRICE");
}

TEST(Printout, CopyStaysAtColumn16UpToASevenDigitSerial) {
  struct Case {
    // A double, because a float cannot hold every whole number above 16777216: between there and
    // 33554432 it steps by 2, so 20260001 would come out as an even number.
    double serial;
    std::vector<std::string> header;  // the lines after the title
  };
  // A number is printed with a blank or a minus sign before it and a blank after it. For 9999999
  // that makes 6 + 1 + 7 + 1 = 15 columns, so COPY can still start in column 16; with one more
  // digit column 16 is already taken.
  const Case cases[] = {
      {1, {"NUMBER 1       COPY 1 of 1 ", "DATE 03-05-1990"}},
      // Past single precision the serial is still printed to the last digit.
      {20260001,
       {"NUMBER 20260001 ", laid_out({{16, "COPY 1 of 1 "}}), "DATE 03-05-1990"}},
      {9999999, {"NUMBER 9999999 COPY 1 of 1 ", "DATE 03-05-1990"}},
      {-5, {"NUMBER-5       COPY 1 of 1 ", "DATE 03-05-1990"}},
      // Eight digits fill 16 columns: the tab starts a new line, the page grows.
      {12345678, {"NUMBER 12345678 ", laid_out({{16, "COPY 1 of 1 "}}), "DATE 03-05-1990"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    PrintFixture f;
    put_example(f);
    f.setup.top_margin_feed = 0;
    f.serial = SerialNumber(c.serial);
    f.print();
    const auto l = f.lines();
    EXPECT_EQ(std::vector<std::string>(l.begin() + 1, l.begin() + 1 + c.header.size()), c.header);
    // A header of two lines gives the usual 66. When COPY moves to a line of its own the header
    // has three and the page 67, because nothing further down makes up for the extra line.
    EXPECT_EQ(l.size(), 65u + c.header.size() - 1);
  }
}

TEST(Printout, EachItemFormHasItsColumns) {
  struct Case {
    const char* form;
    InvoiceItem item;
    std::string line;
  };
  auto no_description = [](float price, bool ntx) {
    // The quantity of 2 is not printed when the description is empty, but it still counts in the
    // extension: a price of 3.00 shows 6.00.
    InvoiceItem i = item_line("", 2, price, ntx);
    if (ntx) i.non_taxable_extension = 0;  // the totals leave a line without a description out
    return i;
  };
  auto flagged = [] {
    InvoiceItem i = item_line("Odd flag", 3, 4);
    // The quantity column is printed only for a flag of exactly 1, while the extension is still 3
    // times 4.00, so the line shows 12.00 without saying for how many.
    i.quantity_given = 0.5f;  // neither 0 nor 1, as a data file may hold
    return i;
  };
  // A price of 0 marks a line of further text: number and description, no amounts, and no NTX even
  // when it is not taxable. A line with neither description nor price loses its number too and
  // becomes a single space. The 37 characters starting in column 16 end in column 52, the last one
  // before NTX.
  const Case cases[] = {
      {"A taxable, no quantity", item_line("Service call", 0, 45),
       laid_out({{1, " 1 "}, {16, "Service call"}, {56, "     $45.00"}, {69, "     $45.00"}})},
      {"B taxable, quantity", item_line("Widgets", 1234, 1.5f),
       laid_out({{1, " 1 "},
                 {5, " 1,234.00"},
                 {16, "Widgets"},
                 {56, "      $1.50"},
                 {69, "  $1,851.00"}})},
      {"C price 0", item_line("further text", 0, 0), laid_out({{1, " 1 "}, {16, "further text"}})},
      {"C price 0, not taxable: no NTX", item_line("further text", 0, 0, true),
       laid_out({{1, " 1 "}, {16, "further text"}})},
      {"D not taxable, no quantity", item_line("Labour", 0, 7.25f, true),
       laid_out(
           {{1, " 1 "}, {16, "Labour"}, {53, "NTX"}, {56, "      $7.25"}, {69, "      $7.25"}})},
      {"D with a negative price", item_line("Refund", 0, -5, true),
       laid_out(
           {{1, " 1 "}, {16, "Refund"}, {53, "NTX"}, {56, "     $-5.00"}, {69, "     $-5.00"}})},
      {"E not taxable, quantity", item_line("Hours", 3, 20, true),
       laid_out({{1, " 1 "},
                 {5, "     3.00"},
                 {16, "Hours"},
                 {53, "NTX"},
                 {56, "     $20.00"},
                 {69, "     $60.00"}})},
      {"F nothing", item_line("", 0, 0), " "},
      {"a price without a description: its amounts", no_description(3, false),
       laid_out({{1, " 1 "}, {56, "      $3.00"}, {69, "      $6.00"}})},
      {"the same not taxable: NTX and what it added, nothing", no_description(3, true),
       laid_out({{1, " 1 "}, {53, "NTX"}, {56, "      $3.00"}, {69, "      $0.00"}})},
      {"a quantity flag of neither 0 nor 1", flagged(),
       laid_out({{1, " 1 "}, {16, "Odd flag"}, {56, "      $4.00"}, {69, "     $12.00"}})},
      {"37 characters end by column 52", item_line(std::string(37, 'd'), 0, 1),
       laid_out(
           {{1, " 1 "}, {16, std::string(37, 'd')}, {56, "      $1.00"}, {69, "      $1.00"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    PrintFixture f;
    put_items(f.sheet, {c.item});
    f.print();
    const auto l = f.lines();
    // Each form must take exactly one line, or the totals below would move.
    ASSERT_EQ(l.size(), 66u);
    EXPECT_EQ(l[17], c.line);
  }
}

TEST(Printout, ATwoDigitItemNumberEndsInColumn4) {
  PrintFixture f;
  std::vector<InvoiceItem> items(9, item_line("x", 0, 0));
  items.push_back(item_line("Tenth", 2, 1));
  put_items(f.sheet, items);
  f.print();
  // " 10 " fills columns 1 to 4 and the quantity field starts in column 5, so the two meet without
  // overlapping.
  EXPECT_EQ(f.lines()[26], laid_out({{1, " 10 "},
                                     {5, "     2.00"},
                                     {16, "Tenth"},
                                     {56, "      $1.00"},
                                     {69, "      $2.00"}}));
}

TEST(Printout, ATextPastTheNextTabStartsANewLineAndNothingIsCut) {
  PrintFixture f;
  // 45 characters from column 16 reach column 60, past the price's column 56. The tab can only be
  // met on the next line, so the amounts go there.
  const std::string long_description(45, 'L');
  put_items(f.sheet, {item_line(long_description, 0, 1)});
  f.print();
  const auto l = f.lines();
  EXPECT_EQ(l[17], laid_out({{1, " 1 "}, {16, long_description}}));
  EXPECT_EQ(l[18], laid_out({{56, "      $1.00"}, {69, "      $1.00"}}));
  // One line more than a form: the item area does not give a line back for the wrapped one.
  EXPECT_EQ(l.size(), 67u);
}

TEST(Printout, ItemAreaIs26LinesWithOneOr25Items) {
  for (int count : {1, 25}) {
    SCOPED_TRACE(count);
    PrintFixture f;
    put_items(f.sheet,
              std::vector<InvoiceItem>(static_cast<std::size_t>(count), item_line("Item", 0, 1)));
    f.print();
    // The LF run after the last item: 24 line feeds after one item, none after 25.
    const std::string last_item = laid_out({{1, count == 1 ? " 1 " : " 25 "},
                                            {16, "Item"},
                                            {56, "      $1.00"},
                                            {69, "      $1.00"}}) +
                                  crlf;
    const std::size_t end = f.bytes().find(last_item) + last_item.size();
    // With one item 26 bytes are compared, 24 line feeds and the two of the line end; with 25
    // items only the line end's two. An item count that changed without this run would shift the
    // totals.
    EXPECT_EQ(f.bytes().substr(end, 26 - count + 1), lf_run(25 - count));
    EXPECT_EQ(f.lines()[17 + 26], laid_out({{70, short_rule_196}}));
  }
}

TEST(Printout, TotalsLinesWithoutDiscountTaxesOrShipping) {
  PrintFixture f;
  put_example(f);
  f.sheet.discount_percent = 0;
  // Shipping and the taxes are printed only when above 0, so a negative amount leaves a blank line
  // just as 0 does.
  f.sheet.shipping_charge = -1;  // below 0: no line, like 0
  f.totals.shown_city_tax = 0;
  f.totals.shown_state_tax = -0.5f;
  f.totals.shown_third_tax = 0.75f;
  f.print();
  const auto l = f.lines();
  const std::vector<std::string> totals(l.begin() + 43, l.begin() + 55);
  // Without a discount three lines are blank, the discount, the rule under it and the net price,
  // since the net price would only repeat the subtotal. The next two are the city and state taxes,
  // and the one after COUNTY TAX is the shipping.
  const std::vector<std::string> want = {
      laid_out({{70, short_rule_196}}),
      laid_out({{59, "SUBTOTAL"}, {69, "     $32.25"}}),
      " ",
      " ",
      " ",
      " ",
      " ",
      laid_out({{51, "COUNTY TAX"}, {69, "      $0.75"}}),
      " ",
      laid_out({{70, short_rule_196}}),
      laid_out({{2, "Thank you for your order"}, {62, "TOTAL"}, {69, "     $35.60"}}),
      rule_196,
  };
  EXPECT_EQ(totals, want);
}

TEST(Printout, DisclaimerAndBottomKeepTheirHeights) {
  struct Case {
    const char* what;
    float margin;
    std::string d3;
    std::string d1;
    std::string tail;  // from the line after the totals' rule to the page's end
  };
  const Case cases[] = {
      {"no disclaimer, margin", 1, "", "", lf_run(5) + lf_run(4)},
      {"only line 3", 1, "Three", "",
       crlf + crlf + "Three" + crlf + crlf + " " + crlf + " " + crlf + lf_run(4)},
      {"no margin: its six lines at the bottom", 0, "", "One",
       "One" + crlf + crlf + crlf + crlf + " " + crlf + " " + crlf + lf_run(5) + lf_run(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintFixture f;
    put_example(f);
    f.setup.top_margin_feed = c.margin;
    f.setup.disclaimer_1 = c.d1;
    f.setup.disclaimer_3 = c.d3;
    f.print();
    const std::string end_of_totals = rule_196 + crlf;
    // The full rule is printed more than once on a page, so the search runs from the end to find
    // the one that closes the totals.
    const std::size_t at = f.bytes().rfind(end_of_totals) + end_of_totals.size();
    // Comparing bytes and not just lines shows how the height is made: an empty disclaimer line
    // among filled ones is a bare line end, while the two lines after the block hold a space.
    EXPECT_EQ(f.bytes().substr(at), c.tail);
    EXPECT_EQ(f.lines().size(), 66u);
    EXPECT_EQ(f.bytes().starts_with("I N V O I C E"), c.margin == 0);
  }
}

TEST(Printout, AMarginValueNeither0Nor1StillMakes66Lines) {
  PrintFixture f;
  put_example(f);
  // Only a margin of exactly 1 goes to the top of the page. Any other value is treated like 0 and
  // its six lines are added at the bottom, so the height stays the same.
  f.setup.top_margin_feed = 2;
  f.print();
  EXPECT_TRUE(f.bytes().starts_with("I N V O I C E"));
  EXPECT_EQ(f.lines().size(), 66u);
}

TEST(Printout, AKeyAfterAnItemLineStopsThePageThere) {
  const std::vector<InvoiceItem> items = {item_line("One", 0, 1), item_line("Two", 0, 1),
                                          item_line("Three", 0, 1)};
  PrintFixture f;
  put_items(f.sheet, items);
  // The last argument makes a key wait at the first look at the keyboard. The look comes after the
  // item line is sent, so one item is printed even when the key was there before.
  EXPECT_EQ(f.print(1, 1, 1), CopyResult::stopped);
  EXPECT_EQ(f.polls, 1);
  const std::string first =
      laid_out({{1, " 1 "}, {16, "One"}, {56, "      $1.00"}, {69, "      $1.00"}}) + crlf;
  // Nothing may follow the item line, not even line feeds to the end of the form: the paper stays
  // where the operator stopped it.
  EXPECT_TRUE(f.bytes().ends_with(first));

  // Without a key every item line is followed by one look at the keyboard.
  PrintFixture g;
  put_items(g.sheet, items);
  EXPECT_EQ(g.print(), CopyResult::completed);
  // Three items make three looks; the empty lines that fill up the item area and the totals make
  // none, so a key pressed after the last look no longer stops this page.
  EXPECT_EQ(g.polls, 3);
}

}  // namespace
}  // namespace korvane
