#pragma once
// The print preview's interpreter: the printer byte stream (code page 437
// text, CR, LF and the letterhead's printer codes) laid out the way a
// dot-matrix printer puts it on continuous US letter paper. No drawing here:
// the result is a list of glyphs, each at its own cell, which a renderer
// draws (drawing/page_render) and a test reads.
//
// Paper: 11-inch forms of 66 lines at 6 lines per inch, each on a page of US
// letter (8.5 x 11 in) or A4; the form, and its 8-inch print line (80 columns
// at 10 characters per inch), are centred on the page, never scaled. The
// head moves by cells, never by a font's advance, so rules of 196 and 205
// join and columns line up exactly as on paper.
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace korvane {

// The two families of the letterhead's printer selection.
//
// proprinter: SO or ESC SO double width until the line end or DC4; SI or
// ESC SI condensed until DC2; ESC E and ESC F emphasized on and off.
// tandy (Tandy DMP in Tandy mode): ESC 14 double width on, ESC 15 off;
// ESC 20 condensed on, ESC 19 standard pitch.
enum class PrinterFamily { proprinter, tandy };

// The family's name on a command line, "proprinter" or "tandy", and back.
const char* printer_type_name(PrinterFamily family);
std::optional<PrinterFamily> printer_type_named(std::string_view name);

enum class Weight { normal, bold };

enum class Paper { letter, a4 };

// The paper's name on a command line, "letter" or "a4", and back (any case).
const char* paper_name(Paper paper);
std::optional<Paper> paper_named(std::string_view name);

// Where a form goes on a page, in points.
struct PageFrame {
  double width = 0;
  double height = 0;
  double left = 0;  // of the print line
  double top = 0;   // of the form's first line
};
PageFrame page_frame(Paper paper);

namespace paper {
inline constexpr double page_width = 612;   // points, 8.5 in
inline constexpr double page_height = 792;  // points, 11 in
inline constexpr int lines_per_page = 66;
inline constexpr double line_height = 12;            // 6 lines per inch
inline constexpr double standard_cell = 7.2;         // 10 characters per inch
inline constexpr double condensed_cell = 72 / 17.1;  // 17.1 characters per inch
inline constexpr double line_width = 80 * standard_cell;
inline constexpr double left_margin = (page_width - line_width) / 2;
inline constexpr double form_height = lines_per_page * line_height;  // 11 in
inline constexpr double a4_width = 595;
inline constexpr double a4_height = 842;
}  // namespace paper

struct PlacedGlyph {
  int page = 0;      // from 0, one per 66-line form
  int line = 0;      // 0 to 65 on its page
  double x = 0;      // left edge of the cell, points from the page's left edge
  double y = 0;      // top of the line, points from the page's top edge (of letter
                     // paper unless laid out for another)
  double width = 0;  // the cell's width in points
  Weight weight = Weight::normal;
  std::uint8_t code = 0;  // code page 437; spaces are glyphs too, as the head moves over them

  bool operator==(const PlacedGlyph&) const = default;
};

struct PreviewLayout {
  std::vector<PlacedGlyph> glyphs;  // in stream order
  // Pages up to the last one with anything visible on it; 0 when the stream
  // holds no form (nothing but line ends, spaces and codes).
  int page_count = 0;
};

// Lays the stream out from the top of a form with the printer in its power-on
// state (standard pitch and width, not emphasized).
//
// A byte neither printable (32-126, 128-255) nor one of the family's codes is
// not drawn and does not move the head; ESC and the byte after it are one
// code, dropped whole when the family does not know it, except that a CR or LF
// after ESC is always a line end. A glyph that would pass the end of the print
// line goes to the start of the next line first, as the printer wraps.
PreviewLayout lay_out_stream(std::string_view bytes, PrinterFamily family,
                             Paper paper = Paper::letter);

// lay_out_stream's page_count alone, without keeping the glyphs: whether a
// print run makes any page at all.
int count_pages(std::string_view bytes, PrinterFamily family);

// The same layout made as the stream comes, in pieces of any size, holding one
// page at a time: each page up to the last with anything visible is handed to
// `page_done` once it is complete (a later page has begun, or the stream has
// ended), in order, with its glyphs in stream order. Without `page_done` it
// only counts.
class StreamLayout {
 public:
  using PageDone = std::function<void(int page, std::span<const PlacedGlyph> glyphs)>;
  StreamLayout(PrinterFamily family, Paper paper, PageDone page_done = {});
  ~StreamLayout();
  StreamLayout(const StreamLayout&) = delete;
  StreamLayout& operator=(const StreamLayout&) = delete;

  void feed(std::string_view bytes);
  // The stream is over: its last page goes out.
  void finish();
  // Pages up to the last with anything visible so far.
  int page_count() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace korvane
