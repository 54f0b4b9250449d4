/*
 * Shows the colour choices, applies and stores a valid one, then clears the screen and saves the
 * setup.
 */
#include "setup/colour_menu.h"

#include "ui/colour_pairs.h"
#include "setup/colour_scheme.h"
#include "setup/save_setup.h"

namespace korvane {

void colour_menu(Program& p) {
  auto& con = p.con;
  con.print_at(12, 30, "[1] Monochrome monitor");
  con.print_at(13, 30, "[2] Red/White/Blue");
  con.print_at(14, 30, "[3] Blue/Yellow/White/Black");
  const Key k = con.wait_key();
  if (k == Key('1') || k == Key('2') || k == Key('3')) {
    p.setup.colour_scheme = k.code();
    p.state.colours = apply_colour_scheme(p.setup, p.no_colour);
  }
  // Cleared after the choice is applied, so the screen already takes the new normal pair.
  clear_screen_in(con, p.state.colours.normal);
  // Saved after every key, a refused one too.
  save_setup(p);
}

}  // namespace korvane
