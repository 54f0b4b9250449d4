/*
 * Checks the mapping between code page 437 bytes and Unicode in both directions. A sample of
 * glyphs is compared with literals, then a loop over the bytes shows that no glyph is shared and
 * that 128 to 255 map back to themselves. The last test covers characters that have no byte.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace korvane {
namespace {

TEST(Cp437, GlyphsTheScreensUse) {
  const std::pair<int, const char*> cases[] = {
      {0, " "},   {1, "☺"},   {3, "♥"},        {7, "•"},   {13, "♪"},  {16, "►"},  {17, "◄"},
      {27, "←"},  {31, "▼"},  {32, " "},       {65, "A"},  {126, "~"}, {127, "⌂"}, {128, "Ç"},
      {129, "ü"}, {130, "é"}, {132, "ä"},      {142, "Ä"}, {154, "Ü"}, {156, "£"}, {158, "₧"},
      {164, "ñ"}, {176, "░"}, {178, "▓"},      {179, "│"}, {185, "╣"}, {186, "║"}, {187, "╗"},
      {188, "╝"}, {191, "┐"}, {192, "└"},      {194, "┬"}, {196, "─"}, {200, "╚"}, {201, "╔"},
      {204, "╠"}, {205, "═"}, {217, "┘"},      {218, "┌"}, {219, "█"}, {220, "▄"}, {223, "▀"},
      {224, "α"}, {225, "ß"}, {227, "π"},      {236, "∞"}, {241, "±"}, {248, "°"}, {251, "√"},
      {253, "²"}, {254, "■"}, {255, "\u00a0"},
  };
  for (const auto& [ch, glyph] : cases)
    EXPECT_EQ(cp437_utf8(static_cast<std::uint8_t>(ch)), glyph) << ch;
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndTheUpperHalfMapsBack) {
  std::set<std::string> seen;
  // Starts at 1 because byte 0 gives the same blank as byte 32. Byte 255 is a no-break space, so
  // it does not clash with them.
  for (int ch = 1; ch < 256; ++ch) {
    // insert reports false in `second` when the glyph was already in the set.
    EXPECT_TRUE(seen.insert(std::string(cp437_utf8(static_cast<std::uint8_t>(ch)))).second)
        << "glyph of " << ch << " used twice";
    const auto back = cp437_from_unicode(cp437_code_point(static_cast<std::uint8_t>(ch)));
    if (ch >= 128)
      EXPECT_EQ(back, ch);
    else
      EXPECT_FALSE(back) << ch;  // ASCII is the caller's; the low glyphs are control codes
  }
}

TEST(Cp437, CharactersWithoutAByteAreRefused) {
  EXPECT_FALSE(cp437_from_unicode(U'€'));
  EXPECT_FALSE(cp437_from_unicode(U'Ø'));
  EXPECT_FALSE(cp437_from_unicode(U'\u65e5'));
  EXPECT_EQ(cp437_from_unicode(U'\u03bc'), 230);  // Greek mu for the micro sign
}

}  // namespace
}  // namespace korvane
