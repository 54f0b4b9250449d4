#pragma once
// The sheet's arithmetic: the extensions and totals, in single precision with
// the rounding to cents only where it is done on paper: the running taxable sum
// and each tax. sheet_figures is the whole of it and writes nothing; the sheet
// display hands its results to the records as the operator sees them (the
// printout prints the figures as of the last display).
#include <array>

#include "records/invoice_sheet.h"
#include "records/setup_record.h"

namespace korvane {

float round_cents(double x);

// quantity x price for a taxable line (one without a description too), else 0.
float taxable_extension(const InvoiceItem& item);
// quantity x price for a non-taxable line that has a description, a price and
// a quantity flag of 0 or 1, else 0.
float non_taxable_extension(const InvoiceItem& item);

// The third tax needs a name and a capital Y.
bool third_tax_applies(const InvoiceSheet& sheet, const Setup& setup);

// The extensions of one line; at most one of the two is not 0.
struct LineExtensions {
  float taxable = 0;
  float non_taxable = 0;
};

// What the arithmetic gives for a sheet: the extensions of lines 1 to
// item_count and the totals over them (the shown copies equal to the amounts).
// An amount beyond single precision (a huge quantity times a huge price) is
// error 6, as a typed one is; it is noted rather than thrown, so that the
// display raises it where it reaches that amount, after the lines before it.
struct SheetFigures {
  std::array<LineExtensions, item_slots + 1> lines{};
  SheetTotals totals;
  int overflow_line = 0;         // the line whose extension is too big; 0 for none
  bool totals_overflow = false;  // some amount is too big: a line's or a total's
};

// From the lines' quantities, prices and marks, the sheet's discount, tax
// flags and shipping, and the setup's tax rates and third tax name; the
// extensions the records hold play no part.
SheetFigures sheet_figures(const InvoiceSheet& sheet, const Setup& setup);

// ---- The records as of the last display, which the printout prints.

// A display starts: slots 1 to item_capacity have no extension and the totals
// are 0, but for taxable_net, discount_amount and the shown copies, which a
// display left early leaves as they were.
void start_displayed_figures(InvoiceSheet& sheet, SheetTotals& totals);
// The display has reached a line's extension (a taxable line's as it reaches
// the line, a non-taxable one's as it shows it): the record takes it. Error 6
// for the line whose extension is too big.
void keep_shown_extension(InvoiceSheet& sheet, const SheetFigures& figures, int line);
// The totals the display is about to draw; error 6 when an amount is too big.
// They become the records' only once the block is drawn whole.
const SheetTotals& totals_to_show(const SheetFigures& figures);

}  // namespace korvane
