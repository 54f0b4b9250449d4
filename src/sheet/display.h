#pragma once
// The sheet display: the item pages and the totals, then the edit bar.
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// Shows the sheet's figures, computed afresh, and leaves in the records those
// of the part it showed (the totals once it showed them whole); ends in the
// edit bar, or in the main menu after Esc at a page pause.
Next show_sheet(Program& p);
// The column titles on row 1 and the rules on rows 2 and 24.
void draw_sheet_header(Console& con, const ColourPairs& colours);

}  // namespace korvane
