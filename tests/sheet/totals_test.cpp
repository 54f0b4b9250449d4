/*
 * Checks the arithmetic of an invoice sheet down to the exact single-precision value, since the
 * order in which sums, discount and taxes are rounded and stored decides the last cent. A test
 * fills the fixture's sheet and setup, then calls compute(), which derives line extensions and
 * totals from them into f and copies the totals into t. Because those results are a snapshot,
 * compute() has to run after the last change to the sheet. The later tests pass the figures on to
 * the functions that write them into the records as a display goes along, including the case where
 * an amount is too large to store.
 */
#include "sheet/totals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "sheet/sheet_script.h"
#include "support/error_of.h"

namespace korvane {
namespace {

using testing::Line;
using testing::money;

// Bit for bit: the stored value must be exactly this single-precision number.
::testing::AssertionResult same_float(float got, float want) {
  // Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal; here a negative zero
  // fails against an expected 0.0f.
  if (std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want))
    return ::testing::AssertionSuccess();
  char text[120];
  // Nine significant digits are enough to tell any two floats apart, and %a gives the exact binary
  // value, so two numbers that look alike at fewer digits can still be distinguished.
  std::snprintf(text, sizeof text, "got %.9g (%a), want %.9g (%a)", static_cast<double>(got),
                static_cast<double>(got), static_cast<double>(want), static_cast<double>(want));
  return ::testing::AssertionFailure() << text;
}

// Stored values, each checked bit for bit and named when it fails.
struct Stored {
  const char* name;
  float got, want;
};

// EXPECT rather than ASSERT, so one wrong amount does not hide the others: a slip in the discount
// then shows together with the net price and total that follow from it.
void expect_stored(std::initializer_list<Stored> values) {
  for (const Stored& v : values) EXPECT_TRUE(same_float(v.got, v.want)) << v.name;
}

// Amounts as the money mask shows them.
struct Shown {
  const char* name;
  float value;
  const char* text;
};

// The whole masked text is compared, padding included: the expected amounts are right-aligned in
// eleven characters, so $3.22 has six leading spaces and $148.67 has four.
void expect_shown(std::initializer_list<Shown> values) {
  for (const Shown& v : values) EXPECT_EQ(money(v.value), v.text) << v.name;
}

// The sheet's records only: no program, no screen.
class Totals : public ::testing::Test {
 protected:
  // The rates alone charge nothing: a tax also needs its flag on the sheet, and the third one
  // needs a name as well. Tests that want other rates overwrite these before compute().
  Totals() {
    sheet.item_capacity = 25;
    sheet.list_code = "L";
    // Rates are fractions, so 0.02 is 2 percent, while the discount on the sheet is given in
    // percent, so 10 means 10 percent.
    setup.city_tax_rate = 0.02f;
    setup.state_tax_rate = 0.05f;
    setup.third_tax_rate = 0.01f;
    setup.third_tax_name = "COUNTY";
  }

  // The first line given lands in slot 1, not 0, in both sheet.items and f.lines.
  void lines(const std::vector<Line>& ls) { testing::put_lines(sheet, ls); }

  // t is a copy of f.totals, so a test can pass t to a function that changes it and still have the
  // computed totals in f.
  void compute() {
    f = sheet_figures(sheet, setup);
    t = f.totals;
  }

  InvoiceSheet sheet;
  korvane::Setup setup;
  SheetFigures f;
  SheetTotals t;
};

TEST_F(Totals, Example1DiscountTwoTaxesAndShipping) {
  testing::put_example_1(sheet);
  compute();

  expect_stored({
      {"item 1 taxable", f.lines[1].taxable, 25.0f},
      {"item 1 non-taxable", f.lines[1].non_taxable, 0.0f},
      {"item 2 taxable", f.lines[2].taxable, 0.0f},
      {"item 2 non-taxable", f.lines[2].non_taxable, 7.25f},
      {"taxable_subtotal", t.taxable_subtotal, 25.0f},
      {"non_taxable_subtotal", t.non_taxable_subtotal, 7.25f},
      {"subtotal", t.subtotal, 32.25f},
      // The discount share is taken in double: with 0.1 stored first it would be 3.2250001.
      {"discount_amount", t.discount_amount, 3.2249999f},
      {"net_price", t.net_price, 29.0249996f},
      {"taxable_net", t.taxable_net, 22.5f},
      {"city_tax", t.city_tax, 0.45f},
      {"state_tax", t.state_tax, 1.13f},
      {"third_tax", t.third_tax, 0.0f},
      {"total", t.total, 35.6049995f},
      {"shown_total", t.shown_total, 35.6049995f},
      {"shown_city_tax", t.shown_city_tax, 0.45f},
      {"shown_state_tax", t.shown_state_tax, 1.13f},
      {"shown_third_tax", t.shown_third_tax, 0.0f},
  });
  // The unrounded amounts are cut to cents only here, and the stored floats lie just under the
  // half: 3.2249999 shows as 3.22 and 29.0249996 as 29.02. The shown column may therefore be a
  // cent out, as 32.25 - 3.22 would give 29.03.
  expect_shown({
      {"subtotal", t.subtotal, "     $32.25"},
      {"discount_amount", t.discount_amount, "      $3.22"},
      {"net_price", t.net_price, "     $29.02"},
      {"city_tax", t.city_tax, "      $0.45"},
      {"state_tax", t.state_tax, "      $1.13"},
      {"total", t.total, "     $35.60"},
  });
}

// Each extension is 3 x 1.995 = 5.985. The sum so far is rounded to 5.99 before the second item is
// added, but the result of the last addition is not rounded, which leaves 11.975.
TEST_F(Totals, Example2RunningTaxableSumIsRoundedBeforeEachAddition) {
  lines({{"Bolts", 3, 1.995f}, {"Nuts", 3, 1.995f}});
  compute();

  expect_stored({
      {"item 1", f.lines[1].taxable, 5.985f},
      {"item 2", f.lines[2].taxable, 5.985f},
      // 5.99 + 5.985, not 5.985 + 5.985 (11.97) nor round_cents of the sum (11.98).
      {"taxable_subtotal", t.taxable_subtotal, 11.975f},
      {"subtotal", t.subtotal, 11.975f},
      {"total", t.total, 11.975f},
  });
  // The second row is a control: the same two extensions simply added show a cent less, so the
  // mask makes the difference in method visible.
  expect_shown({
      {"subtotal", t.subtotal, "     $11.98"},
      {"plain sum", 5.985f + 5.985f, "     $11.97"},
  });
}

// The discount of 5 percent takes 7.50 off 150 and leaves 95 of the taxable 100. Each tax is
// rounded on its own before the sum: 142.50 + 1.42 + 3.80 + 0.95 = 148.67.
TEST_F(Totals, Example3TaxesRoundedFromTheirStoredProducts) {
  setup.city_tax_rate = 0.015f;
  setup.state_tax_rate = 0.04f;
  setup.third_tax_rate = 0.01f;
  // A true in fourth place makes a line non-taxable; left out, the line is taxable.
  lines({{"Service", 1, 100}, {"Parts", 1, 50, true}});
  sheet.discount_percent = 5;
  sheet.city_tax_flag = "Y";
  sheet.state_tax_flag = "Y";
  sheet.third_tax_flag = "Y";
  compute();

  expect_stored({
      {"subtotal", t.subtotal, 150.0f},
      {"discount_amount", t.discount_amount, 7.5f},
      {"net_price", t.net_price, 142.5f},
      {"taxable_net", t.taxable_net, 95.0f},
      // 0.015 is stored as 0.01499999966, so 95 times it is 1.42499995: 1.42, not 1.43.
      {"city_tax", t.city_tax, 1.42f},
      {"state_tax", t.state_tax, 3.8f},
      {"third_tax", t.third_tax, 0.95f},
      {"total", t.total, 148.67f},
      {"shown_third_tax", t.shown_third_tax, 0.95f},
  });
  expect_shown({
      {"city_tax", t.city_tax, "      $1.42"},
      {"state_tax", t.state_tax, "      $3.80"},
      {"third_tax", t.third_tax, "      $0.95"},
      {"total", t.total, "    $148.67"},
  });
}

// floor(100 x + 0.5) / 100: an exact half goes up, so a negative half goes towards 0.
TEST(RoundCents, HalfCentsGoUpAndNegativeHalvesTowardsZero) {
  struct Case {
    double x;
    float want;
  };
  // Two cases traced: 0.125 gives floor(12.5 + 0.5) = 13, so 0.13, and -0.126 gives floor(-12.6 +
  // 0.5) = -13, so -0.13. The f suffix matters, because such a value is first rounded to single
  // precision and then widened to the double that is passed.
  const std::vector<Case> cases = {
      {0.125, 0.13f},       {-0.125, -0.12f},  // floor(-12.5 + 0.5) = -12
      {-0.135, -0.13f},     {-0.126, -0.13f}, {-0.124, -0.12f},
      {-0.005, 0.0f},       {2.675f, 2.67f},  // the float 2.67499995, not the decimal half
      {1.42499995f, 1.42f}, {5.985f, 5.99f},  {12.0, 12.0f},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same_float(round_cents(c.x), c.want)) << "round_cents(" << c.x << ")";
  }
}

// 0.06 is stored as 0.0599999987; times 6.25 that is 0.3749999916, which is
// stored as 0.375 before it is rounded: 0.38, not 0.37.
TEST_F(Totals, TaxIsStoredBeforeItIsRoundedToCents) {
  // Both taxes get the same rate, so the extra storing step is checked for each of them. Rounding
  // the double product directly would give floor(37.49999916 + 0.5) = 37 cents.
  setup.city_tax_rate = 0.06f;
  setup.state_tax_rate = 0.06f;
  lines({{"Bolt", 1, 6.25f}});
  sheet.city_tax_flag = "Y";
  sheet.state_tax_flag = "Y";
  compute();
  EXPECT_TRUE(same_float(t.city_tax, 0.38f));
  EXPECT_TRUE(same_float(t.state_tax, 0.38f));
  // 6.25 + 0.38 + 0.38; a tax rounded to 0.37 would lower this by a cent.
  EXPECT_TRUE(same_float(t.total, 7.01f));
}

// The rates stay at the fixture's 2, 5 and 1 percent throughout; a case varies only the lines, the
// discount, the flags and the third tax's name.
TEST_F(Totals, EdgeCases) {
  struct Case {
    const char* name;
    std::vector<Line> lines;
    float discount;
    const char* city;
    const char* state;
    const char* third;
    const char* third_name;
    float subtotal, taxable_net, city_tax, state_tax, third_tax, total;
  };
  // Two cases traced: a discount of -10 turns 200 into a net 220 and the taxable 100 into 110, so
  // 2.20 tax makes 222.20. A discount of 50 leaves 100 net with 50 taxable, and 1 + 2.50 + 0.50
  // tax makes 104.
  const std::vector<Case> cases = {
      {"description-only taxable line adds nothing",
       {{"Desk", 1, 100}, {"in oak", 0, 0}},
       0,
       "Y",
       "",
       "",
       "COUNTY",
       100,
       100,
       2,
       0,
       0,
       102},
      {"taxable line without description still counts",
       {{"Desk", 1, 100}, {"", 2, 10}},
       0,
       "Y",
       "",
       "",
       "COUNTY",
       120,
       120,
       2.4f,
       0,
       0,
       122.4f},
      {"non-taxable line without description adds nothing",
       {{"Desk", 1, 100}, {"", 2, 10, true}},
       0,
       "Y",
       "",
       "",
       "COUNTY",
       100,
       100,
       2,
       0,
       0,
       102},
      {"lower-case y switches city and state on",
       {{"Desk", 1, 100}},
       0,
       "y",
       "y",
       "",
       "COUNTY",
       100,
       100,
       2,
       5,
       0,
       107},
      {"lower-case y leaves the third tax off",
       {{"Desk", 1, 100}},
       0,
       "N",
       "N",
       "y",
       "COUNTY",
       100,
       100,
       0,
       0,
       0,
       100},
      {"third tax Y without a name is off",
       {{"Desk", 1, 100}},
       0,
       "N",
       "N",
       "Y",
       "",
       100,
       100,
       0,
       0,
       0,
       100},
      {"no taxable lines: no tax though switched on",
       {{"Labour", 1, 100, true}},
       0,
       "Y",
       "Y",
       "Y",
       "COUNTY",
       100,
       0,
       0,
       0,
       0,
       100},
      {"negative discount raises net price and tax base",
       {{"Desk", 1, 100}, {"Labour", 1, 100, true}},
       -10,
       "Y",
       "",
       "",
       "COUNTY",
       200,
       110,
       2.2f,
       0,
       0,
       222.2f},
      {"discount applies to both kinds of line, taxes only to taxable",
       {{"Desk", 1, 100}, {"Labour", 1, 100, true}},
       50,
       "Y",
       "Y",
       "Y",
       "COUNTY",
       200,
       50,
       1,
       2.5f,
       0.5f,
       104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh sheet keeps lines of an earlier, longer case from being counted in this one. It also
    // loses the capacity set by the fixture, which must be given again before the lines are put
    // in.
    sheet = InvoiceSheet{};
    sheet.item_capacity = 25;
    lines(c.lines);
    sheet.discount_percent = c.discount;
    sheet.city_tax_flag = c.city;
    sheet.state_tax_flag = c.state;
    sheet.third_tax_flag = c.third;
    // The setup is not reset between cases, so the name is set every time; otherwise the case with
    // the empty name would switch the third tax off for those after it.
    setup.third_tax_name = c.third_name;
    compute();
    expect_stored({
        {"subtotal", t.subtotal, c.subtotal},
        {"taxable_net", t.taxable_net, c.taxable_net},
        {"city_tax", t.city_tax, c.city_tax},
        {"state_tax", t.state_tax, c.state_tax},
        {"third_tax", t.third_tax, c.third_tax},
        {"total", t.total, c.total},
    });
  }
}

// The figures come from what was typed, whatever extensions the records hold,
// and the records are left as they were.
TEST_F(Totals, FiguresIgnoreTheExtensionsTheRecordsHold) {
  testing::put_example_1(sheet);
  compute();
  const SheetFigures fresh = f;
  // 99 differs from the true extensions of 25 and 7.25, so a figure that was read from the records
  // instead of worked out again would show up at once.
  sheet.items[1].taxable_extension = 99;
  sheet.items[2].non_taxable_extension = 99;
  sheet.items[3].taxable_extension = 99;  // past the lines
  // Taken after the false extensions are planted, so the comparison at the end proves that
  // compute() did not correct them in the records.
  const InvoiceSheet before = sheet;
  compute();
  EXPECT_TRUE(same_float(f.lines[1].taxable, fresh.lines[1].taxable));
  EXPECT_TRUE(same_float(f.lines[2].non_taxable, fresh.lines[2].non_taxable));
  EXPECT_EQ(f.lines[3].taxable, 0.0f);
  EXPECT_TRUE(same_float(t.total, fresh.totals.total));
  EXPECT_EQ(sheet.items[1].taxable_extension, before.items[1].taxable_extension);
  EXPECT_EQ(sheet.items[2].non_taxable_extension, before.items[2].non_taxable_extension);
}

// What a display leaves in the records as it goes: at its start no extension
// and no totals but the kept ones, then each line's extension as it reaches
// it, error 6 at the line whose extension is too big.
TEST_F(Totals, ADisplayStartsWithNoFiguresButTaxableNetDiscountAndShownCopies) {
  // Labour has no quantity, and its price alone is then the extension, 7.25. Together with 2 x
  // 12.5 = 25 this gives the amounts of the first example.
  lines({{"Widgets", 2, 12.5f}, {"Labour", 0, 7.25f, true}});
  sheet.discount_percent = 10;
  sheet.city_tax_flag = "Y";
  compute();
  // Puts the records in the state a finished display leaves, so that the clearing below has
  // something to clear.
  keep_shown_extension(sheet, f, 1);
  keep_shown_extension(sheet, f, 2);
  t = totals_to_show(f);
  // Saved now because start_displayed_figures changes t in place.
  const float shown_total = t.shown_total;
  const float shown_city_tax = t.shown_city_tax;
  // Were the shown total zero here, the check that it survives the clearing would pass even if it
  // had been cleared.
  ASSERT_NE(shown_total, 0.0f);
  // A stale extension beyond the items, as a deleted line could leave it.
  sheet.items[25].taxable_extension = 9;
  sheet.items[26].taxable_extension = 9;  // beyond item_capacity: not touched

  start_displayed_figures(sheet, t);
  for (int i = 1; i <= 25; ++i) {
    EXPECT_EQ(sheet.items[i].taxable_extension, 0.0f) << "slot " << i;
    EXPECT_EQ(sheet.items[i].non_taxable_extension, 0.0f) << "slot " << i;
  }
  EXPECT_EQ(sheet.items[26].taxable_extension, 9.0f);
  EXPECT_EQ(t.taxable_subtotal, 0.0f);
  EXPECT_EQ(t.non_taxable_subtotal, 0.0f);
  EXPECT_EQ(t.subtotal, 0.0f);
  EXPECT_EQ(t.net_price, 0.0f);
  EXPECT_EQ(t.city_tax, 0.0f);
  EXPECT_EQ(t.total, 0.0f);
  EXPECT_TRUE(same_float(t.taxable_net, 22.5f));
  EXPECT_TRUE(same_float(t.discount_amount, 3.2249999f));
  EXPECT_TRUE(same_float(t.shown_total, shown_total));
  EXPECT_TRUE(same_float(t.shown_city_tax, shown_city_tax));

  keep_shown_extension(sheet, f, 2);
  EXPECT_EQ(sheet.items[1].taxable_extension, 0.0f);
  EXPECT_TRUE(same_float(sheet.items[2].non_taxable_extension, 7.25f));
}

// Quantity 2 at 10 would extend to 20, but a flag of 2 makes the line count for nothing, without
// an error.
TEST_F(Totals, NonTaxableExtensionNeedsAQuantityFlagOfZeroOrOne) {
  lines({{"Labour", 2, 10, true}});
  sheet.items[1].quantity_given = 2;  // only a data file could hold this
  compute();
  EXPECT_EQ(f.lines[1].non_taxable, 0.0f);
  EXPECT_EQ(t.subtotal, 0.0f);
}

// Each amount is stored in single precision; one beyond that range is refused
// with error 6 rather than kept as infinity (which would show as "%Inf"),
// raised as the display reaches it: at its line, or before the totals.
TEST_F(Totals, AmountBeyondSinglePrecisionIsError6) {
  // overflow_line is the first line whose own extension does not fit, or 0 when the lines fit and
  // only a sum, the discount or the total is too big.
  struct Case {
    const char* name;
    std::vector<Line> lines;
    float discount;
    float shipping;
    int overflow_line;
  };
  // The largest float is about 3.4e38. A line of 1e38 x 1e8 passes it alone, two of 3e38 pass it
  // only when added, and a discount of 1e30 percent on 1e30 comes to 1e58.
  const std::vector<Case> cases = {
      {"taxable extension", {{"Ok", 1, 2}, {"Big", 1e38f, 1e8f}}, 0, 0, 2},
      {"non-taxable extension", {{"Big", 1e38f, 1e8f, true}}, 0, 0, 1},
      {"taxable sum", {{"A", 1, 3e38f}, {"B", 1, 3e38f}}, 0, 0, 0},
      {"non-taxable sum", {{"A", 1, 3e38f, true}, {"B", 1, 3e38f, true}}, 0, 0, 0},
      {"discount", {{"A", 1, 1e30f}}, 1e30f, 0, 0},
      {"total with shipping", {{"A", 1, 3e38f}}, 0, 3e38f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet = InvoiceSheet{};
    sheet.item_capacity = 25;
    lines(c.lines);
    sheet.discount_percent = c.discount;
    sheet.shipping_charge = c.shipping;
    // Computing raises nothing; it only notes the overflow in f. The error comes from the
    // functions that hand the figures to the display.
    compute();
    EXPECT_EQ(f.overflow_line, c.overflow_line);
    // Also set when a line is at fault, so the totals are refused in either case.
    EXPECT_TRUE(f.totals_overflow);
    EXPECT_EQ(testing::error_of([&] { totals_to_show(f); }), 6);
    for (int i = 1; i <= static_cast<int>(sheet.item_count); ++i) {
      // error_of gives 0 when nothing is raised, so lines before the faulty one must be kept
      // normally, and with overflow_line 0 all of them must.
      const int error = testing::error_of([&] { keep_shown_extension(sheet, f, i); });
      EXPECT_EQ(error, i == c.overflow_line ? 6 : 0) << "line " << i;
      if (error != 0) break;  // the display stops there
    }
  }
}

// The counterpart of the test above: 3e38 is still below the limit, so neither the sum of the two
// kinds nor the total may be refused.
TEST_F(Totals, LargestAmountsThatFitAreKept) {
  lines({{"A", 1, 1.5e38f}, {"B", 1, 1.5e38f, true}});
  compute();
  EXPECT_TRUE(same_float(t.subtotal, 3e38f));
  EXPECT_TRUE(same_float(t.total, 3e38f));
}

}  // namespace
}  // namespace korvane
