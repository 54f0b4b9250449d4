#pragma once
// The setup record: the 42 fields of INVSETUP in file order, and the rules
// derived from them.
#include <cstdint>
#include <string>

namespace korvane {

struct Setup {
  // line 1
  std::string colour_scheme;
  std::string company_name;
  std::string company_street;
  std::string company_city_state_zip;
  std::string company_phone;
  std::string default_comment;
  std::string third_tax_name;
  std::string letterhead_wanted;
  std::string spare_text_1;
  // line 2
  std::string spare_text_2;
  std::string expanded_on_esc;
  std::string expanded_off_esc;
  std::string condensed_on_esc;
  std::string condensed_off_esc;
  // line 3
  float city_tax_rate = 0;
  float state_tax_rate = 0;
  float third_tax_rate = 0;
  float spare_number_1 = 0;
  float spare_number_2 = 0;
  std::int16_t expanded_on_code = 0;
  std::int16_t expanded_off_code = 0;
  std::int16_t condensed_on_code = 0;
  std::int16_t condensed_off_code = 0;
  // line 4
  float top_margin_feed = 0;
  std::int16_t line_style_char = 0;
  std::string print_document_name;
  std::string screen_document_name;
  float default_copies = 0;
  float letterhead_tab = 0;
  std::string ask_discount;
  std::string ask_comment;
  // line 5
  std::string add_city_tax;
  std::string add_state_tax;
  std::string add_third_tax;
  std::string ask_shipping;
  std::string ask_copies;
  std::string ask_labels;
  std::string auto_labels;
  // lines 6-9
  std::string disclaimer_1;
  std::string disclaimer_2;
  std::string disclaimer_3;
  std::string disclaimer_4;
};

// The rules the line style gives: 79 of its character for the full-width
// rules, and above the totals 10 single-line characters for either box-line
// style, 10 hyphens for any other.
inline std::string long_rule(const Setup& setup) {
  return std::string(79, static_cast<char>(static_cast<unsigned char>(setup.line_style_char)));
}
inline std::string short_rule(const Setup& setup) {
  const bool box_line = setup.line_style_char == 196 || setup.line_style_char == 205;
  return std::string(10, box_line ? '\xC4' : '-');
}

}  // namespace korvane
