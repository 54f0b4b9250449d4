#pragma once
// The document serial number: the one number of the program that is not held
// in single precision. Single precision stops counting at 16,777,216, where
// adding one no longer changes the number, so every whole number within
// 2^53 (9,007,199,254,740,992) is kept exact and advances by one. Any other
// value (a fraction or a number beyond that) is rounded to single precision as
// every other number is. Every value single precision holds is shown and
// written exactly as the plain and file number forms of that float give it, so
// existing files read and write unchanged.
#include <string>
#include <string_view>

namespace korvane {

class SerialNumber {
 public:
  SerialNumber() = default;
  // A whole value within 2^53 as it is; any other value rounded to single
  // precision (RunError 6 beyond its range).
  explicit SerialNumber(double value);

  // text_value's reading of a typed answer or a file item; RunError 6 for a
  // number beyond single precision that is not a whole number kept exact.
  static SerialNumber from_text(std::string_view text);

  double value() const { return value_; }
  // This number and one.
  SerialNumber next() const;
  // Whether next() is one more (a fraction's within its rounding): false
  // from 2^53 on, and for a number beyond single precision, where adding
  // one no longer changes the number and every sheet would get the same.
  bool advances_by_one() const;

  // " 1001 ", "-2.5 ": the plain number form, on the screen and the printer.
  std::string plain_form() const;
  // "1001": the file number form, as a number item of a record file.
  std::string file_form() const;

  bool operator==(const SerialNumber&) const = default;

 private:
  double value_ = 0;
};

}  // namespace korvane
