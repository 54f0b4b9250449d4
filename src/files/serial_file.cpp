#include "files/serial_file.h"

#include "console/record_file.h"

namespace korvane {

namespace {
constexpr const char* serial_file_name = "INVN";
}  // namespace

SerialNumber read_serial(DiskPort& disk) {
  return RecordReader(disk, serial_file_name).serial();
}

void write_serial(DiskPort& disk, SerialNumber serial_number) {
  RecordWriter file(disk, serial_file_name);
  file.serial(serial_number);
  file.end_line();
  file.commit();
}

}  // namespace korvane
