#pragma once
// INVN: the running serial number, one number and CR LF.
#include "console/ports.h"
#include "console/serial_value.h"

namespace korvane {

SerialNumber read_serial(DiskPort& disk);
// Replaces INVN; a failed write leaves the old file as it was.
void write_serial(DiskPort& disk, SerialNumber serial_number);

}  // namespace korvane
