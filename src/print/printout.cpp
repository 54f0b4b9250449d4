#include "print/printout.h"

#include <algorithm>
#include <string>

#include "base/numbers.h"
#include "print/letterhead.h"
#include "sheet/item_form.h"

namespace korvane {

namespace {

// The item area holds 25 item lines and at least one empty line.
constexpr int item_area_end = 36;
constexpr int first_item_line = 11;
constexpr long page_lines = 66;

std::string money(float value) {
  return format_using(money_mask, value);
}

void plain_header(PrinterChannel& out, const PrintedDocument& doc, float copy, float copies) {
  out.send_text(doc.setup.print_document_name);
  out.end_line();
  send_copy_line(out, doc, copy, copies);
  out.end_line();
  out.send_text("DATE " + doc.date);
  out.end_line();
  out.blank_line();
}

void address_block(PrinterChannel& out, const PrintedDocument& doc) {
  const InvoiceSheet& s = doc.sheet;
  const std::string rule = long_rule(doc.setup);
  print_customer_block(out, s.customer_name, s.customer_address, s.customer_city, rule);
  out.send_text("ITEM# ");
  send_at(out, 7, "QUAN/HRS");
  send_at(out, 20, "DESCRIPTION OF ITEM / WORK");
  send_at(out, 59, "PRICE EA");
  send_at(out, 71, "EXT.PRICE");
  out.end_line();
  out.send_text(rule);
  out.end_line();
}

// One item line in its form. A line that fits no form (a price without a
// description, or a quantity flag from a data file that is neither 0 nor 1)
// prints its number, its description if any, and its price and the extension
// that went into the totals, with "NTX" when it is not taxable: one line, like
// every other, and every amount of the subtotal stands on the page.
void item_line(PrinterChannel& out, const InvoiceItem& item, int number) {
  const ItemForm form = item_form(item);
  if (form == ItemForm::empty) {
    out.blank_line();
    return;
  }
  const bool unmatched = form == ItemForm::unmatched;
  const bool ntx = shows_ntx(form) || (unmatched && item.non_taxable == "N");
  out.send_number(static_cast<float>(number));
  if (shows_quantity(form)) send_at(out, 5, format_using(quantity_mask, item.quantity));
  send_at(out, 16, item.description);
  if (shows_price(form) || unmatched) {
    if (ntx) send_at(out, 53, "NTX");
    send_at(out, 56, money(item.unit_price));
    send_at(out, 69, money(ntx ? item.non_taxable_extension : item.taxable_extension));
  }
  out.end_line();
}

CopyResult item_area(PrinterChannel& out, const PrintedDocument& doc,
                     const StopKeyCheck& stop_key) {
  int line_count = first_item_line;
  const int last = last_slot(doc.sheet.item_count);
  for (int i = 1; i <= last; ++i) {
    item_line(out, doc.sheet.items[static_cast<std::size_t>(i)], i);
    ++line_count;
    if (stop_key()) return CopyResult::stopped;
  }
  // More lines than a page holds (a data file's) end with the line end alone:
  // nothing is cut, and the copy fills a second form.
  out.send_lf_run(std::max(0, item_area_end - line_count));
  return CopyResult::completed;
}

// A line with its label at `label_column` and its amount at column 69, or a
// blank line when the amount is not above 0.
void amount_line(PrinterChannel& out, int label_column, const std::string& label, float amount) {
  if (amount > 0) {
    send_at(out, label_column, label);
    send_at(out, 69, money(amount));
    out.end_line();
  } else {
    out.blank_line();
  }
}

void totals_block(PrinterChannel& out, const PrintedDocument& doc) {
  const InvoiceSheet& s = doc.sheet;
  const SheetTotals& t = doc.totals;
  const std::string rule = short_rule(doc.setup);
  auto short_rule_line = [&] {
    send_at(out, 70, rule);
    out.end_line();
  };

  short_rule_line();
  send_at(out, 59, "SUBTOTAL");
  send_at(out, 69, money(t.subtotal));
  out.end_line();
  if (s.discount_percent > 0) {
    send_at(out, 47, "LESS " + format_using(percent_mask, s.discount_percent) + "% " + "DISCOUNT");
    send_at(out, 69, money(t.discount_amount));
    out.end_line();
    short_rule_line();
    send_at(out, 58, "NET PRICE");
    send_at(out, 69, money(t.net_price));
    out.end_line();
  } else {
    for (int i = 0; i < 3; ++i) out.blank_line();
  }
  amount_line(out, 53, "CITY SALES TAX", t.shown_city_tax);
  amount_line(out, 52, "STATE SALES TAX", t.shown_state_tax);
  amount_line(out, 51, doc.setup.third_tax_name + " TAX", t.shown_third_tax);
  amount_line(out, 50, "SHIPPING & HANDLING", s.shipping_charge);
  short_rule_line();
  send_at(out, 2, s.comment);
  send_at(out, 62, "TOTAL");
  send_at(out, 69, money(t.shown_total));
  out.end_line();
  out.send_text(long_rule(doc.setup));
  out.end_line();
}

void disclaimer_block(PrinterChannel& out, const Setup& setup) {
  const std::string* lines[] = {&setup.disclaimer_1, &setup.disclaimer_2, &setup.disclaimer_3,
                                &setup.disclaimer_4};
  if (std::all_of(std::begin(lines), std::end(lines), [](auto* l) { return l->empty(); })) {
    out.send_lf_run(5);
    return;
  }
  for (const std::string* line : lines) {
    out.send_text(*line);
    out.end_line();
  }
  out.blank_line();
  out.blank_line();
}

}  // namespace

CopyResult print_document_copy(PrinterChannel& out, const PrintedDocument& doc, float copy,
                               float copies, const StopKeyCheck& stop_key,
                               const LastLinesFollow& last_lines_follow) {
  const Setup& setup = doc.setup;
  // The six lines of the top margin go to the bottom of the page without it,
  // so that a margin value other than 0 or 1 still makes a 66-line page.
  const bool top_margin = setup.top_margin_feed == 1;
  const long first_line = out.paper_lines();
  if (top_margin) out.send_lf_run(5);
  if (setup.letterhead_wanted == "N" || setup.letterhead_wanted == "n") {
    plain_header(out, doc, copy, copies);
  } else if (!print_letterhead_header(out, doc, copy, copies)) {
    return CopyResult::stopped;
  }
  address_block(out, doc);
  if (item_area(out, doc, stop_key) == CopyResult::stopped) return CopyResult::stopped;
  if (last_lines_follow) last_lines_follow();
  totals_block(out, doc);
  disclaimer_block(out, setup);
  if (!top_margin) out.send_lf_run(5);
  // The copy ends on the last line of a form, so the next one starts at the
  // top of one: a line the channel wrapped or a field that started a new line
  // (an amount too wide for its mask, a long text) comes out of the bottom
  // margin, and a copy that outgrew its form fills the next.
  const long left = (page_lines - (out.paper_lines() - first_line) % page_lines) % page_lines;
  if (left > 0) out.send_lf_run(static_cast<int>(left - 1));
  return CopyResult::completed;
}

}  // namespace korvane
