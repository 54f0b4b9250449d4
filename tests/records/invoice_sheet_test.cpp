/*
 * Runs two record helpers over tables of inputs; a mismatch prints its input and the remaining
 * rows still run.
 */
#include "records/invoice_sheet.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

TEST(NormaliseQuantity, ZeroMeansNoQuantityAnythingElseIsShown) {
  struct Case {
    float typed;
    float quantity;
    float given;
  };
  // Typed 0 and typed 1 both end as quantity 1, so only quantity_given tells them apart.
  const std::vector<Case> cases = {
      {0, 1, 0}, {1, 1, 1}, {2.5f, 2.5f, 1}, {-3, -3, 1}, {0.001f, 0.001f, 1},
  };
  for (const Case& c : cases) {
    InvoiceItem item;
    item.quantity = c.typed;
    // No row expects 7, so a flag left unwritten fails.
    item.quantity_given = 7;  // whatever it held before
    normalise_quantity(item);
    EXPECT_EQ(item.quantity, c.quantity) << "typed " << c.typed;
    EXPECT_EQ(item.quantity_given, c.given) << "typed " << c.typed;
  }
}

TEST(MarksNonTaxable, AnNAtTheEndOfThePriceInEitherCase) {
  struct Case {
    const char* answer;
    bool marked;
  };
  // "N30" has the letter, but not last; the empty answer has no last character at all.
  const Case cases[] = {{"30.25N", true}, {"30.25n", true}, {"N", true},
                        {"30.25", false}, {"N30", false},   {"", false}};
  for (const Case& c : cases) EXPECT_EQ(marks_non_taxable(c.answer), c.marked) << c.answer;
}

}  // namespace
}  // namespace korvane
