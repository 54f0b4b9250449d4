#pragma once
// The journal: the record of every serial number the program shows on a
// sheet, its fate, and every print run with the exact bytes it sent. One
// interface, an implementation per database (platform/sqlite_journal, and one
// on a database server that may also keep the counter several programs share).
// The program records through it and never sees SQL; `korvane journal` and
// `korvane reprint` read through it.
//
// Every call that writes commits before it returns (full durability), or
// throws RunError with the number the disk gave (61 full, 70 read-only,
// 75 no permission, 57 an I/O error), having changed nothing. A call that
// reads throws RunError as well; nothing else throws.
//
// Texts are the program's own code page 437 bytes; a database stores them as
// UTF-8, converted at its edge, and gives them back as they were. Times are local time as ISO 8601 texts ("2026-12-25T17:30:05"), dates
// "2026-12-25"; the caller gives them, so a test's clock is the journal's.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/serial_value.h"

namespace korvane {

using EntryId = std::int64_t;
class Books;
using RunId = std::int64_t;

// An amount as it went to paper: the text printed ("1,234.56") and its exact
// cents (123456), read off that text, so the two never disagree.
struct PrintedAmount {
  std::int64_t cents = 0;
  std::string text;
  bool operator==(const PrintedAmount&) const = default;
};

struct JournalItem {
  std::string quantity;  // as printed; empty when no quantity was given
  bool quantity_given = false;
  std::string description;
  PrintedAmount unit_price;  // text empty for a description-only line
  bool non_taxable = false;
  PrintedAmount extension;
  bool operator==(const JournalItem&) const = default;
};

// The setup's three places for a sales tax, in the order they are printed.
enum class TaxPlace { city, state, third };
inline constexpr int tax_places = 3;

struct JournalTax {
  std::string name;  // "City", "State", or the third tax's own name
  std::string rate;  // as the setup holds it ("5.000000074505806E-002"); shown shortest
  PrintedAmount amount;
  TaxPlace place = TaxPlace::city;
  // What it was reckoned on: the taxable lines less their share of the
  // discount, to the cent as the money mask writes it (the sheet prints it
  // nowhere).
  PrintedAmount base;
  bool operator==(const JournalTax&) const = default;
};

// What one print run put on paper, field by field.
struct JournalDocument {
  SerialNumber number;
  std::string date;  // the printed date, ISO 8601
  std::string screen_name;
  std::string print_name;
  std::string customer_name;
  std::string customer_address;
  std::string customer_city;
  std::vector<JournalItem> items;
  std::string discount_percent;  // as printed; empty without a discount
  PrintedAmount discount_amount;
  std::string comment;
  std::vector<JournalTax> taxes;  // the taxes that apply, in printed order
  PrintedAmount shipping;
  PrintedAmount taxable_sales;      // the taxable subtotal
  PrintedAmount non_taxable_sales;  // the non-taxable subtotal
  PrintedAmount subtotal;
  PrintedAmount net_price;
  PrintedAmount total;
  bool operator==(const JournalDocument&) const = default;
};

enum class EntryStatus {
  open,     // the number on a sheet now, nothing of it printed yet
  issued,   // at least one copy was printed completely (ended or still on the sheet)
  voided,   // ended with nothing of it ever sent to a printer
  skipped,  // the numbers a Reset Serial No. jumped over (a reset record)
  spoilt,   // ended after a print run of it began, no complete copy known: the
            // number may be on paper, so it is spent as an issued one is
};

// How a number's time on a sheet ended.
enum class NumberEnd {
  none,  // not yet ended
  quit,
  cleared,                 // Clear entire invoice
  cleared_keep_customer,   // Clear all but customer
  reset,                   // Reset Serial No. while it was on the sheet
  restored,                // a loaded document's number given back to the running one
  interrupted,             // found printed and not ended at a start: the program was stopped
                           // with it on its sheet, so it is ended and the next number shown
};

enum class RunOutcome {
  open,         // begun and not yet ended: running, or the program was killed
  complete,     // every copy asked, and the labels if any, went out
  stopped,      // a key stopped it
  failed,       // the printer failed (printer_error holds its number)
  interrupted,  // found open at a start-up: the program was killed during it
};

struct RunStart {
  std::string time;
  double copies_asked = 0;  // 0 for a run of labels alone
  bool labels_only = false;
  std::string destination;  // where it went, for the reader ("PRINTER.PRN", "lp -o raw")
  bool reprint = false;  // `korvane reprint`: a reprint whatever the number's state
};

struct RunFinish {
  std::string time;
  double copies_completed = 0;
  bool labels = false;  // the labels page went out whole
  RunOutcome outcome = RunOutcome::complete;
  int printer_error = 0;  // with `failed`
};

// A run as stored.
struct JournalRun {
  RunId id = 0;
  EntryId entry = 0;
  std::string started;
  std::string ended;  // empty while open
  double copies_asked = 0;
  double copies_completed = 0;
  bool labels_only = false;
  bool labels = false;
  bool reprint = false;  // the number was already issued when the run began
  RunOutcome outcome = RunOutcome::open;
  int printer_error = 0;
  std::string destination;
  std::int64_t byte_count = 0;  // the bytes stored so far
};

// Who a number was for, read off its sheet as the number ended. A void
// entry keeps it, having no printed document to say so.
struct SheetCustomer {
  std::string print_name;  // the document's print name
  std::string name;
  std::string address;
  std::string city;
  bool operator==(const SheetCustomer&) const = default;
};

// One entry: a serial number's time on a sheet, or a reset.
struct JournalEntry {
  EntryId id = 0;
  SerialNumber number;     // a reset: the number it left
  SerialNumber reset_to;   // a reset: the number it set
  EntryStatus status = EntryStatus::open;
  NumberEnd how_ended = NumberEnd::none;
  bool in_sequence = true;  // false for the number of a loaded document the journal never saw
  std::string opened;       // when it was first shown
  std::string ended;        // empty while open
  std::string date;         // the printed date when issued, else the day it was opened
  double copies = 0;        // complete copies over all its runs
  std::optional<JournalDocument> document;  // what its last complete run printed
  SheetCustomer sheet;  // a void's sheet as it ended; empty for any other entry
  std::int64_t paid_cents = 0;  // what its payments add up to (journal/accounts reads it)
};

// The selection of `korvane journal`. Every part is optional.
struct JournalFilter {
  std::optional<std::string> from;  // dates, inclusive
  std::optional<std::string> to;
  std::optional<SerialNumber> number_from;  // numbers, inclusive
  std::optional<SerialNumber> number_to;
  std::optional<std::string> customer;  // found anywhere in the three lines, any case
  // `all`: every number; `reset`: the resets alone.
  enum class Status { all, issued, voided, spoilt, reset } status = Status::all;
  // With `all`: the resets too, among the numbers in the order they happened.
  bool with_resets = false;
};

// How much of each entry's document list_entries reads.
enum class EntryDetail {
  list,     // the document's two names, the customer's three lines and the total
  figures,  // every field but the items and the comment (amount texts left empty)
  whole,    // everything
};

// What a database holds of a run for `korvane journal --check`: what the run
// recorded of its bytes as they went (journal/journal_check decides whether
// the pieces stored agree with it).
struct StoredRun {
  RunId run = 0;
  SerialNumber number;  // its entry's
  RunOutcome outcome = RunOutcome::open;
  std::int64_t byte_count = 0;  // the bytes it recorded sending
  std::int64_t pieces = 0;      // the pieces it recorded storing
  // The checksum of its bytes (journal/journal_check); none in a run stored
  // before the database kept one.
  std::optional<std::int64_t> checksum;
};

// Money that came back for an issued document. Never changed or deleted: a
// reversal is a record of its own. `cents` is what the record does to the
// document's paid amount (a reversal's is the negative of the one it
// reverses); a credit memo applied (`credit_entry`) has the opposite done to
// the memo's. The rules of what may be recorded are journal/accounts'.
enum class PaymentKind { payment, credit, reversal, cash_sale };

struct PaymentRecord {
  std::int64_t id = 0;
  EntryId entry = 0;  // the document paid
  SerialNumber number;
  EntryId credit_entry = 0;  // with a credit applied: the memo's entry, else 0
  SerialNumber credit_number;
  std::string customer;  // the document's customer, as customer_identity gives it
  PaymentKind kind = PaymentKind::payment;
  std::int64_t cents = 0;
  std::int64_t reverses = 0;  // a reversal: the record it reverses
  std::string date;           // the day the money came, ISO 8601
  std::string method;
  std::string reference;
  std::string reason;  // a reversal's
  std::string station;  // who recorded it; the journal's own station when empty
  std::string time;     // when it was recorded
  bool operator==(const PaymentRecord&) const = default;
};

// An issued document as the accounts read it: what it was, who for, when,
// its total and what its payments add up to.
struct AccountItem {
  EntryId entry = 0;
  SerialNumber number;
  std::string date;  // printed
  std::string print_name;
  std::string customer;  // customer_identity of the name line, as the journal keeps it
  std::string customer_name;
  std::int64_t total_cents = 0;
  std::int64_t paid_cents = 0;
};

// A customer's terms from a day on; `customer` is customer_identity's, empty
// for everyone's default.
struct TermsSetting {
  std::string customer;
  int days = 30;
  std::string from;  // documents printed on or after this day
  std::string time;  // when it was set
  bool operator==(const TermsSetting&) const = default;
};

// A statement of account sent to a printer: no serial number, its bytes kept.
struct StatementRunStart {
  std::string time;
  std::string customer;  // the name line printed
  std::string period_from;  // empty: from the first document
  std::string period_to;
  std::string as_of;
  std::string destination;
};

struct StatementRun {
  RunId id = 0;
  std::string customer;
  std::string period_from;
  std::string period_to;
  std::string as_of;
  std::string started;
  std::string ended;
  RunOutcome outcome = RunOutcome::open;
  int printer_error = 0;
  std::string destination;
  std::string station;
  std::int64_t byte_count = 0;
};

// A journal the program cannot keep: not a Korvane journal, of a newer
// version, unreadable. The program ends with this one line, the file untouched.
struct JournalRefused {
  std::string reason;
};

class Journal {
 public:
  virtual ~Journal() = default;

  // Where the journal lives, for messages ("korvane.db", "postgresql://...").
  virtual std::string name() const = 0;

  // The customer book and item list kept beside the documents (journal/books.h).
  virtual Books& books() = 0;

  // --- Recording (the program) ---

  // At start-up: every run left open (a program killed during it, or the
  // power cut) becomes interrupted, its bytes and its count of complete
  // copies as far as they got; copies complete count for its entry as
  // end_run counts them. Gives how many. The entry stays as it was: the
  // program's start-up ends it (print_run_began in journal_check).
  virtual int close_interrupted_runs(std::string_view time) = 0;

  // The number is on a sheet now. Gives its entry: the latest entry of the
  // number when that has not ended (a program left on an empty sheet shows
  // it again at the next start), else a new one.
  virtual EntryId open_number(SerialNumber number, std::string_view time) = 0;

  // The entry a loaded document's runs belong to: the latest of its number,
  // or, for a number the journal never saw, a new entry outside the sequence.
  virtual EntryId entry_for_loaded(SerialNumber number, std::string_view time) = 0;

  // A print run of the entry begins; committed before the first byte goes
  // to the printer. `document` is what the run prints.
  virtual RunId begin_run(EntryId entry, const JournalDocument& document,
                          const RunStart& start) = 0;
  // The next bytes the run sent, in order, and how many copies are complete
  // so far; each call is committed. A call that raises the count of complete
  // copies waits for the disk, since the copy is on paper once its last line
  // is out and the caller makes that call before it; one that only adds
  // bytes does not (the next lasting commit makes it lasting; a killed
  // program's bytes survive). The caller sends them in pieces of a bounded
  // size as the run goes, and at each copy's end.
  virtual void add_run_bytes(RunId run, std::string_view bytes, double copies_completed) = 0;
  // After the last byte: `last_bytes` (the ones not yet added) and the end,
  // in one commit. A run with a complete copy makes its entry issued, and
  // while the entry is open its document becomes the entry's.
  virtual void end_run(RunId run, std::string_view last_bytes, const RunFinish& end) = 0;

  // The number's end: issued if a copy was completed, else spoilt if a
  // print run of it (not of its labels alone) began, else void; `how` saying
  // why; a void entry keeps `sheet`, a spoilt one the document its last run
  // began to print. Ending an entry already ended changes nothing (a retry
  // after INVN could not be saved).
  virtual void end_number(EntryId entry, NumberEnd how, std::string_view time,
                          const SheetCustomer& sheet) = 0;

  // Reset Serial No. from `from` to `to`: the numbers between a forward jump
  // are skipped; a jump back starts the sequence again at `to`.
  virtual void record_reset(SerialNumber from, SerialNumber to, std::string_view time) = 0;

  // INVN said `found` but the journal had last written `expected`; the
  // program went on from `expected`.
  virtual void record_repair(SerialNumber found, SerialNumber expected, std::string_view time) = 0;

  // --- Numbering ---

  // True when the journal keeps the running number itself (shared by several
  // programs) and INVN is neither read nor written; false for a journal that
  // only keeps a record beside INVN.
  virtual bool owns_counter() const = 0;
  // With owns_counter(): the number this program holds, if its entry has
  // not ended (a program stopped with a number on its sheet has it back), or
  // else the next number, taken atomically; no two takers get the same one.
  virtual SerialNumber take_next_number() = 0;
  // With owns_counter(): Reset Serial No., all in one transaction: the
  // number this program holds, if any, ends as reset (a void keeping
  // `sheet`), the jump is recorded from the highest number given out, and
  // `next` is taken for this program; gives it. RunError 5, nothing changed,
  // when `next` is at or below the highest number given out, also where
  // another program's reset has just got there first.
  virtual SerialNumber set_counter(SerialNumber next, std::string_view time,
                                   const SheetCustomer& sheet) = 0;
  // The number INVN was last written with, as noted below; none before the first.
  virtual std::optional<SerialNumber> last_number_written() = 0;
  // INVN has just been written with `number`.
  virtual void note_number_written(SerialNumber number) = 0;

  // --- Reading (the command line) ---

  // The entries the filter selects (the resets only when it asks for them),
  // oldest first, each with as much of its document as `detail` says (none
  // for a number never printed); a void with its sheet. Streams: nothing is
  // gathered.
  virtual void list_entries(const JournalFilter& filter, EntryDetail detail,
                            const std::function<void(const JournalEntry&)>& each) = 0;
  // The latest entry or reset of the numbering sequence (loaded documents'
  // numbers left out), without its document; none in a new journal. Start-up
  // reads the number to go on from here: an ended entry's next, the own
  // number of one not yet ended, a reset's target.
  virtual std::optional<JournalEntry> last_in_sequence() = 0;
  // Every entry and reset in the order they happened, documents left out.
  virtual void each_in_order(const std::function<void(const JournalEntry&)>& each) = 0;
  // The entries of a number, oldest first, with their documents (a void
  // with its sheet).
  virtual std::vector<JournalEntry> entries_of(SerialNumber number) = 0;
  virtual std::vector<JournalRun> runs_of(EntryId entry) = 0;
  // The run's stored bytes, in order, in pieces.
  virtual void read_run_bytes(RunId run, const std::function<void(std::string_view)>& each) = 0;
  // Every run, in the order they began.
  virtual void each_stored_run(const std::function<void(const StoredRun&)>& each) = 0;
  // The run's stored pieces in the order of their positions, each with its
  // position as stored, counted from 0.
  virtual void read_run_pieces(
      RunId run, const std::function<void(std::int64_t position, std::string_view bytes)>& each) = 0;

  // --- Accounts (the rules: journal/accounts) ---

  // Stores `payment` (its id, station and time filled in here) unless a
  // payment touching its document or its memo was stored after `seen`, the
  // highest id among those the caller decided on (0: none); then nothing is
  // stored and none is given, and the caller reads and decides again. The
  // documents' paid amounts change in the same commit, which waits for the disk.
  virtual std::optional<std::int64_t> add_payment(const PaymentRecord& payment,
                                                  std::int64_t seen) = 0;
  // The payments touching the entry, as document or as memo, oldest first.
  virtual std::vector<PaymentRecord> payments_of(EntryId entry) = 0;
  virtual std::optional<PaymentRecord> payment(std::int64_t id) = 0;
  // The payments of the customer's documents (customer_identity's), oldest first.
  virtual void payments_of_customer(const std::string& customer,
                                    const std::function<void(const PaymentRecord&)>& each) = 0;
  // Every payment dated after `after` (every one for ""), oldest first.
  virtual void each_payment(std::string_view after,
                            const std::function<void(const PaymentRecord&)>& each) = 0;
  // The issued entries with their documents' figures, by customer, date and
  // number; with `customer` (customer_identity's) only that customer's. Streams.
  virtual void each_account_item(const std::optional<std::string>& customer,
                                 const std::function<void(const AccountItem&)>& each) = 0;
  virtual void set_terms(const TermsSetting& setting) = 0;
  // Every setting ever made, in the order made.
  virtual std::vector<TermsSetting> terms_settings() = 0;

  // A statement's run: begun before its first byte, its bytes and end in one
  // commit after the last.
  virtual RunId begin_statement_run(const StatementRunStart& start) = 0;
  virtual void end_statement_run(RunId run, std::string_view bytes, const RunFinish& end) = 0;
  virtual std::vector<StatementRun> statement_runs() = 0;
  virtual std::optional<StatementRun> statement_run(RunId run) = 0;
  virtual std::string statement_bytes(RunId run) = 0;
};

}  // namespace korvane
