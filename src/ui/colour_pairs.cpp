/*
 * Sets the console's current colours from the scheme's named pairs and draws text with highlighted
 * letters. A pair stays current until the next one is set, so the order of calls decides how later
 * text looks.
 */
#include "ui/colour_pairs.h"

#include <string>
#include <utility>
#include <vector>

namespace korvane {

void use_pair(Console& con, const ColourPair& pair) {
  con.set_colours(pair.fg, pair.bg);
}

void use_normal(Program& p) {
  use_pair(p.con, p.state.colours.normal);
}
void use_accent(Program& p) {
  use_pair(p.con, p.state.colours.accent);
}
void use_bar(Program& p) {
  use_pair(p.con, p.state.colours.bar);
}
void use_frame(Program& p) {
  use_pair(p.con, p.state.colours.frame);
}

void clear_screen_in(Console& con, const ColourPair& pair) {
  con.clear_screen();
  use_pair(con, pair);
  con.clear_screen();
}

void print_with_hot_letters(Console& con, const ColourPairs& colours, int row, int col,
                            std::string_view marked) {
  std::string plain;
  std::vector<std::pair<int, std::string>> hot;  // column, letters
  bool inside = false;
  for (const char c : marked) {
    if (c == '{') {
      inside = true;
      // The column counts only the characters shown so far: "[{E}] Edit line" at column 5 puts the
      // E at 6.
      hot.emplace_back(col + static_cast<int>(plain.size()), "");
    } else if (c == '}') {
      inside = false;
    } else {
      plain += c;
      // hot has an entry whenever inside is true, as the opening brace adds one.
      if (inside) hot.back().second += c;
    }
  }
  // The whole text first, then its hot letters over it.
  use_pair(con, colours.normal);
  con.print_at(row, col, plain);
  use_pair(con, colours.accent);
  for (const auto& [at, letters] : hot) con.print_at(row, at, letters);
  use_pair(con, colours.normal);
}

}  // namespace korvane
