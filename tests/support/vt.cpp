/*
 * Interprets a terminal byte stream into two grids of cells, main and alternate. feed() takes one
 * byte at a time through a small state machine: plain text goes to put(), and a finished control
 * sequence goes to control_sequence(), which moves the cursor, erases or hands colours to sgr().
 * The parser state lives in members, so a sequence or a UTF-8 character may be split between two
 * calls. Cursor positions count from 1, the grids from 0.
 */
#include "support/vt.h"

#include <algorithm>

namespace korvane::testing {

VirtualTerminal::VirtualTerminal(int rows, int cols)
    : rows_(rows),
      cols_(cols),
      main_(rows, std::vector<VtCell>(cols)),
      alt_(rows, std::vector<VtCell>(cols)) {}

void VirtualTerminal::resize(int rows, int cols) {
  // Both grids change size, so that switching screens later finds one that matches rows_ and
  // cols_.
  for (Grid* g : {&main_, &alt_}) {
    g->resize(rows);
    for (auto& r : *g) r.resize(cols);
  }
  rows_ = rows;
  cols_ = cols;
  cursor_row = std::min(cursor_row, rows);
  cursor_col = std::min(cursor_col, cols);
  wrap_pending_ = false;
}

const VtCell& VirtualTerminal::at(int row, int col) const {
  return grid()[row - 1][col - 1];
}

std::string VirtualTerminal::row_text(int row) const {
  std::string out;
  for (const VtCell& c : grid()[row - 1]) out += c.glyph;
  return out;
}

void VirtualTerminal::line_feed() {
  if (cursor_row < rows_) {
    ++cursor_row;
    return;
  }
  Grid& g = grid();
  g.erase(g.begin());
  // The row scrolled in takes the current background, as erased cells do, but the default
  // foreground.
  g.emplace_back(cols_, VtCell{" ", -1, bg, false});
}

void VirtualTerminal::put(const std::string& glyph) {
  // A glyph in the last column leaves the cursor there and only marks the wrap; the next glyph
  // carries it out. So 80 characters on row 25 of an 80-column screen do not scroll it, but the
  // 81st does.
  if (wrap_pending_) {
    wrap_pending_ = false;
    cursor_col = 1;
    line_feed();
  }
  grid()[cursor_row - 1][cursor_col - 1] = VtCell{glyph, fg, bg, blink};
  if (cursor_col < cols_)
    ++cursor_col;
  else
    wrap_pending_ = true;
}

void VirtualTerminal::erase(int row, int from_col, int to_col) {
  for (int c = from_col; c <= to_col; ++c) grid()[row - 1][c - 1] = VtCell{" ", -1, bg, false};
}

void VirtualTerminal::feed(std::string_view bytes) {
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::ground:
        if (utf8_left_ > 0) {
          if ((b & 0xC0) == 0x80) {
            utf8_ += ch;
            if (--utf8_left_ == 0) put(utf8_);
            continue;
          }
          // A byte that does not continue the character ends it: the partial one is recorded, and
          // this byte is then handled below as a fresh one.
          unknown.push_back("broken UTF-8 " + utf8_);
          utf8_left_ = 0;
        }
        if (b == 0x1b) {
          state_ = State::esc;
          seq_.clear();
        } else if (b == '\a') {
          ++bells;
        } else if (b == '\r') {
          cursor_col = 1;
          wrap_pending_ = false;
        } else if (b == '\n') {
          wrap_pending_ = false;
          line_feed();
        } else if (b == '\b') {
          if (cursor_col > 1) --cursor_col;
          wrap_pending_ = false;
        } else if (b < 0x20 || b == 0x7f) {
          unknown.push_back("control " + std::to_string(b));
        } else if (b < 0x80) {
          put(std::string(1, ch));
        } else if (b >= 0xC2 && b <= 0xF4) {
          utf8_ = std::string(1, ch);
          // The lead byte tells how many bytes must follow: 0xE2 lies below 0xF0, so two more are
          // awaited before put() gets the whole glyph.
          utf8_left_ = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        } else {
          unknown.push_back("byte " + std::to_string(b));
        }
        break;
      case State::esc:
        if (ch == '[') {
          state_ = State::csi;
        } else {
          unknown.push_back(std::string("ESC ") + ch);
          state_ = State::ground;
        }
        break;
      case State::csi:
        // A byte from 0x40 to 0x7e ends the sequence; those before it are collected as parameters.
        // ESC [ 5 ; 1 0 H arrives as "5;10" with final byte H.
        if (b >= 0x40 && b <= 0x7e) {
          control_sequence(seq_, ch);
          state_ = State::ground;
        } else {
          seq_ += ch;
        }
        break;
    }
  }
}

void VirtualTerminal::control_sequence(const std::string& params, char final_byte) {
  const bool private_mode = !params.empty() && params[0] == '?';
  std::vector<int> n;
  {
    std::string digits = private_mode ? params.substr(1) : params;
    std::size_t pos = 0;
    for (;;) {
      const std::size_t semi = digits.find(';', pos);
      const std::string part = digits.substr(pos, semi == std::string::npos ? semi : semi - pos);
      // An empty parameter is kept as -1, so `n` has at least one entry and n[0] can be read below
      // even for a bare sequence.
      n.push_back(part.empty() ? -1 : std::stoi(part));
      if (semi == std::string::npos) break;
      pos = semi + 1;
    }
  }
  // Missing, empty and zero parameters all take the default: ";7" with H goes to row 1, column 7.
  auto arg = [&](std::size_t i, int dflt) { return i < n.size() && n[i] > 0 ? n[i] : dflt; };

  if (private_mode && (final_byte == 'h' || final_byte == 'l')) {
    const bool on = final_byte == 'h';
    if (n[0] == 25) {
      cursor_visible = on;
    } else if (n[0] == 1049) {
      // Only a real change of screen acts; a repeated switch on would otherwise overwrite the
      // saved cursor and wipe the alternate screen.
      if (on && !alternate) {
        saved_row_ = cursor_row;
        saved_col_ = cursor_col;
        // Set before erasing, because erase() works on the grid in use and must clear the
        // alternate one, leaving the main screen to come back to.
        alternate = true;
        for (int r = 1; r <= rows_; ++r) erase(r, 1, cols_);
      } else if (!on && alternate) {
        alternate = false;
        cursor_row = saved_row_;
        cursor_col = saved_col_;
      }
      wrap_pending_ = false;
    } else {
      unknown.push_back("mode ?" + params);
    }
    return;
  }
  if (private_mode) {
    unknown.push_back("CSI " + params + final_byte);
    return;
  }
  // The sequences handled from here on cancel a waiting wrap, so the next glyph lands at the
  // cursor and not on a new line.
  wrap_pending_ = false;
  switch (final_byte) {
    case 'H':
    case 'f':
      cursor_row = std::clamp(arg(0, 1), 1, rows_);
      cursor_col = std::clamp(arg(1, 1), 1, cols_);
      break;
    case 'A':
      cursor_row = std::max(1, cursor_row - arg(0, 1));
      break;
    case 'B':
      cursor_row = std::min(rows_, cursor_row + arg(0, 1));
      break;
    case 'C':
      cursor_col = std::min(cols_, cursor_col + arg(0, 1));
      break;
    case 'D':
      cursor_col = std::max(1, cursor_col - arg(0, 1));
      break;
    case 'J':
      if (n[0] == 2) {
        for (int r = 1; r <= rows_; ++r) erase(r, 1, cols_);
      } else {
        unknown.push_back("CSI " + params + "J");
      }
      break;
    case 'K':
      // Both an absent parameter (-1) and 0 mean from the cursor to the end of the row.
      if (n[0] <= 0)
        erase(cursor_row, cursor_col, cols_);
      else
        unknown.push_back("CSI " + params + "K");
      break;
    case 'm':
      sgr(n);
      break;
    default:
      unknown.push_back("CSI " + params + final_byte);
  }
}

void VirtualTerminal::sgr(const std::vector<int>& params) {
  for (int p : params) {
    // An empty list arrives as -1 and resets like 0. Parameters apply in order, so "0;91" resets
    // first and then sets foreground 9.
    if (p <= 0) {
      fg = bg = -1;
      blink = false;
    } else if (p >= 30 && p <= 37) {
      fg = p - 30;
    } else if (p >= 90 && p <= 97) {
      fg = p - 90 + 8;
    } else if (p >= 40 && p <= 47) {
      bg = p - 40;
    } else if (p == 39) {
      fg = -1;
    } else if (p == 49) {
      bg = -1;
    } else if (p == 5) {
      blink = true;
    } else if (p == 25) {
      blink = false;
    } else {
      unknown.push_back("SGR " + std::to_string(p));
    }
  }
}

}  // namespace korvane::testing
