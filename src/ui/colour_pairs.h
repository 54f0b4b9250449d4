#pragma once
// The four colour pairs every screen draws with; the colour scheme fills them.
#include "ui/program.h"

namespace korvane {

void use_pair(Console& con, const ColourPair& pair);
void use_normal(Program& p);
void use_accent(Program& p);
void use_bar(Program& p);
void use_frame(Program& p);

}  // namespace korvane
