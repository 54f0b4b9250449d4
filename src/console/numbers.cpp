// Placeholder until the number conversions are built.
#include "console/numbers.h"

#include <cstdio>
#include <cstdlib>

namespace korvane {

// A minus sign takes the place of the leading blank: 5 gives " 5 " and -5 gives "-5 ".
std::string plain_number(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16g", static_cast<double>(value));
  return (value < 0 ? "" : " ") + std::string(buf) + " ";
}
// Sixteen digits show the float's widened value, so 0.1f is written as 0.1000000014901161.
std::string file_number(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16g", static_cast<double>(value));
  return buf;
}
std::string format_using(std::string_view, float value) { return plain_number(value); }
float text_value(std::string_view text) { return std::strtof(std::string(text).c_str(), nullptr); }

}  // namespace korvane
