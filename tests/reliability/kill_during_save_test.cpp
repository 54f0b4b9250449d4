// A child saves INVSETUP and INVN in a loop, each in turn with one of two
// contents, and is killed at a random moment. Afterwards each file is whole:
// the old contents or the new, never a mix, a cut or an empty file. At most the
// one temporary file being written when the kill came is left behind, and the
// clearing of leftovers that start-up does removes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/serial_file.h"
#include "platform/posix_disk.h"
#include "setup/setup_file.h"
#include "support/memory_disk.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::file_bytes;
using testing::MemoryDisk;
using testing::TempFolder;

constexpr int kills = 300;

// Two setups of different lengths, so a cut or a mix of them shows.
Setup setup_of(int which) {
  Setup s;
  s.colour_scheme = which == 0 ? "3" : "1";
  s.company_name = which == 0 ? "Acme" : "Acme Hardware and Garden Supplies, Incorporated";
  s.default_comment = "Thank you for your order";
  s.city_tax_rate = which == 0 ? 0.07f : 0.0625f;
  s.line_style_char = 196;
  s.letterhead_tab = 40;
  s.disclaimer_1 = which == 0 ? "" : "All sales final.";
  return s;
}
const SerialNumber serials[] = {SerialNumber(1001), SerialNumber(9007199254740992.0)};

// The bytes each save gives, from the disk in memory.
std::string setup_bytes(int which) {
  MemoryDisk disk;
  write_setup(disk, setup_of(which));
  return disk.files["INVSETUP"];
}
std::string serial_bytes(int which) {
  MemoryDisk disk;
  write_serial(disk, serials[which]);
  return disk.files["INVN"];
}

// In the child: saves both files over and over, saying when the first round is done.
[[noreturn]] void save_forever(const fs::path& folder, int ready) {
  PosixDisk disk;
  disk.set_drive('C', folder);
  for (long round = 0;; ++round) {
    const int which = static_cast<int>(round % 2);
    write_setup(disk, setup_of(which));
    write_serial(disk, serials[which]);
    if (round == 0) {
      const char byte = 1;
      if (::write(ready, &byte, 1) != 1) ::_exit(2);
    }
  }
}

// The temporary files left in the folder (hidden, as the disk names them).
std::vector<fs::path> temporaries_in(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path());
  return found;
}

TEST(KillDuringSave, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  const std::string setups[] = {setup_bytes(0), setup_bytes(1)};
  const std::string invns[] = {serial_bytes(0), serial_bytes(1)};
  ASSERT_NE(setups[0].size(), setups[1].size());
  TempFolder folder("korvane-kill");
  testing::put_file(folder / "INVSETUP", setups[0]);
  testing::put_file(folder / "INVN", invns[0]);

  std::mt19937 random(13);
  int seen_new[2] = {0, 0};
  int left_behind = 0;
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      save_forever(folder.path(), ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    const std::string setup = file_bytes(folder / "INVSETUP");
    const std::string invn = file_bytes(folder / "INVN");
    ASSERT_TRUE(setup == setups[0] || setup == setups[1]) << "INVSETUP is broken:\n" << setup;
    ASSERT_TRUE(invn == invns[0] || invn == invns[1]) << "INVN is broken: " << invn;
    seen_new[0] += setup == setups[1];
    seen_new[1] += invn == invns[1];
    const std::size_t left = temporaries_in(folder.path()).size();
    ASSERT_LE(left, 1u);
    left_behind += static_cast<int>(left);
    // The next start clears it away.
    PosixDisk disk;
    disk.set_drive('C', folder.path());
    disk.remove_leftover_temporaries();
    ASSERT_TRUE(temporaries_in(folder.path()).empty());
  }
  // The kills fell on both contents, so both were really written.
  EXPECT_GT(seen_new[0], 0);
  EXPECT_GT(seen_new[1], 0);
  EXPECT_LT(seen_new[0], kills);
  // And some fell while a temporary file was being written.
  EXPECT_GT(left_behind, 0);
}

}  // namespace
}  // namespace korvane
