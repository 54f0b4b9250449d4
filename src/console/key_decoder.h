#pragma once
// Turns the bytes a terminal sends into PC keys (base/keys.h). It does
// no I/O and reads no clock: the caller passes the time of every call, so the
// lone-Esc cut-off can be tested to the millisecond.
//
// What comes out:
//  - printable ASCII as itself; UTF-8 characters that code page 437 has in its
//    upper half (ä é ñ £ ...) as that byte; any other character is dropped;
//  - Enter (13) from CR or LF, a CR LF pair giving one Enter; Backspace (8) from
//    BS or DEL; Tab; Esc (27) when no other byte follows within the Esc
//    timeout (25 ms unless the ESCDELAY setting says otherwise);
//  - the cursor, editing and function keys F1-F10 from the sequences of xterm,
//    VT220, the Linux console and rxvt (the table key_sequences()), as keys
//    without a character, with the PC scan code. With Shift, Ctrl or Alt
//    held, a cursor or editing key gives the plain key and a function key is
//    dropped;
//  - other control bytes 1-31 as their code, as the PC keyboard gives Ctrl and
//    a letter; byte 0 is dropped, since a lone 0 would read as half a key;
//  - Esc followed by a byte that begins no sequence (anything but "[" and "O":
//    Alt and a key, Esc and a key typed fast or typed ahead) as Esc and then
//    that key, in order; Esc Esc as two Escs.
// A sequence begun with Esc "[" or Esc "O" that is broken or unknown is
// dropped whole, so no stray "[A" ever reaches a field.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/keys.h"

namespace korvane {

// One terminal sequence and the key it stands for.
struct KeySequence {
  std::string_view bytes;  // the whole sequence, from its Esc
  Key key;
};

// Every sequence the decoder knows, one row each.
std::span<const KeySequence> key_sequences();

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of a sequence: short enough that Esc
  // acts at once to the eye, long enough for an arrow split over a slow link.
  static constexpr std::int64_t default_esc_timeout_ms = 25;

  explicit KeyDecoder(std::int64_t esc_timeout_ms = default_esc_timeout_ms);

  // The Esc timeout that the usual ESCDELAY setting asks for: whole
  // milliseconds, 1 to 10000 (0 counts as 1, so that the bytes of one read
  // still belong together); the default when unset or not a number.
  static std::int64_t esc_timeout_from_setting(const char* escdelay);

  // Bytes that arrived at `now_ms` (any clock, in milliseconds, never going back).
  void feed(std::string_view bytes, std::int64_t now_ms);
  // No byte has arrived up to `now_ms`: a lone Esc that has waited the Esc
  // timeout becomes the Esc key, a sequence cut short is dropped.
  void timeout(std::int64_t now_ms);

  // The next decoded key, oldest first.
  std::optional<Key> take_key();
  bool has_key() const { return !keys_.empty(); }
  // While a sequence is incomplete, the time at which timeout() settles it.
  std::optional<std::int64_t> deadline() const;
  // Forgets decoded keys and any sequence in progress.
  void clear();

 private:
  enum class State { ground, esc, csi, csi_linux, ss3, utf8 };

  void byte(std::uint8_t b, std::int64_t now_ms);
  void ground_byte(std::uint8_t b);
  void finish_sequence();
  void drop_sequence();

  std::int64_t esc_timeout_ms_;
  std::deque<Key> keys_;
  State state_ = State::ground;
  std::string seq_;  // the sequence so far, from its Esc
  std::int64_t last_byte_ms_ = 0;
  bool after_cr_ = false;  // the previous byte was CR: an LF now is part of that Enter
  char32_t utf8_cp_ = 0;
  int utf8_left_ = 0;
  char32_t utf8_min_ = 0;  // the smallest code point of this length, to refuse overlong forms
};

}  // namespace korvane
