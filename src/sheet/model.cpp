#include "sheet/model.h"

#include <algorithm>
#include <cmath>

#include "app/program.h"
#include "sheet/sheet_commands.h"

namespace korvane {

void normalise_quantity(InvoiceItem& item) {
  if (item.quantity == 0) {
    item.quantity_given = 0;
    item.quantity = 1;
  } else {
    item.quantity_given = 1;
  }
}

int last_slot(float count) {
  if (!(count >= 1)) return 0;
  return static_cast<int>(std::min(std::floor(count), static_cast<float>(item_slots)));
}

bool tax_flag_on(const std::string& flag) {
  return flag == "Y" || flag == "y";
}

Next clear_entire_sheet(Program&) {
  // Nothing of the program outlives it: everything starts again from the files.
  return Next::restart;
}

void clear_all_but_customer(Program& p) {
  InvoiceSheet& s = p.sheet;
  s.item_count = 0;
  p.control.selected_item = 0;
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
  p.control.customer_kept = 1;
}

}  // namespace korvane
