// NO_COLOR in the built program's environment: set and not empty, the screen
// is drawn in the monochrome scheme whatever INVSETUP holds (the delivered one
// holds scheme 3); empty, it means nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_program.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::PtyProgram;
using testing::TempFolder;
using testing::VirtualTerminal;

TEST(NoColour, SetAndNotEmptyItDrawsTheMonochromeScheme) {
  struct Case {
    std::vector<std::string> env;
    int bar_fg, bar_bg;  // ANSI colours of the bar on New Sheet
  };
  const Case cases[] = {
      {{"NO_COLOR=1"}, 0, 7},  // black on white
      {{"NO_COLOR="}, 11, 4},  // scheme 3: yellow on blue
      {{}, 11, 4},
  };
  ::unsetenv("NO_COLOR");  // whatever the test's own environment says
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env.empty() ? "unset" : c.env[0]);
    TempFolder folder("korvane-no-colour");
    for (const char* name : {"INVSETUP", "INVN"})
      fs::copy_file(fs::path(KORVANE_DATA_DIR) / name, folder / name);
    const std::string delivered = testing::file_bytes(folder / "INVSETUP");
    PtyProgram p(folder.path(), {}, {}, c.env);
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
      return testing::text_at(vt, 3, 5, 9) == "New Sheet";
    })) << p.log;
    EXPECT_EQ(p.vt.at(3, 5).fg, c.bar_fg);
    EXPECT_EQ(p.vt.at(3, 5).bg, c.bar_bg);
    p.type("Q");
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_EQ(testing::file_bytes(folder / "INVSETUP"), delivered);
  }
}

}  // namespace
}  // namespace korvane
