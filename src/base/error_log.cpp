#include "base/error_log.h"

#include <cctype>

namespace korvane {

namespace {

constexpr std::string_view mask = "***";

char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Whether `keyword` (lower case) starts at `at`, in any case: PGPASSWORD= is
// as much a password as password= is.
bool keyword_at(std::string_view text, std::size_t at, std::string_view keyword) {
  if (at + keyword.size() > text.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i)
    if (lower(text[at + i]) != keyword[i]) return false;
  return true;
}

// The end of a connection-string value starting at `at`: a quoted value up
// to its closing quote (a backslash escapes one), else up to the next blank.
std::size_t value_end(std::string_view text, std::size_t at) {
  if (at < text.size() && (text[at] == '\'' || text[at] == '"')) {
    const char quote = text[at];
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != quote) i += text[i] == '\\' ? 2 : 1;
    return std::min(i + 1, text.size());
  }
  std::size_t i = at;
  while (i < text.size() && !is_blank(text[i])) ++i;
  return i;
}

// password = value: the value's start after the keyword at `at`, or npos.
std::size_t keyword_value_start(std::string_view text, std::size_t at) {
  std::size_t i = at + std::string_view("password").size();
  while (i < text.size() && is_blank(text[i])) ++i;
  if (i >= text.size() || text[i] != '=') return std::string_view::npos;
  ++i;
  while (i < text.size() && is_blank(text[i])) ++i;
  return i;
}

}  // namespace

std::string mask_passwords(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (keyword_at(text, i, "password")) {
      const std::size_t start = keyword_value_start(text, i);
      if (start != std::string_view::npos) {
        out += text.substr(i, start - i);
        out += mask;
        i = value_end(text, start);
        continue;
      }
    }
    // scheme://user:password@host: what stands between the first colon after
    // "://" and the last '@' before the host's end.
    if (text.substr(i, 3) == "://") {
      std::size_t end = i + 3;
      while (end < text.size() && !is_blank(text[end]) && text[end] != '/' && text[end] != '?')
        ++end;
      const std::string_view authority = text.substr(i + 3, end - i - 3);
      const std::size_t at = authority.rfind('@');
      const std::size_t colon = authority.find(':');
      if (at != std::string_view::npos && colon != std::string_view::npos && colon < at) {
        out += "://";
        out += authority.substr(0, colon + 1);
        out += mask;
        out += authority.substr(at);
        i = end;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

std::string error_log_line(std::string_view iso_time, const ErrorReport& report) {
  std::string line(iso_time);
  line += " error ";
  line += std::to_string(report.number);
  if (!report.doing.empty()) {
    line += " during ";
    line += report.doing;
  }
  if (!report.detail.empty()) {
    line += ": ";
    line += report.detail;
  }
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32 || c == '\x7f') c = ' ';
  line = mask_passwords(line);
  line += '\n';
  return line;
}

}  // namespace korvane
