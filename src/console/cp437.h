#pragma once
// Code page 437, the character set of the PC text screen, in both directions:
// the glyph the renderer draws for each byte, and the byte a typed character
// becomes. One table serves both, so what is typed is what is shown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The Unicode code point drawn for byte `ch`. Byte 0 is drawn as a space;
// 1-31 and 127 are the classic glyphs (☺ ☻ ♥ ... ▼, ⌂), not control codes.
char32_t cp437_code_point(std::uint8_t ch);

// The same glyph as UTF-8 (one to three bytes); points into static storage.
std::string_view cp437_utf8(std::uint8_t ch);

// The byte 128-255 whose glyph is `cp`, for characters typed on a modern
// keyboard (ä, é, ñ, £ ...). Nothing for characters without a byte there, and
// for anything below 128 (plain ASCII is passed through by the caller, and the
// glyphs 1-31 stand for control codes, which typing must not produce).
std::optional<std::uint8_t> cp437_from_unicode(char32_t cp);

// A text of the code page as UTF-8, for a database or another program: ASCII
// as it is, every other byte its glyph, NUL (which no text may hold) as
// U+2400. And back: exactly the bytes it was made from; a character no byte
// draws (not written by Korvane) reads as "?".
std::string cp437_text_to_utf8(std::string_view cp437);
std::string utf8_text_to_cp437(std::string_view utf8);

}  // namespace korvane
