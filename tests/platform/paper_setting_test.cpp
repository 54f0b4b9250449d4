// The system's paper, read as Debian's libpaper tools read it.
#include "platform/paper_setting.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::put_file;
using testing::TempFolder;

// The two variables are passed as arguments and the last file by its path, so the rows need
// neither the real environment nor the real /etc/papersize.
TEST(SystemPaper, PapersizeThenPaperconfThenEtcPapersizeElseLetter) {
  TempFolder temp{"korvane-paper"};
  const std::string a4_file = (temp / "a4").string();
  const std::string letter_file = (temp / "letter").string();
  const std::string missing = (temp / "missing").string();
  // The rows reading this file expect A4, so the comment line, the empty line, the blanks and the
  // capital must all be got past.
  put_file(temp / "a4", "# the office's paper\n\n  A4  \n");
  put_file(temp / "letter", "letter\n");
  struct Case {
    const char* what;
    const char* papersize;
    const char* paperconf;
    std::string etc;
    Paper paper;
  };
  // The sources disagree where order matters: with "letter" in the variable and A4 in both files,
  // letter must win. "legal" ends the search at letter and does not fall through to the A4 file.
  const Case cases[] = {
      {"nothing set", nullptr, nullptr, missing, Paper::letter},
      {"the variable", "a4", nullptr, letter_file, Paper::a4},
      {"the variable in capitals", "A4", nullptr, missing, Paper::a4},
      {"the variable before the files", "letter", a4_file.c_str(), a4_file, Paper::letter},
      {"an empty variable is not set", "", a4_file.c_str(), letter_file, Paper::a4},
      {"the file PAPERCONF names", nullptr, a4_file.c_str(), letter_file, Paper::a4},
      {"a PAPERCONF that is missing", nullptr, missing.c_str(), a4_file, Paper::a4},
      {"/etc/papersize", nullptr, nullptr, a4_file, Paper::a4},
      {"another size prints on letter", "legal", nullptr, a4_file, Paper::letter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(system_paper(c.papersize, c.paperconf, c.etc), c.paper);
  }
}

}  // namespace
}  // namespace korvane
