#pragma once
// The three preset schemes that fill the four colour pairs.
#include "app/program.h"

namespace korvane {

// Sets the eight colour values from setup.colour_scheme ("1", "2", "3");
// any other value changes nothing.
void apply_colour_scheme(Program& p);

}  // namespace korvane
