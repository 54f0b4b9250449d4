// Document data files through the scripted session: F9 saves the sheet and
// F8 loads it, on the session's drive folders.
#include "files/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet_script.h"
#include "support/session.h"

namespace korvane {
namespace {

using testing::DiskError;
using testing::Session;
using testing::SessionOptions;

const std::string empty_slot = "\"\",0,0,\"\",0\r\n";

// Slots k+1 to 25 of a file, empty.
std::string empty_slots_after(int k) {
  std::string t;
  for (int n = k + 1; n <= 25; ++n) t += empty_slot;
  return t;
}

// The example: Cash Sale under 1001, 10 at 2.49 taxable, 2.5 hours at 30.25
// not taxable, city and state tax on.
const std::string example_file =
    "\"L\",\"Cash Sale\",\"\",\"\",2,25,1001\r\n"
    "\"Widget\",10,2.490000009536743,\"\",1\r\n"
    "\"Labor\",2.5,30.25,\"N\",1\r\n" +
    empty_slots_after(3 - 1) + "0,\"Thank you for your order\",\"Y\",\"Y\",\"N\",0\r\n";

// A full sheet of 25 lines: every fifth one not taxable, the first
// without a typed quantity, a comma in the comment and in the city.
InvoiceSheet full_sheet() {
  InvoiceSheet s;
  s.list_code = "L";
  s.customer_name = "Jane Doe";
  s.customer_address = "1 Main St";
  s.customer_city = "Springfield, IL 62701";
  s.item_count = 25;
  s.item_capacity = 25;
  for (int k = 1; k <= 25; ++k) {
    InvoiceItem& item = s.items[k];
    item.description = "Part " + std::to_string(k);
    item.quantity = k == 1 ? 1 : static_cast<float>(k) / 2;
    item.quantity_given = k == 1 ? 0 : 1;
    item.unit_price = 1.25f * static_cast<float>(k);
    item.non_taxable = k % 5 == 0 ? "N" : "";
  }
  s.discount_percent = 7.5f;
  s.comment = "Thanks, and see you soon";
  s.city_tax_flag = "Y";
  s.state_tax_flag = "N";
  s.third_tax_flag = "Y";
  s.shipping_charge = 12.5f;
  return s;
}

// The file of `full_sheet` under 1234, as this program writes it.
std::string full_file() {
  std::string t = "\"L\",\"Jane Doe\",\"1 Main St\",\"Springfield, IL 62701\",25,25,1234\r\n";
  for (int k = 1; k <= 25; ++k) {
    const std::string q = file_number(k == 1 ? 1 : static_cast<float>(k) / 2);
    t += "\"Part " + std::to_string(k) + "\"," + q + "," +
         file_number(1.25f * static_cast<float>(k)) + ",\"" + (k % 5 == 0 ? "N" : "") + "\"," +
         (k == 1 ? "0" : "1") + "\r\n";
  }
  t += "7.5,\"Thanks, and see you soon\",\"Y\",\"N\",\"Y\",12.5\r\n";
  return t;
}

// Every field a data file holds, each failure by its name.
void expect_same_sheet(const InvoiceSheet& got, const InvoiceSheet& want) {
  EXPECT_EQ(got.list_code, want.list_code);
  EXPECT_EQ(got.customer_name, want.customer_name);
  EXPECT_EQ(got.customer_address, want.customer_address);
  EXPECT_EQ(got.customer_city, want.customer_city);
  EXPECT_EQ(got.item_count, want.item_count);
  EXPECT_EQ(got.item_capacity, want.item_capacity);
  for (int k = 1; k <= item_slots; ++k) {
    const InvoiceItem& g = got.items[k];
    const InvoiceItem& w = want.items[k];
    EXPECT_EQ(g.description, w.description) << "slot " << k;
    EXPECT_EQ(g.quantity, w.quantity) << "slot " << k;
    EXPECT_EQ(g.quantity_given, w.quantity_given) << "slot " << k;
    EXPECT_EQ(g.unit_price, w.unit_price) << "slot " << k;
    EXPECT_EQ(g.non_taxable, w.non_taxable) << "slot " << k;
  }
  EXPECT_EQ(got.discount_percent, want.discount_percent);
  EXPECT_EQ(got.comment, want.comment);
  EXPECT_EQ(got.city_tax_flag, want.city_tax_flag);
  EXPECT_EQ(got.state_tax_flag, want.state_tax_flag);
  EXPECT_EQ(got.third_tax_flag, want.third_tax_flag);
  EXPECT_EQ(got.shipping_charge, want.shipping_charge);
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// F8 or F9 at the main menu, drive A, then the name.
Session& load(Session& s, std::string_view name) {
  return s.press(key::f8).type("A").type(name).type("\r");
}
Session& save(Session& s, std::string_view name) {
  return s.press(key::f9).type("A").type(name).type("\r");
}

bool error_shown(const Session& s, int number) {
  const std::string report = "Error No. " + std::to_string(number) + " has occured.";
  return s.text(25, 1, static_cast<int>(report.size())) == report;
}

// Leaves the sheet display for the main menu: the page pause, then Space at
// the edit bar; the main menu is shown before the next key arrives.
Session& back_to_menu(Session& s) {
  return s.type("x").type(" ").wait(1);
}

TEST(DataFile, SavesTheExampleSheetByteForByteUnderTheUpperCaseName) {
  Session s;
  testing::prepare(s);
  s.write_file("A:EXAMPLE.INV", "an older file of the same name\r\n");
  // Cash Sale: Enter at the customer's name.
  s.type("N\r");
  testing::item(s, "Widget", "10", "2.49").type("Y");
  testing::item(s, "Labor", "2.5", "30.25N").type("N");
  // No defaults, no discount, the default comment, city and state tax, no shipping.
  s.type("NNNYYNN");
  back_to_menu(s);
  save(s, "example.inv");
  s.run();

  ASSERT_TRUE(testing::at_main_menu(s));
  EXPECT_EQ(s.read_file("A:EXAMPLE.INV"), example_file);
  // Replaced in place: no lower-case twin, no temporary file left.
  EXPECT_EQ(names_in(s.drive('A')), std::vector<std::string>{"EXAMPLE.INV"});
  EXPECT_EQ(s.beeps(), 0);
}

// A document numbered beyond single precision keeps its exact number.
TEST(DataFile, ABigSerialNumberLoadsAndSavesExactly) {
  std::string file = full_file();
  file.replace(file.find(",1234\r\n"), 7, ",20260001\r\n");
  Session s;
  testing::prepare(s);
  s.write_file("A:BIG.INV", file);
  load(s, "big.inv");
  s.type("xx");
  s.type(" ");
  save(s, "COPY.INV");
  s.run();
  EXPECT_EQ(s.program().state.serial_number.value(), 20260001);
  EXPECT_EQ(s.read_file("A:COPY.INV"), file);
}

TEST(DataFile, AFullSheetLoadsWholeAndSavesBackTheSameBytes) {
  Session s;
  testing::prepare(s);
  s.write_file("A:FULL.INV", full_file());
  load(s, "full.inv");
  // The sheet display pauses after items 15 and 31 and after the items.
  s.type("xx");
  s.type(" ");
  save(s, "COPY.INV");
  s.run();

  const Program& p = s.program();
  expect_same_sheet(p.sheet, full_sheet());
  EXPECT_EQ(p.state.serial_number.value(), 1234);
  EXPECT_EQ(p.state.held_serial_number, SerialNumber(1001));
  EXPECT_EQ(s.read_file("A:COPY.INV"), full_file());
}

TEST(DataFile, TheLoadedSheetIsShown) {
  Session s;
  testing::prepare(s);
  s.write_file("A:EXAMPLE.INV", example_file);
  load(s, "EXAMPLE.INV");
  s.run();
  // The sheet display, with the extensions computed again.
  EXPECT_EQ(s.row(3), " 1       10.00 Widget" + std::string(41, ' ') + "$2.49      $24.90 ");
  EXPECT_EQ(s.row(4),
            " 2        2.50 Labor" + std::string(32, ' ') + "NTX      $30.25      $75.63 ");
  EXPECT_EQ(s.text(25, 1, 25), "Press any key to continue");
}

// Files written by the classic BASIC WRITE # statement: numbers in their
// short form, with D exponents, with a sign; they load as the same sheet.
TEST(DataFile, FilesOfTheClassicWriteStatementLoad) {
  struct Case {
    const char* name;
    std::string file;
  };
  const std::string tail = empty_slots_after(2);
  const Case cases[] = {
      {"ShortForms",
       "\"L\",\"Jane Doe\",\"1 Main St\",\"Springfield, IL\",2,25,990\r\n"
       "\"Widget\",10,2.49,\"\",1\r\n"
       "\"Labor\",2.5,30.25,\"N\",1\r\n" +
           tail + ".5,\"Thanks, again\",\"Y\",\"Y\",\"N\",5.75\r\n"},
      {"DoubleExponents",
       "\"L\",\"Jane Doe\",\"1 Main St\",\"Springfield, IL\",2D+00,2.5D+01,9.9D+02\r\n"
       "\"Widget\",1D+01,2.49D0,\"\",1D0\r\n"
       "\"Labor\",25D-01,3.025D+01,\"N\",+1\r\n" +
           tail + "5D-01,\"Thanks, again\",\"Y\",\"Y\",\"N\",5.75d+0\r\n"},
      {"ExponentsAndLineFeeds",
       "\"L\",\"Jane Doe\",\"1 Main St\",\"Springfield, IL\",2,25,9.9E+02\n"
       "\"Widget\",1E1,2.49,\"\",1\n"
       "\"Labor\",2.5,30.25,\"N\",1\n" +
           tail + "5E-01,\"Thanks, again\",\"Y\",\"Y\",\"N\",5.75\n"},
  };
  InvoiceSheet want;
  want.list_code = "L";
  want.customer_name = "Jane Doe";
  want.customer_address = "1 Main St";
  want.customer_city = "Springfield, IL";
  want.item_count = 2;
  want.item_capacity = 25;
  want.items[1] = {.description = "Widget",
                   .quantity = 10,
                   .quantity_given = 1,
                   .unit_price = 2.49f,
                   .non_taxable = ""};
  want.items[2] = {.description = "Labor",
                   .quantity = 2.5f,
                   .quantity_given = 1,
                   .unit_price = 30.25f,
                   .non_taxable = "N"};
  want.discount_percent = 0.5f;
  want.comment = "Thanks, again";
  want.city_tax_flag = "Y";
  want.state_tax_flag = "Y";
  want.third_tax_flag = "N";
  want.shipping_charge = 5.75f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    testing::prepare(s);
    s.write_file("A:OLD.INV", c.file);
    load(s, "OLD.INV");
    s.run();
    expect_same_sheet(s.program().sheet, want);
    EXPECT_EQ(s.program().state.serial_number.value(), 990);
    EXPECT_FALSE(error_shown(s, 62));
  }
}

// A file that cannot be loaded whole changes nothing: not the sheet, not the
// serial number, not the number held for a loaded document.
TEST(DataFile, AFileThatFailsLeavesTheSheetAsItWas) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no such file
    std::string bytes;
    int error;
  };
  const std::string header = "\"L\",\"Bad\",\"\",\"\",";
  const std::string last = "0,\"x\",\"Y\",\"Y\",\"N\",0\r\n";
  std::string slots_41;
  for (int k = 1; k <= 41; ++k) slots_41 += empty_slot;
  const Case cases[] = {
      {"Missing", nullptr, "", 53},
      {"Empty", "BAD.INV", "", 62},
      {"EndsInTheSlots", "BAD.INV", header + "2,25,777\r\n\"Widget\",10,2.49,\"\",1\r\n\"Lab", 62},
      {"EndsBeforeTheLastLine", "BAD.INV", header + "0,25,777\r\n" + empty_slots_after(0), 62},
      {"CapacityOf41", "BAD.INV", header + "1,41,777\r\n" + slots_41 + last, 62},
      {"MoreItemsThanSlots", "BAD.INV", header + "26,25,777\r\n" + empty_slots_after(0) + last, 62},
      {"CapacityOfMinusOne", "BAD.INV", header + "0,-1,777\r\n" + last, 62},
      {"CapacityOf1E9", "BAD.INV", header + "1,1E9,777\r\n" + empty_slots_after(0) + last, 62},
      // Found by the fuzzer: a negative count with slots to hold it.
      {"NegativeItemCount", "BAD.INV", header + "-2,25,777\r\n" + empty_slots_after(0) + last, 62},
      {"NegativeCountAndCapacity", "BAD.INV", header + "-2,-1,777\r\n" + last, 62},
      // Files that are not documents, or whose items are out of their places.
      {"TheSetupFile", "BAD.INV", testing::sheet_setup_text({}), 62},
      {"ASerialNumberFile", "BAD.INV", "1001\r\n", 62},
      {"AnotherKind", "BAD.INV",
       "\"X\",\"Bad\",\"\",\"\",0,25,777\r\n" + empty_slots_after(0) + last, 62},
      {"ATextForTheSerialNumber", "BAD.INV",
       header + "0,25,\"777\"\r\n" + empty_slots_after(0) + last, 62},
      {"ANumberForTheCustomer", "BAD.INV",
       "\"L\",1,\"\",\"\",0,25,777\r\n" + empty_slots_after(0) + last, 62},
      {"AnItemLineShort", "BAD.INV",
       header + "1,25,777\r\n\"Widget\",10,\"\",1\r\n" + empty_slots_after(1) + last, 62},
      {"AWordForAPrice", "BAD.INV",
       header + "1,25,777\r\n\"Widget\",10,abc,\"\",1\r\n" + empty_slots_after(1) + last, 62},
      {"AnUnquotedFlag", "BAD.INV",
       header + "0,25,777\r\n" + empty_slots_after(0) + "0,\"x\",Y,\"Y\",\"N\",0\r\n", 62},
      {"ACommentWithADoubleQuote", "BAD.INV",
       header + "0,25,777\r\n" + empty_slots_after(0) + "0,your order\",\"Y\",\"Y\",\"N\",0\r\n",
       62},
      {"ATextRunningOnPastItsQuote", "BAD.INV",
       header + "0,25,777\r\n" + empty_slots_after(0) + "0,\"x\"y,\"Y\",\"Y\",\"N\",0\r\n", 62},
      {"BinaryBytes", "BAD.INV",
       std::string("\x7f"
                   "ELF\x02\x01\x01\x00\x00",
                   9),
       62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    testing::prepare(s);
    s.write_file("A:DOC.INV",
                 "\"L\",\"Jane Doe\",\"\",\"\",1,25,990\r\n\"Widget\",10,2.49,\"\",1\r\n" +
                     empty_slots_after(1) + last);
    if (c.file) s.write_file(std::string("A:") + c.file, c.bytes);
    load(s, "DOC.INV");
    back_to_menu(s);
    load(s, "BAD.INV");
    s.run();

    EXPECT_TRUE(error_shown(s, c.error)) << s.row(25);
    const Program& p = s.program();
    EXPECT_EQ(p.sheet.customer_name, "Jane Doe");
    EXPECT_EQ(p.sheet.item_count, 1);
    EXPECT_EQ(p.sheet.item_capacity, 25);
    EXPECT_EQ(p.sheet.items[1].description, "Widget");
    EXPECT_EQ(p.state.serial_number.value(), 990);
    EXPECT_EQ(p.state.held_serial_number, SerialNumber(1001));
  }
}

// Loading a document made under 990 while the running number is 1005, then
// one made under 777 without finishing the first.
TEST(DataFile, ALoadedDocumentKeepsItsOwnNumberAndQuitBringsTheRunningOneBack) {
  Session s;
  testing::prepare(s);
  s.write_file("INVN", "1005\r\n");
  const std::string rest =
      "\"Widget\",10,2.49,\"\",1\r\n" + empty_slots_after(1) + "0,\"x\",\"Y\",\"Y\",\"N\",0\r\n";
  s.write_file("A:D990.INV", "\"L\",\"Jane Doe\",\"\",\"\",1,25,990\r\n" + rest);
  s.write_file("A:D777.INV", "\"L\",\"John Roe\",\"\",\"\",1,25,777\r\n" + rest);
  load(s, "D990.INV");
  back_to_menu(s);
  load(s, "D777.INV");
  back_to_menu(s);
  // R does nothing while a number is held; Q restores it without advancing.
  s.type("R").type("Q");
  s.run();

  EXPECT_TRUE(s.was_shown(1, 3, "INVOICE Number: 990 "));
  EXPECT_TRUE(s.was_shown(1, 3, "INVOICE Number: 777 "));
  EXPECT_FALSE(s.was_shown(1, 1, "Please enter STARTING invoice number: "));
  EXPECT_FALSE(s.was_shown(12, 27, "Saving new serial number..."));
  EXPECT_TRUE(s.ended());
  EXPECT_EQ(s.read_file("INVN"), "1005\r\n");
  EXPECT_EQ(s.program().state.serial_number.value(), 1005);
  EXPECT_FALSE(s.program().state.held_serial_number);
}

TEST(DataFile, AFailedSaveLeavesTheOlderFileAndNoTrace) {
  for (const DiskError fault : {DiskError::no_space, DiskError::read_only, DiskError::io_error}) {
    Session s;
    testing::prepare(s);
    s.write_file("A:JOB.INV", example_file);
    s.program().sheet.customer_name = "Jane Doe";
    s.disk().fail_write_at(100, fault, {.file = "A:JOB.INV"});
    save(s, "JOB.INV");
    s.run();
    EXPECT_TRUE(error_shown(s, testing::error_number(fault))) << s.row(25);
    EXPECT_EQ(s.read_file("A:JOB.INV"), example_file);
    EXPECT_EQ(names_in(s.drive('A')), std::vector<std::string>{"JOB.INV"});
  }
}

// A name that would leave the drive's folder beeps and the name is asked
// again on the same row; the next answer is taken.
// A name that leaves the drive, and a wildcard, which would make a file that
// F1 could never delete.
TEST(DataFile, ARefusedNameIsAskedAgain) {
  const std::string names[] = {"../OUT.INV",   "..\\OUT.INV", "SUB/../../OUT.INV",
                               "/tmp/OUT.INV", "\\OUT.INV",   "X" + key::f1.code(),
                               "*.INV",        "OUT.IN?"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Session s;
    testing::prepare(s);
    s.write_file("A:OLD.INV", "x");
    s.program().sheet.customer_name = "Jane Doe";
    save(s, name);
    s.run();
    EXPECT_EQ(s.beeps(), 1);
    // Rule, empty line, one entry, free space, rule: the question on row 6.
    EXPECT_EQ(s.text(6, 1, 80),
              "Enter filename (8 char.Max + 3 char.Max extension):" + std::string(29, ' '));
    EXPECT_EQ(s.row(7), std::string(80, ' '));
    EXPECT_EQ(s.screen().cursor_row(), 6);
    EXPECT_EQ(s.screen().cursor_col(), 52);
    EXPECT_FALSE(std::filesystem::exists(s.drive('A').parent_path() / "OUT.INV"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(s.drive('A')))
      ++entries;
    EXPECT_EQ(entries, 1u);  // OLD.INV alone
  }
}

TEST(DataFile, AfterARefusedNameTheNextIsSaved) {
  Session s;
  testing::prepare(s);
  s.write_file("A:OLD.INV", "x");
  s.program().sheet.customer_name = "Jane Doe";
  save(s, "../job.inv").type("sub/job.inv\r");
  std::filesystem::create_directory(s.drive('A') / "SUB");
  s.run();
  EXPECT_TRUE(testing::at_main_menu(s));
  EXPECT_TRUE(
      s.read_file("A:SUB/JOB.INV").starts_with("\"L\",\"Jane Doe\",\"\",\"\",0,25,1001\r\n"));
}

TEST(DataFile, EscAtTheDriveQuestionSavesAndLoadsNothing) {
  for (const Key command : {key::f8, key::f9}) {
    Session s;
    testing::prepare(s);
    s.write_file("A:OLD.INV", example_file);
    s.program().sheet.customer_name = "Jane Doe";
    s.press(command).type("Q").press(key::esc);
    s.run();
    EXPECT_TRUE(testing::at_main_menu(s));
    // Q is no drive: a beep, and the question again.
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(s.program().sheet.customer_name, "Jane Doe");
    EXPECT_EQ(names_in(s.drive('A')), std::vector<std::string>{"OLD.INV"});
  }
}

TEST(DataFile, AnEmptyNameNamesNoFile) {
  Session s;
  testing::prepare(s);
  s.write_file("A:OLD.INV", example_file);
  save(s, "");
  s.run();
  EXPECT_TRUE(error_shown(s, 64)) << s.row(25);
  EXPECT_EQ(names_in(s.drive('A')), std::vector<std::string>{"OLD.INV"});
}

}  // namespace
}  // namespace korvane
