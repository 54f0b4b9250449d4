#include "files/directory.h"

#include <array>
#include <string_view>

#include "ui/colour_pairs.h"
#include "ui/field_editor.h"
#include "console/errors.h"
#include "console/file_name.h"
#include "console/keys.h"
#include "records/setup_record.h"

namespace korvane {

namespace {

constexpr std::size_t name_columns = 8;
constexpr std::size_t extension_columns = 3;
constexpr int entry_columns = 18;

// `text` in exactly `columns` columns: padded with blanks, or cut with "~".
std::string fitted(std::string_view text, std::size_t columns) {
  if (text.size() <= columns) return std::string(text) + std::string(columns - text.size(), ' ');
  return std::string(text.substr(0, columns - 1)) + "~";
}

// A drive's folder as a list: the entries four to a line, then the free space.
void show_listing(Program& p, const std::string& drive) {
  Console& con = p.con;
  con.new_line();
  const std::vector<DirectoryEntry> entries = p.disk.list_drive(drive);
  if (entries.empty()) throw RunError{err::file_not_found, drive + " holds no entry"};
  for (const DirectoryEntry& entry : entries) {
    // An entry that would reach column 80 starts the next line.
    if (con.cursor_col() + entry_columns - 1 >= screen_cols) con.new_line();
    con.print_text(listing_entry(entry));
  }
  con.new_line();
  // The plain number form of a whole count, exact however many bytes there are.
  con.print_text(" " + std::to_string(p.disk.free_bytes(drive)) + " Bytes free");
  con.new_line();
}

void draw_rule(Program& p) {
  use_frame(p);
  p.con.print_text(long_rule(p.setup));
  p.con.new_line();
  use_normal(p);
}

// The program itself and other programs, by extension, and the setup and
// serial-number files, by name, compared exactly as typed. A name with
// subfolders is judged by its own last part, so "./INVN" is guarded too.
bool guarded(std::string_view typed) {
  const std::size_t slash = typed.find_last_of("/\\");
  const std::string_view own = slash == std::string_view::npos ? typed : typed.substr(slash + 1);
  static constexpr std::array<std::string_view, 4> extensions = {"BAS", "EXE", "COM", "BAT"};
  static constexpr std::array<std::string_view, 6> names = {"INVSETUP", "invsetup", "Invsetup",
                                                            "INVN",     "invn",     "Invn"};
  for (std::string_view e : extensions)
    if (own.ends_with(e)) return true;
  for (std::string_view n : names)
    if (own == n) return true;
  return false;
}

// Exactly one file, on the drive just listed, that is not one of the program's.
bool may_delete(std::string_view typed) {
  return !typed.empty() && !has_wildcard(typed) && safe_typed_name(typed) && !guarded(typed);
}

}  // namespace

std::string listing_entry(const DirectoryEntry& entry) {
  std::string name = entry.name;
  // A control character would move the cursor and shift every later column.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  const std::size_t point = name.rfind('.');
  std::string text;
  if (point == std::string::npos || point == 0) {
    text = fitted(name, name_columns) + "    ";
  } else {
    text = fitted(std::string_view(name).substr(0, point), name_columns) + "." +
           fitted(std::string_view(name).substr(point + 1), extension_columns);
  }
  return text + (entry.is_directory ? "<DIR> " : "      ");
}

std::optional<std::string> choose_drive_and_list(Program& p) {
  std::string drive;
  while (drive.empty()) {
    p.con.clear_screen();
    p.con.print_at(12, 27, "Press (A, B, C, D) for Drive");
    const std::string k = p.con.wait_key();
    if (k == key::esc) return std::nullopt;
    const char letter = key_letter(k);
    if (letter >= 'A' && letter <= 'D') {
      drive = {letter, ':'};
    } else {
      p.con.beep();
    }
  }
  p.con.clear_screen();
  draw_rule(p);
  show_listing(p, drive);
  draw_rule(p);
  return drive;
}

Next directory_command(Program& p) {
  for (;;) {
    const std::optional<std::string> drive = choose_drive_and_list(p);
    if (!drive) return Next::main_menu;
    p.con.print_text("Delete any files ? (Y/N)");
    p.con.new_line();
    const std::string k = p.con.wait_key();
    if (k == key::esc || key_letter(k) == 'N') return Next::main_menu;
    if (key_letter(k) != 'Y') {
      p.con.beep();
      return Next::main_menu;
    }
    p.con.print_text("Enter FILENAME to delete: ");
    const std::string typed = edit_field(p.con, 77);
    if (!may_delete(typed)) {
      p.con.beep();
      continue;
    }
    p.disk.remove_file(*drive + typed);
    return Next::main_menu;
  }
}

}  // namespace korvane
