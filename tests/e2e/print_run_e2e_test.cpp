// Print runs of the built program on a pseudo-terminal, to a spooler and to
// PDF: a run of copies and labels is one PDF handed whole to a command, a run
// of any number of copies holds no more memory as it goes, the stop key
// cancels a spooler's job and a PDF, and a program killed half-way leaves no
// PDF under a final name and no temporary after the next start.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/pty_program.h"
#include "support/temp_folder.h"

#ifdef KORVANE_PREVIEW_BINARY
#include "support/pdf_tools.h"
#endif

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::file_bytes;
using testing::put_file;
using testing::PtyProgram;
using testing::TempFolder;
using testing::VirtualTerminal;

// The sanitizers' shadow memory and quarantine make resident sizes say
// nothing of the program's own, so their build checks the rest only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memory_means_something = false;
#else
constexpr bool memory_means_something = true;
#endif

bool shows(const VirtualTerminal& vt, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (testing::text_at(vt, row, 1, 80).find(text) != std::string::npos) return true;
  return false;
}

// A kB figure ("VmHWM", "VmRSS") of a process; -1 when it is gone.
long status_kb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// The children of a process.
std::vector<pid_t> children_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> found;
  for (pid_t child; in >> child;) found.push_back(child);
  return found;
}

// Processes watched from now on, so that their ends can be waited for. A
// helper whose parent was killed dies after it, on its own time, and holds
// its files (and their locks) until it has.
class Watched {
 public:
  // By the system call itself: this glibc's pidfd_open has no C++ linkage.
  explicit Watched(const std::vector<pid_t>& pids) {
    for (const pid_t pid : pids)
      fds_.push_back(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  }
  ~Watched() {
    for (const int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

  // Whether every one has ended, waiting a generous while for each.
  bool all_ended() const {
    for (const int fd : fds_) {
      if (fd < 0) return false;
      pollfd ended{fd, POLLIN, 0};
      if (::poll(&ended, 1, 20000) != 1) return false;
    }
    return true;
  }

 private:
  std::vector<int> fds_;
};

std::set<std::string> files_in(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    names.insert(entry.path().filename().string());
  return names;
}

class PrintRunOnAPty : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"INVSETUP", "INVN"})
      fs::copy_file(fs::path(KORVANE_DATA_DIR) / name, shop / name);
  }

  // A one-item sheet from the main menu, back at the main menu.
  static void enter_a_sheet(PtyProgram& p) {
    ASSERT_TRUE(p.wait_for_text(1, 38, "MENU")) << p.log;
    p.type("NCust\r\r\r");
    p.type("Item 1\r1\r2\r\x1b");
    ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Cust"); }));
    ASSERT_TRUE(p.wait_for_text(1, 38, "MENU"));
  }

  // Print Sheet with `copies` typed at the question.
  static void print(PtyProgram& p, const std::string& copies) {
    p.type("P");
    ASSERT_TRUE(p.wait_until(
        [](const VirtualTerminal& vt) { return shows(vt, "Enter No. of Copies: "); }));
    p.type(copies + "\r");
  }

  static bool at_labels_question(const VirtualTerminal& vt) {
    return shows(vt, "Print cut-and-paste labels and envelope insert? (Y/N)");
  }

  // A script standing in for a spooler: it takes its whole input, then
  // submits it under `done`, as lp does only once its input has ended.
  fs::path spooler(const fs::path& done) {
    const fs::path script = shop / "spool.sh";
    put_file(script, "#!/bin/sh\ncat > '" + done.string() + ".part' && mv '" + done.string() +
                         ".part' '" + done.string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }

  // The most the program has held (kB) once `file` has grown past `bytes`,
  // 0 if it never does. A run holds no more memory when this stays where it
  // was early in the run: from there on, only the run's length grows.
  static long peak_once_sent(PtyProgram& p, const fs::path& file, std::uintmax_t bytes) {
    const bool sent = p.wait_until([&](const VirtualTerminal&) {
      std::error_code ec;
      return fs::file_size(file, ec) > bytes && !ec;
    });
    return sent ? status_kb(p.pid(), "VmHWM") : 0;
  }

  TempFolder temp{"korvane-print-pty"};
  const fs::path shop = fs::canonical(temp.path());
};

TEST_F(PrintRunOnAPty, AHugeRunToASpoolerHoldsNoMoreMemoryAndAStoppedJobIsNeverSubmitted) {
  const fs::path job = shop / "job";
  PtyProgram p(shop, {"--spool", spooler(job).string()});
  enter_a_sheet(p);
  print(p, "1E30");
  // Megabytes of copies reach the spooler as they are made.
  const fs::path part = job.string() + ".part";
  const long before = peak_once_sent(p, part, 1u << 20);
  const long peak = peak_once_sent(p, part, 8u << 20);
  ASSERT_GT(before, 0) << testing::text_at(p.vt, 16, 1, 40);
  ASSERT_GT(peak, 0) << testing::text_at(p.vt, 16, 1, 40);
  if (memory_means_something) {
    EXPECT_LT(peak - before, 512) << "kB grown while printing on: " << before << " to " << peak;
  }
  RecordProperty("korvane_kb_before", static_cast<int>(before));
  RecordProperty("korvane_kb_peak", static_cast<int>(peak));
  p.type("x");  // the stop key
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Load Data"); }));
  ASSERT_TRUE(p.wait_until([&](const VirtualTerminal&) { return children_of(p.pid()).empty(); }));
  EXPECT_FALSE(fs::exists(job)) << "a stopped run's job was submitted";
  EXPECT_FALSE(shows(p.vt, "Error No."));

  // A whole run is submitted whole.
  print(p, "1");
  ASSERT_TRUE(p.wait_until(at_labels_question));
  p.type("N");
  ASSERT_TRUE(p.wait_until([&](const VirtualTerminal&) { return fs::exists(job); }));
  const std::string submitted = file_bytes(job);
  EXPECT_EQ(std::count(submitted.begin(), submitted.end(), '\n'), 66);
  p.type("q");
  EXPECT_EQ(p.wait_exit(), 0);
}

#ifdef KORVANE_PREVIEW_BINARY

using testing::pdf_info;
using testing::pdf_page_count;
using testing::pdf_page_sizes;
using testing::pdf_page_text;

TEST_F(PrintRunOnAPty, TwoCopiesWithLabelsAreOnePdfOfThreePagesToThePdfSpooler) {
  const fs::path job = shop / "job.pdf";
  PtyProgram p(shop, {"--pdf-spool", spooler(job).string(), "--paper", "a4"});
  enter_a_sheet(p);
  print(p, "2");
  ASSERT_TRUE(p.wait_until(at_labels_question));
  EXPECT_FALSE(fs::exists(job)) << "the PDF goes to the command only when the run is whole";
  p.type("Y");
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
    return shows(vt, "Please ready paper in printer and press any key to continue");
  }));
  p.type(" ");
  ASSERT_TRUE(p.wait_until([&](const VirtualTerminal&) { return fs::exists(job); }));
  EXPECT_EQ(pdf_page_count(job), 3);
  EXPECT_EQ(pdf_page_sizes(job, 3), std::vector<std::string>(3, "595 x 842"));
  EXPECT_NE(pdf_page_text(job, 2).find("COPY 2 of 2"), std::string::npos);
  EXPECT_NE(pdf_page_text(job, 3).find("# 10 WINDOW ENVELOPE INSERT"), std::string::npos);
  EXPECT_NE(pdf_info(job).find("Title:           INVOICE 1001, Cust\n"), std::string::npos)
      << pdf_info(job);
  p.type("q");
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST_F(PrintRunOnAPty, AHugeRunToPdfHoldsNoMoreMemoryAndAStoppedRunMakesNoPdf) {
  const fs::path out = shop / "out";
  PtyProgram p(shop, {"--pdf-dir", out.string()});
  enter_a_sheet(p);
  print(p, "1E30");
  // korvane-preview draws as the copies come, into a temporary file.
  fs::path temporary;
  ASSERT_TRUE(p.wait_until([&](const VirtualTerminal&) {
    for (const std::string& name : files_in(out)) temporary = out / name;
    return !temporary.empty();
  }));
  EXPECT_TRUE(temporary.filename().string().starts_with(".korvane.pdf.~")) << temporary;
  const long before = peak_once_sent(p, temporary, 128u << 10);
  const long peak = peak_once_sent(p, temporary, 1u << 20);
  ASSERT_GT(before, 0);
  ASSERT_GT(peak, 0);
  const std::vector<pid_t> preview = children_of(p.pid());
  ASSERT_EQ(preview.size(), 1u);
  const long preview_peak = status_kb(preview[0], "VmHWM");
  EXPECT_GT(preview_peak, 0);
  if (memory_means_something) {
    EXPECT_LT(peak - before, 512) << "kB grown while printing on: " << before << " to " << peak;
    EXPECT_LT(preview_peak, 20 * 1024) << "kB held by korvane-preview";
  }
  RecordProperty("korvane_kb_before", static_cast<int>(before));
  RecordProperty("korvane_kb_peak", static_cast<int>(peak));
  RecordProperty("preview_kb_peak", static_cast<int>(preview_peak));
  p.type("x");
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Load Data"); }));
  EXPECT_EQ(files_in(out), std::set<std::string>{});
  EXPECT_FALSE(shows(p.vt, "Error No."));
  p.type("q");
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST_F(PrintRunOnAPty, KilledAtTheLabelsQuestionItLeavesNoPdfAndTheNextStartNoTemporary) {
  const fs::path out = shop / "out";
  // Ctrl-C typed at the question, as the terminal sends it: SIGINT to the
  // program and to korvane-preview beside it.
  for (const int sig : {SIGKILL, SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    {
      PtyProgram p(shop, {"--pdf-dir", out.string()});
      enter_a_sheet(p);
      print(p, "2");
      ASSERT_TRUE(p.wait_until(at_labels_question));
      // korvane-preview, holding the temporary it writes.
      const std::vector<pid_t> children = children_of(p.pid());
      ASSERT_EQ(children.size(), 1u);
      const Watched preview(children);
      if (sig == SIGINT)
        p.type("\x03");
      else
        ::kill(p.pid(), sig);
      const int status = p.wait_exit();
      EXPECT_TRUE(WIFSIGNALED(status)) << status;
      ASSERT_TRUE(preview.all_ended()) << "korvane-preview outlived the program";
    }
    for (const std::string& name : files_in(out))
      EXPECT_FALSE(name.ends_with(".pdf")) << name << ": a PDF under its final name";
    // The next start clears what the killed program was writing.
    PtyProgram again(shop, {"--pdf-dir", out.string()});
    ASSERT_TRUE(again.wait_for_text(1, 38, "MENU")) << again.log;
    EXPECT_EQ(files_in(out), std::set<std::string>{});
    again.type("q");
    EXPECT_EQ(again.wait_exit(), 0);
  }
}

#endif

}  // namespace
}  // namespace korvane
