// The serial number when a sheet is finished by Quit or the clear-sheet
// dialog, and Reset Serial No., through the whole program.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/serial_number.h"
#include "support/session.h"

namespace korvane {
namespace {

using testing::Session;
using testing::SessionOptions;
using testing::setup_file_text;

enum class Finish { quit, clear_entire, clear_but_customer };
enum class After { ended, restarted, at_menu };

struct SerialCase {
  const char* name;
  Finish finish;
  double held;           // > 0: a loaded document is current
  const char* customer;  // customer_name
  double serial;         // in memory afterwards
  const char* invn;      // the file afterwards
  After after;
};

class SerialRules : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialRules, FinishingASheet) {
  const SerialCase& c = GetParam();
  const bool saves = std::string(c.invn) != "1001\r\n";
  SessionOptions options;
  // Where nothing may be saved, any write would show an error report.
  if (!saves) options.fail_writes_with = 61;
  Session s(options);
  s.write_file("INVSETUP", setup_file_text("1"));
  s.write_file("INVN", "1001\r\n");
  Program& p = s.program();
  if (c.held != 0) p.state.held_serial_number = SerialNumber(c.held);
  p.sheet.customer_name = c.customer;
  p.sheet.item_count = 3;
  switch (c.finish) {
    case Finish::quit:
      s.type("Q");
      break;
    case Finish::clear_entire:
      s.press(key::f3).type("1");
      break;
    case Finish::clear_but_customer:
      s.press(key::f3).type("2");
      break;
  }
  s.run();

  EXPECT_EQ(s.read_file("INVN"), c.invn);
  EXPECT_EQ(p.state.serial_number.value(), c.serial);
  EXPECT_FALSE(p.state.held_serial_number);
  EXPECT_EQ(s.ended(), c.after == After::ended);
  EXPECT_NE(s.text(25, 1, 9), "Error No.");
  // An advance shows its message while the number is written, also when the
  // program ends at once; a restore shows none.
  EXPECT_EQ(s.was_shown(12, 27, "Saving new serial number..."), c.serial == 1002);
  if (c.after == After::ended) {
    // Quit leaves the screen cleared in white on black.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(s.cell(1, 1).attr, 0x07);
    EXPECT_EQ(s.cell(25, 80).attr, 0x07);
  }
  if (c.after == After::restarted) {
    // Start-up ran again: the sheet is empty and the number is the file's.
    EXPECT_EQ(p.sheet.item_count, 0);
    EXPECT_EQ(p.sheet.customer_name, "");
    EXPECT_EQ(s.text(1, 38, 4), "MENU");
    EXPECT_EQ(s.text(1, 3, 16), "INVOICE Number: ");
    EXPECT_EQ(s.text(1, 19, 4), std::string(c.invn).substr(0, 4));
  }
  if (c.after == After::at_menu) {
    EXPECT_EQ(p.sheet.customer_name, c.customer);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerialRules,
    ::testing::Values(SerialCase{"QuitLoadedRestores", Finish::quit, 1500, "Jane", 1500, "1500\r\n",
                                 After::ended},
                      SerialCase{"QuitWithCustomerAdvances", Finish::quit, 0, "Jane", 1002,
                                 "1002\r\n", After::ended},
                      SerialCase{"QuitWithoutCustomerSavesNothing", Finish::quit, 0, "", 1001,
                                 "1001\r\n", After::ended},
                      SerialCase{"ClearEntireLoadedRestores", Finish::clear_entire, 1500, "Jane",
                                 1500, "1500\r\n", After::restarted},
                      SerialCase{"ClearEntireWithCustomerAdvances", Finish::clear_entire, 0, "Jane",
                                 1002, "1002\r\n", After::restarted},
                      SerialCase{"ClearEntireWithoutCustomerSavesNothing", Finish::clear_entire, 0,
                                 "", 1001, "1001\r\n", After::restarted},
                      SerialCase{"ClearButCustomerLoadedRestoresWithoutSaving",
                                 Finish::clear_but_customer, 1500, "Jane", 1500, "1001\r\n",
                                 After::at_menu},
                      SerialCase{"ClearButCustomerWithCustomerAdvances", Finish::clear_but_customer,
                                 0, "Jane", 1002, "1002\r\n", After::at_menu},
                      SerialCase{"ClearButCustomerWithoutCustomerAdvancesToo",
                                 Finish::clear_but_customer, 0, "", 1002, "1002\r\n",
                                 After::at_menu}),
    [](const auto& param) { return std::string(param.param.name); });

// A failed save: the report, then the main menu; the quit
// or restart that was to follow does not happen.
TEST(SerialRules, FailedSaveOnQuitLeavesTheProgramAtTheMenu) {
  Session s(SessionOptions{.fail_writes_with = 61});
  s.write_file("INVSETUP", setup_file_text("1"));
  s.write_file("INVN", "1001\r\n");
  s.program().sheet.customer_name = "Jane";
  s.type("Q");
  s.run();
  EXPECT_EQ(s.text(25, 1, 46), "Error No. 61 has occured. [ENTER] for menu: ? ");
  EXPECT_FALSE(s.ended());
}

// A save that fails uses up no number: the number in memory changes only once
// INVN has taken it, however often the operator tries.
struct FailedSaveCase {
  const char* name;
  std::vector<Key> keys;          // one finishing of the sheet
  double held;                    // > 0: a document loaded over the running 1001
  const char* title;              // row 1 after the failures
  const char* saved;              // INVN once the disk takes the next try
};

class FailedSaves : public ::testing::TestWithParam<FailedSaveCase> {};

TEST_P(FailedSaves, LeaveTheNumberInMemoryUnchanged) {
  const FailedSaveCase& c = GetParam();
  for (const bool disk_recovers : {false, true}) {
    SCOPED_TRACE(disk_recovers ? "then the disk works" : "three failures");
    Session s;
    s.write_file("INVSETUP", setup_file_text("1"));
    s.write_file("INVN", "1001\r\n");
    for (int i = 0; i < 3; ++i) s.disk().fail_create(testing::DiskError::no_space, {"INVN", true});
    Program& p = s.program();
    p.sheet.customer_name = "Jane";
    if (c.held != 0) p.state.held_serial_number = SerialNumber(c.held);
    for (int i = 0; i < 3; ++i) {
      for (const auto& k : c.keys) s.press(k);
      s.wait(0.5).type("\r");  // the error report's line
    }
    if (disk_recovers) {
      for (const auto& k : c.keys) s.press(k);
    }
    s.run();
    if (disk_recovers) {
      EXPECT_EQ(s.read_file("INVN"), c.saved);
      continue;
    }
    EXPECT_EQ(s.disk().failures(), 3);
    EXPECT_FALSE(s.ended());
    EXPECT_EQ(s.read_file("INVN"), "1001\r\n");
    EXPECT_EQ(s.text(1, 1, 37), c.title);
    EXPECT_EQ(p.state.held_serial_number.value_or(SerialNumber()).value(), c.held);
    EXPECT_EQ(s.text(11, 16, 6), " Jane ");
    // The error report stays as it is.
    EXPECT_TRUE(s.was_shown(25, 1, "Error No. 61 has occured. [ENTER] for menu: ? "));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedSaves,
    ::testing::Values(
        FailedSaveCase{"Quit", {Key('Q')}, 0, "  INVOICE Number: 1001               ", "1002\r\n"},
        FailedSaveCase{"ClearEntire",
                       {key::f3, Key('1')},
                       0,
                       "  INVOICE Number: 1001               ",
                       "1002\r\n"},
        FailedSaveCase{"ClearButCustomer",
                       {key::f3, Key('2')},
                       0,
                       "  INVOICE Number: 1001               ",
                       "1002\r\n"},
        FailedSaveCase{"QuitALoadedDocument",
                       {Key('Q')},
                       1500,
                       "  INVOICE Number: 1001               ",
                       "1500\r\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Serial numbers beyond single precision: exact, and advancing by one.

struct BigSerialCase {
  const char* name;
  const char* invn;   // INVN at start-up
  const char* typed;  // typed at Reset Serial No. first, or nothing
  const char* reset;  // the number on the menu after the reset
  const char* next;   // INVN after "Clear entire invoice" advanced it
  const char* title;  // row 1 up to "MENU", after the restart
};

class BigSerials : public ::testing::TestWithParam<BigSerialCase> {};

TEST_P(BigSerials, AdvanceByOneAndKeepTheirFileForm) {
  const BigSerialCase& c = GetParam();
  Session s;
  s.write_file("INVSETUP", setup_file_text("1"));
  s.write_file("INVN", c.invn);
  s.program().sheet.customer_name = "Jane";
  // The pause lets the menu be shown with the number just typed.
  if (*c.typed != '\0') s.type("R").type(c.typed).type("\r").wait(0.5);
  s.press(key::f3).type("1");
  s.run();
  EXPECT_EQ(s.read_file("INVN"), c.next);
  EXPECT_EQ(s.text(1, 1, 37), c.title);
  if (*c.typed != '\0') {
    EXPECT_TRUE(s.was_shown(1, 1, std::string("  INVOICE Number:") + c.reset));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BigSerials,
    ::testing::Values(BigSerialCase{"Delivered", "1001\r\n", "", "", "1002\r\n",
                                    "  INVOICE Number: 1002               "},
                      BigSerialCase{"LastOfSinglePrecision", "16777215\r\n", "", "", "16777216\r\n",
                                    "  INVOICE Number: 16777216           "},
                      BigSerialCase{"PastSinglePrecision", "16777216\r\n", "", "", "16777217\r\n",
                                    "  INVOICE Number: 16777217           "},
                      BigSerialCase{"TenDigits", "9999999999\r\n", "", "", "10000000000\r\n",
                                    "  INVOICE Number: 10000000000        "},
                      BigSerialCase{"YearBasedReset", "1001\r\n", "20260001", " 20260001 ",
                                    "20260002\r\n", "  INVOICE Number: 20260002           "},
                      BigSerialCase{"FractionReset", "1001\r\n", "12.34", " 12.34000015258789 ",
                                    "13.34000015258789\r\n",
                                    "  INVOICE Number: 13.34000015258789  "},
                      BigSerialCase{"NegativeReset", "1001\r\n", "-2.5", "-2.5 ", "-1.5\r\n",
                                    "  INVOICE Number:-1.5                "}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Reset Serial No.

struct Menu {
  Session s;
  explicit Menu(SessionOptions options = {}) : s(options) {
    s.write_file("INVSETUP", setup_file_text("1"));
    s.write_file("INVN", "1001\r\n");
  }
};

TEST(ResetSerialNumber, AsksOnAClearedScreen) {
  Menu m;
  m.s.type("r");
  m.s.run();
  EXPECT_EQ(m.s.row(1), "Please enter STARTING invoice number: " + std::string(42, ' '));
  EXPECT_EQ(m.s.screen().cursor_col(), 39);
  EXPECT_TRUE(m.s.screen().cursor_visible());
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(m.s.row(row), std::string(80, ' ')) << row;
}

TEST(ResetSerialNumber, EnterOnItsBarItemAsksToo) {
  Menu m;
  m.s.press(key::right).press(key::down).press(key::down).press(key::enter);
  m.s.run();
  EXPECT_EQ(m.s.text(1, 1, 38), "Please enter STARTING invoice number: ");
}

TEST(ResetSerialNumber, FiveHundredIsSavedAndShown) {
  Menu m;
  m.s.type("R500\r");
  m.s.run();
  EXPECT_EQ(m.s.read_file("INVN"), "500\r\n");
  EXPECT_EQ(m.s.text(1, 1, 22), "  INVOICE Number: 500 ");
}

TEST(ResetSerialNumber, ARestartReadsTheNewNumberBack) {
  Menu m;
  m.s.type("R500\r").press(key::f3).type("1");
  m.s.run();
  EXPECT_EQ(m.s.text(1, 1, 22), "  INVOICE Number: 500 ");
}

TEST(ResetSerialNumber, AnyValueIsTaken) {
  Menu m;
  m.s.type("r-2.5\r");
  m.s.run();
  EXPECT_EQ(m.s.read_file("INVN"), "-2.5\r\n");
  EXPECT_EQ(m.s.program().state.serial_number.value(), -2.5);
}

TEST(ResetSerialNumber, EscLeavesTheNumberAlone) {
  Menu m;
  m.s.type("R12").press(key::esc);
  m.s.run();
  EXPECT_EQ(m.s.text(1, 1, 23), "  INVOICE Number: 1001 ");
  EXPECT_EQ(m.s.read_file("INVN"), "1001\r\n");
}

TEST(ResetSerialNumber, DoesNothingWhileADocumentIsLoaded) {
  Menu m(SessionOptions{.fail_writes_with = 61});
  m.s.program().state.held_serial_number = SerialNumber(1500);
  // The bar stays where it was moved: the screen is not drawn again.
  m.s.press(key::down).type("R");
  m.s.run();
  EXPECT_EQ(m.s.text(1, 38, 4), "MENU");
  EXPECT_EQ(m.s.cell(4, 4).fg(), 0);
  EXPECT_EQ(m.s.cell(3, 4).fg(), 15);
  EXPECT_EQ(m.s.program().state.serial_number.value(), 1001);
}

TEST(ResetSerialNumber, AFailedSaveKeepsTheNumberInMemory) {
  Menu m(SessionOptions{.fail_writes_with = 61});
  m.s.type("R77\r");
  m.s.run();
  EXPECT_EQ(m.s.text(25, 1, 12), "Error No. 61");
  EXPECT_EQ(m.s.program().state.serial_number.value(), 77);
  EXPECT_EQ(m.s.read_file("INVN"), "1001\r\n");
}

// What a load sets aside, and what the held number then allows: a running
// number of 0 is not held, one below 0 is held without a document counting as
// loaded (and then refuses the clear-sheet choices), a second load keeps the
// first running number.
struct HeldCase {
  const char* what;
  std::optional<double> held_before;
  double running;
  std::optional<double> held_after;  // the running number is then the document's 990
  bool loaded, may_reset, may_clear;
};

TEST(HeldSerialNumber, ALoadSetsTheRunningNumberAsideAndTheHeldNumberDecides) {
  const HeldCase cases[] = {
      {"first load", std::nullopt, 1005, 1005, true, false, true},
      {"second load keeps the first number", 1005, 990.5, 1005, true, false, true},
      {"a fraction above 0 counts", std::nullopt, 0.5, 0.5, true, false, true},
      {"a running number of 0 is not held", std::nullopt, 0, std::nullopt, false, true, true},
      {"a negative one is held, no document loaded", std::nullopt, -3, -3, false, false, false},
      {"a load over a negative held number", -3, 777, 777, true, false, true},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramState state;
    if (c.held_before) state.held_serial_number = SerialNumber(*c.held_before);
    state.serial_number = SerialNumber(c.running);
    take_document_serial(state, SerialNumber(990));
    EXPECT_EQ(state.serial_number, SerialNumber(990));
    ASSERT_EQ(state.held_serial_number.has_value(), c.held_after.has_value());
    if (c.held_after) {
      EXPECT_EQ(state.held_serial_number->value(), *c.held_after);
    }
    EXPECT_EQ(document_loaded(state), c.loaded);
    EXPECT_EQ(serial_number_may_be_reset(state), c.may_reset);
    EXPECT_EQ(sheet_may_be_cleared(state), c.may_clear);
  }
}

}  // namespace
}  // namespace korvane
