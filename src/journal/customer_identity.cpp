/*
 * Folds a name line in one pass, holding each blank back until a letter follows it.
 */
#include "journal/customer_identity.h"

#include "base/text_case.h"

namespace korvane {

std::string customer_identity(std::string_view name_line) {
  std::string out;
  bool blank = false;
  for (const char c : name_line) {
    if (c == ' ' || c == '\t') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += static_cast<char>(folded_letter(static_cast<unsigned char>(c)));
  }
  return out;
}

bool is_cash_sale(std::string_view name_line) {
  // The literal must stay in folded form, or no line would equal it.
  return customer_identity(name_line) == "CASH SALE";
}

}  // namespace korvane
