#pragma once
// The sheet's extensions and totals, in single precision with the rounding
// to cents only where it is done on paper: the running taxable sum and each tax.
// An amount beyond single precision (a huge quantity times a huge price)
// throws RunError 6, as a typed one does. Nothing here draws: the sheet
// display calls these as it draws, and the printout reads what it left.
#include "records/setup_record.h"
#include "records/invoice_sheet.h"

namespace korvane {

float round_cents(double x);

// Before a display: the extensions of slots 1 to item_capacity and the totals
// back to 0. taxable_net, discount_amount and the shown copies are kept, so a
// display left early leaves them as they were.
void reset_totals(InvoiceSheet& sheet, SheetTotals& totals);

// quantity x price for a taxable line (one without a description too), else 0.
float taxable_extension(const InvoiceItem& item);
// quantity x price for a non-taxable line that has a description, a price and
// a quantity flag of 0 or 1, else 0.
float non_taxable_extension(const InvoiceItem& item);

// The third tax needs a name and a capital Y.
bool third_tax_applies(const InvoiceSheet& sheet, const Setup& setup);

// Sums, discount, net, taxes and total from the extensions the display left
// in lines 1 to item_count; the shown copies are these same amounts.
SheetTotals compute_totals(const InvoiceSheet& sheet, const Setup& setup);

}  // namespace korvane
