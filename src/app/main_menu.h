#pragma once
#include "app/control.h"
#include "app/program.h"

namespace korvane {

// Draws the main screen and runs its key loop until a command is chosen;
// returns where that command leads.
Next main_menu(Program& p);
// F3, and New Sheet with a customer present; on a cleared screen.
Next clear_sheet_dialog(Program& p);

}  // namespace korvane
