// The test printer itself: a fault hidden here would hide a printing fault.
#include "support/fake_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using testing::FakePrinter;
using Span = FakePrinter::Span;
using S = PrinterStatus;

constexpr S ok = S::ok;

// Sends every byte of `text`, giving the status of each.
std::vector<S> send_all(FakePrinter& printer, const std::string& text) {
  std::vector<S> statuses;
  // The loop goes on after a failing status, so the bytes behind a fault are offered too. Without
  // that, a fault that strikes once could not be told from one that lasts.
  for (char c : text) statuses.push_back(printer.send(static_cast<std::uint8_t>(c)));
  return statuses;
}

TEST(FakePrinter, FailsExactlyAtByteN) {
  struct Case {
    const char* what;
    // Counted from 1: in "ABCDE", 3 is the C.
    std::size_t at;
    S status;
    Span span;
    std::vector<S> statuses;  // of "ABCDE"
    // A refused byte is dropped, not kept for later: with one fault at byte 3, D and E follow B
    // directly.
    const char* printed;
  };
  const S paper = S::out_of_paper;
  const S io = S::io_error;
  const S late = S::time_out;
  const std::vector<Case> cases = {
      {"out of paper from byte 3 on",
       3,
       paper,
       Span::from_then_on,
       {ok, ok, paper, paper, paper},
       "AB"},
      {"one I/O error at byte 3", 3, io, Span::once, {ok, ok, io, ok, ok}, "ABDE"},
      {"a time-out on the first byte", 1, late, Span::once, {late, ok, ok, ok, ok}, "BCDE"},
      {"the last byte", 5, paper, Span::from_then_on, {ok, ok, ok, ok, paper}, "ABCD"},
      {"past the end", 6, io, Span::from_then_on, {ok, ok, ok, ok, ok}, "ABCDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePrinter printer;
    printer.fail_at(c.at, c.status, c.span);
    EXPECT_EQ(send_all(printer, "ABCDE"), c.statuses);
    EXPECT_EQ(printer.bytes(), c.printed);
    // Refused bytes count as sent. In the first case only "AB" is printed, yet all five are
    // counted.
    EXPECT_EQ(printer.sent(), 5u);
  }
}

TEST(FakePrinter, BytesAreCountedAcrossRunsAndClearingTheFaultEndsIt) {
  FakePrinter printer;
  // The count does not start again at end_run: "abc" takes bytes 1 to 3, "d" is 4 and "e" is 5, so
  // the fault falls in the second run.
  printer.fail_at(5, S::out_of_paper);
  EXPECT_EQ(send_all(printer, "abc"), (std::vector<S>{ok, ok, ok}));
  printer.end_run();
  EXPECT_EQ(send_all(printer, "de"), (std::vector<S>{ok, S::out_of_paper}));
  printer.end_run();
  printer.clear_fault();
  EXPECT_EQ(send_all(printer, "fg"), (std::vector<S>{ok, ok}));

  EXPECT_EQ(printer.runs(), 2);
  EXPECT_EQ(printer.run_bytes(0), "abc");
  EXPECT_EQ(printer.run_bytes(1), "d");
  EXPECT_EQ(printer.bytes(), "abcdfg");  // "fg" belongs to a run not yet ended
  // Runs are numbered from 0 and only ended ones can be read, so 2 is out of range although "fg"
  // was sent.
  EXPECT_THROW(printer.run_bytes(2), std::out_of_range);
}

TEST(FakePrinter, AFaultNeedsAByteAndAFailingStatus) {
  FakePrinter printer;
  EXPECT_THROW(printer.fail_at(0, S::io_error), std::invalid_argument);
  EXPECT_THROW(printer.fail_at(1, S::ok), std::invalid_argument);
}

}  // namespace
}  // namespace korvane
