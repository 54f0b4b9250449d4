#pragma once
// Shared by the tests of the setup menu and its dialogs: a working folder
// whose INVSETUP is a given setup record, and the file a record gives, so
// that INVSETUP afterwards is compared item for item with what the dialog
// should have written.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "setup/setup_file.h"
#include "support/memory_disk.h"
#include "support/session.h"

namespace korvane::testing {

// Inside a test body plain "Setup" names gtest's misspelling trap.
using SetupRecord = korvane::Setup;
using SetupChange = std::function<void(SetupRecord&)>;

// INVSETUP as the program writes it for `setup`.
inline std::string setup_file_of(const SetupRecord& setup) {
  MemoryDisk disk;
  write_setup(disk, setup);
  return disk.files.at("INVSETUP");
}

// The example invoice setup in colour scheme 1 (normal 7 on 0), with a
// letterhead wanted and company texts, changed by `change`.
inline SetupRecord start_setup(const SetupChange& change = {}) {
  MemoryDisk disk;
  disk.files["INVSETUP"] = setup_file_text("1");
  SetupRecord setup = read_setup(disk);
  setup.company_name = "Acme Tools";
  setup.company_street = "12 Main St";
  setup.company_city_state_zip = "Springfield, IL 62701";
  setup.company_phone = "555-0100";
  if (change) change(setup);
  return setup;
}

inline bool at_setup_menu(Session& s) {
  return s.text(1, 1, 12) == "A) Sales Tax" &&
         s.text(12, 1, 30) == "Select [A-J] or [ESC] for Menu" && s.program().state.in_setup;
}

inline bool at_main_menu(Session& s) {
  return s.text(1, 38, 4) == "MENU" && s.text(3, 4, 15) == " New Sheet     " &&
         !s.program().state.in_setup;
}

// A session over the start setup; `file_with` gives the file that setup
// would be, changed again.
struct SetupRun {
  SetupRecord start;
  Session s;

  explicit SetupRun(const SetupChange& change = {}, SessionOptions options = {})
      : start(start_setup(change)), s(options) {
    s.write_file("INVSETUP", setup_file_of(start));
    s.write_file("INVN", "1001\r\n");
  }

  std::string start_file() const { return setup_file_of(start); }
  std::string file_with(const SetupChange& change) const {
    SetupRecord changed = start;
    change(changed);
    return setup_file_of(changed);
  }
  std::string file() const { return s.read_file("INVSETUP"); }
  bool saved() const { return s.was_shown(12, 32, "Saving Setup file..."); }
};

}  // namespace korvane::testing
