#pragma once
// F6: the documentation, an intro page on printing it and twelve numbered
// pages, one screen each. Any key shows the next page, Esc leaves at once.
// The pages carry no prompt, so that each prints as a clean screen.
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

Next show_help(Program& p);

}  // namespace korvane
