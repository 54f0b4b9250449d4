/*
 * Each function hands the console one colour pair, read from the program state at the call, so a
 * changed scheme needs another call.
 */
#include "app/colour_pairs.h"

namespace korvane {

void use_normal(Program& p) {
  p.con.set_colours(p.state.normal_fg, p.state.normal_bg);
}
void use_accent(Program& p) {
  p.con.set_colours(p.state.accent_fg, p.state.accent_bg);
}
void use_bar(Program& p) {
  p.con.set_colours(p.state.bar_fg, p.state.bar_bg);
}
void use_frame(Program& p) {
  p.con.set_colours(p.state.frame_fg, p.state.frame_bg);
}

}  // namespace korvane
