#include "setup/setup_menu.h"

#include <array>
#include <optional>
#include <string>

#include "base/keys.h"
#include "setup/letterhead_dialogs.h"
#include "setup/defaults_menu.h"
#include "setup/document_name.h"
#include "setup/save_setup.h"
#include "setup/text_settings.h"

namespace korvane {

namespace {

constexpr std::array<const char*, 12> menu_lines = {
    "A) Sales Tax",
    "B) Letter Head",
    "C) Default Comment",
    "D) Disclaimer/Disclosure",
    "E) Set top margin",
    "F) Horizontal line style",
    "G) Name of document",
    "H) Default menu",
    "I) Change letterhead type style",
    "J) Set tab for letterhead",
    "--------------------------------",
    "Select [A-J] or [ESC] for Menu",
};

void draw_menu(Console& con) {
  con.clear_screen();
  for (const char* line : menu_lines) con.print_line(line);
}

// Whether a letterhead is wanted; if so its four texts, then how to print them.
Next letter_head(Program& p) {
  if (const std::optional<Next> next = ask_letterhead_wanted(p)) return *next;
  edit_company_texts(p);
  return ask_type_style(p);
}

// The type style is a letterhead's: without one the operator is told so.
// Nothing for a letterhead answer that is neither yes nor no.
std::optional<Next> change_type_style(Program& p) {
  const std::string& wanted = p.setup.letterhead_wanted;
  if (wanted == "Y" || wanted == "y") return ask_type_style(p);
  if (wanted != "N" && wanted != "n") return std::nullopt;
  p.con.clear_screen();
  p.con.beep();
  p.con.print_at(12, 25, "Please type a letterhead first");
  p.con.delay(2);
  return Next::setup_menu;
}

// Where an offered key leads; nothing for a key the menu does not offer.
std::optional<Next> dispatch(Program& p, Key k) {
  if (k == key::esc) {
    p.state.in_setup = false;
    return Next::main_menu;
  }
  const char letter = key_letter(k);
  if (letter >= 'A' && letter <= 'J')
    p.state.doing = std::string("F5 Setup, ") + menu_lines[static_cast<std::size_t>(letter - 'A')];
  switch (letter) {
    case 'A':
      edit_sales_taxes(p);
      return save_and_show_setup_menu(p);
    case 'B':
      return letter_head(p);
    case 'C':
      edit_default_comment(p);
      return save_and_show_setup_menu(p);
    case 'D':
      return edit_disclaimer(p);
    case 'E':
      return ask_top_margin(p);
    case 'F':
      return choose_line_style(p);
    case 'G':
      return choose_document_name(p);
    case 'H':
      return defaults_menu(p);
    case 'I':
      return change_type_style(p);
    case 'J':
      return ask_letterhead_tab(p);
    default:
      return std::nullopt;
  }
}

}  // namespace

Next show_setup_menu(Program& p) {
  draw_menu(p.con);
  p.state.in_setup = true;
  for (;;) {
    if (const std::optional<Next> next = dispatch(p, p.con.wait_key())) return *next;
    p.con.beep();
  }
}

}  // namespace korvane
