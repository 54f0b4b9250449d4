// Any byte stream, cut into pieces that arrive at any times, with timeouts in
// between. Every key that comes out is one the program knows (one character
// other than 0, or a scan code of the table), no byte gives more than
// two keys, a timeout at the deadline settles whatever was pending, and after
// that every sequence of the table is read as its key again, whatever came
// before.
//
// Input: first an ESCDELAY setting (a length byte and its text), which gives
// the Esc timeout, 1 to 10000 ms; then piece by piece a control word (low bit:
// 1 a timeout, 0 bytes; the rest: milliseconds since the last piece), then for
// bytes a length byte and that many bytes.
#include "console/key_decoder.h"

#include "fuzz_input.h"

#include <cstdint>
#include <set>
#include <string>

#include "fuzz_check.h"

using korvane::KeyDecoder;
using korvane::fuzz::check;

namespace {

void check_key(korvane::Key key) {
  static const std::set<int> scans = [] {
    std::set<int> s;
    for (const auto& seq : korvane::key_sequences()) s.insert(seq.key.scan);
    return s;
  }();
  check(!key.none(), "a lone 0 is never a key");
  if (key.scan == 0) return;
  check(key.character == '\0', "a key is one character, or no character and a scan code");
  check(scans.count(key.scan) == 1, "the scan code is one of the table");
}

std::size_t drain(KeyDecoder& decoder) {
  std::size_t n = 0;
  while (auto key = decoder.take_key()) {
    check_key(*key);
    ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::fuzz::Input input(data, size);
  const std::string escdelay = input.ConsumeBytesAsString(input.ConsumeIntegral<std::uint8_t>());
  const std::int64_t esc_timeout = KeyDecoder::esc_timeout_from_setting(escdelay.c_str());
  check(esc_timeout >= 1 && esc_timeout <= 10000, "the Esc timeout is 1 to 10000 ms");
  KeyDecoder decoder(esc_timeout);
  std::int64_t now = 0;
  std::size_t bytes = 0, keys = 0;
  while (input.remaining_bytes() > 0) {
    const auto control = input.ConsumeIntegral<std::uint16_t>();
    now += control >> 1;
    if (control & 1) {
      const auto due = decoder.deadline();
      decoder.timeout(now);
      if (due && now >= *due) check(!decoder.deadline(), "a timeout at the deadline settles it");
    } else {
      const std::string piece = input.ConsumeBytesAsString(input.ConsumeIntegral<std::uint8_t>());
      decoder.feed(piece, now);
      bytes += piece.size();
    }
    keys += drain(decoder);
    check(keys <= 2 * bytes, "no byte gives more than two keys");
  }

  // Settle, then every sequence of the table reads as its key.
  now += esc_timeout;
  decoder.timeout(now);
  check(!decoder.deadline(), "nothing waits after the timeout");
  drain(decoder);
  for (const auto& seq : korvane::key_sequences()) {
    decoder.feed(seq.bytes, now);
    decoder.timeout(now);  // not yet due: the sequence is complete anyway
    const auto key = decoder.take_key();
    check(key && *key == seq.key && key->scan != 0, "a sequence of the table reads as its key");
    check(!decoder.take_key(), "a sequence gives one key");
  }
  return 0;
}
