#include "ui/field_editor.h"

#include "ui/control.h"
#include "base/keys.h"

namespace korvane {

namespace {

// One column back, a blank there, and back again.
void erase_left(Console& con) {
  const int row = con.cursor_row();
  const int col = con.cursor_col() - 1;
  con.locate(row, col);
  con.print_text(" ");
  con.locate(row, col);
}

int next_tab_stop(int col) {
  return (col - 1) / 8 * 8 + 9;
}

void drop_last(std::string& answer) {
  if (!answer.empty()) answer.pop_back();
}

bool is_refused_control(Key k) {
  if (k == key::enter || k == key::tab) return false;
  const auto code = static_cast<unsigned char>(k.character);
  return code >= 1 && code <= 31;
}

}  // namespace

std::string edit_field(Console& con, int limit) {
  if (limit == 0) limit = 77;
  const int start_col = con.cursor_col();
  std::string answer;
  // The character that brought the cursor onto the limit column is taken back.
  auto at_limit = [&] {
    if (con.cursor_col() != limit) return false;
    con.beep();
    erase_left(con);
    drop_last(answer);
    return true;
  };
  con.show_cursor(true);
  for (;;) {
    const Key k = con.poll_key();
    if (at_limit()) continue;
    if (k.none()) continue;
    if (k == key::esc) throw Abandon{};
    if (k == key::backspace || k == key::left) {
      if (con.cursor_col() > start_col) {
        erase_left(con);
        drop_last(answer);
      }
      continue;
    }
    if (k == key::up || k == key::right || k == key::down) continue;
    // No record file can hold a double quote inside a text; a control code
    // would act on the screen as it is echoed, and wherever the text is drawn
    // later, and a line feed or Ctrl-Z would cut it short in a file. Only the
    // field's own keys get through; a key without a character goes in as
    // its PC code, code 0 and the scan code.
    if (k == Key('"') || is_refused_control(k)) {
      con.beep();
      continue;
    }
    // A Tab jumps several columns and could carry the cursor past the limit
    // column (or off the row), where the limit test would never see it.
    if (k == key::tab && next_tab_stop(con.cursor_col()) >= limit) {
      con.beep();
      continue;
    }
    con.print_text(k.code());
    answer += k.code();
    // At once, not at the next read, which waits for the next key.
    if (at_limit()) continue;
    if (k == key::enter) break;
  }
  answer.pop_back();
  con.show_cursor(false);
  return answer;
}

}  // namespace korvane
