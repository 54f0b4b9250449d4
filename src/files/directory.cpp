#include "files/directory.h"

#include <array>
#include <string_view>

#include "ui/colour_pairs.h"
#include "ui/field_editor.h"
#include "base/errors.h"
#include "base/file_name.h"
#include "base/keys.h"
#include "base/own_files.h"
#include "files/listed_names.h"
#include "records/setup_record.h"

namespace korvane {

namespace {

constexpr int entry_columns = 18;

std::string padded(const std::string& text, std::size_t columns) {
  return text + std::string(columns - text.size(), ' ');
}

// A drive's folder as a list: the entries four to a line, then the free space.
void show_listing(Console& con, DiskPort& disk, const std::string& drive, EmptyDrive empty) {
  con.new_line();
  const std::vector<DirectoryEntry> entries = disk.list_drive(drive);
  if (entries.empty() && empty == EmptyDrive::refused)
    throw RunError{err::file_not_found, drive + " holds no entry"};
  for (const DirectoryEntry& entry : entries) {
    // An entry that would reach column 80 starts the next line.
    if (con.cursor_col() + entry_columns - 1 >= screen_cols) con.new_line();
    con.print_text(listing_entry(entry));
  }
  if (!entries.empty()) con.new_line();
  // The plain number form of a whole count, exact however many bytes there are.
  con.print_text(" " + std::to_string(disk.free_bytes(drive)) + " Bytes free");
  con.new_line();
}

void draw_rule(Program& p) {
  use_frame(p);
  p.con.print_text(long_rule(p.setup));
  p.con.new_line();
  use_normal(p);
}

// The program itself and other programs, by extension compared exactly as
// typed, and the program's own files by name in any letter case. A name with
// subfolders is judged by its own last part, so "./INVN" is guarded too.
bool guarded(std::string_view name) {
  const std::string_view own = last_part(name);
  static constexpr std::array<std::string_view, 4> extensions = {"BAS", "EXE", "COM", "BAT"};
  for (std::string_view e : extensions)
    if (own.ends_with(e)) return true;
  return is_own_file(own);
}

// Exactly one file, on the drive just listed, that is not one of the program's.
bool may_delete(std::string_view typed) {
  return !typed.empty() && !has_wildcard(typed) && safe_typed_name(typed) && !guarded(typed);
}

}  // namespace

std::string listing_entry(const DirectoryEntry& entry) {
  const ListedName listed = listed_name(entry.name);
  const std::string text =
      padded(listed.name, listed_name_columns) +
      (listed.extension ? "." + padded(*listed.extension, listed_extension_columns)
                        : std::string(listed_extension_columns + 1, ' '));
  return text + (entry.is_directory ? "<DIR> " : "      ");
}

std::optional<std::string> listed_file(DiskPort& disk, const std::string& drive,
                                       std::string_view typed) {
  // A name ending in a slash names no file; the disk says so.
  if (last_part(typed).empty()) return std::string(typed);
  // Part by part, each looked up in the folder the parts found before it lead to.
  std::string found;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = typed.find_first_of("/\\", start);
    const std::string_view part = typed.substr(start, slash - start);
    if (!part.empty() && part != ".") {
      const FoundName match = find_listed(disk.list_drive(drive + found), part);
      if (match.match == Match::several) return std::nullopt;
      // A part no entry answers to goes to the disk as typed, and so does the rest.
      if (match.match == Match::none)
        return found.empty() ? std::string(typed.substr(start))
                             : found + "/" + std::string(typed.substr(start));
      found += (found.empty() ? "" : "/") + match.name;
    }
    if (slash == std::string_view::npos) return found.empty() ? std::string(typed) : found;
    start = slash + 1;
  }
}

std::optional<std::string> choose_drive_and_list(Program& p, EmptyDrive empty) {
  std::string drive;
  while (drive.empty()) {
    p.con.clear_screen();
    p.con.print_at(12, 27, "Press (A, B, C, D) for Drive");
    const Key k = p.con.wait_key();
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
  show_listing(p.con, p.disk, drive, empty);
  draw_rule(p);
  return drive;
}

Next directory_command(Program& p) {
  for (;;) {
    const std::optional<std::string> drive = choose_drive_and_list(p);
    if (!drive) return Next::main_menu;
    p.con.print_text("Delete any files ? (Y/N)");
    p.con.new_line();
    const Key k = p.con.wait_key();
    if (k == key::esc || key_letter(k) == 'N') return Next::main_menu;
    if (key_letter(k) != 'Y') {
      p.con.beep();
      return Next::main_menu;
    }
    p.con.print_text("Enter FILENAME to delete: ");
    const std::string typed = edit_field(p.con, 77);
    // The file found is judged too: "main.exe" may stand for MAIN.EXE.
    const std::optional<std::string> file =
        may_delete(typed) ? listed_file(p.disk, *drive, typed) : std::nullopt;
    if (!file || guarded(*file) || p.disk.is_kept_file(*drive + *file)) {
      p.con.beep();
      continue;
    }
    p.disk.remove_file(*drive + *file);
    return Next::main_menu;
  }
}

}  // namespace korvane
