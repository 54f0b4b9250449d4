#pragma once
// Keys typed on a virtual clock: each key is there to take once the clock has
// reached the time it was typed at; a pause moves the time of the keys after
// it. Waiting for input moves the clock on to the next key (or by the longest
// wait asked for). The script is used up at the first read after its last key
// was taken and its last pause has passed: the read throws ScriptEnded, which
// unwinds whatever the program was doing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"
#include "support/virtual_clock.h"

namespace korvane::testing {

// Thrown from the keyboard when its script is used up.
struct ScriptEnded {};

class ScriptedKeyboard : public KeyboardPort {
 public:
  explicit ScriptedKeyboard(VirtualClock& clock);

  // One key (base/keys.h); every byte of `text` as one key, but code 0
  // and the byte after it as one key without a character (Key::code()).
  void add_key(Key key);
  void add_text(std::string_view text);
  void add_pause(double seconds);

  std::optional<Key> take_key() override;
  void wait_for_input(double max_seconds) override;

 private:
  struct ScriptKey {
    Key key;
    double time;
  };
  VirtualClock& clock_;
  std::vector<ScriptKey> keys_;
  std::size_t next_ = 0;
  double script_time_;
};

}  // namespace korvane::testing
