#include "setup/colour_scheme.h"

namespace korvane {

namespace {
// normal, accent, bar, frame
constexpr ColourPairs monochrome{{7, 0}, {15, 0}, {0, 15}, {7, 0}};
constexpr ColourPairs red_white_blue{{15, 1}, {15, 1}, {15, 12}, {15, 1}};
constexpr ColourPairs blue_yellow{{15, 0}, {14, 0}, {14, 1}, {9, 0}};
}  // namespace

std::optional<ColourPairs> scheme_colours(const std::string& scheme) {
  if (scheme == "1") return monochrome;
  if (scheme == "2") return red_white_blue;
  if (scheme == "3") return blue_yellow;
  return std::nullopt;
}

ColourPairs apply_colour_scheme(const Setup& setup, bool no_colour) {
  if (no_colour) return monochrome;
  // A scheme the program does not know (a hand-edited file) would leave every
  // colour 0, black on black: it is drawn as the monochrome scheme instead.
  // The stored value stays until the operator chooses a scheme.
  return scheme_colours(setup.colour_scheme).value_or(monochrome);
}

}  // namespace korvane
