#include "console/record_file.h"

#include <stdexcept>
#include <utility>

#include "console/errors.h"
#include "console/numbers.h"

namespace korvane {

namespace {

constexpr char ctrl_z = 26;
constexpr std::size_t item_limit = 255;

void check_name(std::string_view name) {
  if (name.empty()) throw RunError{err::bad_file_name, "empty file name"};
}

}  // namespace

// ---- reading ---------------------------------------------------------------

RecordReader::RecordReader(DiskPort& disk, std::string_view name) : name_(name) {
  check_name(name);
  data_ = disk.read_file(name);
  if (auto z = data_.find(ctrl_z); z != std::string::npos) data_.resize(z);
}

void RecordReader::start_item() {
  while (!at_end() && peek() == ' ') ++pos_;
  if (at_end()) throw RunError{err::input_past_end, "no data left"};
}

// After an item: blanks and tabs, then one comma or one line end. Anything
// else is left to begin the next item.
void RecordReader::end_item() {
  while (!at_end() && (peek() == ' ' || peek() == '\t')) ++pos_;
  if (at_end()) return;
  auto skip_lfs = [this] {
    while (!at_end() && peek() == '\n') ++pos_;
  };
  switch (peek()) {
    case ',':
      ++pos_;
      break;
    case '\r':
      ++pos_;
      skip_lfs();
      break;
    case '\n':
      ++pos_;
      if (!at_end() && peek() == '\r') ++pos_;
      skip_lfs();
      break;
    default:
      break;
  }
}

std::string RecordReader::text() {
  start_item();
  std::string text;
  if (peek() == '"') {
    ++pos_;
    for (;;) {
      if (at_end()) throw RunError{err::input_past_end, "text ends before its closing quote"};
      if (peek() == '"') {
        ++pos_;
        break;
      }
      if (text.size() == item_limit) return text;  // the rest begins the next item
      text += data_[pos_++];
    }
  } else {
    for (;;) {
      // Without its line end the text may have been cut short.
      if (at_end()) throw RunError{err::input_past_end, "text ends before its line end"};
      const char c = peek();
      if (c == ',' || c == '\r' || c == '\n') break;
      if (text.size() == item_limit) return text;
      text += c;
      ++pos_;
    }
  }
  end_item();
  return text;
}

// A number item's characters: up to a comma, blank, CR or LF.
std::string RecordReader::number_text() {
  start_item();
  std::string item;
  while (!at_end()) {
    const char c = peek();
    if (c == ',' || c == ' ' || c == '\r' || c == '\n') break;
    if (item.size() == item_limit) return item;  // the rest begins the next item
    item += c;
    ++pos_;
  }
  end_item();
  return item;
}

// The item converted; a number too big for the program is the file's, and
// the report says which file holds it.
template <typename Convert>
auto RecordReader::take_number(Convert convert) -> decltype(convert(std::string_view{})) {
  const std::string item = number_text();
  try {
    return convert(item);
  } catch (const RunError& e) {
    if (e.number != err::overflow) throw;
    throw RunError{e.number, name_ + " holds a number beyond single precision: " + item};
  }
}

float RecordReader::number() {
  return take_number(text_value);
}

SerialNumber RecordReader::serial() {
  return take_number(SerialNumber::from_text);
}

// ---- writing ---------------------------------------------------------------

RecordWriter::RecordWriter(DiskPort& disk, std::string_view name) {
  check_name(name);
  out_ = disk.create_file(name);
}

RecordWriter::~RecordWriter() = default;

// A failed write drops the temporary file at once, so nothing is left
// half-done when the error handler returns to the menu.
void RecordWriter::write(std::string_view bytes) {
  if (!out_) throw std::logic_error("record file written after a failure or its commit");
  try {
    out_->write(bytes);
  } catch (const RunError&) {
    out_.reset();
    throw;
  }
}

void RecordWriter::item(std::string_view bytes) {
  if (line_started_) write(",");
  write(bytes);
  line_started_ = true;
}

void RecordWriter::text(std::string_view value) {
  std::string item_text;
  item_text.reserve(value.size() + 2);
  item_text += '"';
  // A quote inside would end the text early and put every later item out of step.
  for (char c : value) item_text += c == '"' ? '\'' : c;
  item_text += '"';
  item(item_text);
}

void RecordWriter::number(float value) {
  item(file_number(value));
}

void RecordWriter::serial(SerialNumber value) {
  item(value.file_form());
}

void RecordWriter::end_line() {
  write("\r\n");
  line_started_ = false;
}

void RecordWriter::commit() {
  if (!out_) throw std::logic_error("record file committed after a failure or twice");
  std::unique_ptr<OutputFile> out = std::move(out_);
  out->commit();
}

}  // namespace korvane
