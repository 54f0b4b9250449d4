#pragma once
// The keystroke soak: the real program loop on a folder with the delivered
// files, over a keyboard that types seeded random keys, the virtual clock, a
// captured printer and a display that replays every flush into a virtual
// terminal. At every point where the program waits for the operator (all it
// did for the keys so far is done) the invariants are checked:
//  - item_count within 0 to item_capacity, item_capacity at most 40;
//  - the cursor inside the screen, and the terminal showing exactly the
//    screen, so nothing the renderer sent scrolled it (row 25 included);
//  - every file in the drives' folders loads with the program's own loaders,
//    and no temporary file is left;
//  - every print run that no key may have stopped is whole 66-line forms;
//  - no hang: between two keys taken the program makes at most a fixed number
//    of calls on its ports (a count, not a clock).
// When the program ends (Quit) it is started again on the same folder.
#include <cstdint>
#include <string>
#include <vector>

#include "base/keys.h"

namespace korvane::testing {

struct SoakOptions {
  std::uint64_t seed = 1;
  long keys = 10000;
  // Port calls allowed between two keys taken before the run counts as hung.
  long step_budget = 2'000'000;
};

struct SoakResult {
  long keys = 0;              // keys taken by the program
  long program_runs = 0;      // starts of the program (each Quit starts another)
  long checks = 0;            // waits at which the invariants were checked
  long errors_reported = 0;   // "Error No." reports the operator saw
  long files_loaded = 0;      // files read back by the loaders
  long documents_loaded = 0;  // of them, document data files
  long print_runs = 0;
  long forms_checked =
      0;  // 66-line forms of the runs no key stopped                   // print runs ended
  std::string failure;                   // empty when every invariant held
  std::vector<std::string> recent_keys;  // the last keys before a failure, oldest first
};

SoakResult run_soak(const SoakOptions& options);

// A key code as a reader can follow it: "a", "Enter", "F9", "Esc", "^L".
std::string key_name(Key k);

}  // namespace korvane::testing
