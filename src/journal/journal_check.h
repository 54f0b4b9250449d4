#pragma once
// `korvane journal --check`: every number from the first to the last is
// accounted for once (issued, spoilt, void, or jumped over by a reset), every run's
// stored bytes are whole, and no run is left open.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal.h"

namespace korvane {

// The checksum of a run's bytes, kept as the run goes: FNV-1a, from
// run_checksum_start, over each piece in turn.
inline constexpr std::uint64_t run_checksum_start = 0xcbf29ce484222325ULL;
std::uint64_t run_checksum(std::uint64_t so_far, std::string_view bytes);

// The number of the delivered INVN: a journal that begins with an entry
// beyond it, with no reset before, began over numbers given out without it.
inline const SerialNumber first_serial_number{1001};

// One line per problem, in the order found; none for a sound journal.
std::vector<std::string> check_journal(Journal& journal);

// The number the sheet takes next by the journal's record: an ended entry's
// next, the own number of one not yet ended, a reset's target; none for a new journal.
std::optional<SerialNumber> journal_next_number(Journal& journal);

// A number is spent once the first byte of a print run of it can reach a
// printer, and the run's start is stored before that byte: true when the
// entry has a run of its document (a run of its labels alone shows no
// number). Start-up ends such a number, not yet ended, whatever became of
// the run: issued with a complete copy, else spoilt.
bool print_run_began(Journal& journal, const JournalEntry& entry);

}  // namespace korvane
