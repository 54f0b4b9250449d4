// Print to PDF: one file per print run, names that never collide, error 57
// for a folder that cannot be written.
#include "preview/pdf_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "preview/pdf_tools.h"
#include "support/fakes.h"
#include "support/form_stream.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Feeds a PDF printer byte by byte, as a printer port is fed, and checks which files appear in its
// folder and what is in them. Each test builds a printer on a folder below a temporary one, sends
// form streams, closes the run, then reads the PDFs back with poppler's tools. The virtual clock
// and the family are fixture state that the printer keeps consulting, so a test can change either
// while the printer lives. File names can be written out in full because the clock moves only when
// a test advances it.
class PdfPrinterTest : public ::testing::Test {
 protected:
  // Stops at the first status other than ok and leaves the remaining bytes unsent, so ok means
  // that the whole stream was taken.
  static PrinterStatus send_all(PrinterPort& port, const std::string& bytes) {
    for (char c : bytes) {
      const PrinterStatus s = port.send(static_cast<std::uint8_t>(c));
      if (s != PrinterStatus::ok) return s;
    }
    return PrinterStatus::ok;
  }

  std::set<std::string> files_in(const fs::path& folder) const {
    std::set<std::string> names;
    // With an error code a missing folder gives an empty set instead of an exception. The test of
    // runs without a form needs this, since it does not create the folder itself.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      names.insert(entry.path().filename().string());
    return names;
  }

  // The lambda captures the fixture and reads the family when called, not now, so the printer must
  // not outlive the fixture.
  std::unique_ptr<PdfPrinter> printer_in(const fs::path& folder) {
    return std::make_unique<PdfPrinter>(folder, clock, [this] { return family; });
  }

  TempFolder temp{"korvane-pdf"};
  // Built from `temp`, so it has to be declared after it.
  const fs::path out = temp / "out";
  VirtualClock clock;  // 5 March 1990, 10:00:00
  PrinterFamily family = PrinterFamily::proprinter;
};

TEST_F(PdfPrinterTest, EachRunIsOnePdfNamedByItsStart) {
  const auto printer = printer_in(out);
  const std::string copy1 = form_stream(1, 2, selection_codes(1));
  const std::string copy2 = form_stream(2, 2, selection_codes(1));
  // Both copies go out before the run ends, which is why they share one file of two pages.
  ASSERT_EQ(send_all(*printer, copy1 + copy2), PrinterStatus::ok);
  printer->end_run();
  EXPECT_EQ(files_in(out), (std::set<std::string>{"korvane-19900305-100000-01.pdf"}));
  EXPECT_EQ(pdf_page_count(out / "korvane-19900305-100000-01.pdf"), 2);

  // A second run within the same second, and one a minute later.
  ASSERT_EQ(send_all(*printer, copy1), PrinterStatus::ok);
  printer->end_run();
  // 10:00:00 plus 61.5 seconds is 10:01:01.5: the name drops the half second, and the serial
  // number starts at 01 again for the new second.
  clock.advance_to(clock.now() + 61.5);
  ASSERT_EQ(send_all(*printer, copy1), PrinterStatus::ok);
  printer->end_run();
  EXPECT_EQ(files_in(out), (std::set<std::string>{"korvane-19900305-100000-01.pdf",
                                                  "korvane-19900305-100000-02.pdf",
                                                  "korvane-19900305-100101-01.pdf"}));
  // Still two pages, so the one-page run of the same second did not replace it.
  EXPECT_EQ(pdf_page_count(out / "korvane-19900305-100000-01.pdf"), 2);
  EXPECT_EQ(pdf_page_count(out / "korvane-19900305-100000-02.pdf"), 1);
  EXPECT_NE(pdf_page_text(out / "korvane-19900305-100000-01.pdf", 2).find("COPY 2 of 2"),
            std::string::npos);
}

TEST_F(PdfPrinterTest, AFileAlreadyThereIsNeverOverwritten) {
  put_file(out / "korvane-19900305-100000-01.pdf", "kept");
  const auto printer = printer_in(out);
  ASSERT_EQ(send_all(*printer, form_stream(1, 1, selection_codes(1))), PrinterStatus::ok);
  printer->end_run();
  EXPECT_EQ(file_bytes(out / "korvane-19900305-100000-01.pdf"), "kept");
  EXPECT_EQ(pdf_page_count(out / "korvane-19900305-100000-02.pdf"), 1);
}

TEST_F(PdfPrinterTest, ARunWithoutAFormLeavesNoFile) {
  const auto printer = printer_in(out);
  // Ending a run that never got a byte must do nothing.
  printer->end_run();
  ASSERT_EQ(send_all(*printer, form_feed_stream()), PrinterStatus::ok);
  printer->end_run();
  EXPECT_EQ(files_in(out), std::set<std::string>{});
  // The serial number it took is free again.
  ASSERT_EQ(send_all(*printer, form_stream(1, 1, selection_codes(1))), PrinterStatus::ok);
  printer->end_run();
  EXPECT_EQ(files_in(out), (std::set<std::string>{"korvane-19900305-100000-01.pdf"}));
}

TEST_F(PdfPrinterTest, AFolderThatCannotBeWrittenFailsTheRunsFirstByte) {
  // A folder cannot be made below a plain file, not even by root, so this test needs no skip.
  put_file(temp / "plain-file", "x");
  const auto printer = printer_in(temp / "plain-file" / "pdf");
  EXPECT_EQ(printer->send('I'), PrinterStatus::io_error);
  EXPECT_EQ(printer->send('I'), PrinterStatus::io_error);  // every try of a later run too
  printer->end_run();
  EXPECT_EQ(file_bytes(temp / "plain-file"), "x");
}

TEST_F(PdfPrinterTest, AReadOnlyFolderFailsTheRunsFirstByte) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
  fs::create_directory(out);
  fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
  const auto locked = printer_in(out);
  EXPECT_EQ(locked->send('I'), PrinterStatus::io_error);
}

TEST_F(PdfPrinterTest, TheFamilyOfTheCodesAtTheRunsStartIsUsed) {
  // Choice 4's ESC 15 is standard width to a Tandy and condensed to a Proprinter.
  const std::string run = form_stream(1, 1, selection_codes(4));
  const auto printer = printer_in(out);
  struct Case {
    PrinterFamily family;
    double name_cell;
  };
  int serial = 0;
  for (const Case c : {Case{PrinterFamily::tandy, paper::standard_cell},
                       Case{PrinterFamily::proprinter, paper::condensed_cell}}) {
    // One printer serves both cases, so it has to ask for the family again at each run and not
    // keep its first answer.
    family = c.family;
    ASSERT_EQ(printer->send(static_cast<std::uint8_t>(run[0])), PrinterStatus::ok);
    // Asked again now, the other answer would be wrong.
    family = c.family == PrinterFamily::tandy ? PrinterFamily::proprinter : PrinterFamily::tandy;
    ASSERT_EQ(send_all(*printer, run.substr(1)), PrinterStatus::ok);
    printer->end_run();
    const fs::path pdf = out / ("korvane-19900305-100000-0" + std::to_string(++serial) + ".pdf");
    const PdfWord acme = find_word(pdf_page_words(pdf, 1), "ACME");
    EXPECT_NEAR(acme.x_max - acme.x_min, 4 * c.name_cell, 0.05);
  }
}

TEST_F(PdfPrinterTest, ARunLeftOpenIsFinishedWhenThePrinterGoes) {
  auto printer = printer_in(out);
  ASSERT_EQ(send_all(*printer, form_stream(1, 1, selection_codes(1))), PrinterStatus::ok);
  // No end_run here: only the destructor can complete the file.
  printer.reset();
  EXPECT_EQ(pdf_page_count(out / "korvane-19900305-100000-01.pdf"), 1);
}

}  // namespace
}  // namespace korvane
