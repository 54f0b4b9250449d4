// Clearing all but the customer: what is kept for the next sheet.
#include "app/clear_sheet.h"

#include <gtest/gtest.h>

#include "sheet/sheet_script.h"
#include "support/session.h"

namespace korvane {
namespace {

using testing::Session;

// A finished sheet in every field, then cleared but for the customer.
class ClearAllButCustomer : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the sheet is filled and cleared once per
  // test and the bodies only check the result. The values set here differ from the cleared ones,
  // so a field that the clearing skips shows up as a failure.
  ClearAllButCustomer() {
    InvoiceSheet& sheet = p.sheet;
    sheet.customer_name = "Jane Doe";
    sheet.customer_address = "12 Elm St";
    sheet.customer_city = "Springfield, IL 62701";
    sheet.item_capacity = 25;
    sheet.list_code = "L";
    sheet.item_count = 3;
    // All 40 slots are filled although item_count is 3: clearing that stopped at the count would
    // leave slots 4 to 40 full and fail. Slots are numbered from 1.
    for (int i = 1; i <= 40; ++i) {
      InvoiceItem& item = sheet.items[i];
      item.description = "Line";
      item.quantity = 2;
      item.quantity_given = 1;
      item.unit_price = 3;
      item.non_taxable = "N";
      item.taxable_extension = 6;
      item.non_taxable_extension = 6;
    }
    sheet.discount_percent = 10;
    sheet.comment = "PO 4711";
    sheet.city_tax_flag = "Y";
    sheet.state_tax_flag = "y";
    sheet.third_tax_flag = "Y";
    sheet.shipping_charge = 5;
    // Fourteen different values, so that a total that survives can be told from its neighbours:
    // 11, 12 and 13 are the three expected to stay.
    p.totals = SheetTotals{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    clear_all_but_customer(p);
  }

  Session s;
  // Bound to the program inside `s`, so `s` must stay declared above it: members are initialised
  // in declaration order.
  Program& p = s.program();
};

TEST_F(ClearAllButCustomer, KeepsTheCustomerLinesAndMarksThemKept) {
  EXPECT_EQ(p.sheet.customer_name, "Jane Doe");
  EXPECT_EQ(p.sheet.customer_address, "12 Elm St");
  EXPECT_EQ(p.sheet.customer_city, "Springfield, IL 62701");
  EXPECT_TRUE(p.control.customer_kept);
}

TEST_F(ClearAllButCustomer, EmptiesEveryItemSlot) {
  EXPECT_EQ(p.sheet.item_count, 0);
  for (int i = 1; i <= 40; ++i) {
    const InvoiceItem& item = p.sheet.items[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(item.description, "");
    EXPECT_EQ(item.quantity, 0);
    EXPECT_EQ(item.quantity_given, 0);
    EXPECT_EQ(item.unit_price, 0);
    // The next sheet's line in this slot is taxable unless its price says N.
    EXPECT_EQ(item.non_taxable, "");
    EXPECT_EQ(item.taxable_extension, 0);
    EXPECT_EQ(item.non_taxable_extension, 0);
  }
}

TEST_F(ClearAllButCustomer, EmptiesTheOptions) {
  EXPECT_EQ(p.sheet.discount_percent, 0);
  EXPECT_EQ(p.sheet.comment, "");
  EXPECT_EQ(p.sheet.city_tax_flag, "");
  EXPECT_EQ(p.sheet.state_tax_flag, "");
  EXPECT_EQ(p.sheet.third_tax_flag, "");
  EXPECT_EQ(p.sheet.shipping_charge, 0);
}

TEST_F(ClearAllButCustomer, KeepsOnlyTheShownTotalAndShownCityAndStateTax) {
  // Members not named in the braces take their default values.
  testing::expect_totals(p.totals,
                         {.shown_total = 11, .shown_city_tax = 12, .shown_state_tax = 13});
}

}  // namespace
}  // namespace korvane
