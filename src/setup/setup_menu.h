#pragma once
// The setup menu: the hub from which every lasting setting is changed. Each
// entry opens a dialog that ends back here; a dialog that completes writes
// INVSETUP first, one left with Esc writes nothing.
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// Draws the menu with in_setup on and acts on one key: Esc leads to the main
// menu with in_setup off, an offered letter to its dialog (the result is where
// that dialog ends), any other key beeps and the menu waits again.
Next show_setup_menu(Program& p);

}  // namespace korvane
