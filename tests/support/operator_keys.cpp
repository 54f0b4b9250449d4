/*
 * Drives the program on a pseudo-terminal by typing keys and waiting for text on its screen. The
 * steps that lead back to the menu end in at_menu(), directly or through display_sheet(), so the
 * next step can type its menu key at once; quit() waits for the process to end instead. The ASSERT
 * macros return from the current function on failure, so a helper that uses them must return void.
 */
#include "support/operator_keys.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace korvane::testing {

// Each row is searched alone, so text that runs on into the next row is not found.
bool shows(const VirtualTerminal& vt, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (text_at(vt, row, 1, 80).find(text) != std::string::npos) return true;
  return false;
}

std::string screen_text(const VirtualTerminal& vt) {
  std::string rows;
  for (int row = 1; row <= 25; ++row) rows += text_at(vt, row, 1, 80) + "\n";
  return rows;
}

void wait_for(PtyProgram& p, const std::string& text) {
  ASSERT_TRUE(p.wait_until([&](const VirtualTerminal& vt) { return shows(vt, text); }))
      << text << " is not shown:\n"
      << screen_text(p.vt);
}

void at_menu(PtyProgram& p) {
  ASSERT_TRUE(p.wait_for_text(1, 38, "MENU")) << screen_text(p.vt);
}

void display_sheet(PtyProgram& p) {
  p.type("E");
  wait_for(p, "Press any key to continue");
  p.type(" ");
  wait_for(p, "[SPACEBAR] Menu");
  p.type(" ");
  at_menu(p);
}

void enter_a_sheet(PtyProgram& p, const std::string& customer) {
  at_menu(p);
  p.type("N" + customer + "\r\r\r");
  p.type("Item 1\r3\r2.50\r\x1b");
  wait_for(p, customer);
  at_menu(p);
  display_sheet(p);
}

void add_a_line(PtyProgram& p) {
  p.type("A");
  // Keys are taken in order: the display follows the new line.
  p.type("Item 2\r1\r4.00\r\x1b");
  display_sheet(p);
}

void print_one_copy(PtyProgram& p) {
  p.type("P");
  wait_for(p, "Enter No. of Copies: ");
  p.type("1\r");
  wait_for(p, "Print cut-and-paste labels and envelope insert? (Y/N)");
  p.type("N");
  // The menu's top rows stand through the run: the run is over once the
  // question has gone.
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
    return !shows(vt, "Print cut-and-paste labels and envelope insert? (Y/N)");
  }));
  at_menu(p);
}

void clear_entire(PtyProgram& p) {
  p.type(key_f3);
  wait_for(p, "[1] Clear entire invoice");
  p.type("1");
  at_menu(p);
}

void quit(PtyProgram& p) {
  p.type("Q");
  const int status = p.wait_exit();
  // WEXITSTATUS has a meaning only after a normal exit, so an end by signal is reported here
  // first.
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << screen_text(p.vt);
  ASSERT_EQ(WEXITSTATUS(status), 0) << screen_text(p.vt);
}

}  // namespace korvane::testing
