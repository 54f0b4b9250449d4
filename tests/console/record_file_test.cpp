/*
 * Exercises RecordFiles, which writes and reads records of comma-separated items through numbered
 * files. The fixture puts it on a FaultyDisk over a MemoryDisk, so tests can set or compare the
 * exact bytes in disk.files and make chosen disk operations fail. An open takes a file number;
 * closing, discarding or a failed read or write frees it. Output reaches the named file only at
 * close_all_files, and much of the writing half checks that a failure before then leaves the old
 * contents in place.
 */
#include "console/record_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/errors.h"
#include "support/error_of.h"
#include "support/faulty_disk.h"
#include "support/memory_disk.h"

namespace korvane {
namespace {

using testing::DiskError;
using testing::error_of;
using testing::FaultyDisk;
using testing::MemoryDisk;

// Error numbers this layer raises for a slip in the calling code.
constexpr int bad_file_number = 52;
// Raised when the number is open but in the other direction, such as writing to a file opened for
// input. A number that is not open at all gives 52.
constexpr int bad_file_mode = 54;

// Each layer is built from the one declared before it, so the order of the three members matters.
// Tests look at `disk` directly, beneath the layer that injects failures.
class RecordFileTest : public ::testing::Test {
 protected:
  MemoryDisk disk;
  FaultyDisk faults{disk};
  RecordFiles files{faults};
};

// ---- writing ---------------------------------------------------------------

TEST_F(RecordFileTest, WritesQuotedTextsNumbersCommasAndLineEnds) {
  // Items do not separate themselves: the caller writes each comma and line end, and a forgotten
  // one would run two items together.
  files.open_for_output(1, "OUT");
  files.write_text_item(1, "Springfield, IL 62701");
  files.write_comma(1);
  files.write_text_item(1, "  both ends  ");
  files.write_comma(1);
  files.write_text_item(1, "");
  files.end_record_line(1);
  files.write_number_item(1, 1001);
  files.write_comma(1);
  files.write_number_item(1, -5);
  files.write_comma(1);
  files.write_number_item(1, 0.07f);
  files.write_comma(1);
  files.write_number_item(1, 12.34f);
  files.write_comma(1);
  files.write_number_item(1, 0);
  files.end_record_line(1);
  files.close_all_files();
  // Numbers are written with the digits of a double, so 0.07f shows the value it really holds,
  // 0.07000000029802322, and reads back as the same float. Whole numbers have neither point nor
  // exponent.
  EXPECT_EQ(disk.files["OUT"],
            "\"Springfield, IL 62701\",\"  both ends  \",\"\"\r\n"
            "1001,-5,7.000000029802322E-002,12.34000015258789,0\r\n");
}

TEST_F(RecordFileTest, DoubleQuoteInTextIsWrittenAsApostropheSoLaterItemsStayInStep) {
  files.open_for_output(1, "OUT");
  // A quote ends a quoted item when read, and what follows it begins the next item. Written
  // unchanged, this text would come back as `12` and then fragments, and each later read would be
  // out of step.
  files.write_text_item(1, "12\" ruler, \"best\"");
  files.write_comma(1);
  files.write_text_item(1, "next");
  files.end_record_line(1);
  files.close_all_files();
  EXPECT_EQ(disk.files["OUT"], "\"12' ruler, 'best'\",\"next\"\r\n");

  files.open_for_input(1, "OUT");
  // The change is one way: reading gives apostrophes, not the double quotes first passed in.
  EXPECT_EQ(files.read_text_item(1), "12' ruler, 'best'");
  EXPECT_EQ(files.read_text_item(1), "next");
}

TEST_F(RecordFileTest, TextsAndNumbersReadBackAsWritten) {
  // Covers what could upset the reader: commas, outer blanks, an empty text, a control code, a tab
  // and 255 characters, the most that one item holds.
  const std::vector<std::string> texts = {
      "Springfield, IL 62701", "  lead and trail  ", "", ",", "\x1b",
      std::string(255, 'x'),   "tab\there"};
  const std::vector<float> numbers = {0,      1,    -1,      1001,      0.07f,     0.05f,  0.01f,
                                      12.34f, 0.1f, 0.0625f, -1234.56f, 99999.99f, 1e-20f, 3e12f};
  files.open_for_output(2, "RT");
  for (const auto& t : texts) {
    files.write_text_item(2, t);
    files.end_record_line(2);
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i) files.write_comma(2);
    files.write_number_item(2, numbers[i]);
  }
  files.end_record_line(2);
  files.close_all_files();

  files.open_for_input(2, "RT");
  for (const auto& t : texts) EXPECT_EQ(files.read_text_item(2), t);
  // Compared exactly and not with a tolerance, since a value that drifted a little on each save
  // would change records over time.
  for (float n : numbers) EXPECT_EQ(files.read_number_item(2), n) << n;
  // Shows that the writer added no stray item after the last number.
  EXPECT_EQ(error_of([&] { files.read_number_item(2); }), err::input_past_end);
}

// ---- reading: one table of files and the items read from them --------------

struct Read {
  char kind;  // 't' text, 'n' number
  std::string text;
  float number = 0;
  // 0 means that the read has to succeed; otherwise `text` and `number` are not looked at.
  int error = 0;  // the read raises this instead
};
// These four helpers keep the table below readable. Each fills only the members its kind of read
// needs.
Read text(std::string t) {
  return {'t', std::move(t)};
}
Read number(float n) {
  return {'n', "", n};
}
Read text_fails(int e) {
  return {'t', "", 0, e};
}
Read number_fails(int e) {
  return {'n', "", 0, e};
}

struct ReaderCase {
  const char* what;
  std::string data;
  // Carried out in order on one open file, so each read starts where the one before it stopped.
  std::vector<Read> reads;
};

// One item holds 255 characters, so the 300 of x300 split into 255 and 45. Both strings stand
// before the table because objects at this level are initialised in order of definition, and the
// table copies them.
const std::string x255(255, 'x');
const std::string x300(300, 'x');

// A line end is a CR with any LFs after it, or LFs that may include one CR directly after the
// first LF. So "\n\r\n\n" is one line end, while in "a\n\n\rb" the CR ends an empty item of its
// own. At the end of the data a number such as 42 is complete, but an unquoted text without its
// line end is an error. When an overlong quoted item is cut, its remainder is read as unquoted and
// so keeps the closing quote.
const std::vector<ReaderCase> reader_cases = {
    {"quoted text keeps commas, CR and LF", "\"a,b\r\nc\",d\r\n", {text("a,b\r\nc"), text("d")}},
    {"blanks before an item are skipped", "   \"a\",   b\r\n", {text("a"), text("b")}},
    {"a tab before an item is not skipped", "\tb\r\n", {text("\tb")}},
    {"unquoted text keeps inner and trailing blanks",
     "New  York  ,x\r\n",
     {text("New  York  "), text("x")}},
    {"blanks and tabs after a quote are skipped", "\"a\" \t ,\"b\"\r\n", {text("a"), text("b")}},
    {"a character after a quote begins the next item",
     "\"a\"b,c\r\n",
     {text("a"), text("b"), text("c")}},
    {"empty quoted text", "\"\",\"\"\r\n", {text(""), text("")}},
    {"empty line is one empty item", "a\r\n\r\nb\r\n", {text("a"), text(""), text("b")}},
    {"empty line read as a number is 0", "1\r\n\r\n2\r\n", {number(1), number(0), number(2)}},
    {"number ends at a blank", "12 34\r\n", {number(12), number(34)}},
    {"blanks after a number before the comma", "12   ,34\r\n", {number(12), number(34)}},
    {"LF line ends", "1\n2\n\"t\"\n", {number(1), number(2), text("t")}},
    {"CR line ends", "1\r2\r\"t\"\r", {number(1), number(2), text("t")}},
    {"CR then LFs is one line end", "1\r\n\n\n2\r\n", {number(1), number(2)}},
    {"LF then LFs is one line end", "1\n\n\n2\n", {number(1), number(2)}},
    {"LF, one CR and LFs is one line end", "1\n\r\n\n2\n", {number(1), number(2)}},
    {"a second CR begins an empty item", "a\r\rb\r\n", {text("a"), text(""), text("b")}},
    {"LF, LF, CR: the CR begins an empty item", "a\n\n\rb\r\n", {text("a"), text(""), text("b")}},
    {"end of data after the last item; one more read fails",
     "1,\"a\"\r\n",
     {number(1), text("a"), number_fails(err::input_past_end)}},
    {"empty file", "", {text_fails(err::input_past_end)}},
    {"only blanks", "    ", {number_fails(err::input_past_end)}},
    {"Ctrl-Z ends the data", "1,2\x1a,3\r\n", {number(1), number(2), number_fails(62)}},
    {"Ctrl-Z inside quotes ends the data too",
     "\"ab\x1a"
     "cd\"\r\n",
     {text_fails(62)}},
    {"a number ended by the end of data is complete", "42", {number(42)}},
    {"a quoted text cut by the end of data", "\"abc", {text_fails(62)}},
    {"a quoted text ended by the end of data after its quote", "\"abc\"", {text("abc")}},
    {"an unquoted text without its line end", "abc", {text_fails(62)}},
    {"the forms of one number",
     ".07,0.07,7E-2,7e-2,7D-2,7.000000029802322D-02,7.000000029802322E-002",
     {number(0.07f), number(0.07f), number(0.07f), number(0.07f), number(0.07f), number(0.07f),
      number(0.07f)}},
    {"signs and whole numbers",
     "-5,+3,1001,-0.5\r\n",
     {number(-5), number(3), number(1001), number(-0.5f)}},
    {"a number item with no number reads as 0",
     "abc,,\"7\",12abc,5\r\n",
     {number(0), number(0), number(0), number(12), number(5)}},
    {"a number can be read as a text", "12.5,\"x\"\r\n", {text("12.5"), text("x")}},
    {"255 characters are one item", x255 + "\r\ny\r\n", {text(x255), text("y")}},
    {"a longer unquoted item is cut after 255",
     x300 + "\r\ny\r\n",
     {text(x255), text(std::string(45, 'x')), text("y")}},
    {"a longer quoted item is cut after 255",
     "\"" + x300 + "\"\r\n",
     {text(x255), text(std::string(45, 'x') + "\"")}},
};

TEST_F(RecordFileTest, ReaderEdgeCases) {
  for (const ReaderCase& c : reader_cases) {
    SCOPED_TRACE(c.what);
    // Each case replaces the contents of the same file before opening it, so nothing carries over
    // from the case before.
    disk.files["IN"] = c.data;
    files.open_for_input(1, "IN");
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      SCOPED_TRACE("read " + std::to_string(i + 1));
      const Read& r = c.reads[i];
      if (r.error) {
        // error_of gives the number of the error raised, so a read that wrongly succeeds fails the
        // comparison too.
        EXPECT_EQ(error_of([&] {
                    if (r.kind == 't')
                      files.read_text_item(1);
                    else
                      files.read_number_item(1);
                  }),
                  r.error);
      } else if (r.kind == 't') {
        EXPECT_EQ(files.read_text_item(1), r.text);
      } else {
        EXPECT_EQ(files.read_number_item(1), r.number);
      }
    }
    // Also runs when the last read failed and has already freed the number, so closing has to
    // accept that nothing is open.
    files.close_all_files();
  }
}

TEST_F(RecordFileTest, ReadsAFileWrittenByTheClassicWriteStatement) {
  // Short number forms, D exponents with two digits, blanks after numbers
  // and a trailing Ctrl-Z.
  disk.files["CLASSIC.DAT"] =
      "\"Jones, Inc.\",12.34,7.000000029802322D-02,-5,\"\"\r\n"
      "1001 ,.5,\"last\"\r\n\x1a";
  files.open_for_input(2, "CLASSIC.DAT");
  EXPECT_EQ(files.read_text_item(2), "Jones, Inc.");
  EXPECT_EQ(files.read_number_item(2), 12.34f);
  EXPECT_EQ(files.read_number_item(2), 0.07f);
  EXPECT_EQ(files.read_number_item(2), -5.0f);
  EXPECT_EQ(files.read_text_item(2), "");
  EXPECT_EQ(files.read_number_item(2), 1001.0f);
  EXPECT_EQ(files.read_number_item(2), 0.5f);
  EXPECT_EQ(files.read_text_item(2), "last");
  // Only the Ctrl-Z is left after the last line end. It counts as the end of the data and not as a
  // one-character text.
  EXPECT_EQ(error_of([&] { files.read_text_item(2); }), err::input_past_end);
}

// A number no single-precision value holds is the file's fault, not a typed
// one: the error says so and names the file; the file number is free again.
TEST_F(RecordFileTest, ANumberBeyondSinglePrecisionNamesItsFile) {
  // The largest single is about 3.4E38. 1E39 still fits a double, so the limit has to be checked
  // when narrowing; 1D400 is too large for a double as well.
  for (const char* item : {"1E39", "-1e39", "1D400"}) {
    for (const bool serial : {false, true}) {
      SCOPED_TRACE(std::string(item) + (serial ? " as a serial item" : " as a number item"));
      disk.files["B:SUB/DATA.INV"] = std::string("1,") + item + ",2\r\n";
      files.open_for_input(3, "B:SUB/DATA.INV");
      // The item before the bad one still reads normally, so the file is not refused as a whole
      // when it is opened.
      EXPECT_EQ(files.read_number_item(3), 1.0f);
      try {
        if (serial)
          files.read_serial_item(3);
        else
          files.read_number_item(3);
        // Reached only if the read raised nothing; without this line such a run would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
      } catch (const RunError& e) {
        EXPECT_EQ(e.number, err::overflow);
        EXPECT_EQ(e.detail,
                  std::string("B:SUB/DATA.INV holds a number beyond single precision: ") + item);
      }
      // The number is free, so the 2 after the bad item can no longer be read, and the next round
      // of the loop can open number 3 again.
      EXPECT_EQ(error_of([&] { files.read_number_item(3); }), bad_file_number);
    }
  }
}

// ---- opening and file numbers ------------------------------------------------

TEST_F(RecordFileTest, OpenErrors) {
  disk.files["IN"] = "1\r\n";
  EXPECT_EQ(error_of([&] { files.open_for_input(1, ""); }), err::bad_file_name);
  EXPECT_EQ(error_of([&] { files.open_for_output(1, ""); }), err::bad_file_name);
  EXPECT_EQ(error_of([&] { files.open_for_input(1, "MISSING"); }), err::file_not_found);
  EXPECT_EQ(error_of([&] { files.read_number_item(1); }),
            bad_file_number);  // a failed open opens nothing

  files.open_for_input(1, "IN");
  // A number in use is refused for either direction, and the file already open under it stays
  // usable, as the read of 1 below shows.
  EXPECT_EQ(error_of([&] { files.open_for_input(1, "IN"); }), err::file_already_open);
  EXPECT_EQ(error_of([&] { files.open_for_output(1, "OUT"); }), err::file_already_open);
  EXPECT_EQ(error_of([&] { files.write_comma(1); }), bad_file_mode);
  files.open_for_output(2, "OUT");
  EXPECT_EQ(error_of([&] { files.read_text_item(2); }), bad_file_mode);
  EXPECT_EQ(files.read_number_item(1), 1.0f);  // the first file is untouched

  files.close_all_files();
  files.open_for_input(1, "IN");  // numbers are free again
  // Closing created OUT although nothing was written to it.
  EXPECT_EQ(disk.files.count("OUT"), 1u);
}

TEST_F(RecordFileTest, OpeningForOutputReplacesTheFileOnlyWhenClosed) {
  disk.files["F"] = "\"old\"\r\n";
  files.open_for_output(1, "F");
  files.write_text_item(1, "new");
  files.end_record_line(1);
  // The new line has been written but is not yet in F: output is kept apart until the close puts
  // it in place.
  EXPECT_EQ(disk.files["F"], "\"old\"\r\n");
  files.close_all_files();
  EXPECT_EQ(disk.files["F"], "\"new\"\r\n");
  EXPECT_EQ(disk.open_outputs, 0);

  files.open_for_output(1, "EMPTY");  // a missing file is created, even with nothing in it
  files.close_all_files();
  // at() throws if the entry is absent, where operator[] would create an empty one and hide a file
  // that was not made.
  EXPECT_EQ(disk.files.at("EMPTY"), "");
}

TEST_F(RecordFileTest, ReadingPastTheEndFreesTheFileNumber) {
  disk.files["IN"] = "1\r\n";
  files.open_for_input(1, "IN");
  files.read_number_item(1);
  // The failed read closes the file by itself. The open that follows would otherwise be refused,
  // as there is no close_all_files in between.
  EXPECT_EQ(error_of([&] { files.read_number_item(1); }), err::input_past_end);
  files.open_for_input(1, "IN");  // no 55
  EXPECT_EQ(files.read_number_item(1), 1.0f);
}

// ---- failures while writing -------------------------------------------------

class FailingWriteTest : public RecordFileTest {
 protected:
  // Every test starts with a known old file, so its contents tell whether a failed write replaced
  // it.
  void SetUp() override { disk.files["F"] = "\"old\"\r\n"; }

  // Writes three lines of 20 texts; stops at the first failure.
  int write_lines() {
    // Gives 0 when all went well, otherwise the number of the error. An error leaves the lambda at
    // once and skips close_all_files, so RecordFiles itself has to drop the output and free number
    // 1.
    return error_of([&] {
      files.open_for_output(1, "F");
      for (int line = 0; line < 3; ++line) {
        for (int i = 0; i < 20; ++i) {
          if (i) files.write_comma(1);
          files.write_text_item(1, "item " + std::to_string(i));
        }
        files.end_record_line(1);
      }
      files.close_all_files();
    });
  }

  // The order matters: the old contents and the open outputs are checked first, because the second
  // write_lines replaces F. That run has its faults cleared, and it would fail with an error if
  // number 1 were still taken.
  void expect_old_file_and_free_number() {
    EXPECT_EQ(disk.files["F"], "\"old\"\r\n");
    EXPECT_EQ(disk.open_outputs, 0) << "the temporary file is left behind";
    faults.clear_faults();
    EXPECT_EQ(write_lines(), 0) << "file number 1 is still taken";
    EXPECT_NE(disk.files["F"], "\"old\"\r\n");
  }
};

TEST_F(FailingWriteTest, AWriteFailingMidFileLeavesTheOldFile) {
  // A full disk, a write-protected one and a device error must all leave the same state; only the
  // number reported differs.
  for (DiskError e : {DiskError::no_space, DiskError::read_only, DiskError::io_error}) {
    SCOPED_TRACE(testing::error_number(e));
    faults.fail_write_at(100, e);
    EXPECT_EQ(write_lines(), testing::error_number(e));
    expect_old_file_and_free_number();
    // The helper has just written new contents, so the old file is put back for the next kind of
    // failure.
    disk.files["F"] = "\"old\"\r\n";
  }
}

TEST_F(FailingWriteTest, FailedCommitLeavesTheOldFile) {
  // Here all the items are written and the failure comes only in close_all_files, the last moment
  // at which the old file could be lost.
  faults.fail_commit(DiskError::read_only);
  EXPECT_EQ(write_lines(), err::write_protected);
  expect_old_file_and_free_number();
}

TEST_F(FailingWriteTest, FailedCreateLeavesTheNumberFree) {
  // Fails inside open_for_output, before any item is written, so a number reserved for the file
  // has to be given back.
  faults.fail_create(DiskError::read_only);
  EXPECT_EQ(write_lines(), err::write_protected);
  expect_old_file_and_free_number();
}

TEST_F(FailingWriteTest, DiscardDropsOutputWithoutCommitting) {
  files.open_for_output(1, "F");
  files.write_text_item(1, "new");
  // Unlike close_all_files, this gives up the pending output, so F keeps its old line.
  files.discard_all_files();
  EXPECT_EQ(disk.files["F"], "\"old\"\r\n");
  EXPECT_EQ(disk.open_outputs, 0);
  // Opening number 1 again shows that discarding freed it. Closing without writing then commits an
  // empty file, which is why F ends up empty and not with the old line.
  files.open_for_output(1, "F");
  files.close_all_files();
  EXPECT_EQ(disk.files["F"], "");
}

}  // namespace
}  // namespace korvane
