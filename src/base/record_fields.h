#pragma once
// A record's fields as a table in file order, so that one table serves both
// the reader and the writer of a file: a text, a number, or an integer (a
// number in the file, 16 bits in memory). `ends_line` marks the last item of
// a line; the reader ignores line breaks, so it matters to the writer only.
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "base/numbers.h"
#include "base/record_file.h"

namespace korvane {

template <typename Record>
struct RecordField {
  std::variant<std::string Record::*, float Record::*, std::int16_t Record::*> member;
  bool ends_line = false;
};

inline constexpr bool line_end = true;

// Reads the fields in order into `record`.
template <typename Record>
void read_fields(RecordReader& file, Record& record, std::span<const RecordField<Record>> fields) {
  for (const RecordField<Record>& field : fields) {
    std::visit(
        [&](auto member) {
          auto& value = record.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>)
            value = file.text();
          else if constexpr (std::is_same_v<T, float>)
            value = file.number();
          else
            value = to_integer(file.number());
        },
        field.member);
  }
}

// Writes the fields in order, ending a line after each field that ends one.
template <typename Record>
void write_fields(RecordWriter& file, const Record& record,
                  std::span<const RecordField<Record>> fields) {
  for (const RecordField<Record>& field : fields) {
    std::visit(
        [&](auto member) {
          const auto& value = record.*member;
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
            file.text(value);
          else
            file.number(static_cast<float>(value));
        },
        field.member);
    if (field.ends_line) file.end_line();
  }
}

}  // namespace korvane
