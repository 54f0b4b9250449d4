#include "print/print_run.h"

#include <string>

#include "ui/colour_pairs.h"
#include "ui/field_editor.h"
#include "base/keys.h"
#include "base/numbers.h"
#include "print/journal_record.h"
#include "print/labels.h"
#include "print/printed_document.h"
#include "print/printout.h"

namespace korvane {

namespace {

// The question is left out, its answer taken from the setup, only when the
// sheet was started with the defaults and the setup says not to ask.
bool defaults_skip_question(const SheetControl& control, const std::string& ask) {
  return control.use_defaults == "Y" && ask == "N";
}

// The document as it stands, dated today.
PrintedDocument document_of(Program& p) {
  return {p.sheet, p.totals, p.setup, p.state.serial_number, p.con.today()};
}

// Asked until the answer is at least 1; Esc in the field leaves the command.
float ask_copies(Console& con) {
  for (;;) {
    con.print_at(16, 1, std::string(30, '\xDB'));
    con.delay(0.2);
    con.print_at(16, 1, std::string(30, ' '));
    con.print_at(16, 1, "Enter No. of Copies: ");
    const float copies = text_value(edit_field(con));
    if (copies >= 1) return copies;
    con.beep();
  }
}

enum class LabelsAnswer { print, skip };

// "Print cut-and-paste labels and envelope insert? (Y/N) " and, on Y, the
// paper prompt. Esc at the paper prompt leaves the labels out: the operator
// who has no label paper at hand gets back to the menu without printing.
LabelsAnswer ask_labels(Program& p) {
  for (;;) {
    p.con.clear_prompt_area();
    print_with_hot_letters(p.con, p.state.colours, 17, 1,
                           "Print cut-and-paste labels and envelope insert? ({Y}/{N}) ");
    const char answer = key_letter(p.con.wait_key());
    if (answer == 'N') return LabelsAnswer::skip;
    if (answer != 'Y') {
      p.con.beep();
      continue;
    }
    p.con.print_at(17, 1, std::string(78, ' '));
    p.con.print_at(17, 1, "Please ready paper in printer and press any key to continue");
    if (p.con.wait_key() == key::esc) return LabelsAnswer::skip;
    p.con.clear_screen();
    p.con.print_at(12, 36, "Printing...");
    // The operator sees this while the printer works; no key is read meanwhile.
    p.con.flush();
    return LabelsAnswer::print;
  }
}

// The labels step after the last copy; tells whether the page went out.
bool labels_step(Program& p) {
  const bool print = defaults_skip_question(p.control, p.setup.ask_labels)
                         ? p.setup.auto_labels == "Y"
                         : ask_labels(p) == LabelsAnswer::print;
  if (print) print_labels(p.printer_channel, p.sheet, p.setup);
  return print;
}

}  // namespace

Next run_print(Program& p) {
  const float copies = defaults_skip_question(p.control, p.setup.ask_copies)
                           ? p.setup.default_copies
                           : ask_copies(p.con);
  p.con.clear_prompt_area();
  p.con.print_at(16, 1, "Press any key to stop printing");
  p.con.flush();

  const PrintedDocument doc = document_of(p);
  const StopKeyCheck stop_key = [&p] { return !p.con.poll_key_now().none(); };
  // A stopped run is cancelled: a spooler or a PDF never gets half a job.
  recorded_print_run(p, doc, copies, false, run_title(p.sheet, p.setup, p.state.serial_number),
                     [&](RunTally& tally) {
    // Counted in double so that a huge number of copies cannot stall the count.
    for (double copy = 1; copy <= copies; ++copy) {
      // Counted before its last lines: a kill, a power cut or a full disk
      // then errs on the side of one copy more, never one fewer.
      const CopyResult result =
          print_document_copy(p.printer_channel, doc, static_cast<float>(copy), copies, stop_key,
                              [&] { copy_completed(p, tally, copy); });
      if (result == CopyResult::stopped) return RunEnd::stopped;
    }
    tally.labels = labels_step(p);
    return RunEnd::complete;
  });
  return Next::main_menu;
}

void form_feed_page(PrinterChannel& printer) {
  in_print_run(printer, {}, [&] { printer.send_lf_run(65); });
}

}  // namespace korvane
