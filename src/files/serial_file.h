#pragma once
// INVN: the running serial number, one number and CR LF.
#include "base/errors.h"
#include "base/ports.h"
#include "base/serial_value.h"

namespace korvane {

// Throws 53 for a missing INVN and the disk's errors. An INVN that is there
// but holds anything other than one number (nothing, a text, binary bytes, a
// second item) is 62, and one whose number is beyond single precision 6; the
// detail of both says what the file holds (holds_no_serial_number).
SerialNumber read_serial(DiskPort& disk);
// Replaces INVN; a failed write leaves the old file as it was.
void write_serial(DiskPort& disk, SerialNumber serial_number);

// Whether `e` is read_serial's report of an INVN that holds no serial number;
// its detail is then "INVN holds " and what it holds, shown in quotes.
bool holds_no_serial_number(const RunError& e);

}  // namespace korvane
