#include "files/data_file.h"

#include <utility>

#include "ui/field_editor.h"
#include "base/file_name.h"
#include "base/own_files.h"
#include "files/directory.h"
#include "files/document_file.h"
#include "files/serial_number.h"

namespace korvane {

namespace {

constexpr int name_column = 52;
constexpr int name_limit = 77;

}  // namespace

std::optional<std::string> choose_data_file(Program& p, DataFileUse use) {
  const std::optional<std::string> drive = choose_drive_and_list(
      p, use == DataFileUse::save ? EmptyDrive::allowed : EmptyDrive::refused);
  if (!drive) return std::nullopt;
  Console& con = p.con;
  for (;;) {
    con.print_text("Enter filename (8 char.Max + 3 char.Max extension):");
    con.locate(con.cursor_row(), name_column);
    const std::string typed = upper_case(edit_field(con, name_limit));
    // A wildcard would make a file that F1 could never delete.
    if (safe_typed_name(typed) && !has_wildcard(typed) && !is_own_file(typed)) {
      const std::optional<std::string> name =
          use == DataFileUse::save ? typed : listed_file(p.disk, *drive, typed);
      if (name && !is_own_file(*name) && !p.disk.is_kept_file(*drive + *name))
        return *drive + *name;
    }
    con.beep();
    // The Enter left the cursor on the row below the question (on the last
    // scrolling row it scrolled the question up): ask again on that row.
    const int asked = con.cursor_row() - 1;
    con.print_at(asked, 1, std::string(79, ' '));
    con.locate(asked, 1);
  }
}

void save_document(Program& p, std::string_view path) {
  write_document(p.disk, path, p.sheet, p.state.serial_number);
}

Next load_document(Program& p, std::string_view path) {
  DocumentFile loaded = read_document(p.disk, path);
  take_document_serial(p.state, loaded.serial_number);
  p.sheet = std::move(loaded.sheet);
  return Next::show_sheet;
}

Next save_data_command(Program& p) {
  if (const auto path = choose_data_file(p, DataFileUse::save)) save_document(p, *path);
  return Next::main_menu;
}

Next load_data_command(Program& p) {
  const auto path = choose_data_file(p, DataFileUse::load);
  if (!path) return Next::main_menu;
  return load_document(p, *path);
}

}  // namespace korvane
