#pragma once
// What the print run tells the journal: the document as it went to paper,
// and each run from before its first byte to after its last. Without a
// journal (--no-journal) all of it does nothing.
#include <functional>
#include <string>

#include "journal/journal.h"
#include "print/printed_document.h"
#include "ui/journal_clock.h"
#include "ui/program.h"

namespace korvane {

// The document as the printout prints it: every amount as its printed text
// and the cents read off that text.
JournalDocument journal_document(const PrintedDocument& doc);

// The entry the sheet's runs belong to: the running number's own, or, for a
// loaded document, the entry of that document's number.
EntryId journal_entry_of_sheet(Program& p);

// What a run did, told by its body as it goes.
struct RunTally {
  double copies_completed = 0;
  bool labels = false;
};

// Copy `copy` of the run is about to be whole, only its last lines to go:
// the tally counts it, and the journal stores it lastingly before the next
// byte goes out, so that the copies of a run cut short by a kill or a power
// cut are known at the next start, one more at most. A journal that cannot
// store it stops the run there (RunError with the disk's number). A
// destination that hands on whole runs has put none on paper before the
// run's end: nothing is stored, and a run of it that does not end well
// counts no copy.
void copy_completed(Program& p, RunTally& tally, double copy);

// One print run of `title`, `body` inside in_print_run. Its event is
// committed before the body runs: one the journal cannot take raises the
// disk's error and nothing is printed. The bytes are stored as they go and
// the run is ended after the last, as complete, stopped (the body's RunEnd),
// or failed with the printer's error. A Cash Sale whose run issued its
// number is recorded paid in full.
void recorded_print_run(Program& p, const PrintedDocument& doc, double copies_asked,
                        bool labels_only, const PrintRunTitle& title,
                        const std::function<RunEnd(RunTally&)>& body);

}  // namespace korvane
