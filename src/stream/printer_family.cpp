#include "stream/printer_family.h"

#include <cstdint>
#include <string>

#include "setup/setup_file.h"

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

}  // namespace

PrinterFamily printer_family(const Setup& setup) {
  return tandy_codes(setup) ? PrinterFamily::tandy : PrinterFamily::proprinter;
}

PrinterFamily read_printer_family(DiskPort& disk) {
  return printer_family(read_setup(disk));
}

}  // namespace korvane
