#include "base/serial_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/numbers.h"
#include "support/error_of.h"

namespace korvane {
namespace {

using testing::error_of;

struct SerialCase {
  std::string_view text;  // typed, or the item in INVN
  std::string_view file;  // how it is written back
  std::string_view next;  // the number after it, as written
  bool advances = true;   // the counter can follow it: the next is one more
};

// Whole numbers beyond single precision are exact and advance by one; every
// other value keeps the form it has always had. From 2^53 on, and beyond
// single precision, adding one changes nothing: the counter cannot follow.
TEST(SerialNumber, AdvancesByOneAndKeepsItsFileForm) {
  const std::vector<SerialCase> cases = {
      {"1001", "1001", "1002"},
      {"0", "0", "1"},
      {"16777215", "16777215", "16777216"},
      {"16777216", "16777216", "16777217"},
      {"16777217", "16777217", "16777218"},
      {"20260001", "20260001", "20260002"},
      {"99999999", "99999999", "100000000"},
      {"9999999999", "9999999999", "10000000000"},
      {"9007199254740991", "9007199254740991", "9007199254740992"},
      {"9007199254740992", "9007199254740992", "9007199254740992", false},
      {"-9007199254740992", "-9007199254740992", "-9007199254740991"},
      {"-16777217", "-16777217", "-16777216"},
      {"&HFFFFFFFF", "4294967295", "4294967296"},
      // Fractions and numbers beyond the exact range stay in single precision.
      {"12.34", "12.34000015258789", "13.34000015258789"},
      {"1001.5", "1001.5", "1002.5"},
      {"-2.5", "-2.5", "-1.5"},
      {".07", "7.000000029802322E-002", "1.070000052452087"},
      {"1E20", "1.000000020040877E+020", "1.000000020040877E+020", false},
  };
  for (const SerialCase& c : cases) {
    const SerialNumber serial = SerialNumber::from_text(c.text);
    EXPECT_EQ(serial.file_form(), c.file) << c.text;
    EXPECT_EQ(serial.next().file_form(), c.next) << c.text;
    EXPECT_EQ(serial.advances_by_one(), c.advances) << c.text;
    // What is written reads back as the same number.
    EXPECT_EQ(SerialNumber::from_text(serial.file_form()), serial) << c.text;
  }
}

TEST(SerialNumber, PlainFormIsTheExactDigitsWithTheirBlanks) {
  EXPECT_EQ(SerialNumber::from_text("9999999999").plain_form(), " 9999999999 ");
  EXPECT_EQ(SerialNumber::from_text("20260001").plain_form(), " 20260001 ");
  EXPECT_EQ(SerialNumber::from_text("-3").plain_form(), "-3 ");
  EXPECT_EQ(SerialNumber().plain_form(), " 0 ");
}

// Every value that single precision holds is shown and written byte for byte
// as the float forms give it, so existing files read and write unchanged.
TEST(SerialNumber, EverySinglePrecisionValueKeepsTodaysForms) {
  std::vector<float> values = {1001.0f, 12.34f, -2.5f, 0.1f, 1e16f, 1e17f, 1e30f, -0.0f};
  for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 9973u * 97u) {
    values.push_back(std::bit_cast<float>(bits));
    values.push_back(-std::bit_cast<float>(bits));
  }
  for (float x : values) {
    const SerialNumber serial = SerialNumber::from_text(file_number(x));
    ASSERT_EQ(serial.file_form(), file_number(x)) << file_number(x);
    ASSERT_EQ(serial.plain_form(), plain_number(x)) << file_number(x);
    ASSERT_EQ(SerialNumber(x).file_form(), file_number(x)) << file_number(x);
  }
}

TEST(SerialNumber, ANumberBeyondSinglePrecisionIsAnOverflow) {
  for (std::string_view text : {"1E39", "-1e39", "1D400"})
    EXPECT_EQ(error_of([&] { SerialNumber::from_text(text); }), err::overflow) << text;
}

}  // namespace
}  // namespace korvane
