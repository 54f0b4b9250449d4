/*
 * Reorders console dates into ISO form, adds a clock time, and checks ISO dates against the
 * calendar. The conversions look only at length and dashes, so a date of another shape passes
 * unchanged into the timestamp; is_iso_date also tests digits and ranges.
 */
#include "journal/journal_time.h"

#include <cmath>
#include <cstdio>

namespace korvane {

namespace {

bool digits(std::string_view text) {
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return !text.empty();
}

// Needs digits only, which the caller checks first; four at most, so the int cannot overflow.
int number(std::string_view text) {
  int n = 0;
  for (const char c : text) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

std::string iso_date(std::string_view d) {
  if (d.size() != 10 || d[2] != '-' || d[5] != '-') return std::string(d);
  return std::string(d.substr(6, 4)) + "-" + std::string(d.substr(0, 2)) + "-" +
         std::string(d.substr(3, 2));
}

std::string iso_time(std::string_view mm_dd_yyyy, double seconds) {
  // NaN, infinite and negative seconds become 0, and the cap holds the clock at 23:59:59.
  // Fractions are dropped: 63005.9 gives T17:30:05.
  const unsigned s =
      std::isfinite(seconds) && seconds > 0 ? static_cast<unsigned>(std::fmin(seconds, 86399)) : 0;
  char clock[32];
  std::snprintf(clock, sizeof clock, "T%02u:%02u:%02u", s / 3600 % 24, s / 60 % 60, s % 60);
  return iso_date(mm_dd_yyyy) + clock;
}

bool is_iso_date(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  if (!digits(t.substr(0, 4)) || !digits(t.substr(5, 2)) || !digits(t.substr(8, 2))) return false;
  const int year = number(t.substr(0, 4));
  const int month = number(t.substr(5, 2));
  const int day = number(t.substr(8, 2));
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000-02-29 passes, 1900-02-29 does not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace korvane
