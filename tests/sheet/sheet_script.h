#pragma once
// Scripts shared by the sheet tests: a setup file with the values the
// sheet reads, the serial-number file, and rows of expected screen text.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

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

}  // namespace korvane::testing
