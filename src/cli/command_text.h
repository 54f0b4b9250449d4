#pragma once
// What the command line's views share: texts out as UTF-8 and back in,
// amounts from their cents, CSV and JSON fields, columns padded to width.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace korvane {

// UTF-8 typed or read from a file to the program's code page 437 ("?" for
// a character it lacks), and the program's texts out as UTF-8.
std::string utf8_to_cp437(const std::string& text);
std::string utf8(const std::string& cp437);

// 123456 -> "1234.56", -5 -> "-0.05".
std::string decimal(std::int64_t cents);

std::string csv_field(const std::string& text);
void csv_row(std::FILE* out, const std::vector<std::string>& fields);
std::string json_string(const std::string& text);

// A text cut or padded to `width` characters (UTF-8 counted by character).
std::string padded(const std::string& text, std::size_t width, bool right = false);

}  // namespace korvane
