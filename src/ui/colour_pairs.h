#pragma once
// The four colour pairs every screen draws with; the colour scheme fills them.
#include <string_view>

#include "ui/program.h"

namespace korvane {

void use_pair(Console& con, const ColourPair& pair);
void use_normal(Program& p);
void use_accent(Program& p);
void use_bar(Program& p);
void use_frame(Program& p);

// The screen cleared, then cleared again in `pair`, which stays current.
void clear_screen_in(Console& con, const ColourPair& pair);

// A text whose hot letters (those in braces: "[{E}] Edit line") stand in the
// accent pair, the rest in the normal pair; the braces are not shown and the
// normal pair is current afterwards.
void print_with_hot_letters(Console& con, const ColourPairs& colours, int row, int col,
                            std::string_view marked);

}  // namespace korvane
