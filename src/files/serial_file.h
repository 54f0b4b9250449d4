#pragma once
#include "app/program.h"

namespace korvane {

// INVN: one number and CR LF.
float read_serial_file(Program& p);
void write_serial_file(Program& p, float serial_number);

}  // namespace korvane
