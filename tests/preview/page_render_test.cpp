// Pages drawn with cairo: read back with poppler's tools, never by pixels.
#include "preview/page_render.h"

#include <gtest/gtest.h>

#include <string>

#include "preview/pdf_tools.h"
#include "support/form_stream.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using namespace testing;

// Joins the streams of copies 1, 2 and 3 into one, with the codes of the given printer choice
// passed to each copy. The tests below take it as a single print run and look for one page per
// copy.
std::string three_copy_run(int choice) {
  std::string run;
  for (int copy = 1; copy <= 3; ++copy) run += form_stream(copy, 3, selection_codes(choice));
  return run;
}

class PageRender : public ::testing::Test {
 protected:
  // The PDF of `stream`, written to a file for poppler.
  std::filesystem::path pdf_of(const std::string& stream, PrinterFamily family) {
    // The file name is fixed, so two calls in one test give the same path. Finish reading one PDF
    // before asking for the next.
    const std::filesystem::path pdf = temp / "run.pdf";
    put_file(pdf, render_pdf(lay_out_stream(stream, family)));
    return pdf;
  }

  TempFolder temp{"korvane-render"};
};

TEST_F(PageRender, AThreeCopyRunIsThreeLetterPagesWithTheirText) {
  const auto pdf = pdf_of(three_copy_run(1), PrinterFamily::proprinter);
  ASSERT_EQ(pdf_page_count(pdf), 3);
  // 612 x 792 points is 8.5 x 11 inches at 72 points to the inch.
  EXPECT_EQ(pdf_page_sizes(pdf, 3), (std::vector<std::string>(3, "612 x 792")));
  for (int page = 1; page <= 3; ++page) {
    const std::string text = pdf_page_text(pdf, page);
    // Looks on each page for all three copy numbers, nine checks in all, so a page that held two
    // copies, or copies in the wrong order, would fail as surely as a missing one.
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
  // The widths show the three pitches: COPY fills 4 standard cells, ACME is double width and fills
  // 8, and 12 fills 2 condensed cells. Lines count from 0, the line the company name is on.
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
  // 1275 x 1650 pixels over 8.5 x 11 inches is 150 pixels to the inch.
  EXPECT_EQ(png_size(first), (PngSize{1275, 1650}));
  // The same drawing as the PDF's: the pages differ by their copy number.
  EXPECT_NE(render_png(layout, 1), first);
  // The first page must equal, byte for byte, that of a stream with copy 1 alone, so the copies
  // after it leave no trace on its picture.
  EXPECT_EQ(
      render_png(lay_out_stream(form_stream(1, 3, selection_codes(1)), PrinterFamily::proprinter),
                 0),
      first);
}

}  // namespace
}  // namespace korvane
