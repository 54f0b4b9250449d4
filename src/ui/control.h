#pragma once
// Control flow. Every command returns where the program goes next, and one
// loop (run_program) runs those steps; no screen is reached by a call that
// never returns. Esc in a field throws Abandon; a failing operation throws
// RunError. Nothing else throws.
namespace korvane {

enum class Next { start, main_menu, setup_menu, show_sheet, restart, end };

// Esc in the field editor: the whole dialogue is left.
struct Abandon {};

}  // namespace korvane
