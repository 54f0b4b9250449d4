#pragma once
// What poppler's tools read from a PDF (pdfinfo, pdftotext), and the size of
// a PNG, for the tests of the print preview's output.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "stream/stream_layout.h"

namespace korvane::testing {

// The standard output of a shell command.
inline std::string command_output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  ::pclose(pipe);
  return out;
}

inline std::string quoted(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

// "Pages:" of pdfinfo; -1 when it says nothing.
inline int pdf_page_count(const std::filesystem::path& pdf) {
  const std::string info = command_output("pdfinfo " + quoted(pdf) + " 2>&1");
  std::smatch m;
  if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

// What pdfinfo says of the file.
inline std::string pdf_info(const std::filesystem::path& pdf) {
  return command_output("pdfinfo " + quoted(pdf) + " 2>&1");
}

// Each page's size as pdfinfo gives it, e.g. "612 x 792".
inline std::vector<std::string> pdf_page_sizes(const std::filesystem::path& pdf, int pages) {
  const std::string info =
      command_output("pdfinfo -f 1 -l " + std::to_string(pages) + " " + quoted(pdf) + " 2>&1");
  std::vector<std::string> sizes;
  const std::regex size("Page\\s+\\d+ size:\\s+([0-9.]+ x [0-9.]+) pts");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator();
       ++it)
    sizes.push_back((*it)[1]);
  return sizes;
}

// The text of page `page` (from 1), as laid out on it.
inline std::string pdf_page_text(const std::filesystem::path& pdf, int page) {
  const std::string p = std::to_string(page);
  return command_output("pdftotext -layout -f " + p + " -l " + p + " " + quoted(pdf) + " -");
}

struct PdfWord {
  std::string text;
  double x_min = 0, x_max = 0, y_min = 0;
};

// The words of page `page` with their boxes, in points from the top left.
inline std::vector<PdfWord> pdf_page_words(const std::filesystem::path& pdf, int page) {
  const std::string p = std::to_string(page);
  const std::string html =
      command_output("pdftotext -bbox -f " + p + " -l " + p + " " + quoted(pdf) + " -");
  std::vector<PdfWord> words;
  const std::regex word(
      "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"[0-9.-]+\">"
      "([^<]*)</word>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator();
       ++it)
    words.push_back({(*it)[4], std::stod((*it)[1]), std::stod((*it)[3]), std::stod((*it)[2])});
  return words;
}

// The first word of that text on the page; an empty word when there is none.
inline PdfWord find_word(const std::vector<PdfWord>& words, const std::string& text) {
  for (const PdfWord& w : words)
    if (w.text == text) return w;
  return {};
}

// The left edge of 1-based column n at standard pitch.
inline double column_x(int n) {
  return paper::left_margin + (n - 1) * paper::standard_cell;
}

struct PngSize {
  unsigned width = 0, height = 0;
  bool operator==(const PngSize&) const = default;
};

// From the PNG signature and header; zeros when `png` is no PNG.
inline PngSize png_size(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0)
    return {};
  auto be32 = [&](std::size_t at) {
    unsigned v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

}  // namespace korvane::testing
