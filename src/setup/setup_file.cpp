#include "setup/setup_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "console/numbers.h"

namespace korvane {

namespace {

constexpr int setup_file_number = 1;
constexpr const char* setup_file_name = "INVSETUP";

// One field of the file: a text, a number, or an integer (a number in the
// file, 16 bits in memory). `ends_line` marks the last item of a line; the
// reader ignores line breaks, so it matters to the writer only.
struct SetupField {
  std::variant<std::string Setup::*, float Setup::*, std::int16_t Setup::*> member;
  bool ends_line = false;
};

constexpr bool line_end = true;

// The 42 fields in file order, on nine lines.
constexpr std::array<SetupField, 42> setup_fields = {{
    // line 1: nine texts
    {&Setup::colour_scheme},
    {&Setup::company_name},
    {&Setup::company_street},
    {&Setup::company_city_state_zip},
    {&Setup::company_phone},
    {&Setup::default_comment},
    {&Setup::third_tax_name},
    {&Setup::letterhead_wanted},
    {&Setup::spare_text_1, line_end},
    // line 2: five texts
    {&Setup::spare_text_2},
    {&Setup::expanded_on_esc},
    {&Setup::expanded_off_esc},
    {&Setup::condensed_on_esc},
    {&Setup::condensed_off_esc, line_end},
    // line 3: nine numbers
    {&Setup::city_tax_rate},
    {&Setup::state_tax_rate},
    {&Setup::third_tax_rate},
    {&Setup::spare_number_1},
    {&Setup::spare_number_2},
    {&Setup::expanded_on_code},
    {&Setup::expanded_off_code},
    {&Setup::condensed_on_code},
    {&Setup::condensed_off_code, line_end},
    // line 4: number, number, text, text, number, number, text, text
    {&Setup::top_margin_feed},
    {&Setup::line_style_char},
    {&Setup::print_document_name},
    {&Setup::screen_document_name},
    {&Setup::default_copies},
    {&Setup::letterhead_tab},
    {&Setup::ask_discount},
    {&Setup::ask_comment, line_end},
    // line 5: seven texts
    {&Setup::add_city_tax},
    {&Setup::add_state_tax},
    {&Setup::add_third_tax},
    {&Setup::ask_shipping},
    {&Setup::ask_copies},
    {&Setup::ask_labels},
    {&Setup::auto_labels, line_end},
    // lines 6-9: one text each
    {&Setup::disclaimer_1, line_end},
    {&Setup::disclaimer_2, line_end},
    {&Setup::disclaimer_3, line_end},
    {&Setup::disclaimer_4, line_end},
}};

constexpr int line_count() {
  int lines = 0;
  for (const SetupField& field : setup_fields) lines += field.ends_line;
  return lines;
}
static_assert(line_count() == 9 && setup_fields.back().ends_line);

}  // namespace

Setup read_setup(RecordFiles& files) {
  // Read into a fresh record so that a file that ends early changes nothing.
  Setup s;
  files.open_for_input(setup_file_number, setup_file_name);
  for (const SetupField& field : setup_fields) {
    std::visit(
        [&](auto member) {
          auto& value = s.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>)
            value = files.read_text_item(setup_file_number);
          else if constexpr (std::is_same_v<T, float>)
            value = files.read_number_item(setup_file_number);
          else
            value = to_integer(files.read_number_item(setup_file_number));
        },
        field.member);
  }
  files.close_all_files();
  if (s.letterhead_tab == 0) s.letterhead_tab = 40;
  return s;
}

void write_setup(RecordFiles& files, const Setup& setup) {
  files.open_for_output(setup_file_number, setup_file_name);
  bool line_started = false;
  for (const SetupField& field : setup_fields) {
    if (line_started) files.write_comma(setup_file_number);
    std::visit(
        [&](auto member) {
          const auto& value = setup.*member;
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
            files.write_text_item(setup_file_number, value);
          else
            files.write_number_item(setup_file_number, static_cast<float>(value));
        },
        field.member);
    line_started = !field.ends_line;
    if (field.ends_line) files.end_record_line(setup_file_number);
  }
  files.close_all_files();
}

}  // namespace korvane
