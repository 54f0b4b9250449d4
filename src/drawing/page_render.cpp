#include "drawing/page_render.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "drawing/open_action.h"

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
  // The glyph of each code page 437 code in each face (regular, bold).
  unsigned long glyph[2][256] = {};

  Fonts() {
    // Unhinted, or the advance is rounded to a whole unit at size 1.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_matrix_t unit, identity;
    cairo_matrix_init_identity(&unit);
    cairo_matrix_init_identity(&identity);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    for (int face = 0; face < 2; ++face) {
      cairo_scaled_font_t* scaled = cairo_scaled_font_create(
          face == 0 ? regular.get() : bold.get(), &unit, &identity, options);
      if (face == 0) {
        cairo_text_extents_t extents{};
        cairo_scaled_font_text_extents(scaled, "0", &extents);
        advance = extents.x_advance;
      }
      for (int code = 0; code < 256; ++code) {
        const std::string utf8(cp437_utf8(static_cast<std::uint8_t>(code)));
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.c_str(), static_cast<int>(utf8.size()),
                                             &glyphs, &count, nullptr, nullptr,
                                             nullptr) == CAIRO_STATUS_SUCCESS &&
            count > 0)
          glyph[face][code] = glyphs[0].index;
        cairo_glyph_free(glyphs);
      }
      if (status == CAIRO_STATUS_SUCCESS) status = cairo_scaled_font_status(scaled);
      cairo_scaled_font_destroy(scaled);
    }
    cairo_font_options_destroy(options);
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
// moves anything. A run of glyphs that share a line, a face and a width is one
// call, which costs cairo about what one glyph does; its text goes with it, so
// that the PDF's text can be searched and copied.
class PageDrawing {
 public:
  void draw(cairo_t* cr, std::span<const PlacedGlyph> glyphs) {
    const Fonts& f = fonts();
    cairo_set_source_rgb(cr, 0, 0, 0);
    face_ = -1;
    width_ = -1;
    const PlacedGlyph* first = nullptr;
    for (const PlacedGlyph& g : glyphs) {
      if (g.code == 0x20) continue;
      if (first && (g.line != first->line || g.weight != first->weight || g.width != first->width)) {
        show(cr, *first);
        first = nullptr;
      }
      if (!first) first = &g;
      const int face = g.weight == Weight::bold ? 1 : 0;
      // Through the current point, as a text call puts its first glyph: the
      // place is kept in cairo's fixed point, so that each glyph lands on the
      // very pixel it did when every glyph was a call of its own.
      cairo_move_to(cr, g.x, g.y + baseline);
      double x = 0, y = 0;
      cairo_get_current_point(cr, &x, &y);
      run_.push_back({f.glyph[face][g.code], x, y});
      const std::string_view utf8 = cp437_utf8(g.code);
      text_ += utf8;
      clusters_.push_back({static_cast<int>(utf8.size()), 1});
    }
    if (first) show(cr, *first);
    cairo_new_path(cr);
  }

 private:
  void show(cairo_t* cr, const PlacedGlyph& first) {
    const Fonts& f = fonts();
    const int face = first.weight == Weight::bold ? 1 : 0;
    if (face != face_) {
      cairo_set_font_face(cr, face == 1 ? f.bold.get() : f.regular.get());
      face_ = face;
      width_ = -1;
    }
    if (first.width != width_) {
      cairo_matrix_t m;
      cairo_matrix_init_scale(&m, first.width / f.advance, glyph_size);
      cairo_set_font_matrix(cr, &m);
      width_ = first.width;
    }
    cairo_show_text_glyphs(cr, text_.data(), static_cast<int>(text_.size()), run_.data(),
                           static_cast<int>(run_.size()), clusters_.data(),
                           static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
    run_.clear();
    text_.clear();
    clusters_.clear();
  }

  std::vector<cairo_glyph_t> run_;
  std::string text_;
  std::vector<cairo_text_cluster_t> clusters_;
  int face_ = -1;
  double width_ = -1;
};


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
using Surface_ = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

void set_font_options(cairo_t* cr) {
  // Unhinted metrics keep every glyph exactly where its cell puts it.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

void put_chunk(std::string& out, const char* type, std::string_view data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out += type;
  out += data;
  put_u32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), out.size() - start)));
}

// The page as an 8-bit grey PNG. Black ink on white paper has nothing but
// greys (the red of each pixel is its green and its blue), so this is the
// very picture in a third of the bytes, and quick to compress.
std::string gray_png(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Compressed a row at a time, so that no second copy of the page is made.
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK)
    throw PreviewError("cannot write the PNG page: out of memory");
  std::string packed, row(static_cast<std::size_t>(width) + 1, '\0');  // row[0]: no filter
  char chunk[16384];
  for (int y = 0; y <= height; ++y) {
    if (y < height) {
      const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x) + 1] = static_cast<char>(pixel[x] & 0xFF);
      z.next_in = reinterpret_cast<Bytef*>(row.data());
      z.avail_in = static_cast<uInt>(row.size());
    }
    const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
    int r = Z_OK;
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      r = deflate(&z, flush);
      packed.append(chunk, sizeof chunk - z.avail_out);
    } while (z.avail_out == 0 && r != Z_STREAM_END);
  }
  deflateEnd(&z);
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits of grey, no interlace
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace

void load_fonts() {
  fonts();
}

struct PdfWriter::Surface {
  Write write;
  OpenAtFirstPage open_action;
  Surface_ surface;
  Context cr;
  PageDrawing drawing;
  bool write_failed = false;
};

namespace {

cairo_status_t write_through(void* closure, const unsigned char* data, unsigned int length) {
  auto* s = static_cast<PdfWriter::Surface*>(closure);
  const std::string_view bytes(reinterpret_cast<const char*>(data), length);
  s->open_action.saw(bytes);
  if (!s->write(bytes)) {
    s->write_failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PdfWriter::PdfWriter(Paper paper, const PdfInfo& info, Write write)
    : surface_(std::make_unique<Surface>()) {
  fonts();
  const PageFrame frame = page_frame(paper);
  surface_->write = std::move(write);
  surface_->surface.reset(
      cairo_pdf_surface_create_for_stream(write_through, surface_.get(), frame.width, frame.height));
  cairo_surface_t* s = surface_->surface.get();
  check(cairo_surface_status(s), "cannot make a PDF");
  if (!info.title.empty()) cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "Korvane " KORVANE_VERSION);
  if (!info.created.empty())
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATE_DATE, info.created.c_str());
  surface_->cr.reset(cairo_create(s));
  set_font_options(surface_->cr.get());
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::add_page(std::span<const PlacedGlyph> glyphs) {
  cairo_t* cr = surface_->cr.get();
  surface_->drawing.draw(cr, glyphs);
  cairo_show_page(cr);
  check(cairo_status(cr), "cannot draw the PDF");
}

void PdfWriter::finish() {
  surface_->cr.reset();
  cairo_surface_finish(surface_->surface.get());
  check(cairo_surface_status(surface_->surface.get()), "cannot finish the PDF");
  // Viewers that keep the last page seen of a file still open this one at page 1.
  const std::string update = surface_->open_action.update();
  if (!update.empty() && !surface_->write(update)) throw PreviewError("cannot write the PDF");
}

std::string render_pdf(const PreviewLayout& layout, Paper paper, const PdfInfo& info) {
  std::string out;
  PdfWriter writer(paper, info, [&out](std::string_view bytes) {
    out += bytes;
    return true;
  });
  for (int page = 0; page < layout.page_count; ++page) writer.add_page(glyphs_of_page(layout, page));
  writer.finish();
  return out;
}

std::string render_png(std::span<const PlacedGlyph> page, Paper paper) {
  constexpr double scale = png_dots_per_inch / 72.0;
  const PageFrame frame = page_frame(paper);
  const int width = static_cast<int>(frame.width * scale + 0.5);
  const int height = static_cast<int>(frame.height * scale + 0.5);
  fonts();
  Surface_ surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  check(cairo_surface_status(surface.get()), "cannot make a PNG page");
  Context cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_scale(cr.get(), scale, scale);
  set_font_options(cr.get());
  PageDrawing().draw(cr.get(), page);
  check(cairo_status(cr.get()), "cannot draw the PNG page");
  cr.reset();
  cairo_surface_flush(surface.get());
  return gray_png(surface.get());
}

std::string render_png(const PreviewLayout& layout, int page, Paper paper) {
  return render_png(glyphs_of_page(layout, page), paper);
}

}  // namespace korvane
