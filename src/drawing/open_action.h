#pragma once
// A PDF that opens at its first page: cairo names no page to open at, so the
// file as cairo wrote it gets an incremental update (a new catalog with an
// /OpenAction, its cross-reference section and trailer) appended, which every
// reader applies and which leaves the bytes before it as they were.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

class OpenAtFirstPage {
 public:
  // Every byte of the file as it is written, in order.
  void saw(std::string_view bytes);
  // What to append once the file is complete; empty when its structure was
  // not the one expected, so that the file is left as it is.
  std::string update() const;

 private:
  std::string window_;     // the last bytes seen
  std::uint64_t seen_ = 0; // all bytes seen
  std::string first_page_; // the object number of page 1
  std::string catalog_;    // the object number of the catalog
  std::string entries_;    // the catalog's entries after its /Type
};

}  // namespace korvane
