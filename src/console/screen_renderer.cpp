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

void ScreenRenderer::move_to(std::string& out, int row, int col) {
  if (row == at_row_ && col == at_col_) return;
  if (row == at_row_ && at_col_ > 0 && col > at_col_) {
    out += "\x1b[";
    if (col - at_col_ > 1) append_number(out, col - at_col_);
    out += 'C';
  } else {
    out += "\x1b[";
    append_number(out, row);
    out += ';';
    append_number(out, col);
    out += 'H';
  }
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
  const std::string text = "Korvane needs at least " + std::to_string(screen_cols) + " x " +
                           std::to_string(screen_rows) + "; this terminal is " +
                           std::to_string(cols_) + " x " + std::to_string(rows_) + ".";
  // Broken at blanks to the terminal's width, so that it stays readable however narrow.
  std::string out;
  std::size_t pos = 0;
  for (int row = 1; row <= rows_ && pos < text.size(); ++row) {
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
  return out;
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

  const bool full = !valid_;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    pen_.reset();
    at_row_ = at_col_ = 1;
  }
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_cols; ++c) {
      const Cell& want = screen.at(r, c);
      Cell& have = shown_[r - 1][c - 1];
      if (!full && have == want) continue;
      // The cursor stays out of sight while cells change under it.
      if (cursor_visible_ != false) {
        out += "\x1b[?25l";
        cursor_visible_ = false;
      }
      move_to(out, r, c);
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
  valid_ = true;

  if (screen.cursor_visible()) {
    move_to(out, screen.cursor_row(), screen.cursor_col());
    if (cursor_visible_ != true) {
      out += "\x1b[?25h";
      cursor_visible_ = true;
    }
  } else if (cursor_visible_ != false) {
    out += "\x1b[?25l";
    cursor_visible_ = false;
  }
  return out;
}

}  // namespace korvane
