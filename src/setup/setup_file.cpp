#include "setup/setup_file.h"

#include <array>

#include "base/own_files.h"
#include "base/record_fields.h"

namespace korvane {

namespace {

// The 42 fields in file order, on nine lines.
constexpr std::array<RecordField<Setup>, 42> setup_fields = {{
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
  for (const auto& field : setup_fields) lines += field.ends_line;
  return lines;
}
static_assert(line_count() == 9 && setup_fields.back().ends_line);

}  // namespace

Setup read_setup(DiskPort& disk) {
  // Read into a fresh record so that a file that ends early changes nothing.
  Setup s;
  RecordReader file(disk, own_file::setup);
  read_fields<Setup>(file, s, setup_fields);
  if (s.letterhead_tab == 0) s.letterhead_tab = 40;
  return s;
}

void write_setup(DiskPort& disk, const Setup& setup) {
  RecordWriter file(disk, own_file::setup);
  write_fields<Setup>(file, setup, setup_fields);
  file.commit();
}

}  // namespace korvane
