/*
 * Turns typed or loaded sheet values into the forms the program works with.
 */
#include "records/invoice_sheet.h"

#include <algorithm>
#include <cmath>

namespace korvane {

void normalise_quantity(InvoiceItem& item) {
  // Run once per typed quantity: a second call would find the 1 and mark it as given.
  if (item.quantity == 0) {
    item.quantity_given = 0;
    item.quantity = 1;
  } else {
    item.quantity_given = 1;
  }
}

int last_slot(float count) {
  // NaN also ends here; 2.7 gives 2 and 55 gives 40.
  if (!(count >= 1)) return 0;
  return static_cast<int>(std::min(std::floor(count), static_cast<float>(item_slots)));
}

bool tax_flag_on(const std::string& flag) {
  return flag == "Y" || flag == "y";
}

bool marks_non_taxable(std::string_view price_answer) {
  return !price_answer.empty() && (price_answer.back() == 'N' || price_answer.back() == 'n');
}

}  // namespace korvane
