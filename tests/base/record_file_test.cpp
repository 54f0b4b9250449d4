/*
 * Checks how record files of quoted texts and numbers are written, read back and replaced, and
 * what a failure leaves behind. Writers and readers work through a disk that can be told to fail,
 * laid over one held in memory; the tests fill and inspect the memory one directly. Tables pair a
 * file's bytes with the reads to make, in order, and the value or error each must give. Writing
 * goes through a writer whose output takes the file's name only at commit, so a fault before that
 * must leave the old bytes in place.
 */
#include "base/record_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "support/error_of.h"
#include "support/faulty_disk.h"
#include "support/memory_disk.h"

namespace korvane {
namespace {

using testing::DiskError;
using testing::error_of;
using testing::FaultyDisk;
using testing::MemoryDisk;

class RecordFileTest : public ::testing::Test {
 protected:
  // Leaves the item kinds at their default, the loose reading; a test that wants typed items has
  // to build its reader itself.
  RecordReader reader(std::string_view name) { return RecordReader(faults, name); }

  // Declared before faults, which is built on it: members are initialised in this order.
  MemoryDisk disk;
  FaultyDisk faults{disk};
};

// ---- writing ---------------------------------------------------------------

TEST_F(RecordFileTest, WritesQuotedTextsNumbersCommasAndLineEnds) {
  RecordWriter out(faults, "OUT");
  out.text("Springfield, IL 62701");
  out.text("  both ends  ");
  out.text("");
  out.end_line();
  out.number(1001);
  out.number(-5);
  // The float is written with the digits of its value as a double, so 0.07f shows as
  // 7.000000029802322E-002 and not as 0.07.
  out.number(0.07f);
  out.number(12.34f);
  out.number(0);
  out.end_line();
  out.commit();
  EXPECT_EQ(disk.files["OUT"],
            "\"Springfield, IL 62701\",\"  both ends  \",\"\"\r\n"
            "1001,-5,7.000000029802322E-002,12.34000015258789,0\r\n");
}

TEST_F(RecordFileTest, DoubleQuoteInTextIsWrittenAsApostropheSoLaterItemsStayInStep) {
  RecordWriter out(faults, "OUT");
  // A double quote left in the text would end the item early on reading: after 12 the rest would
  // be taken for further items.
  out.text("12\" ruler, \"best\"");
  out.text("next");
  out.end_line();
  out.commit();
  EXPECT_EQ(disk.files["OUT"], "\"12' ruler, 'best'\",\"next\"\r\n");

  RecordReader in = reader("OUT");
  EXPECT_EQ(in.text(), "12' ruler, 'best'");
  EXPECT_EQ(in.text(), "next");
}

TEST_F(RecordFileTest, TextsAndNumbersReadBackAsWritten) {
  const std::vector<std::string> texts = {
      "Springfield, IL 62701", "  lead and trail  ", "", ",", "\x1b",
      std::string(255, 'x'),   "tab\there"};
  const std::vector<float> numbers = {0,      1,    -1,      1001,      0.07f,     0.05f,  0.01f,
                                      12.34f, 0.1f, 0.0625f, -1234.56f, 99999.99f, 1e-20f, 3e12f};
  RecordWriter out(faults, "RT");
  for (const auto& t : texts) {
    out.text(t);
    out.end_line();
  }
  for (float n : numbers) out.number(n);
  out.end_line();
  out.commit();

  RecordReader in = reader("RT");
  for (const auto& t : texts) EXPECT_EQ(in.text(), t);
  // Compared exactly, not within a tolerance: the digits written must give back the very same
  // float.
  for (float n : numbers) EXPECT_EQ(in.number(), n) << n;
  EXPECT_EQ(error_of([&] { in.number(); }), err::input_past_end);
}

// ---- reading: one table of files and the items read from them --------------

struct Read {
  char kind;  // 't' text, 'n' number
  std::string text;
  float number = 0;
  // 0 means the read must succeed; an error number takes the place of the value, which is then not
  // compared.
  int error = 0;  // the read raises this instead
};
Read text(std::string t) {
  return {'t', std::move(t)};
}
Read number(float n) {
  return {'n', "", n};
}
// The kind still matters for a failing read, as it picks the method called.
Read text_fails(int e) {
  return {'t', "", 0, e};
}
Read number_fails(int e) {
  return {'n', "", 0, e};
}

// Reads from one reader in order, so each read starts where the last one stopped. Data left after
// the listed reads is not checked.
void expect_reads(RecordReader& in, const std::vector<Read>& reads) {
  for (std::size_t i = 0; i < reads.size(); ++i) {
    SCOPED_TRACE("read " + std::to_string(i + 1));
    const Read& r = reads[i];
    if (r.error) {
      EXPECT_EQ(error_of([&] {
                  if (r.kind == 't')
                    in.text();
                  else
                    in.number();
                }),
                r.error);
    } else if (r.kind == 't') {
      EXPECT_EQ(in.text(), r.text);
    } else {
      EXPECT_EQ(in.number(), r.number);
    }
  }
}

struct ReaderCase {
  const char* what;
  std::string data;
  std::vector<Read> reads;
};

// Kept above reader_cases, which copies them while it is being built: objects at this level in one
// file are initialised from top to bottom.
const std::string x255(255, 'x');
const std::string x300(300, 'x');

// These go through the loose reading, where the method called decides how the bytes are taken. 12
// 34 read as numbers is two items, as a blank ends a number, while an unquoted text would keep it.
// A line end may be several bytes: in 1 LF CR LF LF 2 it is all one, but in a CR CR b the second
// CR begins an empty item. An unquoted run of 300 comes back as 255 and then 45.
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
    // Its rest ends in the closing quote, which no text may hold.
    {"a longer quoted item is cut after 255",
     "\"" + x300 + "\"\r\n",
     {text(x255), text_fails(err::input_past_end)}},
    {"a text holding a double quote refuses the file",
     "your order\",\"x\"\r\n",
     {text_fails(err::input_past_end)}},
    {"a quote inside an unquoted text", "ab\"c,d\r\n", {text_fails(err::input_past_end)}},
};

TEST_F(RecordFileTest, ReaderEdgeCases) {
  for (const ReaderCase& c : reader_cases) {
    SCOPED_TRACE(c.what);
    // Replaces the whole file, so the cases can share one disk and one name.
    disk.files["IN"] = c.data;
    RecordReader in = reader("IN");
    expect_reads(in, c.reads);
  }
}

// Read typed, every item must be of the kind asked for and end where an
// item ends; the loose reading of the same bytes is in the table above.
TEST_F(RecordFileTest, TypedItemsMustBeOfTheirKind) {
  // A blank after a number is allowed when the line ends after it, so 1001 with a blank passes,
  // while 12 34 fails on its first read. An item over 255 is refused here, not cut.
  const ReaderCase cases[] = {
      {"quoted texts and numbers in their forms",
       "\"a,b\",\"\",.5,-5,+3,7E-2,7.000000029802322D-02,1001 \r\n\"t\"",
       {text("a,b"), text(""), number(0.5f), number(-5), number(3), number(0.07f), number(0.07f),
        number(1001), text("t")}},
      {"an unquoted text", "abc,\"x\"\r\n", {text_fails(err::input_past_end)}},
      {"a number where a text belongs", "12.5\r\n", {text_fails(err::input_past_end)}},
      {"a text where a number belongs", "\"7\"\r\n", {number_fails(err::input_past_end)}},
      {"an empty number item", ",5\r\n", {number_fails(err::input_past_end)}},
      {"an empty line", "1\r\n\r\n2\r\n", {number(1), number_fails(err::input_past_end)}},
      {"a number with letters after it", "12abc,5\r\n", {number_fails(err::input_past_end)}},
      {"a sign alone", "-,5\r\n", {number_fails(err::input_past_end)}},
      {"a point alone", ".\r\n", {number_fails(err::input_past_end)}},
      {"an exponent without digits", "1E+\r\n", {number_fails(err::input_past_end)}},
      {"two numbers with a blank between", "12 34\r\n", {number_fails(err::input_past_end)}},
      {"a character after a closing quote", "\"a\"b,c\r\n", {text_fails(err::input_past_end)}},
      {"a quoted text of more than 255", "\"" + x300 + "\"\r\n", {text_fails(err::input_past_end)}},
      {"a number of more than 255 digits",
       std::string(300, '1') + "\r\n",
       {number_fails(err::input_past_end)}},
      {"binary bytes", std::string("\x01\xff\x80", 3), {number_fails(err::input_past_end)}},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    disk.files["IN"] = c.data;
    RecordReader in(faults, "IN", ItemKinds::typed);
    expect_reads(in, c.reads);
  }
}

TEST_F(RecordFileTest, ReadsAFileWrittenByTheClassicWriteStatement) {
  // Short number forms, D exponents with two digits, blanks after numbers
  // and a trailing Ctrl-Z.
  disk.files["CLASSIC.DAT"] =
      "\"Jones, Inc.\",12.34,7.000000029802322D-02,-5,\"\"\r\n"
      "1001 ,.5,\"last\"\r\n\x1a";
  RecordReader in = reader("CLASSIC.DAT");
  EXPECT_EQ(in.text(), "Jones, Inc.");
  EXPECT_EQ(in.number(), 12.34f);
  EXPECT_EQ(in.number(), 0.07f);
  EXPECT_EQ(in.number(), -5.0f);
  EXPECT_EQ(in.text(), "");
  EXPECT_EQ(in.number(), 1001.0f);
  EXPECT_EQ(in.number(), 0.5f);
  EXPECT_EQ(in.text(), "last");
  // Eight items have been read; the Ctrl-Z left over counts as the end of the data, not as a ninth
  // item.
  EXPECT_EQ(error_of([&] { in.text(); }), err::input_past_end);
}

// A number no single-precision value holds is the file's fault, not a typed
// one: the error says so and names the file.
TEST_F(RecordFileTest, ANumberBeyondSinglePrecisionNamesItsFile) {
  // Single precision ends near 3.4E38, so 1E39 is just beyond it; 1D400 is too large even for a
  // double, which ends near 1.8E308.
  for (const char* item : {"1E39", "-1e39", "1D400"}) {
    for (const bool serial : {false, true}) {
      SCOPED_TRACE(std::string(item) + (serial ? " as a serial item" : " as a number item"));
      disk.files["B:SUB/DATA.INV"] = std::string("1,") + item + ",2\r\n";
      RecordReader in = reader("B:SUB/DATA.INV");
      // The item before the bad one still reads, so the error belongs to the read that meets the
      // number, not to opening the file.
      EXPECT_EQ(in.number(), 1.0f);
      // Caught by hand because the detail text is checked as well as the number.
      try {
        if (serial)
          in.serial();
        else
          in.number();
        ADD_FAILURE() << "no error";
      } catch (const RunError& e) {
        EXPECT_EQ(e.number, err::overflow);
        EXPECT_EQ(e.detail,
                  std::string("B:SUB/DATA.INV holds a number beyond single precision: ") + item);
      }
    }
  }
}

// ---- opening ---------------------------------------------------------------

TEST_F(RecordFileTest, OpenErrors) {
  EXPECT_EQ(error_of([&] { reader(""); }), err::bad_file_name);
  EXPECT_EQ(error_of([&] { RecordWriter(faults, ""); }), err::bad_file_name);
  EXPECT_EQ(error_of([&] { reader("MISSING"); }), err::file_not_found);
  EXPECT_EQ(disk.open_outputs, 0);
}

TEST_F(RecordFileTest, WritingReplacesTheFileOnlyOnCommit) {
  disk.files["F"] = "\"old\"\r\n";
  {
    RecordWriter out(faults, "F");
    out.text("new");
    out.end_line();
    EXPECT_EQ(disk.files["F"], "\"old\"\r\n");
    out.commit();
  }
  EXPECT_EQ(disk.files["F"], "\"new\"\r\n");
  EXPECT_EQ(disk.open_outputs, 0);

  RecordWriter(faults, "EMPTY").commit();  // a missing file is created, even with nothing in it
  // Looked up with at() because [] on a map would itself add an empty entry, and the check would
  // then pass without any file having been created.
  EXPECT_EQ(disk.files.at("EMPTY"), "");
}

TEST_F(RecordFileTest, AWriterGoneWithoutCommitLeavesTheOldFile) {
  disk.files["F"] = "\"old\"\r\n";
  {
    // Leaving the block without a commit destroys the writer, which has to drop its output.
    RecordWriter out(faults, "F");
    out.text("new");
    out.end_line();
  }
  EXPECT_EQ(disk.files["F"], "\"old\"\r\n");
  EXPECT_EQ(disk.open_outputs, 0) << "the temporary file is left behind";
}

// ---- failures while writing -------------------------------------------------

class FailingWriteTest : public RecordFileTest {
 protected:
  void SetUp() override { disk.files["F"] = "\"old\"\r\n"; }

  // Writes three lines of 20 texts; stops at the first failure.
  int write_lines() {
    return error_of([&] {
      // Made inside the lambda, so that a failed create is caught too and the writer is gone
      // before the caller looks at the disk.
      RecordWriter out(faults, "F");
      for (int line = 0; line < 3; ++line) {
        // A line is 191 bytes: ten items of 8 with their quotes, ten of 9, 19 commas and CR LF. A
        // fault at 100 thus falls inside the first line.
        for (int i = 0; i < 20; ++i) out.text("item " + std::to_string(i));
        out.end_line();
      }
      out.commit();
    });
  }

  // Also shows that the failure left nothing that blocks a later write. It ends with the new
  // contents in F, so a caller that loops must put the old ones back.
  void expect_old_file_then_a_good_write() {
    EXPECT_EQ(disk.files["F"], "\"old\"\r\n");
    EXPECT_EQ(disk.open_outputs, 0) << "the temporary file is left behind";
    faults.clear_faults();
    EXPECT_EQ(write_lines(), 0);
    EXPECT_NE(disk.files["F"], "\"old\"\r\n");
  }
};

TEST_F(FailingWriteTest, AWriteFailingMidFileLeavesTheOldFile) {
  for (DiskError e : {DiskError::no_space, DiskError::read_only, DiskError::io_error}) {
    SCOPED_TRACE(testing::error_number(e));
    faults.fail_write_at(100, e);
    EXPECT_EQ(write_lines(), testing::error_number(e));
    expect_old_file_then_a_good_write();
    // The good write above replaced F; without this the next round would not find the old
    // contents.
    disk.files["F"] = "\"old\"\r\n";
  }
}

// A writer that failed holds nothing: its temporary file is gone at once, not
// only when the writer goes, and it can neither write on nor commit.
TEST_F(FailingWriteTest, AWriterThatFailedGivesUpAtOnce) {
  faults.fail_write_at(3, DiskError::no_space);
  RecordWriter out(faults, "F");
  EXPECT_EQ(error_of([&] {
              out.text("longer than three");
            }),
            err::disk_full);
  // Checked while out is still alive, so it is the failure and not the destructor that dropped the
  // output.
  EXPECT_EQ(disk.open_outputs, 0);
  // With the disk working again, the throws below come from the writer's own state.
  faults.clear_faults();
  EXPECT_THROW(out.text("more"), std::logic_error);
  EXPECT_THROW(out.commit(), std::logic_error);
  EXPECT_EQ(disk.files["F"], "\"old\"\r\n");
}

TEST_F(FailingWriteTest, FailedCommitLeavesTheOldFile) {
  // The writes themselves go through here; it is the last step, the replacement, that fails.
  faults.fail_commit(DiskError::read_only);
  EXPECT_EQ(write_lines(), err::write_protected);
  expect_old_file_then_a_good_write();
}

TEST_F(FailingWriteTest, FailedCreateLeavesTheOldFile) {
  faults.fail_create(DiskError::read_only);
  EXPECT_EQ(write_lines(), err::write_protected);
  expect_old_file_then_a_good_write();
}

}  // namespace
}  // namespace korvane
