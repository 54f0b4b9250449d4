#pragma once
// The setup dialogs that set texts and rates: the sales taxes (A), the company
// texts of the letterhead (the middle of B), the default comment (C) and the
// disclaimer (D). Each answer is stored as soon as it is given, so Esc in a
// later field (Abandon, from the field editor) keeps the earlier ones in
// memory, unsaved. In the typed answers "OK" in any case keeps the value.
#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// City, state and third tax; the dispatcher saves afterwards.
void edit_sales_taxes(Program& p);
// Company name, street, city/state/zip and phone. Leaves its last screen
// standing; the type style question follows.
void edit_company_texts(Program& p);
// The default comment, which becomes the sheet's comment too; the dispatcher
// saves afterwards.
void edit_default_comment(Program& p);
// New, delete or keep the four disclaimer lines; ends in the setup menu,
// saving unless left with Esc.
Next edit_disclaimer(Program& p);

}  // namespace korvane
