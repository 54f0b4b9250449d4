// Any single-precision value through every mask in use. The field is the
// mask's width, right-aligned, and within half a unit of its last decimal of
// the value; or it overflows to "%" and the plain form. Text before the field
// is kept. The first four bytes are the value's bits; a fifth byte, if any,
// chooses a mask, and further bytes are a mask of their own, which only must
// not crash.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "fuzz_check.h"

using korvane::fuzz::check;

namespace {

struct Mask {
  std::string_view text;
  std::size_t leading;  // characters copied before the field
  int width;
  int decimals;
};

constexpr Mask masks[] = {
    {korvane::money_mask, 0, 11, 2},
    {korvane::quantity_mask, 0, 9, 2},
    {korvane::percent_mask, 0, 5, 2},
    {korvane::rate_mask, 0, 7, 3},
    {korvane::short_money_mask, 0, 9, 2},
    {"6) Price         $$#####,.##", 17, 11, 2},
    {"11) Shipping and Handling $$###,.##", 26, 9, 2},
};

void check_field(const Mask& mask, float value) {
  const std::string out = korvane::format_using(mask.text, value);
  check(out.compare(0, mask.leading, mask.text.substr(0, mask.leading)) == 0,
        "the text before the field is kept");
  const std::string field = out.substr(mask.leading);
  if (!field.empty() && field[0] == '%') {
    const std::string plain = korvane::plain_number(value);
    check(field == "%" + (value < 0 ? plain : plain.substr(1)),
          "overflow gives % and the plain form");
    if (std::isfinite(value)) {
      check(korvane::text_value(field.substr(1)) == value, "the overflow text reads back");
    }
    return;
  }
  check(std::isfinite(value), "only a finite value fits a field");
  check(static_cast<int>(field.size()) == mask.width, "a field is the mask's width");
  // What the field shows, read as a number: blanks, the dollar sign and the
  // commas go, the sign and the digits stay.
  std::string digits;
  bool started = false;
  for (char c : field) {
    if (c == ' ') {
      check(!started, "blanks stand only on the left");
      continue;
    }
    started = true;
    if (c != '$' && c != ',') digits += c;
  }
  check(!digits.empty() && digits.back() != '-', "a field shows digits");
  const double shown = std::strtod(digits.c_str(), nullptr);
  const double unit = std::pow(10.0, -mask.decimals);
  const double exact = static_cast<double>(value);
  // The masks round the 16-digit decimal form, so allow its last digit too.
  check(std::fabs(shown - exact) <= unit / 2 + std::fabs(exact) * 1e-15,
        "a field shows the value to its last decimal");
  check((value < 0) == (digits[0] == '-'), "a negative value shows its minus sign");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  float value;
  std::memcpy(&value, data, sizeof value);
  if (size == 4) {
    for (const Mask& mask : masks) check_field(mask, value);
    return 0;
  }
  check_field(masks[data[4] % std::size(masks)], value);
  if (size > 5) {
    const std::string_view own(reinterpret_cast<const char*>(data + 5), size - 5);
    (void)korvane::format_using(own, value);
  }
  return 0;
}
