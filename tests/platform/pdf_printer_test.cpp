// Print to PDF: one file per print run, drawn by korvane-preview; names that
// never collide; error 57 for a folder that cannot be written and for a
// preview that cannot make the PDF, in the run it belongs to.
#include "platform/pdf_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/program_loop.h"
#include "support/pdf_tools.h"
#include "print/print_session.h"
#include "support/fakes.h"
#include "support/form_stream.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Each test gets its own temporary folder, a virtual clock that makes file names predictable to
// the second, and a printer family that the printer asks for through a callback. A run begins with
// its first byte and closes with end_run; begin_run comes before that byte where a title is
// wanted.
class PdfPrinterTest : public ::testing::Test {
 protected:
  // Stops at the first byte that is not taken and returns its status. An ok means the whole stream
  // was accepted, not that a PDF was made; that is known only at end_run.
  static PrinterStatus send_all(PrinterPort& port, const std::string& bytes) {
    for (char c : bytes) {
      const PrinterStatus s = port.send(static_cast<std::uint8_t>(c));
      if (s != PrinterStatus::ok) return s;
    }
    return PrinterStatus::ok;
  }

  // Lists hidden names too, which lets the tests see temporaries left behind. The error code keeps
  // a missing folder from throwing, so an empty set does not tell an empty folder from none.
  std::set<std::string> files_in(const fs::path& folder) const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      names.insert(entry.path().filename().string());
    return names;
  }

  static PdfDestination in_folder(const fs::path& folder,
                                  const fs::path& preview = KORVANE_PREVIEW_BINARY,
                                  int time_limit_ms = preview_time_limit_ms) {
    PdfDestination d;
    d.folder = folder.string();
    d.preview = preview.string();
    d.time_limit_ms = time_limit_ms;
    return d;
  }

  std::unique_ptr<PdfPrinter> printer_in(const fs::path& folder,
                                         const fs::path& preview = KORVANE_PREVIEW_BINARY,
                                         int time_limit_ms = preview_time_limit_ms) {
    return printer_for(in_folder(folder, preview, time_limit_ms));
  }

  std::unique_ptr<PdfPrinter> printer_for(PdfDestination d) {
    // The callback reads family when it is called, not now, so a test can change it after the
    // printer is made. It captures this, so the printer must not outlive the fixture.
    return std::make_unique<PdfPrinter>(std::move(d), clock, [this] { return family; });
  }

  // A shell script standing in for korvane-preview.
  fs::path stand_in(const std::string& name, const std::string& body) {
    const fs::path script = temp / name;
    put_file(script, "#!/bin/sh\n" + body);
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }

  TempFolder temp{"korvane-pdf"};
  // Built from temp, so it must be declared after it: members are initialised in order of
  // declaration. The folder is not created here; the printer has to make it.
  const fs::path out = temp / "out";
  VirtualClock clock;  // 5 March 1990, 10:00:00
  PrinterFamily family = PrinterFamily::proprinter;
};

// Two copies sent before one end_run become two pages of one file. The name is the clock's time at
// the run's start, and a run that finds its name taken gets -2 behind it.
TEST_F(PdfPrinterTest, EachRunIsOnePdfNamedByItsStart) {
  const auto printer = printer_in(out);
  const std::string copy1 = form_stream(1, 2, selection_codes(1));
  const std::string copy2 = form_stream(2, 2, selection_codes(1));
  ASSERT_EQ(send_all(*printer, copy1 + copy2), PrinterStatus::ok);
  EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
  EXPECT_EQ(files_in(out), (std::set<std::string>{"korvane-19900305-100000.pdf"}));
  EXPECT_EQ(pdf_page_count(out / "korvane-19900305-100000.pdf"), 2);

  // A second run within the same second, and one a minute later.
  ASSERT_EQ(send_all(*printer, copy1), PrinterStatus::ok);
  EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
  // 10:00:00 plus 61.5 seconds is 10:01:01.5; the name drops the fraction, giving 100101 and not
  // 100102.
  clock.advance_to(clock.now() + 61.5);
  ASSERT_EQ(send_all(*printer, copy1), PrinterStatus::ok);
  EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
  EXPECT_EQ(files_in(out), (std::set<std::string>{"korvane-19900305-100000.pdf",
                                                  "korvane-19900305-100000-2.pdf",
                                                  "korvane-19900305-100101.pdf"}));
  EXPECT_EQ(pdf_page_count(out / "korvane-19900305-100000.pdf"), 2);
  EXPECT_EQ(pdf_page_count(out / "korvane-19900305-100000-2.pdf"), 1);
  EXPECT_NE(pdf_page_text(out / "korvane-19900305-100000.pdf", 2).find("COPY 2 of 2"),
            std::string::npos);
}

TEST_F(PdfPrinterTest, ThePreviewGetsTheRunOnItsInputAndTheFileAsItsOutput) {
  const fs::path seen = temp / "seen";
  const fs::path preview =
      stand_in("preview", "echo \"$@\" > '" + seen.string() + "/args'\ncat > '" + seen.string() +
                              "/run'\necho drawn\n");
  fs::create_directory(seen);
  family = PrinterFamily::tandy;
  const auto printer = printer_in(out, preview);
  const std::string run = form_stream(1, 1, selection_codes(2));
  ASSERT_EQ(send_all(*printer, run), PrinterStatus::ok);
  EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
  // The two spaces after --title enclose an empty argument, since no begin_run gave this run a
  // title. The dashes stand for standard input and standard output; what the preview writes there
  // ends up in the PDF file.
  EXPECT_EQ(file_bytes(seen / "args"),
            "--printer-type tandy --paper letter --title  --created 1990-03-05T10:00:00 - -\n");
  EXPECT_EQ(file_bytes(seen / "run"), run);
  EXPECT_EQ(file_bytes(out / "korvane-19900305-100000.pdf"), "drawn\n");
}

// A taken name is noticed from the folder, not from the printer's memory: this printer has made no
// file yet and still goes on to -2.
TEST_F(PdfPrinterTest, AFileAlreadyThereIsNeverOverwritten) {
  put_file(out / "korvane-19900305-100000.pdf", "kept");
  const auto printer = printer_in(out);
  ASSERT_EQ(send_all(*printer, form_stream(1, 1, selection_codes(1))), PrinterStatus::ok);
  EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
  EXPECT_EQ(file_bytes(out / "korvane-19900305-100000.pdf"), "kept");
  EXPECT_EQ(pdf_page_count(out / "korvane-19900305-100000-2.pdf"), 1);
}

// Ends a run with no bytes at all, then one without a form. Both are ok, and the script would give
// itself away by creating the file named started.
TEST_F(PdfPrinterTest, ARunWithoutAFormLeavesNoFileAndStartsNoPreview) {
  const fs::path started = temp / "started";
  const auto printer = printer_in(out, stand_in("preview", "touch '" + started.string() + "'\n"));
  EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
  ASSERT_EQ(send_all(*printer, form_feed_stream()), PrinterStatus::ok);
  EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
  EXPECT_EQ(files_in(out), std::set<std::string>{});
  EXPECT_FALSE(fs::exists(started));

  // The serial number it took is free again.
  const auto real = printer_in(out);
  ASSERT_EQ(send_all(*real, form_stream(1, 1, selection_codes(1))), PrinterStatus::ok);
  EXPECT_EQ(real->end_run(), PrinterStatus::ok);
  EXPECT_EQ(files_in(out), (std::set<std::string>{"korvane-19900305-100000.pdf"}));
}

// A plain file in the place of a parent folder makes the folder impossible to create, even for
// root, whom permission bits would not stop. The error comes with the first byte, before any form
// has been sent.
TEST_F(PdfPrinterTest, AFolderThatCannotBeWrittenFailsTheRunsFirstByte) {
  put_file(temp / "plain-file", "x");
  const auto printer = printer_in(temp / "plain-file" / "pdf");
  EXPECT_EQ(printer->send('I'), PrinterStatus::io_error);
  EXPECT_EQ(printer->failure(),
            "print to PDF: folder " + (temp / "plain-file" / "pdf").string() + ": Not a directory");
  EXPECT_EQ(printer->send('I'), PrinterStatus::io_error);  // every try of a later run too
  EXPECT_EQ(printer->end_run(), PrinterStatus::ok);        // nothing was begun
  EXPECT_EQ(file_bytes(temp / "plain-file"), "x");
}

TEST_F(PdfPrinterTest, AReadOnlyFolderFailsTheRunsFirstByte) {
  fs::create_directory(out);
  // Root may write into a folder whatever its permission bits say, so the check means something
  // only without root's rights.
  testing::as_unprivileged(temp.path(), [&] {
    // Read and execute stay, so that files_in can still list the folder; were it unreadable, the
    // empty set below would prove nothing.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
    const auto locked = printer_in(out);
    EXPECT_EQ(locked->send('I'), PrinterStatus::io_error);
    EXPECT_TRUE(files_in(out).empty());
  });
}

TEST_F(PdfPrinterTest, APreviewThatCannotMakeThePdfFailsItsRunAndLeavesNoFile) {
  const fs::path no_fonts = temp / "no-fonts.conf";
  put_file(no_fonts, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  // May be run, but is no program.
  const fs::path not_a_program = temp / "not-a-program";
  // Neither a script with a #! line nor a program the system knows, so starting it fails with
  // ENOEXEC, although the execute bit set below marks it as one that may be run.
  put_file(not_a_program,
           "\x7f"
           "garbage");
  fs::permissions(not_a_program, fs::perms::owner_all);
  struct Case {
    const char* what;
    fs::path preview;
    // Compared with what send_all returns for the whole run: the first status other than ok,
    // whichever byte it comes at.
    PrinterStatus first_byte;
    // Ok for the preview that does not exist, since that run is refused before it begins and
    // leaves nothing to end. A run that did begin reports its failure here too.
    PrinterStatus end;
    std::string failure;  // how the report begins
    bool without_fonts = false;
  };
  // The failing script reads all its input first, so every byte is taken and only the exit status
  // tells; the output it wrote must not stay behind as a file. The deaf one ends without reading,
  // which shows while bytes are still being sent.
  const Case cases[] = {
      {"no preview beside the program", temp / "gone", PrinterStatus::io_error, PrinterStatus::ok,
       "print to PDF: cannot run " + (temp / "gone").string() + ": No such file or directory"},
      {"a preview that the system cannot run", not_a_program, PrinterStatus::io_error,
       PrinterStatus::io_error, "print to PDF: korvane-preview: cannot run it: Exec format error"},
      {"a preview that fails", stand_in("failing", "cat >/dev/null\necho part\nexit 1\n"),
       PrinterStatus::ok, PrinterStatus::io_error,
       "print to PDF: korvane-preview: ended with status 1"},
      {"a preview that stops reading", stand_in("deaf", "exit 0\n"), PrinterStatus::io_error,
       PrinterStatus::io_error, "print to PDF: korvane-preview: stopped reading its input"},
      {"missing fonts", KORVANE_PREVIEW_BINARY, PrinterStatus::io_error, PrinterStatus::io_error,
       "print to PDF: korvane-preview: ended with status ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must be set before the first byte, as the preview inherits the environment it is started
    // with. It is unset after each case, so that later tests find their fonts again.
    if (c.without_fonts) ::setenv("FONTCONFIG_FILE", no_fonts.c_str(), 1);
    const auto printer = printer_in(out, c.preview);
    // A whole run, so that one that stops reading has more to take than a pipe holds.
    const std::string run = form_stream(1, 1, selection_codes(1)) + std::string(1 << 17, ' ');
    EXPECT_EQ(send_all(*printer, run), c.first_byte);
    EXPECT_EQ(printer->end_run(), c.end);
    EXPECT_TRUE(printer->failure().starts_with(c.failure)) << printer->failure();
    ::unsetenv("FONTCONFIG_FILE");
    EXPECT_EQ(files_in(out), std::set<std::string>{});
  }
}

// The script takes all its input, so the sending goes through and the wait falls to end_run, here
// with a limit of 300 ms. With exec, sleep takes over the shell's process, so stopping that
// process leaves no sleep running behind it.
TEST_F(PdfPrinterTest, APreviewThatDoesNotEndIsStoppedAndTheRunTimedOut) {
  const auto printer =
      printer_in(out, stand_in("hanging", "cat >/dev/null\nexec sleep 600\n"), 300);
  ASSERT_EQ(send_all(*printer, form_stream(1, 1, selection_codes(1))), PrinterStatus::ok);
  EXPECT_EQ(printer->end_run(), PrinterStatus::time_out);
  EXPECT_EQ(files_in(out), std::set<std::string>{});
}

// The run is sent in two parts with the family changed between them, and the width of a printed
// word tells which family the preview was given.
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
    // The printer was made while the family was Proprinter, so an answer kept from its
    // construction would fail the Tandy round.
    family = c.family;
    ASSERT_EQ(printer->send(static_cast<std::uint8_t>(run[0])), PrinterStatus::ok);
    // Asked again now, the other answer would be wrong.
    family = c.family == PrinterFamily::tandy ? PrinterFamily::proprinter : PrinterFamily::tandy;
    ASSERT_EQ(send_all(*printer, run.substr(1)), PrinterStatus::ok);
    EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
    const fs::path pdf =
        out / (++serial == 1 ? std::string("korvane-19900305-100000.pdf")
                             : "korvane-19900305-100000-" + std::to_string(serial) + ".pdf");
    const PdfWord acme = find_word(pdf_page_words(pdf, 1), "ACME");
    EXPECT_NEAR(acme.x_max - acme.x_min, 4 * c.name_cell, 0.05);
  }
}

// The script keeps its state in a file because each run starts it anew: the first time it creates
// the file and ends with status 1, later it finds the file and hands over to the real preview.
TEST_F(PdfPrinterTest, APdfThatFailsIsReportedByItsOwnRunAndTheNextRunGoesThrough) {
  // Fails the first run it is given, then hands every run to the real preview.
  const fs::path failed_once = temp / "failed-once";
  const fs::path preview =
      stand_in("preview", "if [ -e '" + failed_once.string() +
                              "' ]; then exec '" KORVANE_PREVIEW_BINARY "' \"$@\"; fi\ntouch '" +
                              failed_once.string() + "'\nexit 1\n");
  PdfPrinter printer(in_folder(out, preview), clock, [] { return PrinterFamily::proprinter; });
  ScriptedKeyboard keyboard{clock};
  CapturedDisplay display;
  Console con{keyboard, display, clock};
  MemoryDisk disk;
  disk.files["INVSETUP"] = print_setup_text({});
  disk.files["INVN"] = "1001\r\n";
  Program p{con, disk, printer};
  put_print_sheet(p, "N");
  // One copy without labels, Enter at the report, then one copy more.
  for (const char* keys : {"P1\r", "N", "\r", "P1\r", "N"}) {
    keyboard.add_text(keys);
    keyboard.add_pause(5);
  }
  try {
    run_program(p);
  } catch (const ScriptEnded&) {
  }
  EXPECT_TRUE(display.was_shown(25, 1, "Error No. 57 has occured. [ENTER] for menu: "));
  // The second run's file alone, named by the virtual time it started at.
  const std::set<std::string> files = files_in(out);
  // One file for two runs, so the failed one left neither a PDF nor a temporary. The name is not
  // compared, as it depends on the virtual clock.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(pdf_page_count(out / *files.begin()), 1) << *files.begin();
  EXPECT_EQ(con.screen.text_at(1, 38, 4), "MENU");
}

// Neither run reaches end_run: the first is cancelled, the second is still open when the printer
// is destroyed. Both ways must remove the temporary, and the second run shows that a printer can
// be used again after a cancel.
TEST_F(PdfPrinterTest, ACancelledRunOrOneLeftOpenMakesNoFileAndLeavesNoTemporary) {
  auto printer = printer_in(out);
  ASSERT_EQ(send_all(*printer, form_stream(1, 2, selection_codes(1))), PrinterStatus::ok);
  // Half way, the preview is drawing into a temporary file, hidden and locked.
  const std::set<std::string> meanwhile = files_in(out);
  ASSERT_EQ(meanwhile.size(), 1u);
  EXPECT_TRUE(meanwhile.begin()->starts_with(".korvane.pdf.~")) << *meanwhile.begin();
  printer->cancel_run();
  EXPECT_EQ(files_in(out), std::set<std::string>{});

  ASSERT_EQ(send_all(*printer, form_stream(1, 2, selection_codes(1))), PrinterStatus::ok);
  printer.reset();
  EXPECT_EQ(files_in(out), std::set<std::string>{});
}

TEST_F(PdfPrinterTest, FilesAreNamedByTheDocumentAndItsNumberAndCarryATitle) {
  const auto printer = printer_in(out);
  const std::string copy = form_stream(1, 1, selection_codes(1));
  // INVOICE 1001 comes twice in one second, so the second gets -2; LABELS and the reprint have
  // names of their own and need no serial number. For A/../B with -2.5, the characters /../ shrink
  // to one dash and the minus merges with the joining dash, giving A-B-2.5.
  for (const PrintRunTitle& title :
       {PrintRunTitle{"INVOICE", "1001", "Jane Doe"}, PrintRunTitle{"INVOICE", "1001", "Jane Doe"},
        PrintRunTitle{"PURCHASE ORDER", "7", ""}, PrintRunTitle{"LABELS", "1001", "Jane Doe"},
        PrintRunTitle{"A/../B", "-2.5", ""}, PrintRunTitle{"STATEMENT", "12", "Caf\x82 \x9b"},
        PrintRunTitle{"INVOICE", "1001", "Jane Doe", true}}) {
    printer->begin_run(title);
    ASSERT_EQ(send_all(*printer, copy), PrinterStatus::ok);
    EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
  }
  EXPECT_EQ(files_in(out), (std::set<std::string>{
                               "INVOICE-1001-19900305-100000.pdf",
                               "INVOICE-1001-19900305-100000-2.pdf",
                               "PURCHASE-ORDER-7-19900305-100000.pdf",
                               "LABELS-1001-19900305-100000.pdf",
                               "A-B-2.5-19900305-100000.pdf",
                               "STATEMENT-12-19900305-100000.pdf",
                               "INVOICE-1001-19900305-100000-reprint.pdf",
                           }));
  const std::string reprint = pdf_info(out / "INVOICE-1001-19900305-100000-reprint.pdf");
  EXPECT_NE(reprint.find("Title:           INVOICE 1001, Jane Doe (reprint)\n"), std::string::npos)
      << reprint;
  // The customer's code page 437 letters, as Unicode.
  EXPECT_NE(pdf_info(out / "STATEMENT-12-19900305-100000.pdf")
                .find("Title:           STATEMENT 12, Caf\u00e9 \u00a2\n"),
            std::string::npos)
      << pdf_info(out / "STATEMENT-12-19900305-100000.pdf");
  const std::string info = pdf_info(out / "INVOICE-1001-19900305-100000.pdf");
  EXPECT_NE(info.find("Title:           INVOICE 1001, Jane Doe\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Korvane " KORVANE_VERSION "\n"), std::string::npos)
      << info;
  EXPECT_NE(info.find("CreationDate:    Mon Mar  5 10:00:00 1990"), std::string::npos) << info;
  EXPECT_NE(pdf_info(out / "PURCHASE-ORDER-7-19900305-100000.pdf")
                .find("Title:           PURCHASE ORDER 7\n"),
            std::string::npos);
}

// The command reads the PDF on its standard input. With a folder set as well, the same bytes are
// kept there; without one, the command is the only place the PDF goes.
TEST_F(PdfPrinterTest, TheCommandGetsTheWholePdfAndAFolderKeepsACopy) {
  const fs::path got = temp / "got";
  fs::create_directory(got);
  int n = 0;
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    PdfDestination d;
    if (keep) d.folder = out.string();
    d.preview = KORVANE_PREVIEW_BINARY;
    const fs::path stored = got / ("job" + std::to_string(++n) + ".pdf");
    d.command = std::vector<std::string>{"/bin/sh", "-c", "cat > '" + stored.string() + "'"};
    const auto printer = printer_for(d);
    printer->begin_run({"INVOICE", "1001", ""});
    ASSERT_EQ(send_all(*printer, form_stream(1, 2, selection_codes(1)) +
                                     form_stream(2, 2, selection_codes(1))),
              PrinterStatus::ok);
    EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
    EXPECT_EQ(pdf_page_count(stored), 2);
    if (keep) {
      EXPECT_EQ(file_bytes(out / "INVOICE-1001-19900305-100000.pdf"), file_bytes(stored));
    }
  }
  // The name has no -2, so the round without a folder left nothing here.
  EXPECT_EQ(files_in(out), std::set<std::string>{"INVOICE-1001-19900305-100000.pdf"});

  // A command that fails fails the run; one that cannot start too.
  for (const char* command : {"exit 3", "exec /nonexistent/lp"}) {
    SCOPED_TRACE(command);
    PdfDestination d;
    d.preview = KORVANE_PREVIEW_BINARY;
    d.command = std::vector<std::string>{"/bin/sh", "-c", command};
    const auto printer = printer_for(d);
    ASSERT_EQ(send_all(*printer, form_stream(1, 1, selection_codes(1))), PrinterStatus::ok);
    EXPECT_EQ(printer->end_run(), PrinterStatus::io_error);
    EXPECT_NE(printer->last_job().exit_status, 0);
  }
  // A run without a form reaches no command.
  PdfDestination d;
  d.preview = KORVANE_PREVIEW_BINARY;
  const fs::path started = temp / "started";
  d.command = std::vector<std::string>{"/bin/sh", "-c", "touch '" + started.string() + "'"};
  const auto printer = printer_for(d);
  ASSERT_EQ(send_all(*printer, form_feed_stream()), PrinterStatus::ok);
  EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
  EXPECT_FALSE(fs::exists(started));
}

TEST_F(PdfPrinterTest, A4PagesHoldTheFormCentred) {
  for (const Paper paper : {Paper::letter, Paper::a4}) {
    SCOPED_TRACE(paper_name(paper));
    // The clock stands still, so with the first paper's file left in place the second would be
    // named -2.
    fs::remove_all(out);
    PdfDestination d = in_folder(out);
    d.paper = paper;
    const auto printer = printer_for(d);
    ASSERT_EQ(send_all(*printer, form_stream(1, 1, selection_codes(1))), PrinterStatus::ok);
    EXPECT_EQ(printer->end_run(), PrinterStatus::ok);
    const fs::path pdf = out / "korvane-19900305-100000.pdf";
    const PageFrame frame = page_frame(paper);
    EXPECT_EQ(pdf_page_sizes(pdf, 1),
              std::vector<std::string>{paper == Paper::a4 ? "595 x 842" : "612 x 792"});
    // The copy line starts at column 1 of its line, whatever the paper; the
    // form moves down by half of what A4 has more than 11 inches.
    const PdfWord number = find_word(pdf_page_words(pdf, 1), "NUMBER");
    EXPECT_NEAR(number.x_min, frame.left, 0.5);
    // A4 is 595 points wide and letter 612; half the difference is 8.5, and 18 less 8.5 is 9.5.
    // Downwards, half of 842 less 792 is 25.
    EXPECT_NEAR(frame.left, paper == Paper::a4 ? 9.5 : 18, 1e-9);
    EXPECT_NEAR(frame.top, paper == Paper::a4 ? 25 : 0, 1e-9);
    EXPECT_NE(pdf_page_text(pdf, 1).find("COPY 1 of 1"), std::string::npos);
  }
}


}  // namespace
}  // namespace korvane
