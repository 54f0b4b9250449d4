#pragma once
// Record files: the item syntax shared by INVSETUP, INVN and the document
// data files. One object per file, for the one step that reads or writes it;
// every operation throws RunError on failure.
//
// A reader reads the whole file when it is made and hands out its items in
// order. A writer writes to a temporary file beside the real one; commit()
// puts it in place, and a writer that goes without commit (a failure part-way,
// an exception) leaves an older file of that name as it was.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/ports.h"
#include "console/serial_value.h"

namespace korvane {

class RecordReader {
 public:
  // Throws 64 for an empty name, 53 for a missing file and the disk's errors.
  RecordReader(DiskPort& disk, std::string_view name);

  // Each throws 62 when no data is left; a text cut by the end of data too.
  std::string text();
  // A number too big for single precision throws RunError 6, naming the file.
  float number();
  // The serial number in its own file number form (console/serial_value.h).
  SerialNumber serial();

 private:
  bool at_end() const { return pos_ >= data_.size(); }
  char peek() const { return data_[pos_]; }
  void start_item();
  void end_item();
  std::string number_text();
  template <typename Convert>
  auto take_number(Convert convert) -> decltype(convert(std::string_view{}));

  std::string name_;  // as the program gave it, for error details
  std::string data_;  // up to the end of data: the physical end or the first Ctrl-Z
  std::size_t pos_ = 0;
};

class RecordWriter {
 public:
  // Throws 64 for an empty name and whatever creating the file throws.
  RecordWriter(DiskPort& disk, std::string_view name);
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // One item each; a comma goes between two items of a line. A double quote
  // cannot be stored inside a text item: it is written as an apostrophe.
  void text(std::string_view value);
  void number(float value);
  void serial(SerialNumber value);
  // The line end after a line's last item.
  void end_line();
  // Replaces the real file with what was written. After a failed write or
  // commit the writer holds nothing any more and the old file stays.
  void commit();

 private:
  void write(std::string_view bytes);
  void item(std::string_view bytes);

  std::unique_ptr<OutputFile> out_;
  bool line_started_ = false;
};

}  // namespace korvane
