/*
 * Defines the key codes as constant strings, so a key can be compared or joined like any other
 * text. Plain keys hold one character; the others come from extended(), which puts a zero byte
 * before the scan code.
 */
#pragma once
// PC key codes as the program receives them: one character, or code 0 and the
// scan code for a key without a character.
#include <string>

namespace korvane::key {

// The count constructor keeps the zero byte, which a plain "\0" literal would lose by ending the
// string at once. extended(72) has size 2, bytes 0 and 72; c_str() read as a C string looks empty.
inline std::string extended(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

inline const std::string backspace = "\b";
inline const std::string tab = "\t";
inline const std::string enter = "\r";
inline const std::string esc = "\x1b";
inline const std::string space = " ";
inline const std::string f1 = extended(59);
inline const std::string f2 = extended(60);
inline const std::string f3 = extended(61);
inline const std::string f4 = extended(62);
inline const std::string f5 = extended(63);
inline const std::string f6 = extended(64);
inline const std::string f7 = extended(65);
inline const std::string f8 = extended(66);
inline const std::string f9 = extended(67);
inline const std::string f10 = extended(68);
inline const std::string home = extended(71);
inline const std::string up = extended(72);
inline const std::string page_up = extended(73);
inline const std::string left = extended(75);
inline const std::string right = extended(77);
inline const std::string end = extended(79);
inline const std::string down = extended(80);
inline const std::string page_down = extended(81);
inline const std::string insert = extended(82);
inline const std::string del = extended(83);

}  // namespace korvane::key
