/*
 * Keeps virtual time as one growing count of seconds from midnight of the start date, and derives
 * both the date and the time of day from it. The calendar helpers turn dates into day numbers and
 * back, so month ends and leap years need no special case.
 */
#include "support/virtual_clock.h"

#include <cmath>

namespace korvane::testing {

namespace {

constexpr double seconds_per_day = 24 * 60 * 60;

// Days from 1970-01-01 and back (proleptic Gregorian).
long days_from_civil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last: 5 March 1990 stays in 1990 with
  // doy 4, while February 1990 counts as 1989. The result for that March date is day 7368.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate civil_from_days(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  return {y, m, d};
}

}  // namespace

VirtualClock::VirtualClock(CalendarDate date, double start_seconds)
    : start_day_(days_from_civil(date.year, date.month, date.day)), now_(start_seconds) {}

CalendarDate VirtualClock::today() {
  // At 90000 seconds one whole day has passed, so the date is the next day and
  // seconds_since_midnight() gives 3600.
  return civil_from_days(start_day_ + static_cast<long>(std::floor(now_ / seconds_per_day)));
}

double VirtualClock::seconds_since_midnight() {
  return std::fmod(now_, seconds_per_day);
}

void VirtualClock::sleep(double seconds) {
  if (seconds > 0) now_ += seconds;
}

void VirtualClock::advance_to(double t) {
  if (t > now_) now_ = t;
}

}  // namespace korvane::testing
