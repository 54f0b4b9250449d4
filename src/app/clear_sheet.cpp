#include "app/clear_sheet.h"

#include <string>

#include "ui/colour_pairs.h"
#include "base/keys.h"
#include "files/serial_number.h"

namespace korvane {

void clear_all_but_customer(Program& p) {
  InvoiceSheet& s = p.sheet;
  s.item_count = 0;
  for (InvoiceItem& item : s.items) item = InvoiceItem{};
  s.discount_percent = 0;
  s.comment.clear();
  s.city_tax_flag.clear();
  s.state_tax_flag.clear();
  s.third_tax_flag.clear();
  s.shipping_charge = 0;
  // Of the totals only the shown total and the shown city and state tax
  // outlive the clear; the shown third tax goes with the rest.
  const SheetTotals before = p.totals;
  p.totals = SheetTotals{};
  p.totals.shown_total = before.shown_total;
  p.totals.shown_city_tax = before.shown_city_tax;
  p.totals.shown_state_tax = before.shown_state_tax;
  p.control.customer_kept = true;
}

Next clear_sheet_dialog(Program& p) {
  auto& con = p.con;
  const std::string rule(78, '\xC4');
  use_frame(p);
  con.print_at(1, 1, "\xDA" + rule + "\xBF");
  for (int row = 2; row <= 6; ++row) {
    con.print_at(row, 1, "\xB3");
    con.print_at(row, 80, "\xB3");
  }
  con.print_at(7, 1, "\xC0" + rule + "\xD9");

  print_with_hot_letters(con, p.state.colours, 3, 3, "[{1}] Clear entire invoice");
  print_with_hot_letters(con, p.state.colours, 5, 3,
                         "[{2}] Clear all but customer's name and address");
  print_with_hot_letters(con, p.state.colours, 9, 27, "[Press {1}-{2}] or [ESC] Menu");

  for (;;) {
    const Key k = con.wait_key();
    const bool may_finish = sheet_may_be_cleared(p.state);
    if (k == key::esc) return Next::main_menu;
    if (k == Key('1') && may_finish) {
      finish_sheet_on_clear(p, ClearChoice::entire_invoice);
      // Nothing of the program outlives it: everything starts again from the files.
      return Next::restart;
    }
    if (k == Key('2') && may_finish) {
      finish_sheet_on_clear(p, ClearChoice::all_but_customer);
      clear_all_but_customer(p);
      return Next::main_menu;
    }
    con.beep();
  }
}

}  // namespace korvane
