#pragma once
// How the command line's views write what they read: texts as UTF-8 from
// the program's code page, amounts as exact decimals from cents, CSV and
// JSON fields, columns padded to a width. One place for every view.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/serial_value.h"

namespace korvane {

// The program's code page 437 bytes as UTF-8, and typed UTF-8 back.
std::string utf8(const std::string& cp437);
std::string utf8_to_cp437(const std::string& text);

// 123456 -> "1234.56", -5 -> "-0.05".
std::string decimal(std::int64_t cents);

// A serial number as other programs read it: whole numbers as digits, any
// other value with every digit a double needs.
std::string number_text(SerialNumber n);

void csv_row(std::FILE* out, const std::vector<std::string>& fields);
std::string json_string(const std::string& text);
std::string json_text(const std::string& cp437);

// A text cut or padded to `width` characters (UTF-8 counted by character).
std::string padded(const std::string& text, std::size_t width, bool right = false);

// A table within 80 columns: each column as wide as its widest cell, the
// `flexible` one given what is left (and its cells cut to it), two columns
// apart by one space; `right` says which are aligned right.
void print_table(std::FILE* out, const std::vector<std::string>& header,
                 const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& right,
                 std::size_t flexible);

}  // namespace korvane
