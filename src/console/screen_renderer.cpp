#include "console/screen_renderer.h"

#include <algorithm>

#include "console/cp437.h"

namespace korvane {

namespace {

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, white)
// to the ANSI colour numbers.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int ansi_fg(int pc) {
  return pc < 8 ? 30 + ansi_colour[pc] : 90 + ansi_colour[pc - 8];
}
int ansi_bg(int pc) {
  return 40 + ansi_colour[pc & 7];
}

void append_number(std::string& out, int n) {
  out += std::to_string(n);
}

bool is_blank(const Cell& cell) {
  return cp437_code_point(cell.ch) == U' ';
}

// The same to the eye: a blank's foreground and blink do not show.
bool looks_alike(const Cell& a, const Cell& b) {
  return a == b || (is_blank(a) && is_blank(b) && a.bg() == b.bg());
}

std::string cursor_position(int row, int col) {
  std::string out = "\x1b[";
  if (row != 1 || col != 1) append_number(out, row);
  if (col != 1) {
    out += ';';
    append_number(out, col);
  }
  return out + 'H';
}

std::string cursor_right(int n) {
  std::string out = "\x1b[";
  if (n > 1) append_number(out, n);
  return out + 'C';
}

std::string cursor_left(int n) {
  if (n == 1) return "\b";
  std::string out = "\x1b[";
  append_number(out, n);
  return out + 'D';
}

}  // namespace

void ScreenRenderer::invalidate() {
  valid_ = false;
  notice_shown_ = false;
  pen_.reset();
  cursor_visible_.reset();
  at_row_ = at_col_ = 0;
}

void ScreenRenderer::set_size(int rows, int cols) {
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  invalidate();
}

void ScreenRenderer::move_to(std::string& out, const Screen& screen, int row, int col) {
  if (row == at_row_ && col == at_col_) return;
  std::string best = cursor_position(row, col);
  if (at_row_ > 0 && row >= at_row_ && row - at_row_ <= 3) {
    // Down with LF, which keeps the column; across with CR, a move, or the
    // glyphs of the cells in between when they look the same in the pen.
    std::string across;
    if (row == at_row_ && col > at_col_ && pen_) {
      const Cell pen{' ', *pen_};
      for (int c = at_col_; c < col; ++c) {
        const Cell& cell = screen.at(row, c);
        if (cell.attr != *pen_ && !(is_blank(cell) && cell.bg() == pen.bg())) {
          across.clear();
          break;
        }
        across += cp437_utf8(cell.ch);
      }
    }
    auto consider = [&across](std::string way) {
      if (across.empty() || way.size() < across.size()) across = std::move(way);
    };
    if (col > at_col_) consider(cursor_right(col - at_col_));
    if (col < at_col_) consider(cursor_left(at_col_ - col));
    consider(col == 1 ? "\r" : "\r" + cursor_right(col - 1));
    const std::string way = std::string(static_cast<std::size_t>(row - at_row_), '\n') +
                            (col == at_col_ ? std::string() : across);
    if (way.size() < best.size()) best = way;
  }
  out += best;
  at_row_ = row;
  at_col_ = col;
}

void ScreenRenderer::set_pen(std::string& out, std::uint8_t attr) {
  if (pen_ == attr) return;
  const Cell want{' ', attr};
  std::string params;
  auto add = [&params](int n) {
    if (!params.empty()) params += ';';
    append_number(params, n);
  };
  if (!pen_) {
    add(0);
    add(ansi_fg(want.fg()));
    add(ansi_bg(want.bg()));
    if (want.blink()) add(5);
  } else {
    const Cell had{' ', *pen_};
    if (had.fg() != want.fg()) add(ansi_fg(want.fg()));
    if (had.bg() != want.bg()) add(ansi_bg(want.bg()));
    if (had.blink() != want.blink()) add(want.blink() ? 5 : 25);
  }
  out += "\x1b[" + params + "m";
  pen_ = attr;
}

std::string ScreenRenderer::small_notice() const {
  const std::string paragraphs[] = {
      "Korvane needs at least " + std::to_string(screen_cols) + " x " +
          std::to_string(screen_rows) + "; this terminal is " + std::to_string(cols_) + " x " +
          std::to_string(rows_) + ".",
      leave_key_.empty() ? std::string("Make it larger to go on.")
                         : "Make it larger to go on, or press " + leave_key_ + " to leave Korvane.",
  };
  // Each begins a row, broken at blanks to the terminal's width, so that it
  // stays readable however narrow.
  std::string out;
  int row = 1;
  for (const std::string& text : paragraphs) {
    std::size_t pos = 0;
    for (; row <= rows_ && pos < text.size(); ++row) {
      std::size_t len = std::min(text.size() - pos, static_cast<std::size_t>(cols_));
      if (pos + len < text.size()) {
        const std::size_t blank = text.rfind(' ', pos + len);
        if (blank != std::string::npos && blank > pos) len = blank - pos;
      }
      out += "\x1b[";
      append_number(out, row);
      out += ";1H";
      out += text.substr(pos, len);
      pos += len;
      while (pos < text.size() && text[pos] == ' ') ++pos;
    }
  }
  return out;
}

bool ScreenRenderer::erase_all(std::string& out, const Screen& screen) {
  pen_.reset();
  if (rows_ != screen_rows || cols_ != screen_cols) {
    // The erase would colour the rows and columns beyond the screen too: leave
    // them the terminal's own and draw every cell.
    out += "\x1b[0m\x1b[H\x1b[2J";
    at_row_ = at_col_ = 1;
    return false;
  }
  // The colours that most blanks have: erasing in them draws those blanks.
  int count[256] = {};
  for (int r = 1; r <= screen_rows; ++r)
    for (int c = 1; c <= screen_cols; ++c)
      if (const Cell& cell = screen.at(r, c); is_blank(cell)) ++count[cell.attr];
  int per_bg[8] = {};
  for (int a = 0; a < 256; ++a) per_bg[(a >> 4) & 7] += count[a];
  const int bg = static_cast<int>(std::max_element(per_bg, per_bg + 8) - per_bg);
  int attr = bg << 4 | 7;
  for (int a = 0; a < 256; ++a)
    if (((a >> 4) & 7) == bg && count[a] > count[attr]) attr = a;

  set_pen(out, static_cast<std::uint8_t>(attr));
  out += "\x1b[H\x1b[2J";
  at_row_ = at_col_ = 1;
  const Cell erased{' ', static_cast<std::uint8_t>(attr)};
  for (auto& row : shown_) row.fill(erased);
  return true;
}

std::string ScreenRenderer::render(const Screen& screen) {
  std::string out;
  if (too_small()) {
    if (notice_shown_) return out;
    out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J" + small_notice();
    invalidate();
    notice_shown_ = true;
    cursor_visible_ = false;
    return out;
  }

  // The cursor would flit about while several rows change; along one row it
  // only moves as typing moves it.
  int rows_changed = 0;
  for (int r = 1; r <= screen_rows && rows_changed < 2; ++r)
    for (int c = 1; c <= screen_cols; ++c)
      if (!valid_ || !looks_alike(shown_[r - 1][c - 1], screen.at(r, c))) {
        ++rows_changed;
        break;
      }
  if (cursor_visible_ != false && (rows_changed > 1 || !screen.cursor_visible())) {
    out += "\x1b[?25l";
    cursor_visible_ = false;
  }

  const bool draw_all = !valid_ && !erase_all(out, screen);
  valid_ = true;
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_cols; ++c) {
      const Cell& want = screen.at(r, c);
      Cell& have = shown_[r - 1][c - 1];
      if (!draw_all && looks_alike(have, want)) {
        have = want;
        continue;
      }
      move_to(out, screen, r, c);
      set_pen(out, want.attr);
      out += cp437_utf8(want.ch);
      have = want;
      // After the last column terminals differ (pending wrap or not): move explicitly.
      if (c == screen_cols)
        at_row_ = at_col_ = 0;
      else
        at_col_ = c + 1;
    }
  }

  if (screen.cursor_visible()) {
    move_to(out, screen, screen.cursor_row(), screen.cursor_col());
    if (cursor_visible_ != true) {
      out += "\x1b[?25h";
      cursor_visible_ = true;
    }
  }
  return out;
}

}  // namespace korvane
