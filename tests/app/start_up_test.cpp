// Start-up and the main screen it ends in, through the whole program.
#include <gtest/gtest.h>

#include <string>

#include "support/session.h"

namespace korvane {
namespace {

using testing::Session;
using testing::SessionOptions;
using testing::setup_file_text;

struct Pair {
  int fg, bg;  // bg as shown: its three low bits
};

::testing::AssertionResult has_pair(const Cell& cell, Pair pair) {
  if (cell.fg() == pair.fg && cell.bg() == pair.bg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "cell '" << static_cast<int>(cell.ch) << "' is " << cell.fg() << " on " << cell.bg()
         << ", expected " << pair.fg << " on " << pair.bg;
}

struct SchemeCase {
  const char* scheme;
  Pair normal, accent, bar, frame;
};

class MainScreen : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(MainScreen, DrawsEveryRowOfTheLayoutInItsPair) {
  const SchemeCase& c = GetParam();
  Session s;
  s.write_file("INVSETUP", setup_file_text(c.scheme));
  s.write_file("INVN", "1001\r\n");
  s.run();
  ASSERT_EQ(s.fatal_error(), 0);

  // Row 1: the number ends in column 22.
  EXPECT_EQ(s.text(1, 1, 24), "  INVOICE Number: 1001  ");
  EXPECT_EQ(s.text(1, 38, 4), "MENU");
  EXPECT_EQ(s.text(1, 69, 12), "03-05-1990  ");
  EXPECT_TRUE(has_pair(s.cell(1, 3), c.normal));
  EXPECT_TRUE(has_pair(s.cell(1, 20), c.normal));

  // The frame.
  EXPECT_EQ(s.row(2), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(s.row(8), "\xCC" + std::string(78, '\xCD') + "\xB9");
  EXPECT_EQ(s.row(10), s.row(8));
  EXPECT_EQ(s.row(14), "\xC8" + std::string(78, '\xCD') + "\xBC");
  for (int row : {3, 4, 5, 6, 7, 9, 11, 12, 13}) {
    EXPECT_EQ(s.cell(row, 1).ch, 0xBA) << row;
    EXPECT_EQ(s.cell(row, 80).ch, 0xBA) << row;
    EXPECT_TRUE(has_pair(s.cell(row, 80), c.frame)) << row;
  }
  EXPECT_TRUE(has_pair(s.cell(2, 40), c.frame));
  EXPECT_TRUE(has_pair(s.cell(14, 1), c.frame));

  // The labels, the bar on the first.
  EXPECT_EQ(s.text(3, 4, 15), " New Sheet     ");
  EXPECT_EQ(s.text(7, 4, 15), " Delete Item   ");
  EXPECT_EQ(s.text(3, 40, 19), " Sales Tax Status  ");
  EXPECT_EQ(s.text(7, 40, 19), " Form Feed 1 Page  ");
  EXPECT_TRUE(has_pair(s.cell(3, 4), c.bar));
  EXPECT_TRUE(has_pair(s.cell(3, 18), c.bar));
  EXPECT_TRUE(has_pair(s.cell(4, 5), c.accent));
  EXPECT_TRUE(has_pair(s.cell(3, 41), c.accent));
  EXPECT_FALSE(s.screen().cursor_visible());

  // Row 9 and its key names.
  EXPECT_EQ(s.text(9, 3, 75),
            "F1 Dir.   Q Quit   F3 Clear Sheet     F4 Color/Mono   F5 Setup   F6 Help   ");
  for (int col : {3, 4, 13, 22, 41, 57, 68, 69})
    EXPECT_TRUE(has_pair(s.cell(9, col), c.accent)) << col;
  for (int col : {6, 15, 25, 44, 60, 71}) EXPECT_TRUE(has_pair(s.cell(9, col), c.normal)) << col;

  // The customer block and row 25.
  EXPECT_EQ(s.text(11, 4, 13), "Customer  :  ");
  EXPECT_EQ(s.text(25, 25, 30), "[F8] Load Data  [F9] Save Data");
  EXPECT_TRUE(has_pair(s.cell(25, 26), c.accent));
  EXPECT_TRUE(has_pair(s.cell(25, 43), c.accent));
  EXPECT_TRUE(has_pair(s.cell(25, 30), c.normal));

  // The banner: full blocks in rows 16-20, columns 3-77 only, and no
  // "BEING USED AS" line for INVOICE.
  int blocks = 0;
  for (int row = 15; row <= 21; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (s.cell(row, col).ch != 0xDB) continue;
      ++blocks;
      EXPECT_TRUE(row >= 16 && row <= 20 && col >= 3 && col <= 77) << row << "," << col;
      EXPECT_TRUE(has_pair(s.cell(row, col), c.normal));
    }
  }
  EXPECT_GT(blocks, 100);
  EXPECT_EQ(s.row(22), std::string(80, ' '));
  // The background of the cleared screen is the normal pair.
  EXPECT_TRUE(has_pair(s.cell(24, 40), c.normal));
}

INSTANTIATE_TEST_SUITE_P(Schemes, MainScreen,
                         ::testing::Values(SchemeCase{"1", {7, 0}, {15, 0}, {0, 7}, {7, 0}},
                                           SchemeCase{"2", {15, 1}, {15, 1}, {15, 4}, {15, 1}},
                                           SchemeCase{"3", {15, 0}, {14, 0}, {14, 1}, {9, 0}}),
                         [](const auto& param) {
                           return std::string("Scheme") + param.param.scheme;
                         });

TEST(MainScreen, AnotherDocumentNameShowsTheBeingUsedAsLine) {
  Session s;
  s.write_file("INVSETUP", setup_file_text("3", "STATEMENT"));
  s.write_file("INVN", "1001\r\n");
  s.run();
  EXPECT_EQ(s.text(1, 3, 25), "STATEMENT Number: 1001   ");
  EXPECT_EQ(s.text(22, 1, 36), "  BEING USED AS STATEMENT WRITER    ");
  EXPECT_TRUE(has_pair(s.cell(22, 3), {15, 0}));
  EXPECT_TRUE(has_pair(s.cell(22, 17), {14, 0}));
  EXPECT_TRUE(has_pair(s.cell(22, 25), {14, 0}));
  EXPECT_TRUE(has_pair(s.cell(22, 27), {15, 0}));
}

TEST(MainScreen, ACustomerHidesTheBanner) {
  Session s;
  s.write_file("INVSETUP", setup_file_text("3", "STATEMENT"));
  s.program().sheet.customer_name = "Jane Doe";
  s.program().sheet.customer_city = "Springfield";
  s.run();
  EXPECT_EQ(s.text(11, 16, 11), " Jane Doe  ");
  EXPECT_EQ(s.text(12, 16, 3), "   ");
  EXPECT_EQ(s.text(13, 16, 14), " Springfield  ");
  for (int row = 16; row <= 22; ++row) EXPECT_EQ(s.row(row), std::string(80, ' ')) << row;
}

// Rows 2 to 14 of the main screen: the double frame and the labels in it.
void expect_frame_intact(const Session& s) {
  EXPECT_EQ(s.row(2), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(s.row(8), "\xCC" + std::string(78, '\xCD') + "\xB9");
  EXPECT_EQ(s.row(10), s.row(8));
  EXPECT_EQ(s.row(14), "\xC8" + std::string(78, '\xCD') + "\xBC");
  for (int row : {3, 4, 5, 6, 7, 9, 11, 12, 13}) {
    EXPECT_EQ(s.cell(row, 1).ch, 0xBA) << row;
    EXPECT_EQ(s.cell(row, 80).ch, 0xBA) << row;
  }
  EXPECT_EQ(s.text(3, 4, 15), " New Sheet     ");
  EXPECT_EQ(s.text(9, 3, 7), "F1 Dir.");
  EXPECT_EQ(s.text(1, 38, 4), "MENU");
}

// Control codes that reached the texts from hand-edited files are drawn as
// their glyphs: the screen is neither homed, cleared, scrolled nor moved.
TEST(MainScreen, ControlCodesInStoredTextsLeaveTheFrameIntact) {
  // Octal escapes, so that no letter after a code is read as part of it.
  const std::string name = "AB\013\014\012\015\007CD";
  Session s;
  s.write_file("INVSETUP", setup_file_text("1", name));
  s.write_file("INVN", "1001\r\n");
  s.program().sheet.customer_name = "Jane\013\012Doe";
  s.program().sheet.customer_city = "\032Z\036\037\034\035";
  s.run();
  ASSERT_EQ(s.fatal_error(), 0);
  expect_frame_intact(s);
  EXPECT_EQ(s.text(1, 1, 26), "  " + name + " Number: 1001  ");
  EXPECT_EQ(s.text(11, 16, 12), " Jane\013\012Doe  ");
  EXPECT_EQ(s.text(13, 16, 9), " \032Z\036\037\034\035  ");
  EXPECT_EQ(s.beeps(), 0);

  // Without a customer the name is also on the "BEING USED AS" line.
  Session bare;
  bare.write_file("INVSETUP", setup_file_text("1", name));
  bare.run();
  expect_frame_intact(bare);
  EXPECT_EQ(bare.text(22, 1, 33), "  BEING USED AS " + name + " WRITER ");
  EXPECT_EQ(bare.text(23, 1, 3), "   ");
  EXPECT_EQ(bare.beeps(), 0);
}

// The title row never wraps or scrolls and ends before "MENU": what does not
// fit is cut from the name, never from the number.
struct TitleCase {
  const char* name;
  std::string document_name;
  const char* invn;
  std::string row_1;  // columns 1 to 41
};

class TitleRow : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleRow, EndsBeforeMenu) {
  const TitleCase& c = GetParam();
  Session s;
  s.write_file("INVSETUP", setup_file_text("1", c.document_name));
  s.write_file("INVN", c.invn);
  s.program().sheet.customer_name = "Jane";  // no banner, so row 22 stays blank
  s.run();
  ASSERT_EQ(s.fatal_error(), 0);
  EXPECT_EQ(s.text(1, 1, 41), c.row_1);
  EXPECT_EQ(s.text(1, 69, 10), "03-05-1990");
  expect_frame_intact(s);
  for (int row = 15; row <= 24; ++row) EXPECT_EQ(s.row(row), std::string(80, ' ')) << row;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TitleRow,
    ::testing::Values(TitleCase{"SixteenLetters", "ABCDEFGHIJKLMNOP", "20260001\r\n",
                                "  ABCDEFGHIJKLMNOP Number: 20260001  MENU"},
                      TitleCase{"LongNameGivesWay", std::string(230, 'N'), "1001\r\n",
                                "  " + std::string(21, 'N') + " Number: 1001 MENU"},
                      TitleCase{"TenDigitsCutTheName", "ABCDEFGHIJKLMNOP", "9999999999\r\n",
                                "  ABCDEFGHIJKLMNO Number: 9999999999 MENU"},
                      TitleCase{"HugeNumber", "INVOICE", "1e30\r\n",
                                "  INV Number: 1.000000015047466E+030 MENU"},
                      TitleCase{"TabsInTheName", "\t\t\t\t\tX", "1001\r\n",
                                std::string(23, ' ') + " Number: 1001 MENU"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(StartUp, MissingSetupFileIsFatalBeforeAnythingIsDrawn) {
  Session s(SessionOptions{.deliver_invsetup = false});
  s.write_file("INVN", "1001\r\n");
  s.run();
  EXPECT_EQ(s.fatal_error(), 53);
  EXPECT_FALSE(s.ended());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.row(row), std::string(80, ' ')) << row;
}

// A setup file that ends early, holds a number beyond single precision (main
// names the file, see the command-line tests) or a text with a double quote,
// which cannot have been written there, ends the program before any screen.
TEST(StartUp, ADamagedSetupFileIsFatal) {
  struct Case {
    const char* what;
    std::string find;
    std::string replacement;  // from `find` to the end of the file when empty
    int error;
  };
  const Case cases[] = {
      {"ends early", "1,196", "", 62},
      {"a number beyond single precision", "1,196", "1E39,196", 6},
      {"a text with a double quote", ",\"\",", ",ab\"c,", 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    std::string setup = setup_file_text();
    const std::size_t at = setup.find(c.find);
    if (c.replacement.empty())
      setup.resize(at);
    else
      setup.replace(at, c.find.size(), c.replacement);
    s.write_file("INVSETUP", setup);
    s.run();
    EXPECT_EQ(s.fatal_error(), c.error);
    EXPECT_EQ(s.row(1), std::string(80, ' '));
  }
}

// An INVN that is there but holds no one number ends the start-up as a
// damaged setup file does, before the menu shows any number; the file stays
// as it was. A number the program could not hold is no number either.
TEST(StartUp, ASerialFileThatHoldsNoNumberEndsTheStartUp) {
  struct Case {
    std::string invn;
    int error;
  };
  const Case cases[] = {
      {"abc\r\n", 62},
      {std::string("\x01\x00\xfe", 3), 62},
      {"", 62},
      {"\r\n", 62},
      {"\"1001\"\r\n", 62},
      {"1001,5\r\n", 62},
      {"1001 2\r\n", 62},
      {"1001\r\n1002\r\n", 62},
      {"12abc\r\n", 62},
      {"1E39\r\n", 6},
      {"51,\r\n", 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invn);
    Session s;
    s.write_file("INVSETUP", setup_file_text());
    s.write_file("INVN", c.invn);
    s.type("\r").wait(1);
    s.run();
    EXPECT_EQ(s.fatal_error(), c.error);
    EXPECT_FALSE(s.was_shown(1, 3, "INVOICE Number:"));
    EXPECT_EQ(s.read_file("INVN"), c.invn);
  }
}

// The forms a hand or another program may leave: blanks, LF or no line end,
// a Ctrl-Z, an empty line after the number.
TEST(StartUp, ASerialFileInAnyOfItsFormsIsRead) {
  for (const char* invn : {"1001\r\n", "1001", " 1001 \r\n", "1001\n", "1001\r\n\x1a junk",
                           "1001\r\n\r\n", "1.001E+03\r\n"}) {
    SCOPED_TRACE(invn);
    Session s;
    s.write_file("INVSETUP", setup_file_text());
    s.write_file("INVN", invn);
    s.run();
    EXPECT_EQ(s.fatal_error(), 0);
    EXPECT_EQ(s.text(1, 1, 24), "  INVOICE Number: 1001  ");
  }
}

TEST(StartUp, MissingSerialFileIsReportedThenTheMenuShowsZero) {
  Session s(SessionOptions{.deliver_invn = false});
  s.write_file("INVSETUP", setup_file_text());
  s.run();
  EXPECT_EQ(s.fatal_error(), 0);
  EXPECT_EQ(s.row(25), "Error No. 53 has occured. [ENTER] for menu: ? " + std::string(34, ' '));
  EXPECT_EQ(s.row(1), std::string(80, ' '));
}

TEST(StartUp, AfterTheSerialFileReportEnterShowsTheMenuWithZero) {
  Session s(SessionOptions{.deliver_invn = false});
  s.write_file("INVSETUP", setup_file_text());
  s.type("\r");
  s.run();
  EXPECT_EQ(s.text(1, 1, 21), "  INVOICE Number: 0  ");
  EXPECT_EQ(s.text(1, 38, 4), "MENU");
  EXPECT_FALSE(s.has_file("INVN"));
}

}  // namespace
}  // namespace korvane
