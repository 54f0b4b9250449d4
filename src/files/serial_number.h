#pragma once
// The running serial number: restored, advanced and saved to INVN when a sheet
// is finished, typed anew by the operator, held aside while a document loaded
// from a file is current. The caller then ends, restarts or clears.
#include "ui/program.h"

namespace korvane {

void finish_sheet_on_quit(Program& p);
void finish_sheet_on_clear(Program& p, int choice);
// "Please enter STARTING invoice number: ", then save.
void reset_serial_number(Program& p);
// A document loaded from a file brings its own number. The running number is
// set aside as the held number first, unless a number above 0 is already
// held: after a second load the first running number still comes back.
void take_document_serial(ProgramState& state, SerialNumber document_serial);

}  // namespace korvane
