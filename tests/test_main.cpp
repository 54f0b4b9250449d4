// The main of every test program. ctest lists a program's tests a folder at a
// time, to label each with its folder: given the filter "@journal" it takes
// the tests defined in the files of tests/journal/. Any other filter is gtest's.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// gtest's filter naming every registered test whose file lies in `folder`.
std::string tests_of_folder(std::string_view folder) {
  const std::string under = std::string(KORVANE_TESTS_DIR "/") + std::string(folder) + "/";
  std::string filter;
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(t);
      if (!std::string_view(test.file()).starts_with(under)) continue;
      if (!filter.empty()) filter += ':';
      filter += std::string(suite.name()) + "." + test.name();
    }
  }
  // A filter that matches nothing: a folder without tests lists none.
  return filter.empty() ? "-*" : filter;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::string filter = GTEST_FLAG_GET(filter);
  if (filter.starts_with("@")) GTEST_FLAG_SET(filter, tests_of_folder(filter.substr(1)));
  return RUN_ALL_TESTS();
}
