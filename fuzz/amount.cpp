// Any bytes as an amount typed to `korvane pay`. It is refused, or gives a
// number of cents above 0 that the program's own forms of it (the dollars
// the views and the counter show, the decimal of the CSV) read back exactly.
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "journal/accounts.h"

using korvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto cents = korvane::cents_of(text);
  if (!cents) return 0;
  check(*cents > 0, "an amount taken is above 0");
  check(korvane::cents_of(korvane::dollars(*cents)) == cents, "the dollars shown read back");
  check(korvane::cents_of(korvane::decimal_text(*cents)) == cents, "the decimal read back");
  return 0;
}
