#pragma once
// The four colour pairs and the three preset schemes that fill them.
#include "app/program.h"

namespace korvane {

// Sets the eight colour values from setup.colour_scheme ("1", "2", "3");
// any other value changes nothing.
void apply_colour_scheme(Program& p);

// Make a pair the current colours.
void use_normal(Program& p);
void use_accent(Program& p);
void use_bar(Program& p);
void use_frame(Program& p);

}  // namespace korvane
