// The documentation pages (F6) through the scripted session, colour scheme 3
// (normal 15 on 0, accent 14 on 0).
#include "help/pages.h"

#include <gtest/gtest.h>

#include <string>

#include "sheet/sheet_script.h"
#include "support/session.h"

namespace korvane {
namespace {

using testing::Session;

constexpr int page_count = 13;  // the intro and pages 1 to 12

// F6, then `keys` keys that are not Esc: the screen of page `keys`.
void open_page(Session& s, int keys) {
  testing::prepare(s);
  s.press(key::f6);
  // With 0 keys the intro stays up; with 12, page 12 does.
  for (int i = 0; i < keys; ++i) s.type("x");
}

struct PageCase {
  const char* label;  // at the right end of the heading, "" on the intro
  // The last row that holds text, where the cursor is left.
  int last_row;
};

// The index is the number of keys typed after F6, as open_page takes it, so the order matters.
// "Page 1O" is spelled with the letter O, as the screen has it; a digit zero here would not match.
const PageCase pages[page_count] = {
    {"", 18},        {"Page 1", 23},  {"Page 2", 22},  {"Page 3", 22}, {"Page 4", 22},
    {"Page 5", 23},  {"Page 6", 22},  {"Page 7", 23},  {"Page 8", 23}, {"Page 9", 23},
    {"Page 1O", 20}, {"Page 11", 16}, {"Page 12", 23},
};

TEST(Help, ThirteenKeysPassEveryPageAndEndAtTheMainMenu) {
  Session s;
  testing::prepare(s);
  // Each key after a pause, so that every page is shown before the next key.
  s.press(key::f6).wait(1);
  // The first key leaves the intro for page 1, the twelfth brings up page 12, and the thirteenth
  // returns to the main menu.
  for (int i = 0; i < page_count; ++i) s.type("x").wait(1);
  s.run();
  EXPECT_TRUE(testing::at_main_menu(s));
  // The intro has no label for the loop below to look for, so it is recognised by its heading.
  EXPECT_TRUE(s.was_shown(1, 20, "Notes on printing the documentation"));
  for (const PageCase& page : pages) {
    const std::string label = page.label;
    if (!label.empty()) {
      // The label ends in column 78 whatever its length: "Page 1" starts at 79 - 6 = 73, "Page 11"
      // at 72.
      EXPECT_TRUE(s.was_shown(1, 79 - static_cast<int>(label.size()), label)) << label;
    }
  }
  EXPECT_EQ(s.beeps(), 0);
}

TEST(Help, EscOnAnyPageReturnsAtOnce) {
  for (int k = 0; k < page_count; ++k) {
    // Each page gets a session of its own, since Esc leaves the pages and the next round must
    // start again from the menu.
    Session s;
    open_page(s, k);
    s.press(key::esc).wait(1);
    s.run();
    EXPECT_TRUE(testing::at_main_menu(s)) << k;
  }
}

// Each page: its heading, every line within 79 columns (so none wraps), the
// cursor at the end of its last row, nothing below, no prompt to press a key.
TEST(Help, EveryPageKeepsItsRowsAndColumns) {
  for (int k = 0; k < page_count; ++k) {
    const PageCase& page = pages[k];
    SCOPED_TRACE(k == 0 ? "intro" : page.label);
    Session s;
    open_page(s, k);
    // The run ends when the typed keys are used up, which leaves page k on the screen.
    s.run();

    for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.cell(r, 80).ch, ' ') << "row " << r;
    // This and the next check fix last_row from both sides: the row itself has text, and the rows
    // below it have none.
    EXPECT_NE(s.row(page.last_row), std::string(80, ' '));
    for (int r = page.last_row + 1; r <= 25; ++r) EXPECT_EQ(s.row(r), std::string(80, ' ')) << r;
    EXPECT_EQ(s.screen().cursor_row(), page.last_row);
    const std::string last = s.row(page.last_row);
    // The position found counts from 0 and screen columns from 1, and the cursor stands one past
    // the text, hence the 2: text ending in column 30 is found at 29 and puts the cursor in 31.
    EXPECT_EQ(s.screen().cursor_col(), static_cast<int>(last.find_last_not_of(' ')) + 2);
    for (int r = 1; r <= 25; ++r) {
      // The first letter is left off so that "Press" and "press" are both caught.
      EXPECT_EQ(s.row(r).find("ress any key"), std::string::npos) << r;
      EXPECT_EQ(s.row(r).find("PRESS ANY KEY TO"), std::string::npos) << r;
    }
    // The rest does not hold for the intro, which has no label and has dashes in row 2.
    if (k == 0) continue;
    const std::string label = page.label;
    EXPECT_EQ(s.text(1, 79 - static_cast<int>(label.size()), static_cast<int>(label.size())),
              label);
    EXPECT_EQ(s.cell(1, 79).ch, ' ');
    EXPECT_EQ(s.row(2), std::string(80, ' '));
  }
}

TEST(Help, HeadingsInTheAccentPairTextInTheNormalPair) {
  const int accent = testing::accent_fg;
  const int normal = testing::normal_fg;
  {
    // The intro: accent everywhere but its text, which is in the normal pair.
    Session s;
    open_page(s, 0);
    s.run();
    // 19 blanks, 35 characters and 26 blanks make the full 80 columns, so the heading and the
    // dashes under it run from column 20 to 54.
    EXPECT_EQ(s.row(1),
              std::string(19, ' ') + "Notes on printing the documentation" + std::string(26, ' '));
    EXPECT_EQ(s.row(2), std::string(19, ' ') + std::string(35, '-') + std::string(26, ' '));
    EXPECT_EQ(s.cell(1, 20).fg(), accent);
    EXPECT_EQ(s.cell(2, 54).fg(), accent);
    EXPECT_EQ(s.cell(4, 1).fg(), normal);
    // Blank cells keep a colour too. These two show that the area around the intro's text is in
    // the accent pair; on the other pages the same corner is normal.
    EXPECT_EQ(s.cell(25, 80).fg(), accent);
    EXPECT_EQ(s.cell(12, 80).fg(), accent);
  }
  struct Heading {
    int page;
    int row;
    std::string text;
  };
  // Pages 2 and 5 come twice: row 1 carries on the subject of the page before, or opens one, and a
  // new subject starts further down.
  const Heading headings[] = {
      {1, 1, "PROGRAM DESCRIPTION:"},
      {2, 1, "PROGRAM DESCRIPTION:"},
      {2, 12, "BACKUP AND LOADING:"},
      {3, 1, "BACKUP AND LOADING:"},
      {4, 1, "PROGRAM FEATURES:"},
      {5, 1, "SETTING THE COLORS:"},
      {5, 8, "SETUP:"},
      {6, 1, "SETUP:"},
      {10, 1, "SETUP:"},
      {12, 1, "NOTES ON ENTERING NON-TAXABLE SERVICES:"},
  };
  for (const Heading& h : headings) {
    SCOPED_TRACE(h.text + " on page " + std::to_string(h.page));
    Session s;
    open_page(s, h.page);
    s.run();
    // In row 1 the accent runs on through the gap and the page label to column 78. A sub-heading
    // is coloured only as far as its own text: "SETUP:" in row 8 takes columns 1 to 6, and column
    // 7 is normal again.
    const int width = h.row == 1 ? 78 : static_cast<int>(h.text.size());
    EXPECT_EQ(s.text(h.row, 1, static_cast<int>(h.text.size())), h.text);
    for (int c = 1; c <= width; ++c) EXPECT_EQ(s.cell(h.row, c).fg(), accent) << c;
    EXPECT_EQ(s.cell(h.row, width + 1).fg(), normal);
    // A sub-heading stands alone between empty lines.
    if (h.row != 1) {
      EXPECT_EQ(s.row(h.row - 1), std::string(80, ' '));
      EXPECT_EQ(s.row(h.row + 1), std::string(80, ' '));
    }
    EXPECT_EQ(s.cell(3, 1).fg(), normal);
    EXPECT_EQ(s.cell(25, 80).fg(), normal);
  }
}

TEST(Help, TheFeatureListAndTheSetupMenuAsTheyStand) {
  Session s4;
  open_page(s4, 4);
  s4.run();
  // The width of 23 takes in the blank after the 22 characters of text, so the line must end
  // there.
  EXPECT_EQ(s4.text(3, 1, 23), "   * Custom letterhead ");
  const std::string labels =
      "   * Cut-and-paste labels and #1O window envelope inserts printed optionally";
  EXPECT_EQ(s4.text(20, 1, static_cast<int>(labels.size())), labels);
  EXPECT_EQ(s4.text(22, 1, 52), "   * Defaults may be set to speed up input operation");

  Session s5;
  open_page(s5, 5);
  s5.run();
  EXPECT_EQ(s5.text(10, 1, 53), "Press [F5] at the main menu. You will see this menu: ");
  EXPECT_EQ(s5.row(11), std::string(80, ' '));
  const char* menu[] = {"A) Sales Tax",
                        "B) Letterhead",
                        "C) Default comment",
                        "D) Disclaimer/Disclosure",
                        "E) Set top margin",
                        "F) Horizontal line style",
                        "G) Name of document",
                        "H) Default menu",
                        "I) Change letterhead type style",
                        "J) Set tab for letterhead"};
  // The ten entries fill rows 12 to 21, between the empty rows 11 and 22. Padding to 80 makes each
  // check cover the whole row, so nothing may stand to the right of an entry. The loop's 10 must
  // stay equal to the number of entries in the array.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s5.row(12 + i), testing::padded(menu[i], 80));
  EXPECT_EQ(s5.row(22), std::string(80, ' '));
  EXPECT_EQ(s5.row(23), testing::padded("Select [A-J] or [ESC] for Menu", 80));
}

}  // namespace
}  // namespace korvane
