#pragma once
// The printer families and the codes that tell them apart: the codes of the
// two Tandy choices of the printer selection mean a Tandy DMP in Tandy mode,
// any other codes an IBM Proprinter or compatible.
#include <array>
#include <cstdint>

#include "stream/stream_layout.h"

namespace korvane {

// One code as the printer selection sets it: ESC before the code or not.
struct PrinterCode {
  bool esc;
  std::int16_t code;
  bool operator==(const PrinterCode&) const = default;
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

PrinterFamily printer_family(const PrinterCodes& codes);

}  // namespace korvane
