#pragma once
#include "app/program.h"

namespace korvane {

// Reads INVSETUP into the setup record; sets the sheet's comment and the rules.
void load_setup(Program& p);
// Writes the setup record to INVSETUP ("Saving Setup file...").
void save_setup(Program& p);
// Rebuilds long_rule and short_rule from line_style_char.
void build_rules(Program& p);

}  // namespace korvane
