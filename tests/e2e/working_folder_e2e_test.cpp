// --dir: the program started beside its working folder reads and writes the
// files of that folder, and none where it was started.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"
#include "support/tmux_pane.h"
#include "support/working_folder.h"

namespace {

namespace fs = std::filesystem;

using korvane::testing::file_bytes;
using korvane::testing::put_file;
using korvane::testing::shell_quoted;
using korvane::testing::TempFolder;
using korvane::testing::TmuxPane;

TEST(WorkingFolder, DirReachesTheFilesOfTheFolderGiven) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux is missing";
  const TempFolder temp("korvane-dir");
  const fs::path shop = temp / "shop";
  fs::create_directories(shop);
  korvane::testing::copy_delivered_file(shop, "INVSETUP");
  put_file(shop / "INVN", "4711\r\n");

  TmuxPane pane(temp.path());
  pane.type_line(shell_quoted(KORVANE_BINARY) + " --dir shop");
  ASSERT_TRUE(pane.shows("INVOICE Number: 4711")) << pane.text();

  // Reset Serial No. writes INVN: into the working folder.
  pane.send_keys("r");
  ASSERT_TRUE(pane.shows("Please enter STARTING invoice number:")) << pane.text();
  pane.send_keys("5000 Enter");
  ASSERT_TRUE(pane.shows("INVOICE Number: 5000")) << pane.text();
  EXPECT_EQ(file_bytes(shop / "INVN"), "5000\r\n");

  pane.send_keys("q");
  EXPECT_TRUE(pane.eventually([&] { return pane.format("#{pane_current_command}") == "sh"; }));
  for (const char* name : {"INVSETUP", "INVN", "PRINTER.PRN"})
    EXPECT_FALSE(fs::exists(temp / name)) << name;
}

}  // namespace
