#pragma once
// The three number conversions: the plain number form, the print masks, and
// the reading of typed text as a number. All values are single precision; the
// serial number alone keeps its whole values exact (base/serial_value.h).
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// Masks in use.
inline constexpr std::string_view money_mask = "$$#####,.##";
inline constexpr std::string_view quantity_mask = "#####,.##";
inline constexpr std::string_view percent_mask = "##.##";
inline constexpr std::string_view rate_mask = "###.###";
inline constexpr std::string_view short_money_mask = "$$###,.##";

// A space or "-", the digits, a trailing space: " 1001 ", " .5 ", "-3 ".
std::string plain_number(float value);
// The plain form without its sign blank and trailing blank, as the record
// files hold numbers: "1001", ".5", "7.000000029802322E-002".
std::string file_number(float value);
// The value laid out by the mask; text before the first field character of
// the mask is copied unchanged. Overflow gives "%" and the plain form.
std::string format_using(std::string_view mask, float value);
// The number at the start of a typed text; 0 when there is none. Stops at the
// first character that does not fit. Throws RunError 6 (overflow) for a value
// beyond single precision.
float text_value(std::string_view text);
// The same reading before it is rounded to single precision (beyond the range
// of a double it is infinite, never an error). Only the serial number uses it,
// to keep its whole values exact (base/serial_value.h).
double text_value_double(std::string_view text);
// A number held as a 16-bit integer field: rounded to nearest, ties to even;
// a value beyond 16 bits is held at the nearest end of the range, not wrapped.
std::int16_t to_integer(float value);
// A computed value stored in single precision. Throws RunError 6 (overflow)
// when it is beyond that range, so an amount never becomes infinite.
float to_single(double value);

}  // namespace korvane
