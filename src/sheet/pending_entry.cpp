// Placeholders until sheet entry and the edit screen are built.
#include "sheet/sheet_commands.h"

namespace korvane {

// No command here reads or changes the program it is given: the sheet stays as it was, and control
// goes on to the main menu.
Next new_sheet(Program&) { return Next::main_menu; }
Next enter_items(Program&) { return Next::main_menu; }
Next ask_comment_question(Program&) { return Next::main_menu; }
Next ask_city_tax_question(Program&) { return Next::main_menu; }
Next edit_bar(Program&) { return Next::main_menu; }
Next edit_item_line(Program&) { return Next::main_menu; }
Next edit_other_fields(Program&) { return Next::main_menu; }
// The item number is ignored too, so 0 or a number past the last slot makes no difference.
Next edit_screen(Program&, int) { return Next::main_menu; }
Next add_item(Program&) { return Next::main_menu; }
Next delete_item(Program&) { return Next::main_menu; }
Next edit_sheet(Program&) { return Next::main_menu; }
Next sales_tax_status(Program&) { return Next::main_menu; }
Next comment_line(Program&) { return Next::main_menu; }

}  // namespace korvane
