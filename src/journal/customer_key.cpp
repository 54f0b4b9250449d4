#include "journal/customer_key.h"

#include <cstdint>

#include "console/cp437.h"

namespace korvane {

std::string customer_fold(std::string_view cp437) {
  std::string out(cp437);
  for (char& c : out) c = static_cast<char>(cp437_lower(static_cast<std::uint8_t>(c)));
  return out;
}

std::string customer_key(std::string_view name, std::string_view address, std::string_view city) {
  std::string key(name);
  key += '\n';
  key += address;
  key += '\n';
  key += city;
  return customer_fold(key);
}

const FoldPairs& customer_fold_pairs() {
  static const FoldPairs pairs = [] {
    FoldPairs p;
    for (int ch = 1; ch < 256; ++ch) {
      const auto byte = static_cast<std::uint8_t>(ch);
      if (cp437_lower(byte) == byte) continue;
      p.capitals += static_cast<char>(byte);
      p.smalls += static_cast<char>(cp437_lower(byte));
    }
    return p;
  }();
  return pairs;
}

}  // namespace korvane
