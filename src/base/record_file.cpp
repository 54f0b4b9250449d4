#include "base/record_file.h"

#include <stdexcept>
#include <utility>

#include "base/errors.h"
#include "base/numbers.h"

namespace korvane {

namespace {

constexpr char ctrl_z = 26;
constexpr std::size_t item_limit = 255;

void check_name(std::string_view name) {
  if (name.empty()) throw RunError{err::bad_file_name, "empty file name"};
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The whole item is a number as the number items of text_value are written:
// an optional sign, digits with an optional point, then optionally E or D
// (either case), an optional sign and the exponent's digits.
bool is_number_item(std::string_view item) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < item.size() && is_digit(item[i])) ++i;
    return i - from;
  };
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < item.size() && item[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < item.size() && (item[i] == 'E' || item[i] == 'e' || item[i] == 'D' || item[i] == 'd')) {
    ++i;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == item.size();
}

}  // namespace

// ---- reading ---------------------------------------------------------------

RecordReader::RecordReader(DiskPort& disk, std::string_view name, ItemKinds kinds)
    : name_(name), kinds_(kinds) {
  check_name(name);
  data_ = disk.read_file(name);
  if (auto z = data_.find(ctrl_z); z != std::string::npos) data_.resize(z);
}

void RecordReader::start_item() {
  while (!at_end() && peek() == ' ') ++pos_;
  if (at_end()) throw RunError{err::input_past_end, name_ + " ends early: no data left"};
}

// After an item: blanks and tabs, then one comma or one line end. Anything
// else is left to begin the next item.
void RecordReader::end_item() {
  while (!at_end() && (peek() == ' ' || peek() == '\t')) ++pos_;
  comma_ended_ = !at_end() && peek() == ',';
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
      // The rest of an item cut at 255 characters, or a character straight
      // after a closing quote: the next item, or a file out of step.
      if (kinds_ == ItemKinds::typed)
        throw RunError{err::input_past_end,
                       name_ + " holds an item that runs on at byte " + std::to_string(pos_ + 1)};
      break;
  }
}

void RecordReader::out_of_place(std::string_view item, std::string_view kind) const {
  throw RunError{err::input_past_end, name_ + " holds " + std::string(item) + " where " +
                                          std::string(kind) + " belongs"};
}

void RecordReader::too_long() const {
  throw RunError{err::input_past_end, name_ + " holds an item of more than " +
                                          std::to_string(item_limit) + " characters"};
}

bool RecordReader::no_item_left() const {
  return !comma_ended_ && data_.find_first_not_of(" \t\r\n", pos_) == std::string::npos;
}

std::string RecordReader::text() {
  start_item();
  std::string text;
  bool cut = false;
  if (peek() == '"') {
    ++pos_;
    for (;;) {
      if (at_end())
        throw RunError{err::input_past_end, name_ + ": a text ends before its closing quote"};
      if (peek() == '"') {
        ++pos_;
        break;
      }
      if (text.size() == item_limit) {
        cut = true;
        break;
      }
      text += data_[pos_++];
    }
  } else {
    if (kinds_ == ItemKinds::typed) out_of_place(data_.substr(pos_, 20), "a quoted text");
    for (;;) {
      // Without its line end the text may have been cut short.
      if (at_end())
        throw RunError{err::input_past_end, name_ + ": a text ends before its line end"};
      const char c = peek();
      if (c == ',' || c == '\r' || c == '\n') break;
      if (text.size() == item_limit) {
        cut = true;
        break;
      }
      text += c;
      ++pos_;
    }
  }
  // Where the text was written a quote inside it ended it, so every later
  // item would be out of step: the file is refused, not read on.
  if (text.find('"') != std::string::npos)
    throw RunError{err::input_past_end, name_ + " holds a text with a double quote: " + text};
  if (!cut)
    end_item();
  else if (kinds_ == ItemKinds::typed)
    too_long();
  // A cut item's rest begins the next item.
  return text;
}

// A number item's characters: up to a comma, blank, CR or LF.
std::string RecordReader::number_text() {
  start_item();
  std::string item;
  while (!at_end()) {
    const char c = peek();
    if (c == ',' || c == ' ' || c == '\r' || c == '\n') break;
    if (item.size() == item_limit) {
      if (kinds_ == ItemKinds::typed) too_long();
      return item;  // the rest begins the next item
    }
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
  if (kinds_ == ItemKinds::typed && !is_number_item(item)) out_of_place(item, "a number");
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
