/*
 * Turns a printer byte stream into glyph positions on a page, in one go or piece by piece. One
 * head object interprets the bytes for both: it tracks the column, the running line and the print
 * style, and places each printable byte as a cell. The whole-stream functions ask it for a glyph
 * list or a page count. The streaming class gives it a callback instead, and the head buffers one
 * page of glyphs and hands it on when a glyph falls on a later page. In that mode finish has to
 * follow the last feed, or the last page stays in the buffer.
 */
#include "stream/stream_layout.h"

#include <algorithm>
#include <string>
#include <utility>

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
  // Without `keep_glyphs` no list is made; with `page_done` the pages are
  // handed on one by one.
  Head(PrinterFamily family, PageFrame frame, bool keep_glyphs,
       const StreamLayout::PageDone* page_done = nullptr)
      : family_(family), frame_(frame), keep_glyphs_(keep_glyphs), page_done_(page_done) {}

  void feed(std::uint8_t b) {
    // The flag outlives the call, so an ESC at the end of one piece still takes the first byte of
    // the next piece as its code.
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

  // The last page goes out.
  void finish_pages() {
    // No later glyph comes to push out the last page, so it is closed here. The pointer is null
    // when a whole stream is laid out at once, and the function behind it may be empty, so both
    // are tested.
    if (page_done_ && *page_done_) close_page();
  }

  int page_count() const { return layout_.page_count; }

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

  void line_feed() {
    ++line_;
    line_end_cancels();
  }

  double cell_width() const {
    const double pitch = condensed_ ? paper::condensed_cell : paper::standard_cell;
    return double_width_ ? 2 * pitch : pitch;
  }

  void place(std::uint8_t code) {
    // At standard pitch the 80th cell ends at 576 points and fits; the 81st would end at 583.2 and
    // wraps. Condensed cells are about 4.21 points wide, so 136 of them fit.
    if (x_ > 0 && x_ + cell_width() > paper::line_width + fit_slack) {
      carriage_return();
      line_feed();
    }
    const double width = cell_width();
    PlacedGlyph g;
    g.page = line_ / paper::lines_per_page;
    g.line = line_ % paper::lines_per_page;
    // Only here does the paper matter: the frame shifts the glyph, while wrapping and page numbers
    // are the same for both papers.
    g.x = frame_.left + x_;
    g.y = frame_.top + g.line * paper::line_height;
    g.width = width;
    g.weight = bold_ ? Weight::bold : Weight::normal;
    g.code = code;
    if (code != ' ') layout_.page_count = std::max(layout_.page_count, g.page + 1);
    if (keep_glyphs_) layout_.glyphs.push_back(g);
    if (page_done_ && *page_done_) to_page(g);
    x_ += width;
  }

  void to_page(const PlacedGlyph& g) {
    // line_ never goes down, so a different page is a later one and the page in the buffer is
    // complete. Line ends alone do not get here: a page is closed by the first glyph beyond it,
    // even a space.
    if (g.page != page_) {
      close_page();
      page_ = g.page;
    }
    if (g.code != ' ') page_visible_ = true;
    page_glyphs_.push_back(g);
  }

  // A page is handed on once something visible is on it or after it, so the
  // pages of spaces at the end of a stream never go out.
  void close_page() {
    if (page_visible_) {
      // Fills the gap so that the page numbers stay consecutive. If page 0 is out and the next
      // visible glyph is on page 3, pages 1 and 2 go out with no glyphs before it, even if spaces
      // were placed on them.
      for (; emitted_ < page_; ++emitted_) (*page_done_)(emitted_, {});
      (*page_done_)(page_, page_glyphs_);
      emitted_ = page_ + 1;
    }
    // The callback gets a view of this buffer, so the glyphs are gone after it returns unless it
    // has copied them.
    page_glyphs_.clear();
    page_visible_ = false;
  }

  PrinterFamily family_;
  PageFrame frame_;
  bool keep_glyphs_;
  const StreamLayout::PageDone* page_done_;
  PreviewLayout layout_;
  std::vector<PlacedGlyph> page_glyphs_;  // of page_, while pages are handed on
  int page_ = 0;
  bool page_visible_ = false;
  int emitted_ = 0;  // pages handed on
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

const char* paper_name(Paper paper) {
  return paper == Paper::a4 ? "a4" : "letter";
}

std::optional<Paper> paper_named(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const Paper p : {Paper::letter, Paper::a4})
    if (lower == paper_name(p)) return p;
  return std::nullopt;
}

PageFrame page_frame(Paper paper) {
  PageFrame f;
  f.width = paper == Paper::a4 ? paper::a4_width : paper::page_width;
  f.height = paper == Paper::a4 ? paper::a4_height : paper::page_height;
  // Letter gives a left of 18 and a top of 0; A4 gives 9.5 and 25.
  f.left = (f.width - paper::line_width) / 2;
  f.top = (f.height - paper::form_height) / 2;
  return f;
}

namespace {

PreviewLayout play(std::string_view bytes, PrinterFamily family, Paper paper, bool keep_glyphs) {
  Head head(family, page_frame(paper), keep_glyphs);
  for (char c : bytes) head.feed(static_cast<std::uint8_t>(c));
  return head.finish();
}

}  // namespace

PreviewLayout lay_out_stream(std::string_view bytes, PrinterFamily family, Paper paper) {
  return play(bytes, family, paper, true);
}

int count_pages(std::string_view bytes, PrinterFamily family) {
  return play(bytes, family, Paper::letter, false).page_count;
}

struct StreamLayout::State {
  // Declared before head, which keeps its address: it has to be built first and must not move
  // while head is in use.
  PageDone page_done;
  Head head;
  State(PrinterFamily family, Paper paper, PageDone done)
      : page_done(std::move(done)), head(family, page_frame(paper), false, &page_done) {}
};

StreamLayout::StreamLayout(PrinterFamily family, Paper paper, PageDone page_done)
    : state_(std::make_unique<State>(family, paper, std::move(page_done))) {}

// Defined here, where State is complete, as unique_ptr needs that to delete it.
StreamLayout::~StreamLayout() = default;

void StreamLayout::feed(std::string_view bytes) {
  for (char c : bytes) state_->head.feed(static_cast<std::uint8_t>(c));
}

void StreamLayout::finish() {
  state_->head.finish_pages();
}

int StreamLayout::page_count() const {
  return state_->head.page_count();
}

}  // namespace korvane
