/*
 * Runs the keyboard dialogs that set the letterhead fields of the setup held in memory. Each
 * dialog loops until it gets a key or number it accepts, beeping at others, and returns the screen
 * that comes next. Completed dialogs go through save_and_show_setup_menu, which writes the file;
 * Esc at a key prompt returns to the setup menu without writing. Fields are changed in place, so a
 * dialog that stores an answer before testing it must itself put the old value back where that
 * matters.
 */
#include "setup/letterhead_dialogs.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ui/field_editor.h"
#include "ui/fixed_texts.h"
#include "base/errors.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "setup/printer_codes.h"
#include "setup/save_setup.h"

namespace korvane {

namespace {

// ---- The printer selection menu.

constexpr std::array<const char*, 6> printer_menu_choices = {
    "1) IBM Proprinter and compatibles (Expanded  characters on  COMPANY NAME)",
    // "13O" with a letter O here only: the program's own text, kept on purpose.
    "2) Tandy DMP 120/13O (Tandy mode) (Expanded  characters on  COMPANY NAME)",
    "3) IBM Proprinter and compatibles (Standard  characters on  COMPANY NAME)",
    "4) Tandy DMP 120/130 (Tandy mode) (Standard  characters on  COMPANY NAME)",
    "5) IBM Proprinter and compatibles (Emphasized characters on COMPANY NAME)",
    "6) OTHER PRINTER (Enter your own codes)",
};

// ---- The own codes: four questions in this order.

struct CodeQuestion {
  // Pointers to members let ask_code serve all four codes: each table row names the flag and the
  // code that its question fills.
  std::string Setup::*flag;
  std::int16_t Setup::*code;
  const char* question;
  const char* label;
  const char* prompt;
};

constexpr std::array<CodeQuestion, 4> code_questions = {{
    {&Setup::expanded_on_esc, &Setup::expanded_on_code,
     "Does your printer use ESC (27) before starting expanded print (Y/N): ",
     "CURRENT CODE TO START EXPANDED PRINT IS ",
     "Enter the decimal code to start expanded print: "},
    {&Setup::expanded_off_esc, &Setup::expanded_off_code,
     "Does your printer use ESC (27) before ending expanded print (Y/N): ",
     "CURRENT CODE TO STOP EXPANDED PRINT IS ", "Enter the decimal code to stop expanded print: "},
    {&Setup::condensed_on_esc, &Setup::condensed_on_code,
     "Does your printer use ESC (27) before starting condensed print (Y/N): ",
     "CURRENT CODE TO START CONDENSED PRINT IS ",
     "Enter the decimal code to start condensed print: "},
    {&Setup::condensed_off_esc, &Setup::condensed_off_code,
     "Does your printer use ESC (27) before ending condensed print (Y/N): ", "CURRENTLY ",
     "Enter the decimal code to stop condensed print: "},
}};

// A typed code, rounded to the nearest whole number; one that no code field
// can hold is an overflow, as for any number too big for its field.
std::int16_t typed_code(const std::string& answer) {
  const double rounded = std::nearbyint(static_cast<double>(text_value(answer)));
  // Tested after rounding, so 32767.4 passes as 32767 while 32768 is refused. The negated form
  // also refuses a NaN, for which both comparisons are false. The test must come before the cast,
  // which is undefined for a value outside the range.
  if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
        rounded <= std::numeric_limits<std::int16_t>::max()))
    throw RunError{err::overflow, "printer code " + answer};
  return static_cast<std::int16_t>(rounded);
}

// One question; false when it was left with Esc.
bool ask_code(Console& con, Setup& setup, const CodeQuestion& q) {
  // A reference into the setup, so each key but Esc lands in the record at once. After a wrong key
  // such as X the redrawn screen shows X as the current setting; the copy in before is what Esc
  // restores.
  std::string& flag = setup.*q.flag;
  const std::string before = flag;
  for (;;) {
    con.clear_screen();
    con.print_line(q.question);
    con.print_line("CURRENTLY SET TO " + bracketed(flag));
    const Key k = con.wait_key();
    if (k == key::esc) {
      flag = before;
      return false;
    }
    flag = upper_case(k.code());
    if (flag == "Y" || flag == "N") break;
    con.beep();
  }
  std::int16_t& code = setup.*q.code;
  con.new_line();
  con.print_line(q.label + bracketed(plain_number(static_cast<float>(code))));
  con.print_text(q.prompt);
  // An overflow is thrown before the assignment, so the code keeps its old value, although the
  // flag already holds the new answer.
  code = typed_code(edit_field(con));
  return true;
}

Next ask_own_codes(Program& p) {
  for (const CodeQuestion& q : code_questions) {
    // Esc at the third question leaves the first two answers changed in memory, skips the fourth
    // and writes nothing.
    if (!ask_code(p.con, p.setup, q)) return Next::setup_menu;
  }
  return save_and_show_setup_menu(p);
}

Next printer_selection(Program& p) {
  // The screen is not cleared: the menu starts at row 4, below the two-line question that
  // ask_type_style has left on rows 1 and 2.
  p.con.locate(4, 1);
  p.con.print_line("================ PRINTER SELECTION MENU FOR LETTERHEAD ==================");
  for (std::size_t i = 0; i < printer_menu_choices.size(); ++i) {
    p.con.print_line(printer_menu_choices[i]);
    if (i + 1 < printer_menu_choices.size()) p.con.new_line();
  }
  p.con.print_line(std::string(73, '='));
  p.con.print_text("Press [1-6] or [ESC] for setup menu");
  for (;;) {
    const Key k = p.con.wait_key();
    if (k == key::esc) return Next::setup_menu;
    const char c = key_letter(k);
    if (c >= '1' && c <= '5') {
      // Keys 1 to 5 become indexes 0 to 4, so printer_choices must keep the order of the menu
      // texts. Choice 6 has no entry there and asks for the codes instead.
      set_printer_codes(p.setup, printer_choices[static_cast<std::size_t>(c - '1')]);
      return save_and_show_setup_menu(p);
    }
    if (c == '6') return ask_own_codes(p);
    p.con.beep();
  }
}

}  // namespace

std::optional<Next> ask_letterhead_wanted(Program& p) {
  p.con.clear_screen();
  p.con.print_line("Do you want your company letterhead printed ? (Y/N) ");
  const std::string before = p.setup.letterhead_wanted;
  for (;;) {
    const Key k = p.con.wait_key();
    // Stored as typed, before the test and without changing case, so a lower-case n can reach the
    // file and readers must accept both forms. A wrong key stays in the field until the next key
    // replaces it.
    p.setup.letterhead_wanted = k.code();
    if (k == key::esc) {
      p.setup.letterhead_wanted = before;
      return Next::setup_menu;
    }
    // Yes is not written here: the empty result tells the caller to go on with the next questions.
    if (k == Key('Y') || k == Key('y')) return std::nullopt;
    if (k == Key('N') || k == Key('n')) return save_and_show_setup_menu(p);
    p.con.beep();
  }
}

Next ask_top_margin(Program& p) {
  p.con.clear_screen();
  p.con.print_line("Do you want printer to form feed 6 spaces before printing invoice ? (Y/N)");
  // Only exactly 1 counts as on, the same test print_statement makes; any other stored number
  // shows as NO.
  const bool on = p.setup.top_margin_feed == 1;
  p.con.print_line("CURRENTLY SET TO " + bracketed(on ? "YES" : "NO"));
  for (;;) {
    const Key k = p.con.wait_key();
    if (k == key::esc) return Next::setup_menu;
    const char c = key_letter(k);
    if (c == 'Y' || c == 'N') {
      p.setup.top_margin_feed = c == 'Y' ? 1 : 0;
      return save_and_show_setup_menu(p);
    }
    p.con.beep();
  }
}

Next ask_type_style(Program& p) {
  for (;;) {
    p.con.clear_screen();
    p.con.print_line("Do you want your company name and address printed in expanded and condensed");
    p.con.print_line("characters? (Y/N)  (For dot matrix printers only)");
    const Key k = p.con.wait_key();
    if (k == key::esc) return Next::setup_menu;
    const char c = key_letter(k);
    // Nothing is saved yet: the menu writes the file once a printer is chosen or all four codes
    // are answered.
    if (c == 'Y') return printer_selection(p);
    if (c == 'N') {
      clear_printer_codes(p.setup);
      return save_and_show_setup_menu(p);
    }
    p.con.beep();
  }
}

Next ask_letterhead_tab(Program& p) {
  for (;;) {
    p.con.clear_screen();
    // "5O" with a letter O: the program's own text, kept on purpose.
    p.con.print_text("Enter TAB for letterhead (31-5O): ");
    p.setup.letterhead_tab = text_value(edit_field(p.con));
    // Both ends are accepted and fractions are not rounded, so 31, 31.5 and 50 pass, while 30 or
    // 51 beeps and clears the screen for another try.
    if (p.setup.letterhead_tab >= 31 && p.setup.letterhead_tab <= 50) return save_and_show_setup_menu(p);
    p.con.beep();
  }
}

}  // namespace korvane
