#include "base/serial_value.h"

#include <cmath>
#include <cstdio>

#include "base/numbers.h"

namespace korvane {

namespace {

// 2^53: up to here a double holds every whole number.
constexpr double exact_limit = 9007199254740992.0;

bool kept_exact(double value) {
  return std::fabs(value) <= exact_limit && std::floor(value) == value;
}

}  // namespace

SerialNumber::SerialNumber(double value) : value_(kept_exact(value) ? value : to_single(value)) {}

SerialNumber SerialNumber::from_text(std::string_view text) {
  const double exact = text_value_double(text);
  if (kept_exact(exact)) return SerialNumber(exact);
  // Read again as single precision, so the value is the one every other
  // number of the program would get from this text.
  SerialNumber serial;
  serial.value_ = text_value(text);
  return serial;
}

SerialNumber SerialNumber::next() const {
  return SerialNumber(value_ + 1);
}

bool SerialNumber::advances_by_one() const {
  return std::fabs(next().value() - value_ - 1) < 0.5;
}

std::string SerialNumber::file_form() const {
  if (!kept_exact(value_)) return file_number(static_cast<float>(value_));
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.0f", std::fabs(value_));
  return (value_ < 0 ? "-" : "") + std::string(digits);
}

std::string SerialNumber::plain_form() const {
  return (value_ < 0 ? "" : " ") + file_form() + " ";
}

}  // namespace korvane
