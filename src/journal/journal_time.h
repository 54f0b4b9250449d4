#pragma once
// The journal's dates and times from the program's own: the date as the
// console gives it (mm-dd-yyyy) and the seconds since midnight.
#include <string>
#include <string_view>

namespace korvane {

// "12-25-2026" -> "2026-12-25"; a text of another shape is kept as it is.
std::string iso_date(std::string_view mm_dd_yyyy);
// "2026-12-25T17:30:05".
std::string iso_time(std::string_view mm_dd_yyyy, double seconds_since_midnight);

// Whether `text` is a real calendar date written YYYY-MM-DD.
bool is_iso_date(std::string_view text);

}  // namespace korvane
