#pragma once
// The label page: two pairs of cut-and-paste address labels (the customer
// under "TO:", the company under "FROM:") and an insert that puts the
// customer's address behind the window of a #10 envelope. 66 lines, like a
// document copy, so the forms stay aligned.
#include "ui/control.h"
#include "ui/program.h"
#include "base/printer_channel.h"

namespace korvane {

// Sends the page; it polls no key and cannot be stopped.
void print_labels(PrinterChannel& out, const InvoiceSheet& sheet, const Setup& setup);

// The Labels and Insert command: the page at once, in a print run of its own,
// with no question (the main menu refuses an empty sheet before).
Next labels_and_insert(Program& p);

}  // namespace korvane
