#pragma once
// A small virtual terminal for tests: it replays the bytes a renderer sends
// (UTF-8 text, CR, LF, BS, BEL; CUP, CUF/CUB/CUU/CUD, ED, EL, SGR; the
// alternate screen and cursor visibility) into a grid of cells, the way an
// xterm-like terminal would, wrap at the last column included. Anything it
// does not know is kept in `unknown`, so a test can insist there is none.
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

struct VtCell {
  std::string glyph = " ";  // UTF-8
  int fg = -1;              // ANSI colour 0-15 (8-15 bright, from SGR 90-97), -1 the default
  int bg = -1;              // ANSI colour 0-7, -1 the default
  bool blink = false;
  bool operator==(const VtCell&) const = default;
};

class VirtualTerminal {
 public:
  explicit VirtualTerminal(int rows = 25, int cols = 80);

  void feed(std::string_view bytes);
  // Contents are kept where they fit, as a terminal window does.
  void resize(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Rows and columns from 1, of the screen in use (main or alternate).
  const VtCell& at(int row, int col) const;
  std::string row_text(int row) const;  // the glyphs of a row, UTF-8

  int cursor_row = 1;
  int cursor_col = 1;
  bool cursor_visible = true;
  bool alternate = false;  // the alternate screen is in use
  int bells = 0;
  int fg = -1, bg = -1;  // the current SGR colours
  bool blink = false;
  std::vector<std::string> unknown;

 private:
  using Grid = std::vector<std::vector<VtCell>>;
  Grid& grid() { return alternate ? alt_ : main_; }
  const Grid& grid() const { return alternate ? alt_ : main_; }
  void put(const std::string& glyph);
  void line_feed();
  void erase(int row, int from_col, int to_col);
  void control_sequence(const std::string& params, char final_byte);
  void sgr(const std::vector<int>& params);

  int rows_;
  int cols_;
  Grid main_;
  Grid alt_;
  bool wrap_pending_ = false;
  int saved_row_ = 1, saved_col_ = 1;
  // Parser state.
  enum class State { ground, esc, csi } state_ = State::ground;
  std::string seq_;
  std::string utf8_;
  int utf8_left_ = 0;
};

}  // namespace korvane::testing
