// Keys typed together reach the built program in the order they were typed:
// Esc and the key after it, in one write, are two keys.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "support/pty_program.h"
#include "support/working_folder.h"

namespace korvane {
namespace {

using testing::PtyProgram;
using testing::WorkingFolder;
using testing::text_at;
using testing::VirtualTerminal;

class KeysOnAPty : public ::testing::Test {
 protected:
  bool at_main_menu(PtyProgram& p) { return p.wait_for_text(1, 38, "MENU"); }

  WorkingFolder folder_{"korvane-keys"};
};

const std::string name_prompt = "Customer's  Name: ";

bool name_prompt_empty(const VirtualTerminal& vt) {
  return text_at(vt, 17, 1, 30) == name_prompt + std::string(12, ' ');
}

TEST_F(KeysOnAPty, EscAndNInOneWriteAtTheMainMenuStartANewSheet) {
  PtyProgram p(folder_.path());
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(at_main_menu(p)) << p.log;

  // Esc means nothing at the main menu; the N after it starts New Sheet.
  p.type("\x1bN");
  ASSERT_TRUE(p.wait_until(name_prompt_empty)) << text_at(p.vt, 17, 1, 80);

  // Esc in the field abandons the sheet, and the N typed with it starts a
  // fresh one from the main menu: the name typed before is gone.
  p.type("Smith");
  ASSERT_TRUE(p.wait_for_text(17, 19, "Smith"));
  p.type("\x1bN");
  ASSERT_TRUE(p.wait_until(name_prompt_empty)) << text_at(p.vt, 17, 1, 80);

  // A lone Esc, with nothing after it, goes back to the main menu and stays.
  p.type("\x1b");
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
    return text_at(vt, 1, 38, 4) == "MENU" && !name_prompt_empty(vt);
  }));
  p.type("q");
  const int status = p.wait_exit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(p.modes_restored());
}

}  // namespace
}  // namespace korvane
