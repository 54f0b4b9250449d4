#pragma once
// New Sheet: the guided dialogue that fills the sheet, and the parts of it
// that Add Item, Comment Line, Sales Tax Status and edit line 8 enter directly.
// Each returns where the program goes next.
#include <string_view>

#include "ui/control.h"
#include "ui/program.h"

namespace korvane {

// Which command started an entry run.
enum class EntryMode { new_sheet, add_items, comment_only, sales_tax_only };

Next new_sheet(Program& p);
// The item prompts from slot `first` on; in add-items mode the run ends after
// the items, in new-sheet mode it goes on to the options.
// `note`: a line the first item's question shows on row 25 (what a customer
// taken from the book owes), or nothing.
Next enter_items(Program& p, int first, EntryMode mode, std::string_view note = {});
Next ask_comment_question(Program& p, EntryMode mode);
// The tax questions from the city tax on, asked whatever the defaults say.
Next ask_city_tax_question(Program& p, EntryMode mode);

}  // namespace korvane
