#pragma once
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// Draws the main screen and runs its key loop until a command is chosen;
// returns where that command leads.
Next main_menu(Program& p);

}  // namespace korvane
