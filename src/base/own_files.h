#pragma once
// The files the program keeps beside the documents in its working folder. No
// dialog may save a document over one, load one as a document or delete one,
// whether or not it is there yet, and in whatever letter case it is typed: a
// name that differs only by case is the same file on many disks, and loading
// and deleting find a file whatever its case.
#include <string_view>

namespace korvane {

namespace own_file {
inline constexpr std::string_view setup = "INVSETUP";
inline constexpr std::string_view serial = "INVN";
inline constexpr std::string_view lock = ".korvane.lock";
// The folder's identity on a journal server, made once (platform/folder_identity).
inline constexpr std::string_view identity = ".korvane.id";
inline constexpr std::string_view log = "korvane.log";
inline constexpr std::string_view old_log = "korvane.log.1";
// The journal's database and the files SQLite keeps beside it.
inline constexpr std::string_view journal = "korvane.db";
inline constexpr std::string_view journal_wal = "korvane.db-wal";
inline constexpr std::string_view journal_shm = "korvane.db-shm";
inline constexpr std::string_view journal_rollback = "korvane.db-journal";
}  // namespace own_file

// Whether `name` (its last part, after any subfolders) is one of the files
// above, compared without regard to letter case.
bool is_own_file(std::string_view name);

// Whether two names are the same but for the case of the letters A to Z.
bool same_but_case(std::string_view a, std::string_view b);

}  // namespace korvane
