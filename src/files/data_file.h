#pragma once
// F9 and F8: a drive, its listing and a file name, then the sheet saved to or
// loaded from that document data file.
#include <optional>
#include <string>
#include <string_view>

#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// The drive and its listing, then "Enter filename (8 char.Max + 3 char.Max
// extension):". Gives the path, the drive text and the name in upper case;
// nothing after Esc at the drive question. A name that would leave the
// drive's folder beeps and the name is asked again.
std::optional<std::string> choose_data_file(Program& p);

// Writes the sheet and its serial number; an older file of that name is
// replaced, and stays as it was if the write fails.
void save_document(Program& p, std::string_view path);
// Takes the file's sheet and serial number over once the whole file was read,
// so a file that fails part-way leaves the sheet as it was; then the sheet.
Next load_document(Program& p, std::string_view path);

// The commands of F9 and F8.
Next save_data_command(Program& p);
Next load_data_command(Program& p);

}  // namespace korvane
