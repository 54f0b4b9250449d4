// Placeholders until the sheet model, totals and display are built.
#include "sheet/sheet_commands.h"
#include "sheet/totals.h"

namespace korvane {

Next show_sheet(Program&) { return Next::main_menu; }
void draw_sheet_header(Program&) {}
void clear_all_but_customer(Program&) {}
void normalise_quantity(InvoiceItem&) {}

}  // namespace korvane
