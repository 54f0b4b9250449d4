// For the test build korvane_crashing: Form Feed 1 Page crashes the program
// with a real invalid memory access, so that a test can see what a crash
// leaves of the terminal. The build links this in with --wrap in place of
// the command, so the program's own code is the same as in korvane.
namespace korvane {
struct Program;
}

extern "C" void __wrap__ZN7korvane14form_feed_pageERNS_7ProgramE(korvane::Program*) {
  static int* volatile nowhere = nullptr;
  *nowhere = 1;
}
