// Saving the setup from a dialog: what the operator sees, the sheet's comment
// and the file.
#include "setup/save_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.h"

namespace korvane {
namespace {

TEST(SaveSetup, SaysSoOnAClearedScreenResetsTheCommentAndWritesTheFile) {
  testing::FakeProgram fake;
  Program& p = fake.p;
  p.setup.default_comment = "Paid in full";
  p.setup.company_name = "Acme";
  p.sheet.comment = "typed for this sheet";
  p.con.print_at(1, 1, "old text");

  save_setup(p);

  EXPECT_EQ(p.con.screen.row_text(1), std::string(80, ' '));
  EXPECT_EQ(p.con.screen.text_at(12, 1, 51), std::string(31, ' ') + "Saving Setup file...");
  // The operator saw the message while the disk worked.
  EXPECT_TRUE(fake.display.was_shown(12, 32, "Saving Setup file..."));
  EXPECT_EQ(p.sheet.comment, "Paid in full");
  const std::string& file = fake.disk.files["INVSETUP"];
  EXPECT_EQ(file.substr(0, 12), "\"\",\"Acme\",\"\"");
  EXPECT_NE(file.find("\"Paid in full\""), std::string::npos);
}

}  // namespace
}  // namespace korvane
