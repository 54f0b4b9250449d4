#include "platform/printer_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::file_bytes;
using testing::TempFolder;

// A short limit keeps the time-out cases quick, a long one keeps a slow
// machine from timing out where another failure is meant; the program's is 10 s.
constexpr int short_limit_ms = 50;
constexpr int long_limit_ms = 10'000;

class PrinterPortTest : public ::testing::Test {
 protected:
  // Sends every byte; the first status that is not ok, else ok.
  static PrinterStatus send_all(PrinterPort& port, const std::string& bytes) {
    for (char c : bytes) {
      const PrinterStatus s = port.send(static_cast<std::uint8_t>(c));
      if (s != PrinterStatus::ok) return s;
    }
    return PrinterStatus::ok;
  }

  // A named pipe in the test's folder, as a printer device stands in the file system.
  fs::path make_fifo(const char* name) {
    const fs::path path = root / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  TempFolder temp{"korvane-printer"};
  const fs::path root = temp.path();
};

TEST_F(PrinterPortTest, FilePrinterAppendsEveryByteOfEachRun) {
  const fs::path file = root / "PRINTER.PRN";
  std::ofstream(file, std::ios::binary) << "earlier\r\n";
  FilePrinter printer(file);
  const std::string run1 =
      "\x1b\x0e"
      "I N V O I C E\r\n\xcd\xcd\r\n";
  EXPECT_EQ(send_all(printer, run1), PrinterStatus::ok);
  EXPECT_EQ(printer.end_run(), PrinterStatus::ok);
  EXPECT_EQ(file_bytes(file), "earlier\r\n" + run1);

  EXPECT_EQ(send_all(printer, "no line end"), PrinterStatus::ok);
  EXPECT_EQ(printer.end_run(), PrinterStatus::ok);
  EXPECT_EQ(file_bytes(file), "earlier\r\n" + run1 + "no line end");
}

TEST_F(PrinterPortTest, FilePrinterCreatesAMissingFileButNotAMissingDevice) {
  FilePrinter file_printer(root / "NEW.PRN");
  EXPECT_EQ(send_all(file_printer, "x\r\n"), PrinterStatus::ok);
  EXPECT_EQ(file_printer.end_run(), PrinterStatus::ok);
  EXPECT_EQ(file_bytes(root / "NEW.PRN"), "x\r\n");

  FilePrinter device(root / "lp0", FilePrinter::Kind::device);
  EXPECT_EQ(device.send('x'), PrinterStatus::io_error);
  EXPECT_FALSE(fs::exists(root / "lp0"));
}

TEST_F(PrinterPortTest, APathNamesAFileOrADevice) {
  struct Case {
    std::string path;
    PrinterStatus at_line_end;
    bool created;
  };
  const fs::path fifo = make_fifo("pipe");
  const Case cases[] = {
      // A missing plain name becomes a file that the printout is appended to.
      {(root / "NEW.PRN").string(), PrinterStatus::ok, true},
      // A character device is written as a device: the lp driver's "no space"
      // is out of paper, where a file would call it an I/O error.
      {"/dev/full", PrinterStatus::out_of_paper, true},
      // A name under /dev/ is a device even while it is missing (unplugged):
      // no file is made in its place.
      {"/dev/korvane-no-such-printer", PrinterStatus::io_error, false},
      // A named pipe is a device too: with nobody reading it the open fails
      // at once instead of waiting for a reader.
      {fifo.string(), PrinterStatus::io_error, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto printer = printer_for_path(c.path);
    EXPECT_EQ(send_all(*printer, "x\r\n"), c.at_line_end);
    printer->end_run();
    EXPECT_EQ(fs::exists(c.path), c.created);
    if (!c.created) fs::remove(c.path);  // should a wrong answer have made one
  }
}

TEST_F(PrinterPortTest, WriteFailuresAreReportedAtTheLineThatFails) {
  // /dev/full refuses every write with "no space": a full disk for a file,
  // the lp driver's out-of-paper for a device.
  FilePrinter file("/dev/full");
  EXPECT_EQ(send_all(file, "abc\r"), PrinterStatus::ok);
  EXPECT_EQ(file.send('\n'), PrinterStatus::io_error);

  FilePrinter device("/dev/full", FilePrinter::Kind::device);
  EXPECT_EQ(send_all(device, "abc\r\n"), PrinterStatus::out_of_paper);
}

TEST_F(PrinterPortTest, TheLastFlushFailsTheRunItBelongsTo) {
  struct Case {
    FilePrinter::Kind kind;
    PrinterStatus at_end;
  };
  for (const Case& c : {Case{FilePrinter::Kind::file, PrinterStatus::io_error},
                        Case{FilePrinter::Kind::device, PrinterStatus::out_of_paper}}) {
    FilePrinter printer("/dev/full", c.kind);
    EXPECT_EQ(send_all(printer, "no line end"), PrinterStatus::ok);
    EXPECT_EQ(printer.end_run(), c.at_end);
    // Nothing of it is left over for the next run.
    EXPECT_EQ(printer.send('x'), PrinterStatus::ok);
  }
}

TEST_F(PrinterPortTest, ADeviceIsWrittenAndOneThatTakesNoByteTimesOut) {
  const fs::path fifo = make_fifo("lp");
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  FilePrinter device(fifo, FilePrinter::Kind::device, short_limit_ms);
  EXPECT_EQ(send_all(device, "page\r\n"), PrinterStatus::ok);
  EXPECT_EQ(device.end_run(), PrinterStatus::ok);
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 6);
  EXPECT_EQ(std::string(got, 6), "page\r\n");

  // The reader stops taking bytes: once the pipe is full, the line that does
  // not go out within the limit is a time-out, not a wait for ever.
  const std::string line(1000, 'x');
  PrinterStatus status = PrinterStatus::ok;
  for (int i = 0; i < 2000 && status == PrinterStatus::ok; ++i)
    status = send_all(device, line + "\n");
  EXPECT_EQ(status, PrinterStatus::time_out);
  device.end_run();
  ::close(reader);
}

TEST_F(PrinterPortTest, SpoolerGetsEachRunAsOneJobWithoutAShell) {
  // The argument holds shell syntax; with no shell it is just a file name.
  const fs::path odd = root / "job; touch injected";
  SpoolerPrinter spooler({"tee", "-a", odd.string()});
  const std::string run = std::string("line 1\r\n\x1b\x0f\0line 2\r\n", 19);
  EXPECT_EQ(send_all(spooler, run), PrinterStatus::ok);
  EXPECT_EQ(spooler.end_run(), PrinterStatus::ok);
  EXPECT_EQ(file_bytes(odd), run);
  EXPECT_FALSE(fs::exists(root / "injected"));
  EXPECT_FALSE(fs::exists("injected"));

  EXPECT_EQ(spooler.end_run(), PrinterStatus::ok);  // an empty run makes no job
  EXPECT_EQ(send_all(spooler, "second\r\n"), PrinterStatus::ok);
  EXPECT_EQ(spooler.end_run(), PrinterStatus::ok);
  EXPECT_EQ(file_bytes(odd), run + "second\r\n");
}

TEST_F(PrinterPortTest, AFailedSpoolerJobFailsItsOwnRun) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    std::size_t job_size;
    int limit_ms;
    PrinterStatus at_send;
    PrinterStatus at_end;
    std::string failure;  // after "spooler COMMAND: "
  };
  const Case cases[] = {
      {"exits with 1", {"false"}, 10, long_limit_ms, PrinterStatus::ok, PrinterStatus::io_error,
       "ended with status 1"},
      {"cannot start", {"/no/such/spooler"}, 10, long_limit_ms, PrinterStatus::io_error,
       PrinterStatus::io_error, "cannot run it: No such file or directory"},
      {"exits 0 without reading: the pipe breaks",
       {"true"},
       1 << 20,
       long_limit_ms,
       PrinterStatus::io_error,
       PrinterStatus::io_error,
       "stopped reading its input"},
      {"takes the job but does not end",
       {"sleep", "5"},
       10,
       short_limit_ms,
       PrinterStatus::ok,
       PrinterStatus::time_out,
       "timed out after 50 ms, stopped"},
      {"takes no byte", {"sleep", "5"}, 1 << 20, short_limit_ms, PrinterStatus::time_out,
       PrinterStatus::time_out, "timed out after 50 ms, stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpoolerPrinter spooler(c.argv, c.limit_ms);
    EXPECT_EQ(send_all(spooler, std::string(c.job_size, 'x')), c.at_send);
    EXPECT_EQ(spooler.end_run(), c.at_end);
    std::string command;
    for (const std::string& word : c.argv) command += (command.empty() ? "" : " ") + word;
    EXPECT_EQ(spooler.failure(), "spooler " + command + ": " + c.failure);
    // The next run starts afresh: nothing is held over and reported later.
    if (c.at_send == PrinterStatus::ok) {
      EXPECT_EQ(spooler.send('x'), PrinterStatus::ok);
    }
  }
  // What the system said of the last one, for a report.
  SpoolerPrinter failing({"sh", "-c", "echo 'lp: The printer or class does not exist.' >&2; exit 4"});
  EXPECT_EQ(send_all(failing, "x"), PrinterStatus::ok);
  EXPECT_EQ(failing.end_run(), PrinterStatus::io_error);
  EXPECT_EQ(failing.last_job().exit_status, 4);
  EXPECT_EQ(failing.last_job().first_error_line, "lp: The printer or class does not exist.");
  EXPECT_EQ(failing.failure(),
            "spooler sh -c echo 'lp: The printer or class does not exist.' >&2; exit 4: ended with "
            "status 4: lp: The printer or class does not exist.");
  SpoolerPrinter missing({"/no/such/spooler"});
  EXPECT_EQ(missing.send('x'), PrinterStatus::io_error);
  EXPECT_EQ(missing.last_job().start_errno, ENOENT);
}

TEST_F(PrinterPortTest, ASpoolerGetsTheRunAsItIsMadeAndACancelledJobIsNeverSubmitted) {
  // Stands for a spooler that submits the job once its input has ended.
  const fs::path part = root / "job.part";
  const fs::path submitted = root / "submitted";
  SpoolerPrinter spooler({"sh", "-c", "cat > '" + part.string() + "' && mv '" + part.string() +
                                          "' '" + submitted.string() + "'"});
  const std::string piece(1 << 16, 'x');
  EXPECT_EQ(send_all(spooler, piece), PrinterStatus::ok);
  // Bytes reach it while the run goes on, not all at its end.
  std::error_code ec;
  for (int i = 0; i < 500 && fs::file_size(part, ec) != piece.size(); ++i) ::usleep(10'000);
  EXPECT_EQ(fs::file_size(part, ec), piece.size());
  spooler.cancel_run();
  EXPECT_FALSE(fs::exists(submitted));

  // The next run is a job of its own, submitted whole.
  EXPECT_EQ(send_all(spooler, "whole\r\n"), PrinterStatus::ok);
  EXPECT_EQ(spooler.end_run(), PrinterStatus::ok);
  EXPECT_EQ(file_bytes(submitted), "whole\r\n");
}

// PRINTER.PRN is the program's own file: never followed through a link, and
// a pipe or a device put in its place is written as a device, never blocking.
// A path the operator names may be a link.
TEST_F(PrinterPortTest, ThePrinterFileInTheFolderIsNeitherFollowedNorWaitedFor) {
  const fs::path target = root / "elsewhere";
  std::ofstream(target, std::ios::binary) << "kept\n";
  const fs::path link = root / "PRINTER.PRN";
  fs::create_symlink(target, link);
  FilePrinter own(link, FilePrinter::Kind::own_file);
  EXPECT_EQ(own.send('x'), PrinterStatus::refused);
  EXPECT_EQ(own.failure(),
            "printer " + link.string() + ": a symbolic link, not followed for the program's own file");
  own.end_run();
  EXPECT_EQ(file_bytes(target), "kept\n");

  FilePrinter named(link, FilePrinter::Kind::file);
  EXPECT_EQ(send_all(named, "y\r\n"), PrinterStatus::ok);
  EXPECT_EQ(named.end_run(), PrinterStatus::ok);
  EXPECT_EQ(file_bytes(target), "kept\ny\r\n");

  // A pipe nobody reads: the open fails at once.
  const fs::path fifo = make_fifo("PIPE.PRN");
  FilePrinter unread(fifo, FilePrinter::Kind::own_file, short_limit_ms);
  EXPECT_EQ(unread.send('x'), PrinterStatus::io_error);
  EXPECT_EQ(unread.failure(), "open printer " + fifo.string() + ": No such device or address");

  // A pipe whose reader takes nothing: a time-out within the limit.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FilePrinter stuck(fifo, FilePrinter::Kind::own_file, short_limit_ms);
  const std::string line(1000, 'x');
  PrinterStatus status = PrinterStatus::ok;
  for (int i = 0; i < 2000 && status == PrinterStatus::ok; ++i) status = send_all(stuck, line + "\n");
  EXPECT_EQ(status, PrinterStatus::time_out);
  EXPECT_EQ(stuck.failure(), "printer " + fifo.string() + ": took no byte for 50 ms");
  stuck.end_run();
  ::close(reader);

  // Missing, it is made.
  FilePrinter fresh(root / "NEW.PRN", FilePrinter::Kind::own_file);
  EXPECT_EQ(send_all(fresh, "z\r\n"), PrinterStatus::ok);
  EXPECT_EQ(fresh.end_run(), PrinterStatus::ok);
  EXPECT_EQ(file_bytes(root / "NEW.PRN"), "z\r\n");
}

}  // namespace
}  // namespace korvane
