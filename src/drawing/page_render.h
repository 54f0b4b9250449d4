#pragma once
// Draws a laid-out printer stream (stream/stream_layout) as pages of paper with
// cairo: PDF pages of letter or A4 with the text embedded and searchable, and
// PNG pages from the same drawing. The font is DejaVu Sans Mono through
// fontconfig, its bold face for emphasized print; each glyph is scaled to its
// cell, so double-width and condensed print look as the printer makes them.
// Each run of glyphs on one line in one face and width is one drawing call,
// every glyph at its own cell.
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <string>

#include "stream/stream_layout.h"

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

// What a PDF says of itself besides its pages; the creator is always Korvane
// and its version.
struct PdfInfo {
  std::string title;    // "INVOICE 1001, Jane Doe"; none when empty
  std::string created;  // "1990-03-05T10:00:00", local time; now when empty
};

// A PDF written page by page as the pages come, each drawn and handed to
// `write` (which gives false when it cannot take the bytes) before the next is
// taken, so that a stream of any length holds one page in memory.
class PdfWriter {
 public:
  using Write = std::function<bool(std::string_view)>;
  // Throws PreviewError.
  PdfWriter(Paper paper, const PdfInfo& info, Write write);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // One page with these glyphs (those of one page of a layout). Throws
  // PreviewError, as when `write` failed.
  void add_page(std::span<const PlacedGlyph> glyphs);
  // The end of the file. Throws PreviewError.
  void finish();

  struct Surface;  // cairo's, out of sight

 private:
  std::unique_ptr<Surface> surface_;
};

// The PDF file of the layout's pages, in memory. Throws PreviewError.
std::string render_pdf(const PreviewLayout& layout, Paper paper = Paper::letter,
                       const PdfInfo& info = {});

// The PNG file of one page, white paper at png_dots_per_inch (1275 x 1650
// pixels on letter). Throws PreviewError.
std::string render_png(std::span<const PlacedGlyph> page, Paper paper = Paper::letter);
// The same for page `page` (0 to page_count - 1) of a whole layout.
std::string render_png(const PreviewLayout& layout, int page, Paper paper = Paper::letter);

}  // namespace korvane
