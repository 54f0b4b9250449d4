#pragma once
// Scripts shared by the sheet tests: a setup file with the values the
// sheet reads, the serial-number file, sheets typed at the keyboard or put
// straight into the records, and rows of expected screen text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "support/session.h"

namespace korvane::testing {

// The setup values the sheet uses; everything else as in the example invoice
// setup, colour scheme 3 (normal 15 on 0, accent 14 on 0, bar 14 on 1, frame 9 on 0).
struct SheetSetup {
  std::string city_rate = ".02";
  std::string state_rate = ".05";
  std::string third_rate = ".01";
  std::string third_tax_name = "COUNTY";
  std::string default_comment = "Thank you for your order";
  // ask_discount, ask_comment, add_city_tax, add_state_tax, add_third_tax, ask_shipping
  std::string defaults = "YYYYYY";
};

inline constexpr int normal_fg = 15;
inline constexpr int accent_fg = 14;
inline constexpr int bar_fg = 14;
inline constexpr int bar_bg = 1;
inline constexpr int frame_fg = 9;

inline std::string in_quotes(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

inline std::string sheet_setup_text(const SheetSetup& s) {
  auto d = [&](int i) { return in_quotes(s.defaults.substr(i, 1)); };
  std::string t;
  t += "\"3\",\"\",\"\",\"\",\"\"," + in_quotes(s.default_comment) + "," +
       in_quotes(s.third_tax_name) + ",\"N\",\"\"\r\n";
  t += "\"\",\"Y\",\"N\",\"Y\",\"N\"\r\n";
  t += s.city_rate + "," + s.state_rate + "," + s.third_rate + ",0,0,14,20,15,18\r\n";
  t += "1,196,\"I N V O I C E\",\"INVOICE\",1,40," + d(0) + "," + d(1) + "\r\n";
  t += d(2) + "," + d(3) + "," + d(4) + "," + d(5) + ",\"Y\",\"N\",\"N\"\r\n";
  for (int i = 0; i < 4; ++i) t += "\"\"\r\n";
  return t;
}

// The working folder: INVSETUP as given, serial number 1001.
inline Session& prepare(Session& s, const SheetSetup& setup = {}) {
  s.write_file("INVSETUP", sheet_setup_text(setup));
  s.write_file("INVN", "1001\r\n");
  return s;
}

// The three answers of one item line.
inline Session& item(Session& s, std::string_view description, std::string_view quantity,
                     std::string_view price) {
  return s.type(description).type("\r").type(quantity).type("\r").type(price).type("\r");
}

// New Sheet from the main menu, customer "Cust" without address lines: the
// next keys answer the first item's prompts.
inline Session& start_sheet(Session& s, const SheetSetup& setup = {}) {
  prepare(s, setup);
  return s.type("N").type("Cust\r\r\r");
}

// `count` items ("Item n", 1 at 2.00), then Esc at the last "Another Item":
// the main menu with a sheet of `count` lines.
inline Session& items_then_menu(Session& s, int count) {
  start_sheet(s);
  for (int n = 1; n <= count; ++n) {
    item(s, "Item " + std::to_string(n), "1", "2");
    s.press(n < count ? Key('Y') : key::esc);
  }
  return s;
}

inline bool at_main_menu(const Session& s) {
  return s.text(1, 38, 4) == "MENU";
}

inline bool at_page_pause(const Session& s) {
  return s.text(1, 1, 5) == "ITEM#" && s.text(25, 1, 25) == "Press any key to continue";
}

// An item line put straight into the records.
struct Line {
  std::string description;
  float quantity;  // 0: no quantity
  float price;
  bool non_taxable = false;
};

inline void put_lines(InvoiceSheet& sheet, const std::vector<Line>& lines) {
  int n = 0;
  for (const Line& l : lines) {
    InvoiceItem& line = sheet.items[++n];
    line.description = l.description;
    line.quantity = l.quantity;
    normalise_quantity(line);
    line.unit_price = l.price;
    line.non_taxable = l.non_taxable ? "N" : "";
  }
  sheet.item_count = static_cast<float>(n);
}

// Example 1 of the totals: 2 x 12.50 taxable, 7.25 non-taxable without a
// quantity, 10% discount, city and state tax on, shipping 5.
inline void put_example_1(InvoiceSheet& sheet) {
  put_lines(sheet, {{"Widgets", 2, 12.5f}, {"Labour", 0, 7.25f, true}});
  sheet.discount_percent = 10;
  sheet.city_tax_flag = "Y";
  sheet.state_tax_flag = "Y";
  sheet.third_tax_flag = "N";
  sheet.shipping_charge = 5;
}

inline std::string money(float value) {
  return format_using(money_mask, value);
}

// Every field of the totals against `want`, each failure by the field's name.
inline void expect_totals(const SheetTotals& got, const SheetTotals& want) {
  using T = SheetTotals;
  const std::pair<const char*, float T::*> fields[] = {
      {"taxable_subtotal", &T::taxable_subtotal},
      {"non_taxable_subtotal", &T::non_taxable_subtotal},
      {"subtotal", &T::subtotal},
      {"discount_amount", &T::discount_amount},
      {"net_price", &T::net_price},
      {"taxable_net", &T::taxable_net},
      {"city_tax", &T::city_tax},
      {"state_tax", &T::state_tax},
      {"third_tax", &T::third_tax},
      {"total", &T::total},
      {"shown_total", &T::shown_total},
      {"shown_city_tax", &T::shown_city_tax},
      {"shown_state_tax", &T::shown_state_tax},
      {"shown_third_tax", &T::shown_third_tax},
  };
  for (const auto& [name, field] : fields) EXPECT_EQ(got.*field, want.*field) << name;
}

// An 80-column row holding the given texts at their columns, blanks elsewhere.
inline std::string row_of(std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string r(80, ' ');
  for (const auto& [col, text] : parts) r.replace(col - 1, text.size(), text);
  return r.substr(0, 80);
}

inline const std::string short_rule(10, '\xc4');

inline std::string customer_ruler() {
  std::string r = "\xda" + std::string(40, '\xc4');
  for (int i = 0; i < 4; ++i) r += "\xc2\xc4\xc4";
  return r + "\xbf";
}

inline std::string padded(std::string_view text, std::size_t width) {
  std::string r(text);
  r.resize(width, ' ');
  return r;
}

// The totals page of Example 1 at the city rate .02 and state rate .05,
// rows 3 to 13, with the sheet's comment.
inline void expect_example_1_totals(const Session& s, std::string_view comment) {
  EXPECT_EQ(s.row(3), std::string(80, ' '));
  EXPECT_EQ(s.row(4), row_of({{68, short_rule}}));
  EXPECT_EQ(s.row(5), row_of({{57, "SUBTOTAL"}, {67, "     $32.25"}}));
  EXPECT_EQ(s.row(6), row_of({{45, "LESS 10.00% DISCOUNT"}, {67, "      $3.22"}}));
  EXPECT_EQ(s.row(7), row_of({{68, short_rule}}));
  EXPECT_EQ(s.row(8), row_of({{56, "NET PRICE"}, {67, "     $29.02"}}));
  EXPECT_EQ(s.row(9), row_of({{50, "CITY  SALES TAX"}, {67, "      $0.45"}}));
  EXPECT_EQ(s.row(10), row_of({{50, "STATE SALES TAX"}, {67, "      $1.13"}}));
  EXPECT_EQ(s.row(11), row_of({{46, "SHIPPING & HANDLING"}, {67, "      $5.00"}}));
  EXPECT_EQ(s.row(12), row_of({{68, short_rule}}));
  EXPECT_EQ(s.row(13), row_of({{3, comment}, {60, "TOTAL"}, {67, "     $35.60"}}));
}

}  // namespace korvane::testing
