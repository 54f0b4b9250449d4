#pragma once
// The program's one error path: a failing operation throws RunError with the
// number the operator sees ("Error No. 53 ..."). `detail` keeps the failing call
// and the system's own words, for debugging only; it is never shown in a screen.
#include <string>

namespace korvane {

struct RunError {
  int number = 0;
  std::string detail;
};

// Every error number the program reports, in one table: nothing raises a
// number that is not here. The manual page's ERRORS section gives each its
// cause and remedy, and a test holds the two lists equal, so a new number
// needs its entry there.
namespace err {
inline constexpr int illegal_function_call = 5;  // argument out of range
inline constexpr int overflow = 6;               // number beyond single precision
inline constexpr int device_timeout = 24;
inline constexpr int out_of_paper = 27;
inline constexpr int file_not_found = 53;
inline constexpr int device_io_error = 57;
inline constexpr int disk_full = 61;
inline constexpr int input_past_end = 62;
inline constexpr int bad_file_name = 64;
inline constexpr int too_many_files = 67;
inline constexpr int journal_server = 68;  // the journal's server away, or refusing the work
inline constexpr int write_protected = 70;
inline constexpr int disk_not_ready = 71;
inline constexpr int disk_media_error = 72;
inline constexpr int access_error = 75;
inline constexpr int path_not_found = 76;
}  // namespace err

}  // namespace korvane
