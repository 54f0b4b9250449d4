// The printer channel's column rules and its errors, on the test printer.
#include "base/printer_channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/errors.h"
#include "support/error_of.h"
#include "support/fake_printer.h"

namespace korvane {
namespace {

using testing::error_of;
using testing::FakePrinter;

const std::string crlf = "\r\n";

std::string spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

struct ChannelCase {
  const char* what;
  std::function<void(PrinterChannel&)> send;
  std::string bytes;
  // Counted from 0 and read after the last send, while tab_to counts from 1, so a tab to 16 is
  // expected to leave 15 here.
  int column;
};

TEST(PrinterChannel, ColumnRules) {
  // The first two cases capture this by reference, so it has to live as long as the loop that
  // calls them.
  const std::string x60(60, 'x');
  const ChannelCase cases[] = {
      {"a text that would pass column 80 starts a new line",
       [&](PrinterChannel& c) {
         c.send_text(x60);
         c.send_text(std::string(30, 'a'));
       },
       x60 + crlf + std::string(30, 'a'), 30},
      {"one that ends at column 80 does not, and the wrap ends its line",
       [&](PrinterChannel& c) {
         c.send_text(x60);
         c.send_text(std::string(20, 'a'));
       },
       x60 + std::string(20, 'a') + crlf, 0},
      {"80 bytes from column 0 wrap, so a line end after them is an empty line",
       [](PrinterChannel& c) {
         c.send_text(std::string(80, 'a'));
         c.end_line();
       },
       std::string(80, 'a') + crlf + crlf, 0},
      {"a text longer than 80 starts where the head stands",
       [](PrinterChannel& c) {
         // No line could hold 100 bytes, so no new line is started first: 78 bytes fill columns 2
         // to 79, the wrap sends CR LF, and 22 are left over.
         c.send_text("ab");
         c.send_text(std::string(100, 'c'));
       },
       "ab" + std::string(78, 'c') + crlf + std::string(22, 'c'), 22},
      {"79 bytes and a line end: one line, never wrapped",
       [](PrinterChannel& c) {
         c.send_text(std::string(79, '='));
         c.end_line();
       },
       std::string(79, '=') + crlf, 0},
      {"tab_to(16) after 12 bytes sends 3 spaces",
       [](PrinterChannel& c) {
         c.send_text("NUMBER 1001 ");
         c.tab_to(16);
         c.send_text("COPY");
       },
       "NUMBER 1001    COPY", 19},
      {"tab_to(n) at column n - 1 sends nothing",
       [](PrinterChannel& c) {
         c.send_text("ITEM# ");
         c.tab_to(7);
       },
       "ITEM# ", 6},
      {"tab_to(8) after 10 bytes starts a new line",
       [](PrinterChannel& c) {
         // The head is at 10, past the target 7, and spaces can only move it forward, so a line
         // end comes first and 7 spaces follow.
         c.send_text(std::string(10, 'a'));
         c.tab_to(8);
       },
       std::string(10, 'a') + crlf + spaces(7), 7},
      {"tab_to(0) and tab_to(257) mean column 1",
       [](PrinterChannel& c) {
         c.send_text("ab");
         c.tab_to(0);
         c.send_text("cd");
         // 257 is not taken modulo 80, which would give column 17; it comes out as 1, so with the
         // head at 2 only a line end is sent.
         c.tab_to(257);
       },
       "ab" + crlf + "cd" + crlf, 0},
      {"columns count modulo 80: tab_to(96) is column 16, tab_to(256) column 16",
       [](PrinterChannel& c) {
         // 96 - 80 = 16 and 256 - 3 * 80 = 16, so both tabs send 15 spaces from the start of a
         // line.
         c.tab_to(96);
         c.send_text("a");
         c.end_line();
         c.tab_to(256);
       },
       spaces(15) + "a" + crlf + spaces(15), 15},
      {"ESC and a code count as two columns",
       [](PrinterChannel& c) {
         c.tab_to(40);
         // 39 from the tab, 1 for ESC, 1 for the code and 37 letters make 78: the count goes by
         // bytes sent, not by what the paper shows.
         c.send_text("\x1b");
         c.send_code(15);
         c.send_text(std::string(37, 'n'));
       },
       spaces(39) + "\x1b\x0f" + std::string(37, 'n'), 78},
      {"65 line feeds count as 65 columns and fit", [](PrinterChannel& c) { c.send_lf_run(65); },
       std::string(65, '\n') + crlf, 0},
      {"an LF run of 0 is the line end alone", [](PrinterChannel& c) { c.send_lf_run(0); }, crlf,
       0},
      {"numbers in the plain form",
       [](PrinterChannel& c) {
         // A blank stands where a minus would and another follows each number: 3 + 3 + 5 = 11
         // bytes.
         c.send_number(1);
         c.send_number(-3);
         c.send_number(2.5f);
       },
       " 1 -3  2.5 ", 11},
      {"codes 0 and 255 are single bytes",
       [](PrinterChannel& c) {
         // The expected string is given its length of 2, since a literal read up to its NUL would
         // come out empty.
         c.send_code(0);
         c.send_code(255);
       },
       std::string("\0\xff", 2), 2},
  };
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakePrinter printer;
    PrinterChannel channel(printer);
    c.send(channel);
    EXPECT_EQ(printer.bytes(), c.bytes);
    EXPECT_EQ(channel.column(), c.column);
  }
}

TEST(PrinterChannel, ArgumentsOutOfRangeAreError5BeforeAnythingIsSent) {
  for (int code : {256, 300, -1}) {
    FakePrinter printer;
    PrinterChannel channel(printer);
    EXPECT_EQ(error_of([&] { channel.send_code(code); }), err::illegal_function_call) << code;
    EXPECT_EQ(printer.sent(), 0u) << code;
  }
  FakePrinter printer;
  PrinterChannel channel(printer);
  EXPECT_EQ(error_of([&] { channel.send_lf_run(-1); }), err::illegal_function_call);
  EXPECT_EQ(printer.sent(), 0u);
}

TEST(PrinterChannel, EachPrinterFailureHasItsNumberAndTheColumnStaysBeforeTheFailedByte) {
  struct Case {
    PrinterStatus status;
    int number;
  };
  for (const Case& c : {Case{PrinterStatus::out_of_paper, 27}, Case{PrinterStatus::io_error, 57},
                        Case{PrinterStatus::time_out, 24}}) {
    SCOPED_TRACE(c.number);
    FakePrinter printer;
    // Counting starts at 1, so five bytes get through and the sixth, f, fails; once lets the tab
    // and line end below succeed on the same printer.
    printer.fail_at(6, c.status, FakePrinter::Span::once);
    PrinterChannel channel(printer);
    EXPECT_EQ(error_of([&] { channel.send_text("abcdefgh"); }), c.number);
    EXPECT_EQ(printer.bytes(), "abcde");
    EXPECT_EQ(channel.column(), 5);
    channel.abandon_run();

    // The next run goes on from that column: a tab counts from it, and the
    // first line end brings it back to 0.
    channel.tab_to(8);
    // From 5 to 7 takes two spaces; starting again from 0 would have sent seven.
    EXPECT_EQ(channel.column(), 7);
    channel.end_line();
    EXPECT_EQ(channel.column(), 0);
    EXPECT_EQ(printer.bytes(), "abcde  \r\n");
  }
}

TEST(PrinterChannel, AFailedLineEndLeavesTheColumnAsItWas) {
  FakePrinter printer;
  printer.fail_at(4, PrinterStatus::out_of_paper);  // the CR
  PrinterChannel channel(printer);
  channel.send_text("abc");
  EXPECT_EQ(error_of([&] { channel.end_line(); }), err::out_of_paper);
  // A CR that fails must not reset the column: the head is still behind the three letters.
  EXPECT_EQ(channel.column(), 3);
}

TEST(PrinterChannel, ARunEndsOnEveryWayOutAndItsEndCanFailIt) {
  // A failure at the end of the run is raised by that run.
  {
    FakePrinter printer;
    PrinterChannel channel(printer);
    // The body itself sends everything; the error comes from ending the run, after the page is
    // already out.
    printer.fail_next_run_end(PrinterStatus::io_error);
    EXPECT_EQ(error_of([&] { in_print_run(channel, {}, [&] { channel.send_text("page"); }); }),
              err::device_io_error);
    EXPECT_EQ(printer.runs(), 1);
    EXPECT_EQ(printer.run_bytes(0), "page");
    // The next run starts cleanly.
    EXPECT_EQ(error_of([&] { in_print_run(channel, {}, [&] { channel.send_text("next"); }); }), 0);
    EXPECT_EQ(printer.run_bytes(1), "next");
  }
  // A failure inside the run is the one reported, and the run still ends.
  {
    FakePrinter printer;
    PrinterChannel channel(printer);
    // Two faults are set: the third byte fails after pa, then the end of the run fails too. The
    // first error must not be replaced by the second.
    printer.fail_at(3, PrinterStatus::out_of_paper, FakePrinter::Span::once);
    printer.fail_next_run_end(PrinterStatus::io_error);
    EXPECT_EQ(error_of([&] { in_print_run(channel, {}, [&] { channel.send_text("page"); }); }),
              err::out_of_paper);
    EXPECT_EQ(printer.runs(), 1);
    EXPECT_EQ(printer.run_bytes(0), "pa");
  }
}

}  // namespace
}  // namespace korvane
