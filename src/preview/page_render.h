#pragma once
// Draws a laid-out printer stream (stream/preview) as pages of paper with cairo:
// PDF pages of 612 x 792 points with the text embedded and searchable, and
// PNG pages from the same drawing. The font is DejaVu Sans Mono through
// fontconfig, its bold face for emphasized print; each glyph is scaled to its
// cell, so double-width and condensed print look as the printer makes them.
#include <stdexcept>
#include <string>

#include "stream/preview.h"

namespace korvane {

// A page could not be drawn: the font is missing or cairo failed. what() is
// one line for the operator.
struct PreviewError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr int png_dots_per_inch = 150;

// Finds and loads the fonts, once per process; the renderers do it themselves,
// this is for whoever must know early. Throws PreviewError.
void load_fonts();

// The PDF file of the layout's pages, in memory. Throws PreviewError.
std::string render_pdf(const PreviewLayout& layout);

// The PNG file of one page (0 to page_count - 1), white paper at
// png_dots_per_inch: 1275 x 1650 pixels. Throws PreviewError.
std::string render_png(const PreviewLayout& layout, int page);

}  // namespace korvane
