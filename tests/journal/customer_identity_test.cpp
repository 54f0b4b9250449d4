/*
 * Checks the key by which customers are compared: letter case is folded by code page 437, tabs and
 * runs of blanks shrink to one space, the ends are trimmed, and the cash-sale test wants the whole
 * name.
 */
#include "journal/customer_identity.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(CustomerIdentity, CaseAndSpacingMakeNoOtherCustomer) {
  const std::string one = customer_identity("Harbor Marine Repair");
  for (const char* same : {"HARBOR MARINE REPAIR", "  harbor   marine\trepair ", "Harbor Marine Repair"})
    EXPECT_EQ(customer_identity(same), one) << same;
  EXPECT_EQ(one, "HARBOR MARINE REPAIR");
  EXPECT_NE(customer_identity("Harbor Marine Repairs"), one);
  EXPECT_EQ(customer_identity("M\x81ller"), customer_identity("M\x9Aller"));
  EXPECT_EQ(customer_identity("   "), "");
}

TEST(CustomerIdentity, TheCashSaleIsNoCustomer) {
  EXPECT_TRUE(is_cash_sale("Cash Sale"));
  EXPECT_TRUE(is_cash_sale("cash  sale"));
  EXPECT_FALSE(is_cash_sale("Cash Sales Ltd"));
}

}  // namespace
}  // namespace korvane
