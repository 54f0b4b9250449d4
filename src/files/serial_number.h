#pragma once
// The running serial number: restored, advanced and saved to INVN when a sheet
// is finished, typed anew by the operator, held aside while a document loaded
// from a file is current. The caller then ends, restarts or clears.
#include "ui/program.h"

namespace korvane {

// The two ways the clear-sheet dialog finishes a sheet.
enum class ClearChoice { entire_invoice, all_but_customer };

// What the held number allows, in one place (document_loaded: ui/program.h).
// Reset Serial No. only while no number is held.
bool serial_number_may_be_reset(const ProgramState& state);
// The clear-sheet choices, unless the held number is below 0.
bool sheet_may_be_cleared(const ProgramState& state);

void finish_sheet_on_quit(Program& p);
void finish_sheet_on_clear(Program& p, ClearChoice choice);
// "Please enter STARTING invoice number: ", then save.
void reset_serial_number(Program& p);
// A document loaded from a file brings its own number. The running number is
// set aside as the held number first, unless a document is loaded already:
// after a second load the first running number still comes back. A running
// number of 0 is not set aside; finishing the sheet then goes as for one
// that was never loaded.
// Start-up's serial number: INVN's. With a journal, an INVN that disagrees
// with the journal's record (an old backup, an edit, a lost file) gives way
// to the journal's number, and INVN is written with it; runs a killed
// program left open are closed as interrupted first. At a program's start
// (not a restart) a number the journal has printed and not ended, left by a
// program that stopped with it on its sheet, is ended as interrupted and the
// next one shown: INVN is written with it, or the shared counter gives it.
//
// With a journal still to be opened (Program::open_journal), a start that
// reads INVN shows its number and leaves the journal for the first wait for
// the operator: journal_waits says so, and open_waiting_journal opens it and
// numbers as above, true when that changed the number shown. An INVN that
// cannot be read is decided with the journal at once.
enum class NumberingStart { program, restart };
void start_numbering(Program& p, NumberingStart start);
bool journal_waits(const Program& p);
bool open_waiting_journal(Program& p);
void take_document_serial(ProgramState& state, SerialNumber document_serial);

}  // namespace korvane
