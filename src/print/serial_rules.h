#pragma once
// When a sheet is finished the serial number is restored, advanced and saved
// as the rules say; the caller then ends, restarts or clears.
#include "app/control.h"
#include "app/program.h"

namespace korvane {

void finish_sheet_on_quit(Program& p);
void finish_sheet_on_clear(Program& p, int choice);
// "Please enter STARTING invoice number: ", then save.
void reset_serial_number(Program& p);

}  // namespace korvane
