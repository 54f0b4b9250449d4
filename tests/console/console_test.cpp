/*
 * Drives Console through a fake keyboard, display and clock held in memory, so keys can be
 * scripted and pauses take no real time. The fixture builds one Console over the three fakes; a
 * test queues keys, calls the console, then checks its answer against what the fakes recorded.
 * c.screen holds the current contents, while display.shown holds copies from the moments the
 * screen was flushed, so a brief flash can be checked after it has been blanked again. Keys have
 * to be queued before a read is called, because the read runs to its end within that call.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/keys.h"

namespace korvane {
namespace {

// Keys already typed wait in `keys`; `typed_while_waiting` arrive one per wait
// (Key{} for a wait in which nothing is typed).
struct FakeKeyboard : KeyboardPort {
  std::deque<Key> keys;
  std::deque<Key> typed_while_waiting;
  // The limit passed to each wait, in order; infinity stands for a wait without a limit.
  std::vector<double> waits;

  // An empty keyboard gives nullopt and does not wait. The key is copied before pop_front destroys
  // it.
  std::optional<Key> take_key() override {
    if (keys.empty()) return std::nullopt;
    const Key k = keys.front();
    keys.pop_front();
    return k;
  }
  // Returns at once and records the limit instead of letting time pass. One scripted entry is used
  // up per call, so a caller that needs a key has to look again after each wait.
  void wait_for_input(double max_seconds) override {
    waits.push_back(max_seconds);
    if (!typed_while_waiting.empty()) {
      if (!typed_while_waiting.front().none()) keys.push_back(typed_while_waiting.front());
      // Removed whether or not it was queued, so a Key{} costs exactly one wait.
      typed_while_waiting.pop_front();
    } else if (waits.size() > 1000) {
      // With the script used up, a read that still lacks its Enter would loop forever. The throw
      // at the 1001st recorded wait turns that into a failed test.
      throw std::runtime_error("the test's keys ran out");
    }
  }
  // Each character becomes one Key, so "\r" ends a line and "\b" takes back a character. Function
  // keys cannot be typed this way; tests put those into `keys` directly.
  void type(std::string_view text) {
    for (char c : text) keys.emplace_back(c);
  }
};

struct FakeDisplay : DisplayPort {
  std::vector<Screen> shown;  // what the operator saw at each flush
  int bells = 0;
  // Stores a copy, so later printing does not change what an earlier flush recorded.
  void show(const Screen& screen) override { shown.push_back(screen); }
  void bell() override { ++bells; }
};

struct FakeClock : ClockPort {
  CalendarDate date{1990, 3, 5};
  // Ten in the morning, as seconds since midnight.
  double seconds = 10 * 3600;
  std::vector<double> sleeps;
  CalendarDate today() override { return date; }
  double seconds_since_midnight() override { return seconds; }
  // Moves the clock on by the pause, so a time read afterwards is later, as it would be on a real
  // clock.
  void sleep(double s) override {
    sleeps.push_back(s);
    seconds += s;
  }
};

class ConsoleTest : public ::testing::Test {
 protected:
  // Every row filled with its own letter (row 1 'a' ... row 25 'y').
  void fill_rows() {
    // Locating before each print puts every row in its place, wherever the cursor stands after an
    // 80th character.
    for (int r = 1; r <= screen_rows; ++r) {
      c.locate(r, 1);
      c.print_text(row_of(r));
    }
    // Leaves a known cursor position and forgets earlier flushes, so a test counts only those it
    // causes itself.
    c.locate(1, 1);
    display.shown.clear();
  }
  // Row 5 is all 'e', row 16 all 'p', row 25 all 'y'. A letter that survives in a later check
  // shows that its cell was not written, and one in the wrong row would show scrolling.
  static std::string row_of(int r) { return std::string(80, static_cast<char>('a' + r - 1)); }

  FakeKeyboard keyboard;
  FakeDisplay display;
  FakeClock clock;
  // Declared after the fakes because members are initialised in declaration order and the console
  // is built from all three.
  Console c{keyboard, display, clock};
};

TEST(UpperCase, LettersAndTheSevenAccentedOnes) {
  struct Case {
    int from, to;
  };
  const std::vector<Case> cases = {
      {'a', 'A'}, {'m', 'M'}, {'z', 'Z'}, {'A', 'A'},
      {'`', '`'}, {'{', '{'}, {'5', '5'}, {132, 142},  // ä
      {148, 153},                                      // ö
      {129, 154},                                      // ü
      {130, 144},                                      // é
      {164, 165},                                      // ñ
      {134, 143},                                      // å
      {135, 128},                                      // ç
      {225, 225},                                      // ß has no capital
      {133, 133},                                      // à is not among them
      {142, 142},                                      // Ä stays
      {0, 0},     {255, 255},
  };
  for (const auto& k : cases) {
    const std::string in(1, static_cast<char>(k.from));
    // Where char is signed, code 142 would compare as -114, so the result goes through unsigned
    // char first.
    EXPECT_EQ(static_cast<unsigned char>(upper_case(in)[0]), k.to) << k.from;
  }
  // \x84 is 132 and \x8e is 142, the ä and Ä of the table. A hex escape runs on through any hex
  // digits after it; the '!' ends it here.
  EXPECT_EQ(upper_case("Cash sale, 5 items \x84!"), "CASH SALE, 5 ITEMS \x8e!");
}

TEST_F(ConsoleTest, TodayIsMonthDayYearWithLeadingZeros) {
  EXPECT_EQ(c.today(), "03-05-1990");
  clock.date = {2024, 12, 31};
  EXPECT_EQ(c.today(), "12-31-2024");
}

// 3661.99 s is about 66648.2 ticks of 1/18.2 s, and the last whole tick lies near 3661.978 s. The
// result may be up to one tick early but not late.
TEST_F(ConsoleTest, TimeOfDayCountsInClockTicks) {
  clock.seconds = 3661.99;
  const double t = c.time_of_day();
  EXPECT_EQ(static_cast<int>(t), 3661);
  EXPECT_LE(t, 3661.99);
  EXPECT_GT(t, 3661.99 - 1 / 18.2);
}

TEST_F(ConsoleTest, WaitKeyGivesAFunctionKeyWholeAndNoLetter) {
  keyboard.keys = {key::f1, Key('a'), key::f1};
  const Key first = c.wait_key();
  EXPECT_EQ(first, key::f1);
  EXPECT_EQ(key_letter(first), '\0');
  // A function key's code is a 0 followed by its scan code, 0x3b or 59. The length 2 is needed
  // because a string built from the bare literal would stop at the 0.
  EXPECT_EQ(first.code(), std::string("\0\x3b", 2));
  EXPECT_EQ(c.wait_key(), Key('a'));  // the scan code 59 never arrives as a key of its own
  EXPECT_EQ(c.poll_key(), key::f1);
  EXPECT_TRUE(c.poll_key().none());
}

TEST_F(ConsoleTest, WaitKeyShowsTheScreenAndWaitsForAKey) {
  // Two waits bring nothing, so wait_key has to go on waiting where poll_key would return an empty
  // key.
  keyboard.typed_while_waiting = {Key{}, Key{}, Key('q')};
  c.print_at(3, 3, "Continue? ");
  EXPECT_EQ(c.wait_key(), Key('q'));
  ASSERT_FALSE(display.shown.empty());
  // The first flush already holds the prompt, so the operator does not face a blank screen while
  // the console waits.
  EXPECT_EQ(display.shown.front().text_at(3, 3, 10), "Continue? ");
}

TEST_F(ConsoleTest, PollKeyWithNothingWaitingShowsTheScreenAndWaitsWithoutATimeLimit) {
  c.print_at(1, 1, "menu");
  EXPECT_TRUE(c.poll_key().none());
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_EQ(display.shown[0].text_at(1, 1, 4), "menu");
  // A program at rest sleeps until a key comes: no wake-up of its own.
  ASSERT_EQ(keyboard.waits.size(), 1u);
  EXPECT_EQ(keyboard.waits[0], std::numeric_limits<double>::infinity());
}

TEST_F(ConsoleTest, PollKeyWithADeadlineWaitsToTheClockTickThatReachesIt) {
  const double tick = 1 / 18.2;
  // 0.1 s is 1.82 ticks, so the wait is 2 ticks, about 0.1099 s. A deadline lying exactly on a
  // tick must not be pushed to the next one by rounding, which the 180 and `tick` rows check.
  const std::vector<std::pair<double, double>> cases = {
      {180, 180},                        // a whole number of ticks: 3276
      {0.1, 2 * tick},                   // between ticks: the next one
      {tick, tick},    {0, 0}, {-5, 0},  // already past: a look without a wait
  };
  for (const auto& [asked, waited] : cases) {
    keyboard.waits.clear();
    EXPECT_TRUE(c.poll_key(asked).none());
    ASSERT_EQ(keyboard.waits.size(), 1u);
    EXPECT_NEAR(keyboard.waits[0], waited, 1e-9) << asked;
    // The tolerance above would accept a wait a hair too short, after which a caller would wake
    // just before its deadline. This check rules that out.
    EXPECT_GE(keyboard.waits[0], asked);
  }
}

// The keyboard is empty at the call, so poll_key has to look at it again after waiting; otherwise
// the key would come out one call late.
TEST_F(ConsoleTest, PollKeyReturnsAKeyThatArrivesDuringItsWait) {
  keyboard.typed_while_waiting = {key::f5};
  EXPECT_EQ(c.poll_key(), key::f5);
  EXPECT_EQ(keyboard.waits.size(), 1u);
}

TEST_F(ConsoleTest, PollKeyWithAKeyWaitingReturnsAtOnce) {
  keyboard.keys = {Key('x')};
  EXPECT_EQ(c.poll_key(), Key('x'));
  EXPECT_TRUE(keyboard.waits.empty());
  EXPECT_TRUE(display.shown.empty());
}

TEST_F(ConsoleTest, PollKeyNowNeverWaitsNorShows) {
  EXPECT_TRUE(c.poll_key_now().none());
  keyboard.keys = {key::down};
  EXPECT_EQ(c.poll_key_now(), key::down);
  EXPECT_TRUE(c.poll_key_now().none());
  EXPECT_TRUE(keyboard.waits.empty());
  EXPECT_TRUE(display.shown.empty());
}

TEST_F(ConsoleTest, BellInPrintedTextBeepsAfterShowingTheScreen) {
  c.print_at(2, 1, "Wrong key\a");
  EXPECT_EQ(display.bells, 1);
  ASSERT_EQ(display.shown.size(), 1u);
  // "Wrong key" fills columns 1 to 9. The bell code takes no cell, so column 10 is still blank and
  // the cursor stands there.
  EXPECT_EQ(display.shown[0].text_at(2, 1, 10), "Wrong key ");
  EXPECT_EQ(c.cursor_col(), 10);
}

TEST_F(ConsoleTest, DelayShowsTheScreenAndSleepsWholeTicks) {
  c.delay(0.1);
  EXPECT_EQ(display.shown.size(), 1u);
  ASSERT_EQ(clock.sleeps.size(), 1u);
  // 0.1 s is rounded up to 2 ticks, about 0.1099 s: not shorter than asked, and less than one tick
  // longer.
  EXPECT_GE(clock.sleeps[0], 0.1);
  EXPECT_LT(clock.sleeps[0], 0.1 + 1 / 18.2);
}

struct LineCase {
  std::string keys;
  std::string answer;
};

// Blanks before the item are skipped. An item opening with a quote runs to the closing quote, any
// other to the first comma, and the rest of the line is dropped.
TEST_F(ConsoleTest, ReadLineTextTakesTheAnswerUpToItsFirstComma) {
  const std::vector<LineCase> cases = {
      {"Smith, John\r", "Smith"},
      {"   Bob\r", "Bob"},
      {"\"Doe, Jane\" x\r", "Doe, Jane"},  // quotes keep the comma
      {"  \"a,b\"\r", "a,b"},
      {"\"open\r", "open"},  // no closing quote: the rest
      {"\r", ""},
      {"   \r", ""},
      {",x\r", ""},
      {"Apt 4 ,Main St\r", "Apt 4 "},  // trailing blanks stay
  };
  for (const auto& k : cases) {
    // Keys left over from a failed case would otherwise be read as the start of the next answer.
    keyboard.keys.clear();
    keyboard.type(k.keys);
    c.locate(10, 1);
    EXPECT_EQ(c.read_line_text("", {.stay_on_line = true}), k.answer) << k.keys;
  }
}

// The comma ends a number as it ends a text, so "1,250" gives 1 and not 1250. Letters after the
// digits are ignored, and a line without a number gives 0.
TEST_F(ConsoleTest, ReadLineNumberReadsTheTypedNumber) {
  const std::vector<std::pair<std::string, float>> cases = {{"12.50\r", 12.5f},
                                                            {"1,250\r", 1.0f},
                                                            {"  7\r", 7.0f},
                                                            {"abc\r", 0.0f},
                                                            {"30.25N\r", 30.25f}};
  for (const auto& [keys, value] : cases) {
    keyboard.keys.clear();
    keyboard.type(keys);
    c.locate(10, 1);
    EXPECT_EQ(c.read_line_number("", {.stay_on_line = true}), value) << keys;
  }
}

TEST_F(ConsoleTest, ReadLineShowsThePromptAndTheEchoThenEndsTheLine) {
  fill_rows();
  keyboard.type("Acme, Inc\r");
  c.locate(16, 1);
  EXPECT_EQ(c.read_line_text("Customer", {.question_mark = true}), "Acme");
  // The echo keeps the whole typed line although only "Acme" is returned. It ends in column 19;
  // the 'p' in column 20 shows that the rest of the row is not cleared.
  EXPECT_EQ(c.screen.text_at(16, 1, 20), "Customer? Acme, Inc" + std::string(1, 'p'));
  EXPECT_EQ(c.cursor_row(), 17);
  EXPECT_EQ(c.cursor_col(), 1);

  keyboard.type("5\r");
  c.locate(18, 1);
  EXPECT_EQ(c.read_line_number("Copies: ", {.stay_on_line = true}), 5.0f);
  EXPECT_EQ(c.screen.text_at(18, 1, 10), "Copies: 5r");
  EXPECT_EQ(c.cursor_row(), 18);  // stays on the line
  EXPECT_EQ(c.cursor_col(), 10);
}

TEST_F(ConsoleTest, ReadLineEditing) {
  // One script of keys with the answer, the row it leaves on the screen and the column where the
  // cursor ends.
  struct EditCase {
    std::vector<Key> keys;
    std::string answer;
    std::string screen;  // row 5 from column 1
    int end_col;
  };
  const std::vector<EditCase> cases = {
      // Backspace and Left arrow take back the last character and blank it.
      {{Key('a'), Key('b'), Key('x'), key::backspace, Key('c'), Key('y'), Key('z'), key::left,
        key::enter},
       "abcy",
       "Q? abcy e",
       8},
      // Esc takes back everything typed, but never the prompt.
      {{Key('j'), Key('u'), Key('n'), Key('k'), key::esc, Key('o'), Key('k'), key::enter},
       "ok",
       "Q? ok  ee",
       6},
      {{key::backspace, key::left, key::esc, Key('5'), key::enter}, "5", "Q? 5eeeee", 5},
      // A key without a character adds code 0.
      {{Key('a'), key::f1, Key('b'), key::enter},
       std::string("a\0b", 3),
       std::string("Q? a\0be", 7),
       7},
      // Control codes are echoed as their glyphs: nothing moves, nothing is cleared.
      {{Key('a'), Key('\x0c'), Key('\x0b'), Key('\x0a'), Key('b'), key::enter},
       "a\x0c\x0b\x0a"
       "b",
       "Q? a\x0c\x0b\x0a"
       "be",
       9},
  };
  for (const auto& k : cases) {
    // Each case starts from full rows, so an 'e' after the text marks the first cell the editing
    // did not touch. In the Esc case "junk" used columns 4 to 7 and "ok" only 4 and 5, which
    // leaves two blanks before the 'e'.
    fill_rows();
    keyboard.keys.assign(k.keys.begin(), k.keys.end());
    c.locate(5, 1);
    EXPECT_EQ(c.read_line_text("Q", {.question_mark = true, .stay_on_line = true}), k.answer);
    EXPECT_EQ(c.screen.text_at(5, 1, static_cast<int>(k.screen.size())), k.screen);
    EXPECT_EQ(c.cursor_col(), k.end_col) << k.answer;
  }
}

TEST_F(ConsoleTest, BackspaceAtTheStartOfAWrappedRowReturnsToTheRowAbove) {
  fill_rows();
  // The 80 x fill row 5 and the y lands in row 6, column 1. The first backspace blanks the y, the
  // second goes up and blanks the 80th x, leaving 79.
  keyboard.type(std::string(80, 'x') + "y\b\b\r");
  c.locate(5, 1);
  EXPECT_EQ(c.read_line_text("", {.stay_on_line = true}), std::string(79, 'x'));
  EXPECT_EQ(c.screen.row_text(5), std::string(79, 'x') + " ");
  EXPECT_EQ(c.screen.at(6, 1).ch, ' ');
  EXPECT_EQ(c.cursor_row(), 5);
  EXPECT_EQ(c.cursor_col(), 80);
}

// Kept to its row, an answer on row 25 stops with the cursor in column 79,
// every further key beeps, and nothing scrolls; Backspace still works there.
TEST_F(ConsoleTest, ReadLineKeptToItsRowStopsBeforeColumn80) {
  fill_rows();
  // Columns 60 to 78 take 19 of the 40 x. The backspace frees column 78, the y fills it again, and
  // the z finds no room.
  keyboard.type(std::string(40, 'x') + "\b" + "yz\r");
  c.locate(25, 60);
  EXPECT_EQ(c.read_line_text("", {.stay_on_line = true, .keep_to_row = true}),
            std::string(18, 'x') + "y");
  EXPECT_EQ(c.screen.text_at(25, 60, 19), std::string(18, 'x') + "y");
  EXPECT_EQ(c.cursor_row(), 25);
  EXPECT_EQ(c.cursor_col(), 79);
  EXPECT_EQ(display.bells, 40 - 19 + 1);  // 21 x and the z
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(c.screen.row_text(r), row_of(r)) << r;
}

TEST_F(ConsoleTest, ReadLineKeepsAtMost255Characters) {
  keyboard.type(std::string(300, 'x') + "\r");
  c.locate(1, 1);
  EXPECT_EQ(c.read_line_text("", {}), std::string(255, 'x'));
  // 255 characters are three full rows and 15 cells of row 4. The blank in column 16 shows that
  // the 45 surplus keys are not echoed either.
  EXPECT_EQ(c.screen.text_at(4, 1, 16), std::string(15, 'x') + " ");
  EXPECT_EQ(c.cursor_row(), 5);
}

TEST_F(ConsoleTest, ClearPromptAreaBlanksRows16To25AndFlashesRow16) {
  fill_rows();
  // Background 1 marks the cells written by the clearing, as those from fill_rows have background
  // 0.
  c.set_colours(7, 1);
  c.clear_prompt_area();
  for (int r = 1; r <= 15; ++r) EXPECT_EQ(c.screen.row_text(r), row_of(r)) << r;
  for (int r = 16; r <= 25; ++r) {
    EXPECT_EQ(c.screen.row_text(r), std::string(79, ' ') + row_of(r).substr(79)) << r;
    EXPECT_EQ(c.screen.at(r, 79).bg(), 1) << r;
    EXPECT_EQ(c.screen.at(r, 80).bg(), 0) << r;  // column 80 untouched
  }
  // The flash the operator saw during the pause: 40 blocks on a blank row 16.
  ASSERT_EQ(display.shown.size(), 1u);
  const Screen& seen = display.shown[0];
  EXPECT_EQ(seen.row_text(16), std::string(40, '\xdb') + std::string(39, ' ') + "p");
  // Row 17 is already blank during the flash, so the area is cleared before the pause and not
  // after it.
  EXPECT_EQ(seen.row_text(17), std::string(79, ' ') + "q");
  ASSERT_EQ(clock.sleeps.size(), 1u);
  EXPECT_GE(clock.sleeps[0], 0.1);
}

TEST_F(ConsoleTest, FlashBottomRowShowsBlocksThenBlanksRow25) {
  fill_rows();
  c.flash_bottom_row();
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(c.screen.row_text(r), row_of(r)) << r;
  EXPECT_EQ(c.screen.row_text(25), std::string(79, ' ') + "y");
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_EQ(display.shown[0].row_text(25), std::string(79, '\xdb') + "y");
  EXPECT_EQ(display.shown[0].row_text(24), row_of(24));
  EXPECT_EQ(clock.sleeps.size(), 1u);
}

TEST_F(ConsoleTest, ClearBottomRowBlanks79Columns) {
  fill_rows();
  c.clear_bottom_row();
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(c.screen.row_text(r), row_of(r)) << r;
  EXPECT_EQ(c.screen.row_text(25), std::string(79, ' ') + "y");
  // Stopping at column 79 leaves no wrap waiting at the end of the last row.
  EXPECT_FALSE(c.screen.pending_wrap());
}

TEST_F(ConsoleTest, PrintNumberUsesThePlainForm) {
  c.locate(2, 1);
  c.print_number(1);
  c.print_number(-3);
  // A positive number has a blank where the minus would stand, and a blank follows either kind: "
  // 1 " and "-3 " make six columns.
  EXPECT_EQ(c.screen.text_at(2, 1, 6), " 1 -3 ");
}

}  // namespace
}  // namespace korvane
