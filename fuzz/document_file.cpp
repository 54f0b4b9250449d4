// Any bytes as a document data file. The loader gives a sheet that this
// program could hold (at most 40 slots, item_count within 0 and
// item_capacity) or refuses the file with error 62 or 6; a sheet it gives
// saves to a file that loads to the same sheet, so a second save writes the
// same bytes.
#include "files/document_file.h"

#include <cstdint>
#include <string>

#include "console/errors.h"
#include "fuzz_check.h"
#include "support/memory_disk.h"

using korvane::RunError;
using korvane::fuzz::check;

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
  korvane::write_document(disk, "A:COPY", s, doc.serial_number);
  const std::string first = disk.files["A:COPY"];
  const korvane::DocumentFile again = korvane::read_document(disk, "A:COPY");
  korvane::write_document(disk, "A:COPY", again.sheet, again.serial_number);
  check(disk.files["A:COPY"] == first, "a saved document loads and saves unchanged");
  check(disk.open_outputs == 0, "no file is left open");
  return 0;
}
