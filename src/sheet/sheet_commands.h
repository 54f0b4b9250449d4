#pragma once
// The sheet's commands as the main menu and the edit bar start them. Each
// returns where the program goes next.
#include "app/control.h"
#include "app/program.h"

namespace korvane {

// Entry (sheet/entry.cpp)
Next new_sheet(Program& p);
Next enter_items(Program& p);  // selected_item set by the caller
Next ask_comment_question(Program& p);
Next ask_city_tax_question(Program& p);

// Display (sheet/display.cpp): the item pages and totals, then the edit bar.
Next show_sheet(Program& p);
void draw_sheet_header(Program& p);

// Edit screen and line commands (sheet/edit.cpp)
Next edit_bar(Program& p);
Next edit_item_line(Program& p);
Next edit_other_fields(Program& p);
Next edit_screen(Program& p, int item);
Next add_item(Program& p);
Next delete_item(Program& p);
Next edit_sheet(Program& p);
Next sales_tax_status(Program& p);
Next comment_line(Program& p);

// Model (sheet/model.cpp)
// The whole program starts again: the sheet ends as after start-up.
Next clear_entire_sheet(Program& p);
// Keeps the customer lines; the main menu then goes straight on to the items.
void clear_all_but_customer(Program& p);

}  // namespace korvane
