#include "setup/colour_scheme.h"

namespace korvane {

namespace {
struct Scheme {
  int normal_fg, normal_bg, accent_fg, accent_bg, bar_fg, bar_bg, frame_fg, frame_bg;
};
constexpr Scheme monochrome{7, 0, 15, 0, 0, 15, 7, 0};
constexpr Scheme red_white_blue{15, 1, 15, 1, 15, 12, 15, 1};
constexpr Scheme blue_yellow{15, 0, 14, 0, 14, 1, 9, 0};
}  // namespace

void apply_colour_scheme(Program& p) {
  const Scheme* s = nullptr;
  if (p.setup.colour_scheme == "1") s = &monochrome;
  if (p.setup.colour_scheme == "2") s = &red_white_blue;
  if (p.setup.colour_scheme == "3") s = &blue_yellow;
  if (s == nullptr) return;
  auto& st = p.state;
  st.normal_fg = s->normal_fg;
  st.normal_bg = s->normal_bg;
  st.accent_fg = s->accent_fg;
  st.accent_bg = s->accent_bg;
  st.bar_fg = s->bar_fg;
  st.bar_bg = s->bar_bg;
  st.frame_fg = s->frame_fg;
  st.frame_bg = s->frame_bg;
}

}  // namespace korvane
