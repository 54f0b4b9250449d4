#pragma once
// The horizontal line style (setup F) and the document name (setup G). Both
// end in the setup menu, saving when a choice was made.
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// 1 to 4 sets line_style_char, from which long_rule and short_rule follow.
Next choose_line_style(Program& p);
// A to R set both names from the presets; S has both typed.
Next choose_document_name(Program& p);

}  // namespace korvane
