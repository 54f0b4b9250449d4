#pragma once
#include <string>

#include "console/console.h"

namespace korvane {

// Reads one line in place at the cursor. The cursor never rests on column
// `limit` (0 stands for 77): a field starting in column c holds limit - c - 1
// characters. Returns the answer without its Enter, the cursor hidden at
// column 1 of the row below. Esc throws Abandon: nothing typed is stored.
// The double-quote key and the control codes 1-31 other than Enter, Tab,
// Backspace and Esc are refused with a beep, so no text can hold them.
std::string edit_field(Console& con, int limit = 0);

}  // namespace korvane
