#pragma once
#include "ui/program.h"

namespace korvane {

// F4: pick a scheme, then save the setup (after every key).
void colour_menu(Program& p);

}  // namespace korvane
