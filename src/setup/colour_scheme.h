#pragma once
// The three preset schemes that fill the four colour pairs.
#include <optional>
#include <string>

#include "ui/program.h"

namespace korvane {

// The pairs of scheme "1", "2" or "3"; nothing for any other value.
std::optional<ColourPairs> scheme_colours(const std::string& scheme);
// The pairs of setup.colour_scheme; an unknown scheme gives the pairs of
// scheme "1" (the setup keeps its value as it is), and so does every scheme
// while the run wants `no_colour`.
ColourPairs apply_colour_scheme(const Setup& setup, bool no_colour);

}  // namespace korvane
