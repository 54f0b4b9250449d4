#include "app/main_menu.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "app/clear_sheet.h"
#include "ui/colour_pairs.h"
#include "base/keys.h"
#include "files/data_file.h"
#include "files/directory.h"
#include "files/serial_number.h"
#include "help/pages.h"
#include "print/labels.h"
#include "print/print_run.h"
#include "setup/colour_menu.h"
#include "sheet/edit.h"
#include "sheet/entry.h"

namespace korvane {

namespace {

constexpr double idle_seconds = 180;
constexpr int title_last_col = 37;
constexpr double seconds_per_day = 24 * 60 * 60;

// "KORVANE" in full blocks: seven letters of 8 x 5 cells, two columns apart;
// '#' stands for code 219.
constexpr int letter_width = 8;
constexpr int letter_gap = 2;
constexpr std::array<std::array<const char*, 5>, 7> banner_letters = {{
    {"##   ## ", "##  ##  ", "#####   ", "##  ##  ", "##   ## "},  // K
    {" ###### ", "##    ##", "##    ##", "##    ##", " ###### "},  // O
    {"####### ", "##    ##", "####### ", "##   ## ", "##    ##"},  // R
    {"##    ##", "##    ##", " ##  ## ", "  ####  ", "   ##   "},  // V
    {"  ####  ", " ##  ## ", "##    ##", "########", "##    ##"},  // A
    {"###   ##", "####  ##", "## ## ##", "##  ####", "##   ###"},  // N
    {"########", "##      ", "######  ", "##      ", "########"},  // E
}};
constexpr int banner_width = 7 * letter_width + 6 * letter_gap;  // 68
constexpr int banner_row = 16;
constexpr int banner_col = 3 + (75 - banner_width) / 2;  // centred in columns 3 to 77

// The bar's ten items, five in each column.
constexpr std::array<const char*, 10> menu_labels = {
    " New Sheet     ",     " Print Sheet   ",     " Edit Sheet    ",     " Add Item      ",
    " Delete Item   ",     " Sales Tax Status  ", " Comment Line      ", " Reset Serial No.  ",
    " Labels and Insert ", " Form Feed 1 Page  ",
};

struct BarPosition {
  int row = 3;     // 3 to 7
  int column = 0;  // 0 left, 1 right
  int screen_col() const { return column == 0 ? 4 : 40; }
  int item() const { return column * 5 + (row - 3); }
};

bool has_customer(const InvoiceSheet& sheet) {
  return !sheet.customer_name.empty() || !sheet.customer_address.empty() ||
         !sheet.customer_city.empty();
}

double whole_seconds(Console& con) {
  return std::floor(con.time_of_day());
}

// At least 180 s since the timer, counted across midnight, so that a second the
// polling skips or the clock passing midnight cannot keep the screen lit forever.
bool idle_time_up(Console& con, double timer) {
  double elapsed = whole_seconds(con) - timer;
  if (elapsed < 0) elapsed += seconds_per_day;
  return elapsed >= idle_seconds;
}

// How long the key loop may sleep before the idle screen is due.
double seconds_until_idle(Console& con, double timer) {
  double elapsed = con.time_of_day() - timer;
  if (elapsed < 0) elapsed += seconds_per_day;
  return idle_seconds - elapsed;
}

void draw_frame(Console& con, const ColourPairs& colours) {
  const std::string rule(78, '\xCD');
  auto side = [&](int row) {
    con.print_at(row, 1, "\xBA");
    con.print_at(row, 80, "\xBA");
  };
  use_pair(con, colours.frame);
  con.print_at(2, 1, "\xC9" + rule + "\xBB");
  for (int row = 3; row <= 7; ++row) side(row);
  con.print_at(8, 1, "\xCC" + rule + "\xB9");
  side(9);
  con.print_at(10, 1, "\xCC" + rule + "\xB9");
  for (int row = 11; row <= 13; ++row) side(row);
  con.print_at(14, 1, "\xC8" + rule + "\xBC");
}

void draw_banner(Program& p) {
  use_normal(p);
  for (int row = 0; row < 5; ++row) {
    std::string line;
    for (const auto& letter : banner_letters) {
      if (!line.empty()) line += std::string(letter_gap, ' ');
      line += letter[row];
    }
    for (char& c : line) c = (c == '#') ? '\xDB' : ' ';
    p.con.print_at(banner_row + row, banner_col, line);
  }
  const std::string& name = p.setup.screen_document_name;
  if (name != "INVOICE") {
    p.con.print_at(22, 3, "BEING USED AS ");
    use_accent(p);
    // Cut so that " WRITER" still ends the row.
    p.con.print_stored_text(name, 79 - 7);
    use_normal(p);
    p.con.print_text(" WRITER");
  }
}

void draw_main_screen(Program& p) {
  auto& con = p.con;
  const auto& labels = menu_labels;
  clear_screen_in(con, p.state.colours.normal);

  // The title ends before "MENU" and never wraps: a long name (from a
  // hand-edited setup file) gives way to the number, which is always whole.
  const std::string number = " Number:" + p.state.serial_number.plain_form();
  con.locate(1, 3);
  con.print_stored_text(p.setup.screen_document_name,
                        title_last_col - static_cast<int>(number.size()));
  con.print_stored_text(number, title_last_col);
  con.print_at(1, 38, "MENU");
  con.print_at(1, 69, con.today());

  draw_frame(con, p.state.colours);

  use_bar(p);
  con.print_at(3, 4, labels[0]);
  use_accent(p);
  for (int i = 1; i < 5; ++i) con.print_at(3 + i, 4, labels[i]);
  for (int i = 0; i < 5; ++i) con.print_at(3 + i, 40, labels[5 + i]);

  print_with_hot_letters(
      con, p.state.colours, 9, 3,
      "{F1} Dir.   {Q} Quit   {F3} Clear Sheet     {F4} Color/Mono   {F5} Setup   {F6} Help   ");

  con.print_at(11, 4, "Customer  :  ");
  // Inside the frame, however long a line a data file gave.
  con.print_stored_at(11, 16, " " + p.sheet.customer_name + " ", 79);
  con.print_stored_at(12, 16, " " + p.sheet.customer_address + " ", 79);
  con.print_stored_at(13, 16, " " + p.sheet.customer_city + " ", 79);

  print_with_hot_letters(con, p.state.colours, 25, 25, "[{F8}] Load Data  [{F9}] Save Data");

  if (!has_customer(p.sheet)) draw_banner(p);
}

void move_bar(Console& con, const ColourPairs& colours, BarPosition& bar, Key k) {
  BarPosition next = bar;
  if (k == key::up)
    next.row = bar.row == 3 ? 7 : bar.row - 1;
  else if (k == key::down)
    next.row = bar.row == 7 ? 3 : bar.row + 1;
  else if (k == key::left || k == key::right)
    next.column = 1 - bar.column;
  else
    return;
  const auto& labels = menu_labels;
  use_pair(con, colours.accent);
  con.print_at(bar.row, bar.screen_col(), labels[bar.item()]);
  use_pair(con, colours.bar);
  con.print_at(next.row, next.screen_col(), labels[next.item()]);
  bar = next;
  con.locate(bar.row, bar.screen_col());
  con.show_cursor(false);
}

// Black screen until the space bar; every other key is ignored.
Next idle_screen(Program& p) {
  clear_screen_in(p.con, {15, 0});
  // Drawn once: nothing changes on this screen until a key comes.
  p.con.set_colours(7, 0);
  p.con.print_at(25, 1, "Press SPACEBAR For Menu");
  for (;;) {
    if (p.con.poll_key() == key::space) {
      use_normal(p);
      return Next::main_menu;
    }
  }
}

// A command either leaves the main menu (a Next) or lets its key loop go on.
using Outcome = std::optional<Next>;

Outcome needs_items(Program& p, Next (*command)(Program&)) {
  if (p.sheet.item_count < 1) {
    p.con.beep();
    return Next::main_menu;
  }
  return command(p);
}

Outcome quit(Program& p) {
  finish_sheet_on_quit(p);
  return Next::end;
}

Outcome new_sheet_checked(Program& p) {
  if (has_customer(p.sheet)) {
    p.con.clear_screen();
    return clear_sheet_dialog(p);
  }
  return new_sheet(p);
}

Outcome reset_serial(Program& p) {
  if (!serial_number_may_be_reset(p.state)) return std::nullopt;
  reset_serial_number(p);
  return Next::main_menu;
}

// The paper moves on; the bar stays where it was.
Outcome form_feed(Program& p) {
  form_feed_page(p.printer_channel);
  return std::nullopt;
}

Outcome colour_command(Program& p) {
  clear_screen_in(p.con, p.state.colours.normal);
  colour_menu(p);
  return Next::main_menu;
}

Outcome setup_command(Program& p) {
  clear_screen_in(p.con, p.state.colours.normal);
  return Next::setup_menu;
}

Outcome clear_sheet_command(Program& p) {
  p.con.clear_screen();
  return clear_sheet_dialog(p);
}

// What the error log says the operator was doing, by the command's key.
const char* command_name(Key k) {
  switch (key_letter(k)) {
    case 'Q':
      return "Quit";
    case 'N':
      return "New Sheet";
    case 'P':
      return "Print Sheet";
    case 'E':
      return "Edit Sheet";
    case 'A':
      return "Add Item";
    case 'D':
      return "Delete Item";
    case 'S':
      return "Sales Tax Status";
    case 'C':
      return "Comment Line";
    case 'R':
      return "Reset Serial No.";
    case 'L':
      return "Labels and Insert";
    case 'F':
      return "Form Feed 1 Page";
    default:
      break;
  }
  if (k == key::f1) return "F1 Dir.";
  if (k == key::f3) return "F3 Clear Sheet";
  if (k == key::f4) return "F4 Color/Mono";
  if (k == key::f5) return "F5 Setup";
  if (k == key::f6) return "F6 Help";
  if (k == key::f7) return "F7 New Sheet";
  if (k == key::f8) return "F8 Load Data";
  if (k == key::f9) return "F9 Save Data";
  return "the main menu";
}

// The command of a key; nothing for a key that means nothing here.
Outcome key_command(Program& p, Key k) {
  switch (key_letter(k)) {
    case 'Q':
      return quit(p);
    case 'N':
      return new_sheet_checked(p);
    case 'P':
      return needs_items(p, run_print);
    case 'E':
      return needs_items(p, edit_sheet);
    case 'A':
      return add_item(p);
    case 'D':
      return needs_items(p, delete_item);
    case 'S':
      return needs_items(p, sales_tax_status);
    case 'C':
      return needs_items(p, comment_line);
    case 'R':
      return reset_serial(p);
    case 'L':
      return needs_items(p, labels_and_insert);
    case 'F':
      return form_feed(p);
    default:
      break;
  }
  if (k == key::f7) return new_sheet(p);
  if (k == key::f1) return directory_command(p);
  if (k == key::f3) return clear_sheet_command(p);
  if (k == key::f4) return colour_command(p);
  if (k == key::f5) return setup_command(p);
  if (k == key::f6) return show_help(p);
  if (k == key::f8) return load_data_command(p);
  if (k == key::f9) return save_data_command(p);
  return std::nullopt;
}

// The key of the bar's item.
Key bar_key(const BarPosition& bar) {
  static constexpr std::array<char, 10> keys = {'N', 'P', 'E', 'A', 'D', 'S', 'C', 'R', 'L', 'F'};
  return Key(keys[bar.item()]);
}

Outcome bar_command(Program& p, const BarPosition& bar) {
  const Key k = bar_key(bar);
  // Enter on Add Item refuses an empty sheet, though the A key accepts it.
  if (k == Key('A')) return needs_items(p, add_item);
  return key_command(p, k);
}

}  // namespace

Next main_menu(Program& p) {
  p.state.in_setup = false;
  draw_main_screen(p);

  double idle_timer = whole_seconds(p.con);
  BarPosition bar;
  // The cursor goes out of sight on the bar before the first wait for a key.
  p.con.locate(bar.row, bar.screen_col());
  p.con.show_cursor(false);
  if (journal_waits(p)) {
    // The first screen goes out whole before the journal is read, and no key
    // is taken before it is: a number it corrects is drawn again at once.
    p.con.flush();
    if (open_waiting_journal(p)) {
      draw_main_screen(p);
      p.con.locate(bar.row, bar.screen_col());
      p.con.flush();
    }
  }
  for (;;) {
    // Left by "Clear all but customer", the loop only looks at the keyboard
    // once before New Sheet goes on.
    const bool kept = p.control.customer_kept;
    const Key k = p.con.poll_key(kept ? 0 : seconds_until_idle(p.con, idle_timer));
    p.con.locate(bar.row, bar.screen_col());
    p.con.show_cursor(false);
    move_bar(p.con, p.state.colours, bar, k);
    if (!k.none()) idle_timer = whole_seconds(p.con);
    // Left by "Clear all but customer": New Sheet goes on with the items.
    if (p.control.customer_kept) return new_sheet(p);
    if (k.none() && idle_time_up(p.con, idle_timer)) return idle_screen(p);

    if (k.none()) continue;
    // Every command starts in the normal pair, whatever a bar move left current.
    use_normal(p);
    p.state.doing = command_name(k == key::enter ? bar_key(bar) : k);
    const Outcome outcome = k == key::enter ? bar_command(p, bar) : key_command(p, k);
    if (outcome) return *outcome;
  }
}

}  // namespace korvane
