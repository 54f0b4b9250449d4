/*
 * Joins and folds a customer's lines for searching, and tabulates folded_letter's changes once, on
 * first use.
 */
#include "journal/customer_key.h"

#include <cstdint>

#include "base/text_case.h"

namespace korvane {

std::string customer_fold(std::string_view cp437) {
  return folded_case(cp437);
}

std::string customer_key(std::string_view name, std::string_view address, std::string_view city) {
  std::string key(name);
  // The separator keeps a text from matching across two lines: ANN and BAY do not yield NNB.
  key += '\n';
  key += address;
  key += '\n';
  key += city;
  return customer_fold(key);
}

const FoldPairs& customer_fold_pairs() {
  static const FoldPairs pairs = [] {
    FoldPairs p;
    // Byte 0 is left out of the pairs.
    for (int ch = 1; ch < 256; ++ch) {
      const auto byte = static_cast<unsigned char>(ch);
      if (folded_letter(byte) == byte) continue;
      p.from += static_cast<char>(byte);
      p.to += static_cast<char>(folded_letter(byte));
    }
    return p;
  }();
  return pairs;
}

}  // namespace korvane
