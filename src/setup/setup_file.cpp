#include "setup/setup_file.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace korvane {

namespace {

constexpr int setup_file_number = 1;
constexpr const char* setup_file_name = "INVSETUP";

// Integer fields are rounded to nearest, ties to even; a value beyond 16 bits
// is held at the nearest end of the range rather than wrapped.
std::int16_t to_integer(float value) {
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (std::isnan(rounded)) return 0;
  if (rounded < -32768.0) return -32768;
  if (rounded > 32767.0) return 32767;
  return static_cast<std::int16_t>(rounded);
}

// One reader of the file's items in order.
struct SetupReader {
  RecordFiles& files;
  void text(std::string& field) { field = files.read_text_item(setup_file_number); }
  void number(float& field) { field = files.read_number_item(setup_file_number); }
  void integer(std::int16_t& field) {
    field = to_integer(files.read_number_item(setup_file_number));
  }
};

// And its writer: commas between the items of a line, CR LF after the last.
struct SetupWriter {
  RecordFiles& files;
  bool line_started = false;
  void separate() {
    if (line_started) files.write_comma(setup_file_number);
    line_started = true;
  }
  void text(const std::string& field) {
    separate();
    files.write_text_item(setup_file_number, field);
  }
  void number(float field) {
    separate();
    files.write_number_item(setup_file_number, field);
  }
  void integer(std::int16_t field) { number(static_cast<float>(field)); }
  void end_line() {
    files.end_record_line(setup_file_number);
    line_started = false;
  }
};

// The 42 fields in file order, in nine lines. The reader ignores line breaks,
// so `end_line` matters to the writer only.
template <typename Io, typename SetupRef, typename EndLine>
void visit_fields(Io& io, SetupRef& s, EndLine end_line) {
  io.text(s.colour_scheme);
  io.text(s.company_name);
  io.text(s.company_street);
  io.text(s.company_city_state_zip);
  io.text(s.company_phone);
  io.text(s.default_comment);
  io.text(s.third_tax_name);
  io.text(s.letterhead_wanted);
  io.text(s.spare_text_1);
  end_line();
  io.text(s.spare_text_2);
  io.text(s.expanded_on_esc);
  io.text(s.expanded_off_esc);
  io.text(s.condensed_on_esc);
  io.text(s.condensed_off_esc);
  end_line();
  io.number(s.city_tax_rate);
  io.number(s.state_tax_rate);
  io.number(s.third_tax_rate);
  io.number(s.spare_number_1);
  io.number(s.spare_number_2);
  io.integer(s.expanded_on_code);
  io.integer(s.expanded_off_code);
  io.integer(s.condensed_on_code);
  io.integer(s.condensed_off_code);
  end_line();
  io.number(s.top_margin_feed);
  io.integer(s.line_style_char);
  io.text(s.print_document_name);
  io.text(s.screen_document_name);
  io.number(s.default_copies);
  io.number(s.letterhead_tab);
  io.text(s.ask_discount);
  io.text(s.ask_comment);
  end_line();
  io.text(s.add_city_tax);
  io.text(s.add_state_tax);
  io.text(s.add_third_tax);
  io.text(s.ask_shipping);
  io.text(s.ask_copies);
  io.text(s.ask_labels);
  io.text(s.auto_labels);
  end_line();
  io.text(s.disclaimer_1);
  end_line();
  io.text(s.disclaimer_2);
  end_line();
  io.text(s.disclaimer_3);
  end_line();
  io.text(s.disclaimer_4);
  end_line();
}

}  // namespace

void load_setup(Program& p) {
  p.con.clear_screen();
  // Read into a fresh record so that a file that ends early changes nothing.
  Setup s;
  p.files.open_for_input(setup_file_number, setup_file_name);
  SetupReader reader{p.files};
  visit_fields(reader, s, [] {});
  p.files.close_all_files();
  if (s.letterhead_tab == 0) s.letterhead_tab = 40;
  p.setup = s;
  p.sheet.comment = p.setup.default_comment;
  build_rules(p);
}

void save_setup(Program& p) {
  p.con.clear_screen();
  p.con.print_at(12, 32, "Saving Setup file...");
  p.sheet.comment = p.setup.default_comment;
  p.files.open_for_output(setup_file_number, setup_file_name);
  SetupWriter writer{p.files};
  visit_fields(writer, p.setup, [&writer] { writer.end_line(); });
  p.files.close_all_files();
}

void build_rules(Program& p) {
  const auto style = static_cast<unsigned char>(p.setup.line_style_char);
  p.state.long_rule = std::string(79, static_cast<char>(style));
  const bool box_line = p.setup.line_style_char == 196 || p.setup.line_style_char == 205;
  p.state.short_rule = box_line ? std::string(10, static_cast<char>(196)) : std::string(10, '-');
}

}  // namespace korvane
