// Any bytes as a typed number. text_value must give a finite single-precision
// value or refuse with error 6, and must read its own number forms back
// exactly: the file form and the plain form of what it gave.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/errors.h"
#include "base/numbers.h"
#include "fuzz_check.h"

using korvane::RunError;
using korvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  float value = 0;
  try {
    value = korvane::text_value(text);
  } catch (const RunError& e) {
    check(e.number == 6, "a typed number is refused only as beyond single precision");
    return 0;
  }
  check(std::isfinite(value), "a typed number is finite");
  check(korvane::text_value(korvane::file_number(value)) == value, "the file form reads back");
  check(korvane::text_value(korvane::plain_number(value)) == value, "the plain form reads back");
  return 0;
}
