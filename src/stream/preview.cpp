/*
 * Plays a printer byte stream through a small state machine and records where the characters land.
 * A byte changes the print style, moves the head, places one glyph at the current cell and
 * advances past it, or is dropped. The state carries over from byte to byte, so the bytes have to
 * come in stream order. The full layout and the bare page count share the same pass and differ
 * only in whether the glyphs are kept.
 */
#include "stream/preview.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr std::uint8_t lf = 10;
constexpr std::uint8_t cr = 13;
constexpr std::uint8_t so = 14;
constexpr std::uint8_t si = 15;
constexpr std::uint8_t dc2 = 18;
constexpr std::uint8_t dc4 = 20;
constexpr std::uint8_t esc = 27;
// The Tandy codes, each after ESC.
constexpr std::uint8_t tandy_double_on = 14;
constexpr std::uint8_t tandy_double_off = 15;
constexpr std::uint8_t tandy_condensed_off = 19;
constexpr std::uint8_t tandy_condensed_on = 20;

// Below the width of the narrowest cell, so that rounding in the sum of cell
// widths never wraps a line that fits exactly.
constexpr double fit_slack = 0.001;

bool printable(std::uint8_t b) {
  return (b >= 32 && b < 127) || b >= 128;
}

class Head {
 public:
  // Without `keep_glyphs` only the page count is made.
  Head(PrinterFamily family, bool keep_glyphs) : family_(family), keep_glyphs_(keep_glyphs) {}

  // ESC only sets a flag; the byte after it is decided on the next call. In ESC ESC the second one
  // is taken as an unknown code and dropped, so it does not open a new sequence.
  void feed(std::uint8_t b) {
    if (after_esc_) {
      after_esc_ = false;
      // A line end is never swallowed, or every later form would be out of step.
      if (b != cr && b != lf) {
        escape(b);
        return;
      }
    }
    if (b == esc) {
      after_esc_ = true;
    } else if (b == cr) {
      carriage_return();
    } else if (b == lf) {
      line_feed();
    } else if (printable(b)) {
      place(b);
    } else if (family_ == PrinterFamily::proprinter) {
      proprinter_control(b);
    }
  }

  PreviewLayout finish() { return std::move(layout_); }

 private:
  void escape(std::uint8_t b) {
    if (family_ == PrinterFamily::proprinter) {
      switch (b) {
        case so:
        case si:
          proprinter_control(b);
          break;
        case 'E':
          bold_ = true;
          break;
        case 'F':
          bold_ = false;
          break;
        default:
          break;
      }
      return;
    }
    switch (b) {
      case tandy_double_on:
        double_width_ = true;
        break;
      case tandy_double_off:
        double_width_ = false;
        break;
      case tandy_condensed_on:
        condensed_ = true;
        break;
      case tandy_condensed_off:
        condensed_ = false;
        break;
      default:
        break;
    }
  }

  void proprinter_control(std::uint8_t b) {
    switch (b) {
      case so:
        double_width_ = true;
        break;
      case dc4:
        double_width_ = false;
        break;
      case si:
        condensed_ = true;
        break;
      case dc2:
        condensed_ = false;
        break;
      default:
        break;
    }
  }

  // The Proprinter's double width lasts one line.
  void line_end_cancels() {
    if (family_ == PrinterFamily::proprinter) double_width_ = false;
  }

  void carriage_return() {
    x_ = 0;
    line_end_cancels();
  }

  // A line feed leaves x_ alone, so after an LF without a CR printing goes on at the same column
  // one line down.
  void line_feed() {
    ++line_;
    line_end_cancels();
  }

  double cell_width() const {
    const double pitch = condensed_ ? paper::condensed_cell : paper::standard_cell;
    return double_width_ ? 2 * pitch : pitch;
  }

  void place(std::uint8_t code) {
    if (x_ > 0 && x_ + cell_width() > paper::line_width + fit_slack) {
      carriage_return();
      line_feed();
    }
    // Measured only after the wrap, since a wrap ends the Proprinter's double width: 40 cells of
    // 14.4 points fill the 576-point line, and the 41st character lands at the start of the next
    // line, 7.2 points wide.
    const double width = cell_width();
    PlacedGlyph g;
    g.page = line_ / paper::lines_per_page;
    g.line = line_ % paper::lines_per_page;
    g.x = paper::left_margin + x_;
    g.y = g.line * paper::line_height;
    g.width = width;
    g.weight = bold_ ? Weight::bold : Weight::normal;
    g.code = code;
    // A space moves the head but makes no page, so trailing blank forms are not counted.
    if (code != ' ') layout_.page_count = std::max(layout_.page_count, g.page + 1);
    if (keep_glyphs_) layout_.glyphs.push_back(g);
    x_ += width;
  }

  PrinterFamily family_;
  bool keep_glyphs_;
  PreviewLayout layout_;
  double x_ = 0;  // from the start of the print line
  int line_ = 0;  // from the top of the first form
  bool after_esc_ = false;
  bool double_width_ = false;
  bool condensed_ = false;
  bool bold_ = false;
};

}  // namespace

const char* printer_type_name(PrinterFamily family) {
  return family == PrinterFamily::tandy ? "tandy" : "proprinter";
}

std::optional<PrinterFamily> printer_type_named(std::string_view name) {
  for (const PrinterFamily f : {PrinterFamily::proprinter, PrinterFamily::tandy})
    if (name == printer_type_name(f)) return f;
  return std::nullopt;
}

namespace {

PreviewLayout play(std::string_view bytes, PrinterFamily family, bool keep_glyphs) {
  Head head(family, keep_glyphs);
  // char may be signed; the cast brings codes from 128 up back into 128-255, where they count as
  // printable.
  for (char c : bytes) head.feed(static_cast<std::uint8_t>(c));
  return head.finish();
}

}  // namespace

PreviewLayout lay_out_stream(std::string_view bytes, PrinterFamily family) {
  return play(bytes, family, true);
}

int count_pages(std::string_view bytes, PrinterFamily family) {
  return play(bytes, family, false).page_count;
}

}  // namespace korvane
