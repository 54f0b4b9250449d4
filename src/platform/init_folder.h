#pragma once
// `korvane --init`: makes a working folder ready by copying into it the
// delivered files it lacks. A file already there is never replaced, whatever
// it holds; each file is written under a temporary name and moved into place
// only when complete, and only if the name is still free, so a failure never
// leaves a half-written INVSETUP that a later --init would then keep.
#include <cstdio>
#include <optional>
#include <string>

namespace korvane {

// Copies every file of `delivered` that `folder` lacks, making `folder` (and
// its parents) when missing. Says what it did on `out`, one line per file
// (and one for a folder it made); a failure is one line on `err` and stops
// the work. Gives the exit status: 0 done, 1 failed.
int init_folder(const std::string& folder, const std::optional<std::string>& delivered,
                std::FILE* out, std::FILE* err);

// The last line of the report of a setup file that is missing (or, with
// `replace`, unusable): the command that puts the delivered files there, for
// the working folder `folder` as the operator named it (empty: the current
// folder). Never longer than 80 columns.
std::string init_hint(const std::string& folder, bool replace);

}  // namespace korvane
