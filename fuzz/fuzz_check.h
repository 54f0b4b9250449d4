#pragma once
// What a fuzz target does when a property fails: say which, and abort, which
// libFuzzer keeps as a crash with the input that caused it.
#include <cstdio>
#include <cstdlib>

namespace korvane::fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

}  // namespace korvane::fuzz
