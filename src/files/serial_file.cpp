#include "files/serial_file.h"

namespace korvane {

namespace {
constexpr int serial_file_number = 1;
constexpr const char* serial_file_name = "INVN";
}  // namespace

float read_serial_file(Program& p) {
  p.files.open_for_input(serial_file_number, serial_file_name);
  const float serial_number = p.files.read_number_item(serial_file_number);
  p.files.close_all_files();
  return serial_number;
}

void write_serial_file(Program& p, float serial_number) {
  p.files.open_for_output(serial_file_number, serial_file_name);
  p.files.write_number_item(serial_file_number, serial_number);
  p.files.end_record_line(serial_file_number);
  p.files.close_all_files();
}

}  // namespace korvane
