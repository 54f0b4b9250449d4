// The manual page korvane(1): it renders without a warning, has the usual
// sections, and documents every option that --help lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/tmux_pane.h"

namespace {

using korvane::testing::output_of;
using korvane::testing::run_binary;
using korvane::testing::shell_quoted;

class ManPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff is missing";
  }
  // The page as plain text, at the width of a terminal of 80 columns.
  static std::vector<std::string> rendered() {
    std::vector<std::string> lines;
    std::istringstream in(output_of("groff -man -Tascii -P-cbou -rLL=78n " +
                                    shell_quoted(KORVANE_MAN_PAGE) + " 2>&1"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The lines of one section, its heading left out.
  static std::vector<std::string> section(const std::string& heading) {
    std::vector<std::string> lines;
    bool in = false;
    for (const std::string& line : rendered()) {
      const bool is_heading = !line.empty() && line[0] != ' ';
      if (is_heading)
        in = line == heading;
      else if (in)
        lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(ManPage, RendersWithoutAWarning) {
  EXPECT_EQ(output_of("groff -ww -z -man " + shell_quoted(KORVANE_MAN_PAGE) + " 2>&1"), "");
  EXPECT_EQ(output_of("groff -ww -z -man " + shell_quoted(KORVANE_MAN_PAGE) +
                      " >/dev/null 2>&1; echo $?"),
            "0\n");
  for (const std::string& line : rendered()) EXPECT_LE(line.size(), 80u) << line;
}

// An example to be typed is shown as it is typed: its spaces kept, not hyphenated.
TEST_F(ManPage, ShowsAConnectionStringAsItIsTyped) {
  std::string options;
  for (const std::string& line : section("OPTIONS")) options += line + "\n";
  EXPECT_NE(options.find("\"host=dbhost dbname=korvane\""), std::string::npos) << options;
}

TEST_F(ManPage, HasTheUsualSections) {
  for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "MAIN MENU",
                              "FIELD KEYS", "FILES", "ENVIRONMENT", "EXIT STATUS", "ERRORS",
                              "EXAMPLES"})
    EXPECT_FALSE(section(heading).empty()) << heading;
}

TEST_F(ManPage, DocumentsEveryOptionOfTheUsageAndEveryFile) {
  std::string options;
  for (const std::string& line : section("OPTIONS")) options += line + "\n";
  // Each usage line "  --name VALUE   text" names an option and how it is written.
  std::istringstream usage(run_binary(KORVANE_BINARY, {"--help"}).out);
  std::vector<std::string> listed;
  for (std::string line; std::getline(usage, line);) {
    if (!line.starts_with("  --")) continue;
    listed.push_back(line.substr(2, line.find("  ", 2) - 2));
    EXPECT_NE(options.find(listed.back() + "\n"), std::string::npos) << listed.back() << "\n"
                                                                     << options;
  }
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front(), "--help");

  std::string files;
  for (const std::string& line : section("FILES")) files += line + "\n";
  for (const char* name :
       {"INVSETUP", "INVN", "PRINTER.PRN", "korvane.log", "/usr/share/korvane/"})
    EXPECT_NE(files.find(name), std::string::npos) << name;

  std::string exits;
  for (const std::string& line : section("EXIT STATUS")) exits += line + "\n";
  for (const char* status : {"       0 ", "       1 ", "       2 ", "       128+n "})
    EXPECT_NE(exits.find(status), std::string::npos) << status << "\n" << exits;
}

// The numbers the code can report are those of the one table in
// base/errors.h; the ERRORS section must give each, and no other.
std::set<int> table_numbers() {
  std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/src/base/errors.h");
  std::stringstream text;
  text << in.rdbuf();
  const std::string table = text.str();
  const std::regex entry(R"(inline constexpr int \w+ = (\d+);)");
  std::set<int> numbers;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), entry);
       it != std::sregex_iterator(); ++it)
    numbers.insert(std::stoi((*it)[1]));
  return numbers;
}

TEST_F(ManPage, ErrorsListsEveryNumberTheProgramReports) {
  const std::set<int> raised = table_numbers();
  ASSERT_TRUE(raised.count(53) && raised.count(57)) << "the table was not read";
  // Each entry's tag stands alone at the indent of the section's paragraphs.
  const std::regex tag(R"( {7}(\d+)( .*)?)");
  std::set<int> listed;
  for (const std::string& line : section("ERRORS")) {
    std::smatch m;
    if (std::regex_match(line, m, tag)) listed.insert(std::stoi(m[1]));
  }
  EXPECT_EQ(listed, raised);
}

// No error number is raised but from the table: a number written out where
// it is thrown would escape the comparison above.
TEST(ErrorTable, NothingRaisesANumberOfItsOwn) {
  const std::regex literal(R"(RunError\s*\{\s*\d)");
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(KORVANE_SOURCE_DIR) + "/src")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    EXPECT_FALSE(std::regex_search(source, literal)) << entry.path();
  }
}

}  // namespace
