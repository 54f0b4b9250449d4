#include "files/serial_number.h"

#include <string>

#include "ui/field_editor.h"
#include "files/serial_file.h"

namespace korvane {

bool document_loaded(const ProgramState& state) {
  return state.held_serial_number && state.held_serial_number->value() > 0;
}

bool serial_number_may_be_reset(const ProgramState& state) {
  return !state.held_serial_number;
}

bool sheet_may_be_cleared(const ProgramState& state) {
  return !(state.held_serial_number && state.held_serial_number->value() < 0);
}

namespace {

// A loaded document is done with: the running number it set aside comes back.
void restore(ProgramState& state) {
  state.serial_number = *state.held_serial_number;
  state.held_serial_number.reset();
}

// The number in memory changes only once INVN has taken it: a write that
// fails throws first, so no number is used up or skipped, and the caller's
// end, restart or clear does not happen.
void restore_and_save(Program& p) {
  write_serial(p.disk, *p.state.held_serial_number);
  restore(p.state);
}

void advance_and_save(Program& p) {
  const SerialNumber next = p.state.serial_number.next();
  p.con.clear_screen();
  p.con.print_at(12, 27, "Saving new serial number...");
  // Shown while the disk works; otherwise the next screen would cover it unseen.
  p.con.flush();
  write_serial(p.disk, next);
  p.state.serial_number = next;
}

// Quit and "Clear entire invoice" follow the same rules.
void finish_whole_sheet(Program& p) {
  if (document_loaded(p.state)) {
    restore_and_save(p);
  } else if (!p.sheet.customer_name.empty()) {
    advance_and_save(p);
  }
}

}  // namespace

void finish_sheet_on_quit(Program& p) {
  finish_whole_sheet(p);
}

void finish_sheet_on_clear(Program& p, ClearChoice choice) {
  if (choice == ClearChoice::entire_invoice) {
    finish_whole_sheet(p);
    return;
  }
  // The customer stays for the next sheet, which always gets a new number.
  if (document_loaded(p.state)) {
    restore(p.state);
  } else {
    advance_and_save(p);
  }
}

void reset_serial_number(Program& p) {
  if (!serial_number_may_be_reset(p.state)) return;
  p.con.clear_screen();
  p.con.print_text("Please enter STARTING invoice number: ");
  // Any value is taken, fractions and negatives too; it stays in memory even
  // when the save fails, as the operator typed it.
  p.state.serial_number = SerialNumber::from_text(edit_field(p.con));
  write_serial(p.disk, p.state.serial_number);
}

void take_document_serial(ProgramState& state, SerialNumber document_serial) {
  if (!document_loaded(state)) {
    state.held_serial_number.reset();
    if (state.serial_number.value() != 0) state.held_serial_number = state.serial_number;
  }
  state.serial_number = document_serial;
}

}  // namespace korvane
