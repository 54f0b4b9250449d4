/*
 * Keeps the text screen as an array of cells and moves a cursor through it. Printed text goes byte
 * by byte either to a cursor action or to put_glyph(), which stores the cell in the current
 * colours and advances. A glyph that ends a text in column 80 of row 24 or 25 only sets pending_;
 * the printing calls carry out that line end before their next character, while locate() and
 * clear_screen() cancel it.
 */
#include "console/screen.h"

#include "base/errors.h"

namespace korvane {

namespace {
constexpr int scroll_bottom = 24;  // rows 1-24 scroll; row 25 never does
}

Screen::Screen() {
  clear_screen();
}

const Cell& Screen::at(int row, int col) const {
  // Rows and columns count from 1 and are not checked here, so the caller must stay within 25 by
  // 80.
  return cells_[row - 1][col - 1];
}

std::string Screen::row_text(int row) const {
  return text_at(row, 1, screen_cols);
}

std::string Screen::text_at(int row, int col, int length) const {
  std::string out;
  // Stops at column 80 instead of running into the next row: ten characters asked for from column
  // 78 give three.
  for (int c = col; c < col + length && c <= screen_cols; ++c)
    out += static_cast<char>(at(row, c).ch);
  return out;
}

void Screen::clear_screen() {
  for (auto& r : cells_) r.fill(Cell{' ', attr_});
  row_ = 1;
  col_ = 1;
  pending_ = false;
  ++generation_;
}

void Screen::locate(int row, int col) {
  // Checked before anything is changed, so a refused position leaves the cursor and a pending wrap
  // as they were.
  if (row < 1 || row > screen_rows || col < 1 || col > screen_cols)
    throw RunError{err::illegal_function_call, "locate out of range"};
  row_ = row;
  col_ = col;
  pending_ = false;
  ++generation_;
}

int Screen::cursor_row() const {
  // While a wrap is pending, row_ and col_ still name the last cell written; callers get the place
  // the next glyph will take after the scroll.
  return pending_ ? scroll_bottom : row_;
}
int Screen::cursor_col() const {
  return pending_ ? 1 : col_;
}

void Screen::show_cursor(bool visible) {
  if (visible_ != visible) ++generation_;
  visible_ = visible;
}

void Screen::set_colours(int fg, int bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15)
    throw RunError{err::illegal_function_call, "colour out of range"};
  // Foreground 20 on background 1 gives 0x94: colour 4, background 1 in bits 4-6, and the blink
  // bit. Cells already written keep their own attribute.
  attr_ = static_cast<std::uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4) | (fg >= 16 ? 0x80 : 0));
}

void Screen::scroll_up() {
  for (int r = 0; r < scroll_bottom - 1; ++r) cells_[r] = cells_[r + 1];
  cells_[scroll_bottom - 1].fill(Cell{' ', attr_});
}

void Screen::line_end() {
  pending_ = false;
  col_ = 1;
  // Row 25 comes here too: rows 1-24 scroll and the cursor moves up to row 24, leaving row 25
  // untouched.
  if (row_ >= scroll_bottom) {
    scroll_up();
    row_ = scroll_bottom;
  } else {
    ++row_;
  }
  ++generation_;
}

void Screen::new_line() {
  line_end();
}

void Screen::put_glyph(std::uint8_t ch, bool last_of_text) {
  cells_[row_ - 1][col_ - 1] = Cell{ch, attr_};
  ++generation_;
  if (col_ < screen_cols) {
    ++col_;
    return;
  }
  // Past column 80: on the bottom rows the line end waits for the next character,
  // so that a full last row does not scroll the screen.
  if (last_of_text && row_ >= scroll_bottom)
    pending_ = true;
  else
    line_end();
}

void Screen::print_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (pending_) line_end();
    const auto ch = static_cast<std::uint8_t>(text[i]);
    const bool last = i + 1 == text.size();
    switch (ch) {
      case 7:
        if (on_bell) on_bell();
        break;
      case 9:
        tab_stop(last, screen_cols);
        break;
      case 10:
      case 13:
        line_end();
        break;
      case 11:
        row_ = 1;
        col_ = 1;
        ++generation_;
        break;
      case 12:
        clear_screen();
        break;
      case 28:  // right
        // In column 80 of row 24 or 25 the cursor stays put, since moving it never scrolls.
        if (col_ < screen_cols) {
          ++col_;
        } else if (row_ < scroll_bottom) {
          ++row_;
          col_ = 1;
        }
        ++generation_;
        break;
      case 29:  // left, onto the row above from column 1
        if (col_ > 1) {
          --col_;
        } else if (row_ > 1) {
          --row_;
          col_ = screen_cols;
        }
        ++generation_;
        break;
      case 30:  // up
        if (row_ > 1) --row_;
        ++generation_;
        break;
      case 31:  // down
        if (row_ < scroll_bottom) ++row_;
        ++generation_;
        break;
      default:
        put_glyph(ch, last);
    }
  }
}

// Spaces up to the next tab stop (columns 9, 17, ... 73), none past last_col.
void Screen::tab_stop(bool last_of_text, int last_col) {
  // Writes at least one space, so a tab from column 9 goes on to 17. From column 73 it fills to
  // column 80, where the wrap or the pending state ends the loop.
  do {
    put_glyph(' ', last_of_text && col_ == screen_cols);
  } while (!pending_ && col_ <= last_col && (col_ - 1) % 8 != 0);
}

void Screen::print_stored_text(std::string_view text, int last_col) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (pending_) line_end();
    // Cut before column 80, a text never wraps, so it never scrolls the screen.
    if (col_ > last_col) return;
    const auto ch = static_cast<std::uint8_t>(text[i]);
    const bool last = i + 1 == text.size();
    if (ch == 9)
      tab_stop(last, last_col);
    else
      put_glyph(ch, last);
  }
}

void Screen::screen_tab(int n) {
  // Brings any column into 1-80, adding 80 because % keeps a negative sign: 81 gives 1, 0 gives
  // 80.
  const int target = ((n - 1) % screen_cols + screen_cols) % screen_cols + 1;
  if (pending_) line_end();
  if (col_ >= target) line_end();
  while (col_ < target) put_glyph(' ', false);
}

}  // namespace korvane
