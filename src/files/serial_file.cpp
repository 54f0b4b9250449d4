#include "files/serial_file.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "base/own_files.h"
#include "base/record_file.h"

namespace korvane {

namespace {

const std::string holds = std::string(own_file::serial) + " holds ";

// The first bytes of a file as a quoted text a report can show: a byte that
// is no printable character as \xNN, a line end as \r or \n.
std::string shown(std::string_view data) {
  constexpr std::size_t shown_bytes = 40;
  if (data.empty()) return "nothing";
  std::string text = "\"";
  for (const char c : data.substr(0, shown_bytes)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (u < 32 || u >= 127 || c == '"' || c == '\\') {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", u);
      text += code;
    } else {
      text += c;
    }
  }
  text += '"';
  if (data.size() > shown_bytes)
    text += " and " + std::to_string(data.size() - shown_bytes) + " more bytes";
  return text;
}

}  // namespace

SerialNumber read_serial(DiskPort& disk) {
  RecordReader file(disk, own_file::serial, ItemKinds::typed);
  try {
    const SerialNumber serial_number = file.serial();
    if (file.no_item_left()) return serial_number;
    throw RunError{err::input_past_end, "more than one item"};
  } catch (const RunError& e) {
    // A number made up from a damaged file would be given out a second time.
    throw RunError{e.number, holds + shown(file.data())};
  }
}

void write_serial(DiskPort& disk, SerialNumber serial_number) {
  RecordWriter file(disk, own_file::serial);
  file.serial(serial_number);
  file.end_line();
  file.commit();
}

bool holds_no_serial_number(const RunError& e) {
  return (e.number == err::input_past_end || e.number == err::overflow) &&
         e.detail.starts_with(holds);
}

}  // namespace korvane
