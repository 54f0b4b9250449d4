#pragma once
// The three preset schemes that fill the four colour pairs.
#include <optional>
#include <string>

#include "ui/program.h"

namespace korvane {

// The pairs of scheme "1", "2" or "3"; nothing for any other value.
std::optional<ColourPairs> scheme_colours(const std::string& scheme);
// Sets the pairs from setup.colour_scheme; an unknown scheme gives the pairs
// of scheme "1" and is itself kept as it is.
void apply_colour_scheme(Program& p);

}  // namespace korvane
