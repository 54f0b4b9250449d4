#include "setup/save_setup.h"

#include "setup/setup_file.h"

namespace korvane {

void save_setup(Program& p) {
  p.con.clear_screen();
  p.con.print_at(12, 32, "Saving Setup file...");
  // Shown while the disk works; otherwise the next screen would cover it unseen.
  p.con.flush();
  p.sheet.comment = p.setup.default_comment;
  write_setup(p.disk, p.setup);
}

Next save_and_show_setup_menu(Program& p) {
  save_setup(p);
  return Next::setup_menu;
}

}  // namespace korvane
