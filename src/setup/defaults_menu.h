#pragma once
// The defaults menu (setup H): the eight stored answers that a sheet begun
// with "Use Defaults" Y follows. Left with Esc it always saves; Esc in the
// copies entry leads to the setup menu without saving.
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

Next defaults_menu(Program& p);

}  // namespace korvane
