#pragma once
// The letterhead header: the four header lines with the company texts on
// their right, at the letterhead column, each wrapped in the chosen
// printer's codes. And the printer choices that set those codes.
#include <array>
#include <cstdint>

#include "console/printer_channel.h"
#include "print/printed_document.h"
#include "setup/setup_record.h"

namespace korvane {

// What the four ESC flags allow: each "Y" or "N" gives code sequences, all
// four empty give the texts without codes, anything else gives no header.
enum class LetterheadCodes { with_codes, without_codes, unusable };
LetterheadCodes letterhead_codes(const Setup& setup);

// The four header lines with the letterhead; false, with nothing sent, when
// the flags are unusable. A code outside 0 to 255 raises RunError 5 as its
// line reaches it, before its sequence is sent.
bool print_letterhead_header(PrinterChannel& out, const PrintedDocument& doc, float copy,
                             float copies);

// One code as the printer selection sets it: ESC before the code or not.
struct PrinterCode {
  bool esc;
  std::int16_t code;
};
// The four codes in the order start expanded, stop expanded, start
// condensed, stop condensed.
using PrinterCodes = std::array<PrinterCode, 4>;

// Choices 1 to 5 of the printer selection menu.
inline constexpr std::array<PrinterCodes, 5> printer_choices = {{
    {{{true, 14}, {false, 20}, {true, 15}, {false, 18}}},   // IBM Proprinter, expanded name
    {{{true, 14}, {true, 15}, {true, 20}, {true, 19}}},     // Tandy DMP 120/130, expanded name
    {{{false, 20}, {false, 20}, {true, 15}, {false, 18}}},  // IBM Proprinter, standard name
    {{{true, 15}, {true, 15}, {true, 20}, {true, 19}}},     // Tandy DMP 120/130, standard name
    {{{true, 69}, {true, 70}, {true, 15}, {false, 18}}},    // IBM Proprinter, emphasized name
}};

void set_printer_codes(Setup& setup, const PrinterCodes& codes);
// All four flags empty and all four codes 0: the letterhead without codes.
void clear_printer_codes(Setup& setup);

}  // namespace korvane
