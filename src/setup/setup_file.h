#pragma once
// INVSETUP: the setup record as nine lines of record items. Needs only a
// disk, so any program (or test) can read and write it without a
// terminal.
#include "base/ports.h"
#include "records/setup_record.h"

namespace korvane {

// The whole file into a fresh record; a file that ends early throws RunError 62
// and a missing one 53. A letterhead tab of 0 reads as 40.
Setup read_setup(DiskPort& disk);
// Replaces INVSETUP with `setup`; a failed write leaves the old file as it was.
void write_setup(DiskPort& disk, const Setup& setup);

}  // namespace korvane
