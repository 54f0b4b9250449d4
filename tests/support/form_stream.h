#pragma once
// Printer streams built the way the printout sends its bytes, for the tests
// of the print preview: 66-line forms with the letterhead in the codes of a
// printer selection choice.
#include <string>

namespace korvane::testing {

// The code sequences sent around the letterhead texts.
struct LetterheadCodes {
  std::string expanded_on, expanded_off, condensed_on, condensed_off;
};

// The codes of printer selection choice 1 to 5: 1 Proprinter with the name
// expanded, 2 Tandy expanded, 3 Proprinter standard, 4 Tandy standard, 5
// Proprinter emphasized.
LetterheadCodes selection_codes(int choice);

inline constexpr int letterhead_column = 40;
inline constexpr const char* company_name = "ACME WIDGET CO";
inline constexpr const char* company_street = "12 MAIN STREET";

// One 66-line document copy: the letterhead header at letterhead_column, the
// address block with its rules of 196 and 205, one item line and an LF run to
// the end of the form.
std::string form_stream(int copy, int copies, const LetterheadCodes& codes);

// The Form Feed 1 Page command: 65 line feeds and a line end.
std::string form_feed_stream();

}  // namespace korvane::testing
