#pragma once
// Runs a program with no terminal anywhere (standard input from /dev/null,
// standard output and error to files) and gives what it did, for tests of a
// command line.
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::testing {

struct Outcome {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// `binary` with `args`, in the folder `folder` (empty: the test's own).
Outcome run_binary(const std::filesystem::path& binary, const std::vector<std::string>& args,
                   const std::filesystem::path& folder = {});

}  // namespace korvane::testing
