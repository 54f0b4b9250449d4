// The field editor, called on its own over the session's ports.
#include "ui/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/control.h"
#include "support/session.h"

namespace korvane {
namespace {

using testing::Session;

// The customer-name field of New Sheet: row 17, column 19, limit 74.
struct CustomerField {
  Session s;
  std::string answer;
  // Stays false when the scripted keys run out while the field is still waiting, as in a test that
  // presses no Enter.
  bool returned = false;

  // The keys have to be queued before this call. The field starts wherever the cursor stands, so
  // locate() comes right before the edit.
  void run() {
    returned = s.call([&](Program& p) {
      p.con.locate(17, 19);
      answer = edit_field(p.con, 74);
    });
  }
};

// The 54 characters fill columns 19 to 72 and leave the cursor on 73. The "Z" would move it on to
// 74, the limit, so it is refused; the two blanks at the end of the expected text show that it is
// wiped from the screen too.
TEST(FieldEditor, CustomerFieldTakes54CharactersAndBeepsAtThe55th) {
  CustomerField f;
  // The pause lets the editor make an empty read while the cursor is on the limit.
  f.s.type(std::string(54, 'a') + "Z").wait(0.5);
  f.run();
  ASSERT_FALSE(f.returned);
  EXPECT_EQ(f.s.beeps(), 1);
  EXPECT_EQ(f.s.text(17, 19, 56), std::string(54, 'a') + "  ");
  EXPECT_EQ(f.s.screen().cursor_row(), 17);
  EXPECT_EQ(f.s.screen().cursor_col(), 73);
  EXPECT_TRUE(f.s.screen().cursor_visible());
}

// Here "b" is the 54th character and stays, "c" is the 55th and goes. The beep count of 1 shows
// that the Enter afterwards is not refused as well.
TEST(FieldEditor, EnterAfterAFullFieldReturnsItWithoutTheRefusedCharacter) {
  CustomerField f;
  f.s.type(std::string(53, 'a') + "bc").wait(0.5).press(key::enter);
  f.run();
  ASSERT_TRUE(f.returned);
  EXPECT_EQ(f.answer, std::string(53, 'a') + "b");
  EXPECT_EQ(f.s.beeps(), 1);
}

TEST(FieldEditor, TheRefusedCharacterIsTakenBackBeforeTheNextKeyIsRead) {
  // Typed ahead, with no pause: the Enter after the refused "c" still counts.
  CustomerField f;
  f.s.type(std::string(53, 'a') + "bc").press(key::enter);
  f.run();
  ASSERT_TRUE(f.returned);
  EXPECT_EQ(f.answer, std::string(53, 'a') + "b");
  EXPECT_EQ(f.s.beeps(), 1);
}

// Leaving the field puts the cursor at the start of the next row, 18, even when nothing was typed.
TEST(FieldEditor, EnterAloneGivesEmptyTextAndLeavesTheCursorHiddenBelow) {
  CustomerField f;
  f.s.press(key::enter);
  f.run();
  ASSERT_TRUE(f.returned);
  EXPECT_EQ(f.answer, "");
  EXPECT_EQ(f.s.screen().cursor_row(), 18);
  EXPECT_EQ(f.s.screen().cursor_col(), 1);
  EXPECT_FALSE(f.s.screen().cursor_visible());
}

struct EditCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters and
  // digits.
  const char* name;
  std::vector<Key> keys;
  std::string answer;
  // Blanks at the end count: they prove that a removed character has gone from the screen and not
  // just from the answer.
  std::string shown;  // row 17 from column 19
  int beeps;
};

class FieldEditorKeys : public ::testing::TestWithParam<EditCase> {};

// The closing Enter is pressed here, so the cases leave it out of their keys.
TEST_P(FieldEditorKeys, AnswerAndEcho) {
  const EditCase& c = GetParam();
  CustomerField f;
  for (const auto& k : c.keys) f.s.press(k);
  f.s.press(key::enter);
  f.run();
  ASSERT_TRUE(f.returned);
  EXPECT_EQ(f.answer, c.answer);
  EXPECT_EQ(f.s.text(17, 19, static_cast<int>(c.shown.size())), c.shown);
  EXPECT_EQ(f.s.beeps(), c.beeps);
}

// Strings holding code 0 are built with an explicit length, since a plain literal would end at the
// zero. In the Tab case "a" stands in column 19, the Tab moves the cursor from 20 to 25 and "b"
// lands there: five blanks on the screen, but one "\t" in the answer.
INSTANTIATE_TEST_SUITE_P(
    Keys, FieldEditorKeys,
    ::testing::Values(
        EditCase{"BackspaceRemovesTheLast",
                 {Key('a'), Key('b'), Key('c'), key::backspace},
                 "ab",
                 "ab  ",
                 0},
        EditCase{"LeftArrowRemovesToo",
                 {Key('a'), Key('b'), Key('c'), key::left, key::left},
                 "a",
                 "a   ",
                 0},
        EditCase{
            "BackspaceAtTheStartDoesNothing", {key::backspace, key::left, Key('x')}, "x", "x ", 0},
        EditCase{"UpRightDownChangeNothing",
                 {Key('a'), key::up, key::right, key::down, Key('b')},
                 "ab",
                 "ab ",
                 0},
        EditCase{"F1AddsCodeZeroAndSemicolon",
                 {Key('a'), key::f1},
                 std::string("a\0;", 3),
                 std::string("a\0;", 3),
                 0},
        EditCase{"DoubleQuoteRefused", {Key('a'), Key('\"'), Key('b')}, "ab", "ab ", 1},
        // Tab moves the cursor to the next tab stop (column 25) and is stored as one character.
        EditCase{"TabActsAndIsStored", {Key('a'), key::tab, Key('b')}, "a\tb", "a     b", 0}),
    [](const auto& param) { return std::string(param.param.name); });

// Control codes typed on their own would act on the screen as they are echoed
// and cut a text short in a file: each is refused with a beep, as a double
// quote is. The field's own keys and the two-code keys keep their meaning: F1
// still adds code 0 and ";".
TEST(FieldEditor, ControlCodesAreRefusedWithABeep) {
  std::vector<Key> refused;
  // Codes 1 to 31 less the four the field acts on (backspace, Tab, Enter, Esc) leave the 27
  // asserted below.
  for (char code = 1; code < 32; ++code) {
    if (code != '\b' && code != '\t' && code != '\r' && code != '\x1b') refused.emplace_back(code);
  }
  ASSERT_EQ(refused.size(), 27u);
  Session s;
  s.type("a");
  for (const auto& k : refused) s.press(k);
  s.press(key::f1).type("b").press(key::enter);
  std::string answer;
  // A screen full of dots gives away any control code that still acts: a line feed, a form feed or
  // a cursor move would shift or wipe some of them. Row 17 then holds 18 dots, the four stored
  // characters and 57 dots, 79 in all, so the refused keys leave the dots after the text alone
  // too.
  const std::string dots(79, '.');
  ASSERT_TRUE(s.call([&](Program& p) {
    for (int row = 1; row <= 24; ++row) p.con.print_at(row, 1, dots);
    p.con.locate(17, 19);
    answer = edit_field(p.con, 74);
  }));
  EXPECT_EQ(answer, std::string("a\0;b", 4));
  EXPECT_EQ(s.beeps(), 27);
  EXPECT_EQ(s.text(17, 1, 79),
            std::string(18, '.') + std::string("a\0;b", 4) + std::string(57, '.'));
  for (int row = 1; row <= 24; ++row) {
    if (row != 17) {
      EXPECT_EQ(s.text(row, 1, 79), dots) << row;
    }
  }
  EXPECT_EQ(s.screen().cursor_row(), 18);
  EXPECT_EQ(s.screen().cursor_col(), 1);
}

TEST(FieldEditor, EscAbandonsTheField) {
  Session s;
  s.type("abc").press(key::esc);
  bool abandoned = false;
  s.call([&](Program& p) {
    p.con.locate(17, 19);
    // Esc leaves edit_field() by an exception instead of a return value. It is caught inside the
    // callback, so what call() returns does not matter here.
    try {
      edit_field(p.con, 74);
    } catch (const Abandon&) {
      abandoned = true;
    }
  });
  EXPECT_TRUE(abandoned);
}

// From column 1 the 75 characters kept leave the cursor on column 76. The 76th would take it to
// 77, so it is refused just as at an explicit limit.
TEST(FieldEditor, LimitZeroStandsFor77) {
  Session s;
  std::string answer;
  s.type(std::string(76, 'y')).wait(0.5).press(key::enter);
  ASSERT_TRUE(s.call([&](Program& p) {
    p.con.locate(10, 1);
    answer = edit_field(p.con, 0);
  }));
  EXPECT_EQ(answer, std::string(75, 'y'));
  EXPECT_EQ(s.beeps(), 1);
}

// A refused Tab leaves the cursor on column 60, so the "b" after it still fits and is stored right
// behind the 33 letters.
TEST(FieldEditor, ATabThatWouldPassTheLimitIsRefused) {
  Session s;
  std::string answer;
  // The description field: column 27, limit 64. From column 60 a Tab would
  // land on column 65, past the limit.
  s.type(std::string(33, 'a') + "\t" + "b").wait(0.5).press(key::enter);
  const bool returned = s.call([&](Program& p) {
    p.con.locate(17, 27);
    answer = edit_field(p.con, 64);
  });
  ASSERT_TRUE(returned);
  EXPECT_EQ(answer, std::string(33, 'a') + "b");
  EXPECT_EQ(s.beeps(), 1);
}

// "ab" fills columns 27 and 28, so the Tab goes from 29 to 33 and leaves four blanks before "c".
TEST(FieldEditor, ATabWithinTheFieldIsKept) {
  Session s;
  std::string answer;
  s.type("ab\tc").press(key::enter);
  const bool returned = s.call([&](Program& p) {
    p.con.locate(17, 27);
    answer = edit_field(p.con, 64);
  });
  ASSERT_TRUE(returned);
  EXPECT_EQ(answer, "ab\tc");
  EXPECT_EQ(s.text(17, 27, 7), "ab    c");  // the next tab stop is column 33
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// A source that suggests from a fixed list, as the book would: the first
// name that starts with what is typed (any case).
class Names final : public FieldSuggestions {
 public:
  explicit Names(std::vector<std::string> names) : names_(std::move(names)) {}
  // The loop returns on its first pass, which gives the first match or, with none, "". For "ha"
  // the result is "rbor Marine Repair": the rest keeps the list's spelling, whatever case was
  // typed.
  std::string rest_of_best(std::string_view typed) override {
    for (const std::string& n : matches(typed)) return n.substr(typed.size());
    return "";
  }
  std::vector<std::string> list_rows(std::string_view typed) override { return matches(typed); }
  int asked = 0;

 private:
  // Matches keep the order of names_, so the first is the best one and an index into the result is
  // the row in the list. An empty `typed` matches every name.
  std::vector<std::string> matches(std::string_view typed) {
    ++asked;
    std::vector<std::string> out;
    for (const std::string& n : names_) {
      // A shorter name cannot start with `typed`, and skipping it keeps n[i] below within the
      // name.
      if (n.size() < typed.size()) continue;
      bool same = true;
      // The casts matter because std::toupper is undefined for a negative char, which a byte above
      // 127 can be.
      for (std::size_t i = 0; i < typed.size(); ++i)
        same = same && std::toupper(static_cast<unsigned char>(n[i])) ==
                           std::toupper(static_cast<unsigned char>(typed[i]));
      if (same) out.push_back(n);
    }
    return out;
  }
  std::vector<std::string> names_;
};

struct SuggestedField {
  Session s;
  // "h" and "ha" match the first two names and "haz" just the second, so tests can tell the best
  // match from the other rows.
  Names names{{"Harbor Marine Repair", "Hazel Bakery", "Bolt & Nut"}};
  FieldAnswer answer;
  bool returned = false;

  void run() {
    returned = s.call([&](Program& p) {
      // A mark below the field, for checking that the screen is restored once the list has closed.
      // It is printed before locate(), which must have the last word on where the field starts.
      p.con.print_at(20, 19, "under the field");
      p.con.locate(17, 19);
      answer = edit_field_suggested(p.con, 74, names);
    });
  }
};

// "ha" stands in columns 19 and 20 and the cursor on 21, where the dim part begins. The "h" stays
// small as typed, though the name has a capital.
TEST(FieldEditorSuggestions, TheRestOfTheBestMatchIsShownDimAfterTheCursorAndIsNoPartOfTheText) {
  SuggestedField f;
  f.s.type("ha").wait(0.5);
  f.run();
  ASSERT_FALSE(f.returned);
  EXPECT_EQ(f.s.text(17, 19, 21), "harbor Marine Repair ");
  EXPECT_EQ(f.s.screen().cursor_col(), 21);
  const Cell& typed = f.s.cell(17, 19);
  const Cell& dim = f.s.cell(17, 21);
  EXPECT_EQ(dim.fg(), 8);
  EXPECT_NE(typed.fg(), dim.fg());
  EXPECT_EQ(dim.bg(), typed.bg());
}

// "hax" matches no name, and the backspace brings it back to "ha", which does. Typing a whole name
// in small letters does not turn it into the list's spelling either.
TEST(FieldEditorSuggestions, EnterKeepsExactlyWhatWasTypedAndBackspaceSuggestsAgain) {
  const struct {
    const char* keys;
    const char* answer;
  } cases[] = {
      {"ha\r", "ha"},
      {"hax\b\r", "ha"},
      {"bolt & nut\r", "bolt & nut"},
  };
  // Each case gets a session of its own, so no keys or screen contents carry over from the one
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    SuggestedField f;
    f.s.type(c.keys);
    f.run();
    ASSERT_TRUE(f.returned);
    EXPECT_EQ(f.answer.taken, FieldAnswer::Taken::typed);
    EXPECT_EQ(f.answer.text, c.answer);
    // The suggestion is gone from the row once the field is left.
    EXPECT_EQ(f.s.text(17, 19 + static_cast<int>(std::string(c.answer).size()), 10),
              std::string(10, ' '));
  }
}

// The first right arrow comes with "x", which matches nothing, and the field stays open for the
// backspace and "haz". The second ends the field without an Enter. The text is still "haz", not
// the full name: `taken` tells the caller to use the best match.
TEST(FieldEditorSuggestions, RightArrowTakesTheBestMatchAndDoesNothingWithoutOne) {
  SuggestedField f;
  f.s.type("x").press(key::right).type("\bhaz").press(key::right);
  f.run();
  ASSERT_TRUE(f.returned);
  EXPECT_EQ(f.answer.taken, FieldAnswer::Taken::best);
  EXPECT_EQ(f.answer.text, "haz");
}

TEST(FieldEditorSuggestions, DownArrowListsTheMatchesUnderTheFieldAndEscClosesOnlyTheList) {
  SuggestedField f;
  // No key follows the Down, so the call ends with the list still open and its rows can be read
  // off the screen.
  f.s.type("h").press(key::down).wait(0.5);
  f.run();
  ASSERT_FALSE(f.returned);
  // The list starts in column 18, one to the left of the field, so that after its leading blank
  // the names line up with the typed text in column 19.
  EXPECT_EQ(f.s.text(18, 18, 21), " Harbor Marine Repair");
  EXPECT_EQ(f.s.text(19, 18, 13), " Hazel Bakery");
  // The row chosen is drawn in the pair turned round.
  EXPECT_EQ(f.s.cell(18, 20).fg(), f.s.cell(17, 19).bg());

  SuggestedField closed;
  // Had the Esc closed the field as well, the "o" could not have joined the "h" to give "ho".
  closed.s.type("h").press(key::down).press(key::down).press(key::esc).type("o\r");
  closed.run();
  ASSERT_TRUE(closed.returned);
  EXPECT_EQ(closed.answer.taken, FieldAnswer::Taken::typed);
  EXPECT_EQ(closed.answer.text, "ho");
  // What was under the list is back.
  EXPECT_EQ(closed.s.text(20, 19, 15), "under the field");
  EXPECT_EQ(closed.s.text(18, 18, 22), std::string(22, ' '));

  SuggestedField taken;
  // Down past the last row stays there.
  taken.s.type("h").press(key::down).press(key::down).press(key::down).type("\r");
  taken.run();
  ASSERT_TRUE(taken.returned);
  EXPECT_EQ(taken.answer.taken, FieldAnswer::Taken::row);
  EXPECT_EQ(taken.answer.row, 1);
  EXPECT_EQ(taken.s.text(20, 19, 15), "under the field");
}

// The same keys go to both kinds of field in separate sessions, and the whole screen and the beeps
// are compared, so an arrow that did anything extra without matches would show.
TEST(FieldEditorSuggestions, WithNothingToSuggestTheFieldIsThePlainOne) {
  Session plain;
  Session suggested;
  Names none{std::vector<std::string>{}};
  std::string plain_answer;
  FieldAnswer answer;
  plain.type("a").press(key::right).press(key::down).press(key::up).type("b\r");
  suggested.type("a").press(key::right).press(key::down).press(key::up).type("b\r");
  ASSERT_TRUE(plain.call([&](Program& p) {
    p.con.locate(17, 19);
    plain_answer = edit_field(p.con, 74);
  }));
  ASSERT_TRUE(suggested.call([&](Program& p) {
    p.con.locate(17, 19);
    answer = edit_field_suggested(p.con, 74, none);
  }));
  EXPECT_EQ(answer.text, "ab");
  EXPECT_EQ(answer.text, plain_answer);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(suggested.row(r), plain.row(r)) << r;
  EXPECT_EQ(suggested.beeps(), plain.beeps());
}

// The first key decides. A backspace clears the whole offer, giving "" and not "89.9", and a "7"
// replaces it instead of being added at its end.
TEST(FieldEditorOffered, AnOfferedAnswerIsKeptByEnterAndTypedOverByAnyOtherKey) {
  const struct {
    const char* keys;
    const char* answer;
  } cases[] = {
      {"\r", "89.95"},
      {"7\r", "7"},
      {"\b\r", ""},
      {"\b5N\r", "5N"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    s.type(c.keys);
    std::string answer;
    ASSERT_TRUE(s.call([&](Program& p) {
      p.con.locate(19, 13);
      answer = edit_field_offered(p.con, 77, "89.95");
    }));
    EXPECT_EQ(answer, c.answer);
    // The answer is padded to six columns, one more than "89.95" takes, so leftovers of the offer
    // behind a shorter answer would fail the test.
    EXPECT_EQ(s.text(19, 13, 6), (std::string(c.answer) + "      ").substr(0, 6));
  }
}

}  // namespace
}  // namespace korvane
