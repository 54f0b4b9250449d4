#include "base/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/errors.h"

namespace korvane {
namespace {

// The tables write a space as a middle dot so that leading blanks can be counted.
std::string spaced(std::string_view dotted) {
  std::string out;
  for (std::size_t i = 0; i < dotted.size(); ++i) {
    if (dotted.compare(i, 2, "\xc2\xb7") == 0) {
      out += ' ';
      ++i;
    } else {
      out += dotted[i];
    }
  }
  return out;
}

struct MaskCase {
  std::string_view mask;
  float value;
  std::string_view dotted;
};

TEST(FormatUsing, LaysOutEveryMaskExactly) {
  const std::vector<MaskCase> cases = {
      {money_mask, 0.0f, "······$0.00"},
      {money_mask, 0.5f, "······$0.50"},
      {money_mask, 12.5f, "·····$12.50"},
      {money_mask, 1234.5f, "··$1,234.50"},
      {money_mask, -12.34f, "····$-12.34"},
      {money_mask, 2.675f, "······$2.67"},  // held as 2.67499995...
      {money_mask, 0.125f, "······$0.13"},  // an exact half rounds up
      {money_mask, 1000000.0f, "%1000000·"},
      {quantity_mask, 1.0f, "·····1.00"},
      {quantity_mask, 1234.0f, "·1,234.00"},
      {quantity_mask, 99999.99f, "99,999.99"},
      {quantity_mask, 100000.0f, "%100000·"},
      {percent_mask, 10.0f, "10.00"},
      {percent_mask, 5.0f, "·5.00"},
      {percent_mask, -5.0f, "-5.00"},
      {percent_mask, 100.0f, "%100·"},
      {percent_mask, 99.995f, "%99.99500274658203·"},  // rounds to 100.00
      {rate_mask, 0.06f, "··0.060"},
      {rate_mask, 0.0625f, "··0.063"},
      {short_money_mask, 12.5f, "···$12.50"},
      {short_money_mask, 9999.99f, "$9,999.99"},
      {short_money_mask, 10000.0f, "%10000·"},
      // The widest amounts that still fit, and the first that do not.
      {money_mask, 999999.875f, "$999,999.88"},
      {money_mask, -99999.99f, "$-99,999.99"},
      {money_mask, -999999.5f, "%-999999.5·"},  // the minus stays, no blank before it
      {percent_mask, -10.0f, "%-10·"},
      // A negative value keeps its sign even when its digits round to nothing.
      {money_mask, -0.001f, "·····$-0.00"},
      {quantity_mask, 0.004f, "·····0.00"},
      // Carries run through the point and the thousands.
      {money_mask, 0.995f, "······$1.00"},  // held as 0.99500000476...
      {quantity_mask, 999.999f, "·1,000.00"},
      {percent_mask, 9.999f, "10.00"},
      // Amounts held just below a half cent round down.
      {money_mask, 35.605f, "·····$35.60"},  // 35.60499954...
      {money_mask, 1.005f, "······$1.00"},   // 1.00499999...
      // Text before the field is copied unchanged; overflow replaces the field only.
      {"6) Price         $$#####,.##", 12.5f, "6) Price··············$12.50"},
      {"11) Shipping and Handling $$###,.##", 7.25f, "11) Shipping and Handling ····$7.25"},
      {"11) Shipping and Handling $$###,.##", 10000.0f, "11) Shipping and Handling %10000·"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_using(c.mask, c.value), spaced(c.dotted))
        << "mask \"" << c.mask << "\" value " << c.value;
  }
}

struct FormCase {
  float value;
  std::string_view plain;  // dotted
  std::string_view file;
};

TEST(NumberForms, PlainAndFileForms) {
  const std::vector<FormCase> cases = {
      {1.0f, "·1·", "1"},
      {25.0f, "·25·", "25"},
      {-3.0f, "-3·", "-3"},
      {12.5f, "·12.5·", "12.5"},
      {0.0f, "·0·", "0"},
      {1001.0f, "·1001·", "1001"},
      {0.5f, "·.5·", ".5"},
      {30.25f, "·30.25·", "30.25"},
      {0.1f, "·.1000000014901161·", ".1000000014901161"},
      {12.34f, "·12.34000015258789·", "12.34000015258789"},
      {35.605f, "·35.60499954223633·", "35.60499954223633"},
      {-0.5f, "-.5·", "-.5"},
      {123456.7f, "·123456.703125·", "123456.703125"},
      // Below 0.1: exponent form with a three-digit exponent.
      {0.07f, "·7.000000029802322E-002·", "7.000000029802322E-002"},
      {0.05f, "·5.000000074505806E-002·", "5.000000074505806E-002"},
      {0.01f, "·9.999999776482582E-003·", "9.999999776482582E-003"},
      {0.0625f, "·6.25E-002·", "6.25E-002"},
      {-0.0625f, "-6.25E-002·", "-6.25E-002"},
      {0.001953125f, "·1.953125E-003·", "1.953125E-003"},
      {0.0078125f, "·7.8125E-003·", "7.8125E-003"},
      {0.099999994f, "·9.999999403953552E-002·", "9.999999403953552E-002"},
      {1e-10f, "·1.000000013351432E-010·", "1.000000013351432E-010"},
      // Whole values print every digit up to 17 of them; larger ones go to exponents.
      {1e16f, "·10000000272564224·", "10000000272564224"},
      {1e17f, "·99999998430674944·", "99999998430674944"},
      {1e20f, "·1.000000020040877E+020·", "1.000000020040877E+020"},
      {-1e20f, "-1.000000020040877E+020·", "-1.000000020040877E+020"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain_number(c.value), spaced(c.plain)) << c.value;
    EXPECT_EQ(file_number(c.value), c.file) << c.value;
  }
}

TEST(NumberForms, AnInfiniteSumStillPrints) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(plain_number(inf), " Inf ");
  EXPECT_EQ(format_using(money_mask, -inf), "%-Inf ");
}

struct TextCase {
  std::string_view text;
  float value;
};

TEST(TextValue, ReadsTheNumberAtTheStart) {
  const std::vector<TextCase> cases = {
      {"12.50", 12.5f},
      {"30.25N", 30.25f},
      {"", 0.0f},
      {"   7", 7.0f},
      {"1,250", 1.0f},
      {"$5", 0.0f},
      {"12 50", 12.0f},
      {".07", 0.07f},
      {"0.07", 0.07f},
      {"7E-2", 0.07f},
      {"7.000000029802322D-02", 0.07f},
      {"7.000000029802322E-002", 0.07f},
      {"-12.5", -12.5f},
      {"+3", 3.0f},
      {"- 3", 0.0f},
      {"\t\n 5", 5.0f},
      {"\r5", 0.0f},  // only blanks, tabs and line feeds are skipped
      {"1.5e2", 150.0f},
      {"1.5D2", 150.0f},
      {"2d-1", 0.2f},
      {"25E+1", 250.0f},
      {"12E", 12.0f},  // an exponent letter without digits ends the number
      {"12E+", 12.0f},
      {"12.5.3", 12.5f},
      {".", 0.0f},
      {"-.5", -0.5f},
      {"E5", 0.0f},
      {"abc", 0.0f},
      {"1E0000000000000000000002", 100.0f},
      {"1e-50", 0.0f},    // too small to hold: 0, no error
      {"1e-40", 1e-40f},  // a denormal
      {"0E999", 0.0f},
      {"3.4028235e38", FLT_MAX},
      // Rounded once, from the decimal text: a double in between would land on
      // the tie at 1 + 3 * 2^-24 and round it up to 1 + 2^-22.
      {"1.0000001788139343261718749", std::bit_cast<float>(0x3f800001u)},
      {"&H1F", 31.0f},
      {"&hff", 255.0f},
      {"&B101", 5.0f},
      {"&O17", 15.0f},
      {"&Q17", 15.0f},
      {"&17", 15.0f},
      {"&18", 1.0f},  // 8 is no octal digit
      {"&H", 0.0f},
      {"&", 0.0f},
      {"  &H10", 16.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(text_value(c.text)),
              std::bit_cast<std::uint32_t>(c.value))
        << "\"" << c.text << "\" gave " << text_value(c.text);
  }
}

TEST(TextValue, ANumberBeyondSinglePrecisionIsAnOverflow) {
  for (std::string_view text :
       {"1E99", "-1e39", "3.4028236e38", "1D400", "&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}) {
    try {
      text_value(text);
      ADD_FAILURE() << "no error for \"" << text << "\"";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, err::overflow) << text;
    }
  }
}

std::vector<float> round_trip_values() {
  std::vector<float> v = {1.0f,         0.07f,      0.05f,
                          0.01f,        0.1f,       12.34f,
                          35.605f,      99.995f,    2.675f,
                          1234.5f,      1e16f,      1e17f,
                          1e20f,        FLT_MAX,    FLT_MIN,
                          1e-45f,       1e-40f,     16777217.0f,
                          0.099999994f, 999999.99f, std::numeric_limits<float>::denorm_min()};
  // A spread over every binade, both signs: every 9973rd bit pattern.
  for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 9973u * 97u) {
    v.push_back(std::bit_cast<float>(bits));
    v.push_back(-std::bit_cast<float>(bits));
  }
  // Every float from 1 to 2 at a fine step, and the amounts of cents a sheet holds.
  for (std::uint32_t bits = 0x3f800000u; bits < 0x40000000u; bits += 997u)
    v.push_back(std::bit_cast<float>(bits));
  for (int cents = -100000; cents <= 100000; cents += 37)
    v.push_back(static_cast<float>(cents / 100.0));
  return v;
}

TEST(NumberForms, FileFormReadsBackAsTheSameFloat) {
  for (float x : round_trip_values()) {
    const std::string text = file_number(x);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(text_value(text)), std::bit_cast<std::uint32_t>(x))
        << text;
    // The plain form reads back too: its blanks are skipped or end the number.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(text_value(plain_number(x))),
              std::bit_cast<std::uint32_t>(x))
        << plain_number(x);
  }
}

}  // namespace
}  // namespace korvane
