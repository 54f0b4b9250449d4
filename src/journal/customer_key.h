#pragma once
// The one rule of `korvane journal --customer`: TEXT is found in a customer's
// three lines in any case, for every letter the program's code page has in
// both cases (base/text_case). Each database applies it: to the key it keeps,
// or, where the texts are kept as their glyphs, through the pairs below.
#include <string>
#include <string_view>

namespace korvane {

// The text with its letter case folded (code page 437 bytes).
std::string customer_fold(std::string_view cp437);

// The customer's three lines as one key, folded: TEXT folded is found in it.
std::string customer_key(std::string_view name, std::string_view address, std::string_view city);

// Every byte the fold changes, and at the same place what it becomes, as
// code page 437 bytes.
struct FoldPairs {
  std::string from;
  std::string to;
};
const FoldPairs& customer_fold_pairs();

}  // namespace korvane
