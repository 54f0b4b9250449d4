// Each answer is stored the moment its prompt is answered, so Esc (a single
// key here, or Abandon thrown by the field editor) keeps everything typed
// before it. Fields are therefore assigned only after edit_field returns.
#include "sheet/entry.h"

#include <optional>
#include <string>
#include <string_view>

#include "journal/customer_identity.h"
#include "sheet/book_fields.h"
#include "ui/colour_pairs.h"
#include "ui/field_editor.h"
#include "ui/fixed_texts.h"
#include "base/keys.h"
#include "base/numbers.h"

namespace korvane {

namespace {

// The customer block of the main screen is updated as each line is typed.
void flash_customer_cell(Console& con, int row, const std::string& text) {
  con.print_at(row, 16, std::string(58, ' '));
  con.print_at(row, 16, std::string(58, '\xdb'));
  con.delay(0.15);
  con.print_at(row, 16, std::string(58, ' '));
  con.print_stored_at(row, 16, " " + text);
}

// A customer taken from the book shows on the main screen as if typed.
void flash_customer_lines(Console& con, const InvoiceSheet& s) {
  flash_customer_cell(con, 11, s.customer_name);
  flash_customer_cell(con, 12, s.customer_address);
  flash_customer_cell(con, 13, s.customer_city);
}

// One customer line: ruler above, label, field of 54 characters.
std::string ask_customer_line(Console& con, int row, const char* label) {
  con.print_at(row - 1, 19, customer_ruler);
  con.print_at(row, 1, label);
  con.locate(row, 19);
  return edit_field(con, 74);
}

// Waits for one of the keys in `answers` (after upper-casing); anything else
// beeps. Esc gives nothing when `esc_allowed`, otherwise it beeps too.
std::optional<char> wait_answer(Console& con, std::string_view answers, bool esc_allowed) {
  for (;;) {
    const Key k = con.wait_key();
    if (k == key::esc && esc_allowed) return std::nullopt;
    const char letter = key_letter(k);
    if (letter != 0 && answers.find(letter) != std::string_view::npos) return letter;
    con.beep();
  }
}

// A Y/N question on row 16 of a cleared prompt area; nothing on Esc.
std::optional<char> ask_yes_no(Console& con, const std::string& question) {
  con.clear_prompt_area();
  con.print_at(16, 1, question);
  return wait_answer(con, "YN", true);
}

// A Y/N question; on Y a prompt on row 16 and an amount typed after it
// (at `field_col` when given). False on Esc at the question.
bool ask_yes_then_amount(Console& con, const std::string& question, const std::string& prompt,
                         std::optional<int> field_col, float& amount) {
  const std::optional<char> k = ask_yes_no(con, question);
  if (!k) return false;
  if (*k == 'Y') {
    con.clear_prompt_area();
    con.print_at(16, 1, prompt);
    if (field_col) con.locate(16, *field_col);
    amount = text_value(edit_field(con, 77));
  }
  return true;
}

bool defaults_say(const SheetControl& control, const std::string& setup_default,
                  const char* value) {
  return control.use_defaults == "Y" && setup_default == value;
}

// With the defaults, a default of Y or N is itself the answer and the
// question is not asked.
bool defaults_give_answer(const SheetControl& control, const std::string& setup_default) {
  return defaults_say(control, setup_default, "Y") || defaults_say(control, setup_default, "N");
}

// Once the third tax has been asked about, its name stands in capitals (a
// name from a setup file may not); a setup saved later keeps it so.
void capitalise_third_tax_name(Setup& setup) {
  setup.third_tax_name = upper_case(setup.third_tax_name);
}

// A tax question; false on Esc (flag left as it was).
bool ask_tax(Console& con, const std::string& question, std::string& flag) {
  const std::optional<char> k = ask_yes_no(con, question);
  if (!k) return false;
  flag = std::string(1, *k);
  return true;
}

Next ask_shipping(Program& p) {
  if (defaults_say(p.control, p.setup.ask_shipping, "N")) return Next::show_sheet;
  if (!ask_yes_then_amount(p.con, "Add Shipping and Handling Charge (Y/N)",
                           "Enter Amount of Shipping & Handling or [ENTER] 0 if None: $ ",
                           std::nullopt, p.sheet.shipping_charge)) {
    return Next::main_menu;
  }
  return Next::show_sheet;
}

// Steps from the city tax to the end. `city_always` is set where the city
// question is asked whatever the defaults (Sales Tax Status, the tax status line).
// While the tax status line is chosen every tax is asked and the run ends
// after the taxes.
Next tax_questions(Program& p, EntryMode mode, bool city_always) {
  auto& s = p.sheet;
  const bool all_taxes = p.control.tax_status_chosen();

  bool answered = false;
  if (!city_always && defaults_give_answer(p.control, p.setup.add_city_tax)) {
    s.city_tax_flag = p.setup.add_city_tax;
  } else {
    if (!ask_tax(p.con, "Add CITY Sales Tax (Y/N)", s.city_tax_flag)) return Next::main_menu;
    answered = true;
  }

  const bool state_always = answered && all_taxes;
  answered = false;
  if (!state_always && defaults_give_answer(p.control, p.setup.add_state_tax)) {
    s.state_tax_flag = p.setup.add_state_tax;
  } else {
    if (!ask_tax(p.con, "Add STATE Sales Tax (Y/N)", s.state_tax_flag)) return Next::main_menu;
    answered = true;
  }

  const bool third_always = answered && all_taxes;
  if (!third_always && defaults_give_answer(p.control, p.setup.add_third_tax)) {
    s.third_tax_flag = p.setup.add_third_tax;
    return ask_shipping(p);
  }
  if (p.setup.third_tax_name.empty()) {
    s.third_tax_flag = "N";
  } else if (!ask_tax(p.con, "Add " + p.setup.third_tax_name + " Sales Tax (Y/N)",
                      s.third_tax_flag)) {
    return Next::main_menu;
  }
  capitalise_third_tax_name(p.setup);
  if (all_taxes || mode == EntryMode::sales_tax_only) return Next::show_sheet;
  return ask_shipping(p);
}

// From "Use Defaults ? (Y/N)" to the end of a new sheet; `note` as for
// enter_items.
Next ask_options(Program& p, std::string_view note = {}) {
  p.con.clear_prompt_area();
  p.con.print_at(16, 1, "Use Defaults ? (Y/N)");
  show_customer_note(p, note);
  p.control.use_defaults = std::string(1, *wait_answer(p.con, "YN", false));

  if (!defaults_say(p.control, p.setup.ask_discount, "N") &&
      !ask_yes_then_amount(p.con, "Any Discount (Y/N)",
                           "Enter % Discount, If Any, or  Enter 0 If None:      % ", 48,
                           p.sheet.discount_percent)) {
    return Next::main_menu;
  }

  if (!defaults_say(p.control, p.setup.ask_comment, "N"))
    return ask_comment_question(p, EntryMode::new_sheet);
  return tax_questions(p, EntryMode::new_sheet, false);
}

// "Another Item (Y/N): " after item n of the last slot `last`: where the run goes.
std::optional<Next> another_item(Program& p, int n, int last, bool adding) {
  p.con.print_at(25, 1, "Another Item (Y/N): ");
  for (;;) {
    const Key k = p.con.wait_key();
    if (k == key::esc) return Next::main_menu;
    const char letter = key_letter(k);
    if (letter == 'Y') {
      if (n < last) return std::nullopt;  // on to item n + 1
      p.con.beep();
      if (!adding) return ask_options(p);
      p.con.clear_prompt_area();
      p.con.print_at(16, 1, "List is full! Press any key to continue");
      p.con.wait_key();
      return Next::main_menu;
    }
    if (adding) return Next::show_sheet;
    if (letter == 'N') return ask_options(p);
    p.con.beep();
  }
}

}  // namespace

Next new_sheet(Program& p) {
  auto& s = p.sheet;
  s.list_code = "L";
  s.item_capacity = 25;

  if (p.control.customer_kept) {
    p.control.customer_kept = false;
  } else {
    p.con.clear_prompt_area();
    use_accent(p);
    p.con.print_at(25, 21, "ENTER only at prompt for 'CASH SALE'");
    use_normal(p);

    p.con.print_at(16, 19, customer_ruler);
    p.con.print_at(17, 1, "Customer's  Name: ");
    p.con.locate(17, 19);
    CustomerSuggestions book(p, true);
    const FieldAnswer answer = edit_field_suggested(p.con, 74, book);
    if (const auto taken = book.taken(answer)) {
      const std::string identity = customer_identity(taken->customer.name);
      if (taken->document && copy_document_to_sheet(p, *taken->document)) {
        flash_customer_lines(p.con, s);
        return ask_options(p, customer_taken(p, identity));
      }
      put_customer(s, taken->customer);
      flash_customer_lines(p.con, s);
      return enter_items(p, 1, EntryMode::new_sheet, customer_taken(p, identity));
    }
    const std::string name = answer.text;
    s.customer_name = name;
    if (!name.empty()) {
      flash_customer_cell(p.con, 11, name);
      const std::string address = ask_customer_line(p.con, 19, "Customer Address: ");
      s.customer_address = address;
      flash_customer_cell(p.con, 12, address);
      const std::string city = ask_customer_line(p.con, 21, "City, State, Zip: ");
      s.customer_city = city;
      flash_customer_cell(p.con, 13, city);
    }
  }

  if (s.customer_name.empty()) {
    s.customer_name = "Cash Sale";
    flash_customer_cell(p.con, 11, s.customer_name);
    s.customer_address.clear();
    s.customer_city.clear();
  }
  return enter_items(p, 1, EntryMode::new_sheet);
}

Next enter_items(Program& p, int first, EntryMode mode, std::string_view note) {
  auto& s = p.sheet;
  const bool adding = mode == EntryMode::add_items;
  // The storage has 40 slots whatever capacity a loaded document claims.
  const int last = last_slot(s.item_capacity);

  for (int n = first; n >= 1 && n <= last; ++n) {
    s.item_count = static_cast<float>(n);
    InvoiceItem& item = s.items[n];

    p.con.clear_prompt_area();
    p.con.print_at(16, 27, box_top(34));
    p.con.print_at(17, 1, "Description Item/Service: ");
    p.con.print_at(17, 66, "Item No.");
    p.con.print_number(static_cast<float>(n));
    if (n == first) show_customer_note(p, note);
    p.con.locate(17, 27);
    ItemSuggestions book(p);
    const FieldAnswer answer = edit_field_suggested(p.con, 64, book);
    const std::optional<BookEntry> taken = book.taken(answer);
    const std::string description = taken ? taken->name : answer.text;
    item.description = description;
    if (taken) p.con.print_stored_at(17, 27, description, 63);

    p.con.print_at(18, 1,
                   "Quantity To Be Sold:                           (Enter 0 If Not Applicable)");
    p.con.locate(18, 22);
    const std::string quantity = edit_field(p.con, 77);
    item.quantity = text_value(quantity);
    normalise_quantity(item);

    p.con.print_at(
        19, 1, "Price ea. $          (Enter 0 If Another Description Line Needed For a Service)");
    p.con.print_at(20, 22, "(Type 'N' after price if item is non-taxable)");
    p.con.locate(19, 13);
    const std::string offered = taken ? offered_price(*taken) : std::string();
    const std::string price =
        offered.empty() ? edit_field(p.con, 77) : edit_field_offered(p.con, 77, offered);
    item.unit_price = text_value(price);
    if (marks_non_taxable(price)) item.non_taxable = "N";

    if (const auto next = another_item(p, n, last, adding)) return *next;
  }
  // Only reached when the first slot is already beyond the sheet.
  return adding ? Next::show_sheet : ask_options(p);
}

Next ask_comment_question(Program& p, EntryMode mode) {
  const std::optional<char> k = ask_yes_no(p.con, "Change Default Comment Line ? (Y/N)");
  if (!k) return Next::main_menu;
  if (*k == 'N') {
    p.sheet.comment = p.setup.default_comment;
  } else {
    p.con.clear_prompt_area();
    p.con.print_at(16, 1, "Enter New Comment, P.O., or [ENTER] Only For Default Comment:");
    p.con.print_at(17, 1, box_top(53));
    p.con.locate(18, 1);
    const std::string answer = edit_field(p.con, 77);
    p.sheet.comment = answer.empty() ? p.setup.default_comment : answer;
  }
  if (mode == EntryMode::comment_only) return Next::show_sheet;
  return tax_questions(p, mode, false);
}

Next ask_city_tax_question(Program& p, EntryMode mode) {
  return tax_questions(p, mode, true);
}

}  // namespace korvane
