// The print preview's layout of printer streams: pages, cells, and the two
// printer families' codes. No pixels: the placed glyphs are the result.
#include "stream/stream_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/form_stream.h"

namespace korvane {
namespace {

using testing::form_feed_stream;
using testing::form_stream;
using testing::selection_codes;

// Positions are in points, 72 to the inch: 80 standard cells share the 8-inch print line of 576
// points, which makes 7.2 points a cell.
constexpr double standard = paper::standard_cell;
constexpr double condensed = paper::condensed_cell;

// The left edge of 1-based column n at standard pitch.
double column_x(int n) {
  // Column 1 lies on the margin itself, hence n - 1: column 3 starts at 18 + 2 x 7.2 = 32.4
  // points.
  return paper::left_margin + (n - 1) * standard;
}

// Page and line both count from 0, unlike the columns. The glyphs keep the order in which the
// layout placed them, which text_of relies on to read them as text.
std::vector<PlacedGlyph> line_of(const PreviewLayout& layout, int page, int line) {
  std::vector<PlacedGlyph> out;
  for (const PlacedGlyph& g : layout.glyphs)
    if (g.page == page && g.line == line) out.push_back(g);
  return out;
}

// Spaces are placed as glyphs too, so they appear in the text and count in its length.
std::string text_of(const std::vector<PlacedGlyph>& glyphs) {
  std::string s;
  for (const PlacedGlyph& g : glyphs) s += static_cast<char>(g.code);
  return s;
}

// The glyphs from the one at x onwards.
std::vector<PlacedGlyph> from_x(const std::vector<PlacedGlyph>& glyphs, double x) {
  // A glyph's x can come out a rounding error below the computed column; the small tolerance keeps
  // it in, and is far too small to admit the neighbouring cell.
  std::vector<PlacedGlyph> out;
  for (const PlacedGlyph& g : glyphs)
    if (g.x >= x - 1e-6) out.push_back(g);
  return out;
}

// Each glyph starts where the one before it ends.
void expect_side_by_side(const std::vector<PlacedGlyph>& glyphs, double first_x) {
  double x = first_x;
  for (const PlacedGlyph& g : glyphs) {
    EXPECT_NEAR(g.x, x, 1e-9) << "glyph " << int{g.code} << " on line " << g.line;
    // Goes on from where the glyph really is, so a single misplaced gap is reported once and not
    // again for the rest of the line.
    x = g.x + g.width;
  }
}

TEST(PreviewLayout, GlyphsSitInTheirCellsLineByLine) {
  // The line end takes the head back to column 1, 12 points lower. The space yields a glyph like
  // any letter, and bytes above 0x7f are drawn with their code unchanged.
  const PreviewLayout layout = lay_out_stream("A B\r\n\xc4\xcd", PrinterFamily::proprinter);
  const std::vector<PlacedGlyph> expected = {
      {0, 0, column_x(1), 0, standard, Weight::normal, 'A'},
      {0, 0, column_x(2), 0, standard, Weight::normal, ' '},
      {0, 0, column_x(3), 0, standard, Weight::normal, 'B'},
      {0, 1, column_x(1), 12, standard, Weight::normal, 0xc4},
      {0, 1, column_x(2), 12, standard, Weight::normal, 0xcd},
  };
  EXPECT_EQ(layout.glyphs, expected);
  EXPECT_EQ(layout.page_count, 1);
  EXPECT_DOUBLE_EQ(paper::left_margin, 18);  // 8 inches of print line centred on 8.5
}

TEST(PreviewLayout, RulesOfTheFormJoinAcrossThePrintLine) {
  const PreviewLayout layout =
      lay_out_stream(form_stream(1, 1, selection_codes(1)), PrinterFamily::proprinter);
  for (int line : {8, 10}) {
    const auto rule = line_of(layout, 0, line);
    // Has to stop the test on failure, since front() and back() below need a rule that is not
    // empty. The 79 glyphs fill columns 1 to 79, so the rule ends at the left edge of column 80.
    ASSERT_EQ(rule.size(), 79u) << line;
    expect_side_by_side(rule, column_x(1));
    EXPECT_NEAR(rule.back().x + rule.back().width, column_x(80), 1e-9);
    EXPECT_EQ(rule.front().code, line == 8 ? 0xc4 : 0xcd);
  }
  const auto headings = line_of(layout, 0, 9);
  // The nine letters starting in column 71 fill columns 71 to 79, so the heading ends flush with
  // the rules.
  EXPECT_EQ(text_of(from_x(headings, column_x(71))), "EXT.PRICE");
}

TEST(PreviewLayout, EachSixtySixLineFormIsOnePage) {
  const std::string form = form_stream(1, 2, selection_codes(1));
  const PreviewLayout one = lay_out_stream(form, PrinterFamily::proprinter);
  EXPECT_EQ(one.page_count, 1);

  // Nothing is put between the two forms: the page changes because the first form's line ends use
  // up exactly 66 lines. One line more or less would shift the whole second form.
  const PreviewLayout two = lay_out_stream(form + form, PrinterFamily::proprinter);
  EXPECT_EQ(two.page_count, 2);
  // The loop below reads the second half by index, so the sizes must agree before it runs.
  ASSERT_EQ(two.glyphs.size(), 2 * one.glyphs.size());
  // The second form is the first one again, a page further on.
  for (std::size_t i = 0; i < one.glyphs.size(); ++i) {
    // Only the page differs; line and y start again from the top of each page.
    PlacedGlyph moved = one.glyphs[i];
    moved.page = 1;
    EXPECT_EQ(two.glyphs[one.glyphs.size() + i], moved) << i;
  }
}

TEST(PreviewLayout, LinesAreTwelvePointsDownTheirPage) {
  std::string stream;
  // One glyph a line makes the glyph's index its line number in the stream: index 65 is the last
  // line of the first page, at 65 x 12 = 780 points, and index 66 opens the second page.
  for (int i = 0; i < 67; ++i) stream += "X\r\n";
  const PreviewLayout layout = lay_out_stream(stream, PrinterFamily::proprinter);
  ASSERT_EQ(layout.glyphs.size(), 67u);
  EXPECT_EQ(layout.glyphs[65].page, 0);
  EXPECT_EQ(layout.glyphs[65].line, 65);
  EXPECT_DOUBLE_EQ(layout.glyphs[65].y, 780);
  EXPECT_EQ(layout.glyphs[66].page, 1);
  EXPECT_EQ(layout.glyphs[66].line, 0);
  EXPECT_DOUBLE_EQ(layout.glyphs[66].y, 0);
  EXPECT_EQ(layout.page_count, 2);
}

// The count runs up to the last page that has something visible on it. Spaces are placed as glyphs
// but are not visible, so a stream of blanks, line ends and codes has no page at all.
TEST(PreviewLayout, PagesWithNothingVisibleAtTheEndAreNoPages) {
  const std::string form = form_stream(1, 1, selection_codes(1));
  // The literal with ESC and E is split because a hex escape takes in every hex digit that
  // follows: written together, the E would become part of the number.
  const std::pair<std::string, int> cases[] = {
      {"", 0},
      {form_feed_stream(), 0},
      {" \r\n  \r\n\x1b\x0f\x12", 0},
      // ESC then a letter is a code, and no glyph, to a Proprinter.
      {"\x1b"
       "E\r\n",
       0},
      {form + form_feed_stream(), 1},
      // A blank page between forms is paper that went through the printer.
      {form_feed_stream() + form, 2},
  };
  for (const auto& [stream, pages] : cases) {
    SCOPED_TRACE(pages);
    EXPECT_EQ(lay_out_stream(stream, PrinterFamily::proprinter).page_count, pages);
    // Counted alone, as a print run is before anything is drawn.
    EXPECT_EQ(count_pages(stream, PrinterFamily::proprinter), pages);
  }
}

TEST(PreviewLayout, TheFamiliesHaveOneNameEach) {
  // Turning a family into its name and back must return the same family, so a name that is stored
  // can be read again.
  for (const PrinterFamily f : {PrinterFamily::proprinter, PrinterFamily::tandy})
    EXPECT_EQ(printer_type_named(printer_type_name(f)), f);
  // The names are C strings, so their characters have to be compared, not their addresses.
  EXPECT_STREQ(printer_type_name(PrinterFamily::tandy), "tandy");
  EXPECT_STREQ(printer_type_name(PrinterFamily::proprinter), "proprinter");
  EXPECT_EQ(printer_type_named("epson"), std::nullopt);
  // Names are matched with regard to case, and an unknown one gives no value rather than a default
  // family.
  EXPECT_EQ(printer_type_named("Tandy"), std::nullopt);
}

// One letterhead choice: the family whose codes it uses, and the width and weight its company name
// must have when laid out.
struct LetterheadCase {
  int choice;
  PrinterFamily family;
  double name_width;
  Weight name_weight;
};

class LetterheadOfEachChoice : public ::testing::TestWithParam<LetterheadCase> {};

TEST_P(LetterheadOfEachChoice, NameAndAddressInTheChoicesPrint) {
  const LetterheadCase& c = GetParam();
  const PreviewLayout layout =
      lay_out_stream(form_stream(1, 3, selection_codes(c.choice)), c.family);
  // A name in double width must not wrap, as the extra line would push the end of the form onto a
  // second page.
  ASSERT_EQ(layout.page_count, 1);

  // The codes take no room: every text starts at the letterhead column.
  const double letterhead_x = column_x(testing::letterhead_column);
  // Cuts off whatever is printed to the left of the letterhead on the same line.
  const auto name = from_x(line_of(layout, 0, 0), letterhead_x);
  EXPECT_EQ(text_of(name), testing::company_name);
  expect_side_by_side(name, letterhead_x);
  for (const PlacedGlyph& g : name) {
    EXPECT_DOUBLE_EQ(g.width, c.name_width);
    EXPECT_EQ(g.weight, c.name_weight);
  }

  // This line carries two texts, the copy count on the left and the street in the letterhead,
  // printed in different widths.
  const auto copy_line = line_of(layout, 0, 1);
  const auto street = from_x(copy_line, letterhead_x);
  EXPECT_EQ(text_of(street), testing::company_street);
  expect_side_by_side(street, letterhead_x);
  for (const PlacedGlyph& g : street) EXPECT_DOUBLE_EQ(g.width, condensed);
  // from_x has no right-hand limit, so the street follows in the same text; only the first 11
  // characters, the length of the copy count, are compared.
  const auto copy = from_x(copy_line, column_x(16));
  EXPECT_EQ(text_of(copy).substr(0, 11), "COPY 1 of 3");
  EXPECT_DOUBLE_EQ(copy.front().width, standard);

  // Everything after the letterhead is in standard print again.
  for (const PlacedGlyph& g : layout.glyphs) {
    if (g.line < 4) continue;
    EXPECT_DOUBLE_EQ(g.width, standard) << "line " << g.line;
    EXPECT_EQ(g.weight, Weight::normal) << "line " << g.line;
  }
}

// Choices 1 and 2 ask for the same double-width name, as do 3 and 4 for a standard one, but each
// pair does it in the codes of two different families. Choice 5 changes the weight and leaves the
// width alone.
INSTANTIATE_TEST_SUITE_P(
    Choices, LetterheadOfEachChoice,
    ::testing::Values(LetterheadCase{1, PrinterFamily::proprinter, 2 * standard, Weight::normal},
                      LetterheadCase{2, PrinterFamily::tandy, 2 * standard, Weight::normal},
                      LetterheadCase{3, PrinterFamily::proprinter, standard, Weight::normal},
                      LetterheadCase{4, PrinterFamily::tandy, standard, Weight::normal},
                      LetterheadCase{5, PrinterFamily::proprinter, standard, Weight::bold}),
    [](const auto& i) { return "Choice" + std::to_string(i.param.choice); });

// A stream and what it must look like. widths and lines need one entry for each drawn glyph; codes
// and line ends in the stream get none.
struct PrintCase {
  const char* name;
  PrinterFamily family;
  std::string stream;
  std::string glyphs;          // what is drawn, in order
  std::vector<double> widths;  // of each glyph
  std::vector<int> lines;      // of each glyph
};

class ModesOfPrint : public ::testing::TestWithParam<PrintCase> {};

TEST_P(ModesOfPrint, WidthAndLineOfEachGlyph) {
  const PrintCase& c = GetParam();
  const PreviewLayout layout = lay_out_stream(c.stream, c.family);
  EXPECT_EQ(text_of(layout.glyphs), c.glyphs);
  // Both sizes are checked first because the loop indexes all three vectors together.
  ASSERT_EQ(layout.glyphs.size(), c.widths.size());
  ASSERT_EQ(layout.glyphs.size(), c.lines.size());
  // x is where the next glyph is expected: at the margin to begin with, then at the right edge of
  // the glyph before it.
  double x = paper::left_margin;
  int line = 0;
  for (std::size_t i = 0; i < c.widths.size(); ++i) {
    const PlacedGlyph& g = layout.glyphs[i];
    EXPECT_NEAR(g.width, c.widths[i], 1e-9) << i;
    EXPECT_EQ(g.line, c.lines[i]) << i;
    if (g.line != line && g.x == paper::left_margin) x = paper::left_margin;  // after a CR
    line = g.line;
    EXPECT_NEAR(g.x, x, 1e-9) << i;
    x = g.x + g.width;
  }
}

// Widths of a standard, a double-width and a condensed glyph. Double width doubles the current
// pitch, so on condensed print it is 2 * cw and not dw.
const double sw = standard, dw = 2 * standard, cw = condensed;

// The families differ in how long a mode lasts. On a Proprinter double width ends with the line,
// be it by CR LF, a lone LF or a wrap, or earlier at DC4, while condensed runs on until DC2. On a
// Tandy both last across lines until their own ESC code ends them.
INSTANTIATE_TEST_SUITE_P(
    Streams, ModesOfPrint,
    ::testing::Values(
        // Double width.
        PrintCase{"ProprinterDoubleWidthEndsAtTheLineEnd",
                  PrinterFamily::proprinter,
                  "\x0e"
                  "AB\r\nCD",
                  "ABCD",
                  {dw, dw, sw, sw},
                  {0, 0, 1, 1}},
        PrintCase{"ProprinterEscSoIsSo",
                  PrinterFamily::proprinter,
                  "\x1b\x0e"
                  "AB\r\nCD",
                  "ABCD",
                  {dw, dw, sw, sw},
                  {0, 0, 1, 1}},
        PrintCase{"ALineFeedAloneEndsItAndKeepsTheHeadWhereItIs",
                  PrinterFamily::proprinter,
                  "\x0e"
                  "AB\nCD",
                  "ABCD",
                  {dw, dw, sw, sw},
                  {0, 0, 1, 1}},
        PrintCase{"Dc4EndsItWithinTheLine",
                  PrinterFamily::proprinter,
                  "\x0e"
                  "AB\x14"
                  "CD",
                  "ABCD",
                  {dw, dw, sw, sw},
                  {0, 0, 0, 0}},
        PrintCase{"TandyDoubleWidthLastsUntilEsc15",
                  PrinterFamily::tandy,
                  "\x1b\x0e"
                  "AB\r\nC\x1b\x0f"
                  "D",
                  "ABCD",
                  {dw, dw, dw, sw},
                  {0, 0, 1, 1}},
        // Condensed.
        PrintCase{"ProprinterCondensedUntilDc2",
                  PrinterFamily::proprinter,
                  "\x0f"
                  "AB\r\nC\x12"
                  "D",
                  "ABCD",
                  {cw, cw, cw, sw},
                  {0, 0, 1, 1}},
        PrintCase{"ProprinterEscSiIsSi",
                  PrinterFamily::proprinter,
                  "\x1b\x0f"
                  "AB\x12"
                  "C",
                  "ABC",
                  {cw, cw, sw},
                  {0, 0, 0}},
        PrintCase{"TandyCondensedUntilEsc19",
                  PrinterFamily::tandy,
                  "\x1b\x14"
                  "AB\r\nC\x1b\x13"
                  "D",
                  "ABCD",
                  {cw, cw, cw, sw},
                  {0, 0, 1, 1}},
        PrintCase{"DoubleWidthOfCondensedPrint",
                  PrinterFamily::proprinter,
                  "\x0f\x0e"
                  "A\x14"
                  "B",
                  "AB",
                  {2 * cw, cw},
                  {0, 0}},
        // The print line: 80 standard cells fit; the 81st glyph wraps.
        PrintCase{"EightyColumnsFitOnALine", PrinterFamily::proprinter, std::string(80, 'x'),
                  std::string(80, 'x'), std::vector<double>(80, sw), std::vector<int>(80, 0)},
        PrintCase{"TheEightyFirstWraps", PrinterFamily::proprinter, std::string(80, 'x') + "y",
                  std::string(80, 'x') + "y", std::vector<double>(81, sw),
                  [] {
                    std::vector<int> lines(81, 0);
                    lines.back() = 1;
                    return lines;
                  }()},
        PrintCase{"ADoubleWidthNameTooLongWrapsAsALineEnd", PrinterFamily::proprinter,
                  std::string(75, ' ') + "\x0e"
                                         "ABC",
                  std::string(75, ' ') + "ABC",
                  [] {
                    // After 75 spaces, A and B take two columns each and reach column 79. C would
                    // need columns 80 and 81, so it wraps, and as a wrap ends double width it is
                    // drawn in a standard cell.
                    std::vector<double> widths(75, sw);
                    widths.insert(widths.end(), {dw, dw, sw});
                    return widths;
                  }(),
                  [] {
                    std::vector<int> lines(77, 0);
                    lines.push_back(1);
                    return lines;
                  }()},
        // A line end right after ESC is still a line end.
        PrintCase{
            "EscBeforeALineEnd", PrinterFamily::proprinter, "A\x1b\r\nB", "AB", {sw, sw}, {0, 1}}),
    [](const auto& i) { return std::string(i.param.name); });

// Unlike double width on this family, emphasized print survives the line end: C on the second line
// is still bold, and only ESC F ends it. Bold changes the face, not the width of the cell.
TEST(PreviewLayout, EmphasizedUsesTheBoldFaceUntilEscF) {
  const PreviewLayout layout = lay_out_stream(
      "A\x1b"
      "EB\r\nC\x1b"
      "FD",
      PrinterFamily::proprinter);
  ASSERT_EQ(text_of(layout.glyphs), "ABCD");
  const std::vector<Weight> expected = {Weight::normal, Weight::bold, Weight::bold, Weight::normal};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(layout.glyphs[i].weight, expected[i]) << i;
  for (const PlacedGlyph& g : layout.glyphs) EXPECT_DOUBLE_EQ(g.width, standard);
}

// The unknown bytes are put between A and B and the result compared with the same text without
// them, so a byte that was drawn, moved the head or changed the mode would make the glyphs differ.
TEST(PreviewLayout, BytesAPrinterDoesNotKnowAreNotDrawnAndMoveNothing) {
  struct Case {
    PrinterFamily family;
    std::string bytes;
  };
  // A std::string, so that + joins text. The NUL cases are built with a length for a similar
  // reason: a literal would end at the NUL and add nothing.
  const std::string esc = "\x1b";
  std::vector<Case> cases;
  // Eleven sequences for both families. An ESC takes the byte after it along even if it is
  // unknown, so the x in ESC x is not drawn; after ESC ESC the B must still appear, so the second
  // ESC does not open a new code.
  for (PrinterFamily f : {PrinterFamily::proprinter, PrinterFamily::tandy})
    for (const std::string& b :
         {std::string(1, '\0'), std::string("\x07"), std::string("\x08"), std::string("\x09"),
          std::string("\x0b"), std::string("\x0c"), std::string("\x10"), std::string("\x7f"),
          esc + "x", esc + std::string(1, '\0'), esc + esc})
      cases.push_back({f, b});
  // Each family's codes mean nothing to the other.
  for (const char* b : {"\x0e", "\x0f", "\x12", "\x14",
                        "\x1b"
                        "E",
                        "\x1b"
                        "F"})
    cases.push_back({PrinterFamily::tandy, b});
  // These two switch condensed print off and on for a Tandy; to a Proprinter they must be as empty
  // as any other unknown code.
  for (const char* b : {"\x1b\x13", "\x1b\x14"}) cases.push_back({PrinterFamily::proprinter, b});

  for (const Case& c : cases) {
    // The second line, with C on it, also catches bytes whose effect would only show after a line
    // end.
    const PreviewLayout plain = lay_out_stream("AB\r\nC", c.family);
    const PreviewLayout with = lay_out_stream("A" + c.bytes + "B\r\nC", c.family);
    EXPECT_EQ(with.glyphs, plain.glyphs)
        << (c.family == PrinterFamily::tandy ? "tandy " : "proprinter ") << int{c.bytes[0]};
  }
}

}  // namespace
}  // namespace korvane
