#pragma once
// The journal on a PostgreSQL server, shared by the programs of several
// counters, with the one serial-number counter they all take their numbers
// from. The counter is a row on the server; a number is taken by one atomic
// statement that also opens its entry for the program that took it, so no two
// programs ever hold the same number and no number taken goes unrecorded: a
// program takes back the number it held when it was stopped (its entry not
// yet ended) before it takes a new one.
//
// A program is known by its station: the machine, the working folder, which
// the folder lock keeps to one program at a time, and the folder's identity,
// which the server keeps to one connected program. Runs left open at a
// start-up are closed as interrupted only for the program's own station;
// another program may be printing.
//
// Texts are stored as UTF-8 (the glyph of each code page 437 byte), so that
// any database encoding takes them and a search ignores case; they come back
// as the same bytes.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/serial_value.h"
#include "journal/books.h"
#include "journal/journal.h"
#include "platform/pg_connection.h"

namespace korvane {

class PgJournal : public Journal, public Books {
 public:
  // With `identity` (the working folder's, platform/folder_identity) the
  // program's own journal: no second program of that identity is let in
  // while it is connected; the command line's readers give none.
  PgJournal(std::string conninfo, std::string station, std::string identity = "");

  // Start-up: connects and checks that the server holds a Korvane journal of
  // this version; throws RunError{journal_server} saying what is wrong in one
  // line that names the server (never a password).
  void open();

  // `korvane journal --init-server`: makes the schema where it is missing and
  // starts the counter at `start`. A counter that exists is left as it is
  // (false), since numbers may already have been given from it.
  bool init_server(SerialNumber start);

  // The highest number given out so far, if any; the number the counter gives next.
  std::optional<SerialNumber> highest_given();
  SerialNumber next_number();

  PgConnection& connection() { return c_; }
  const std::string& station() const { return station_; }

  std::string name() const override;
  Books& books() override;

  std::vector<BookEntry> book_matches(BookKind kind, std::string_view key, bool whole,
                                      int limit) override;
  std::vector<BookDocument> customer_documents(std::string_view identity, int limit) override;
  void each_book_entry(BookKind kind, const std::function<void(const BookEntry&)>& each) override;
  void import_book(const std::vector<BookRow>& rows) override;
  bool forget_book_entry(BookKind kind, std::string_view identity) override;

  int close_interrupted_runs(std::string_view time) override;
  EntryId open_number(SerialNumber number, std::string_view time) override;
  EntryId entry_for_loaded(SerialNumber number, std::string_view time) override;
  RunId begin_run(EntryId entry, const JournalDocument& document, const RunStart& start) override;
  void add_run_bytes(RunId run, std::string_view bytes, double copies_completed) override;
  void end_run(RunId run, std::string_view last_bytes, const RunFinish& end) override;
  void end_number(EntryId entry, NumberEnd how, std::string_view time,
                  const SheetCustomer& sheet) override;
  void record_reset(SerialNumber from, SerialNumber to, std::string_view time) override;
  void record_repair(SerialNumber found, SerialNumber expected, std::string_view time) override;

  bool owns_counter() const override { return true; }
  // The number this station holds (its entry not ended), or else the
  // counter's next, its entry opened for this station: one statement.
  SerialNumber take_next_number() override;
  SerialNumber set_counter(SerialNumber next, std::string_view time,
                           const SheetCustomer& sheet) override;
  std::optional<SerialNumber> last_number_written() override;
  void note_number_written(SerialNumber number) override;

  std::optional<JournalEntry> last_in_sequence() override;
  void list_entries(const JournalFilter& filter, EntryDetail detail,
                    const std::function<void(const JournalEntry&)>& each) override;
  void each_in_order(const std::function<void(const JournalEntry&)>& each) override;
  std::vector<JournalEntry> entries_of(SerialNumber number) override;
  std::vector<JournalRun> runs_of(EntryId entry) override;
  void read_run_bytes(RunId run, const std::function<void(std::string_view)>& each) override;
  void each_stored_run(const std::function<void(const StoredRun&)>& each) override;
  void read_run_pieces(RunId run,
                       const std::function<void(std::int64_t, std::string_view)>& each) override;

  std::optional<std::int64_t> add_payment(const PaymentRecord& payment, std::int64_t seen) override;
  std::vector<PaymentRecord> payments_of(EntryId entry) override;
  std::optional<PaymentRecord> payment(std::int64_t id) override;
  void payments_of_customer(const std::string& customer,
                            const std::function<void(const PaymentRecord&)>& each) override;
  void each_payment(std::string_view after,
                    const std::function<void(const PaymentRecord&)>& each) override;
  void each_account_item(const std::optional<std::string>& customer,
                         const std::function<void(const AccountItem&)>& each) override;
  void set_terms(const TermsSetting& setting) override;
  std::vector<TermsSetting> terms_settings() override;
  RunId begin_statement_run(const StatementRunStart& start) override;
  void end_statement_run(RunId run, std::string_view bytes, const RunFinish& end) override;
  std::vector<StatementRun> statement_runs() override;
  std::optional<StatementRun> statement_run(RunId run) override;
  std::string statement_bytes(RunId run) override;

 private:
  JournalEntry entry_of(const PgRow& row);
  JournalDocument document_of(const std::string& run);
  // The books: a row merged in (gives its id), a document's first issue,
  // and once, at the upgrade, every document issued before.
  std::string store_book_row(const BookRow& row);
  void store_issue(const std::string& entry, const std::string& run, std::string_view time);
  void fill_books();
  // What version 6 adds, made where it is missing.
  void add_accounts();
  // An older journal brought up to this version (pg_journal.cpp says how).
  void upgrade_from(int version);

  // A run's end that the server did not take is written before anything
  // else once it is back, so no run stays open behind a program that goes on.
  struct PendingEnd {
    RunId run;
    std::string last_bytes;
    RunFinish end;
  };
  void write_pending_end();
  // This station's runs still open become interrupted, their complete
  // copies counted for their entries. Gives how many.
  int close_open_runs(std::string_view time);

  // The checksum of a run's bytes after `bytes` are added to those stored.
  std::uint64_t checksum_after(RunId run, std::string_view bytes);

  PgConnection c_;
  // The checksum of each run of this program's still going, over its bytes stored.
  std::map<RunId, std::uint64_t> checksums_;
  std::string station_;
  // The station before the folder had an identity (its machine and path):
  // what it held is taken over at open().
  std::string earlier_station_;
  std::optional<PendingEnd> pending_end_;
  // The number take_next_number gave, its entry and when it was opened.
  struct Held {
    SerialNumber number;
    EntryId entry;
    std::string opened;
  };
  std::optional<Held> held_;
};

// The station of a program in `working_folder`: this machine's name, the
// folder's real path and its identity, if it has one.
std::string station_of(const std::string& working_folder, const std::string& identity);

}  // namespace korvane
