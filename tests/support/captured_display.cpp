/*
 * Keeps a history of the screens shown, which tests then search for text at a given position.
 */
#include "support/captured_display.h"

namespace korvane::testing {

namespace {

bool same_cells(const Screen& a, const Screen& b) {
  for (int r = 1; r <= screen_rows; ++r)
    for (int c = 1; c <= screen_cols; ++c)
      if (!(a.at(r, c) == b.at(r, c))) return false;
  return true;
}

}  // namespace

void CapturedDisplay::show(const Screen& screen) {
  // Only the last stored screen is compared, so showing A, A, B, A stores A, B, A.
  if (!shown.empty() && same_cells(shown.back(), screen)) return;
  shown.push_back(screen);
}

bool CapturedDisplay::was_shown(int r, int c, std::string_view text) const {
  for (const Screen& s : shown) {
    if (s.text_at(r, c, static_cast<int>(text.size())) == text) return true;
  }
  return false;
}

}  // namespace korvane::testing
