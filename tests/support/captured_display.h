#pragma once
// The display of the tests: it counts beeps and keeps every screen the
// operator was shown, a copy at each flush that brought new cells.
#include <string_view>
#include <vector>

#include "base/ports.h"
#include "console/screen.h"

namespace korvane::testing {

class CapturedDisplay : public DisplayPort {
 public:
  void show(const Screen& screen) override;
  void bell() override { ++bells; }

  // Whether `text` stood at (r, c) in any screen shown.
  bool was_shown(int r, int c, std::string_view text) const;

  int bells = 0;
  std::vector<Screen> shown;
};

}  // namespace korvane::testing
