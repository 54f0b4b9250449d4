#pragma once
// The journal on a PostgreSQL server, shared by the programs of several
// counters, and the one serial-number counter they all take their numbers
// from. The counter is a row on the server; a number is taken by one atomic
// statement that also opens its entry for the program that took it, so no
// two programs ever hold the same number and no number taken is lost
// unaccounted: a program finds the number it held when it was stopped (its
// open entry) and takes that one back first.
//
// A program is known by its station: the machine and the working folder,
// which the folder lock keeps to one program at a time.
#include <optional>
#include <string>

#include "console/serial_value.h"
#include "platform/pg_connection.h"

namespace korvane {

class PgJournal {
 public:
  PgJournal(std::string conninfo, std::string station);

  // Start-up: connects and checks that the server holds a Korvane journal of
  // this version; throws RunError{journal_server} saying what is wrong.
  void open();

  // `korvane journal --init-server`: makes the schema when it is missing and
  // starts the counter at `start`. A counter that exists is left as it is
  // (false), since numbers may already have been given from it.
  bool init_server(SerialNumber start);

  // The number this station holds (its open entry), or else the counter's
  // next, opened for this station; one statement.
  SerialNumber take_number();
  // The number this station holds has ended with `fate` (issued, void...);
  // done twice, the second does nothing.
  void end_number(SerialNumber number, const std::string& fate);
  // Sets the counter to `next` unless it is at or below the highest number
  // already given out (false: refused, nothing changed).
  bool set_counter(SerialNumber next);
  // The highest number given out so far, if any.
  std::optional<SerialNumber> last_number();
  // The number the counter gives next.
  SerialNumber next_number();

  PgConnection& connection() { return c_; }
  const std::string& station() const { return station_; }

 private:
  PgConnection c_;
  std::string station_;
};

// The station of a program in `working_folder`: this machine's name and the folder's real path.
std::string station_of(const std::string& working_folder);

}  // namespace korvane
