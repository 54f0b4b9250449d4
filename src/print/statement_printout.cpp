/*
 * Lays a finished statement out on fixed-length forms through the printer channel. print_statement
 * settles the page count first, then for each page sends the header, the customer block, a
 * constant number of body rows and the footer, and feeds to the form's end. The page loop carries
 * the position in the statement's lines, and the channel's line count tells how much paper a page
 * took.
 */
#include "print/statement_printout.h"

#include <algorithm>

#include "base/numbers.h"
#include "print/letterhead.h"

namespace korvane {

namespace {

constexpr long page_lines = 66;

std::string money(std::int64_t cents) {
  return format_using(money_mask, static_cast<float>(static_cast<double>(cents) / 100.0));
}

void page_line(PrinterChannel& out, int page, int pages) {
  out.send_text("PAGE");
  out.send_number(static_cast<float>(page));
  out.send_text("of");
  out.send_number(static_cast<float>(pages));
}

void header(PrinterChannel& out, const Setup& setup, int page, int pages, const std::string& date) {
  const bool plain = setup.letterhead_wanted == "N" || setup.letterhead_wanted == "n" ||
                     letterhead_codes(setup) == LetterheadCodes::unusable;
  // The page line goes in as a callback, so the letterhead code decides when it is sent. A false
  // result falls through to the plain header.
  if (!plain && print_letterhead_lines(out, setup, statement_title,
                                       [&] { page_line(out, page, pages); }, date))
    return;
  out.send_text(statement_title);
  out.end_line();
  page_line(out, page, pages);
  out.end_line();
  out.send_text("DATE " + date);
  out.end_line();
  out.blank_line();
}

void customer_block(PrinterChannel& out, const Statement& s, const Setup& setup) {
  const std::string rule = long_rule(setup);
  print_customer_block(out, s.name, s.address, s.city, rule);
  out.send_text("DATE");
  send_at(out, 12, "NUMBER");
  send_at(out, 23, "DESCRIPTION");
  send_at(out, 51, "CHARGES");
  send_at(out, 62, "CREDITS");
  send_at(out, 73, "BALANCE");
  out.end_line();
  out.send_text(rule);
  out.end_line();
}

void body_line(PrinterChannel& out, const StatementLine& l) {
  out.send_text(printed_date(l.date));
  send_at(out, 12, l.number.file_form());
  // Cut to 24 characters, columns 23 to 46, so that a long description stops before the charge at
  // column 47.
  send_at(out, 23, l.description.substr(0, 24));
  if (l.charge) send_at(out, 47, money(l.charge));
  if (l.credit) send_at(out, 58, money(l.credit));
  send_at(out, 69, money(l.balance));
  out.end_line();
}

void brought_forward(PrinterChannel& out, const Statement& s) {
  // Without a start date the row takes the date of the first line, or the statement's own date
  // when it has no lines.
  out.send_text(printed_date(s.from.empty() ? s.lines.empty() ? s.as_of : s.lines.front().date
                                            : s.from));
  send_at(out, 23, "BALANCE BROUGHT FORWARD");
  send_at(out, 69, money(s.brought_forward));
  out.end_line();
}

// Eight lines: the rule, the balance due or the page that follows, and on
// the last page the aging under its headings.
void footer(PrinterChannel& out, const Statement& s, const Setup& setup, int page, int pages) {
  const std::string rule = long_rule(setup);
  out.send_text(rule);
  out.end_line();
  if (page < pages) {
    send_at(out, 50, "CONTINUED ON PAGE");
    out.send_number(static_cast<float>(page + 1));
    out.end_line();
    // These match the blank, headings and amounts of the last page, so that both branches take
    // four lines.
    for (int i = 0; i < 3; ++i) out.blank_line();
  } else {
    send_at(out, 58, "BALANCE DUE");
    send_at(out, 69, money(s.balance_due));
    out.end_line();
    out.blank_line();
    send_at(out, 9, "CURRENT");
    send_at(out, 23, "1-30 DAYS");
    send_at(out, 38, "31-60 DAYS");
    send_at(out, 54, "61-90 DAYS");
    send_at(out, 68, "OVER 90 DAYS");
    out.end_line();
    // One column for each aging amount: the loop runs to the size of aging, so this array must
    // never be the shorter.
    const int columns[] = {5, 21, 37, 53, 69};
    for (std::size_t i = 0; i < s.aging.size(); ++i) send_at(out, columns[i], money(s.aging[i]));
    out.end_line();
  }
  out.send_text(rule);
  out.end_line();
  out.blank_line();
  out.blank_line();
}

}  // namespace

std::string printed_date(const std::string& iso) {
  if (iso.size() != 10) return iso;
  return iso.substr(5, 2) + "-" + iso.substr(8, 2) + "-" + iso.substr(0, 4);
}

int statement_pages(const Statement& s) {
  // The extra row is the balance brought forward. 29 lines make 30 rows and one page; 30 lines
  // make 31 rows, and (31 + 29) / 30 gives 2.
  const int rows = 1 + static_cast<int>(s.lines.size());
  return std::max(1, (rows + statement_lines_per_page - 1) / statement_lines_per_page);
}

void print_statement(PrinterChannel& out, const Statement& s, const Setup& setup) {
  const int pages = statement_pages(s);
  const bool top_margin = setup.top_margin_feed == 1;
  const std::string date = printed_date(s.as_of);
  std::size_t next = 0;
  for (int page = 1; page <= pages; ++page) {
    // Taken before the top margin, so that the margin counts toward the 66 lines.
    const long first_line = out.paper_lines();
    if (top_margin) out.send_lf_run(5);
    header(out, setup, page, pages, date);
    customer_block(out, s, setup);
    int used = 0;
    // The balance brought forward uses one of the 30 rows, as statement_pages reckons: page 1
    // holds 29 lines, later pages 30.
    if (page == 1) {
      brought_forward(out, s);
      ++used;
    }
    for (; used < statement_lines_per_page && next < s.lines.size(); ++used) body_line(out, s.lines[next++]);
    for (; used < statement_lines_per_page; ++used) out.blank_line();
    footer(out, s, setup, page, pages);
    // Each page ends on the last line of its form, as a document's copy does.
    const long left = (page_lines - (out.paper_lines() - first_line) % page_lines) % page_lines;
    // A page that took 60 lines leaves 6 and asks for a run of 5; one that took exactly 66 leaves
    // 0 and feeds nothing.
    if (left > 0) out.send_lf_run(static_cast<int>(left - 1));
  }
}

}  // namespace korvane
