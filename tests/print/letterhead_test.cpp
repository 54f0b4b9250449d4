// The letterhead header: each printer's codes around the company texts, the
// letterhead column, the three cases of the flags, a code out of range.
#include "print/letterhead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "print_records.h"
#include "setup/printer_codes.h"
#include "support/error_of.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::error_of;
using testing::item_line;
using testing::PrintFixture;
using testing::put_items;

std::string spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// A letterhead page with the margin off, so that the header comes first.
struct LetterheadFixture : PrintFixture {
  // The base fixture's setup has the letterhead off and the top margin on; both are turned round
  // here. A test may still change the setup afterwards, because print() builds its document from
  // the members at each call.
  LetterheadFixture() {
    setup.letterhead_wanted = "Y";
    setup.top_margin_feed = 0;
    put_items(sheet, {item_line("Item", 0, 1)});
  }
  // The first `n` paper lines.
  std::vector<std::string> head(std::size_t n) const {
    // Kept in a local because lines() returns a new vector at each call, and both iterators must
    // come from the same one. A page shorter than `n` gives fewer lines, so the comparison fails
    // without reading past the end.
    const auto l = lines();
    return {l.begin(), l.begin() + static_cast<long>(std::min(n, l.size()))};
  }
};

TEST(Letterhead, EachPrinterChoiceWrapsTheTextsInItsCodes) {
  struct Case {
    int choice;
    std::string expanded_on, expanded_off, condensed_on, condensed_off;
  };
  // The sequences are written out as bytes, \x1b being ESC, and not taken from the printer table
  // under test. In choices 3 and 4 the expanded pair is the same sequence on both sides.
  const Case cases[] = {
      {1, "\x1b\x0e", "\x14", "\x1b\x0f", "\x12"},
      {2, "\x1b\x0e", "\x1b\x0f", "\x1b\x14", "\x1b\x13"},
      {3, "\x14", "\x14", "\x1b\x0f", "\x12"},
      {4, "\x1b\x0f", "\x1b\x0f", "\x1b\x14", "\x1b\x13"},
      {5, "\x1b\x45", "\x1b\x46", "\x1b\x0f", "\x12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    LetterheadFixture f;
    // Choices count from 1, the array from 0: choice 5 is element 4.
    set_printer_codes(f.setup, printer_choices[static_cast<std::size_t>(c.choice - 1)]);
    EXPECT_EQ(f.print(1, 3), CopyResult::completed);
    auto condensed = [&](const std::string& text) {
      return c.condensed_on + text + c.condensed_off;
    };
    // The letterhead column is 40, so the text and spaces before each company text make 39
    // characters: 13 + 26 for the title, 27 + 12 for the number line, 15 + 24 for the date. The
    // codes follow the spaces and do not move the column.
    const std::vector<std::string> want = {
        "I N V O I C E" + spaces(26) + c.expanded_on + "ACME WIDGET CO" + c.expanded_off,
        "NUMBER 1001    COPY 1 of 3 " + spaces(12) + condensed("12 MAIN STREET"),
        "DATE 03-05-1990" + spaces(24) + condensed("SPRINGFIELD IL 62701"),
        spaces(39) + condensed("(217) 555-0100"),
        " ",  // the address block's first line
    };
    EXPECT_EQ(f.head(5), want);
    EXPECT_EQ(f.lines().size(), 66u);
  }
}

TEST(Letterhead, TheLetterheadOrThePlainHeaderByTheAnswer) {
  struct Case {
    const char* wanted;
    bool letterhead;
  };
  for (const Case c : {Case{"Y", true}, Case{"y", true}, Case{"N", false}, Case{"n", false}}) {
    SCOPED_TRACE(c.wanted);
    LetterheadFixture f;
    f.setup.letterhead_wanted = c.wanted;
    f.print();
    EXPECT_EQ(f.lines()[0] == "I N V O I C E", !c.letterhead);
    EXPECT_EQ(f.bytes().find("ACME") != std::string::npos, c.letterhead);
  }
}

// Code bytes count towards the line's width although they print nothing. With 49 characters before
// the name and two bytes of codes on both sides of it, 26 letters make 49 + 2 + 26 + 2 = 79, and
// 27 make 80.
TEST(Letterhead, AtColumn50A26CharacterNameFitsAndA27CharacterOneWraps) {
  struct Case {
    std::size_t name_length;
    std::vector<std::string> first_lines;
    std::size_t page_lines;
  };
  const std::string before = "I N V O I C E" + spaces(36) + "\x1b\x0e";
  const std::string second =
      "NUMBER 1001    COPY 1 of 1 " + spaces(22) + "\x1b\x14" + "12 MAIN STREET" + "\x1b\x13";
  const Case cases[] = {
      {26, {before + std::string(26, 'N') + "\x1b\x0f", second}, 66},
      // The stop code's byte brings the count to 80: the channel ends the line
      // itself and the line end after it makes an empty line, which the bottom
      // margin gives back.
      {27, {before + std::string(27, 'N') + "\x1b\x0f", "", second}, 66},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name_length);
    LetterheadFixture f;
    set_printer_codes(f.setup, printer_choices[1]);  // two-byte sequences on both sides
    f.setup.letterhead_tab = 50;
    f.setup.company_name = std::string(c.name_length, 'N');
    f.print();
    EXPECT_EQ(f.head(c.first_lines.size()), c.first_lines);
    EXPECT_EQ(f.lines().size(), c.page_lines);
  }
}

TEST(Letterhead, FlagsAllEmptyPrintTheTextsWithoutCodes) {
  LetterheadFixture f;
  // No flags at all is a usable setting: the header is printed, just without codes. It is a
  // mixture of set and empty flags that stops the page, as a later test shows.
  clear_printer_codes(f.setup);
  f.setup.letterhead_tab = 40.4f;  // used rounded
  f.print();
  EXPECT_EQ(f.head(4), (std::vector<std::string>{
                           "I N V O I C E" + spaces(26) + "ACME WIDGET CO",
                           "NUMBER 1001    COPY 1 of 1 " + spaces(12) + "12 MAIN STREET",
                           "DATE 03-05-1990" + spaces(24) + "SPRINGFIELD IL 62701",
                           spaces(39) + "(217) 555-0100",
                       }));
}

TEST(Letterhead, OwnCodesWithoutEscAreBareBytesAndCode0IsAZeroByte) {
  LetterheadFixture f;
  f.setup.expanded_on_esc = f.setup.expanded_off_esc = "N";
  f.setup.condensed_on_esc = f.setup.condensed_off_esc = "N";
  // 0 and 255 are the two ends of a byte's range, and both must go out unchanged.
  f.setup.expanded_on_code = 0;
  f.setup.expanded_off_code = 255;
  f.setup.condensed_on_code = 7;
  f.setup.condensed_off_code = 8;
  f.print();
  // The zero byte is built with a count because a literal "\0" would add nothing to the string.
  // "\x07" stands apart from the street because the digits of 12 would otherwise be read as part
  // of the hex escape.
  EXPECT_EQ(f.head(2),
            (std::vector<std::string>{
                "I N V O I C E" + spaces(26) + std::string(1, '\0') + "ACME WIDGET CO\xff",
                "NUMBER 1001    COPY 1 of 1 " + spaces(12) + "\x07" + "12 MAIN STREET\x08",
            }));
}

TEST(Letterhead, FlagsPartlyEmptyOrOddPrintNoHeaderAndEndThePage) {
  // The flags must be exactly "Y" or "N" here. A small "y" makes the codes unusable, though the
  // same letter is a yes for letterhead_wanted.
  for (const char* odd : {"", "X", "y"}) {
    SCOPED_TRACE(::testing::Message() << "condensed off flag '" << odd << "'");
    LetterheadFixture f;
    f.setup.condensed_off_esc = odd;
    EXPECT_EQ(letterhead_codes(f.setup), LetterheadCodes::unusable);
    EXPECT_EQ(f.print(), CopyResult::stopped);
    EXPECT_EQ(f.bytes(), "");
  }
  // With the top margin on, the margin is all that went out.
  LetterheadFixture f;
  f.setup.top_margin_feed = 1;
  f.setup.expanded_on_esc = "";
  EXPECT_EQ(f.print(), CopyResult::stopped);
  // Five line feeds and a CR LF: the page stops after the margin, before the title.
  EXPECT_EQ(f.bytes(), testing::lf_run(5));
}

TEST(Letterhead, ACodeOutOfRangeIsError5BeforeItsSequence) {
  struct Case {
    // A pointer to member, so that each case can spoil one code and leave the others as
    // print_setup() made them.
    std::int16_t Setup::*code;
    std::string sent;  // what went out before the failure
  };
  // A code is checked when its turn comes, not before the page starts, so everything ahead of it
  // has already gone out. For expanded_on_code that is the title and the spaces; for
  // condensed_off_code it is also the company name in its codes, the number line and the street.
  const Case cases[] = {
      {&Setup::expanded_on_code, "I N V O I C E" + spaces(26)},
      {&Setup::condensed_off_code, "I N V O I C E" + spaces(26) + "\x1b\x0e" +
                                       "ACME WIDGET CO\x14" + crlf + "NUMBER 1001    COPY 1 of 1 " +
                                       spaces(12) + "\x1b\x0f" + "12 MAIN STREET"},
  };
  for (const Case& c : cases) {
    LetterheadFixture f;
    // 300 does not fit in a byte, whose largest value is 255.
    f.setup.*c.code = 300;
    EXPECT_EQ(error_of([&] { f.print(); }), err::illegal_function_call);
    EXPECT_EQ(f.bytes(), c.sent);
  }
}

}  // namespace
}  // namespace korvane
