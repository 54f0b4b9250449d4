#pragma once
// The setup dialogs of the letterhead: whether it is wanted, the top margin,
// the printer and its codes, the letterhead column. Each is opened from the
// setup menu and ends there, saving the setup file when it completes; Esc
// leaves without saving (what was already changed stays in memory).
#include <optional>

#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// "Do you want your company letterhead printed ? (Y/N) ". Y or y gives
// nothing: the company texts and then ask_type_style follow. N or n is saved;
// Esc puts the old answer back; both give the setup menu.
std::optional<Next> ask_letterhead_wanted(Program& p);

// The 6-line top margin before each copy, on or off.
Next ask_top_margin(Program& p);

// Expanded and condensed letterhead or none; for Y the printer selection
// menu: five printers' codes, or the operator's own four.
Next ask_type_style(Program& p);

// The column of the letterhead texts, 31 to 50. The answer is stored before
// it is tested, so Esc at the repeated question leaves the refused value in
// memory, unsaved.
Next ask_letterhead_tab(Program& p);

}  // namespace korvane
