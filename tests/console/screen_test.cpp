#include "console/screen.h"

#include <gtest/gtest.h>

#include "console/errors.h"

namespace korvane {
namespace {

TEST(Screen, EightyCharactersOnRowTenEndOnRowEleven) {
  Screen s;
  s.locate(10, 1);
  s.print_text(std::string(80, 'x'));
  EXPECT_EQ(s.cursor_row(), 11);
  EXPECT_EQ(s.cursor_col(), 1);
}

}  // namespace
}  // namespace korvane
