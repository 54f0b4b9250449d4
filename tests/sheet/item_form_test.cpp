// The one rule for an item line's layout, which the screen and the paper share.
#include "sheet/item_form.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// Order matters where several conditions could fit: price 0 wins over the N flag, so a free line
// shows no NTX. Any other price counts, even -5. The N must be a capital, and a quantity_given
// other than 0 or 1 matches no form.
TEST(ItemForm, EachLineTakesTheFirstFormWhoseConditionHolds) {
  struct Case {
    const char* name;
    const char* description;
    float quantity_given;
    float price;
    const char* non_taxable;
    ItemForm form;
  };
  const Case cases[] = {
      {"taxable, no quantity", "Bolts", 0, 2, "", ItemForm::priced},
      {"taxable with quantity", "Bolts", 1, 2, "", ItemForm::priced_with_quantity},
      {"price 0", "Note", 1, 0, "", ItemForm::description_only},
      {"price 0, non-taxable: no NTX", "Note", 0, 0, "N", ItemForm::description_only},
      {"non-taxable, no quantity", "Labour", 0, 7.25f, "N", ItemForm::non_taxable},
      {"non-taxable with quantity", "Labour", 1, 7.25f, "N", ItemForm::non_taxable_with_quantity},
      {"negative price", "Refund", 0, -5, "N", ItemForm::non_taxable},
      {"a lower-case n is taxable", "Bolts", 0, 2, "n", ItemForm::priced},
      {"nothing at all", "", 0, 0, "", ItemForm::empty},
      {"a price but no description", "", 1, 3, "", ItemForm::unmatched},
      {"a quantity flag from a file", "Bolts", 2, 3, "", ItemForm::unmatched},
  };
  for (const Case& c : cases) {
    InvoiceItem item;
    item.description = c.description;
    // Only the flag is set, not the quantity itself, so the cases show that the form depends on
    // quantity_given.
    item.quantity_given = c.quantity_given;
    item.unit_price = c.price;
    item.non_taxable = c.non_taxable;
    EXPECT_EQ(item_form(item), c.form) << c.name;
  }
}

// Ties the forms to the columns that are drawn. Empty and unmatched lines show none of the three,
// just like a description alone, so a caller that must tell them apart has to look at the form
// itself.
TEST(ItemForm, WhatEachFormShows) {
  struct Case {
    ItemForm form;
    bool quantity, price, ntx;
  };
  const Case cases[] = {
      {ItemForm::priced, false, true, false},
      {ItemForm::priced_with_quantity, true, true, false},
      {ItemForm::description_only, false, false, false},
      {ItemForm::non_taxable, false, true, true},
      {ItemForm::non_taxable_with_quantity, true, true, true},
      {ItemForm::empty, false, false, false},
      {ItemForm::unmatched, false, false, false},
  };
  for (const Case& c : cases) {
    // The trace prints the form's number, as the cases carry no name.
    SCOPED_TRACE(static_cast<int>(c.form));
    EXPECT_EQ(shows_quantity(c.form), c.quantity);
    EXPECT_EQ(shows_price(c.form), c.price);
    EXPECT_EQ(shows_ntx(c.form), c.ntx);
  }
}

}  // namespace
}  // namespace korvane
