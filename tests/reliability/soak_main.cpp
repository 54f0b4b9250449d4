// The long keystroke soak: korvane_soak [SEEDS [KEYS [FIRST_SEED]]] runs SEEDS
// seeds of KEYS keys each (default 10 seeds of 100,000 keys, a million in all).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reliability/soak.h"

// Arguments are positional, so naming the first seed means giving the two counts before it: "3 500
// 7" runs seeds 7, 8 and 9 with 500 keys each.
int main(int argc, char** argv) {
  using namespace korvane::testing;
  const long seeds = argc > 1 ? std::atol(argv[1]) : 10;
  const long keys = argc > 2 ? std::atol(argv[2]) : 100'000;
  const long first = argc > 3 ? std::atol(argv[3]) : 1;
  long total = 0;
  int failed = 0;
  for (long seed = first; seed < first + seeds; ++seed) {
    const SoakResult r = run_soak({.seed = static_cast<std::uint64_t>(seed), .keys = keys});
    // Counts the keys the program took, so a seed that fails early adds fewer than it was asked
    // for.
    total += r.keys;
    std::printf(
        "seed %ld: %ld keys, %ld checks, %ld starts, %ld errors reported, %ld files loaded "
        "(%ld documents), %ld print runs (%ld whole forms checked)%s\n",
        seed, r.keys, r.checks, r.program_runs, r.errors_reported, r.files_loaded,
        r.documents_loaded, r.print_runs, r.forms_checked, r.failure.empty() ? "" : ": FAILED");
    // A failed seed doesn't end the loop; the later seeds still run, and the exit code is 1 if one
    // or more failed.
    if (!r.failure.empty()) {
      ++failed;
      std::printf("  %s\n  after the keys:", r.failure.c_str());
      for (const std::string& k : r.recent_keys) std::printf(" %s", k.c_str());
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  std::printf("%ld keys soaked over %ld seeds, %d failed\n", total, seeds, failed);
  return failed == 0 ? 0 : 1;
}
