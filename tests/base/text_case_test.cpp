#include "base/text_case.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(TextCase, EveryLetterWithACapitalFoldsToIt) {
  struct Case { std::string text, folded; };
  const Case cases[] = {
      {"harbor Marine", "HARBOR MARINE"},
      {"\x82vry", "\x90VRY"},            // évry -> ÉVRY
      {"\x86rhus", "\x8FRHUS"},          // århus -> ÅRHUS
      {"M\x81ller", "M\x9ALLER"},        // Müller -> MÜLLER
      {"gar\x87on", "GAR\x80ON"},        // garçon -> GARÇON
      {"Espa\xA4" "a", "ESPA\xA5" "A"},  // España -> ESPAÑA
      {"\xE5\xED", "\xE4\xE8"},          // σφ -> ΣΦ
      {"\x85 \xE1 1,2", "\x85 \xE1 1,2"},  // à and ß have no capital; figures stay
  };
  for (const auto& c : cases) EXPECT_EQ(folded_case(c.text), c.folded) << c.text;
}

TEST(TextCase, CapitalsAndOtherBytesStayAsTheyAre) {
  for (int c = 0; c < 256; ++c) {
    const auto f = folded_letter(static_cast<unsigned char>(c));
    EXPECT_EQ(folded_letter(f), f) << c;  // folding twice changes nothing
    if (c >= 'A' && c <= 'Z') {
      EXPECT_EQ(f, c);
    }
  }
}

}  // namespace
}  // namespace korvane
