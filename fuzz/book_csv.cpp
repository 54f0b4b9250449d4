// Any bytes as a CSV for `korvane customers --import` and `korvane items
// --import`. The reader refuses the file, naming the line of the first bad
// row and giving no rows, or gives rows whose texts hold no control code and
// no double quote, fit the sheet's fields, and name someone or something.
#include "cli/books_command.h"

#include <cstdint>
#include <string>

#include "fuzz_check.h"

using korvane::BookKind;
using korvane::fuzz::check;

namespace {

bool clean(const std::string& text, std::size_t most) {
  if (text.size() > most) return false;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || c == '"') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const BookKind kind : {BookKind::customer, BookKind::item}) {
    const korvane::BookImport got = korvane::read_book_csv(kind, bytes, "2027-01-03T10:00:00");
    if (got.problem) {
      check(got.rows.empty(), "a refused file gives no rows");
      check(got.problem->rfind("line ", 0) == 0, "a refusal names its line");
      continue;
    }
    for (const korvane::BookRow& row : got.rows) {
      const std::size_t most = kind == BookKind::customer ? 54 : 36;
      check(row.entry.kind == kind, "a row is of the book imported");
      check(!row.identity.empty(), "a row names someone or something");
      check(clean(row.entry.name, most) && clean(row.entry.address, 54) &&
                clean(row.entry.city, 54),
            "a row's texts are as the keyboard would take them");
      check(row.entry.uses >= 1, "a row is used at least once");
      check(row.entry.last_used.size() == 19, "a row's last use is a time");
    }
  }
  return 0;
}
