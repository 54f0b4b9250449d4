#pragma once
// The operations every screen of the program is written against: the text
// screen, the keyboard reads, the clock, the beep and the message-area helpers.
// The display is brought up to date only when the program waits (a key read
// that finds nothing, a delay, a beep), never per character.
#include <string>
#include <string_view>

#include "base/ports.h"
#include "console/screen.h"

namespace korvane {

// How the line input frames its line: "? " after the prompt, whether the
// cursor stays at the end of the answer instead of going to the next row, and
// whether the answer keeps to its row as a field with limit 80 does: a key that
// would bring the cursor to column 80 is refused with a beep, so an answer on
// row 25 never scrolls the screen.
struct LineOptions {
  bool question_mark = false;
  bool stay_on_line = false;
  bool keep_to_row = false;
};

class Console {
 public:
  Console(KeyboardPort& keyboard, DisplayPort& display, ClockPort& clock);

  Screen screen;

  // Screen (see Screen for the rules).
  void clear_screen() { screen.clear_screen(); }
  void locate(int row, int col) { screen.locate(row, col); }
  int cursor_row() const { return screen.cursor_row(); }
  int cursor_col() const { return screen.cursor_col(); }
  void show_cursor(bool visible) { screen.show_cursor(visible); }
  void set_colours(int fg, int bg) { screen.set_colours(fg, bg); }
  void print_text(std::string_view text) { screen.print_text(text); }
  // A kept text, drawn without acting on the screen (see Screen).
  void print_stored_text(std::string_view text, int last_col = screen_cols) {
    screen.print_stored_text(text, last_col);
  }
  void print_number(float value);
  void new_line() { screen.new_line(); }
  // print_text, then a line end.
  void print_line(std::string_view text) {
    print_text(text);
    new_line();
  }
  void screen_tab(int n) { screen.screen_tab(n); }
  // locate, then print_text.
  void print_at(int row, int col, std::string_view text);
  // locate, then print_stored_text.
  void print_stored_at(int row, int col, std::string_view text, int last_col = screen_cols);

  // Keyboard. Two kinds of key check:
  //  poll_key()     for loops that wait for the operator: shows the screen and,
  //                 when no key is waiting, sleeps until one arrives, so that a
  //                 program at rest never wakes. It may still give no key (a signal
  //                 or a resized terminal woke it), so callers loop.
  //  poll_key(max_seconds)  the same for a loop with a deadline of its own:
  //                 sleeps at most max_seconds (rounded up to a clock tick, so
  //                 that time_of_day() has reached the deadline when it gives none).
  //  poll_key_now() between pieces of work (the printout between its lines):
  //                 returns at once and never sleeps.
  // All give Key{} (none()) for no key.
  Key poll_key();
  Key poll_key(double max_seconds);
  Key poll_key_now();
  // Waits for a key and gives it.
  Key wait_key();
  // The line input: writes the prompt (and "? "), echoes, Backspace/Left erase,
  // Esc erases all, Enter ends; a line end afterwards unless stay_on_line.
  // read_line_text gives the text up to its first comma, leading blanks dropped
  // (a leading quote takes the text up to the next quote); read_line_number
  // gives text_value of the line.
  std::string read_line_text(std::string_view prompt, LineOptions options = {});
  float read_line_number(std::string_view prompt, LineOptions options = {});

  // Time.
  std::string today();   // mm-dd-yyyy
  double time_of_day();  // seconds since midnight, in clock ticks (18.2 a second)
  void delay(double seconds);
  void beep();
  // Shows the screen now (the program is about to wait elsewhere).
  void flush();

  // Message area, rows 16-25 (79 spaces a row, column 80 untouched).
  void clear_prompt_area();
  void flash_bottom_row();
  void clear_bottom_row();

 private:
  std::string read_raw_line(std::string_view prompt, LineOptions options);

  KeyboardPort& keyboard_;
  DisplayPort& display_;
  ClockPort& clock_;
};

// "a".."z" and seven accented letters of code page 437 to their capitals.
std::string upper_case(std::string_view text);
char upper_case(char c);
// The upper-cased character of a key; 0 for a key without one.
char key_letter(Key k);

}  // namespace korvane
