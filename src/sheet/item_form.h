#pragma once
// Which layout an item line takes, on the screen and on paper alike.
#include "records/invoice_sheet.h"

namespace korvane {

enum class ItemForm {
  priced,                     // taxable, no quantity shown: number, description, price, extension
  priced_with_quantity,       // the same with the quantity after the number
  description_only,           // a price of 0, taxable or not: number and description
  non_taxable,                // as priced, with "NTX" before the price
  non_taxable_with_quantity,  // as priced_with_quantity, with "NTX"
  empty,                      // no description and no price
  unmatched,  // a price but no description, or a quantity flag that is neither 0 nor 1
};

ItemForm item_form(const InvoiceItem& item);

// What a form shows besides the number and the description.
bool shows_quantity(ItemForm form);
bool shows_price(ItemForm form);  // price and extension
bool shows_ntx(ItemForm form);

}  // namespace korvane
