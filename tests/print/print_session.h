#pragma once
// A session ready to print: a setup file with the print settings given, and a
// sheet with a customer, two items and its totals put into the records, as a
// sheet display leaves them.
#include <string>

#include "base/numbers.h"
#include "support/session.h"

namespace korvane::testing {

struct PrintSettings {
  std::string letterhead_wanted = "N";
  std::string expanded_on_code = "14";
  float top_margin = 1;
  std::string default_copies = "1";
  std::string ask_copies = "Y";
  std::string ask_labels = "Y";
  std::string auto_labels = "N";
};

inline std::string print_setup_text(const PrintSettings& p) {
  auto q = [](const std::string& t) { return "\"" + t + "\""; };
  std::string t;
  t += "\"3\",\"ACME WIDGET CO\",\"12 MAIN STREET\",\"SPRINGFIELD IL 62701\",\"(217) 555-0100\","
       "\"Thank you for your order\",\"COUNTY\"," +
       q(p.letterhead_wanted) + ",\"\"\r\n";
  t += "\"\",\"Y\",\"N\",\"Y\",\"N\"\r\n";
  t +=
      "7.000000029802322E-002,5.000000074505806E-002,0,0,0," + p.expanded_on_code + ",20,15,18\r\n";
  t += file_number(p.top_margin) + ",196,\"I N V O I C E\",\"INVOICE\"," + p.default_copies +
       ",40,\"Y\",\"Y\"\r\n";
  t += "\"Y\",\"Y\",\"N\",\"Y\"," + q(p.ask_copies) + "," + q(p.ask_labels) + "," +
       q(p.auto_labels) + "\r\n";
  for (int i = 0; i < 4; ++i) t += "\"\"\r\n";
  return t;
}

// A sheet as New Sheet and its display leave it; `use_defaults` is the
// answer given when the sheet was started.
inline void put_print_sheet(Program& p, const std::string& use_defaults) {
  p.sheet.customer_name = "Jane Doe";
  p.sheet.customer_address = "12 Elm Street";
  p.sheet.customer_city = "Springfield IL 62701";
  for (int i : {1, 2}) {
    InvoiceItem& item = p.sheet.items[static_cast<std::size_t>(i)];
    item.description = "Item " + std::to_string(i);
    item.quantity = 1;
    item.unit_price = 2;
    item.taxable_extension = 2;
  }
  p.sheet.item_count = 2;
  p.totals.subtotal = 4;
  p.totals.shown_total = 4;
  p.control.use_defaults = use_defaults;
}

// The files and the sheet.
inline void prepare_print(Session& s, const PrintSettings& settings = {},
                          const std::string& use_defaults = "N") {
  s.write_file("INVSETUP", print_setup_text(settings));
  s.write_file("INVN", "1001\r\n");
  put_print_sheet(s.program(), use_defaults);
}

}  // namespace korvane::testing
