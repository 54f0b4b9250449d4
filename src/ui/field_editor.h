#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace korvane {

// Reads one line in place at the cursor. The cursor never rests on column
// `limit` (0 stands for 77): a field starting in column c holds limit - c - 1
// characters. Returns the answer without its Enter, the cursor hidden at
// column 1 of the row below. Esc throws Abandon: nothing typed is stored.
// The double-quote key and the control codes 1-31 other than Enter, Tab,
// Backspace and Esc are refused with a beep, so no text can hold them.
std::string edit_field(Console& con, int limit = 0);

// The same field with an answer offered: shown as if typed, Enter keeps it,
// and the first other key types over it (Backspace just clears it).
std::string edit_field_offered(Console& con, int limit, std::string_view offered);

// What a field can suggest while it is typed: the rest of the best match,
// and a list of matches opened with Down arrow. Asked only once something
// is typed; a source with nothing to suggest leaves the field as it is.
class FieldSuggestions {
 public:
  virtual ~FieldSuggestions() = default;
  // The rest of the best match of `typed`, shown after the cursor; empty for none.
  virtual std::string rest_of_best(std::string_view typed) = 0;
  // The rows of the list for `typed`, as shown.
  virtual std::vector<std::string> list_rows(std::string_view typed) = 0;
};

struct FieldAnswer {
  enum class Taken { typed, best, row } taken = Taken::typed;
  std::string text;  // what was typed, whatever was taken
  int row = 0;       // with Taken::row: the list row taken, from 0
};

// The field with suggestions: Right arrow at the end of the text takes the
// best match, Down arrow opens the list under the field (Up, Down, Enter
// takes, Esc closes the list only). Enter keeps exactly what was typed. The
// suggestion is drawn in a dim pair and never becomes part of the text.
FieldAnswer edit_field_suggested(Console& con, int limit, FieldSuggestions& suggestions);

}  // namespace korvane
