#pragma once
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// Runs the program from start-up to its end. Throws RunError only for a
// failure before the error handler is armed (a missing INVSETUP).
void run_program(Program& p);

// Sets the screen, reads INVSETUP and INVN; returns Next::main_menu. A
// failure before the handler is armed (INVSETUP) throws RunError.
Next start_up(Program& p);
// Clear, reset every value, start again.
Next restart_program(Program& p);
// Clears the screen in white on black: the last the program draws.
void end_program(Console& con);
// The error handler: row 25 "Error No. n has occured. [ENTER] for menu: ".
Next report_error(Console& con, int number);

}  // namespace korvane
