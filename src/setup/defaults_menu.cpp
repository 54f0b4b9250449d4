#include "setup/defaults_menu.h"

#include <array>
#include <string>

#include "ui/field_editor.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "setup/save_setup.h"

namespace korvane {

namespace {

struct DefaultItem {
  std::string Setup::*field;
  const char* label;
  const char* question;
};

constexpr std::array<DefaultItem, 8> items = {{
    {&Setup::ask_discount, "1) Discount", "Do you want to be prompted for a discount ? (Y/N)"},
    {&Setup::ask_comment, "2) Comment", "Do you want to be prompted for a comment change ? (Y/N)"},
    {&Setup::add_city_tax, "3) City  sales tax", "Do you want CITY sales tax added ? (Y/N)"},
    {&Setup::add_state_tax, "4) State sales tax", "Do you want STATE sales tax added ? (Y/N)"},
    {&Setup::add_third_tax, "5) Third sales tax", "Do you want the THIRD sales tax added ? (Y/N)"},
    {&Setup::ask_shipping, "6) Shipping & handling",
     "Do you want to be prompted for shipping & handling charges ? (Y/N)"},
    {&Setup::ask_copies, "7) Number of copies to be printed",
     "Do you want to be prompted for 'Number of copies printed' ? (Y/N)"},
    {&Setup::ask_labels, "8) Print cut-and-paste labels & insert",
     "Do you want to be prompted for 'Print cut-and-paste labels' ? (Y/N)"},
}};

constexpr std::size_t copies_item = 6;
constexpr std::size_t labels_item = 7;

// The current values are not shown.
void draw_menu(Console& con, const Setup& setup) {
  con.clear_screen();
  con.print_line("SET UP DEFAULTS FOR YOUR " + setup.screen_document_name + " PROGRAMS");
  con.print_line(long_rule(setup));
  for (const DefaultItem& item : items) con.print_line(item.label);
  con.new_line();
  con.print_line("Press [1-8] or [ESC] for setup menu");
}

// What a No leads to for the copies and the labels.
void follow_up(Console& con, Setup& setup, std::size_t index) {
  if (index == copies_item) {
    con.print_at(17, 1, "Enter number of copies to be printed: ");
    // Not checked here: 0 or a word gives 0, and the print run then prints none.
    setup.default_copies = text_value(edit_field(con, 77));
  } else if (index == labels_item) {
    con.print_at(17, 1, "Do you want labels automatically printed for each customer ? (Y/N)");
    // Every key is an answer; only Y makes the labels print by themselves.
    setup.auto_labels = upper_case(con.wait_key().code());
  }
}

// The item's question on row 15; Esc leaves the item as it was.
void ask_item(Console& con, Setup& setup, std::size_t index) {
  con.print_at(15, 1, items[index].question);
  for (;;) {
    const Key k = con.wait_key();
    if (k == key::esc) return;
    const char letter = key_letter(k);
    if (letter == 'Y' || letter == 'N') {
      setup.*items[index].field = std::string(1, letter);
      if (letter == 'N') follow_up(con, setup, index);
      return;
    }
    con.beep();
  }
}

}  // namespace

Next defaults_menu(Program& p) {
  for (;;) {
    draw_menu(p.con, p.setup);
    for (;;) {
      const Key k = p.con.wait_key();
      // Written even when nothing was changed.
      if (k == key::esc) return save_and_show_setup_menu(p);
      if (k.character >= '1' && k.character <= '8') {
        ask_item(p.con, p.setup, static_cast<std::size_t>(k.character - '1'));
        break;
      }
      p.con.beep();
    }
  }
}

}  // namespace korvane
