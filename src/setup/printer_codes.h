#pragma once
// The letterhead's printer codes as the setup record holds them: an ESC flag
// ("Y" for ESC before the code) and a code for each of the four.
#include "base/ports.h"
#include "records/setup_record.h"
#include "stream/printer_family.h"

namespace korvane {

// The codes a setup holds; a flag other than "Y" sends no ESC.
PrinterCodes printer_codes(const Setup& setup);

void set_printer_codes(Setup& setup, const PrinterCodes& codes);
// All four flags empty and all four codes 0: the letterhead without codes.
void clear_printer_codes(Setup& setup);

// The family the setup's codes were chosen for.
PrinterFamily printer_family(const Setup& setup);

// The family of the codes in INVSETUP; throws RunError as reading the file
// does (53 when it is missing, 62 when it is short).
PrinterFamily read_printer_family(DiskPort& disk);

}  // namespace korvane
