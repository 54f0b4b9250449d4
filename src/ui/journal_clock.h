#pragma once
// The time the journal writes, by the program's clock, for every subsystem
// that records (the print run, the serial number).
#include <string>

#include "ui/program.h"

namespace korvane {

// Now, by the program's clock, as the journal writes times.
std::string journal_now(Program& p);

}  // namespace korvane
