/*
 * Reads in binary mode, a buffer at a time, into one string; the handle closes on every return.
 */
#include "cli/text_file.h"

#include <cstdio>
#include <memory>

namespace korvane {

std::optional<std::string> read_text_file(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"),
                                                          std::fclose);
  if (!f) return std::nullopt;
  std::string text;
  char buf[8192];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) text.append(buf, n);
  // fread gives 0 at the end and on failure alike; ferror tells them apart.
  if (std::ferror(f.get())) return std::nullopt;
  return text;
}

}  // namespace korvane
