#include "print/printer_family.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace korvane {

namespace {

struct CodeSequence {
  const char* esc_flag;
  std::int16_t code;
};

bool holds(const std::string& flag, std::int16_t code, CodeSequence wanted) {
  return flag == wanted.esc_flag && code == wanted.code;
}

// The two Tandy choices, which differ only in the code that starts the
// company name: ESC 14 for double width, ESC 15 for standard width.
bool tandy_codes(const Setup& s) {
  return (holds(s.expanded_on_esc, s.expanded_on_code, {"Y", 14}) ||
          holds(s.expanded_on_esc, s.expanded_on_code, {"Y", 15})) &&
         holds(s.expanded_off_esc, s.expanded_off_code, {"Y", 15}) &&
         holds(s.condensed_on_esc, s.condensed_on_code, {"Y", 20}) &&
         holds(s.condensed_off_esc, s.condensed_off_code, {"Y", 19});
}

constexpr int setup_file_number = 1;

// Like the setup reader: rounded to nearest, held within 16 bits.
std::int16_t code_item(RecordFiles& files) {
  const double value =
      std::nearbyint(static_cast<double>(files.read_number_item(setup_file_number)));
  if (std::isnan(value)) return 0;
  return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}

}  // namespace

PrinterFamily printer_family(const Setup& setup) {
  return tandy_codes(setup) ? PrinterFamily::tandy : PrinterFamily::proprinter;
}

// Only the codes are wanted, and this must not need the whole program, so it
// reads the file's items in order up to the last code.
PrinterFamily read_printer_family(RecordFiles& files) {
  Setup s;
  files.open_for_input(setup_file_number, "INVSETUP");
  for (int i = 0; i < 10; ++i) files.read_text_item(setup_file_number);  // line 1, spare text 2
  s.expanded_on_esc = files.read_text_item(setup_file_number);
  s.expanded_off_esc = files.read_text_item(setup_file_number);
  s.condensed_on_esc = files.read_text_item(setup_file_number);
  s.condensed_off_esc = files.read_text_item(setup_file_number);
  for (int i = 0; i < 5; ++i) files.read_number_item(setup_file_number);  // rates, spares
  s.expanded_on_code = code_item(files);
  s.expanded_off_code = code_item(files);
  s.condensed_on_code = code_item(files);
  s.condensed_off_code = code_item(files);
  files.close_all_files();
  return printer_family(s);
}

}  // namespace korvane
