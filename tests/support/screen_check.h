#pragma once
// Checks shared by the tests of the renderer and of the terminal: whether a
// virtual terminal shows exactly a screen, and a screen that uses colours,
// blink, frames and the low glyphs.
#include <gtest/gtest.h>

#include "console/screen.h"
#include "support/vt.h"

namespace korvane::testing {

// Success when every cell of `vt` shows the glyph and colours of `s` (of a
// blank, only the background, as nothing else of it shows), and the cursor is
// as `s` has it; else the first difference.
::testing::AssertionResult shows(const VirtualTerminal& vt, const Screen& s);

Screen sample_screen();

}  // namespace korvane::testing
