#include "files/serial_file.h"

namespace korvane {

namespace {
constexpr int serial_file_number = 1;
constexpr const char* serial_file_name = "INVN";
}  // namespace

SerialNumber read_serial(RecordFiles& files) {
  files.open_for_input(serial_file_number, serial_file_name);
  const SerialNumber serial_number = files.read_serial_item(serial_file_number);
  files.close_all_files();
  return serial_number;
}

void write_serial(RecordFiles& files, SerialNumber serial_number) {
  files.open_for_output(serial_file_number, serial_file_name);
  files.write_serial_item(serial_file_number, serial_number);
  files.end_record_line(serial_file_number);
  files.close_all_files();
}

}  // namespace korvane
