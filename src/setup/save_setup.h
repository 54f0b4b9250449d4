#pragma once
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// Every completed setup dialog ends here: "Saving Setup file..." on a cleared
// screen, the sheet's comment back to the default comment, then INVSETUP.
void save_setup(Program& p);
// How a setup dialog completes: INVSETUP written, then the setup menu again.
Next save_and_show_setup_menu(Program& p);

}  // namespace korvane
