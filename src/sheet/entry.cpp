// New Sheet: the guided dialogue that fills the sheet, and the parts of it
// that Add Item, Comment Line, Sales Tax Status and edit line 8 enter directly.
//
// Each answer is stored the moment its prompt is answered, so Esc (a single
// key here, or Abandon thrown by the field editor) keeps everything typed
// before it. Fields are therefore assigned only after edit_field returns.
#include <string>

#include "app/colour_pairs.h"
#include "app/field_editor.h"
#include "console/numbers.h"
#include "sheet/sheet_commands.h"

namespace korvane {

namespace {

constexpr char esc_key = 27;

std::string box_top(int width) {
  return std::string(1, '\xda') + std::string(width, '\xc4') + '\xbf';
}

// The customer block of the main screen is updated as each line is typed.
void flash_customer_cell(Program& p, int row, const std::string& text) {
  p.con.print_at(row, 16, std::string(58, ' '));
  p.con.print_at(row, 16, std::string(58, '\xdb'));
  p.con.delay(0.15);
  p.con.print_at(row, 16, std::string(58, ' '));
  p.con.print_at(row, 16, " " + text);
}

// One customer line: ruler above, label, field of 54 characters.
std::string ask_customer_line(Program& p, int row, const char* label) {
  p.con.print_at(row - 1, 19, p.state.customer_ruler);
  p.con.print_at(row, 1, label);
  p.con.locate(row, 19);
  return edit_field(p, 74);
}

// Waits for one of the keys in `answers` (after upper-casing); anything else
// beeps. Esc is returned when `esc_allowed`, otherwise it beeps too.
char wait_answer(Program& p, std::string_view answers, bool esc_allowed) {
  for (;;) {
    const char k = upper_case(p.con.wait_key());
    if (k == esc_key && esc_allowed) return k;
    if (k != 0 && answers.find(k) != std::string_view::npos) return k;
    p.con.beep();
  }
}

bool defaults_say(const Program& p, const std::string& setup_default, const char* value) {
  return p.control.use_defaults == "Y" && setup_default == value;
}

bool last_is_n(const std::string& text) {
  return !text.empty() && (text.back() == 'N' || text.back() == 'n');
}

// A Y/N tax question on row 16. Returns false on Esc (flag left as it was).
bool ask_tax(Program& p, const std::string& question, std::string& flag) {
  p.con.clear_prompt_area();
  p.con.print_at(16, 1, question);
  const char k = wait_answer(p, "YN", true);
  if (k == esc_key) return false;
  flag = std::string(1, k);
  return true;
}

Next ask_shipping(Program& p) {
  if (defaults_say(p, p.setup.ask_shipping, "N")) return Next::show_sheet;
  p.con.clear_prompt_area();
  p.con.print_at(16, 1, "Add Shipping and Handling Charge (Y/N)");
  const char k = wait_answer(p, "YN", true);
  if (k == esc_key) return Next::main_menu;
  if (k == 'Y') {
    p.con.clear_prompt_area();
    p.con.print_at(16, 1, "Enter Amount of Shipping & Handling or [ENTER] 0 if None: $ ");
    const std::string answer = edit_field(p, 77);
    p.sheet.shipping_charge = text_value(answer);
  }
  return Next::show_sheet;
}

// Steps from the city tax to the end. `city_always` is set where the city
// question is asked whatever the defaults (Sales Tax Status, edit line 8).
Next tax_questions(Program& p, bool city_always) {
  auto& s = p.sheet;
  const bool line_8 = p.control.edit_line == 8;

  bool answered = false;
  if (!city_always &&
      (defaults_say(p, p.setup.add_city_tax, "Y") || defaults_say(p, p.setup.add_city_tax, "N"))) {
    s.city_tax_flag = p.setup.add_city_tax;
  } else {
    if (!ask_tax(p, "Add CITY Sales Tax (Y/N)", s.city_tax_flag)) return Next::main_menu;
    answered = true;
  }

  const bool state_always = answered && line_8;
  answered = false;
  if (!state_always && (defaults_say(p, p.setup.add_state_tax, "Y") ||
                        defaults_say(p, p.setup.add_state_tax, "N"))) {
    s.state_tax_flag = p.setup.add_state_tax;
  } else {
    if (!ask_tax(p, "Add STATE Sales Tax (Y/N)", s.state_tax_flag)) return Next::main_menu;
    answered = true;
  }

  const bool third_always = answered && line_8;
  if (!third_always && (defaults_say(p, p.setup.add_third_tax, "Y") ||
                        defaults_say(p, p.setup.add_third_tax, "N"))) {
    s.third_tax_flag = p.setup.add_third_tax;
    return ask_shipping(p);
  }
  if (p.setup.third_tax_name.empty()) {
    s.third_tax_flag = "N";
  } else if (!ask_tax(p, "Add " + p.setup.third_tax_name + " Sales Tax (Y/N)", s.third_tax_flag)) {
    return Next::main_menu;
  }
  p.setup.third_tax_name = upper_case(p.setup.third_tax_name);
  // Edit line 8 and Sales Tax Status are about the taxes only.
  if (p.control.edit_line == 8 || p.control.entry_mode == EntryMode::sales_tax_only) {
    return Next::show_sheet;
  }
  return ask_shipping(p);
}

// From "Use Defaults ? (Y/N)" to the end of a new sheet.
Next ask_options(Program& p) {
  p.con.clear_prompt_area();
  p.con.print_at(16, 1, "Use Defaults ? (Y/N)");
  p.control.use_defaults = std::string(1, wait_answer(p, "YN", false));

  if (!defaults_say(p, p.setup.ask_discount, "N")) {
    p.con.clear_prompt_area();
    p.con.print_at(16, 1, "Any Discount (Y/N)");
    const char k = wait_answer(p, "YN", true);
    if (k == esc_key) return Next::main_menu;
    if (k == 'Y') {
      p.con.clear_prompt_area();
      p.con.print_at(16, 1, "Enter % Discount, If Any, or  Enter 0 If None:      % ");
      p.con.locate(16, 48);
      const std::string answer = edit_field(p, 77);
      p.sheet.discount_percent = text_value(answer);
    }
  }

  if (!defaults_say(p, p.setup.ask_comment, "N")) return ask_comment_question(p);
  return tax_questions(p, false);
}

}  // namespace

Next new_sheet(Program& p) {
  auto& s = p.sheet;
  s.list_code = "L";
  s.item_capacity = 25;
  p.control.selected_item = 1;

  if (p.control.customer_kept == 1) {
    p.control.customer_kept = 0;
  } else {
    p.con.clear_prompt_area();
    use_accent(p);
    p.con.print_at(25, 21, "ENTER only at prompt for 'CASH SALE'");
    use_normal(p);

    const std::string name = ask_customer_line(p, 17, "Customer's  Name: ");
    s.customer_name = name;
    if (!name.empty()) {
      flash_customer_cell(p, 11, name);
      const std::string address = ask_customer_line(p, 19, "Customer Address: ");
      s.customer_address = address;
      flash_customer_cell(p, 12, address);
      const std::string city = ask_customer_line(p, 21, "City, State, Zip: ");
      s.customer_city = city;
      flash_customer_cell(p, 13, city);
    }
  }

  if (s.customer_name.empty()) {
    s.customer_name = "Cash Sale";
    flash_customer_cell(p, 11, s.customer_name);
    s.customer_address.clear();
    s.customer_city.clear();
  }
  return enter_items(p);
}

Next enter_items(Program& p) {
  auto& s = p.sheet;
  const bool adding = p.control.entry_mode == EntryMode::add_items;
  // The storage has 40 slots whatever capacity a loaded document claims.
  const int last = last_slot(s.item_capacity);

  for (int n = static_cast<int>(p.control.selected_item); n >= 1 && n <= last; ++n) {
    s.item_count = static_cast<float>(n);
    InvoiceItem& item = s.items[n];

    p.con.clear_prompt_area();
    p.con.print_at(16, 27, box_top(34));
    p.con.print_at(17, 1, "Description Item/Service: ");
    p.con.print_at(17, 66, "Item No.");
    p.con.print_number(static_cast<float>(n));
    p.con.locate(17, 27);
    const std::string description = edit_field(p, 64);
    item.description = description;

    p.con.print_at(18, 1,
                   "Quantity To Be Sold:                           (Enter 0 If Not Applicable)");
    p.con.locate(18, 22);
    const std::string quantity = edit_field(p, 77);
    item.quantity = text_value(quantity);
    normalise_quantity(item);

    p.con.print_at(
        19, 1, "Price ea. $          (Enter 0 If Another Description Line Needed For a Service)");
    p.con.print_at(20, 22, "(Type 'N' after price if item is non-taxable)");
    p.con.locate(19, 13);
    const std::string price = edit_field(p, 77);
    item.unit_price = text_value(price);
    if (last_is_n(price)) item.non_taxable = "N";

    p.con.print_at(25, 1, "Another Item (Y/N): ");
    for (;;) {
      const char k = p.con.wait_key();
      if (k == esc_key) return Next::main_menu;
      if (k == 'Y' || k == 'y') {
        if (n < last) break;  // on to item n + 1
        p.con.beep();
        if (!adding) return ask_options(p);
        p.con.clear_prompt_area();
        p.con.print_at(16, 1, "List is full! Press any key to continue");
        p.con.wait_key();
        return Next::main_menu;
      }
      if (adding) return Next::show_sheet;
      if (k == 'N' || k == 'n') return ask_options(p);
      p.con.beep();
    }
  }
  // Only reached when the first slot is already beyond the sheet.
  return adding ? Next::show_sheet : ask_options(p);
}

Next ask_comment_question(Program& p) {
  p.con.clear_prompt_area();
  p.con.print_at(16, 1, "Change Default Comment Line ? (Y/N)");
  const char k = wait_answer(p, "YN", true);
  if (k == esc_key) return Next::main_menu;
  if (k == 'N') {
    p.sheet.comment = p.setup.default_comment;
  } else {
    p.con.clear_prompt_area();
    p.con.print_at(16, 1, "Enter New Comment, P.O., or [ENTER] Only For Default Comment:");
    p.con.print_at(17, 1, box_top(53));
    p.con.locate(18, 1);
    const std::string answer = edit_field(p, 77);
    p.sheet.comment = answer.empty() ? p.setup.default_comment : answer;
  }
  if (p.control.entry_mode == EntryMode::comment_only) return Next::show_sheet;
  return tax_questions(p, false);
}

Next ask_city_tax_question(Program& p) {
  return tax_questions(p, true);
}

}  // namespace korvane
