// The program as an operator installs it: `cmake --install` into a prefix,
// moved somewhere else afterwards, then `korvane --init` in a fresh folder and
// a start there.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#ifdef KORVANE_PREVIEW_BINARY
#include "support/pdf_tools.h"
#endif
#include "support/run_binary.h"
#include "support/temp_folder.h"
#include "support/tmux_pane.h"

namespace {

namespace fs = std::filesystem;

using korvane::testing::file_bytes;
using korvane::testing::Outcome;
using korvane::testing::put_file;
using korvane::testing::run_binary;
using korvane::testing::shell_quoted;
using korvane::testing::TempFolder;
using korvane::testing::TmuxPane;

// Installs the build afresh for each test into a temporary folder, moves the result and then works
// from the moved copy. What the tests find there was located from the binary's own place, as the
// install prefix no longer exists.
class InstalledProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const Outcome installed = run_binary(
        KORVANE_CMAKE, {"--install", KORVANE_BUILD_DIR, "--prefix", (root / "staged").string()});
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
    // half-made installation.
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    // Nothing may depend on the prefix it was installed for.
    fs::rename(root / "staged", prefix);
    fs::create_directory(shop);
  }

  // Runs in `shop`, so a relative folder such as \"new/shop\" lands below it.
  Outcome korvane(const std::vector<std::string>& args) { return run_binary(binary, args, shop); }
  // The line --init prints for a file it delivers. The source lies under the moved prefix, so a
  // path remembered from the installation would not match.
  std::string copied(const std::string& name) const {
    return "copied " + (prefix / "share/korvane" / name).string() + " to " +
           (shop / name).string() + "\n";
  }
  std::string kept(const std::string& name) const {
    return "kept " + (shop / name).string() + ", which is already there\n";
  }

  // Each path is built from the ones before it, so the order of these members must stay. The root
  // is canonical because the expected messages hold resolved paths.
  TempFolder temp{"korvane-install"};
  const fs::path root = fs::canonical(temp.path());
  const fs::path prefix = root / "moved";
  const fs::path binary = prefix / "bin" / "korvane";
  const fs::path shop = root / "shop";
};

TEST_F(InstalledProgram, ThePrefixHoldsTheProgramItsFilesItsManualAndItsDocumentation) {
  const fs::path source = KORVANE_SOURCE_DIR;
  // Each installed path beside the source file it must equal byte for byte.
  const std::pair<const char*, fs::path> delivered[] = {
      {"share/korvane/INVSETUP", source / "data/INVSETUP"},
      {"share/korvane/INVN", source / "data/INVN"},
      {"share/doc/korvane/README.md", source / "README.md"},
      {"share/doc/korvane/docs/ARCHITECTURE.md", source / "docs/ARCHITECTURE.md"},
  };
  for (const auto& [installed, original] : delivered) {
    SCOPED_TRACE(installed);
    ASSERT_TRUE(fs::is_regular_file(prefix / installed));
    EXPECT_EQ(file_bytes(prefix / installed), file_bytes(original));
  }
  // The manual page may be installed compressed or plain.
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man1/korvane.1.gz") ||
              fs::is_regular_file(prefix / "share/man/man1/korvane.1"));
  // Execute permission for others: every user must be able to run it, not just the one who
  // installed it.
  EXPECT_NE(fs::status(binary).permissions() & fs::perms::others_exec, fs::perms::none);
  EXPECT_EQ(run_binary(binary, {"--version"}).out, "korvane " KORVANE_VERSION "\n");
#ifdef KORVANE_PREVIEW_BINARY
  // Print to PDF runs it from the program's own folder.
  const fs::path preview = prefix / "bin" / "korvane-preview";
  EXPECT_NE(fs::status(preview).permissions() & fs::perms::others_exec, fs::perms::none);
  EXPECT_TRUE(run_binary(preview, {"--help"}).out.starts_with("usage: korvane-preview"));
#endif
}

TEST_F(InstalledProgram, InitInAFreshFolderThenTheProgramStartsThereOnTheMainMenu) {
  const Outcome r = korvane({"--init"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, copied("INVN") + copied("INVSETUP"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(file_bytes(shop / "INVSETUP"), file_bytes(prefix / "share/korvane/INVSETUP"));

  // The checks of --init above have already counted. Without tmux it is the part on the screen
  // that is left out.
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux is missing";
  TmuxPane pane(shop);
  pane.type_line(shell_quoted(binary.string()));
  ASSERT_TRUE(pane.shows("MENU")) << pane.text();
  EXPECT_TRUE(pane.shows(" New Sheet")) << pane.text();
  EXPECT_TRUE(pane.shows("INVOICE Number: 1001")) << pane.text();
  pane.send_keys("q");
  // The pane's foreground command is the shell again once the program has ended.
  EXPECT_TRUE(pane.eventually([&] { return pane.format("#{pane_current_command}") == "sh"; }));
}

TEST_F(InstalledProgram, InitAgainKeepsAChangedSetupFileAndRestoresOnlyWhatIsMissing) {
  ASSERT_EQ(korvane({"--init"}).status, 0);
  // The delivered text with a line of the operator's own added, so that a fresh copy over it would
  // show.
  const std::string changed = file_bytes(shop / "INVSETUP") + "\"my own\"\r\n";
  put_file(shop / "INVSETUP", changed);
  fs::remove(shop / "INVN");

  const Outcome again = korvane({"--init"});
  EXPECT_EQ(again.status, 0);
  // One file is missing and one is changed, so a single run shows both outcomes: the first is
  // copied, the second is kept.
  EXPECT_EQ(again.out, copied("INVN") + kept("INVSETUP"));
  EXPECT_EQ(file_bytes(shop / "INVSETUP"), changed);
  EXPECT_EQ(file_bytes(shop / "INVN"), file_bytes(prefix / "share/korvane/INVN"));
}

TEST_F(InstalledProgram, InitNamesAFolderToMakeOrTakesTheWorkingFolderOfDir) {
  // Neither \"new\" nor \"new/shop\" exists yet, so the parent has to be made as well.
  const Outcome made = korvane({"--init", "new/shop"});
  EXPECT_EQ(made.status, 0);
  EXPECT_TRUE(made.out.starts_with("made the folder " + (shop / "new/shop").string() + "\n"))
      << made.out;
  EXPECT_TRUE(fs::is_regular_file(shop / "new/shop/INVSETUP"));

  // Without a folder of its own, --init takes the one --dir names and makes it if need be, even
  // though --dir comes first.
  const Outcome with_dir = korvane({"--dir", "other", "--init"});
  EXPECT_EQ(with_dir.status, 0);
  EXPECT_TRUE(fs::is_regular_file(shop / "other/INVSETUP")) << with_dir.out;
  // Neither run may have put files into the folder it was started from.
  EXPECT_FALSE(fs::exists(shop / "INVSETUP"));
}

#ifdef KORVANE_PREVIEW_BINARY
// A one-item sheet from the main menu, then Print Sheet with `copies`.
void print_a_sheet(TmuxPane& pane, const std::string& copies) {
  ASSERT_TRUE(pane.shows("Load Data")) << pane.text();
  pane.send_keys("N");
  // With -l tmux sends the text as it stands and does not look for key names in it.
  pane.send_keys("-l Cust");
  // The first Enter ends the name, the next two leave address and city blank.
  pane.send_keys("Enter Enter Enter");
  pane.send_keys("-l 'Item 1'");
  // Enter ends the description, then come quantity 1 and price 2, and Escape leaves the item
  // entry.
  pane.send_keys("Enter 1 Enter 2 Enter Escape");
  ASSERT_TRUE(pane.shows("Customer  :  Cust")) << pane.text();
  pane.send_keys("P");
  ASSERT_TRUE(pane.shows("Enter No. of Copies:")) << pane.text();
  // Stops at the question that follows the copies. The caller answers it.
  pane.send_keys(copies + " Enter");
}

TEST_F(InstalledProgram, PrintToPdfRunsThePreviewBesideTheProgramAndNoOtherOne) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux is missing";
  ASSERT_EQ(korvane({"--init"}).status, 0);
  // A korvane-preview on the search path must never be run in place of the real one.
  const fs::path fake_bin = root / "fake-bin";
  const fs::path fake_ran = root / "fake-ran";
  put_file(fake_bin / "korvane-preview", "#!/bin/sh\ntouch " + fake_ran.string() + "\n");
  // The script must be executable, or the search on PATH would pass over it and the test would
  // prove nothing.
  fs::permissions(fake_bin / "korvane-preview", fs::perms::owner_all);
  const std::string path = "PATH=" + shell_quoted(fake_bin.string()) + ":$PATH ";

  {
    TmuxPane pane(shop);
    pane.type_line(path + shell_quoted(binary.string()) + " --pdf-dir out");
    print_a_sheet(pane, "2");
    ASSERT_TRUE(pane.shows("Print cut-and-paste labels")) << pane.text();
    pane.send_keys("N");
    // The file appears under its name once it is complete.
    fs::path pdf;
    // Tried again until the file is complete. The folder may not exist at first: with an error
    // code the iterator is then simply at its end and nothing is thrown. The path found stays in
    // `pdf` for the checks below.
    ASSERT_TRUE(pane.eventually([&] {
      std::error_code ec;
      // The hidden temporary file it is written as may be complete a moment
      // before it is renamed.
      for (const auto& entry : fs::directory_iterator(shop / "out", ec))
        if (!entry.path().filename().string().starts_with(".")) pdf = entry.path();
      return file_bytes(pdf).find("%%EOF") != std::string::npos;
    })) << pane.text();
    EXPECT_TRUE(pdf.filename().string().starts_with("INVOICE-1001-")) << pdf;
    // Two copies of a one-page sheet.
    EXPECT_EQ(korvane::testing::pdf_page_count(pdf), 2) << pdf;
    EXPECT_FALSE(fs::exists(fake_ran));
    pane.send_keys("q");
    // Gone, so that its folder is free for the next program.
    ASSERT_TRUE(pane.eventually([&] { return pane.format("#{pane_current_command}") == "sh"; }));
  }

  // Copied away from its preview, the program has no PDF to give: it says so
  // before it starts.
  fs::create_directories(root / "lone");
  // The program alone, without korvane-preview beside it.
  fs::copy_file(binary, root / "lone" / "korvane");
  const Outcome lone = run_binary(root / "lone" / "korvane", {"--pdf-dir", "lone-out"}, shop);
  EXPECT_EQ(lone.status, 2);
  EXPECT_EQ(lone.err,
            "korvane: --pdf-dir: print to PDF needs korvane-preview beside korvane, and there is "
            "none in " +
                (root / "lone").string() + "\n");
  EXPECT_FALSE(fs::exists(fake_ran));
  // The refusal comes before the folder for the PDFs is made.
  EXPECT_FALSE(fs::exists(shop / "lone-out"));
}
#endif

TEST_F(InstalledProgram, ABinaryCopiedAwayFromItsFilesSaysWhereItLookedForThem) {
  fs::create_directories(root / "lone");
  fs::copy_file(binary, root / "lone" / "korvane");
  const Outcome r = run_binary(root / "lone" / "korvane", {"--init"}, shop);
  EXPECT_EQ(r.status, 1);
  // The files are looked for in share/korvane beside the binary's own folder: for
  // root/lone/korvane that is root/share/korvane.
  EXPECT_EQ(r.err, "korvane: cannot find the delivered files: no INVSETUP in " +
                       (root / "share/korvane").string() + "\n");
  EXPECT_FALSE(fs::exists(shop / "INVSETUP"));
}

}  // namespace
