#include "setup/document_name.h"

#include <array>
#include <cstdint>
#include <string>

#include "ui/field_editor.h"
#include "ui/fixed_texts.h"
#include "base/keys.h"
#include "setup/save_setup.h"

namespace korvane {

namespace {

struct LineStyle {
  char key;
  const char* text;
  std::int16_t character;
};

constexpr std::array<LineStyle, 4> line_styles = {{
    {'1', "1) IBM compatible printer. Use single solid horizontal lines", 196},
    {'2', "2) IBM compatible printer. Use double solid horizontal lines", 205},
    {'3', "3) Non-compatible printer. Use row of equal (=) signs", '='},
    {'4', "4) Non-compatible printer. Use row of dashes (-)", '-'},
}};

// A preset document kind: the print name spaced out for the title on paper,
// the screen name for the main screen and the defaults menu.
struct DocumentName {
  char key;
  const char* print_name;
  const char* screen_name;
};

// One blank between letters and three between words, but two on each side
// of the "&".
constexpr std::array<DocumentName, 18> document_names = {{
    {'A', "I N V O I C E", "INVOICE"},
    {'B', "S T A T E M E N T", "STATEMENT"},
    {'C', "P U R C H A S E   O R D E R", "PURCHASE ORDER"},
    {'D', "R E C E I V E R   S L I P", "RECEIVER SLIP"},
    {'E', "S A L E S   F O R M", "SALES FORM"},
    {'F', "S A L E S   O R D E R", "SALES ORDER"},
    {'G', "W O R K   O R D E R", "WORK ORDER"},
    {'H', "S A L E S  &  D E L I V E R Y", "SALES & DELIVERY"},
    {'I', "C R E D I T   M E M O", "CREDIT MEMO"},
    {'J', "S E R V I C E   I N V O I C E", "SERVICE INVOICE"},
    {'K', "S E R V I C E   O R D E R", "SERVICE ORDER"},
    {'L', "S E R V I C E   C A L L", "SERVICE CALL"},
    {'M', "R E Q U I S I T I O N", "REQUISITION"},
    {'N', "S T O C K   R E Q U E S T", "STOCK REQUEST"},
    {'O', "I N V E N T O R Y", "INVENTORY"},
    {'P', "R E P A I R   O R D E R", "REPAIR ORDER"},
    {'Q', "P A C K I N G   S L I P", "PACKING SLIP"},
    {'R', "R E C E I P T", "RECEIPT"},
}};

void draw_line_styles(Console& con) {
  con.clear_screen();
  for (const LineStyle& style : line_styles) con.print_line(style.text);
  con.new_line();
  con.print_line("Press 1-4");
}

// 24 rows: the question, the current print name, the nineteen choices.
void draw_document_names(Console& con, const Setup& setup) {
  con.clear_screen();
  con.print_line("Press letter for name you want printed at top of document:");
  con.print_line("CURRENTLY SET TO " + pointer_right + setup.print_document_name + pointer_left);
  con.new_line();
  for (const DocumentName& name : document_names)
    con.print_line(std::string(1, name.key) + ") " + name.screen_name);
  con.print_line("S) TYPE YOUR OWN NAME");
  con.new_line();
  con.print_text("PRESS [A-S]");
}

// Each name is stored as soon as it is typed: Esc in the second keeps the first.
Next type_own_document_name(Program& p) {
  auto& con = p.con;
  con.clear_screen();
  con.print_at(1, 1, "Enter your own name for printout of document up to 29 characters:");
  con.print_at(3, 1, pointer_right);
  p.setup.print_document_name = edit_field(con, 32);
  con.print_at(6, 1, "Enter your own document name for screen display up to 16 characters:");
  con.print_at(8, 1, pointer_right);
  p.setup.screen_document_name = edit_field(con, 19);
  return save_and_show_setup_menu(p);
}

// The preset of a capital "A" to "R"; nothing for any other key.
const DocumentName* preset_document_name(char letter) {
  for (const DocumentName& name : document_names) {
    if (name.key == letter) return &name;
  }
  return nullptr;
}

}  // namespace

Next choose_line_style(Program& p) {
  for (;;) {
    draw_line_styles(p.con);
    const Key k = p.con.wait_key();
    if (k == key::esc) return Next::setup_menu;
    for (const LineStyle& style : line_styles) {
      if (k == Key(style.key)) {
        p.setup.line_style_char = style.character;
        return save_and_show_setup_menu(p);
      }
    }
    p.con.beep();
  }
}

Next choose_document_name(Program& p) {
  for (;;) {
    draw_document_names(p.con, p.setup);
    const Key k = p.con.wait_key();
    if (k == key::esc) return Next::setup_menu;
    const char letter = key_letter(k);
    if (letter == 'S') return type_own_document_name(p);
    if (const DocumentName* name = preset_document_name(letter)) {
      p.setup.print_document_name = name->print_name;
      p.setup.screen_document_name = name->screen_name;
      return save_and_show_setup_menu(p);
    }
    p.con.beep();
  }
}

}  // namespace korvane
