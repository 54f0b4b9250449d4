// The letterhead codes of the setup record and the printer family they give,
// from the record and from INVSETUP.
#include "setup/printer_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "support/error_of.h"
#include "support/memory_disk.h"

namespace korvane {
namespace {

using testing::error_of;
using testing::MemoryDisk;

// One set of letterhead codes with the family it must give. The same cases are run through the
// record and through the file, so both ways of finding the family are held to the same answers.
struct CodesCase {
  // Becomes the suffix of the test's name, where gtest allows no spaces or punctuation.
  const char* name;
  const char* flags[4];  // expanded on, expanded off, condensed on, condensed off
  int codes[4];
  PrinterFamily family;
};

// In these cases the Tandy family needs all four flags "Y" and all four codes matching choice 2 or
// 4; one missing ESC or one different code gives the Proprinter family, as do empty flags. The
// file tests below use entry 1, the Tandy set 14, 15, 20, 19, so that entry has to keep its place.
const CodesCase codes_cases[] = {
    {"Choice1", {"Y", "N", "Y", "N"}, {14, 20, 15, 18}, PrinterFamily::proprinter},
    {"Choice2", {"Y", "Y", "Y", "Y"}, {14, 15, 20, 19}, PrinterFamily::tandy},
    {"Choice3", {"N", "N", "Y", "N"}, {20, 20, 15, 18}, PrinterFamily::proprinter},
    {"Choice4", {"Y", "Y", "Y", "Y"}, {15, 15, 20, 19}, PrinterFamily::tandy},
    {"Choice5", {"Y", "Y", "Y", "N"}, {69, 70, 15, 18}, PrinterFamily::proprinter},
    {"NoCodes", {"", "", "", ""}, {0, 0, 0, 0}, PrinterFamily::proprinter},
    // Own codes that are the Tandy ones but for a missing ESC.
    {"TandyCodesButOneWithoutEsc",
     {"Y", "Y", "Y", "N"},
     {14, 15, 20, 19},
     PrinterFamily::proprinter},
    {"TandyCondensedWithOtherExpanded",
     {"Y", "Y", "Y", "Y"},
     {14, 20, 20, 19},
     PrinterFamily::proprinter},
};

class PrinterFamilyOfCodes : public ::testing::TestWithParam<CodesCase> {};

TEST_P(PrinterFamilyOfCodes, FromTheSetupRecord) {
  const CodesCase& c = GetParam();
  korvane::Setup s;
  s.expanded_on_esc = c.flags[0];
  s.expanded_off_esc = c.flags[1];
  s.condensed_on_esc = c.flags[2];
  s.condensed_off_esc = c.flags[3];
  s.expanded_on_code = static_cast<std::int16_t>(c.codes[0]);
  s.expanded_off_code = static_cast<std::int16_t>(c.codes[1]);
  s.condensed_on_code = static_cast<std::int16_t>(c.codes[2]);
  s.condensed_off_code = static_cast<std::int16_t>(c.codes[3]);
  EXPECT_EQ(printer_family(s), c.family);
}

// INVSETUP with these codes; the rest as delivered.
std::string setup_file(const CodesCase& c) {
  // The flags must land as items 11 to 14, after the empty text that opens the second line, and
  // the codes as items 20 to 23, after the five numbers that open the third. An item added or
  // dropped before them would shift both groups.
  std::string f = "\"3\",\"ACME\",\"\",\"\",\"\",\"Thank you\",\"COUNTY\",\"Y\",\"\"\r\n\"\"";
  for (const char* flag : c.flags) f += ",\"" + std::string(flag) + "\"";
  f += "\r\n7.000000029802322E-002,5.000000074505806E-002,0,0,0";
  for (int code : c.codes) f += "," + std::to_string(code);
  f += "\r\n1,196,\"I N V O I C E\",\"INVOICE\",1,40,\"Y\",\"Y\"\r\n";
  f += "\"Y\",\"Y\",\"N\",\"Y\",\"N\",\"Y\",\"N\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n";
  return f;
}

TEST_P(PrinterFamilyOfCodes, FromTheSetupFile) {
  MemoryDisk disk;
  disk.files["INVSETUP"] = setup_file(GetParam());
  EXPECT_EQ(read_printer_family(disk), GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(Codes, PrinterFamilyOfCodes, ::testing::ValuesIn(codes_cases),
                         [](const auto& i) { return std::string(i.param.name); });

// Each choice of the printer selection, set into a record, reads back as
// itself, and only the Tandy ones give the Tandy family.
TEST(PrinterCodes, EachChoiceSetReadsBackAsItself) {
  for (std::size_t i = 0; i < printer_choices.size(); ++i) {
    korvane::Setup s;
    set_printer_codes(s, printer_choices[i]);
    // Compares flags and numbers together, so a code put into the wrong pair is found even where
    // the family would come out the same.
    EXPECT_EQ(printer_codes(s), printer_choices[i]) << "choice " << i + 1;
    // The index counts from 0, so 1 and 3 are the menu's choices 2 and 4.
    EXPECT_EQ(printer_family(s), i == 1 || i == 3 ? PrinterFamily::tandy : PrinterFamily::proprinter)
        << "choice " << i + 1;
  }
  // Starts from a filled record so that clearing has something to remove. The joined flags are
  // empty only if each of the four is, and an empty flag reads back as false with code 0.
  korvane::Setup s;
  set_printer_codes(s, printer_choices[1]);
  clear_printer_codes(s);
  EXPECT_EQ(s.expanded_on_esc + s.expanded_off_esc + s.condensed_on_esc + s.condensed_off_esc, "");
  EXPECT_EQ(printer_codes(s), (PrinterCodes{{{false, 0}, {false, 0}, {false, 0}, {false, 0}}}));
}

TEST(PrinterFamilyFile, CodesAreRoundedAsTheSetupReaderRoundsThem) {
  MemoryDisk disk;
  std::string f = setup_file(codes_cases[1]);
  // Replaces the 12 characters of the four codes. Rounding gives 14, 15, 20, 19 again, so the
  // family is still Tandy; cutting the fractions off would turn 13.6 into 13 and lose the match.
  f.replace(f.find(",14,15,20,19"), 12, ",13.6,15.4,20,19.2");
  disk.files["INVSETUP"] = f;
  EXPECT_EQ(read_printer_family(disk), PrinterFamily::tandy);
}

TEST(PrinterFamilyFile, AMissingOrShortFileIsAnError) {
  MemoryDisk disk;
  EXPECT_EQ(error_of([&] { read_printer_family(disk); }), err::file_not_found);

  // Cuts the file off inside the third line, after 14 and 15. The last two codes are missing, and
  // the family cannot be told without them.
  const std::string whole = setup_file(codes_cases[1]);
  disk.files["INVSETUP"] = whole.substr(0, whole.find(",20,19"));
  EXPECT_EQ(error_of([&] { read_printer_family(disk); }), err::input_past_end);
  // A failed read leaves nothing open.
  disk.files["INVSETUP"] = whole;
  EXPECT_EQ(read_printer_family(disk), PrinterFamily::tandy);
}

}  // namespace
}  // namespace korvane
