#pragma once
// Texts that stay the same for the whole run.
#include <string>

namespace korvane {

// The ruler above a customer line: a corner, 40 dashes, four ticks, a corner.
inline const std::string customer_ruler =
    "\xDA" + std::string(40, '\xC4') + "\xC2\xC4\xC4\xC2\xC4\xC4\xC2\xC4\xC4\xC2\xC4\xC4\xBF";
inline const std::string double_rule_77(77, '\xCD');
inline const std::string double_rule_79(79, '\xCD');
inline const std::string dash_rule_79(79, '-');

// The top edge of the box drawn above a field: `width` dashes between corners.
inline std::string box_top(int width) {
  return "\xDA" + std::string(static_cast<std::size_t>(width), '\xC4') + "\xBF";
}

// Character 16 marks where an answer is typed; 16 and 17 bracket a current value.
inline const std::string pointer_right = "\x10";
inline const std::string pointer_left = "\x11";

// A current value shown between the two pointers, a blank on each side.
inline std::string bracketed(const std::string& value) {
  return pointer_right + " " + value + " " + pointer_left;
}

}  // namespace korvane
