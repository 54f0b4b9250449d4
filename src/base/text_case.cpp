#include "base/text_case.h"

#include <array>

namespace korvane {

namespace {

// The code page's small letters that have a capital beside them in the page.
constexpr std::array<std::pair<unsigned char, unsigned char>, 10> pairs{{
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x87, 0x80},  // ç Ç
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
    {0xE5, 0xE4},  // σ Σ
    {0xED, 0xE8},  // φ Φ
}};

}  // namespace

unsigned char folded_letter(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  for (const auto& [small, capital] : pairs)
    if (c == small) return capital;
  return c;
}

std::string folded_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(folded_letter(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace korvane
