#include "files/serial_number.h"

#include <optional>
#include <string>
#include <vector>

#include "ui/field_editor.h"
#include "base/errors.h"
#include "files/serial_file.h"
#include "journal/journal_check.h"
#include "ui/journal_clock.h"

namespace korvane {

bool serial_number_may_be_reset(const ProgramState& state) {
  return !state.held_serial_number;
}

bool sheet_may_be_cleared(const ProgramState& state) {
  return !(state.held_serial_number && state.held_serial_number->value() < 0);
}

namespace {

std::string now(Program& p) { return journal_now(p); }

// The journal keeps the number, shared by several programs: INVN is neither
// read nor written, and a new number is taken from the journal's counter.
bool shared_counter(const Program& p) {
  return p.journal && p.journal->owns_counter();
}

// The sheet on screen is the running number's own unless a loaded document
// is shown; a void keeps it, to say whom the number was for.
SheetCustomer sheet_of(const Program& p) {
  if (document_loaded(p.state)) return {};
  return {p.setup.print_document_name, p.sheet.customer_name, p.sheet.customer_address,
          p.sheet.customer_city};
}

// The running number's time on a sheet is over: its entry is ended before
// INVN takes the next number. After a save that failed, the retry finds it
// ended already and leaves it so.
void end_running_entry(Program& p, SerialNumber running, NumberEnd how) {
  if (!p.journal) return;
  // A shared counter gave this program no number (a take failed): there is
  // none to end, and the number on the screen may be another's.
  if (shared_counter(p) && !p.state.number_taken) return;
  const SheetCustomer sheet = sheet_of(p);
  if (shared_counter(p)) {
    // Another program's entry may be the latest of the sequence; this
    // number's latest entry is this program's.
    const std::vector<JournalEntry> entries = p.journal->entries_of(running);
    if (!entries.empty() && !entries.back().ended.empty()) return;
    p.journal->end_number(p.journal->open_number(running, now(p)), how, now(p), sheet);
    return;
  }
  const std::optional<JournalEntry> last = p.journal->last_in_sequence();
  if (last && last->status != EntryStatus::skipped && last->number == running &&
      !last->ended.empty())
    return;
  p.journal->end_number(p.journal->open_number(running, now(p)), how, now(p), sheet);
}

// INVN has taken `number`, which is now the running number on the sheet.
void running_number_saved(Program& p, SerialNumber number) {
  p.state.serial_number = number;
  p.state.running_number_printed = false;
  if (!p.journal) return;
  p.journal->note_number_written(number);
  p.journal->open_number(number, now(p));
}

// The number in memory changes only once INVN has taken it: a write that
// fails throws first, so no number is used up or skipped, and the caller's
// end, restart or clear does not happen.
void save_running_number(Program& p, SerialNumber number) {
  write_serial(p.disk, number);
  running_number_saved(p, number);
}

// The running number has ended: `next` is its successor in INVN, or, on a
// shared counter, the counter gives the next, reserved to this program.
void take_next_running_number(Program& p, SerialNumber next) {
  if (!shared_counter(p)) {
    save_running_number(p, next);
    return;
  }
  // The number just ended is never shown for a sheet again: until the take
  // has returned, the sheet holds none, and its next print or clear takes one.
  p.state.serial_number = SerialNumber();
  p.state.number_taken = false;
  p.state.running_number_printed = false;
  const SerialNumber taken = p.journal->take_next_number();
  p.state.serial_number = taken;
  p.state.number_taken = true;
  p.state.running_number_printed = false;
  p.journal->open_number(taken, now(p));
}

// The number's latest entry when it has not ended and a print run of it
// began: a copy of it went, or may have gone, to paper.
std::optional<JournalEntry> printed_and_not_ended(Journal& journal, SerialNumber number) {
  std::vector<JournalEntry> entries = journal.entries_of(number);
  if (entries.empty() || !entries.back().ended.empty() || !print_run_began(journal, entries.back()))
    return std::nullopt;
  return std::move(entries.back());
}

// Whether a copy of the running number `held` went to paper before the
// document was loaded: this run's memory, or the journal's entry of it.
bool went_to_paper(Program& p, SerialNumber held) {
  if (p.state.running_number_printed) return true;
  return p.journal && printed_and_not_ended(*p.journal, held);
}

// A number the counter cannot follow (2^53, or beyond single precision)
// would be given to every later sheet: the sheet keeps it, and the operator
// is told, until Reset Serial No. sets one it can follow.
void refuse_frozen(SerialNumber number) {
  if (!number.advances_by_one())
    throw RunError{err::overflow, "serial number " + number.file_form() + " cannot advance by one"};
}

// A loaded document is done with: the running number it set aside comes
// back, or, when that number went to paper already, the one after it, so
// that no printed number is shown for a new sheet again. `save` as the
// finishing event says; the number after a printed one is always saved.
void restore(Program& p, NumberEnd how, bool save) {
  const SerialNumber held = *p.state.held_serial_number;
  const bool printed = went_to_paper(p, held);
  if (printed) {
    refuse_frozen(held);
    end_running_entry(p, held, how);
    take_next_running_number(p, held.next());
  } else if (save && !shared_counter(p)) {
    save_running_number(p, held);
  } else {
    p.state.serial_number = held;
  }
  p.state.held_serial_number.reset();
}

void advance_and_save(Program& p, NumberEnd how) {
  refuse_frozen(p.state.serial_number);
  const SerialNumber next = p.state.serial_number.next();
  p.con.clear_screen();
  p.con.print_at(12, 27, "Saving new serial number...");
  // Shown while the disk works; otherwise the next screen would cover it unseen.
  p.con.flush();
  end_running_entry(p, p.state.serial_number, how);
  take_next_running_number(p, next);
}

// Quit and "Clear entire invoice" follow the same rules.
void finish_whole_sheet(Program& p, NumberEnd how) {
  if (document_loaded(p.state)) {
    restore(p, how, true);
  } else if (!p.sheet.customer_name.empty()) {
    advance_and_save(p, how);
  }
}

}  // namespace

void finish_sheet_on_quit(Program& p) {
  finish_whole_sheet(p, NumberEnd::quit);
}

void finish_sheet_on_clear(Program& p, ClearChoice choice) {
  if (choice == ClearChoice::entire_invoice) {
    finish_whole_sheet(p, NumberEnd::cleared);
    return;
  }
  // The customer stays for the next sheet, which always gets a new number.
  if (document_loaded(p.state)) {
    restore(p, NumberEnd::cleared_keep_customer, false);
  } else {
    advance_and_save(p, NumberEnd::cleared_keep_customer);
  }
}

namespace {

// Reset Serial No. on a shared counter: a number at or below the highest one
// given out would be given twice, so it beeps and the question comes again;
// so it does when another program's reset got there first. The counter ends
// the running number, takes the jump and gives the number typed at once.
void reset_shared_counter(Program& p) {
  for (;;) {
    p.con.clear_screen();
    p.con.print_text("Please enter STARTING invoice number: ");
    const SerialNumber to = SerialNumber::from_text(edit_field(p.con));
    if (!to.advances_by_one()) {
      p.con.beep();
      continue;
    }
    SerialNumber taken;
    try {
      taken = p.journal->set_counter(to, now(p), sheet_of(p));
    } catch (const RunError& e) {
      if (e.number != err::illegal_function_call) throw;
      p.con.beep();
      continue;
    }
    p.state.serial_number = taken;
    p.state.number_taken = true;
    p.state.running_number_printed = false;
    return;
  }
}

}  // namespace

void reset_serial_number(Program& p) {
  if (!serial_number_may_be_reset(p.state)) return;
  if (shared_counter(p)) {
    reset_shared_counter(p);
    return;
  }
  const SerialNumber from = p.state.serial_number;
  // Any value the counter can follow is taken, fractions and negatives too;
  // it stays in memory even when the save fails, as the operator typed it.
  // One it cannot follow beeps and the question comes again.
  SerialNumber to;
  for (;;) {
    p.con.clear_screen();
    p.con.print_text("Please enter STARTING invoice number: ");
    to = SerialNumber::from_text(edit_field(p.con));
    if (to.advances_by_one()) break;
    p.con.beep();
  }
  p.state.serial_number = to;
  p.state.running_number_printed = false;
  // The jump is the journal's before INVN's: a save that fails leaves the
  // typed number in memory, and the journal then agrees with it.
  if (p.journal) {
    end_running_entry(p, from, NumberEnd::reset);
    p.journal->record_reset(from, to, now(p));
  }
  save_running_number(p, to);
}

namespace {

// A missing INVN is reported by the handler; the menu then shows serial 0.
// One that holds no number ends the start-up as a damaged INVSETUP does: a
// number made up for it would be given out a second time.
SerialNumber read_invn(Program& p) {
  try {
    return read_serial(p.disk);
  } catch (const RunError& e) {
    if (holds_no_serial_number(e)) p.state.handler_armed = false;
    throw;
  }
}

void log_start_up(Program& p, const std::string& detail) {
  if (p.error_log) p.error_log->record({0, "start-up", detail});
}

// A program stopped (killed, the power cut, or left after printing a sheet
// without a customer) with `number` on its sheet after a print run of it
// began: it is ended (issued with a complete copy, else spoilt), so that it
// is never shown for a new sheet, whether or not the run reached paper. True
// when it was.
bool end_printed_number(Program& p, const std::optional<JournalEntry>& entry,
                        SerialNumber number, const std::string& going_on) {
  if (!entry) return false;
  p.journal->end_number(entry->id, NumberEnd::interrupted, now(p), {});
  log_start_up(p, "number " + number.file_form() +
                      (entry->copies > 0 ? " went to paper"
                                         : " had a print run begun, no complete copy known,") +
                      " and was left on a sheet: it is ended, " + going_on);
  return true;
}

// At a start on INVN: the latest entry of the sequence when it is `number`'s,
// not ended and a print run of it began. Start-up reads that entry anyway,
// without its document; its runs are read only when it has no copy counted.
std::optional<JournalEntry> printed_last_in_sequence(Journal& journal, SerialNumber number) {
  std::optional<JournalEntry> last = journal.last_in_sequence();
  if (!last || last->status == EntryStatus::skipped || !(last->number == number) ||
      !last->ended.empty() || !print_run_began(journal, *last))
    return std::nullopt;
  return last;
}

}  // namespace

void start_numbering(Program& p, NumberingStart start) {
  if (journal_waits(p)) {
    try {
      p.state.serial_number = read_serial(p.disk);
      return;
    } catch (const RunError&) {
      // Whether a missing INVN is an error or a repair is the journal's to
      // say, before any screen shows a number.
      p.journal = p.open_journal();
    }
  }
  if (!p.journal) {
    p.state.serial_number = read_invn(p);
    return;
  }
  Journal& journal = *p.journal;
  journal.close_interrupted_runs(now(p));
  // A restart follows a sheet the program itself has just finished by the
  // serial-number rules; only a start can find a number a stopped program left.
  const bool program_start = start == NumberingStart::program;
  if (journal.owns_counter()) {
    // The number this program held when it last ended, or a new one.
    SerialNumber number = journal.take_next_number();
    if (program_start && end_printed_number(p, printed_and_not_ended(journal, number), number,
                                            "the counter gives the next"))
      number = journal.take_next_number();
    p.state.serial_number = number;
    p.state.number_taken = true;
    journal.open_number(number, now(p));
    return;
  }
  const std::optional<SerialNumber> known = journal_next_number(journal);
  std::optional<SerialNumber> found;
  try {
    found = read_invn(p);
  } catch (const RunError&) {
    if (!known) throw;
    p.state.handler_armed = true;
  }
  if (known && found && found->value() > known->value()) {
    // INVN is ahead of the journal (a journal restored from an older copy,
    // or INVN put forward by hand): the numbers between may be on paper, so
    // the program never goes below INVN, and --check names them as missing.
    const SerialNumber last_missing(found->value() - 1);
    log_start_up(p, "INVN holds " + found->file_form() + " but the journal goes only to " +
                        known->file_form() + ": the journal lacks " +
                        (last_missing == *known ? "number " + known->file_form()
                                                : "numbers " + known->file_form() + " to " +
                                                      last_missing.file_form()) +
                        " (an older copy of it?); the program goes on from " +
                        found->file_form());
    p.state.serial_number = *found;
    journal.open_number(*found, now(p));
    return;
  }
  if (!known && found && found->value() > first_serial_number.value())
    // A new journal over numbers already given out (the journal deleted or
    // lost, or kept only from now on): --check says so too.
    log_start_up(p, "the journal " + journal.name() + " is new but INVN holds " +
                        found->file_form() + ": the numbers before it were given out without "
                        "this journal");
  SerialNumber number = known ? *known : *found;
  p.state.serial_number = number;
  const bool repaired = known && !(found && *found == *known);
  if (repaired) {
    // INVN went back (an old backup), was edited or lost: numbers never go
    // back behind the operator's back.
    journal.record_repair(found.value_or(SerialNumber()), *known, now(p));
    log_start_up(p, "INVN " +
                        (found ? "held " + found->file_form() : std::string("could not be read")) +
                        ", the journal goes on from " + known->file_form() +
                        ": INVN is written with it");
  }
  const bool ended =
      program_start && known &&
      end_printed_number(p, printed_last_in_sequence(journal, number), number,
                         "INVN is written with " + number.next().file_form());
  if (ended) number = number.next();
  if (repaired || ended) {
    // In memory even when INVN cannot take it, as the operator is then told.
    p.state.serial_number = number;
    save_running_number(p, number);
    return;
  }
  journal.open_number(number, now(p));
}

bool journal_waits(const Program& p) {
  return !p.journal && p.open_journal;
}

bool open_waiting_journal(Program& p) {
  const SerialNumber shown = p.state.serial_number;
  p.journal = p.open_journal();
  start_numbering(p, NumberingStart::program);
  return !(p.state.serial_number == shown);
}

void take_document_serial(ProgramState& state, SerialNumber document_serial) {
  if (!document_loaded(state)) {
    state.held_serial_number.reset();
    if (state.serial_number.value() != 0) state.held_serial_number = state.serial_number;
  }
  state.serial_number = document_serial;
}

}  // namespace korvane
