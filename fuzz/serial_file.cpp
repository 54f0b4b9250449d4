// Any bytes as INVN. The reader gives a finite number from a file that holds
// that one item and nothing else but blanks and line ends, or refuses the
// file with error 62 or 6, saying what it holds; the number it gives is
// written and read back exactly.
#include "files/serial_file.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "fuzz_check.h"
#include "support/memory_disk.h"

using korvane::RunError;
using korvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::testing::MemoryDisk disk;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  disk.files["INVN"] = bytes;
  decltype(korvane::read_serial(disk)) serial{};
  try {
    serial = korvane::read_serial(disk);
  } catch (const RunError& e) {
    check(e.number == 62 || e.number == 6, "INVN is refused only as no number or out of range");
    check(korvane::holds_no_serial_number(e), "a refusal says what INVN holds");
    check(disk.files["INVN"] == bytes, "a refused INVN is left alone");
    return 0;
  }
  check(std::isfinite(serial.value()), "a serial number is finite");
  // One item: up to the end of data, nothing but blanks and line ends around it.
  const std::string_view kept = std::string_view(bytes).substr(0, bytes.find('\x1a'));
  const std::size_t first = kept.find_first_not_of(" \t\r\n");
  const std::size_t last = kept.find_last_not_of(" \t\r\n");
  check(first != std::string_view::npos, "a serial number comes from an item");
  check(kept.substr(first, last - first + 1).find_first_of(" \t\r\n,\"") == std::string_view::npos,
        "a serial number comes from a file of one item");
  korvane::write_serial(disk, serial);
  check(korvane::read_serial(disk) == serial, "the serial number reads back as written");
  return 0;
}
