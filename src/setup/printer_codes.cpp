/*
 * Translates between the flag and code fields of a Setup and the PrinterCodes array, and finds the
 * printer family from either a setup in memory or the one on disk. Reading and writing use the
 * same fixed order: expanded on, expanded off, condensed on, condensed off. Changes are made in
 * memory only, so the caller has to save them.
 */
#include "setup/printer_codes.h"

#include <string>

#include "setup/setup_file.h"

namespace korvane {

PrinterCodes printer_codes(const Setup& s) {
  // The comparison is exact: "N", an empty flag and a small "y" all give esc false.
  auto code = [](const std::string& flag, std::int16_t c) { return PrinterCode{flag == "Y", c}; };
  return {{code(s.expanded_on_esc, s.expanded_on_code),
           code(s.expanded_off_esc, s.expanded_off_code),
           code(s.condensed_on_esc, s.condensed_on_code),
           code(s.condensed_off_esc, s.condensed_off_code)}};
}

// The indexes must match the order built in printer_codes, or codes would come back swapped. An
// entry {true, 15} is stored as "Y" and 15 and reads back the same.
void set_printer_codes(Setup& s, const PrinterCodes& codes) {
  auto flag = [](const PrinterCode& c) { return std::string(c.esc ? "Y" : "N"); };
  s.expanded_on_esc = flag(codes[0]);
  s.expanded_on_code = codes[0].code;
  s.expanded_off_esc = flag(codes[1]);
  s.expanded_off_code = codes[1].code;
  s.condensed_on_esc = flag(codes[2]);
  s.condensed_on_code = codes[2].code;
  s.condensed_off_esc = flag(codes[3]);
  s.condensed_off_code = codes[3].code;
}

void clear_printer_codes(Setup& s) {
  for (std::string* f :
       {&s.expanded_on_esc, &s.expanded_off_esc, &s.condensed_on_esc, &s.condensed_off_esc})
    f->clear();
  s.expanded_on_code = s.expanded_off_code = s.condensed_on_code = s.condensed_off_code = 0;
}

// The inner call takes a PrinterCodes, so it picks the other overload and does not recurse.
PrinterFamily printer_family(const Setup& setup) { return printer_family(printer_codes(setup)); }

// Works on a fresh record from the disk, so changes not yet saved have no effect on the result.
PrinterFamily read_printer_family(DiskPort& disk) {
  return printer_family(read_setup(disk));
}

}  // namespace korvane
