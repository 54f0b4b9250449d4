#include "ui/colour_pairs.h"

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

}  // namespace korvane
