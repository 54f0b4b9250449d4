#pragma once
// How the journal's views write what they read: texts as UTF-8, amounts as
// exact decimals of the cents printed, numbers as other programs read them,
// and the CSV, JSON and table forms every view shares.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal.h"

namespace korvane {

std::string utf8(const std::string& cp437);
// A text for one cell of a line: a tab, line end or other control byte as a space.
std::string one_line(const std::string& text);
// 123456 -> "1234.56", -5 -> "-0.05".
std::string decimal(std::int64_t cents);
// Whole numbers as digits, any other value with every digit a double needs.
std::string number_text(SerialNumber n);
// A stored tax rate ("5.000000074505806E-002") as the shortest decimal that
// reads back as the same single-precision value ("0.05").
std::string rate_text(const std::string& stored);
std::string copies_text(double copies);
// The word a view shows for a status: "issued", "void", "open", "spoilt", "reset".
std::string status_word(EntryStatus status);

// A word of a command line that may be an option: "--name=value" gives its
// name and value; any other word is its own name, without a value.
void split_option(std::string& arg, std::optional<std::string>& value);

// The value of option `name` at args[i]: its own after '=', else the next word
// (and i moves on to it); the complaint when it has none, or has one and
// takes none.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::size_t& i,
                                        const std::string& name, bool takes_value,
                                        std::optional<std::string>& value);

// Every byte of `text` on `out`: a text read from a journal may hold a NUL,
// which a C string would end at, cutting its line short.
void put_text(std::FILE* out, std::string_view text);

void csv_row(std::FILE* out, const std::vector<std::string>& fields);
std::string json_string(const std::string& utf8_text);

// A text cut or padded to `width` characters (UTF-8 counted by character).
std::string padded(const std::string& text, std::size_t width, bool right = false);

// A table for the terminal: columns as wide as their widest cell, the first
// `left_columns` left-aligned, the others right-aligned; a row too wide for 80 columns goes
// on as many indented lines as it needs. Off a terminal, tab-separated rows
// without the header.
void print_table(std::FILE* out, bool terminal, const std::vector<std::string>& header,
                 const std::vector<std::vector<std::string>>& rows, std::size_t left_columns = 1);

}  // namespace korvane
