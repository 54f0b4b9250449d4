// Any bytes as a document data file. The loader gives a sheet that this
// program could hold (at most 40 slots, item_count within 0 and
// item_capacity, list code "L", no text with a double quote) or refuses the
// file with error 62 or 6; a sheet it gives saves to a file that loads to the
// same sheet, so a second save writes the same bytes. The file's items must
// be of their kinds in their places: one whose texts all lost their quotes
// (a hand-edited file, another program's) is refused.
#include "files/document_file.h"

#include <cstdint>
#include <string>

#include "base/errors.h"
#include "fuzz_check.h"
#include "support/memory_disk.h"

using korvane::RunError;
using korvane::fuzz::check;
using korvane::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::testing::MemoryDisk disk;
  disk.files["A:DOC"] = std::string(reinterpret_cast<const char*>(data), size);
  korvane::DocumentFile doc;
  try {
    doc = korvane::read_document(disk, "A:DOC");
  } catch (const RunError& e) {
    check(e.number == 62 || e.number == 6, "a document is refused only as short or out of range");
    return 0;
  }
  const korvane::InvoiceSheet& s = doc.sheet;
  check(s.item_capacity >= 0 && s.item_capacity <= korvane::item_slots,
        "a loaded sheet has at most 40 slots");
  check(s.item_count >= 0 && s.item_count <= s.item_capacity,
        "a loaded sheet's item_count is within 0 and item_capacity");
  check(s.list_code == "L", "a loaded sheet is a list of items");
  auto no_quote = [](const std::string& t) { return t.find('"') == std::string::npos; };
  bool quotes = !no_quote(s.customer_name) || !no_quote(s.customer_address) ||
                !no_quote(s.customer_city) || !no_quote(s.comment) || !no_quote(s.city_tax_flag) ||
                !no_quote(s.state_tax_flag) || !no_quote(s.third_tax_flag);
  for (const korvane::InvoiceItem& item : s.items)
    quotes = quotes || !no_quote(item.description) || !no_quote(item.non_taxable);
  check(!quotes, "no text of a loaded sheet holds a double quote");
  // Its texts without their quotes: the file's first item is no quoted text.
  std::string unquoted = disk.files["A:DOC"];
  std::erase(unquoted, '"');
  disk.files["A:BARE"] = unquoted;
  try {
    korvane::read_document(disk, "A:BARE");
    fail("a document whose texts lost their quotes is refused");
  } catch (const RunError& e) {
    check(e.number == 62, "a document whose texts lost their quotes is refused with 62");
  }
  korvane::write_document(disk, "A:COPY", s, doc.serial_number);
  const std::string first = disk.files["A:COPY"];
  const korvane::DocumentFile again = korvane::read_document(disk, "A:COPY");
  korvane::write_document(disk, "A:COPY", again.sheet, again.serial_number);
  check(disk.files["A:COPY"] == first, "a saved document loads and saves unchanged");
  check(disk.open_outputs == 0, "no file is left open");
  return 0;
}
