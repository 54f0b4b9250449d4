#include "ui/field_editor.h"

#include <algorithm>
#include <optional>
#include <utility>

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

// The colours of an attribute byte, as set_colours takes them.
void use_attribute(Console& con, std::uint8_t attr) {
  con.set_colours((attr & 0x0F) + ((attr & 0x80) ? 16 : 0), (attr >> 4) & 0x07);
}

// What the field has drawn beyond the text: the suggestion after the
// cursor, or the list of matches under the field.
class Suggested {
 public:
  Suggested(Console& con, int limit, FieldSuggestions& source)
      : con_(con), limit_(limit), source_(source), row_(con.cursor_row()),
        start_col_(con.cursor_col()) {}

  // The rest of the best match after the text, cut before the limit column.
  void show(const std::string& answer) {
    hide();
    if (answer.empty()) return;
    rest_ = source_.rest_of_best(answer);
    if (rest_.empty()) return;
    const int col = con_.cursor_col();
    const int room = limit_ - col;
    if (room <= 0) return;
    const std::uint8_t attr = con_.screen.attribute();
    const int fg = attr & 0x0F;
    con_.set_colours(fg == 8 ? 7 : 8, (attr >> 4) & 0x07);
    shown_ = std::min<int>(room, static_cast<int>(rest_.size()));
    con_.print_stored_text(rest_.substr(0, static_cast<std::size_t>(shown_)), limit_ - 1);
    use_attribute(con_, attr);
    con_.locate(row_, col);
  }

  void hide() {
    rest_.clear();
    if (shown_ == 0) return;
    const int col = con_.cursor_col();
    con_.print_text(std::string(static_cast<std::size_t>(shown_), ' '));
    con_.locate(row_, col);
    shown_ = 0;
  }

  bool has_best() const { return !rest_.empty(); }

  // The list under the field; the row taken, or none when it was closed
  // (Esc) or left with another key, which `left_with` then holds.
  std::optional<int> list(const std::string& answer, Key& left_with) {
    left_with = Key{};
    const std::vector<std::string> rows = source_.list_rows(answer);
    const int height = std::min({8, screen_rows - row_, static_cast<int>(rows.size())});
    if (height <= 0) return std::nullopt;
    const int first_col = std::max(1, start_col_ - 1);
    const int width = screen_cols - first_col;  // column 80 is never written
    const int cursor_col = con_.cursor_col();
    const std::uint8_t attr = con_.screen.attribute();
    std::vector<Cell> saved;
    for (int r = 1; r <= height; ++r)
      for (int c = first_col; c < screen_cols; ++c) saved.push_back(con_.screen.at(row_ + r, c));
    const int count = static_cast<int>(rows.size());
    int selected = 0;
    int top = 0;
    auto draw = [&] {
      top = std::clamp(top, std::max(0, selected - height + 1), selected);
      for (int r = 0; r < height; ++r) {
        const int i = top + r;
        std::string text = i < count ? " " + rows[static_cast<std::size_t>(i)] : "";
        text.resize(static_cast<std::size_t>(width), ' ');
        if (i == selected) {
          con_.set_colours((attr >> 4) & 0x07, attr & 0x07);
        } else {
          use_attribute(con_, attr);
        }
        con_.locate(row_ + 1 + r, first_col);
        con_.print_stored_text(text, screen_cols - 1);
      }
      use_attribute(con_, attr);
      con_.locate(row_, cursor_col);
    };
    auto restore = [&] {
      std::size_t n = 0;
      for (int r = 1; r <= height; ++r)
        for (int c = first_col; c < screen_cols; ++c) {
          const Cell& cell = saved[n++];
          use_attribute(con_, cell.attr);
          con_.locate(row_ + r, c);
          con_.print_stored_text(std::string(1, static_cast<char>(cell.ch)), c);
        }
      use_attribute(con_, attr);
      con_.locate(row_, cursor_col);
    };
    draw();
    for (;;) {
      const Key k = con_.poll_key();
      if (k.none()) continue;
      if (k == key::up || k == key::down) {
        selected = std::clamp(selected + (k == key::up ? -1 : 1), 0, count - 1);
        draw();
        continue;
      }
      restore();
      if (k == key::enter) return selected;
      if (k != key::esc) left_with = k;
      return std::nullopt;
    }
  }

 private:
  Console& con_;
  int limit_;
  FieldSuggestions& source_;
  int row_;
  int start_col_;
  std::string rest_;
  int shown_ = 0;
};

FieldAnswer run_field(Console& con, int limit, FieldSuggestions* suggestions,
                      std::string_view offered) {
  if (limit == 0) limit = 77;
  const int start_col = con.cursor_col();
  std::optional<Suggested> suggested;
  if (suggestions) suggested.emplace(con, limit, *suggestions);
  FieldAnswer out;
  std::string& answer = out.text;
  // The character that brought the cursor onto the limit column is taken back.
  auto at_limit = [&] {
    if (con.cursor_col() != limit) return false;
    con.beep();
    erase_left(con);
    drop_last(answer);
    return true;
  };
  // An offered answer stands as typed until the first key.
  bool offer_stands = !offered.empty();
  if (offer_stands) {
    con.print_stored_text(offered, limit - 1);
    answer = std::string(offered);
  }
  con.show_cursor(true);
  Key pending;  // a key that closed the list, typed into the field
  for (;;) {
    const Key k = pending.none() ? con.poll_key() : std::exchange(pending, Key{});
    if (at_limit()) continue;
    if (k.none()) continue;
    if (k == key::esc) throw Abandon{};
    if (offer_stands && k != key::enter) {
      offer_stands = false;
      while (con.cursor_col() > start_col) erase_left(con);
      answer.clear();
      if (k == key::backspace || k == key::left) continue;
    }
    if (suggested && k == key::right && suggested->has_best()) {
      suggested->hide();
      out.taken = FieldAnswer::Taken::best;
      con.new_line();
      con.show_cursor(false);
      return out;
    }
    if (suggested && k == key::down && !answer.empty()) {
      suggested->hide();
      Key left_with;
      if (const std::optional<int> row = suggested->list(answer, left_with)) {
        out.taken = FieldAnswer::Taken::row;
        out.row = *row;
        con.new_line();
        con.show_cursor(false);
        return out;
      }
      pending = left_with;
      if (pending.none()) suggested->show(answer);
      continue;
    }
    if (k == key::backspace || k == key::left) {
      if (con.cursor_col() > start_col) {
        if (suggested) suggested->hide();
        erase_left(con);
        drop_last(answer);
        if (suggested) suggested->show(answer);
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
    if (suggested) suggested->hide();
    con.print_text(k.code());
    answer += k.code();
    // At once, not at the next read, which waits for the next key.
    if (at_limit()) {
      if (suggested) suggested->show(answer);
      continue;
    }
    if (k == key::enter) break;
    if (suggested) suggested->show(answer);
  }
  answer.pop_back();
  con.show_cursor(false);
  return out;
}

}  // namespace

std::string edit_field(Console& con, int limit) {
  return run_field(con, limit, nullptr, {}).text;
}

std::string edit_field_offered(Console& con, int limit, std::string_view offered) {
  return run_field(con, limit, nullptr, offered).text;
}

FieldAnswer edit_field_suggested(Console& con, int limit, FieldSuggestions& suggestions) {
  return run_field(con, limit, &suggestions, {});
}

}  // namespace korvane
