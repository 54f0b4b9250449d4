/*
 * Works out a sheet's money: an extension per line, then the sums, discount, taxes and total built
 * from those extensions. sheet_figures changes neither sheet nor setup; it returns all results in
 * a SheetFigures and records an overflow there instead of throwing it. keep_shown_extension and
 * totals_to_show raise that overflow again when the affected figure is asked for, so lines before
 * it can still be shown.
 */
#include "sheet/totals.h"

#include <cmath>

#include "base/errors.h"
#include "base/numbers.h"

namespace korvane {

namespace {

// One tax: the rate times the tax base is stored first, then rounded to cents.
float tax_on(float rate, float base) {
  const float amount = to_single(static_cast<double>(rate) * static_cast<double>(base));
  return round_cents(amount);
}

float extension(const InvoiceItem& item) {
  return to_single(static_cast<double>(item.quantity) * static_cast<double>(item.unit_price));
}

// Sums, discount, net, taxes and total over lines 1 to item_count.
SheetTotals totals_of(const SheetFigures& f, const InvoiceSheet& s, const Setup& setup) {
  SheetTotals t;

  // The taxable sum is rounded to cents before each addition, not after the
  // last; the non-taxable sum is never rounded.
  float taxable_sum = 0;
  float non_taxable_sum = 0;
  for (int i = 1; i <= last_slot(s.item_count); ++i) {
    // Two lines of 0.125 give 0.125, then 0.13 + 0.125 = 0.255, so the sum can end with a fraction
    // of a cent.
    taxable_sum = to_single(static_cast<double>(round_cents(taxable_sum)) +
                            static_cast<double>(f.lines[i].taxable));
    non_taxable_sum = to_single(static_cast<double>(non_taxable_sum) +
                                static_cast<double>(f.lines[i].non_taxable));
  }
  const double taxable = taxable_sum;
  const double non_taxable = non_taxable_sum;
  // With 10 percent off, 100 taxable and 50 non-taxable: subtotal 150, taxable net 90, net price
  // 135, discount 15.
  const double share = static_cast<double>(s.discount_percent) / 100.0;

  t.taxable_subtotal = taxable_sum;
  t.subtotal = to_single(non_taxable + taxable);
  const double subtotal = t.subtotal;
  t.taxable_net = to_single(taxable - share * taxable);
  t.net_price = to_single(subtotal - share * subtotal);
  t.discount_amount = to_single(share * subtotal);
  t.non_taxable_subtotal = non_taxable_sum;

  // Every tax is on the taxable lines less their share of the discount.
  t.city_tax = tax_flag_on(s.city_tax_flag) ? tax_on(setup.city_tax_rate, t.taxable_net) : 0;
  t.state_tax = tax_flag_on(s.state_tax_flag) ? tax_on(setup.state_tax_rate, t.taxable_net) : 0;
  t.third_tax = third_tax_applies(s, setup) ? tax_on(setup.third_tax_rate, t.taxable_net) : 0;

  // The net price already has the discount taken off. Shipping joins only here, so it is neither
  // discounted nor taxed.
  t.total = to_single(static_cast<double>(s.shipping_charge) + static_cast<double>(t.net_price) +
                      static_cast<double>(t.city_tax) + static_cast<double>(t.state_tax) +
                      static_cast<double>(t.third_tax));

  t.shown_total = t.total;
  t.shown_city_tax = t.city_tax;
  t.shown_state_tax = t.state_tax;
  t.shown_third_tax = t.third_tax;
  return t;
}

}  // namespace

// Halves go upward, also below zero: 0.125 becomes 0.13 and -0.125 becomes -0.12.
float round_cents(double x) {
  return to_single(std::floor(100.0 * x + 0.5) / 100.0);
}

float taxable_extension(const InvoiceItem& item) {
  return item.non_taxable == "N" ? 0 : extension(item);
}

// An "N" line that fails these tests counts in neither sum, since taxable_extension gives 0 for it
// too.
float non_taxable_extension(const InvoiceItem& item) {
  if (item.non_taxable != "N" || item.description.empty() || item.unit_price == 0) return 0;
  if (item.quantity_given != 0 && item.quantity_given != 1) return 0;
  return extension(item);
}

// Unlike the city and state flags, a small "y" does not count here.
bool third_tax_applies(const InvoiceSheet& sheet, const Setup& setup) {
  return !setup.third_tax_name.empty() && sheet.third_tax_flag == "Y";
}

SheetFigures sheet_figures(const InvoiceSheet& s, const Setup& setup) {
  SheetFigures f;
  for (int i = 1; i <= last_slot(s.item_count); ++i) {
    try {
      f.lines[i] = {taxable_extension(s.items[i]), non_taxable_extension(s.items[i])};
    } catch (const RunError& e) {
      if (e.number != err::overflow) throw;
      // Stops at the first overflowing line; later lines are not computed and no totals are
      // attempted.
      f.overflow_line = i;
      f.totals_overflow = true;
      return f;
    }
  }
  try {
    f.totals = totals_of(f, s, setup);
  } catch (const RunError& e) {
    if (e.number != err::overflow) throw;
    // Here overflow_line is not set, so every line's extension stays available and only the totals
    // are refused.
    f.totals_overflow = true;
  }
  return f;
}

void start_displayed_figures(InvoiceSheet& sheet, SheetTotals& totals) {
  // Runs to the capacity, not the item count, so slots past the last item are zeroed too. The
  // shown_ totals are left alone.
  for (int i = 1; i <= last_slot(sheet.item_capacity); ++i) {
    sheet.items[i].taxable_extension = 0;
    sheet.items[i].non_taxable_extension = 0;
  }
  SheetTotals& t = totals;
  t.taxable_subtotal = 0;
  t.non_taxable_subtotal = 0;
  t.subtotal = 0;
  t.net_price = 0;
  t.total = 0;
  t.city_tax = 0;
  t.state_tax = 0;
  t.third_tax = 0;
}

void keep_shown_extension(InvoiceSheet& sheet, const SheetFigures& figures, int line) {
  // Tested before anything is stored, so the item keeps its earlier extensions when this throws.
  if (line == figures.overflow_line)
    throw RunError{err::overflow, "computed number beyond single precision"};
  InvoiceItem& item = sheet.items[line];
  item.taxable_extension = figures.lines[line].taxable;
  item.non_taxable_extension = figures.lines[line].non_taxable;
}

// The result refers into `figures`, which must outlive its use.
const SheetTotals& totals_to_show(const SheetFigures& figures) {
  if (figures.totals_overflow)
    throw RunError{err::overflow, "computed number beyond single precision"};
  return figures.totals;
}

}  // namespace korvane
