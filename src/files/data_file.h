#pragma once
// F9 and F8: a drive, its listing and a file name, then the sheet saved to or
// loaded from that document data file.
#include <optional>
#include <string>
#include <string_view>

#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

enum class DataFileUse { save, load };

// The drive and its listing, then "Enter filename (8 char.Max + 3 char.Max
// extension):". Gives the path, the drive text and the name in upper case;
// nothing after Esc at the drive question. A name that would leave the
// drive's folder, a wildcard, or one of the program's own files beeps and the
// name is asked again. Saving may choose a drive with no file yet. Loading
// takes the file the name stands for in any letter case, or as the listing
// cut it (listed_file); a name that several files answer to is asked again.
std::optional<std::string> choose_data_file(Program& p, DataFileUse use);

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
