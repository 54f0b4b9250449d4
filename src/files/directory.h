#pragma once
// The drive question and a drive's listing (used before a data file is named,
// and by the Dir command), and the Dir command, which deletes one file.
#include <optional>
#include <string>
#include <string_view>

#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// Whether a drive whose folder holds nothing may be chosen: saving can make
// a new drive's first file; loading and deleting have nothing to take.
enum class EmptyDrive { refused, allowed };

// "Press (A, B, C, D) for Drive", then the listing between two rules in the
// frame pair; the cursor ends on the line below the lower rule. Gives the
// drive text ("A:"), or nothing after Esc. A drive with no entry raises 53
// unless `empty` allows it, when the listing shows just the free space.
std::optional<std::string> choose_drive_and_list(Program& p,
                                                 EmptyDrive empty = EmptyDrive::refused);

// The name on `drive` that `typed` stands for (files/listed_names.h), part
// by part for a name with subfolders: each entry's own name where one entry
// of its folder is found, the typed rest from the first part none answers to
// (the disk then says what is wrong with it), nothing when several answer to
// a part. Listing a folder can raise what the disk raises for it (76).
std::optional<std::string> listed_file(DiskPort& disk, const std::string& drive,
                                       std::string_view typed);

// One entry of the listing, 18 columns: the name in 8, a point and the
// extension in 4 (4 blanks without one), "<DIR> " or 6 blanks. A part too long
// for its columns is cut, its last shown character a "~".
std::string listing_entry(const DirectoryEntry& entry);

// F1: the listing, "Delete any files ? (Y/N)", then one file deleted. A name
// that would delete the program or its files, names no single file (a
// wildcard, or a name several files answer to) or leaves the drive's folder
// beeps and the command starts again.
Next directory_command(Program& p);

}  // namespace korvane
