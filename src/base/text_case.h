#pragma once
// Letter case across the whole code page, for matching what people type
// against what was printed: "évry" finds "Évry", "MÜLLER" finds "Müller".
// The operator's upper_case (console) stays ASCII, as the screens show it.
#include <string>
#include <string_view>

namespace korvane {

// The capital of a code page 437 letter that has one; any other byte as it is.
unsigned char folded_letter(unsigned char c);

// Every byte through folded_letter: two texts that differ only in letter case
// fold to the same bytes.
std::string folded_case(std::string_view text);

}  // namespace korvane
