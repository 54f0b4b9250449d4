/*
 * Tells PostgreSQL connection strings from paths and hides the passwords in them by scanning the
 * text. password_spans does the finding and returns sorted, disjoint byte ranges. masked_conninfo
 * copies the text around those ranges into a new string, while hide_password_in_argument
 * overwrites them in the caller's buffer.
 */
#include "platform/server_address.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace korvane {

namespace {

bool is_keyword_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Where the password stands in `text`: [begin, end) pairs.
std::vector<std::pair<std::size_t, std::size_t>> password_spans(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  const bool uri = text.starts_with("postgresql://") || text.starts_with("postgres://");
  if (uri) {
    const std::size_t authority = text.find("//") + 2;
    const std::size_t end = text.find_first_of("/?", authority);
    const std::string_view auth = text.substr(authority, end == std::string_view::npos ? text.npos : end - authority);
    // The last '@' ends the password and the first ':' starts it, so either character inside the
    // password is covered too.
    if (const std::size_t at = auth.rfind('@'); at != std::string_view::npos) {
      if (const std::size_t colon = auth.substr(0, at).find(':'); colon != std::string_view::npos)
        spans.emplace_back(authority + colon + 1, authority + at);
    }
  }
  // password=VALUE, in the keyword form and among a URI's parameters;
  // a keyword-form value may be quoted.
  for (std::size_t at = text.find("password"); at != std::string_view::npos;
       at = text.find("password", at + 1)) {
    if (at > 0 && is_keyword_char(text[at - 1])) continue;
    std::size_t i = at + 8;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (!uri && i < text.size() && text[i] == ' ') ++i;
    // An empty value gives an empty span: masked_conninfo still writes "****" there, the in-place
    // overwrite nothing.
    const std::size_t begin = i;
    if (!uri && i < text.size() && text[i] == '\'') {
      for (++i; i < text.size() && text[i] != '\''; ++i)
        if (text[i] == '\\') ++i;
      if (i < text.size()) ++i;
      // Anything stuck to the closing quote is masked with it.
      while (i < text.size() && text[i] != ' ') ++i;
    } else {
      while (i < text.size() && text[i] != (uri ? '&' : ' ')) ++i;
    }
    // A backslash as the last character of an unclosed quote leaves i at size + 1, hence the min.
    spans.emplace_back(begin, std::min(i, text.size()));
  }
  // One span where two overlap ("password=" within a password), in order.
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<std::size_t, std::size_t>> merged;
  for (const auto& span : spans) {
    // Sorted order means only the last merged span can overlap the next.
    if (!merged.empty() && span.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, span.second);
    else
      merged.push_back(span);
  }
  return merged;
}

}  // namespace

bool is_server_address(std::string_view text) {
  if (text.starts_with("postgresql://") || text.starts_with("postgres://")) return true;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t keyword = i;
  while (i < text.size() && is_keyword_char(text[i])) ++i;
  // "./a=b" stops here, since '.' is no keyword character.
  if (i == keyword) return false;
  while (i < text.size() && text[i] == ' ') ++i;
  return i < text.size() && text[i] == '=';
}

std::string masked_conninfo(std::string_view text) {
  std::string out;
  std::size_t from = 0;
  for (const auto& [begin, end] : password_spans(text)) {
    // Overlapping spans would make begin - from wrap around.
    out.append(text.substr(from, begin - from));
    out.append("****");
    from = end;
  }
  out.append(text.substr(from));
  return out;
}

// The argument must be writable and NUL-terminated. Its length stays the same, but the password is
// lost, so copy the address out first.
void hide_password_in_argument(char* argument) {
  // --journal=VALUE: the value alone is the address.
  if (argument[0] == '-' && argument[1] == '-')
    if (char* eq = std::strchr(argument, '='); eq != nullptr) argument = eq + 1;
  const std::string_view text(argument);
  for (const auto& [begin, end] : password_spans(text)) std::memset(argument + begin, '*', end - begin);
}


}  // namespace korvane
