// Any file where a journal is looked for: another program's database, a
// damaged or cut journal, bytes of any kind. Opened as `korvane journal`
// opens it and as the program does, it is refused in one line and left as
// it was, or taken: then every view reads it, ending with status 0 or 1.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/errors.h"
#include "fuzz_check.h"
#include "cli/journal_command.h"
#include "platform/sqlite_journal.h"

using korvane::fuzz::check;
using namespace korvane;

namespace {

const std::string& journal_path() {
  static const std::string path = "/tmp/korvane-fuzz-file-" + std::to_string(::getpid()) + ".db";
  return path;
}

void remove_journal() {
  for (const char* tail : {"", "-wal", "-shm", "-journal"})
    std::remove((journal_path() + tail).c_str());
}

std::string file_bytes() {
  std::ifstream in(journal_path(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool removed_at_exit = [] {
    journal_path();
    return std::atexit(remove_journal) == 0;
  }();
  check(removed_at_exit, "the journal file goes at the end");
  const std::string given(reinterpret_cast<const char*>(data), size);
  for (const JournalAccess access : {JournalAccess::read, JournalAccess::create}) {
    remove_journal();
    {
      std::ofstream out(journal_path(), std::ios::binary);
      out << given;
    }
    OpenedJournal opened = open_sqlite_journal(journal_path(), access);
    if (!opened.journal) {
      check(!opened.refusal.empty() && opened.refusal.find('\n') == std::string::npos,
            "a refusal is one line");
      check(file_bytes() == given, "a refused file is left as it was");
      continue;
    }
    std::FILE* null = std::fopen("/dev/null", "w");
    const char* views[][2] = {{nullptr, nullptr}, {"--csv", nullptr}, {"--json", nullptr},
                              {"--summary", "day"}, {"--check", nullptr}};
    for (const auto& v : views) {
      std::vector<std::string> args;
      for (const char* a : v)
        if (a) args.emplace_back(a);
      JournalCommand command;
      check(!parse_journal_command(args, command), "the views' options are taken");
      const int status = run_journal_command(*opened.journal, command, false, null, null);
      check(status == 0 || status == 1, "a view ends with 0 or 1");
    }
    std::fclose(null);
  }
  return 0;
}
