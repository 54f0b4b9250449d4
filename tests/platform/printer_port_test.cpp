#include "platform/printer_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::file_bytes;
using testing::TempFolder;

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
  printer.end_run();
  EXPECT_EQ(file_bytes(file), "earlier\r\n" + run1);

  EXPECT_EQ(send_all(printer, "no line end"), PrinterStatus::ok);
  printer.end_run();
  EXPECT_EQ(file_bytes(file), "earlier\r\n" + run1 + "no line end");
}

TEST_F(PrinterPortTest, FilePrinterCreatesAMissingFileButNotAMissingDevice) {
  FilePrinter file_printer(root / "NEW.PRN");
  EXPECT_EQ(send_all(file_printer, "x\r\n"), PrinterStatus::ok);
  file_printer.end_run();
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
  const Case cases[] = {
      // A missing plain name becomes a file that the printout is appended to.
      {(root / "NEW.PRN").string(), PrinterStatus::ok, true},
      // A character device is written as a device: the lp driver's "no space"
      // is out of paper, where a file would call it an I/O error.
      {"/dev/full", PrinterStatus::out_of_paper, true},
      // A name under /dev/ is a device even while it is missing (unplugged):
      // no file is made in its place.
      {"/dev/korvane-no-such-printer", PrinterStatus::io_error, false},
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

TEST_F(PrinterPortTest, AFailureAtTheEndOfARunIsReportedByTheNextByte) {
  FilePrinter file("/dev/full");
  EXPECT_EQ(send_all(file, "no line end"), PrinterStatus::ok);
  file.end_run();
  EXPECT_EQ(file.send('x'), PrinterStatus::io_error);
}

TEST_F(PrinterPortTest, SpoolerGetsEachRunAsOneJobWithoutAShell) {
  // The argument holds shell syntax; with no shell it is just a file name.
  const fs::path odd = root / "job; touch injected";
  SpoolerPrinter spooler({"tee", "-a", odd.string()});
  const std::string run = std::string("line 1\r\n\x1b\x0f\0line 2\r\n", 19);
  EXPECT_EQ(send_all(spooler, run), PrinterStatus::ok);
  EXPECT_FALSE(fs::exists(odd)) << "nothing is sent before the run ends";
  spooler.end_run();
  EXPECT_EQ(file_bytes(odd), run);
  EXPECT_FALSE(fs::exists(root / "injected"));
  EXPECT_FALSE(fs::exists("injected"));

  spooler.end_run();  // an empty run makes no job
  EXPECT_EQ(send_all(spooler, "second\r\n"), PrinterStatus::ok);
  spooler.end_run();
  EXPECT_EQ(file_bytes(odd), run + "second\r\n");
}

TEST_F(PrinterPortTest, AFailedSpoolerJobIsReportedByTheNextByte) {
  {
    // A spooler that ends without reading its job (a broken pipe) fails the
    // run, though it ends well; the program goes on.
    SpoolerPrinter spooler({"true"});
    EXPECT_EQ(send_all(spooler, std::string(1 << 20, 'x')), PrinterStatus::ok);
    spooler.end_run();
    EXPECT_EQ(spooler.send('x'), PrinterStatus::io_error);
  }
  for (const char* command : {"false", "/no/such/spooler"}) {
    SpoolerPrinter spooler({command});
    EXPECT_EQ(send_all(spooler, "page\r\n"), PrinterStatus::ok);
    spooler.end_run();
    EXPECT_EQ(spooler.send('x'), PrinterStatus::io_error) << command;
    EXPECT_EQ(spooler.send('x'), PrinterStatus::ok) << command;
  }
}

}  // namespace
}  // namespace korvane
