// korvane-preview's command line, and korvane's --pdf-dir option.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pdf_tools.h"
#include "support/form_stream.h"
#include "support/session.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// What one finished child process leaves behind: how it ended, and the whole of both its output
// streams as bytes, so a PDF written to the standard output fits in `out` too.
struct Outcome {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs `binary` with `args` in the folder `cwd`, stdin from `input`.
Outcome run(const char* binary, const fs::path& cwd, const std::vector<std::string>& args,
            const fs::path& input = "/dev/null") {
  // A folder of its own, so that the captured streams never show up among the files in `cwd`. It
  // lives until the return expression has read both files.
  const TempFolder dir("korvane-preview-cli");
  const fs::path out = dir / "out", err = dir / "err";
  const pid_t pid = fork();
  if (pid == 0) {
    // Opened before the chdir below, so a relative `input` is found from the test's own folder and
    // not from `cwd`.
    const int in = ::open(input.c_str(), O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    // execv wants mutable pointers, hence the casts. The pointers borrow from `binary` and `args`,
    // which stay alive until the new program replaces this process.
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(binary, argv.data());
    // Reached only when execv fails. _exit, not exit, keeps the child from running the test
    // program's exit handlers and flushing its copied stdio buffers a second time.
    _exit(127);
  }
  // Waiting before reading is enough because the output goes to files: with pipes, a child that
  // wrote more than a pipe holds would block and never exit.
  int status = 0;
  ::waitpid(pid, &status, 0);
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_bytes(out), file_bytes(err)};
}

class PreviewCli : public ::testing::Test {
 protected:
  // The child runs inside `folder`, so the tests pass bare names such as PRINTER.PRN and find the
  // results under the same folder.
  Outcome preview(const std::vector<std::string>& args, const fs::path& input = "/dev/null") {
    return run(KORVANE_PREVIEW_BINARY, folder, args, input);
  }

  // Two copies with the letterhead of printer selection choice `choice`.
  void put_stream(int choice) {
    put_file(folder / "PRINTER.PRN", form_stream(1, 2, selection_codes(choice)) +
                                         form_stream(2, 2, selection_codes(choice)));
  }

  // The width of the company name's first word on page 1.
  double name_width() {
    // Measures whatever forms.pdf was written last, so a test must make sure its preview succeeded
    // before it calls this.
    const PdfWord w = find_word(pdf_page_words(folder / "forms.pdf", 1), "ACME");
    return w.x_max - w.x_min;
  }

  // Must stay above `folder`: members are initialized in the order declared, and `folder` is read
  // from it.
  TempFolder temp{"korvane-preview"};
  const fs::path folder = temp.path();
};

TEST_F(PreviewCli, HelpSaysWhatItDoes) {
  const Outcome r = preview({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("usage: korvane-preview IN OUT.pdf [--png DIR]")) << r.out;
  for (const char* word : {"--printer-type", "proprinter", "tandy", "INVSETUP", "66-line",
                           "OUT.pdf of - is the standard input or output"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  EXPECT_EQ(r.err, "");
}

TEST_F(PreviewCli, AStreamBecomesAPdfAndOnePngPerPage) {
  put_stream(1);
  const Outcome r = preview({"PRINTER.PRN", "forms.pdf", "--png", "pages"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(pdf_page_count(folder / "forms.pdf"), 2);
  EXPECT_NE(pdf_page_text(folder / "forms.pdf", 2).find("COPY 2 of 2"), std::string::npos);
  for (const char* png : {"page-001.png", "page-002.png"})
    EXPECT_EQ(png_size(file_bytes(folder / "pages" / png)), (PngSize{1275, 1650})) << png;
  // Two forms give two pages, with no blank third one after the end of the stream.
  EXPECT_FALSE(fs::exists(folder / "pages" / "page-003.png"));
}

TEST_F(PreviewCli, TheStreamMayComeOnTheStandardInputAndThePdfGoToTheStandardOutput) {
  put_stream(1);
  const Outcome r = preview({"-", "-", "--printer-type", "proprinter"}, folder / "PRINTER.PRN");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The captured output is the PDF itself. It goes back into a file because the PDF helpers take a
  // path.
  put_file(folder / "piped.pdf", r.out);
  EXPECT_EQ(pdf_page_count(folder / "piped.pdf"), 2);
  EXPECT_NE(pdf_page_text(folder / "piped.pdf", 1).find("COPY 1 of 2"), std::string::npos);

  // With no input given, stdin is /dev/null and ends at once. The refusal must leave the standard
  // output empty, so that a pipeline never receives part of a PDF.
  const Outcome empty = preview({"-", "-"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "korvane-preview: the standard input holds no form to preview\n");
  EXPECT_EQ(empty.out, "");
}

TEST_F(PreviewCli, FailuresAreOneLineEach) {
  put_file(folder / "FF.PRN", form_feed_stream());
  put_stream(1);
  // Used from both sides below: as an input that cannot be read and as an output that cannot be
  // written.
  fs::create_directory(folder / "dir");
  struct Case {
    std::vector<std::string> args;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {{"NOPE.PRN", "forms.pdf"},
       "korvane-preview: cannot read NOPE.PRN: No such file or directory\n",
       1},
      {{"dir", "forms.pdf"}, "korvane-preview: cannot read dir: Is a directory\n", 1},
      {{"FF.PRN", "forms.pdf"}, "korvane-preview: FF.PRN holds no form to preview\n", 1},
      {{"PRINTER.PRN", "missing/forms.pdf"},
       "korvane-preview: cannot write missing/forms.pdf: No such file or directory\n",
       1},
      {{"PRINTER.PRN", "dir"}, "korvane-preview: cannot write dir: Is a directory\n", 1},
  };
  for (const Case& c : cases) {
    const Outcome r = preview(c.args);
    EXPECT_EQ(r.status, c.status) << c.err;
    // Compares the whole error text, so a second line or an added usage text would fail here.
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // Three of the cases name forms.pdf as the output and fail on their input, so a bad input must
  // leave no output behind.
  EXPECT_FALSE(fs::exists(folder / "forms.pdf"));
}

TEST_F(PreviewCli, BadCommandLinesGiveOneLineAndTheUsage) {
  // None of the files named here exist, yet the complaint is about the words: the command line is
  // judged before a file is opened. Such mistakes exit with 2, where the failures at run time exit
  // with 1.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "korvane-preview: needs IN and OUT.pdf\n"},
      {{"IN"}, "korvane-preview: needs OUT.pdf\n"},
      {{"IN", "OUT", "MORE"}, "korvane-preview: unexpected argument 'MORE'\n"},
      {{"IN", "OUT", "--png"}, "korvane-preview: --png needs a value\n"},
      {{"IN", "OUT", "--printer-type=epson"},
       "korvane-preview: --printer-type is proprinter or tandy, not 'epson'\n"},
      {{"--bogus"}, "korvane-preview: unknown option '--bogus'\n"},
  };
  for (const auto& [args, line] : cases) {
    const Outcome r = preview(args);
    EXPECT_EQ(r.status, 2) << line;
    // Takes the first line with its newline. If there is no newline, npos + 1 wraps to 0, the
    // piece is empty and the comparison fails.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), line);
    EXPECT_NE(r.err.find("usage: korvane-preview"), std::string::npos) << line;
  }
}

TEST_F(PreviewCli, ThePrinterFamilyComesFromTheOptionOrInvsetup) {
  // Choice 4's ESC 15 is standard width to a Tandy and condensed to a Proprinter.
  put_stream(4);
  // The word measured, ACME, has four letters, so its width is four character cells of the pitch
  // in force.
  const double standard_name = 4 * paper::standard_cell;
  const double condensed_name = 4 * paper::condensed_cell;

  // ASSERT, because after a failed run name_width() would measure a missing forms.pdf or the one
  // from the run before.
  ASSERT_EQ(preview({"PRINTER.PRN", "forms.pdf"}).status, 0);  // no INVSETUP
  EXPECT_NEAR(name_width(), condensed_name, 0.05);
  ASSERT_EQ(preview({"PRINTER.PRN", "forms.pdf", "--printer-type", "tandy"}).status, 0);
  EXPECT_NEAR(name_width(), standard_name, 0.05);

  std::string setup = setup_file_text();
  // Both replacements keep the length of the text, 15 and 12 characters. Should setup_file_text()
  // no longer hold one of these pieces, find gives npos and replace throws, so the test cannot
  // pass on an unchanged setup.
  setup.replace(setup.find("\"Y\",\"N\",\"Y\",\"N\""), 15, "\"Y\",\"Y\",\"Y\",\"Y\"");
  setup.replace(setup.find(",14,20,15,18"), 12, ",15,15,20,19");
  put_file(folder / "INVSETUP", setup);
  ASSERT_EQ(preview({"PRINTER.PRN", "forms.pdf"}).status, 0);
  EXPECT_NEAR(name_width(), standard_name, 0.05);
  // The same INVSETUP is still in place, so this shows that the option wins over the file.
  ASSERT_EQ(preview({"PRINTER.PRN", "forms.pdf", "--printer-type=proprinter"}).status, 0);
  EXPECT_NEAR(name_width(), condensed_name, 0.05);

  // Cuts the file off just before the four codes. An INVSETUP that is there but too short is
  // refused, where a missing one falls back to the Proprinter reading.
  put_file(folder / "INVSETUP", setup.substr(0, setup.find(",15,15,20,19")));
  const Outcome r = preview({"PRINTER.PRN", "forms.pdf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "korvane-preview: cannot read the printer codes in INVSETUP (error 62); give "
            "--printer-type\n");
}

TEST_F(PreviewCli, KorvaneTakesAPdfFolderAsItsPrinter) {
  const Outcome help = run(KORVANE_BINARY, folder, {"--help"});
  EXPECT_NE(help.out.find("--pdf-dir DIR"), std::string::npos) << help.out;
  // The first two differ: with no word after it the option lacks a value, while a bare = gives it
  // an empty one. The last two put --pdf-dir before and after the option it conflicts with, so the
  // order makes no difference.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--pdf-dir"}, "korvane: --pdf-dir needs a value\n"},
      {{"--pdf-dir="}, "korvane: --pdf-dir needs a folder\n"},
      {{"--pdf-dir", "out", "--spool", "lp"},
       "korvane: --spool and --pdf-dir cannot be used together\n"},
      {{"--printer", "P.PRN", "--pdf-dir", "out"},
       "korvane: --printer and --pdf-dir cannot be used together\n"},
  };
  for (const auto& [args, line] : cases) {
    const Outcome r = run(KORVANE_BINARY, folder, args);
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), line);
  }
}

}  // namespace
}  // namespace korvane
