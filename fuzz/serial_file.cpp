// Any bytes as INVN. The reader gives a finite number or refuses the file with
// error 62 or 6; the number it gives is written and read back exactly.
#include "files/serial_file.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "console/errors.h"
#include "fuzz_check.h"
#include "support/memory_disk.h"

using korvane::RunError;
using korvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::testing::MemoryDisk disk;
  disk.files["INVN"] = std::string(reinterpret_cast<const char*>(data), size);
  decltype(korvane::read_serial(disk)) serial{};
  try {
    serial = korvane::read_serial(disk);
  } catch (const RunError& e) {
    check(e.number == 62 || e.number == 6, "INVN is refused only as empty or out of range");
    return 0;
  }
  check(std::isfinite(serial.value()), "a serial number is finite");
  korvane::write_serial(disk, serial);
  check(korvane::read_serial(disk) == serial, "the serial number reads back as written");
  return 0;
}
