// Any bytes as INVSETUP. The loader gives a record or refuses the file with
// error 62 (it ends early) or 6 (a number beyond single precision); a record
// it gives saves to a file that loads to the same record, so a second save
// writes the same bytes.
#include "setup/setup_file.h"

#include <cstdint>
#include <string>

#include "base/errors.h"
#include "fuzz_check.h"
#include "support/memory_disk.h"

using korvane::RunError;
using korvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::testing::MemoryDisk disk;
  disk.files["INVSETUP"] = std::string(reinterpret_cast<const char*>(data), size);
  korvane::Setup setup;
  try {
    setup = korvane::read_setup(disk);
  } catch (const RunError& e) {
    check(e.number == 62 || e.number == 6, "a setup file is refused only as short or out of range");
    check(disk.files["INVSETUP"].size() == size, "a refused file is left alone");
    return 0;
  }
  check(setup.letterhead_tab != 0, "a letterhead tab of 0 reads as 40");
  korvane::write_setup(disk, setup);
  const std::string first = disk.files["INVSETUP"];
  korvane::write_setup(disk, korvane::read_setup(disk));
  check(disk.files["INVSETUP"] == first, "a saved setup file loads and saves unchanged");
  check(disk.open_outputs == 0, "no file is left open");
  return 0;
}
