#include "console/record_file.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "console/errors.h"
#include "console/numbers.h"

namespace korvane {

namespace {

constexpr char ctrl_z = 26;
constexpr std::size_t item_limit = 255;

// A failed operation drops its file (an output's temporary file goes, the old
// file stays as it was) and frees the number, so nothing is left half-done
// when the error handler returns to the menu.
template <typename Files, typename Body>
auto freeing_on_failure(Files& open, int file_number, Body body) -> decltype(body()) {
  try {
    return body();
  } catch (const RunError&) {
    open.erase(file_number);
    throw;
  }
}

std::string number_text(int file_number) {
  return "file number " + std::to_string(file_number);
}

}  // namespace

struct RecordFiles::OpenFile {
  std::string name;  // as the program opened it, for error details
  bool output = false;
  // Input: the whole file up to the end of data (physical end or first Ctrl-Z).
  std::string data;
  std::size_t pos = 0;
  // Output: the temporary file that close_all_files commits.
  std::unique_ptr<OutputFile> out;

  bool at_end() const { return pos >= data.size(); }
  char peek() const { return data[pos]; }

  void start_item() {
    while (!at_end() && peek() == ' ') ++pos;
    if (at_end()) throw RunError{err::input_past_end, "no data left"};
  }

  // After an item: blanks and tabs, then one comma or one line end. Anything
  // else is left to begin the next item.
  void end_item() {
    while (!at_end() && (peek() == ' ' || peek() == '\t')) ++pos;
    if (at_end()) return;
    auto skip_lfs = [this] {
      while (!at_end() && peek() == '\n') ++pos;
    };
    switch (peek()) {
      case ',':
        ++pos;
        break;
      case '\r':
        ++pos;
        skip_lfs();
        break;
      case '\n':
        ++pos;
        if (!at_end() && peek() == '\r') ++pos;
        skip_lfs();
        break;
      default:
        break;
    }
  }

  std::string take_text() {
    start_item();
    std::string text;
    if (peek() == '"') {
      ++pos;
      for (;;) {
        if (at_end()) throw RunError{err::input_past_end, "text ends before its closing quote"};
        if (peek() == '"') {
          ++pos;
          break;
        }
        if (text.size() == item_limit) return text;  // the rest begins the next item
        text += data[pos++];
      }
    } else {
      for (;;) {
        // Without its line end the text may have been cut short.
        if (at_end()) throw RunError{err::input_past_end, "text ends before its line end"};
        const char c = peek();
        if (c == ',' || c == '\r' || c == '\n') break;
        if (text.size() == item_limit) return text;
        text += c;
        ++pos;
      }
    }
    end_item();
    return text;
  }

  // A number item's characters: up to a comma, blank, CR or LF.
  std::string take_number_text() {
    start_item();
    std::string item;
    while (!at_end()) {
      const char c = peek();
      if (c == ',' || c == ' ' || c == '\r' || c == '\n') break;
      if (item.size() == item_limit) return item;  // the rest begins the next item
      item += c;
      ++pos;
    }
    end_item();
    return item;
  }

  // The item converted; a number too big for the program is the file's, and
  // the report says which file holds it.
  template <typename Convert>
  auto take_number(Convert convert) -> decltype(convert(std::string_view{})) {
    const std::string item = take_number_text();
    try {
      return convert(item);
    } catch (const RunError& e) {
      if (e.number != err::overflow) throw;
      throw RunError{e.number, name + " holds a number beyond single precision: " + item};
    }
  }
};

RecordFiles::RecordFiles(DiskPort& disk) : disk_(disk) {}
RecordFiles::~RecordFiles() = default;

RecordFiles::OpenFile& RecordFiles::file(int file_number, bool output) {
  auto it = open_.find(file_number);
  if (it == open_.end())
    throw RunError{err::bad_file_number, number_text(file_number) + " is not open"};
  if (it->second->output != output)
    throw RunError{err::bad_file_mode, number_text(file_number) +
                                      (output ? " is open for input" : " is open for output")};
  return *it->second;
}

void RecordFiles::open_for_input(int file_number, std::string_view name) {
  if (open_.count(file_number)) throw RunError{err::file_already_open, number_text(file_number)};
  if (name.empty()) throw RunError{err::bad_file_name, "empty file name"};
  auto f = std::make_unique<OpenFile>();
  f->name = name;
  f->data = disk_.read_file(name);
  if (auto z = f->data.find(ctrl_z); z != std::string::npos) f->data.resize(z);
  open_[file_number] = std::move(f);
}

void RecordFiles::open_for_output(int file_number, std::string_view name) {
  if (open_.count(file_number)) throw RunError{err::file_already_open, number_text(file_number)};
  if (name.empty()) throw RunError{err::bad_file_name, "empty file name"};
  auto f = std::make_unique<OpenFile>();
  f->name = name;
  f->output = true;
  f->out = disk_.create_file(name);
  open_[file_number] = std::move(f);
}

void RecordFiles::write_text_item(int file_number, std::string_view text) {
  OpenFile& f = file(file_number, true);
  std::string item;
  item.reserve(text.size() + 2);
  item += '"';
  // A quote inside would end the text early and put every later item out of step.
  for (char c : text) item += c == '"' ? '\'' : c;
  item += '"';
  freeing_on_failure(open_, file_number, [&] { f.out->write(item); });
}

void RecordFiles::write_number_item(int file_number, float value) {
  OpenFile& f = file(file_number, true);
  const std::string item = korvane::file_number(value);
  freeing_on_failure(open_, file_number, [&] { f.out->write(item); });
}

void RecordFiles::write_serial_item(int file_number, SerialNumber value) {
  OpenFile& f = file(file_number, true);
  const std::string item = value.file_form();
  freeing_on_failure(open_, file_number, [&] { f.out->write(item); });
}

void RecordFiles::write_comma(int file_number) {
  OpenFile& f = file(file_number, true);
  freeing_on_failure(open_, file_number, [&] { f.out->write(","); });
}

void RecordFiles::end_record_line(int file_number) {
  OpenFile& f = file(file_number, true);
  freeing_on_failure(open_, file_number, [&] { f.out->write("\r\n"); });
}

std::string RecordFiles::read_text_item(int file_number) {
  OpenFile& f = file(file_number, false);
  return freeing_on_failure(open_, file_number, [&] { return f.take_text(); });
}

float RecordFiles::read_number_item(int file_number) {
  OpenFile& f = file(file_number, false);
  return freeing_on_failure(open_, file_number, [&] { return f.take_number(text_value); });
}

SerialNumber RecordFiles::read_serial_item(int file_number) {
  OpenFile& f = file(file_number, false);
  return freeing_on_failure(open_, file_number,
                            [&] { return f.take_number(SerialNumber::from_text); });
}

void RecordFiles::close_all_files() {
  // Every number is freed whatever happens; the first failure is reported.
  auto files = std::exchange(open_, {});
  std::optional<RunError> failure;
  for (auto& entry : files) {
    OpenFile& f = *entry.second;
    if (!f.output) continue;
    try {
      f.out->commit();
    } catch (const RunError& e) {
      if (!failure) failure = e;
    }
  }
  if (failure) throw *failure;
}

void RecordFiles::discard_all_files() {
  open_.clear();
}

}  // namespace korvane
