#pragma once
// Which printer family the letterhead's codes were set up for: the codes of
// the two Tandy choices of the printer selection mean a Tandy DMP in Tandy
// mode, any other codes an IBM Proprinter or compatible.
#include "console/ports.h"
#include "stream/preview.h"
#include "setup/setup_record.h"

namespace korvane {

PrinterFamily printer_family(const Setup& setup);

// The family of the codes in INVSETUP; throws RunError as reading the file
// does (53 when it is missing, 62 when it is short).
PrinterFamily read_printer_family(DiskPort& disk);

}  // namespace korvane
