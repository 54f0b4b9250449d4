#pragma once
// Turns the 25 x 80 screen into the bytes an ANSI terminal needs. No I/O: the
// caller sends what render() gives.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "console/screen.h"

namespace korvane {

// Keeps what the terminal shows and, on render(), sends only the cells that
// look different from the screen (a blank's foreground does not show, so two
// blanks on the same background look alike). Glyphs are code page 437 as
// UTF-8, colours are the PC colours as ANSI colours (bright ones as 90-97),
// blink is SGR 5. An attribute goes out once for a run of cells that share it.
// The cursor crosses cells left alone by the shortest way: a move, the cells'
// own glyphs when they are fewer bytes, or CR and LF. The bytes assume output
// processing is off (raw mode), so LF moves down only. A full redraw on a
// terminal of exactly 80 x 25 erases in the colours of most of the blanks and
// then skips those blanks. The cursor is
// hidden while a change spreads over several rows, not while a line is typed.
// The screen sits at the terminal's top left. While the terminal is smaller
// than 80 x 25, render() gives one notice saying so instead, with the way to
// leave, and a full redraw once it is large enough.
class ScreenRenderer {
 public:
  // The bytes that bring the terminal up to date with `screen`; empty when
  // nothing changed since the last call.
  std::string render(const Screen& screen);
  // The terminal's contents are unknown (start, resume): the next render
  // draws everything.
  void invalidate();
  // The terminal's size; a change invalidates.
  void set_size(int rows, int cols);
  bool too_small() const { return rows_ < screen_rows || cols_ < screen_cols; }
  // The key that ends the program, as the notice names it ("Ctrl-C");
  // empty when no key does.
  void set_leave_key(std::string name) { leave_key_ = std::move(name); }

 private:
  // Clears the terminal for a full redraw; false when every cell must be drawn.
  bool erase_all(std::string& out, const Screen& screen);
  void move_to(std::string& out, const Screen& screen, int row, int col);
  void set_pen(std::string& out, std::uint8_t attr);
  std::string small_notice() const;

  std::string leave_key_ = "Ctrl-C";
  int rows_ = screen_rows;
  int cols_ = screen_cols;
  bool valid_ = false;         // shown_ holds what the terminal shows
  bool notice_shown_ = false;  // the too-small notice is up for this size
  std::array<std::array<Cell, screen_cols>, screen_rows> shown_{};
  std::optional<std::uint8_t> pen_;     // the attribute the terminal writes with
  std::optional<bool> cursor_visible_;  // as the terminal has it
  int at_row_ = 0, at_col_ = 0;         // the terminal's cursor; 0 when unknown
};

}  // namespace korvane
