#pragma once
// A scripted session: the real program loop over a scripted keyboard (keys
// and pauses), a virtual clock, a captured display and printer, and a fresh
// temporary folder holding the delivered files. run() goes until the script is
// used up (or the program ends); then the test reads the screen, the printer
// bytes and the folder.
//
//   Session s;
//   s.type("N").type("Jane Doe\r").press(key::f1).wait(181);
//   s.run();
//   EXPECT_EQ(s.text(17, 19, 8), "Jane Doe");
#include <filesystem>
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
};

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

  // After run().
  bool ended() const;          // the program ended itself (Quit)
  int fatal_error() const;     // error number of a failure before the handler was armed, else 0
  Program& program();
  const Screen& screen() const;
  std::string row(int r) const;                           // 80 characters
  std::string text(int r, int c, int length) const;
  const Cell& cell(int r, int c) const;
  int beeps() const;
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
