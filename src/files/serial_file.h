#pragma once
// INVN: the running serial number, one number and CR LF.
#include "console/record_file.h"

namespace korvane {

SerialNumber read_serial(RecordFiles& files);
void write_serial(RecordFiles& files, SerialNumber serial_number);

}  // namespace korvane
