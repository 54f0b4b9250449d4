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

#include "base/ports.h"
#include "base/serial_value.h"

namespace korvane {

// How strictly a reader takes the kind of each item. Any item can be read as
// a text or a number (a number item with no number in it is 0); a file that
// only this program writes, and whose items must all be in their places, is
// read `typed`: a text must stand in double quotes and a number be one,
// whole, and each item must be followed by a comma, a line end or the end
// of the data. Anything else is 62, so an item out of place never becomes a
// made-up value.
enum class ItemKinds { loose, typed };

class RecordReader {
 public:
  // Throws 64 for an empty name, 53 for a missing file and the disk's errors.
  RecordReader(DiskPort& disk, std::string_view name, ItemKinds kinds = ItemKinds::loose);

  // Each throws 62 when no data is left; a text cut by the end of data too,
  // and a text that holds a double quote, which no text of the program's
  // files may (it would have ended the item, as the writer knows).
  std::string text();
  // A number too big for single precision throws RunError 6, naming the file.
  float number();
  // The serial number in its own file number form (base/serial_value.h).
  SerialNumber serial();

  // Whether the items are over: nothing but blanks, tabs and line ends is
  // left, and the last item did not end with a comma (an item, maybe empty,
  // follows one).
  bool no_item_left() const;
  // The file's data, up to its end of data.
  std::string_view data() const { return data_; }

 private:
  bool at_end() const { return pos_ >= data_.size(); }
  char peek() const { return data_[pos_]; }
  void start_item();
  void end_item();
  [[noreturn]] void out_of_place(std::string_view item, std::string_view kind) const;
  [[noreturn]] void too_long() const;
  std::string number_text();
  template <typename Convert>
  auto take_number(Convert convert) -> decltype(convert(std::string_view{}));

  std::string name_;  // as the program gave it, for error details
  std::string data_;  // up to the end of data: the physical end or the first Ctrl-Z
  std::size_t pos_ = 0;
  bool comma_ended_ = false;  // the last item read ended with a comma
  ItemKinds kinds_;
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
