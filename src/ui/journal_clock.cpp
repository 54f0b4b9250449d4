#include "ui/journal_clock.h"

#include "journal/journal_time.h"

namespace korvane {

std::string journal_now(Program& p) { return iso_time(p.con.today(), p.con.time_of_day()); }

}  // namespace korvane
