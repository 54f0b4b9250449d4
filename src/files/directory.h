#pragma once
// The drive question and a drive's listing (used before a data file is named,
// and by the Dir command), and the Dir command, which deletes one file.
#include <optional>
#include <string>

#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// "Press (A, B, C, D) for Drive", then the listing between two rules in the
// frame pair; the cursor ends on the line below the lower rule. Gives the
// drive text ("A:"), or nothing after Esc. A drive with no entry raises 53.
std::optional<std::string> choose_drive_and_list(Program& p);

// One entry of the listing, 18 columns: the name in 8, a point and the
// extension in 4 (4 blanks without one), "<DIR> " or 6 blanks. A part too long
// for its columns is cut, its last shown character a "~".
std::string listing_entry(const DirectoryEntry& entry);

// F1: the listing, "Delete any files ? (Y/N)", then one file deleted. A name
// that would delete the program or its files, names no single file or leaves
// the drive's folder beeps and the command starts again.
Next directory_command(Program& p);

}  // namespace korvane
