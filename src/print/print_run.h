#pragma once
// The Print Sheet command and Form Feed 1 Page. Printing never changes the
// serial number: every copy and every reprint carries the same one.
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// The copies (from the defaults or asked), each copy through the printout,
// a key between item lines to stop, then the labels (automatic, asked or
// not at all). All copies and the labels are one print run. The main menu
// refuses an empty sheet before.
Next run_print(Program& p);

// 65 line feeds and a line end, a print run of its own: the paper moves on
// by exactly one page. Asks nothing; the main menu's bar stays.
void form_feed_page(PrinterChannel& printer);

}  // namespace korvane
