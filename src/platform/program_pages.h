#pragma once

namespace korvane {

// Gives back to the file the pages of the program's own code
// that are mapped in this process; those still in use come back at their
// next touch. Start-up runs code that never runs again, and the kernel maps a
// binary's pages in blocks around each fault, so this keeps the peak low
// before a large new piece of code (the journal's database) comes in.
void release_program_pages();

}  // namespace korvane
