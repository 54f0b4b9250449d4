#include "files/serial_number.h"

#include <string>

#include "app/field_editor.h"
#include "console/numbers.h"
#include "files/serial_file.h"

namespace korvane {

namespace {

// A loaded document is done with: the running number it set aside comes back.
void restore(Program& p) {
  p.state.serial_number = p.state.held_serial_number;
  p.state.held_serial_number = 0;
}

void advance(Program& p) {
  p.state.serial_number = static_cast<float>(static_cast<double>(p.state.serial_number) + 1.0);
  p.con.clear_screen();
  p.con.print_at(12, 27, "Saving new serial number...");
  // Shown while the disk works; otherwise the next screen would cover it unseen.
  p.con.flush();
}

// A failed write throws: the caller's end, restart or clear does not happen,
// and the new number stays in memory.
void save(Program& p) {
  write_serial(p.files, p.state.serial_number);
}

// Quit and "Clear entire invoice" follow the same rules.
void finish_whole_sheet(Program& p) {
  if (p.state.held_serial_number > 0) {
    restore(p);
    save(p);
  } else if (!p.sheet.customer_name.empty()) {
    advance(p);
    save(p);
  }
}

}  // namespace

void finish_sheet_on_quit(Program& p) {
  finish_whole_sheet(p);
}

void finish_sheet_on_clear(Program& p, int choice) {
  if (choice == 1) {
    finish_whole_sheet(p);
    return;
  }
  // The customer stays for the next sheet, which always gets a new number.
  if (p.state.held_serial_number > 0) {
    restore(p);
  } else {
    advance(p);
    save(p);
  }
}

void reset_serial_number(Program& p) {
  if (p.state.held_serial_number > 0) return;
  p.con.clear_screen();
  p.con.print_text("Please enter STARTING invoice number: ");
  p.state.serial_number = text_value(edit_field(p.con));
  save(p);
}

void take_document_serial(ProgramState& state, float document_serial) {
  if (!(state.held_serial_number > 0)) state.held_serial_number = state.serial_number;
  state.serial_number = document_serial;
}

}  // namespace korvane
