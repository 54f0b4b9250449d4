// Any bytes as a record file, read item by item as texts, numbers or serial
// numbers in an order the input chooses. Every item read must come back
// unchanged when it is written and read again, no text read holds a double
// quote, and reading must always move on, so a file of n bytes gives out
// after n + 1 reads. Read typed, the same file in the same order gives the
// same items for as long as it is taken: typing only refuses, it never reads
// an item differently.
//
// Input: the file's bytes, then at the end the reading order, one byte an item
// (modulo 3: 0 a text, 1 a number, 2 a serial number), taken from the last
// byte backwards.
#include "base/record_file.h"

#include "fuzz_input.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/errors.h"
#include "fuzz_check.h"
#include "support/memory_disk.h"

using korvane::RecordReader;
using korvane::RecordWriter;
using korvane::RunError;
using korvane::fuzz::check;
using korvane::testing::MemoryDisk;

namespace {

using korvane::SerialNumber;

enum class Kind { text, number, serial };
using Item = std::variant<std::string, float, SerialNumber>;

constexpr int number_overflow = 6;
constexpr int past_end = 62;

// Reads one item of the kind asked for; false once the data has given out.
bool read_item(RecordReader& file, Kind kind, std::vector<Item>& items) {
  try {
    switch (kind) {
      case Kind::text:
        items.emplace_back(file.text());
        check(std::get<std::string>(items.back()).find('"') == std::string::npos,
              "no text read holds a double quote");
        break;
      case Kind::number:
        items.emplace_back(file.number());
        break;
      case Kind::serial:
        items.emplace_back(file.serial());
        break;
    }
    return true;
  } catch (const RunError& e) {
    check(e.number == past_end || (kind != Kind::text && e.number == number_overflow),
          "a read fails only past the end, or for a number beyond single precision");
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::fuzz::Input input(data, size);
  std::vector<Kind> kinds;
  const std::size_t order_length = input.ConsumeIntegralInRange<std::size_t>(0, 64);
  for (std::size_t i = 0; i < order_length && input.remaining_bytes() > 0; ++i)
    kinds.push_back(static_cast<Kind>(input.ConsumeIntegral<std::uint8_t>() % 3));
  const std::string file_bytes = input.ConsumeRemainingBytesAsString();

  MemoryDisk disk;
  disk.files["FILE"] = file_bytes;

  // The items in the order chosen, then texts until the data gives out.
  std::vector<Item> items;
  RecordReader file(disk, "FILE");
  bool more = true;
  for (Kind kind : kinds) {
    if (!(more = read_item(file, kind, items))) break;
  }
  std::size_t reads = items.size();
  while (more && (more = read_item(file, Kind::text, items))) {
    ++reads;
    check(reads <= file_bytes.size() + 1, "every read moves on through the file");
  }

  // The same reads typed: the same items, up to the first one refused.
  RecordReader typed(disk, "FILE", korvane::ItemKinds::typed);
  std::vector<Item> typed_items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Kind kind = i < kinds.size() ? kinds[i] : Kind::text;
    if (!read_item(typed, kind, typed_items)) break;
    check(typed_items.back() == items[i], "an item read typed is the item read loose");
  }

  // Each item written back and read again as the same kind gives the same item.
  RecordWriter copy(disk, "COPY");
  for (const Item& item : items) {
    if (const auto* text = std::get_if<std::string>(&item)) {
      check(text->size() <= 255, "an item holds at most 255 characters");
      copy.text(*text);
    } else if (const auto* number = std::get_if<float>(&item)) {
      copy.number(*number);
    } else {
      copy.serial(std::get<SerialNumber>(item));
    }
    copy.end_line();
  }
  copy.commit();
  RecordReader again(disk, "COPY");
  for (const Item& item : items) {
    if (const auto* text = std::get_if<std::string>(&item)) {
      check(again.text() == *text, "a text comes back as written");
    } else if (const auto* number = std::get_if<float>(&item)) {
      check(again.number() == *number, "a number comes back as written");
    } else {
      check(again.serial() == std::get<SerialNumber>(item),
            "a serial number comes back as written");
    }
  }
  return 0;
}
