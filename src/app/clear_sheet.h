#pragma once
// F3, and New Sheet with a customer present: clear the whole sheet or all but
// the customer, finishing the sheet's serial number first.
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// The dialog, drawn on a cleared screen by the caller.
Next clear_sheet_dialog(Program& p);
// Keeps the customer lines; the main menu then goes straight on to the items.
void clear_all_but_customer(Program& p);

}  // namespace korvane
