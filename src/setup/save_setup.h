#pragma once
#include "ui/program.h"

namespace korvane {

// Every completed setup dialog ends here: "Saving Setup file..." on a cleared
// screen, the sheet's comment back to the default comment, then INVSETUP.
void save_setup(Program& p);

}  // namespace korvane
