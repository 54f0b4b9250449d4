/*
 * Checks that INVSETUP and the setup record turn into each other without loss, and what happens
 * when the file is odd, short or missing or a save fails. One table gives the 42 fields in file
 * order and another the items on each line; the layout test builds its bytes from both, and the
 * field-by-field comparison walks the first. Most tests go through a fixture that loads and saves
 * on an in-memory disk behind one that can be told to fail. They put bytes into the file, load,
 * look at the record and often save again to compare the bytes.
 */
#include "setup/setup_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "base/errors.h"
#include "support/error_of.h"
#include "support/faulty_disk.h"
#include "support/memory_disk.h"

namespace korvane {
namespace {

using testing::error_of;
using testing::FaultyDisk;
using testing::MemoryDisk;
// Inside a test body plain "Setup" names gtest's misspelling trap.
using SetupRecord = korvane::Setup;

// The 42 fields in file order, and how many items each of the nine lines holds.
using Field =
    std::variant<std::string SetupRecord::*, float SetupRecord::*, std::int16_t SetupRecord::*>;
// The position in this list is the item's place in the file, and the kind of member pointer tells
// whether the item is text or a number. A new field needs its entry at the right place and a
// matching count in items_per_line.
const std::vector<Field> file_order = {
    &SetupRecord::colour_scheme,        &SetupRecord::company_name,
    &SetupRecord::company_street,       &SetupRecord::company_city_state_zip,
    &SetupRecord::company_phone,        &SetupRecord::default_comment,
    &SetupRecord::third_tax_name,       &SetupRecord::letterhead_wanted,
    &SetupRecord::spare_text_1,         &SetupRecord::spare_text_2,
    &SetupRecord::expanded_on_esc,      &SetupRecord::expanded_off_esc,
    &SetupRecord::condensed_on_esc,     &SetupRecord::condensed_off_esc,
    &SetupRecord::city_tax_rate,        &SetupRecord::state_tax_rate,
    &SetupRecord::third_tax_rate,       &SetupRecord::spare_number_1,
    &SetupRecord::spare_number_2,       &SetupRecord::expanded_on_code,
    &SetupRecord::expanded_off_code,    &SetupRecord::condensed_on_code,
    &SetupRecord::condensed_off_code,   &SetupRecord::top_margin_feed,
    &SetupRecord::line_style_char,      &SetupRecord::print_document_name,
    &SetupRecord::screen_document_name, &SetupRecord::default_copies,
    &SetupRecord::letterhead_tab,       &SetupRecord::ask_discount,
    &SetupRecord::ask_comment,          &SetupRecord::add_city_tax,
    &SetupRecord::add_state_tax,        &SetupRecord::add_third_tax,
    &SetupRecord::ask_shipping,         &SetupRecord::ask_copies,
    &SetupRecord::ask_labels,           &SetupRecord::auto_labels,
    &SetupRecord::disclaimer_1,         &SetupRecord::disclaimer_2,
    &SetupRecord::disclaimer_3,         &SetupRecord::disclaimer_4,
};
// The sum must be 42, the length of file_order. Groups that belong together may be split by a line
// end: the first nine items stop at spare_text_1, and spare_text_2 opens the second line.
constexpr std::array<int, 9> items_per_line = {9, 5, 9, 8, 7, 1, 1, 1, 1};

// A field's value as text, to compare two records field by field.
std::string shown(const SetupRecord& s, const Field& f) {
  // Texts are put in quotes, so an empty one is visible in a failure message. Numbers of both
  // types go through double and show six decimals, so 14 becomes "14.000000".
  return std::visit(
      [&](auto member) -> std::string {
        const auto& v = s.*member;
        // Has to be decided at compile time: the lambda is compiled for each of the three member
        // types, and the number branch would not compile for a string.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
          return "\"" + v + "\"";
        else
          return std::to_string(static_cast<double>(v));
      },
      f);
}

// Goes on after a difference, so one failing run names every field that differs, counted from 1 as
// in the file.
void expect_same_fields(const SetupRecord& a, const SetupRecord& b) {
  for (std::size_t i = 0; i < file_order.size(); ++i)
    EXPECT_EQ(shown(a, file_order[i]), shown(b, file_order[i])) << "field " << i + 1;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string file;
  for (const auto& l : lines) file += l + "\r\n";
  return file;
}

// The rates are floats written with the digits of a double: 0.07f is really 0.07000000029802322,
// hence 7.000000029802322E-002. A plain .07 is read as the same value but would not come back byte
// for byte.
const std::vector<std::string> example_lines = {
    "\"3\",\"\",\"\",\"\",\"\",\"Thank you for your order\",\"COUNTY\",\"Y\",\"\"",
    "\"\",\"Y\",\"N\",\"Y\",\"N\"",
    "7.000000029802322E-002,5.000000074505806E-002,0,0,0,14,20,15,18",
    "1,196,\"I N V O I C E\",\"INVOICE\",1,40,\"Y\",\"Y\"",
    "\"Y\",\"Y\",\"N\",\"Y\",\"N\",\"Y\",\"N\"",
    "\"\"",
    "\"\"",
    "\"\"",
    "\"\"",
};

// The index counts from 0, so 2 is the line with the rates and codes and 3 the one with the line
// style and the tab.
std::string example_with_line(std::size_t index, const std::string& line) {
  auto lines = example_lines;
  lines[index] = line;
  return join_lines(lines);
}

class SetupFileTest : public ::testing::Test {
 protected:
  void load() { setup = read_setup(faults); }
  void save() { write_setup(faults, setup); }

  MemoryDisk disk;
  // Refers to disk and so has to be declared after it. All loads and saves pass through here,
  // while the tests look at the bytes on disk directly.
  FaultyDisk faults{disk};
  SetupRecord setup;
  // Looking the name up creates an empty INVSETUP, so the file exists from the start and a test
  // for a missing one must erase it. After that this reference is dead and must not be used again.
  std::string& file = disk.files["INVSETUP"];
};

TEST_F(SetupFileTest, EachItemGoesToItsFieldAndBackToItsPlace) {
  // Item n is "t<n>" for a text and n for a number, on the lines of the layout.
  std::string bytes;
  // Counts on across the lines, so every item gets a value of its own and two swapped fields
  // cannot pass. The tab is item 29 and gets 29, which keeps it clear of the rule that reads 0 as
  // 40.
  std::size_t n = 0;
  for (int count : items_per_line) {
    for (int i = 0; i < count; ++i, ++n) {
      if (i) bytes += ",";
      const bool is_text = std::holds_alternative<std::string SetupRecord::*>(file_order[n]);
      bytes += is_text ? "\"t" + std::to_string(n + 1) + "\"" : std::to_string(n + 1);
    }
    bytes += "\r\n";
  }
  // Ties the two tables together: if the counts per line did not add up to the number of fields,
  // the checks below would mean little.
  ASSERT_EQ(n, 42u);
  file = bytes;
  load();
  for (std::size_t i = 0; i < file_order.size(); ++i) {
    const std::string want = std::holds_alternative<std::string SetupRecord::*>(file_order[i])
                                 ? "\"t" + std::to_string(i + 1) + "\""
                                 : std::to_string(static_cast<double>(i + 1));
    EXPECT_EQ(shown(setup, file_order[i]), want) << "field " << i + 1;
  }
  // Emptied first, so that a save that wrote nothing could not pass on the bytes left from the
  // load.
  file.clear();
  save();
  EXPECT_EQ(file, bytes);
}

TEST_F(SetupFileTest, TheExampleFileComesBackByteForByte) {
  file = join_lines(example_lines);
  load();
  EXPECT_EQ(setup.city_tax_rate, 0.07f);
  EXPECT_EQ(setup.state_tax_rate, 0.05f);
  EXPECT_EQ(setup.condensed_off_code, 18);
  EXPECT_EQ(setup.auto_labels, "N");
  file.clear();
  save();
  EXPECT_EQ(file, join_lines(example_lines));
}

TEST_F(SetupFileTest, TheDeliveredFileLoadsAsDeliveredAndSavesUnchanged) {
  // Opened as binary so that the CR LF line ends arrive unchanged on every platform; the
  // comparison at the end is byte for byte.
  std::ifstream in(KORVANE_DATA_DIR "/INVSETUP", std::ios::binary);
  ASSERT_TRUE(in) << "data/INVSETUP is missing";
  std::ostringstream delivered;
  delivered << in.rdbuf();
  file = delivered.str();
  load();
  const SetupRecord& s = setup;
  EXPECT_EQ(s.colour_scheme, "3");
  EXPECT_EQ(s.default_comment, "Thank you for your order");
  EXPECT_EQ(s.third_tax_name, "COUNTY");
  EXPECT_EQ(s.city_tax_rate, 0.07f);
  EXPECT_EQ(s.state_tax_rate, 0.05f);
  EXPECT_EQ(s.third_tax_rate, 0.01f);
  EXPECT_EQ(s.line_style_char, 196);
  EXPECT_EQ(s.print_document_name, "I N V O I C E");
  EXPECT_EQ(s.screen_document_name, "INVOICE");
  EXPECT_EQ(s.default_copies, 1.0f);
  EXPECT_EQ(s.letterhead_tab, 40.0f);
  // With every default asking, a first invoice asks every question.
  for (const std::string* f :
       {&s.ask_discount, &s.ask_comment, &s.ask_shipping, &s.ask_copies, &s.ask_labels})
    EXPECT_EQ(*f, "Y");
  for (const std::string* f : {&s.add_city_tax, &s.add_state_tax, &s.add_third_tax})
    EXPECT_EQ(*f, "");
  EXPECT_EQ(s.auto_labels, "N");
  file.clear();
  save();
  EXPECT_EQ(file, delivered.str());
}

// The values are chosen to strain the format: commas inside texts, spaces at both ends, a
// lower-case answer, negative and very small numbers, an ESC character and bytes above 7Fh. The
// fields left unset must come back as they were, too.
TEST_F(SetupFileTest, RoundTripKeepsEveryField) {
  SetupRecord& s = setup;
  s.colour_scheme = "2";
  s.company_name = "Acme, Inc.";
  s.company_street = "  12 Main St  ";
  s.company_city_state_zip = "Springfield, IL 62701";
  s.company_phone = "(217) 555-0100";
  s.default_comment = "Net 30, thank you";
  s.third_tax_name = "TRANSIT";
  s.letterhead_wanted = "n";
  s.spare_text_1 = "spare one";
  s.spare_text_2 = "spare, two";
  s.expanded_on_esc = "Y";
  s.condensed_off_esc = "N";
  s.city_tax_rate = 0.0825f;
  s.state_tax_rate = 0.0625f;
  s.third_tax_rate = 0.1f;
  s.spare_number_1 = -12.345f;
  s.spare_number_2 = 3e-5f;
  s.expanded_on_code = 14;
  s.expanded_off_code = 20;
  s.condensed_on_code = 15;
  s.condensed_off_code = -18;
  s.top_margin_feed = 1;
  s.line_style_char = 205;
  s.print_document_name = "P U R C H A S E   O R D E R";
  s.screen_document_name = "PURCHASE ORDER";
  s.default_copies = 3;
  s.letterhead_tab = 31;
  s.ask_discount = "N";
  s.ask_comment = "N";
  s.add_city_tax = "Y";
  s.add_state_tax = "N";
  s.add_third_tax = "Y";
  s.ask_shipping = "N";
  s.ask_copies = "N";
  s.ask_labels = "N";
  s.auto_labels = "\x1b";
  s.disclaimer_1 = "All sales final.";
  s.disclaimer_3 = "\xcd\xcd special \xb3";
  save();

  // Reads the bytes from a second disk into a fresh record, so nothing remembered from the save
  // can help the comparison.
  MemoryDisk other_disk;
  other_disk.files = disk.files;
  const SetupRecord other = read_setup(other_disk);
  expect_same_fields(other, setup);
  EXPECT_EQ(other.auto_labels, "\x1b");
}

TEST_F(SetupFileTest, SparesAndAnEscInAutoLabelsSurviveUnchanged) {
  auto lines = example_lines;
  lines[0] = "\"3\",\"\",\"\",\"\",\"\",\"c\",\"\",\"Y\",\"left by someone\"";
  lines[1] = "\"else\",\"Y\",\"N\",\"Y\",\"N\"";
  // Rates in short form with no leading zero, as another program might write them. They load to
  // the same floats but are saved in the long form, which is why this line is replaced before the
  // final comparison. 1.5 and -2.25 are exact as floats and return as typed.
  lines[2] = ".07,.05,0,1.5,-2.25,14,20,15,18";
  lines[4] = "\"Y\",\"Y\",\"N\",\"Y\",\"N\",\"N\",\"\x1b\"";
  file = join_lines(lines);
  load();
  EXPECT_EQ(setup.spare_text_1, "left by someone");
  EXPECT_EQ(setup.spare_text_2, "else");
  EXPECT_EQ(setup.spare_number_1, 1.5f);
  EXPECT_EQ(setup.spare_number_2, -2.25f);
  EXPECT_EQ(setup.auto_labels, "\x1b");
  save();
  lines[2] = "7.000000029802322E-002,5.000000074505806E-002,0,1.5,-2.25,14,20,15,18";
  EXPECT_EQ(file, join_lines(lines));
}

// The replacement happens on reading, so the record never shows the 0, and the next save writes 40
// into the file.
TEST_F(SetupFileTest, LetterheadTabZeroIsReadAsFortyAndSavedSo) {
  file = example_with_line(3, "1,196,\"I N V O I C E\",\"INVOICE\",1,0,\"Y\",\"Y\"");
  load();
  EXPECT_EQ(setup.letterhead_tab, 40.0f);
  save();
  EXPECT_EQ(file, join_lines(example_lines));
}

TEST_F(SetupFileTest, LineStyleGivesTheRules) {
  struct Case {
    const char* style;
    char long_char;
    char short_char;
  };
  const Case cases[] = {
      {"196", '\xc4', '\xc4'}, {"205", '\xcd', '\xc4'}, {"61", '=', '-'}, {"45", '-', '-'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    file = example_with_line(
        3, std::string("1,") + c.style + ",\"I N V O I C E\",\"INVOICE\",1,40,\"Y\",\"Y\"");
    load();
    EXPECT_EQ(long_rule(setup), std::string(79, c.long_char));
    EXPECT_EQ(short_rule(setup), std::string(10, c.short_char));
  }
}

// Reading a code never fails: ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4;
// values out of range stop at the nearest limit, so 40000 gives 32767 and does not wrap round to
// -25536; text that is no number gives 0. The setup dialog differs, for there 70000 is an overflow
// error.
TEST_F(SetupFileTest, IntegerFieldsRoundTiesToEvenAndStayInSixteenBits) {
  struct Case {
    const char* item;
    std::int16_t want;
  };
  const Case cases[] = {{"14.4", 14},    {"14.6", 15},       {"2.5", 2},         {"3.5", 4},
                        {"-2.5", -2},    {"-3.5", -4},       {"32767", 32767},   {"40000", 32767},
                        {"1E10", 32767}, {"-32768", -32768}, {"-40000", -32768}, {"junk", 0},
                        {"1E30", 32767}, {"-70000", -32768}, {"-1E38", -32768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    file =
        example_with_line(2, std::string("7.000000029802322E-002,5.000000074505806E-002,0,0,0,") +
                                 c.item + ",20,15,18");
    load();
    EXPECT_EQ(setup.expanded_on_code, c.want);
  }
}

TEST_F(SetupFileTest, AShortOrMissingFileFails) {
  auto lines = example_lines;
  // Without its ninth line the file ends after 41 items, so the read of the last disclaimer runs
  // past the end.
  lines.pop_back();
  file = join_lines(lines);
  EXPECT_EQ(error_of([&] { load(); }), err::input_past_end);
  // Nothing is left open: a good file loads next.
  file = join_lines(example_lines);
  load();
  EXPECT_EQ(setup.colour_scheme, "3");

  // Comes last because it ends the life of the entry that file refers to.
  disk.files.erase("INVSETUP");
  EXPECT_EQ(error_of([&] { load(); }), err::file_not_found);
}

TEST_F(SetupFileTest, AFailedSaveLeavesTheOldFileAndTheRecord) {
  file = join_lines(example_lines);
  load();
  setup.company_name = "New Name";
  faults.fail_write_at(61, testing::DiskError::no_space);
  EXPECT_EQ(error_of([&] { save(); }), err::disk_full);
  // Looked up by name again, to see what the disk now holds under INVSETUP after the failure:
  // still the whole old file, with no part of the new one.
  EXPECT_EQ(disk.files["INVSETUP"], join_lines(example_lines));
  EXPECT_EQ(disk.open_outputs, 0);
  EXPECT_EQ(setup.company_name, "New Name");

  // The record kept the new name through the failure, so the operator's change can be saved again
  // without typing it anew.
  faults.clear_faults();
  save();
  // Loading overwrites the record, so the name checked next comes from the file and not from the
  // earlier assignment.
  load();
  EXPECT_EQ(setup.company_name, "New Name");
}

}  // namespace
}  // namespace korvane
