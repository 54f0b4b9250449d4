#include "journal/journal_check.h"

#include <optional>

#include "journal/accounts.h"

namespace korvane {

namespace {

std::string number_text(SerialNumber n) { return n.file_form(); }

}  // namespace

std::uint64_t run_checksum(std::uint64_t so_far, std::string_view bytes) {
  for (const char c : bytes) {
    so_far ^= static_cast<std::uint8_t>(c);
    so_far *= 0x100000001b3ULL;
  }
  return so_far;
}

std::vector<std::string> check_journal(Journal& journal) {
  std::vector<std::string> problems;
  std::optional<SerialNumber> expected;
  std::optional<SerialNumber> previous;  // the number before, where the counter last stood
  std::optional<JournalEntry> unended;  // an open entry with others after it
  journal.each_in_order([&](const JournalEntry& e) {
    if (!e.in_sequence) return;
    if (unended) {
      problems.push_back("number " + number_text(unended->number) +
                         " was never ended while later numbers were given out");
      unended.reset();
    }
    if (e.status == EntryStatus::skipped) {
      expected = e.reset_to;
      previous.reset();
      return;
    }
    // A shared counter starts where --init-server was told to.
    if (!expected && !journal.owns_counter() && e.number.value() > first_serial_number.value())
      problems.push_back("the journal begins at number " + number_text(e.number) +
                         ": the numbers before it were given out without it");
    // A number at or below the one before it came twice, also where the
    // counter stood still (2^53 and beyond, where adding one changes nothing).
    if (previous && e.number.value() <= previous->value()) {
      problems.push_back("number " + number_text(e.number) +
                         " was given out again without a reset");
    } else if (expected && !(e.number == *expected)) {
      if (e.number.value() > expected->value()) {
        const SerialNumber last_missing(e.number.value() - 1);
        problems.push_back(last_missing == *expected
                               ? "number " + number_text(*expected) + " is missing"
                               : "numbers " + number_text(*expected) + " to " +
                                     number_text(last_missing) + " are missing");
      } else {
        problems.push_back("number " + number_text(e.number) +
                           " was given out again without a reset");
      }
    }
    expected = e.number.next();
    previous = e.number;
    // On a shared counter every program holds a number of its own, not yet
    // ended while later ones go to the others.
    if (e.ended.empty() && !journal.owns_counter()) unended = e;
  });
  journal.each_stored_run([&](const StoredRun& r) {
    const std::string run =
        "run " + std::to_string(r.run) + " of number " + number_text(r.number) + " ";
    if (r.outcome == RunOutcome::open) problems.push_back(run + "is still open");
    std::int64_t bytes = 0;
    std::int64_t count = 0;
    bool in_order = true;
    std::uint64_t hash = run_checksum_start;
    journal.read_run_pieces(r.run, [&](std::int64_t position, std::string_view piece) {
      if (position != count) in_order = false;
      ++count;
      bytes += static_cast<std::int64_t>(piece.size());
      hash = run_checksum(hash, piece);
    });
    if (!in_order || count != r.pieces || bytes != r.byte_count)
      problems.push_back(run + "has " + std::to_string(bytes) + " bytes stored of the " +
                         std::to_string(r.byte_count) + " it recorded");
    else if (r.checksum && static_cast<std::int64_t>(hash) != *r.checksum)
      problems.push_back(run + "has stored bytes that differ from those it sent");
  });
  for (std::string& p : check_payments(journal)) problems.push_back(std::move(p));
  return problems;
}

bool print_run_began(Journal& journal, const JournalEntry& entry) {
  // Counted copies need no look at the runs.
  if (entry.copies > 0) return true;
  for (const JournalRun& run : journal.runs_of(entry.id))
    if (!run.labels_only) return true;
  return false;
}

std::optional<SerialNumber> journal_next_number(Journal& journal) {
  const std::optional<JournalEntry> last = journal.last_in_sequence();
  if (!last) return std::nullopt;
  // Tested before ended, since a reset leads to its target whatever its ended text holds.
  if (last->status == EntryStatus::skipped) return last->reset_to;
  if (last->ended.empty()) return last->number;
  return last->number.next();
}

}  // namespace korvane
