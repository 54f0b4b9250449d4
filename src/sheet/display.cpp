#include "sheet/display.h"

#include <string>
#include <string_view>

#include "ui/colour_pairs.h"
#include "ui/fixed_texts.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "sheet/edit.h"
#include "sheet/item_form.h"
#include "sheet/totals.h"

namespace korvane {

namespace {

// The header draws its second rule here; the sheet never writes on it or below.
constexpr int bottom_rule_row = 24;

std::string money(float value) {
  return format_using(money_mask, value);
}

// "Press any key to continue"; false on Esc. Otherwise a fresh page with the
// cursor at row 3 col 1, so the next row drawn is row 4.
bool page_pause(Console& con, const ColourPairs& colours) {
  con.print_at(25, 1, "Press any key to continue");
  if (con.wait_key() == key::esc) return false;
  con.clear_screen();
  draw_sheet_header(con, colours);
  con.locate(3, 1);
  return true;
}

// Drawing that follows the cursor. A row that would land on the bottom rule
// or below takes a page pause first and the drawing goes on at row 4 of the
// next page. With the page pauses after items 15 and 31 this never happens;
// it keeps a sheet without them (a list code other than "L" from a data file)
// and texts longer than typed ones on the screen. After Esc at such a pause
// every further step does nothing.
struct Pen {
  Program& p;
  bool left_early = false;
};

bool pause_for_row(Pen& pen) {
  if (!page_pause(pen.p.con, pen.p.state.colours)) {
    pen.left_early = true;
    return false;
  }
  pen.p.con.locate(4, 1);
  return true;
}

void next_row(Pen& pen, int col) {
  if (pen.left_early) return;
  const int row = pen.p.con.cursor_row() + 1;
  if (row >= bottom_rule_row) {
    if (pause_for_row(pen)) pen.p.con.locate(4, col);
    return;
  }
  pen.p.con.locate(row, col);
}

void new_row(Pen& pen) {
  next_row(pen, 1);
}

void tab_to(Pen& pen, int col) {
  if (pen.left_early) return;
  Console& con = pen.p.con;
  const int row = con.cursor_col() >= col ? con.cursor_row() + 1 : con.cursor_row();
  if (row >= bottom_rule_row && !pause_for_row(pen)) return;
  con.screen_tab(col);
}

// A text that runs past column 80 goes on at column 1 of the next row, as the
// screen does, but not onto the bottom rule. Kept texts are drawn as typed.
void put(Pen& pen, std::string_view text) {
  Console& con = pen.p.con;
  while (!text.empty() && !pen.left_early) {
    if (con.cursor_row() >= bottom_rule_row && !pause_for_row(pen)) return;
    const auto room = static_cast<std::size_t>(screen_cols - con.cursor_col() + 1);
    const std::string_view piece = text.substr(0, room);
    con.print_stored_text(piece);
    text.remove_prefix(piece.size());
  }
}

// One item line in its form up to its price; a line without a description is
// not drawn.
void draw_item(Pen& pen, int i, const InvoiceItem& item, ItemForm form) {
  if (form == ItemForm::empty || form == ItemForm::unmatched) return;

  next_row(pen, 1);
  put(pen, plain_number(static_cast<float>(i)));
  if (shows_quantity(form)) {
    tab_to(pen, 6);
    put(pen, format_using(quantity_mask, item.quantity));
  }
  tab_to(pen, 16);
  put(pen, item.description);
  if (!shows_price(form)) return;
  if (shows_ntx(form)) {
    tab_to(pen, 53);
    put(pen, "NTX");
  }
  tab_to(pen, 57);
  put(pen, money(item.unit_price));
}

// The extension after the price, in the column of its kind of line.
void draw_extension(Pen& pen, ItemForm form, const LineExtensions& extensions) {
  tab_to(pen, 69);
  put(pen, money(shows_ntx(form) ? extensions.non_taxable : extensions.taxable));
}

void draw_totals(Pen& pen, const SheetTotals& t) {
  Program& p = pen.p;
  const InvoiceSheet& s = p.sheet;
  const std::string rule = short_rule(p.setup);

  next_row(pen, 68);
  put(pen, rule);
  next_row(pen, 57);
  put(pen, "SUBTOTAL");
  tab_to(pen, 67);
  put(pen, money(t.subtotal));
  if (s.discount_percent > 0) {
    next_row(pen, 45);
    put(pen, "LESS " + format_using(percent_mask, s.discount_percent) + "% " + "DISCOUNT");
    tab_to(pen, 67);
    put(pen, money(t.discount_amount));
    next_row(pen, 68);
    put(pen, rule);
    next_row(pen, 56);
    put(pen, "NET PRICE");
    tab_to(pen, 67);
    put(pen, money(t.net_price));
  }
  // A short list leaves a blank row above the taxes.
  if (s.item_count <= 7) next_row(pen, 3);
  if (tax_flag_on(s.city_tax_flag)) {
    tab_to(pen, 50);
    put(pen, "CITY  SALES TAX");
    tab_to(pen, 67);
    put(pen, money(t.city_tax));
  } else {
    new_row(pen);
  }
  if (tax_flag_on(s.state_tax_flag)) {
    tab_to(pen, 50);
    put(pen, "STATE SALES TAX");
    tab_to(pen, 67);
    put(pen, money(t.state_tax));
  } else {
    new_row(pen);
  }
  if (third_tax_applies(s, p.setup)) {
    tab_to(pen, 50);
    put(pen, p.setup.third_tax_name + " TAX");
    tab_to(pen, 67);
    put(pen, money(t.third_tax));
  }
  if (s.shipping_charge > 0) {
    tab_to(pen, 46);
    put(pen, "SHIPPING & HANDLING");
    tab_to(pen, 67);
    put(pen, money(s.shipping_charge));
  }
  tab_to(pen, 68);
  put(pen, rule);
  tab_to(pen, 3);
  put(pen, s.comment);
  tab_to(pen, 60);
  put(pen, "TOTAL");
  tab_to(pen, 67);
  put(pen, money(t.total));
}

}  // namespace

void draw_sheet_header(Console& con, const ColourPairs& colours) {
  con.print_at(1, 1, "ITEM#");
  con.print_at(1, 7, "QUAN/HRS");
  con.print_at(1, 22, "DESCRIPTION OF ITEM");
  con.print_at(1, 58, "PRICE EA.");
  con.print_at(1, 72, "EXT.$");
  use_pair(con, colours.frame);
  con.print_at(2, 1, double_rule_79);
  con.print_at(bottom_rule_row, 1, double_rule_79);
  use_pair(con, colours.normal);
}

Next show_sheet(Program& p) {
  use_normal(p);
  p.con.clear_screen();
  const SheetFigures figures = sheet_figures(p.sheet, p.setup);
  start_displayed_figures(p.sheet, p.totals);
  p.control.edit_line = 0;
  draw_sheet_header(p.con, p.state.colours);
  p.con.locate(2, 3);
  p.con.show_cursor(false);

  Pen pen{p};
  const bool paged = p.sheet.list_code == "L";
  const int last = last_slot(p.sheet.item_count);
  for (int i = 1; i <= last; ++i) {
    const InvoiceItem& item = p.sheet.items[i];
    const ItemForm form = item_form(item);
    // A taxable line's extension is the record's as the display reaches the
    // line, a non-taxable line's once its price is on the screen.
    if (!shows_ntx(form)) keep_shown_extension(p.sheet, figures, i);
    draw_item(pen, i, item, form);
    if (pen.left_early) return Next::main_menu;
    if (shows_ntx(form)) keep_shown_extension(p.sheet, figures, i);
    if (shows_price(form)) draw_extension(pen, form, figures.lines[i]);
    if (pen.left_early) return Next::main_menu;
    // The pause after the last item puts the totals on a page of their own.
    const bool page_end = i == 15 || i == 31 || static_cast<float>(i) == p.sheet.item_count;
    if (paged && page_end && !page_pause(p.con, p.state.colours)) return Next::main_menu;
  }

  // Left at a pause inside the totals block, the display leaves the totals as
  // one left during its item pages.
  const SheetTotals& totals = totals_to_show(figures);
  draw_totals(pen, totals);
  if (pen.left_early) return Next::main_menu;
  p.totals = totals;
  return edit_bar(p);
}

}  // namespace korvane
