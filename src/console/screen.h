#pragma once
// The 25 x 80 text screen: cells of a code page 437 byte and a PC attribute,
// a cursor with its pending-wrap state, and the current colours. It knows
// nothing of terminals; the renderer and the tests read its cells.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr int screen_rows = 25;
inline constexpr int screen_cols = 80;

// attr: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
  int fg() const { return attr & 0x0F; }
  int bg() const { return (attr >> 4) & 0x07; }
  bool blink() const { return (attr & 0x80) != 0; }
};

class Screen {
 public:
  Screen();

  // Rows 1-25, columns 1-80.
  const Cell& at(int row, int col) const;
  // The 80 characters of a row.
  std::string row_text(int row) const;
  // `length` characters from (row, col).
  std::string text_at(int row, int col, int length) const;

  void clear_screen();
  void locate(int row, int col);  // RunError 5 outside the screen
  int cursor_row() const;         // 24 while a wrap is pending
  int cursor_col() const;         // 1 while a wrap is pending
  bool pending_wrap() const { return pending_; }
  void show_cursor(bool visible);
  bool cursor_visible() const { return visible_; }
  // fg 0-31 (16-31 blink), bg 0-15 (only the low three bits count). RunError 5 outside.
  void set_colours(int fg, int bg);
  std::uint8_t attribute() const { return attr_; }

  // Writes the text at the cursor, acting on codes 7, 9-13 and 28-31.
  void print_text(std::string_view text);
  // Writes a text the program keeps (a name, a customer line, a description)
  // as it was typed: every code as its glyph (code 0 a blank), only Tab moving
  // to its tab stop, so a code that reached the text from a hand-edited file
  // cannot move the cursor, clear the screen or scroll it. Nothing goes past
  // column `last_col`: the rest of the text is cut.
  void print_stored_text(std::string_view text, int last_col = screen_cols);
  void new_line();
  void screen_tab(int n);

  // Called for code 7 in printed text.
  std::function<void()> on_bell;

  // Goes up on every change, so a renderer can skip an unchanged screen.
  std::uint64_t generation() const { return generation_; }

 private:
  void put_glyph(std::uint8_t ch, bool last_of_text);
  void tab_stop(bool last_of_text, int last_col);
  void line_end();
  void scroll_up();

  std::array<std::array<Cell, screen_cols>, screen_rows> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool pending_ = false;
  bool visible_ = true;
  std::uint8_t attr_ = 0x07;
  std::uint64_t generation_ = 0;
};

}  // namespace korvane
