#pragma once
// PC keys as the program receives them: one character, or for a key without
// one (the cursor, editing and function keys) no character and the PC scan
// code. This is the one table of the scan codes the program knows.
#include <cstdint>
#include <string>

namespace korvane {

struct Key {
  char character = 0;     // 0 for a key without a character
  std::uint8_t scan = 0;  // the scan code of a key without a character, else 0

  // No key: what a look at the keyboard gives when none is waiting.
  constexpr Key() = default;
  constexpr explicit Key(char c) : character(c) {}
  static constexpr Key extended(std::uint8_t scan_code) {
    Key k;
    k.scan = scan_code;
    return k;
  }

  constexpr bool none() const { return character == 0 && scan == 0; }
  // The key's PC code as text: its character, or code 0 and the scan code.
  std::string code() const {
    return scan ? std::string(1, '\0') + static_cast<char>(scan) : std::string(1, character);
  }
  constexpr bool operator==(const Key&) const = default;
};

namespace key {

inline constexpr Key backspace{'\b'};
inline constexpr Key tab{'\t'};
inline constexpr Key enter{'\r'};
inline constexpr Key esc{'\x1b'};
inline constexpr Key space{' '};
inline constexpr Key f1 = Key::extended(59);
inline constexpr Key f2 = Key::extended(60);
inline constexpr Key f3 = Key::extended(61);
inline constexpr Key f4 = Key::extended(62);
inline constexpr Key f5 = Key::extended(63);
inline constexpr Key f6 = Key::extended(64);
inline constexpr Key f7 = Key::extended(65);
inline constexpr Key f8 = Key::extended(66);
inline constexpr Key f9 = Key::extended(67);
inline constexpr Key f10 = Key::extended(68);
inline constexpr Key home = Key::extended(71);
inline constexpr Key up = Key::extended(72);
inline constexpr Key page_up = Key::extended(73);
inline constexpr Key left = Key::extended(75);
inline constexpr Key right = Key::extended(77);
inline constexpr Key end = Key::extended(79);
inline constexpr Key down = Key::extended(80);
inline constexpr Key page_down = Key::extended(81);
inline constexpr Key insert = Key::extended(82);
inline constexpr Key del = Key::extended(83);

}  // namespace key

}  // namespace korvane
