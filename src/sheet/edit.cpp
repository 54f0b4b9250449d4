#include "sheet/edit.h"

#include <cmath>
#include <string>

#include "journal/customer_identity.h"
#include "sheet/book_fields.h"
#include "ui/colour_pairs.h"
#include "ui/field_editor.h"
#include "ui/fixed_texts.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "sheet/entry.h"

namespace korvane {

namespace {

bool is_whole(float v) {
  return std::floor(v) == v;
}

// "N", "n" or empty mean no; "Y" or "y" mean yes; anything else is unknown.
void tidy_flag(std::string& flag) {
  if (flag == "N" || flag == "n" || flag.empty()) {
    flag = "N";
  } else if (flag == "Y" || flag == "y") {
    flag = "Y";
  } else {
    flag.clear();
  }
}

// Draws only: the caller tidies the tax flags around it.
void draw_edit_screen(Program& p, int k) {
  const InvoiceSheet& s = p.sheet;
  p.con.clear_screen();
  // The name gives way to the number, so that both end before the tab to
  // "EDIT SCREEN" (a tab to the cursor's own column would start a new row).
  const std::string number = " " + p.state.serial_number.plain_form() + " ";
  p.con.print_stored_at(1, 1, p.setup.screen_document_name, 34 - static_cast<int>(number.size()));
  use_bar(p);
  p.con.print_text(number);
  use_normal(p);
  p.con.screen_tab(36);
  p.con.print_text("EDIT SCREEN");
  if (k > 0) {
    p.con.screen_tab(65);
    p.con.print_text("Item no." + plain_number(static_cast<float>(k)));
  }

  p.con.print_stored_at(3, 3, "1) Customer's  Name: " + s.customer_name);
  p.con.print_stored_at(4, 3, "2) Customer Address: " + s.customer_address);
  p.con.print_stored_at(5, 3, "3) City, State, Zip: " + s.customer_city);
  if (k > 0) {
    const InvoiceItem& item = s.items[k];
    if (item.quantity_given == 1) {
      p.con.print_at(6, 3, "4) Quantity Purchased: " + format_using(quantity_mask, item.quantity));
    } else if (item.quantity_given == 0) {
      p.con.print_at(6, 3, "4) Quantity is Zero");
    }
    p.con.print_stored_at(7, 3, "5) Item Description: " + item.description);
    p.con.print_at(8, 3, format_using("6) Price         $$#####,.##", item.unit_price));
  }
  p.con.print_stored_at(9, 3, "7) Comments: " + s.comment);
  p.con.print_stored_at(10, 3,
                        "8) Sales Tax Status: City: " + s.city_tax_flag +
                            " STATE: " + s.state_tax_flag + " " + p.setup.third_tax_name + ": " +
                            s.third_tax_flag);
  p.con.print_at(11, 2,
                 "10) Percent Discount: " + format_using(percent_mask, s.discount_percent) + "%");
  p.con.print_at(12, 2, format_using("11) Shipping and Handling $$###,.##", s.shipping_charge));

  use_frame(p);
  p.con.print_at(2, 1, "\xc9" + double_rule_77 + "\xbb");
  for (int row = 3; row <= 12; ++row) {
    p.con.print_at(row, 1, "\xba");
    p.con.print_at(row, 79, "\xba");
  }
  p.con.print_at(13, 1, "\xc8" + double_rule_77 + "\xbc");
  use_normal(p);
}

// Lines 1 to 3: a customer line with the ruler above it.
Next edit_customer_line(Console& con, const char* label, std::string& field) {
  con.print_at(16, 22, customer_ruler);
  con.print_at(17, 1, label);
  con.locate(17, 22);
  field = edit_field(con, 77);
  return Next::show_sheet;
}

Next edit_quantity(Console& con, InvoiceItem& item) {
  if (item.quantity <= 0) return Next::show_sheet;
  con.print_at(16, 1, "4. Quantity Purchased: ");
  con.locate(16, 24);
  item.quantity = text_value(edit_field(con, 77));
  normalise_quantity(item);
  return Next::show_sheet;
}

// Line 1: the name, which the customer book may give with its address and city.
Next edit_customer_name(Program& p) {
  p.con.print_at(16, 22, customer_ruler);
  p.con.print_at(17, 1, "1. Customer's  Name: ");
  p.con.locate(17, 22);
  CustomerSuggestions book(p, false);
  const FieldAnswer answer = edit_field_suggested(p.con, 77, book);
  if (const auto taken = book.taken(answer)) {
    put_customer(p.sheet, taken->customer);
    customer_taken(p, customer_identity(taken->customer.name));
  } else {
    p.sheet.customer_name = answer.text;
  }
  return Next::show_sheet;
}

Next edit_description(Program& p, InvoiceItem& item) {
  p.con.print_at(16, 27, box_top(34));
  p.con.print_at(17, 1, "Description of Item Sold: ");
  p.con.locate(17, 27);
  ItemSuggestions book(p);
  const FieldAnswer answer = edit_field_suggested(p.con, 64, book);
  const std::optional<BookEntry> taken = book.taken(answer);
  item.description = taken ? taken->name : answer.text;
  return Next::show_sheet;
}

Next edit_price(Console& con, InvoiceItem& item) {
  con.print_at(16, 1, "6. Price             $: ");
  con.locate(16, 25);
  const std::string answer = edit_field(con, 77);
  item.unit_price = text_value(answer);
  if (marks_non_taxable(answer)) item.non_taxable = "N";
  item.taxable_extension = 0;
  item.non_taxable_extension = 0;
  return Next::show_sheet;
}

Next edit_comment(Console& con, std::string& comment, const std::string& default_comment) {
  con.print_at(16, 1, "Enter Comment, P.O., or [ENTER] Only For Default Comment:   ");
  con.print_at(17, 1, box_top(53));
  con.locate(18, 1);
  const std::string answer = edit_field(con, 77);
  comment = answer.empty() ? default_comment : answer;
  return Next::show_sheet;
}

// A number typed after a prompt on row 16, the field at `field_col` when given.
Next edit_amount(Console& con, const char* prompt, int field_col, float& amount) {
  con.print_at(16, 1, prompt);
  if (field_col != 0) con.locate(16, field_col);
  amount = text_value(edit_field(con, 77));
  return Next::show_sheet;
}

// One whole line number from 1 to 11 (9 included, which changes nothing).
Next edit_chosen_line(Program& p, int k, int line) {
  auto& s = p.sheet;
  switch (line) {
    case 1:
      return edit_customer_name(p);
    case 2:
      return edit_customer_line(p.con, "2. Customer Address: ", s.customer_address);
    case 3:
      return edit_customer_line(p.con, "3. City, State, Zip: ", s.customer_city);
    case 4:
      return edit_quantity(p.con, s.items[k]);
    case 5:
      return edit_description(p, s.items[k]);
    case 6:
      return edit_price(p.con, s.items[k]);
    case 7:
      return edit_comment(p.con, s.comment, p.setup.default_comment);
    case tax_status_line:
      // The line is chosen now: every tax is asked.
      return ask_city_tax_question(p, EntryMode::sales_tax_only);
    case 10:
      return edit_amount(p.con, "Enter % Discount If Any or [ENTER] Only If None:       %", 50,
                         s.discount_percent);
    case 11:
      return edit_amount(p.con, "Enter Shipping & Handling Charge or Enter 0 If None $ ", 0,
                         s.shipping_charge);
    default:  // 9: there is no line 9
      return Next::show_sheet;
  }
}

}  // namespace

Next edit_bar(Program& p) {
  p.con.flash_bottom_row();
  p.con.show_cursor(false);
  print_with_hot_letters(
      p.con, p.state.colours, 25, 1,
      " [{E}] Edit line  [{O}] Edit Other  [{A}] Add line  [{D}] Delete line  [{SPACEBAR}] Menu");

  for (;;) {
    const Key k = p.con.wait_key();
    if (k == key::enter || k == key::esc || k == key::space) return Next::main_menu;
    switch (key_letter(k)) {
      case 'E':
        p.con.flash_bottom_row();
        return edit_item_line(p);
      case 'O':
        return edit_other_fields(p);
      case 'A':
        return add_item(p);
      case 'D':
        return delete_item(p);
      default:
        p.con.beep();
    }
  }
}

Next edit_item_line(Program& p) {
  p.con.locate(25, 1);
  use_accent(p);
  const float k =
      p.con.read_line_number("Enter Item Number to Edit or 0 for Menu: ",
                             {.stay_on_line = true, .keep_to_row = true});
  use_normal(p);
  // Only the sheet's own item numbers select a line; a fraction or a negative
  // number is treated like one out of range.
  if (k <= 0 || k > p.sheet.item_count || k > item_slots || !is_whole(k)) return Next::main_menu;
  return edit_screen(p, static_cast<int>(k));
}

Next edit_other_fields(Program& p) {
  return edit_screen(p, 0);
}

Next edit_screen(Program& p, int k) {
  // The edit screen shows the city flag tidied and the state flag as it was;
  // both are tidy once it is drawn.
  tidy_flag(p.sheet.city_tax_flag);
  draw_edit_screen(p, k);
  tidy_flag(p.sheet.state_tax_flag);
  for (;;) {
    p.con.flash_bottom_row();
    p.con.locate(25, 1);
    use_accent(p);
    const float line = p.con.read_line_number("Enter Line Number to Change or 0 for Menu: ",
                                              {.stay_on_line = true, .keep_to_row = true});
    p.control.edit_line = line;
    if (line == 0) return Next::main_menu;
    p.con.clear_bottom_row();
    use_normal(p);

    // Lines 4 to 6 belong to an item.
    if (line > 11 || (k == 0 && (line == 4 || line == 5 || line == 6))) {
      p.con.beep();
      continue;
    }
    if (!is_whole(line) || line < 1) return Next::show_sheet;
    return edit_chosen_line(p, k, static_cast<int>(line));
  }
}

Next add_item(Program& p) {
  auto& s = p.sheet;
  const float first = s.item_count + 1;
  if (first >= s.item_capacity + 1) {
    p.con.beep();
    p.con.flash_bottom_row();
    p.con.locate(25, 1);
    p.con.read_line_text("List is full! [ENTER] for menu",
                         {.question_mark = true, .stay_on_line = true, .keep_to_row = true});
    return Next::main_menu;
  }
  use_normal(p);
  p.con.clear_screen();
  // A count from a data file may be fractional; one that is not a number adds nothing.
  return enter_items(p, first >= 1 ? static_cast<int>(first) : 0, EntryMode::add_items);
}

Next delete_item(Program& p) {
  auto& s = p.sheet;
  float k = 0;
  for (;;) {
    p.con.flash_bottom_row();
    p.con.locate(25, 1);
    k = p.con.read_line_number(" Enter item number to delete or [0] for menu: ",
                               {.question_mark = true, .stay_on_line = true, .keep_to_row = true});
    if (k == 0) return Next::main_menu;
    // A fraction names no line: asked again like a number out of range. So
    // does a number past the 40 slots, which only a data file could claim.
    if (k > 0 && k <= s.item_count && k <= item_slots && is_whole(k)) break;
    p.con.beep();
  }

  const int count = last_slot(s.item_count);
  for (int slot = static_cast<int>(k); slot <= count; ++slot) {
    InvoiceItem& to = s.items[slot];
    const InvoiceItem next = slot + 1 <= item_slots ? s.items[slot + 1] : InvoiceItem{};
    to.quantity = next.quantity;
    to.description = next.description;
    to.unit_price = next.unit_price;
    to.non_taxable = next.non_taxable;
    to.quantity_given = next.quantity_given;
    to.non_taxable_extension = 0;
  }
  for (int slot = 1; slot <= last_slot(s.item_capacity); ++slot) {
    s.items[slot].taxable_extension = 0;
    s.items[slot].non_taxable_extension = 0;
  }
  s.item_count = s.item_count - 1;
  return Next::show_sheet;
}

Next edit_sheet(Program&) {
  return Next::show_sheet;
}

Next sales_tax_status(Program& p) {
  return ask_city_tax_question(p, EntryMode::sales_tax_only);
}

Next comment_line(Program& p) {
  return ask_comment_question(p, EntryMode::comment_only);
}

}  // namespace korvane
