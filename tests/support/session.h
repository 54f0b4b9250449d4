#pragma once
// A scripted session: the real program loop over a scripted keyboard (keys
// and pauses), a virtual clock, a captured display and printer, and a fresh
// temporary folder holding the delivered files. run() goes until the script is
// used up (or the program ends); then the test reads the screen, the printer
// bytes and the folder. Keys typed together arrive together; wait() lets
// virtual time pass, which the program's waiting key reads and delays also
// advance. The script is used up at the first key read after its last key was
// taken and its last pause has passed: end a script with a short wait() when
// the program must see an empty read first.
//
//   Session s;
//   s.type("N").type("Jane Doe\r").press(key::f1).wait(181);
//   s.run();
//   EXPECT_EQ(s.text(17, 19, 8), "Jane Doe");
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "console/keys.h"
#include "console/screen.h"

namespace korvane::testing {

struct SessionOptions {
  bool deliver_invsetup = true;
  bool deliver_invn = true;
  CalendarDate date{1990, 3, 5};
  double start_seconds = 10 * 3600;  // 10:00:00
  // When not 0, every file the program writes fails with this error number
  // (61 disk full, 70 write-protected...), leaving the old file as it was.
  int fail_writes_with = 0;
};

// A setup file of nine lines as the program writes it: the example invoice
// setup (third tax "COUNTY", 7% city and 5% state tax, every prompt asked),
// with the colour scheme and the screen document name given.
std::string setup_file_text(std::string_view colour_scheme = "3",
                            std::string_view screen_document_name = "INVOICE");

class Session {
 public:
  explicit Session(SessionOptions options = {});
  ~Session();

  // Script. type(): every byte of the text is one key. press(): one key code
  // (use the constants of console/keys.h). wait(): no key for that long.
  Session& type(std::string_view text);
  Session& press(const std::string& key_code);
  Session& wait(double seconds);

  // Runs the program from start-up until the script is used up or the program
  // ends. May be called once.
  void run();
  // Instead of run(): calls one procedure over the session's ports and
  // records, for a test of a single dialog. Gives true when it returned, false
  // when the script was used up first; Abandon and RunError reach the caller.
  bool call(const std::function<void(Program&)>& procedure);

  // After run(). program() may also be used before run() to put the records
  // into a state no key script can reach yet (a loaded document, say); start-up
  // fills only what it reads from the files.
  bool ended() const;          // the program ended itself (Quit)
  int fatal_error() const;     // error number of a failure before the handler was armed, else 0
  Program& program();
  const Screen& screen() const;
  std::string row(int r) const;                           // 80 characters
  std::string text(int r, int c, int length) const;
  const Cell& cell(int r, int c) const;
  int beeps() const;
  // Whether the display was ever brought up to date while `text` stood at
  // (r, c): what the operator could see, not merely what was drawn over.
  bool was_shown(int r, int c, std::string_view text) const;
  const std::string& printer_bytes() const;
  double clock_seconds() const;                          // virtual time of day at the end

  // The working folder.
  std::filesystem::path folder() const;
  void write_file(const std::string& name, std::string_view bytes);
  std::string read_file(const std::string& name) const;
  bool has_file(const std::string& name) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvane::testing
