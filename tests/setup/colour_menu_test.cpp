// The F4 colour menu, through the whole program.
#include <gtest/gtest.h>

#include <string>

#include "support/session.h"

namespace korvane {
namespace {

using testing::Session;
using testing::SessionOptions;
using testing::setup_file_text;

// Scheme 3, with a letterhead tab of 0, which is read as 40: any save
// therefore changes the file.
std::string unsaved_setup() {
  std::string text = setup_file_text("3");
  const auto at = text.find(",1,40,");
  return text.replace(at, 6, ",1,0,");
}

struct ColourMenu {
  Session s;
  explicit ColourMenu(SessionOptions options = {}) : s(options) {
    s.write_file("INVSETUP", unsaved_setup());
    s.write_file("INVN", "1001\r\n");
  }
};

TEST(ColourMenu, ShowsItsThreeLinesAndNothingElse) {
  ColourMenu m;
  m.s.press(key::f4);
  m.s.run();
  EXPECT_EQ(m.s.text(12, 30, 22), "[1] Monochrome monitor");
  EXPECT_EQ(m.s.text(13, 30, 18), "[2] Red/White/Blue");
  EXPECT_EQ(m.s.text(14, 30, 27), "[3] Blue/Yellow/White/Black");
  int filled = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) filled += m.s.cell(row, col).ch != ' ';
  }
  EXPECT_EQ(filled, 22 + 18 + 27 - 4);  // less the blanks inside the texts
  // Cleared in the normal pair of scheme 3.
  EXPECT_EQ(m.s.cell(1, 1).fg(), 15);
  EXPECT_EQ(m.s.cell(1, 1).bg(), 0);
}

struct ChoiceCase {
  const char* name;
  Key key;
  const char* stored;  // scheme in the file afterwards
  int normal_fg, normal_bg, bar_fg, bar_bg, frame_fg;
};

class ColourChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ColourChoice, SavesAndRedrawsTheMenuInTheScheme) {
  const ChoiceCase& c = GetParam();
  ColourMenu m;
  m.s.press(key::f4).press(c.key);
  m.s.run();
  // The setup is written after every key, a refused one too.
  EXPECT_EQ(m.s.read_file("INVSETUP"), setup_file_text(c.stored));
  EXPECT_EQ(m.s.program().setup.colour_scheme, c.stored);
  EXPECT_EQ(m.s.text(1, 38, 4), "MENU");
  EXPECT_EQ(m.s.cell(1, 38).fg(), c.normal_fg);
  EXPECT_EQ(m.s.cell(24, 1).bg(), c.normal_bg);
  EXPECT_EQ(m.s.cell(3, 4).fg(), c.bar_fg);
  EXPECT_EQ(m.s.cell(3, 4).bg(), c.bar_bg);
  EXPECT_EQ(m.s.cell(2, 1).fg(), c.frame_fg);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ColourChoice,
    ::testing::Values(ChoiceCase{"Monochrome", Key('1'), "1", 7, 0, 0, 7, 7},
                      ChoiceCase{"RedWhiteBlue", Key('2'), "2", 15, 1, 15, 4, 15},
                      ChoiceCase{"BlueYellow", Key('3'), "3", 15, 0, 14, 1, 9},
                      ChoiceCase{"EscKeepsTheScheme", key::esc, "3", 15, 0, 14, 1, 9},
                      ChoiceCase{"FourKeepsTheScheme", Key('4'), "3", 15, 0, 14, 1, 9},
                      ChoiceCase{"FunctionKeyKeepsTheScheme", key::f1, "3", 15, 0, 14, 1, 9}),
    [](const auto& param) { return std::string(param.param.name); });

// A scheme the program does not know (a hand-edited file) is drawn as scheme
// "1", readable; the stored value is kept, and written back as it is, until
// the operator chooses a scheme.
TEST(ColourMenu, AnUnknownSchemeIsDrawnAsMonochromeAndKept) {
  for (const char* scheme : {"4", "1 ", "", "0", "3x"}) {
    SCOPED_TRACE(std::string("scheme \"") + scheme + "\"");
    Session s;
    s.write_file("INVSETUP", setup_file_text(scheme));
    s.write_file("INVN", "1001\r\n");
    s.press(key::f4).press(key::esc);
    s.run();
    EXPECT_EQ(s.text(1, 38, 4), "MENU");
    const Cell& text = s.cell(1, 38);
    EXPECT_EQ(text.fg(), 7);
    EXPECT_EQ(text.bg(), 0);
    EXPECT_EQ(s.cell(3, 4).fg(), 0);  // the bar
    EXPECT_EQ(s.cell(3, 4).bg(), 7);
    EXPECT_EQ(s.cell(4, 5).fg(), 15);  // an item
    EXPECT_EQ(s.cell(2, 1).fg(), 7);   // the frame
    EXPECT_EQ(s.cell(24, 1).bg(), 0);
    EXPECT_EQ(s.program().setup.colour_scheme, scheme);
    EXPECT_EQ(s.read_file("INVSETUP"), setup_file_text(scheme));

    Session chosen;
    chosen.write_file("INVSETUP", setup_file_text(scheme));
    chosen.write_file("INVN", "1001\r\n");
    chosen.press(key::f4).type("2");
    chosen.run();
    EXPECT_EQ(chosen.read_file("INVSETUP"), setup_file_text("2"));
    EXPECT_EQ(chosen.cell(1, 38).bg(), 1);
  }
}

bool drawn_monochrome(const Session& s) {
  return s.text(1, 38, 4) == "MENU" && s.cell(1, 38).fg() == 7 && s.cell(1, 38).bg() == 0 &&
         s.cell(3, 4).fg() == 0 && s.cell(3, 4).bg() == 7 && s.cell(4, 5).fg() == 15 &&
         s.cell(2, 1).fg() == 7 && s.cell(24, 1).bg() == 0;
}

// A run that wants no colour (NO_COLOR) draws every scheme as the monochrome
// one; a scheme chosen with F4 is still stored, for the runs that want colour,
// and a restart keeps to monochrome.
TEST(ColourMenu, WithoutColourEverySchemeIsDrawnMonochromeAndTheChoiceIsStored) {
  for (const char* chosen : {"1", "2", "3"}) {
    SCOPED_TRACE(chosen);
    ColourMenu m;
    m.s.program().no_colour = true;
    m.s.wait(0.5).press(key::f4).type(chosen);
    m.s.run();
    EXPECT_TRUE(m.s.was_shown(1, 38, "MENU"));
    EXPECT_TRUE(drawn_monochrome(m.s));
    EXPECT_EQ(m.s.read_file("INVSETUP").substr(0, 4), std::string("\"") + chosen + "\",");
  }
  ColourMenu restarted;
  restarted.s.program().no_colour = true;
  // Clear Sheet, clear entire invoice: start-up runs again.
  restarted.s.press(key::f3).type("1");
  restarted.s.run();
  EXPECT_TRUE(drawn_monochrome(restarted.s));
  EXPECT_EQ(restarted.s.program().setup.colour_scheme, "3");
}

// The message stands on the screen while the file is written, also in a
// real terminal, which is brought up to date only when the program waits.
TEST(ColourMenu, TheOperatorSeesTheSavingMessage) {
  ColourMenu m;
  m.s.press(key::f4).type("4");
  m.s.run();
  EXPECT_TRUE(m.s.was_shown(12, 32, "Saving Setup file..."));
}

TEST(ColourMenu, AChosenSchemeIsTheNextStartUpsScheme) {
  ColourMenu m;
  m.s.press(key::f4).type("2").type("Q");
  m.s.run();
  ASSERT_TRUE(m.s.ended());
  Session next;
  next.write_file("INVSETUP", m.s.read_file("INVSETUP"));
  next.write_file("INVN", "1001\r\n");
  next.run();
  EXPECT_EQ(next.cell(1, 38).fg(), 15);
  EXPECT_EQ(next.cell(1, 38).bg(), 1);
}

// A failed save: the report, then the main menu in the new colours. Esc in a
// field after that still leads to the main menu.
TEST(ColourMenu, FailedSaveKeepsTheNewColoursAndEscThenLeadsToTheMainMenu) {
  ColourMenu m(SessionOptions{.fail_writes_with = 70});
  m.s.press(key::f4).type("1");
  m.s.run();
  EXPECT_EQ(m.s.text(25, 1, 12), "Error No. 70");
  EXPECT_EQ(m.s.read_file("INVSETUP"), unsaved_setup());

  ColourMenu again(SessionOptions{.fail_writes_with = 70});
  again.s.press(key::f4).type("1\r").type("R5").press(key::esc);
  again.s.run();
  EXPECT_FALSE(again.s.program().state.in_setup);
  EXPECT_EQ(again.s.text(1, 38, 4), "MENU");
  EXPECT_EQ(again.s.cell(1, 38).fg(), 7);
  EXPECT_EQ(again.s.cell(3, 4).bg(), 7);
  EXPECT_EQ(again.s.program().state.serial_number.value(), 1001);
}

}  // namespace
}  // namespace korvane
