// A statement of account on the forms: every page 66 lines whatever the
// margin and the header, numbered, the first with the balance brought
// forward, the last with the balance due and the aging, the letterhead in
// the printer's codes.
#include "print/statement_printout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/numbers.h"
#include "print_records.h"

namespace korvane {
namespace {

using testing::laid_out;
using testing::paper_lines;
using testing::print_setup;
using testing::rule_196;

// Expected money text, made with the mask from base/numbers.h. The cents are divided as a double
// and narrowed to float once, so 12345 becomes the float nearest 123.45.
std::string m(std::int64_t cents) {
  return format_using(money_mask, static_cast<float>(static_cast<double>(cents) / 100));
}

// Builds a statement whose lines alternate a charge and a credit of 1000 cents from a 12345
// balance. The balance due is therefore 13345 after an odd count and 12345 after an even one, zero
// included.
Statement statement_of_lines(int count) {
  Statement s;
  s.name = "Harbor Marine";
  s.address = "1 Dock Road";
  s.city = "Portside, ME 04101";
  s.from = "2026-11-01";
  s.to = s.as_of = "2026-12-31";
  s.brought_forward = 12345;
  std::int64_t running = s.brought_forward;
  for (int i = 0; i < count; ++i) {
    StatementLine l;
    l.date = "2026-12-15";
    l.number = SerialNumber(1001 + i);
    // The payment text is longer than its column, so the printout has to cut it.
    l.description = i % 2 ? "PAYMENT check 5512 and more words" : "I N V O I C E";
    (i % 2 ? l.credit : l.charge) = 1000;
    running += i % 2 ? -1000 : 1000;
    l.balance = running;
    s.lines.push_back(l);
  }
  s.balance_due = running;
  // Fixed amounts, not worked out from the lines; they include a zero and a negative.
  s.aging = {100, 200, 0, -300, 12345};
  return s;
}

TEST(StatementPrintout, EveryPageIsAFormNumberedTheLastWithTheBalanceDueAndTheAging) {
  // The balance brought forward takes a body row too, so 29 lines fill one page of 30 rows, 30
  // lines need a second page, and 89 lines fill three.
  const struct {
    int lines;
    int pages;
    int top_margin;
    const char* letterhead;
  } cases[] = {{0, 1, 1, "N"}, {29, 1, 1, "N"}, {30, 2, 0, "N"}, {70, 3, 1, "Y"}, {89, 3, 0, "Y"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    korvane::Setup setup = print_setup();
    setup.top_margin_feed = static_cast<float>(c.top_margin);
    setup.letterhead_wanted = c.letterhead;
    const Statement s = statement_of_lines(c.lines);
    EXPECT_EQ(statement_pages(s), c.pages);
    testing::FakePrinter printer;
    PrinterChannel channel(printer);
    print_statement(channel, s, setup);
    const std::vector<std::string> lines = paper_lines(printer.bytes());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(66 * c.pages));
    // The margin moves the text down six lines, yet the page stays at 66, so page starts below
    // remain multiples of 66.
    const std::size_t top = c.top_margin ? 6 : 0;
    for (int page = 1; page <= c.pages; ++page) {
      const std::size_t at = static_cast<std::size_t>(page - 1) * 66 + top;
      const std::string count = "PAGE " + std::to_string(page) + " of " + std::to_string(c.pages) + " ";
      EXPECT_EQ(lines[at].substr(0, 17), "S T A T E M E N T");
      EXPECT_EQ(lines[at + 1].substr(0, count.size()), count);
      EXPECT_EQ(lines[at + 2].substr(0, 15), "DATE 12-31-2026");
      EXPECT_EQ(lines[at + 5], laid_out({{1, "TO:"}, {8, "Harbor Marine"}}));
      EXPECT_EQ(lines[at + 8], rule_196);
      // Body rows begin 11 lines below the heading; the foot comes one line after the row
      // following the last of them.
      const std::string& foot = lines[at + 11 + statement_lines_per_page + 1];
      if (page < c.pages) {
        EXPECT_EQ(foot, laid_out({{50, "CONTINUED ON PAGE "}, {68, std::to_string(page + 1) + " "}}));
      } else {
        EXPECT_EQ(foot, laid_out({{58, "BALANCE DUE"}, {69, m(s.balance_due)}}));
      }
    }
    // The first line of the first page brings the balance forward.
    EXPECT_EQ(lines[top + 11], laid_out({{1, "11-01-2026"}, {23, "BALANCE BROUGHT FORWARD"}, {69, m(12345)}}));
    if (c.lines > 0) {
      EXPECT_EQ(lines[top + 12], laid_out({{1, "12-15-2026"}, {12, "1001"}, {23, "I N V O I C E"},
                                            {47, m(1000)}, {69, m(13345)}}));
    }
    // The description holds 24 characters, columns 23 to 46. Column 47, where a charge would
    // start, must be blank for a payment.
    if (c.lines > 1) {
      EXPECT_EQ(lines[top + 13].substr(0, 47),
                laid_out({{1, "12-15-2026"}, {12, "1002"}, {23, "PAYMENT check 5512 and m"}}) + " ");
    }
    // Index just past the last page's body rows; the aging headings stand two lines below the
    // balance due.
    const std::size_t last = static_cast<std::size_t>(c.pages - 1) * 66 + top + 11 + statement_lines_per_page;
    EXPECT_EQ(lines[last + 3], laid_out({{9, "CURRENT"}, {23, "1-30 DAYS"}, {38, "31-60 DAYS"},
                                         {54, "61-90 DAYS"}, {68, "OVER 90 DAYS"}}));
    EXPECT_EQ(lines[last + 4], laid_out({{5, m(100)}, {21, m(200)}, {37, m(0)}, {53, m(-300)}, {69, m(12345)}}));
    // With the letterhead, the company name in the codes of printer choice 1.
    const bool codes = printer.bytes().find("\x1b\x0e" "ACME WIDGET CO\x14") != std::string::npos;
    // The literal above is split because a hex escape would otherwise swallow the A and C of the
    // name.
    EXPECT_EQ(codes, std::string(c.letterhead) == "Y");
  }
}

}  // namespace
}  // namespace korvane
