/*
 * Plays keys whose times are fixed as they are added: script_time_ starts at the clock's present
 * time and grows with each add_pause(). next_ is the first key not yet taken. Both reading methods
 * throw once the keys are gone and the clock has reached script_time_.
 */
#include "support/scripted_keyboard.h"

namespace korvane::testing {

ScriptedKeyboard::ScriptedKeyboard(VirtualClock& clock)
    : clock_(clock), script_time_(clock.now()) {}

void ScriptedKeyboard::add_key(Key key) {
  keys_.push_back({key, script_time_});
}

void ScriptedKeyboard::add_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A code 0 in last place has no partner and becomes an ordinary key.
    if (text[i] == '\0' && i + 1 < text.size())
      add_key(Key::extended(static_cast<std::uint8_t>(text[++i])));
    else
      add_key(Key(text[i]));
  }
}

void ScriptedKeyboard::add_pause(double seconds) {
  script_time_ += seconds;
}

std::optional<Key> ScriptedKeyboard::take_key() {
  if (next_ < keys_.size()) {
    if (keys_[next_].time > clock_.now()) return std::nullopt;
    return keys_[next_++].key;
  }
  if (clock_.now() >= script_time_) throw ScriptEnded{};
  return std::nullopt;
}

void ScriptedKeyboard::wait_for_input(double max_seconds) {
  const double due = next_ < keys_.size() ? keys_[next_].time : script_time_;
  if (next_ == keys_.size() && clock_.now() >= due) throw ScriptEnded{};
  // Land exactly on the key's time, so no rounding can keep it from arriving.
  clock_.advance_to(due - clock_.now() <= max_seconds ? due : clock_.now() + max_seconds);
}

}  // namespace korvane::testing
