#pragma once
// The error number a failing operation raises, for tests of error paths.
#include "base/errors.h"

namespace korvane::testing {

// Runs `operation`; gives the number of the RunError it throws, or 0 when it
// returns normally.
int error_of(auto&& operation) {
  try {
    operation();
  } catch (const RunError& e) {
    return e.number;
  }
  return 0;
}

}  // namespace korvane::testing
