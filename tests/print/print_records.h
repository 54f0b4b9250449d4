#pragma once
// The records a printed page is made of, put straight into place, and the
// page printed on the test printer; shared by the tests of the printout,
// the letterhead and the labels.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/printer_channel.h"
#include "print/printout.h"
#include "records/setup_record.h"
#include "records/invoice_sheet.h"
#include "support/fake_printer.h"
#include "support/paper_lines.h"

namespace korvane::testing {

// Invoice title, box-line rules, top margin on, no letterhead, the third tax
// "COUNTY", the letterhead at column 40 in the codes of printer choice 1.
inline Setup print_setup() {
  Setup s;
  s.print_document_name = "I N V O I C E";
  s.line_style_char = 196;
  s.top_margin_feed = 1;
  s.letterhead_wanted = "N";
  s.third_tax_name = "COUNTY";
  s.letterhead_tab = 40;
  s.company_name = "ACME WIDGET CO";
  s.company_street = "12 MAIN STREET";
  s.company_city_state_zip = "SPRINGFIELD IL 62701";
  s.company_phone = "(217) 555-0100";
  s.expanded_on_esc = "Y";
  s.expanded_on_code = 14;
  s.expanded_off_esc = "N";
  s.expanded_off_code = 20;
  s.condensed_on_esc = "Y";
  s.condensed_on_code = 15;
  s.condensed_off_esc = "N";
  s.condensed_off_code = 18;
  return s;
}

// An item line: no quantity when `quantity` is 0.
inline InvoiceItem item_line(std::string description, float quantity, float price,
                             bool non_taxable = false) {
  InvoiceItem i;
  i.description = std::move(description);
  i.quantity = quantity;
  normalise_quantity(i);
  i.unit_price = price;
  i.non_taxable = non_taxable ? "N" : "";
  const float extension = i.quantity * price;
  (non_taxable ? i.non_taxable_extension : i.taxable_extension) = extension;
  return i;
}

inline void put_items(InvoiceSheet& sheet, const std::vector<InvoiceItem>& items) {
  int n = 0;
  for (const InvoiceItem& i : items) sheet.items[static_cast<std::size_t>(++n)] = i;
  sheet.item_count = static_cast<float>(n);
}

// A page's records and the printer it goes to.
struct PrintFixture {
  InvoiceSheet sheet;
  SheetTotals totals;
  Setup setup = print_setup();
  SerialNumber serial{1001};
  FakePrinter printer;
  PrinterChannel channel{printer};
  int polls = 0;

  PrintedDocument document() const { return {sheet, totals, setup, serial, "03-05-1990"}; }

  // One copy; the stop key is pressed at poll `stop_at` (from 1), never for 0.
  CopyResult print(float copy = 1, float copies = 1, int stop_at = 0) {
    return print_document_copy(channel, document(), copy, copies,
                               [this, stop_at] { return ++polls == stop_at; });
  }
  const std::string& bytes() const { return printer.bytes(); }
  std::vector<std::string> lines() const { return paper_lines(printer.bytes()); }
};

// A line as the channel lays it out: each text at its column, spaces before
// it, nothing after the last.
inline std::string laid_out(std::initializer_list<std::pair<int, std::string_view>> fields) {
  std::string line;
  for (const auto& [col, text] : fields) {
    line.resize(static_cast<std::size_t>(col - 1), ' ');
    line += text;
  }
  return line;
}

inline const std::string crlf = "\r\n";
inline std::string lf_run(int n) {
  return std::string(static_cast<std::size_t>(n), '\n') + crlf;
}
inline const std::string rule_196(79, '\xC4');
inline const std::string short_rule_196(10, '\xC4');

}  // namespace korvane::testing
