#pragma once
// The sheet's extensions and totals, in single precision with the rounding
// to cents only where it is done on paper: the running taxable sum and each tax.
// An amount beyond single precision (a huge quantity times a huge price)
// throws RunError 6, as a typed one does.
#include "app/program.h"

namespace korvane {

float round_cents(double x);
// Phase 1: every extension and total back to 0 (taxable_net and
// discount_amount are left; phase 3 always sets them).
void reset_totals(Program& p);
// Phase 2 for one line: its taxable extension.
void compute_taxable_extension(Program& p, int i);
// Phase 2 for one line: its non-taxable extension, just before it is shown.
void compute_non_taxable_extension(Program& p, int i);
// Phase 3: sums, discount, net, taxes, total (not the shown copies).
void compute_totals(Program& p);
// Phase 3's last step: the copies the printout reads.
void take_shown_totals(Program& p);

}  // namespace korvane
