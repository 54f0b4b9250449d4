#pragma once
// The journal in an SQLite database file (korvane.db in the working folder
// unless told otherwise): WAL, so that `korvane journal` reads while a
// program writes, and synchronous=FULL, so that a committed entry survives a
// power cut. The schema carries its version in PRAGMA user_version and is
// brought up to date step by step when an older one is opened.
#include <memory>
#include <string>

#include "journal/journal.h"

namespace korvane {

enum class JournalAccess {
  create,  // the program: made when missing
  write,   // `korvane reprint`: must exist
  read,    // `korvane journal`: must exist; read-only when the file may not be written
  bulk,    // a benchmark's generator: made when missing, commits wait for no disk
};

struct OpenedJournal {
  std::unique_ptr<Journal> journal;  // null when refused
  // Why not, in one line naming the file: missing, not a Korvane journal, of
  // a newer version, unreadable. A refused file is left as it was.
  std::string refusal;
  int error_number = 0;  // the disk's error number when it could not be opened
};

// Whose name the path is: the journal the program keeps under its own name
// in its folder (korvane.db) is never reached through a symbolic link, as
// none of its own files is; a path the operator names may be one.
enum class JournalPlace { named, own_file };

// With `create`, the program holds the file until the journal is closed: a
// second program on the same file, from any folder, is refused, and a file
// deleted or replaced at the path while it runs stops every later run and
// number's end (RunError 53 or 75) until the file is back.
OpenedJournal open_sqlite_journal(const std::string& path, JournalAccess access,
                                  JournalPlace place = JournalPlace::named);

// The schema version this program writes and the newest it reads.
inline constexpr int sqlite_journal_version = 7;

}  // namespace korvane
