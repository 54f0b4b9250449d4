#pragma once
// The sheet display: the item pages and the totals, then the edit bar.
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// Recomputes every extension and total as it draws; ends in the edit bar, or
// in the main menu after Esc at a page pause.
Next show_sheet(Program& p);
// The column titles on row 1 and the rules on rows 2 and 24.
void draw_sheet_header(Program& p);

}  // namespace korvane
