#pragma once
// What an operator types at the built program on a pseudo-terminal, for the
// end-to-end tests of the journal: a sheet entered, shown, printed, cleared,
// the program quit; each step from the main menu back to it, and a failed
// wait reported with the screen as it stood.
#include <string>

#include "support/pty_program.h"

namespace korvane::testing {

inline constexpr const char* key_f1 = "\x1bOP";
inline constexpr const char* key_f3 = "\x1bOR";

// Whether `text` stands anywhere on the screen.
bool shows(const VirtualTerminal& vt, const std::string& text);
// The 25 rows as text, one line each.
std::string screen_text(const VirtualTerminal& vt);
// Waits for `text` on the screen; a test failure with the screen if it never comes.
void wait_for(PtyProgram& p, const std::string& text);

void at_menu(PtyProgram& p);
// The sheet display, which computes the totals the printout prints.
void display_sheet(PtyProgram& p);
// A new sheet for `customer` with one item line, then shown.
void enter_a_sheet(PtyProgram& p, const std::string& customer);
// Add Item: a second line ("Item 2"), then the sheet shown.
void add_a_line(PtyProgram& p);
// Print Sheet, one copy, no labels.
void print_one_copy(PtyProgram& p);
// F3, Clear entire invoice.
void clear_entire(PtyProgram& p);
// Q, and the program ends with status 0.
void quit(PtyProgram& p);

}  // namespace korvane::testing
