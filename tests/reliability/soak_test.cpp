// A short keystroke soak as part of the test run; tests/reliability/soak runs
// the long one.
#include "reliability/soak.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane::testing {
namespace {

std::string joined(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) out += k + " ";
  return out;
}

TEST(KeystrokeSoak, RandomKeysKeepEveryInvariant) {
  constexpr long keys = 3000;
  for (std::uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const SoakResult r = run_soak({.seed = seed, .keys = keys});
    ASSERT_EQ(r.failure, "") << "after the keys " << joined(r.recent_keys);
    EXPECT_EQ(r.keys, keys);
    // The keys went past the main menu: the program was quit and started
    // again, and it wrote files that were read back.
    EXPECT_GT(r.program_runs, 1);
    EXPECT_GT(r.files_loaded, 0);
  }
}

TEST(KeystrokeSoak, AProgramThatStopsTakingKeysIsAHang) {
  // With a budget of three port calls, the main menu cannot draw and wait for the next key.
  const SoakResult r = run_soak({.seed = 1, .keys = 10, .step_budget = 3});
  EXPECT_NE(r.failure.find("the program hangs"), std::string::npos) << r.failure;
  EXPECT_LT(r.keys, 10);
}

}  // namespace
}  // namespace korvane::testing
