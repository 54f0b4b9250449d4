/*
 * Joins the text screen to the keyboard, display and clock ports. Printing changes `screen` alone;
 * the operator sees it at the next flush, which the waiting calls and beep make themselves. Both
 * line inputs share read_raw_line, which echoes and edits, and differ in how they read the
 * finished line. Waits round up to a clock tick and time_of_day rounds down to one, so a wait that
 * runs its full length is seen to have passed.
 */
#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/keys.h"
#include "base/numbers.h"

namespace korvane {

namespace {
constexpr double ticks_per_second = 18.2;
constexpr std::size_t line_input_max = 255;
constexpr int row_limit_col = 80;
const std::string spaces_79(79, ' ');
}  // namespace

Console::Console(KeyboardPort& keyboard, DisplayPort& display, ClockPort& clock)
    : keyboard_(keyboard), display_(display), clock_(clock) {
  // The callback keeps `this`, so the console must stay where it was built for as long as its
  // screen is used.
  screen.on_bell = [this] { beep(); };
}

void Console::print_number(float value) {
  print_text(plain_number(value));
}

void Console::print_at(int row, int col, std::string_view text) {
  locate(row, col);
  print_text(text);
}

void Console::print_stored_at(int row, int col, std::string_view text, int last_col) {
  locate(row, col);
  print_stored_text(text, last_col);
}

void Console::flush() {
  display_.show(screen);
}

Key Console::poll_key_now() {
  return keyboard_.take_key().value_or(Key{});
}

Key Console::poll_key() {
  return poll_key(std::numeric_limits<double>::infinity());
}

Key Console::poll_key(double max_seconds) {
  // A key already waiting is given without redrawing the screen.
  if (auto k = keyboard_.take_key()) return *k;
  flush();
  // For 0.1 seconds, 1.82 ticks round up to 2, about 0.11 seconds; a negative limit counts as 0.
  keyboard_.wait_for_input(std::ceil(std::max(0.0, max_seconds) * ticks_per_second) /
                           ticks_per_second);
  return keyboard_.take_key().value_or(Key{});
}

Key Console::wait_key() {
  for (;;) {
    const Key k = poll_key();
    if (!k.none()) return k;
  }
}

std::string Console::read_raw_line(std::string_view prompt, LineOptions options) {
  print_text(prompt);
  if (options.question_mark) print_text("? ");
  // The operator types here, so the cursor shows while the line is read.
  const bool was_visible = screen.cursor_visible();
  show_cursor(true);
  std::string line;
  auto erase_one = [&] {
    // The line must not be empty here; both callers check first.
    line.pop_back();
    print_text("\x1d \x1d");  // left, blank, left
  };
  for (;;) {
    const Key k = poll_key();
    if (k.none()) continue;
    if (k == key::enter) break;
    if (k == key::backspace || k == key::left) {
      if (!line.empty()) erase_one();
      continue;
    }
    if (k == key::esc) {
      while (!line.empty()) erase_one();
      continue;
    }
    // A full line ignores further characters, but Enter and the erasing keys are handled above and
    // still work.
    if (line.size() >= line_input_max) continue;
    // At column 79 one more character would bring the cursor to column 80.
    if (options.keep_to_row && cursor_col() >= row_limit_col - 1) {
      beep();
      continue;
    }
    // A key without a character adds code 0, shown as its glyph; a control
    // code typed here shows as its glyph too, and does not act on the screen.
    line += k.character;
    // The length is given because the character may be code 0, which would end a C string.
    print_stored_text(std::string_view(&k.character, 1));
  }
  show_cursor(was_visible);
  if (!options.stay_on_line) new_line();
  return line;
}

std::string Console::read_line_text(std::string_view prompt, LineOptions options) {
  const std::string line = read_raw_line(prompt, options);
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  // A quote protects commas: "Smith, John" gives Smith, John, while without quotes it gives Smith.
  // An unclosed quote takes the rest of the line.
  if (line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    return line.substr(start + 1,
                       close == std::string::npos ? std::string::npos : close - start - 1);
  }
  const std::size_t comma = line.find(',', start);
  return line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
}

float Console::read_line_number(std::string_view prompt, LineOptions options) {
  return text_value(read_raw_line(prompt, options));
}

std::string Console::today() {
  const CalendarDate d = clock_.today();
  char buf[16];
  // The remainders hold each part to its digits, so the text fits the buffer.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  return buf;
}

double Console::time_of_day() {
  return std::floor(clock_.seconds_since_midnight() * ticks_per_second) / ticks_per_second;
}

void Console::delay(double seconds) {
  flush();
  clock_.sleep(std::ceil(seconds * ticks_per_second) / ticks_per_second);
}

void Console::beep() {
  flush();
  display_.bell();
}

void Console::clear_prompt_area() {
  for (int row = 16; row <= 25; ++row) print_at(row, 1, spaces_79);
  print_at(16, 1, std::string(40, '\xdb'));
  // The delay flushes, which is what makes the bar of blocks visible; the blanks printed after it
  // appear at the next flush.
  delay(0.1);
  print_at(16, 1, spaces_79);
}

void Console::flash_bottom_row() {
  print_at(25, 1, spaces_79);
  print_at(25, 1, std::string(79, '\xdb'));
  delay(0.1);
  print_at(25, 1, spaces_79);
}

void Console::clear_bottom_row() {
  print_at(25, 1, spaces_79);
}

char upper_case(char c) {
  // Cast because a plain char may be signed, and 132 would then be negative and match no case.
  // Accented letters not listed come back unchanged.
  switch (static_cast<unsigned char>(c)) {
    case 132:
      return static_cast<char>(142);  // ä
    case 148:
      return static_cast<char>(153);  // ö
    case 129:
      return static_cast<char>(154);  // ü
    case 130:
      return static_cast<char>(144);  // é
    case 164:
      return static_cast<char>(165);  // ñ
    case 134:
      return static_cast<char>(143);  // å
    case 135:
      return static_cast<char>(128);  // ç
    default:
      return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

char key_letter(Key k) {
  return upper_case(k.character);
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_case(c);
  return out;
}

}  // namespace korvane
