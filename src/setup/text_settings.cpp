/*
 * Runs the question screens for setup menu entries A to D and writes the answers into p.setup
 * through references and member pointers. A question prints its prompt, puts the cursor where the
 * answer belongs and lets edit_field read from there. The company texts and the disclaimer are
 * driven by tables whose order is the order of the questions. Only the disclaimer dialog saves by
 * itself; the other three change memory alone and depend on a later step in the menu to write the
 * setup.
 */
#include "setup/text_settings.h"

#include <array>
#include <string>

#include "ui/field_editor.h"
#include "ui/fixed_texts.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "setup/save_setup.h"

namespace korvane {

namespace {

// The whole answer must be OK: "ok" and "Ok" match, while "OK." or "OK Plumbing" is stored like
// any other text.
bool keeps_value(const std::string& answer) {
  return upper_case(answer) == "OK";
}

// A rate typed at (row, col): OK keeps it, anything else is its number (0 for
// none, an empty answer included).
void ask_rate(Console& con, int row, int col, float& rate) {
  con.locate(row, col);
  // The rate is assigned only after edit_field has returned, so leaving the field with Esc keeps
  // the old number.
  const std::string answer = edit_field(con, 77);
  if (!keeps_value(answer)) rate = text_value(answer);
}

std::string rate_shown(float rate) {
  return "Currently set to: $ " + format_using(rate_mask, rate);
}

// One question about a company text. The member pointer names the Setup text to show and replace,
// so a single loop serves all the questions; `blank` is printed instead of `label` when that text
// is empty.
struct CompanyStep {
  std::string Setup::*field;
  const char* label;
  const char* blank;
  const char* prompt;
};

constexpr std::array<CompanyStep, 4> company_steps = {{
    {&Setup::company_name, "Current company name is: ", "Company name is blank !",
     "Enter new company name or enter [OK] to leave as is, or [ENTER] only for none:"},
    {&Setup::company_street, "Current street address is: ", "CURRENT STREET ADDRESS IS BLANK!!",
     "Enter company address or enter [OK] to leave as is, or [ENTER] only for none:"},
    {&Setup::company_city_state_zip,
     "Current city, state & zip is: ", "CURRENT CITY, STATE & ZIP IS BLANK!!",
     "Enter City, State and Zip, enter [OK] to leave as is, or [ENTER] only for none:"},
    {&Setup::company_phone, "Current phone no. is: ", "CURRENT PHONE NO. IS BLANK!!",
     "Enter company phone no. or enter [OK] to leave as is, or [ENTER] only for none:"},
}};

// Indexed in step with disclaimer_lines: prompt i asks for the text that goes into line i, so both
// must keep the same order and length.
constexpr std::array<const char*, 4> disclaimer_prompts = {
    "Enter line 1 of 4 of DISCLAIMER/DISCLOSURE, or [ENTER] only if none:",
    "Enter line 2 of 4 of DISCLAIMER/DISCLOSURE, or [ENTER] only if none:",
    "Enter line 3 of 4 of DISCLAIMER/DISCLOSURE, or [ENTER] only if none:",
    "Enter line 4 of 4 of DISCLAIMER/DISCLOSURE, or [ENTER] only if none:",
};

// Gives pointers into the caller's Setup, not copies, so clearing or assigning through them
// changes the record itself. They are valid only as long as that Setup is.
std::array<std::string*, 4> disclaimer_lines(Setup& setup) {
  return {&setup.disclaimer_1, &setup.disclaimer_2, &setup.disclaimer_3, &setup.disclaimer_4};
}

// Line 1 alone decides whether there is a disclaimer to list and delete.
void draw_disclaimer_choice(Console& con, Setup& setup) {
  const bool has_disclaimer = !setup.disclaimer_1.empty();
  con.clear_screen();
  if (has_disclaimer) {
    con.print_line("Your current statement at the bottom of form reads:");
    con.new_line();
    for (const std::string* line : disclaimer_lines(setup)) con.print_line(*line);
    con.new_line();
  }
  con.print_line("DISCLAIMER STATEMENT");
  con.print_line(std::string(60, '-'));
  con.print_line("Press [N] to type new disclaimer");
  if (has_disclaimer) {
    con.print_line("Press [D] to delete existing disclaimer");
    con.print_line("Press [ESC] if existing disclaimer is ok");
  } else {
    con.print_line("Press [ESC] if no disclaimer needed");
  }
}

}  // namespace

// Asks for the city rate, the state rate, the third tax's name and then its rate. The third rate
// is asked even when the name was left empty.
void edit_sales_taxes(Program& p) {
  auto& con = p.con;
  auto& setup = p.setup;

  con.clear_screen();
  con.print_at(1, 1, "Enter your CITY sales tax in decimal value or [OK] to leave as is: ");
  con.print_at(3, 1, rate_shown(setup.city_tax_rate));
  // The prompt is 67 characters long from column 1, so the field starts at column 68. The STATE
  // prompt is one letter longer and its field starts at 69; a reworded prompt needs its column
  // moved too.
  ask_rate(p.con, 1, 68, setup.city_tax_rate);

  con.clear_screen();
  con.print_at(1, 1, "Enter your STATE sales tax in decimal value or [OK] to leave as is: ");
  con.print_at(3, 1, rate_shown(setup.state_tax_rate));
  ask_rate(p.con, 1, 69, setup.state_tax_rate);

  con.clear_screen();
  con.print_at(1, 1,
               "Enter NAME for THIRD sales tax (County, Federal, Etc), [ENTER] only if none,");
  con.print_at(2, 1, "or enter [OK] to leave as is: ");
  con.print_at(4, 1,
               setup.third_tax_name.empty()
                   ? std::string("Currently not used")
                   : "Currently named: " + bracketed(setup.third_tax_name));
  // Printed after row 4 because edit_field starts at the cursor: this puts it back on row 2, just
  // behind the 30-character prompt and the pointer.
  con.print_at(2, 31, pointer_right + " ");
  const std::string name = edit_field(con, 77);
  // An empty name means there is no third tax.
  if (!keeps_value(name)) setup.third_tax_name = upper_case(name);

  // The screen is not cleared first, so the name question stays visible above while its rate is
  // typed.
  con.print_at(9, 1, "Enter THIRD Sales Tax, if any, in decimal value, [ENTER] only if none,");
  con.print_at(10, 1, "or enter [OK] to leave as is: ");
  con.print_at(12, 1, rate_shown(setup.third_tax_rate));
  ask_rate(p.con, 10, 31, setup.third_tax_rate);

  con.clear_screen();
}

void edit_company_texts(Program& p) {
  auto& con = p.con;
  for (const CompanyStep& step : company_steps) {
    // A reference into p.setup: the text shown as current is the same one the answer overwrites at
    // the end of the step.
    std::string& text = p.setup.*step.field;
    con.clear_screen();
    con.print_at(1, 1, text.empty() ? std::string(step.blank) : step.label + text);
    con.print_at(3, 1, step.prompt);
    con.print_at(5, 1, pointer_right);
    const std::string answer = edit_field(con, 77);
    // Typed texts keep their case; Enter alone leaves the line empty.
    if (!keeps_value(answer)) text = answer;
  }
}

// There is no OK test here, so "ok" would become the comment itself. Enter alone empties the
// comment, and Esc is the way to keep it.
void edit_default_comment(Program& p) {
  auto& con = p.con;
  con.clear_screen();
  con.print_line("Enter your default comment line or [ESC] if ok:");
  con.new_line();
  // The sheet's comment: the default unless this sheet's was changed.
  con.print_line("Currently " + bracketed(p.sheet.comment));
  con.new_line();
  con.print_line(box_top(53));
  const std::string answer = edit_field(con, 77);
  // Sheet and setup are set together, and only once the answer is complete, so an abandoned field
  // changes neither.
  p.sheet.comment = answer;
  p.setup.default_comment = answer;
}

Next edit_disclaimer(Program& p) {
  auto& con = p.con;
  draw_disclaimer_choice(p.con, p.setup);
  // D and N are taken whether or not their lines are shown.
  char choice = 0;
  // Only D or N ends the loop with a choice; Esc returns at once, before any line has been touched
  // and without saving.
  while (choice == 0) {
    const Key k = con.wait_key();
    if (k == key::esc) return Next::setup_menu;
    const char letter = key_letter(k);
    if (letter == 'D' || letter == 'N')
      choice = letter;
    else
      con.beep();
  }
  const auto lines = disclaimer_lines(p.setup);
  // Both choices start from four empty lines. For D this is the whole change; for N it removes the
  // old statement before the first new line is typed.
  for (std::string* line : lines) line->clear();
  if (choice == 'N') {
    // Lines not reached before an Esc stay empty.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      con.new_line();
      con.print_line(disclaimer_prompts[i]);
      con.print_text(pointer_right);
      *lines[i] = edit_field(con, 80);
    }
  }
  // Reached by D straight after the clearing and by N only after the fourth line is answered.
  return save_and_show_setup_menu(p);
}

}  // namespace korvane
