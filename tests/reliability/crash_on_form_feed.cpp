// For the test build korvane_crashing: Form Feed 1 Page crashes the program
// with SIGSEGV, as an invalid memory access would, so that a test can see what
// a crash leaves of the terminal. The signal is raised rather than caused, so
// that the sanitizers' own reports do not stand in its way. The build links
// this in with --wrap in place of the command, so the program's own code is
// the same as in korvane.
#include <csignal>

namespace korvane {
class PrinterChannel;
}

extern "C" void __wrap__ZN7korvane14form_feed_pageERNS_14PrinterChannelE(korvane::PrinterChannel*) {
  std::raise(SIGSEGV);
}
