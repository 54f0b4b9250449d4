#include "console/key_decoder.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"
#include "base/keys.h"

namespace korvane {

namespace {

constexpr KeySequence sequences[] = {
    // Cursor keys in normal cursor mode: xterm, VT220, Linux console, rxvt.
    {"\x1b[A", key::up},
    {"\x1b[B", key::down},
    {"\x1b[C", key::right},
    {"\x1b[D", key::left},
    // Cursor keys in application cursor mode: xterm, VT220, rxvt.
    {"\x1bOA", key::up},
    {"\x1bOB", key::down},
    {"\x1bOC", key::right},
    {"\x1bOD", key::left},
    // Shift and a cursor key: rxvt.
    {"\x1b[a", key::up},
    {"\x1b[b", key::down},
    {"\x1b[c", key::right},
    {"\x1b[d", key::left},
    // Ctrl and a cursor key: rxvt.
    {"\x1bOa", key::up},
    {"\x1bOb", key::down},
    {"\x1bOc", key::right},
    {"\x1bOd", key::left},
    // Home and End: xterm, in normal and in application cursor mode.
    {"\x1b[H", key::home},
    {"\x1b[F", key::end},
    {"\x1bOH", key::home},
    {"\x1bOF", key::end},
    // Home and End: Linux console, VT220 (Find and Select), tmux and screen.
    {"\x1b[1~", key::home},
    {"\x1b[4~", key::end},
    // Home and End: rxvt.
    {"\x1b[7~", key::home},
    {"\x1b[8~", key::end},
    // Insert, Delete, Page Up, Page Down: xterm, VT220, Linux console, rxvt.
    {"\x1b[2~", key::insert},
    {"\x1b[3~", key::del},
    {"\x1b[5~", key::page_up},
    {"\x1b[6~", key::page_down},
    // F1-F4: xterm, VT220 (PF1-PF4).
    {"\x1bOP", key::f1},
    {"\x1bOQ", key::f2},
    {"\x1bOR", key::f3},
    {"\x1bOS", key::f4},
    // F1-F4: rxvt, and xterm in its older keyboard modes.
    {"\x1b[11~", key::f1},
    {"\x1b[12~", key::f2},
    {"\x1b[13~", key::f3},
    {"\x1b[14~", key::f4},
    // F1-F5: Linux console.
    {"\x1b[[A", key::f1},
    {"\x1b[[B", key::f2},
    {"\x1b[[C", key::f3},
    {"\x1b[[D", key::f4},
    {"\x1b[[E", key::f5},
    // F5: xterm, rxvt.
    {"\x1b[15~", key::f5},
    // F6-F10: xterm, VT220, Linux console, rxvt.
    {"\x1b[17~", key::f6},
    {"\x1b[18~", key::f7},
    {"\x1b[19~", key::f8},
    {"\x1b[20~", key::f9},
    {"\x1b[21~", key::f10},
};

// Longer than any sequence worth reading; the rest of such a sequence is
// still consumed, then dropped.
constexpr std::size_t max_sequence = 32;

bool is_function_key(Key k) {
  return k.scan >= key::f1.scan && k.scan <= key::f10.scan;
}

std::optional<Key> find(std::string_view bytes) {
  for (const KeySequence& s : sequences)
    if (s.bytes == bytes) return s.key;
  return std::nullopt;
}

bool only_numbers(std::string_view params) {
  for (char c : params)
    if ((c < '0' || c > '9') && c != ';') return false;
  return true;
}

// A sequence with a modifier (xterm "ESC [ 1 ; 5 A", "ESC [ 15 ; 2 ~", "ESC O 5 P";
// rxvt "ESC [ 5 ^", "ESC [ 2 $", "ESC [ 3 @") gives the plain cursor or
// editing key; a function key with a modifier is another PC key, which the
// program does not use, so it is dropped.
std::optional<Key> resolve(std::string_view seq) {
  if (auto k = find(seq)) return k;
  if (seq.size() < 3) return std::nullopt;
  const char intro = seq[1];
  const char final_byte = seq.back();
  const std::string_view params = seq.substr(2, seq.size() - 3);
  if (!only_numbers(params)) return std::nullopt;
  std::string plain;
  if (intro == '[' && (final_byte == '^' || final_byte == '$' || final_byte == '@')) {
    plain = "\x1b[" + std::string(params) + "~";
  } else if (intro == '[' && final_byte == '~') {
    const std::size_t semi = params.find(';');
    if (semi == std::string_view::npos) return std::nullopt;
    plain = "\x1b[" + std::string(params.substr(0, semi)) + "~";
  } else if (!params.empty()) {
    plain = std::string("\x1b") + intro + final_byte;
  } else {
    return std::nullopt;
  }
  const auto k = find(plain);
  if (!k || is_function_key(*k)) return std::nullopt;
  return k;
}

}  // namespace

std::span<const KeySequence> key_sequences() {
  return sequences;
}

KeyDecoder::KeyDecoder(std::int64_t esc_timeout_ms) : esc_timeout_ms_(esc_timeout_ms) {}

std::int64_t KeyDecoder::esc_timeout_from_setting(const char* escdelay) {
  constexpr std::int64_t longest = 10000;
  if (escdelay == nullptr || *escdelay == '\0') return default_esc_timeout_ms;
  std::int64_t ms = 0;
  for (const char* c = escdelay; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return default_esc_timeout_ms;
    ms = std::min(longest, ms * 10 + (*c - '0'));
  }
  return std::max<std::int64_t>(1, ms);
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms) {
  for (char c : bytes) byte(static_cast<std::uint8_t>(c), now_ms);
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
  switch (state_) {
    case State::esc:
    case State::csi:
    case State::csi_linux:
    case State::ss3:
      return last_byte_ms_ + esc_timeout_ms_;
    default:
      return std::nullopt;
  }
}

void KeyDecoder::timeout(std::int64_t now_ms) {
  const auto due = deadline();
  if (!due || now_ms < *due) return;
  if (state_ == State::esc) keys_.push_back(key::esc);
  seq_.clear();
  state_ = State::ground;
}

std::optional<Key> KeyDecoder::take_key() {
  if (keys_.empty()) return std::nullopt;
  const Key k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::clear() {
  keys_.clear();
  seq_.clear();
  state_ = State::ground;
  after_cr_ = false;
  utf8_left_ = 0;
}

void KeyDecoder::drop_sequence() {
  seq_.clear();
  state_ = State::ground;
}

void KeyDecoder::finish_sequence() {
  if (seq_.size() <= max_sequence)
    if (const auto k = resolve(seq_)) keys_.push_back(*k);
  drop_sequence();
}

void KeyDecoder::byte(std::uint8_t b, std::int64_t now_ms) {
  // A sequence that waited too long ended before this byte arrived.
  timeout(now_ms);
  last_byte_ms_ = now_ms;
  const auto keep = [this](std::uint8_t c) {
    if (seq_.size() <= max_sequence) seq_ += static_cast<char>(c);
  };
  switch (state_) {
    case State::ground:
      ground_byte(b);
      return;
    case State::esc:
      if (b == '[') {
        keep(b);
        state_ = State::csi;
      } else if (b == 'O') {
        keep(b);
        state_ = State::ss3;
      } else if (b == 0x1b) {
        // Esc twice: the first was a key of its own; the second may start a sequence.
        keys_.push_back(key::esc);
      } else {
        // No sequence starts so (Alt and a key, or Esc and a key typed fast or
        // typed ahead): both are keys, in the order they came.
        keys_.push_back(key::esc);
        drop_sequence();
        ground_byte(b);
      }
      return;
    case State::csi:
      if (b == '[' && seq_ == "\x1b[") {
        keep(b);
        state_ = State::csi_linux;
      } else if (b == '$' || (b >= 0x40 && b <= 0x7e)) {
        // '$' is an intermediate in the standard, but rxvt ends Shift keys with it.
        keep(b);
        finish_sequence();
      } else if (b >= 0x20 && b <= 0x3f) {
        keep(b);
      } else {
        drop_sequence();
        ground_byte(b);
      }
      return;
    case State::csi_linux:
    case State::ss3:
      if (b >= 0x40 && b <= 0x7e) {
        keep(b);
        finish_sequence();
      } else if (state_ == State::ss3 && b >= 0x30 && b <= 0x3f) {
        keep(b);
      } else {
        drop_sequence();
        ground_byte(b);
      }
      return;
    case State::utf8:
      if ((b & 0xC0) != 0x80) {
        state_ = State::ground;  // cut short: the partial character is dropped
        ground_byte(b);
        return;
      }
      utf8_cp_ = (utf8_cp_ << 6) | (b & 0x3F);
      if (--utf8_left_ > 0) return;
      state_ = State::ground;
      if (utf8_cp_ < utf8_min_ || utf8_cp_ > 0x10FFFF) return;
      if (const auto ch = cp437_from_unicode(utf8_cp_))
        keys_.push_back(Key(static_cast<char>(*ch)));
      return;
  }
}

void KeyDecoder::ground_byte(std::uint8_t b) {
  const bool after_cr = after_cr_;
  after_cr_ = false;
  if (b == 0x1b) {
    seq_ = "\x1b";
    state_ = State::esc;
  } else if (b == '\r') {
    keys_.push_back(key::enter);
    after_cr_ = true;
  } else if (b == '\n') {
    if (!after_cr) keys_.push_back(key::enter);
  } else if (b == 8 || b == 127) {
    keys_.push_back(key::backspace);
  } else if (b == 0) {
    // dropped: a lone 0 would read as the first half of a cursor or function key
  } else if (b < 0x80) {
    keys_.push_back(Key(static_cast<char>(b)));  // text, Tab, Ctrl and a letter
  } else if (b >= 0xC2 && b <= 0xF4) {
    state_ = State::utf8;
    if (b < 0xE0) {
      utf8_cp_ = b & 0x1F;
      utf8_left_ = 1;
      utf8_min_ = 0x80;
    } else if (b < 0xF0) {
      utf8_cp_ = b & 0x0F;
      utf8_left_ = 2;
      utf8_min_ = 0x800;
    } else {
      utf8_cp_ = b & 0x07;
      utf8_left_ = 3;
      utf8_min_ = 0x10000;
    }
  }
  // Any other byte above 127 is not UTF-8 and is dropped.
}

}  // namespace korvane
