/*
 * Queues text as one-character keys and hands them out in order, with nullopt once none is left.
 */
#include "support/fakes.h"

namespace korvane::testing {

void FakeKeyboard::type(std::string_view text) {
  for (char c : text) keys.emplace_back(1, c);
}

std::optional<std::string> FakeKeyboard::take_key() {
  if (keys.empty()) return std::nullopt;
  std::string k = std::move(keys.front());
  keys.pop_front();
  return k;
}

}  // namespace korvane::testing
