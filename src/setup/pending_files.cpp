// Placeholders until the setup and serial-number files are built.
#include "files/serial_file.h"
#include "setup/setup_file.h"

namespace korvane {

void load_setup(Program&) {}
void save_setup(Program&) {}
void build_rules(Program&) {}
float read_serial_file(Program&) { return 0; }
void write_serial_file(Program&, float) {}

}  // namespace korvane
