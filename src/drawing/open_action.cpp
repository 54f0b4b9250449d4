#include "drawing/open_action.h"

#include <algorithm>
#include <cstdio>

namespace korvane {

namespace {

constexpr std::size_t window_size = 16384;
// What cairo writes at the start of the first page's object and of the catalog.
constexpr std::string_view first_page_mark = "<< /Type /Page % 1\n";
constexpr std::string_view catalog_mark = "<< /Type /Catalog";

// The object number of the object whose dictionary starts at `at`: "N 0 obj\n" before it.
std::string object_number_before(const std::string& text, std::size_t at) {
  constexpr std::string_view obj = " 0 obj\n";
  if (at < obj.size() || text.compare(at - obj.size(), obj.size(), obj) != 0) return {};
  std::size_t start = at - obj.size();
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  return text.substr(start, at - obj.size() - start);
}

// The digits after `key` in `text` from `from`; empty when there are none.
std::string number_after(const std::string& text, std::string_view key, std::size_t from) {
  std::size_t at = text.find(key, from);
  if (at == std::string::npos) return {};
  at += key.size();
  while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r')) ++at;
  std::size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return text.substr(at, end - at);
}

}  // namespace

void OpenAtFirstPage::saw(std::string_view bytes) {
  // A mark cut in two by the pieces is found once its second half is here.
  const std::size_t from = window_.size() > 64 ? window_.size() - 64 : 0;
  window_ += bytes;
  seen_ += bytes.size();
  if (first_page_.empty()) {
    const std::size_t at = window_.find(first_page_mark, from);
    if (at != std::string::npos) first_page_ = object_number_before(window_, at);
  }
  std::size_t keep_from = window_.size() > window_size ? window_.size() - window_size : 0;
  const std::size_t catalog = window_.find(catalog_mark, from > 256 ? from - 256 : 0);
  if (catalog != std::string::npos) {
    const std::size_t end = window_.find("endobj", catalog);
    const std::size_t close = end == std::string::npos ? end : window_.rfind(">>", end);
    if (close != std::string::npos && close > catalog) {
      catalog_ = object_number_before(window_, catalog);
      entries_ = window_.substr(catalog + catalog_mark.size(), close - catalog - catalog_mark.size());
    } else {
      keep_from = std::min(keep_from, catalog > 32 ? catalog - 32 : 0);  // not whole yet
    }
  }
  window_.erase(0, keep_from);
}

std::string OpenAtFirstPage::update() const {
  const std::size_t trailer = window_.rfind("trailer");
  if (trailer == std::string::npos || first_page_.empty() || catalog_.empty()) return {};
  const std::string size = number_after(window_, "/Size", trailer);
  const std::string root = number_after(window_, "/Root", trailer);
  const std::string info = number_after(window_, "/Info", trailer);
  const std::string previous = number_after(window_, "startxref", trailer);
  if (size.empty() || root != catalog_ || previous.empty()) return {};

  const std::uint64_t object_at = seen_ + 1;  // after the line end that starts the update
  std::string out = "\n" + catalog_ + " 0 obj\n" + std::string(catalog_mark) + entries_ +
                    "   /OpenAction [" + first_page_ + " 0 R /XYZ null null null]\n>>\nendobj\n";
  const std::uint64_t xref_at = seen_ + out.size();
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                static_cast<unsigned long long>(object_at));
  out += "xref\n0 1\n0000000000 65535 f \n" + catalog_ + " 1\n" + entry;
  out += "trailer\n<< /Size " + size + "\n   /Root " + root + " 0 R\n";
  if (!info.empty()) out += "   /Info " + info + " 0 R\n";
  out += "   /Prev " + previous + "\n>>\nstartxref\n" + std::to_string(xref_at) + "\n%%EOF\n";
  return out;
}

}  // namespace korvane
