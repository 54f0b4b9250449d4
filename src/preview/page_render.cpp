#include "preview/page_render.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

#include "console/cp437.h"

// fontconfig loses a few bytes of its configuration while it reads it, once
// per process; the leak checker of sanitizer builds is told, as nothing here
// can free them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

namespace korvane {

namespace {

constexpr const char* font_family = "DejaVu Sans Mono";
constexpr const char* font_hint = " (Debian: fonts-dejavu-core)";
// The font's height in points: capitals about 7.6 points tall and room for
// descenders within a 12-point line, as a dot-matrix head makes them. The
// width of each glyph is its cell's.
constexpr double glyph_size = 10.5;
// From the top of a line.
constexpr double baseline = 0.75 * paper::line_height;

struct FaceRelease {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using Face = std::unique_ptr<cairo_font_face_t, FaceRelease>;

struct PatternRelease {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternRelease>;

// The face fontconfig finds for the family at `weight`; throws when the
// family it offers is another, as it does when the font is not installed.
Face find_face(int weight) {
  Pattern wanted(FcPatternCreate());
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(font_family));
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, weight);
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern found(FcFontMatch(nullptr, wanted.get(), &result));
  FcChar8* family = nullptr;
  int found_weight = 0;
  const std::string face_name =
      std::string(font_family) + (weight >= FC_WEIGHT_BOLD ? " Bold" : "");
  if (!found || FcPatternGetString(found.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
      std::string_view(reinterpret_cast<const char*>(family)) != font_family ||
      FcPatternGetInteger(found.get(), FC_WEIGHT, 0, &found_weight) != FcResultMatch ||
      (found_weight >= FC_WEIGHT_BOLD) != (weight >= FC_WEIGHT_BOLD))
    throw PreviewError("the font " + face_name + " is not installed" + font_hint);
  Face face(cairo_ft_font_face_create_for_pattern(found.get()));
  if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS)
    throw PreviewError("the font " + face_name + " cannot be loaded" + font_hint);
  return face;
}

struct Fonts {
  Face regular = find_face(FC_WEIGHT_REGULAR);
  Face bold = find_face(FC_WEIGHT_BOLD);
  double advance = 0;  // the advance of one character at size 1

  Fonts() {
    // Unhinted, or the advance is rounded to a whole unit at size 1.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_matrix_t unit, identity;
    cairo_matrix_init_identity(&unit);
    cairo_matrix_init_identity(&identity);
    cairo_scaled_font_t* scaled =
        cairo_scaled_font_create(regular.get(), &unit, &identity, options);
    cairo_text_extents_t extents{};
    cairo_scaled_font_text_extents(scaled, "0", &extents);
    const cairo_status_t status = cairo_scaled_font_status(scaled);
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(options);
    advance = extents.x_advance;
    if (status != CAIRO_STATUS_SUCCESS || advance <= 0)
      throw PreviewError(std::string("the font ") + font_family + " has no usable digits" +
                         font_hint);
  }
};

// Loaded once; a failure is thrown again at the next try.
const Fonts& fonts() {
  static const Fonts loaded;
  return loaded;
}

std::span<const PlacedGlyph> glyphs_of_page(const PreviewLayout& layout, int page) {
  // Lines only go down the paper, so the glyphs are in page order.
  const auto found = std::ranges::equal_range(layout.glyphs, page, {}, &PlacedGlyph::page);
  return {found.begin(), found.end()};
}

// Every glyph at its own cell, scaled to fill it: the font's advance never
// moves anything.
void draw_page(cairo_t* cr, const PreviewLayout& layout, int page) {
  const Fonts& f = fonts();
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const PlacedGlyph& g : glyphs_of_page(layout, page)) {
    if (g.code == 0x20) continue;
    cairo_set_font_face(cr, g.weight == Weight::bold ? f.bold.get() : f.regular.get());
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, g.width / f.advance, glyph_size);
    cairo_set_font_matrix(cr, &m);
    cairo_move_to(cr, g.x, g.y + baseline);
    cairo_show_text(cr, std::string(cp437_utf8(g.code)).c_str());
  }
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw PreviewError(std::string(what) + ": " + cairo_status_to_string(status));
}

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

void set_font_options(cairo_t* cr) {
  // Unhinted metrics keep every glyph exactly where its cell puts it.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace

void load_fonts() {
  fonts();
}

std::string render_pdf(const PreviewLayout& layout) {
  fonts();
  std::string out;
  {
    Surface surface(cairo_pdf_surface_create_for_stream(append_bytes, &out, paper::page_width,
                                                        paper::page_height));
    check(cairo_surface_status(surface.get()), "cannot make a PDF");
    Context cr(cairo_create(surface.get()));
    set_font_options(cr.get());
    for (int page = 0; page < layout.page_count; ++page) {
      draw_page(cr.get(), layout, page);
      cairo_show_page(cr.get());
    }
    check(cairo_status(cr.get()), "cannot draw the PDF");
    cr.reset();
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()), "cannot finish the PDF");
  }
  return out;
}

std::string render_png(const PreviewLayout& layout, int page) {
  constexpr double scale = png_dots_per_inch / 72.0;
  const int width = static_cast<int>(paper::page_width * scale + 0.5);
  const int height = static_cast<int>(paper::page_height * scale + 0.5);
  fonts();
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  check(cairo_surface_status(surface.get()), "cannot make a PNG page");
  Context cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_scale(cr.get(), scale, scale);
  set_font_options(cr.get());
  draw_page(cr.get(), layout, page);
  check(cairo_status(cr.get()), "cannot draw the PNG page");
  cr.reset();
  std::string out;
  check(cairo_surface_write_to_png_stream(surface.get(), append_bytes, &out),
        "cannot write the PNG page");
  return out;
}

}  // namespace korvane
