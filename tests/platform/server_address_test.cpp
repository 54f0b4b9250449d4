#include "platform/server_address.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

TEST(ServerAddress, TellsConnectionStringsFromFilePaths) {
  const struct {
    const char* text;
    bool server;
  } cases[] = {
      {"postgresql://db1/shop", true},
      {"postgres://user@db1:5433/shop", true},
      {"postgresql://", true},  // everything from the PG variables
      {"host=db1 dbname=shop", true},
      {"  dbname = shop", true},
      {"service=korvane", true},
      {"korvane.db", false},
      {"/srv/journal/korvane.db", false},
      {"./host=db1", false},  // a file whose name looks like a setting
      {"journal=old.db/x", true},
      {"", false},
      {"=x", false},
      {"postgresql:/x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_server_address(c.text), c.server) << c.text;
}

TEST(ServerAddress, PasswordsAreMasked) {
  const struct {
    const char* text;
    const char* masked;
  } cases[] = {
      {"postgresql://ann:s3cret@db1/shop", "postgresql://ann:****@db1/shop"},
      {"postgresql://ann@db1/shop", "postgresql://ann@db1/shop"},
      {"postgresql://ann:p@ss@db1/shop", "postgresql://ann:****@db1/shop"},
      {"postgresql://db1/shop?user=ann&password=s3cret&sslmode=require",
       "postgresql://db1/shop?user=ann&password=****&sslmode=require"},
      {"host=db1 password=s3cret dbname=shop", "host=db1 password=**** dbname=shop"},
      {"host=db1 password = 'it\\'s a \\\\ secret' dbname=shop", "host=db1 password = **** dbname=shop"},
      {"host=db1 passwordfile=x", "host=db1 passwordfile=x"},
      {"host=db1 dbname=shop", "host=db1 dbname=shop"},
      // Whatever is stuck to a quoted password's closing quote goes with it.
      {"host=db1 password='s3 cr\\'et'tail dbname=shop", "host=db1 password=**** dbname=shop"},
      // A password holding "password=" is one password, masked once.
      {"host=db1 password=a&password=b dbname=shop", "host=db1 password=**** dbname=shop"},
      {"postgresql://ann:password=x@db1/shop&y", "postgresql://ann:****&y"},
  };
  for (const auto& c : cases) EXPECT_EQ(masked_conninfo(c.text), c.masked) << c.text;
}

TEST(ServerAddress, ArgumentLosesItsPasswordInPlace) {
  std::string argument = "postgresql://ann:s3cret@db1/shop";
  hide_password_in_argument(argument.data());
  EXPECT_EQ(argument, "postgresql://ann:******@db1/shop");
  std::string option = "--journal=postgresql://ann:s3cret@db1/shop";
  hide_password_in_argument(option.data());
  EXPECT_EQ(option, "--journal=postgresql://ann:******@db1/shop");
  std::string keywords = "--journal=host=db1 password=s3cret";
  hide_password_in_argument(keywords.data());
  EXPECT_EQ(keywords, "--journal=host=db1 password=******");
}

}  // namespace
}  // namespace korvane
