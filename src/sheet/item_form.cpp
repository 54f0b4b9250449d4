/*
 * Sorts an item line into one layout by its description, price, tax mark and quantity flag, tested
 * in that order; the shows_ functions turn the result back into the parts to draw.
 */
#include "sheet/item_form.h"

namespace korvane {

ItemForm item_form(const InvoiceItem& item) {
  const bool described = !item.description.empty();
  const bool priced = item.unit_price != 0;
  if (!described) return priced ? ItemForm::unmatched : ItemForm::empty;
  // Comes before the quantity test, so a described line with price 0 is description_only even when
  // its flag is 5.
  if (!priced) return ItemForm::description_only;
  const bool taxable = item.non_taxable != "N";
  if (item.quantity_given == 0) return taxable ? ItemForm::priced : ItemForm::non_taxable;
  if (item.quantity_given == 1)
    return taxable ? ItemForm::priced_with_quantity : ItemForm::non_taxable_with_quantity;
  return ItemForm::unmatched;
}

bool shows_quantity(ItemForm form) {
  return form == ItemForm::priced_with_quantity || form == ItemForm::non_taxable_with_quantity;
}

bool shows_price(ItemForm form) {
  return form == ItemForm::priced || form == ItemForm::priced_with_quantity || shows_ntx(form);
}

bool shows_ntx(ItemForm form) {
  return form == ItemForm::non_taxable || form == ItemForm::non_taxable_with_quantity;
}

}  // namespace korvane
