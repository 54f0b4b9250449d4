/*
 * Shortens file names to the columns of a listing and resolves a typed name back to one entry. The
 * search runs four tests over the entries, from the strictest to the loosest, and its listed forms
 * come from the same shortening, so a change to the cutting also changes what can be typed back.
 */
#include "files/listed_names.h"

#include <array>
#include <functional>

#include "base/own_files.h"

namespace korvane {

namespace {

std::string cut(std::string_view text, std::size_t columns) {
  if (text.size() <= columns) return std::string(text);
  // The mark takes one of the columns: nine characters at 8 columns keep 7 and add "~". `columns`
  // must be at least 1.
  return std::string(text.substr(0, columns - 1)) + "~";
}

std::string shown(std::string_view name) {
  const ListedName listed = listed_name(name);
  return listed.extension ? listed.name + "." + *listed.extension : listed.name;
}

}  // namespace

ListedName listed_name(std::string_view name) {
  std::string text(name);
  // A control character would move the cursor and shift every later column.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  const std::size_t point = text.rfind('.');
  // "A." passes this test and gets an empty extension, not a missing one, so shown() keeps its
  // point.
  if (point == std::string::npos || point == 0)
    return {cut(text, listed_name_columns), std::nullopt};
  return {cut(std::string_view(text).substr(0, point), listed_name_columns),
          cut(std::string_view(text).substr(point + 1), listed_extension_columns)};
}

FoundName find_listed(const std::vector<DirectoryEntry>& entries, std::string_view typed) {
  using Test = std::function<bool(const std::string&)>;
  const std::array<Test, 4> tests = {
      [&](const std::string& name) { return name == typed; },
      [&](const std::string& name) { return same_but_case(name, typed); },
      [&](const std::string& name) { return shown(name) == typed; },
      [&](const std::string& name) { return same_but_case(shown(name), typed); },
  };
  for (const Test& test : tests) {
    FoundName found;
    for (const DirectoryEntry& entry : entries) {
      if (!test(entry.name)) continue;
      // A second hit under one test ends the search; the looser tests are not tried.
      if (found.match == Match::one) return {Match::several, {}};
      found = {Match::one, entry.name};
    }
    if (found.match == Match::one) return found;
  }
  return {};
}

}  // namespace korvane
