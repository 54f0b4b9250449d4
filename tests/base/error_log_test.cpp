// The error log's line: one line whatever the detail holds, never a password.
#include "base/error_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

TEST(ErrorLogLine, TimeNumberWhatWasBeingDoneAndTheDetail) {
  EXPECT_EQ(error_log_line("2026-12-25T17:30:04+0100",
                           {57, "Print Sheet", "spooler lp: ended with status 1: lp: no printer"}),
            "2026-12-25T17:30:04+0100 error 57 during Print Sheet: spooler lp: ended with status "
            "1: lp: no printer\n");
  EXPECT_EQ(error_log_line("T", {53, "", ""}), "T error 53\n");
  // A detail from a hand-made file name or a program's error output stays on its line.
  EXPECT_EQ(error_log_line("T", {53, "F8 Load Data", "open A:X\nY\r\x1b[2J: gone"}),
            "T error 53 during F8 Load Data: open A:X Y  [2J: gone\n");
}

TEST(ErrorLogLine, PasswordsAreMasked) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"connect host=db password=secret dbname=k", "connect host=db password=*** dbname=k"},
      {"PASSWORD = 'two words' user=x", "PASSWORD = *** user=x"},
      {"password='it\\'s' port=5432", "password=*** port=5432"},
      {"password=\"q\" x", "password=*** x"},
      {"PGPASSWORD=hunter2 psql", "PGPASSWORD=*** psql"},
      {"password=", "password=***"},
      {"postgresql://clerk:s3cr:et@db.local:5432/korvane?sslmode=require",
       "postgresql://clerk:***@db.local:5432/korvane?sslmode=require"},
      {"at postgres://u:p@h/x and more", "at postgres://u:***@h/x and more"},
      // Nothing to hide: a user without a password, a port, a plain word.
      {"postgresql://clerk@db:5432/k", "postgresql://clerk@db:5432/k"},
      {"http://example.com:80/a", "http://example.com:80/a"},
      {"passwords differ", "passwords differ"},
  };
  for (const auto& [text, masked] : cases) {
    EXPECT_EQ(mask_passwords(text), masked) << text;
    EXPECT_EQ(error_log_line("T", {75, "", text}), "T error 75: " + masked + "\n") << text;
  }
}

}  // namespace
}  // namespace korvane
