// Placeholders until the application core is built.
#include "app/field_editor.h"
#include "app/main_menu.h"
#include "app/program_loop.h"
#include "files/serial_file.h"
#include "print/serial_rules.h"
#include "setup/colour_menu.h"
#include "setup/setup_file.h"

namespace korvane {

// Returns at once without calling start_up or main_menu, so no screen is drawn and no key is read.
void run_program(Program&) {}
Next start_up(Program&) { return Next::end; }
Next restart_program(Program&) { return Next::end; }
void end_program(Program&) {}
// Leads to main_menu whatever the error number; main_menu in turn gives Next::end, so a caller
// following these results ends one step later.
Next report_error(Program&, int) { return Next::main_menu; }
Next main_menu(Program&) { return Next::end; }
Next clear_sheet_dialog(Program&) { return Next::main_menu; }
std::string edit_field(Program&, int) { return ""; }
void finish_sheet_on_quit(Program&) {}
void finish_sheet_on_clear(Program&, int) {}
void reset_serial_number(Program&) {}
void colour_menu(Program&) {}

}  // namespace korvane
