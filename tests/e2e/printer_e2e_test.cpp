// The built program's printer destinations as a user's machine may have them:
// PRINTER.PRN made a named pipe or a link, a link named on the command line, a
// spooler that fails. Form Feed 1 Page is a print run that needs no sheet. Each
// failure is reported on row 25 at once and kept in korvane.log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/pty_program.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::file_bytes;
using testing::PtyProgram;
using testing::put_file;
using testing::text_at;
using testing::VirtualTerminal;
using testing::WorkingFolder;

struct Shop {
  WorkingFolder folder{"korvane-printer-e2e"};
  std::string log() const { return file_bytes(folder / "korvane.log"); }
};

bool at_main_menu(const VirtualTerminal& vt) {
  return text_at(vt, 1, 38, 4) == "MENU";
}

// Form Feed at the main menu; the report row 25 then shows, if any.
std::string form_feed_report(PtyProgram& p) {
  EXPECT_TRUE(p.wait_until(at_main_menu)) << p.log;
  p.type("F");
  // Either the report comes or the menu stays with the bar where it was.
  const bool reported =
      p.wait_until([](const VirtualTerminal& vt) { return text_at(vt, 25, 1, 9) == "Error No."; });
  return reported ? text_at(p.vt, 25, 1, 46) : "";
}

void quit(PtyProgram& p) {
  p.type("\r");
  EXPECT_TRUE(p.wait_until(at_main_menu)) << p.log;
  p.type("Q");
  EXPECT_EQ(p.wait_exit(), 0);
}

// Nobody reads the pipe: the open fails at once (57) instead of holding the
// program for good.
TEST(PrinterFile, ANamedPipeInItsPlaceIsReportedAtOnce) {
  Shop shop;
  ASSERT_EQ(::mkfifo((shop.folder / "PRINTER.PRN").c_str(), 0600), 0);
  PtyProgram p(shop.folder.path());
  ASSERT_TRUE(p.started());
  EXPECT_EQ(form_feed_report(p), "Error No. 57 has occured. [ENTER] for menu: ? ");
  quit(p);
  EXPECT_NE(shop.log().find(" error 57 during Form Feed 1 Page: open printer PRINTER.PRN: "
                            "No such device or address\n"),
            std::string::npos)
      << shop.log();
}

// A link in place of PRINTER.PRN is refused (75) and the file it points to
// is left as it was; a link named with --printer is the user's own choice.
TEST(PrinterFile, ALinkInItsPlaceIsRefusedButALinkNamedIsFollowed) {
  Shop shop;
  put_file(shop.folder / "elsewhere", "kept\n");
  fs::create_symlink("elsewhere", shop.folder / "PRINTER.PRN");
  {
    PtyProgram p(shop.folder.path());
    ASSERT_TRUE(p.started());
    EXPECT_EQ(form_feed_report(p), "Error No. 75 has occured. [ENTER] for menu: ? ");
    quit(p);
  }
  EXPECT_EQ(file_bytes(shop.folder / "elsewhere"), "kept\n");
  EXPECT_NE(shop.log().find(" error 75 during Form Feed 1 Page: printer PRINTER.PRN: a symbolic "
                            "link, not followed for the program's own file\n"),
            std::string::npos)
      << shop.log();

  PtyProgram p(shop.folder.path(), {"--printer", "PRINTER.PRN"});
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.wait_until(at_main_menu)) << p.log;
  p.type("F");
  p.type("Q");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(file_bytes(shop.folder / "elsewhere"), "kept\n" + std::string(65, '\n') + "\r\n");
}

// A spooler that fails: its exit status and the first line of its error
// output reach the log.
TEST(PrinterFile, AFailingSpoolerSaysWhyInTheLog) {
  Shop shop;
  const fs::path spooler = shop.folder / "lp-offline";
  put_file(spooler,
           "#!/bin/sh\ncat >/dev/null\necho 'lp-offline: printer \"shop\" is not accepting jobs' "
           ">&2\necho 'second line' >&2\nexit 4\n");
  fs::permissions(spooler, fs::perms::owner_all);
  PtyProgram p(shop.folder.path(), {"--spool", spooler.string() + " -d shop"});
  ASSERT_TRUE(p.started());
  EXPECT_EQ(form_feed_report(p), "Error No. 57 has occured. [ENTER] for menu: ? ");
  quit(p);
  EXPECT_NE(shop.log().find(" error 57 during Form Feed 1 Page: spooler " + spooler.string() +
                            " -d shop: ended with status 4: lp-offline: printer \"shop\" is "
                            "not accepting jobs\n"),
            std::string::npos)
      << shop.log();
}

}  // namespace
}  // namespace korvane
