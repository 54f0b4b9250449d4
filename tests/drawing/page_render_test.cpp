// Pages drawn with cairo: read back with poppler's tools, and, against a
// drawer of one glyph at a time kept here, pixel by pixel.
#include "drawing/page_render.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "drawing/open_action.h"

#include "support/pdf_tools.h"
#include "support/form_stream.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using namespace testing;

std::string three_copy_run(int choice) {
  std::string run;
  for (int copy = 1; copy <= 3; ++copy) run += form_stream(copy, 3, selection_codes(choice));
  return run;
}

class PageRender : public ::testing::Test {
 protected:
  // The PDF of `stream`, written to a file for poppler.
  std::filesystem::path pdf_of(const std::string& stream, PrinterFamily family) {
    const std::filesystem::path pdf = temp / "run.pdf";
    put_file(pdf, render_pdf(lay_out_stream(stream, family)));
    return pdf;
  }

  TempFolder temp{"korvane-render"};
};

TEST_F(PageRender, AThreeCopyRunIsThreeLetterPagesWithTheirText) {
  const auto pdf = pdf_of(three_copy_run(1), PrinterFamily::proprinter);
  ASSERT_EQ(pdf_page_count(pdf), 3);
  EXPECT_EQ(pdf_page_sizes(pdf, 3), (std::vector<std::string>(3, "612 x 792")));
  for (int page = 1; page <= 3; ++page) {
    const std::string text = pdf_page_text(pdf, page);
    for (int copy = 1; copy <= 3; ++copy) {
      const bool here = text.find("COPY " + std::to_string(copy) + " of 3") != std::string::npos;
      EXPECT_EQ(here, copy == page) << "page " << page << ", copy " << copy << ":\n" << text;
    }
    EXPECT_NE(text.find("DESCRIPTION OF ITEM / WORK"), std::string::npos) << text;
  }
}

TEST_F(PageRender, EveryGlyphIsDrawnInItsCell) {
  const auto words = pdf_page_words(pdf_of(three_copy_run(1), PrinterFamily::proprinter), 1);
  struct Expected {
    const char* word;
    double x;
    double width;
    int line;
  };
  const double standard = paper::standard_cell;
  const Expected expected[] = {
      {"COPY", column_x(16), 4 * standard, 1},
      {"ACME", column_x(letterhead_column), 4 * 2 * standard, 0},
      {"12", column_x(letterhead_column), 2 * paper::condensed_cell, 1},
      {"TO:", column_x(1), 3 * standard, 5},
      {"EXT.PRICE", column_x(71), 9 * standard, 9},
  };
  const PdfWord top = find_word(words, "COPY");
  for (const Expected& e : expected) {
    const PdfWord w = find_word(words, e.word);
    ASSERT_EQ(w.text, e.word);
    EXPECT_NEAR(w.x_min, e.x, 0.05) << e.word;
    EXPECT_NEAR(w.x_max - w.x_min, e.width, 0.05) << e.word;
    EXPECT_NEAR(w.y_min - top.y_min, (e.line - 1) * paper::line_height, 0.05) << e.word;
  }
}

TEST_F(PageRender, APngPageIsLetterSizeAtItsResolution) {
  const PreviewLayout layout = lay_out_stream(three_copy_run(1), PrinterFamily::proprinter);
  const std::string first = render_png(layout, 0);
  EXPECT_EQ(png_size(first), (PngSize{1275, 1650}));
  // The same drawing as the PDF's: the pages differ by their copy number.
  EXPECT_NE(render_png(layout, 1), first);
  EXPECT_EQ(
      render_png(lay_out_stream(form_stream(1, 3, selection_codes(1)), PrinterFamily::proprinter),
                 0),
      first);
}

TEST_F(PageRender, ThePdfOpensAtItsFirstPage) {
  const std::string pdf = render_pdf(lay_out_stream(three_copy_run(1), PrinterFamily::proprinter));
  // The last catalog, the one readers take, names page 1 as the page to open at.
  const std::size_t catalog = pdf.rfind("<< /Type /Catalog");
  ASSERT_NE(catalog, std::string::npos);
  const std::size_t action = pdf.find("/OpenAction [", catalog);
  ASSERT_NE(action, std::string::npos) << pdf.substr(catalog);
  const std::string page = pdf.substr(action + 13, pdf.find(' ', action + 13) - action - 13);
  EXPECT_NE(pdf.find("\n" + page + " 0 obj\n<< /Type /Page % 1\n"), std::string::npos) << page;
  // Its cross-reference entry points at it, and the file still reads whole.
  const std::size_t object = pdf.rfind("\n", catalog - 2) + 1;
  EXPECT_NE(pdf.find(std::string(10 - std::to_string(object).size(), '0') + std::to_string(object) +
                     " 00000 n \n"),
            std::string::npos);
  const std::filesystem::path file = temp / "opens.pdf";
  put_file(file, pdf);
  EXPECT_EQ(pdf_page_count(file), 3);
  EXPECT_NE(pdf_page_text(file, 3).find("COPY 3 of 3"), std::string::npos);

  // A file not made the way cairo makes them is left as it is.
  OpenAtFirstPage other;
  other.saw("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\ntrailer\n<< >>\n");
  EXPECT_EQ(other.update(), "");
}

// The font as fontconfig gives it for the family at `weight`.
cairo_font_face_t* face_found(int weight) {
  FcPattern* wanted = FcPatternCreate();
  FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
  FcPatternAddInteger(wanted, FC_WEIGHT, weight);
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, wanted, &result);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(found);
  FcPatternDestroy(found);
  FcPatternDestroy(wanted);
  return face;
}

// The page as the preview drew it before runs of glyphs were drawn at once:
// every glyph a call of its own, from the same font, at the same place and size.
std::string png_one_glyph_at_a_time(std::span<const PlacedGlyph> glyphs) {
  constexpr double scale = png_dots_per_inch / 72.0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1275, 1650);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_face_t* faces[2] = {face_found(FC_WEIGHT_REGULAR), face_found(FC_WEIGHT_BOLD)};
  cairo_matrix_t unit, identity;
  cairo_matrix_init_identity(&unit);
  cairo_matrix_init_identity(&identity);
  cairo_scaled_font_t* at_1 = cairo_scaled_font_create(faces[0], &unit, &identity, options);
  cairo_text_extents_t zero{};
  cairo_scaled_font_text_extents(at_1, "0", &zero);
  cairo_scaled_font_destroy(at_1);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const PlacedGlyph& g : glyphs) {
    if (g.code == ' ') continue;
    cairo_set_font_face(cr, faces[g.weight == Weight::bold ? 1 : 0]);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, g.width / zero.x_advance, 10.5);
    cairo_set_font_matrix(cr, &m);
    cairo_move_to(cr, g.x, g.y + 9);
    cairo_show_text(cr, std::string(cp437_utf8(g.code)).c_str());
  }
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* out, const unsigned char* data, unsigned int n) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(surface);
  for (cairo_font_face_t* f : faces) cairo_font_face_destroy(f);
  cairo_font_options_destroy(options);
  return png;
}

struct Pixels {
  int width = 0, height = 0;
  std::string rows;  // without the stride's padding
};

Pixels pixels_of(const std::string& png) {
  struct Reader {
    std::string_view rest;
  } reader{png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* r, unsigned char* data, unsigned int n) {
        auto* in = static_cast<Reader*>(r);
        if (in->rest.size() < n) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, in->rest.data(), n);
        in->rest.remove_prefix(n);
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  cairo_surface_flush(s);
  Pixels p{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), {}};
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; data && y < p.height; ++y)
    p.rows.append(reinterpret_cast<const char*>(data) + y * cairo_image_surface_get_stride(s),
                  static_cast<std::size_t>(p.width) * 4);
  cairo_surface_destroy(s);
  return p;
}

TEST_F(PageRender, PagesLookAsWhenEveryGlyphWasDrawnAlone) {
  // Every face and width: each printer selection's letterhead, emphasized
  // print, rules of 196 and 205, and every code of the code page on a line of
  // its own in standard, condensed and double width.
  std::string every_code;
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;
    every_code += static_cast<char>(code);
    if (code % 64 == 63) every_code += "\r\n";
  }
  const std::string extra = "\r\n" + every_code + "\r\n\x0f" + every_code + "\x12\r\n\x0e" +
                            every_code.substr(0, 40) + "\r\n\x1b" "E" + every_code + "\x1b" "F\r\n";
  for (int choice = 1; choice <= 5; ++choice) {
    SCOPED_TRACE(choice);
    const PrinterFamily family =
        choice == 2 || choice == 4 ? PrinterFamily::tandy : PrinterFamily::proprinter;
    const std::string stream = extra + form_stream(1, 1, selection_codes(choice));
    const PreviewLayout layout = lay_out_stream(stream, family);
    ASSERT_GE(layout.page_count, 1);
    const std::span<const PlacedGlyph> page(layout.glyphs.data(), layout.glyphs.size());
    const Pixels drawn = pixels_of(render_png(layout, 0));
    const Pixels reference = pixels_of(png_one_glyph_at_a_time(page.first(
        static_cast<std::size_t>(std::count_if(layout.glyphs.begin(), layout.glyphs.end(),
                                               [](const PlacedGlyph& g) { return g.page == 0; })))));
    ASSERT_EQ(drawn.width, reference.width);
    ASSERT_EQ(drawn.height, reference.height);
    ASSERT_EQ(drawn.rows.size(), reference.rows.size());
    // Glyphs of one call share one mask, so where the edges of two of them
    // overlap (box-drawing and block characters side by side) their coverage
    // adds, min(1, a + b), where one drawn over the other gave 1 - (1 - a)(1 -
    // b): a quarter of full ink at most, at a = b = 1/2. Every other pixel is
    // the very same.
    std::size_t differ = 0, inked = 0;
    int most = 0;
    for (std::size_t i = 0; i < drawn.rows.size(); ++i) {
      if (i % 4 == 3) continue;
      const int a = static_cast<unsigned char>(drawn.rows[i]);
      const int b = static_cast<unsigned char>(reference.rows[i]);
      if (i % 4 == 0) {
        differ += a != b;
        inked += b != 0xFF;
      }
      most = std::max(most, std::abs(a - b));
    }
    EXPECT_GT(inked, 10000u);  // the page is not blank
    EXPECT_LT(differ, inked / 50) << "pixels that differ out of " << inked << " inked";
    EXPECT_LE(most, 64) << "the largest difference of a pixel";
  }
}

}  // namespace
}  // namespace korvane
