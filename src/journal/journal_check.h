#pragma once
// `korvane journal --check`: every number from the first to the last is
// accounted for once (issued, void, or jumped over by a reset), every run's
// stored bytes are whole, and no run is left open.
#include <string>
#include <vector>

#include "journal/journal.h"

namespace korvane {

// The number of the delivered INVN: a journal that begins with an entry
// beyond it, with no reset before, began over numbers given out without it.
inline const SerialNumber first_serial_number{1001};

// One line per problem, in the order found; none for a sound journal.
std::vector<std::string> check_journal(Journal& journal);

// The number the sheet takes next by the journal's record: an ended entry's
// next, the own number of one not yet ended, a reset's target; none for a new journal.
std::optional<SerialNumber> journal_next_number(Journal& journal);

}  // namespace korvane
