/*
 * Forwards journal calls to a real journal, with a check in front of those that write. Two numbers
 * hold the state: `error_` stops every checked call, `run_error_` only those that go through
 * check_run(). Both start at 0, meaning no fault, and can be changed between calls, so a test can
 * let a run begin and refuse a later step of it. A refused call throws before anything is
 * forwarded, so the real journal stays as the earlier calls left it.
 */
#pragma once
// A journal that fails: it wraps a real one and, once told, fails every call
// that writes (or only those of print runs) with the number a disk gives (61
// full, 70 read-only), before the real journal sees it, as SQLite fails a
// commit it cannot write. Calls that read pass straight through.
#include "base/errors.h"
#include "journal/journal.h"

namespace korvane::testing {

// Holds only a reference: the real journal must outlive this one, and a test can read it directly
// to see what got through.
class FaultyJournal final : public Journal {
 public:
  explicit FaultyJournal(Journal& real) : real_(real) {}
  // Stays in force for each later write until set again; 0 lets the writes through.
  void fail_writes_with(int error) { error_ = error; }
  // Touches the starts, pieces and ends of document and statement runs, while numbers, payments
  // and terms are still written.
  void fail_runs_with(int error) { run_error_ = error; }

  std::string name() const override { return real_.name(); }
  // The books are read as the real journal's; their writes come with its runs.
  Books& books() override { return real_.books(); }
  // Uses check(), not check_run(): a fault set for runs alone does not stop this call.
  int close_interrupted_runs(std::string_view time) override {
    check();
    return real_.close_interrupted_runs(time);
  }
  EntryId open_number(SerialNumber number, std::string_view time) override {
    check();
    return real_.open_number(number, time);
  }
  EntryId entry_for_loaded(SerialNumber number, std::string_view time) override {
    check();
    return real_.entry_for_loaded(number, time);
  }
  // On a refusal the caller gets no RunId, and the real journal has no new run to end.
  RunId begin_run(EntryId entry, const JournalDocument& d, const RunStart& start) override {
    check_run();
    return real_.begin_run(entry, d, start);
  }
  // If the fault is set after begin_run(), the pieces sent so far stay with the real journal and
  // this one never reaches it.
  void add_run_bytes(RunId run, std::string_view bytes, double copies_completed) override {
    check_run();
    real_.add_run_bytes(run, bytes, copies_completed);
  }
  // A refusal also keeps `last` from the real journal, where the run stays begun and not ended.
  void end_run(RunId run, std::string_view last, const RunFinish& end) override {
    check_run();
    real_.end_run(run, last, end);
  }
  void end_number(EntryId entry, NumberEnd how, std::string_view time,
                  const SheetCustomer& sheet) override {
    check();
    real_.end_number(entry, how, time, sheet);
  }
  void record_reset(SerialNumber from, SerialNumber to, std::string_view time) override {
    check();
    real_.record_reset(from, to, time);
  }
  void record_repair(SerialNumber found, SerialNumber expected, std::string_view time) override {
    check();
    real_.record_repair(found, expected, time);
  }
  bool owns_counter() const override { return real_.owns_counter(); }
  // The check comes first, so a refused call does not use up a number.
  SerialNumber take_next_number() override {
    check();
    return real_.take_next_number();
  }
  SerialNumber set_counter(SerialNumber next, std::string_view time,
                           const SheetCustomer& sheet) override {
    check();
    return real_.set_counter(next, time, sheet);
  }
  std::optional<SerialNumber> last_number_written() override { return real_.last_number_written(); }
  // After a refusal last_number_written() still gives what the real journal held before.
  void note_number_written(SerialNumber number) override {
    check();
    real_.note_number_written(number);
  }
  void list_entries(const JournalFilter& f, EntryDetail docs,
                    const std::function<void(const JournalEntry&)>& each) override {
    real_.list_entries(f, docs, each);
  }
  std::optional<JournalEntry> last_in_sequence() override { return real_.last_in_sequence(); }
  void each_in_order(const std::function<void(const JournalEntry&)>& each) override {
    real_.each_in_order(each);
  }
  std::vector<JournalEntry> entries_of(SerialNumber number) override {
    return real_.entries_of(number);
  }
  std::vector<JournalRun> runs_of(EntryId entry) override { return real_.runs_of(entry); }
  void read_run_bytes(RunId run, const std::function<void(std::string_view)>& each) override {
    real_.read_run_bytes(run, each);
  }
  void each_stored_run(const std::function<void(const StoredRun&)>& each) override {
    real_.each_stored_run(each);
  }
  void read_run_pieces(RunId run,
                       const std::function<void(std::int64_t, std::string_view)>& each) override {
    real_.read_run_pieces(run, each);
  }
  // A refusal is thrown, so an empty result comes only from the real journal.
  std::optional<std::int64_t> add_payment(const PaymentRecord& p, std::int64_t seen) override {
    check();
    return real_.add_payment(p, seen);
  }
  std::vector<PaymentRecord> payments_of(EntryId entry) override { return real_.payments_of(entry); }
  std::optional<PaymentRecord> payment(std::int64_t id) override { return real_.payment(id); }
  void payments_of_customer(const std::string& customer,
                            const std::function<void(const PaymentRecord&)>& each) override {
    real_.payments_of_customer(customer, each);
  }
  void each_payment(std::string_view after,
                    const std::function<void(const PaymentRecord&)>& each) override {
    real_.each_payment(after, each);
  }
  void each_account_item(const std::optional<std::string>& customer,
                         const std::function<void(const AccountItem&)>& each) override {
    real_.each_account_item(customer, each);
  }
  void set_terms(const TermsSetting& setting) override {
    check();
    real_.set_terms(setting);
  }
  std::vector<TermsSetting> terms_settings() override { return real_.terms_settings(); }
  RunId begin_statement_run(const StatementRunStart& start) override {
    check_run();
    return real_.begin_statement_run(start);
  }
  // The bytes of a statement run come with its end, so a refusal here keeps all of them out.
  void end_statement_run(RunId run, std::string_view bytes, const RunFinish& end) override {
    check_run();
    real_.end_statement_run(run, bytes, end);
  }
  std::vector<StatementRun> statement_runs() override { return real_.statement_runs(); }
  std::optional<StatementRun> statement_run(RunId run) override { return real_.statement_run(run); }
  std::string statement_bytes(RunId run) override { return real_.statement_bytes(run); }

 private:
  void check() const {
    if (error_ != 0) throw RunError{error_, "journal: the disk refused the write"};
  }
  // Calls check() first, so the general fault wins: with 61 set for writes and 70 for runs, a run
  // call throws 61.
  void check_run() const {
    check();
    if (run_error_ != 0) throw RunError{run_error_, "journal: the disk refused the run"};
  }
  Journal& real_;
  int error_ = 0;
  int run_error_ = 0;
};

}  // namespace korvane::testing
