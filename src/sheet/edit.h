#pragma once
// The edit bar under every sheet display, the edit screen with its numbered
// lines, the line commands (add, delete) and the main-menu commands that work
// on a filled sheet. Every change ends in a fresh sheet display.
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

Next edit_bar(Program& p);
Next edit_item_line(Program& p);
Next edit_other_fields(Program& p);
// The edit screen for item `item`, or for the fields of no item when 0.
Next edit_screen(Program& p, int item);
Next add_item(Program& p);
Next delete_item(Program& p);
Next edit_sheet(Program& p);
Next sales_tax_status(Program& p);
Next comment_line(Program& p);

}  // namespace korvane
