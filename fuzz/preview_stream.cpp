// Any printer stream, as korvane-preview reads it from its standard input:
// in pieces of any size. Laid out as it comes it gives the pages the whole
// stream gives at once, each once and in order, with the same glyphs (a page
// of spaces alone empty), each on a line of its form; and as many pages as a
// count alone finds.
//
// Input: the stream, then from the end backwards the printer family and the
// paper (one byte), the number of pieces, and each piece's size.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "stream/stream_layout.h"

using korvane::fuzz::check;
using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const auto flags = input.ConsumeIntegral<std::uint8_t>();
  const PrinterFamily family = flags & 1 ? PrinterFamily::tandy : PrinterFamily::proprinter;
  const Paper paper = flags & 2 ? Paper::a4 : Paper::letter;
  std::vector<std::size_t> pieces(input.ConsumeIntegralInRange<std::size_t>(0, 16));
  for (std::size_t& piece : pieces) piece = input.ConsumeIntegral<std::uint16_t>();
  const std::string stream = input.ConsumeRemainingBytesAsString();

  std::vector<PlacedGlyph> streamed;
  int last_page = -1;
  StreamLayout layout(family, paper, [&](int page, std::span<const PlacedGlyph> glyphs) {
    check(page == last_page + 1, "pages come once each, in order");
    last_page = page;
    for (const PlacedGlyph& g : glyphs) {
      check(g.page == page, "a page's glyphs are on that page");
      check(g.line >= 0 && g.line < 66, "a glyph is on a line of its form");
      streamed.push_back(g);
    }
  });
  std::size_t at = 0;
  for (const std::size_t piece : pieces) {
    if (at >= stream.size()) break;
    layout.feed(std::string_view(stream).substr(at, piece));
    at += piece;
  }
  if (at < stream.size()) layout.feed(std::string_view(stream).substr(at));
  layout.finish();

  const PreviewLayout whole = lay_out_stream(stream, family, paper);
  check(layout.page_count() == whole.page_count, "pieces give as many pages as the whole");
  check(last_page + 1 == whole.page_count, "every page up to the last visible one is given");
  check(count_pages(stream, family) == whole.page_count, "a count finds as many pages");
  // A page of nothing but spaces before a visible one goes out empty: the
  // layout holds one page at a time.
  std::vector<bool> visible(static_cast<std::size_t>(whole.page_count), false);
  for (const PlacedGlyph& g : whole.glyphs)
    if (g.page < whole.page_count && g.code != ' ') visible[static_cast<std::size_t>(g.page)] = true;
  std::vector<PlacedGlyph> expected;
  for (const PlacedGlyph& g : whole.glyphs)
    if (g.page < whole.page_count && visible[static_cast<std::size_t>(g.page)]) expected.push_back(g);
  check(streamed == expected, "pieces give the glyphs of the whole");
  return 0;
}
