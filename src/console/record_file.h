#pragma once
// Record files: the item syntax shared by INVSETUP, INVN and the document
// data files. Files are named by small numbers; every operation throws
// RunError on failure. An input file is read whole when opened; an output file
// is written to a temporary file that replaces the real one when closed, so a
// failed write never leaves a half-written file. A failed operation frees its
// file number, so the next open does not fail with 55.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "console/ports.h"
#include "console/serial_value.h"

namespace korvane {

class RecordFiles {
 public:
  explicit RecordFiles(DiskPort& disk);
  ~RecordFiles();
  RecordFiles(const RecordFiles&) = delete;
  RecordFiles& operator=(const RecordFiles&) = delete;

  void open_for_input(int file_number, std::string_view name);
  void open_for_output(int file_number, std::string_view name);
  // A double quote cannot be stored inside a text item; it is written as an apostrophe.
  void write_text_item(int file_number, std::string_view text);
  void write_number_item(int file_number, float value);
  // The serial number, in its own file number form (console/serial_value.h).
  void write_serial_item(int file_number, SerialNumber value);
  void write_comma(int file_number);
  void end_record_line(int file_number);
  std::string read_text_item(int file_number);
  // A number too big for single precision throws RunError 6, naming the file.
  float read_number_item(int file_number);
  SerialNumber read_serial_item(int file_number);
  // Closes every file; output files are committed here (and may throw).
  void close_all_files();
  // Drops every file without committing anything (a restart).
  void discard_all_files();

 private:
  struct OpenFile;
  OpenFile& file(int file_number, bool output);

  DiskPort& disk_;
  std::map<int, std::unique_ptr<OpenFile>> open_;
};

}  // namespace korvane
