#include "platform/paper_setting.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace korvane {

namespace {

// The paper a name gives: a4 or letter; other sizes print on letter too.
Paper paper_of(const std::string& name) {
  return paper_named(name).value_or(Paper::letter);
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The first line of the file that is neither empty nor a comment; nothing
// when the file cannot be read.
std::optional<std::string> paper_in_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return std::nullopt;
  std::string name;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    const std::string t = trimmed(line);
    if (!t.empty() && t[0] != '#') {
      name = t;
      break;
    }
  }
  std::fclose(f);
  return name;
}

}  // namespace

Paper system_paper(const char* papersize, const char* paperconf,
                   const std::string& etc_papersize) {
  if (papersize && *papersize) return paper_of(trimmed(papersize));
  if (paperconf && *paperconf) {
    if (const auto name = paper_in_file(paperconf)) return paper_of(*name);
  }
  if (const auto name = paper_in_file(etc_papersize)) return paper_of(*name);
  return Paper::letter;
}

Paper system_paper() {
  return system_paper(std::getenv("PAPERSIZE"), std::getenv("PAPERCONF"), "/etc/papersize");
}

}  // namespace korvane
