/*
 * Runs init_folder against temporary folders and checks its status, its two output streams and the
 * files it leaves, then checks the hint that tells an operator how to run it. The fixture lays out
 * a small delivered folder, and its init() helper captures both streams anew on each call. The
 * tests compare whole messages, so wording and file order are part of what is fixed here.
 */
#include "platform/init_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::file_bytes;
using testing::put_file;
using testing::TempFolder;

class InitFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    put_file(delivered / "INVSETUP", "\"delivered setup\"\r\n");
    put_file(delivered / "INVN", "1001\r\n");
    fs::create_directories(delivered / "not-a-file");  // only files are delivered
  }

  // What a stdio stream took, as text.
  class Captured {
   public:
    Captured() : file_(::open_memstream(&data_, &size_)) {}
    // The close comes first, since it may still write to the buffer that is then freed.
    ~Captured() {
      std::fclose(file_);
      std::free(data_);
    }
    // A copy would close the stream and free the buffer a second time.
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    std::FILE* file() const { return file_; }
    std::string text() {
      // data_ and size_ are only up to date after a flush.
      std::fflush(file_);
      return std::string(data_, size_);
    }

   private:
    // Members are initialised in the order declared, so these two come before file_; after it,
    // their initialisers would overwrite what open_memstream had stored.
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
  };

  // Replaces out and err with the text of this call alone, so a test can call it repeatedly
  // without clearing them.
  int init(const fs::path& folder, const std::optional<fs::path>& from) {
    Captured o, e;
    const int status = init_folder(folder, from ? std::optional(from->string()) : std::nullopt,
                                   o.file(), e.file());
    out = o.text();
    err = e.text();
    return status;
  }
  int init(const fs::path& folder) { return init(folder, delivered); }
  static std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }
  std::string copied(const fs::path& folder, const std::string& name) const {
    return "copied " + (delivered / name).string() + " to " + (folder / name).string() + "\n";
  }

  TempFolder temp{"korvane-init"};
  // Both paths are built from temp and must stay declared after it. Neither folder exists yet:
  // SetUp fills the delivered one, and the shop is left to each test.
  const fs::path delivered = temp / "share" / "korvane";
  const fs::path shop = temp / "shop";
  std::string out, err;
};

TEST_F(InitFolderTest, AFreshFolderGetsEveryDeliveredFileAndNothingElse) {
  fs::create_directory(shop);
  EXPECT_EQ(init(shop), 0);
  // INVN is reported before INVSETUP, by name, not in the order SetUp wrote them.
  EXPECT_EQ(out, copied(shop, "INVN") + copied(shop, "INVSETUP"));
  EXPECT_EQ(err, "");
  EXPECT_EQ(names_in(shop), (std::set<std::string>{"INVN", "INVSETUP"}));
  EXPECT_EQ(file_bytes(shop / "INVSETUP"), "\"delivered setup\"\r\n");
  EXPECT_EQ(file_bytes(shop / "INVN"), "1001\r\n");
  // Made as the operator's own tools would make a file, not private to them.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat((shop / "INVSETUP").c_str(), &st), 0);
  // With a mask of 022, for example, the copy must have mode 0644.
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(InitFolderTest, AFileAlreadyThereIsKeptWhateverItHolds) {
  put_file(shop / "INVSETUP", "");  // even empty, it is the operator's
  // The link leads nowhere, so a check that follows links would call INVN missing; the name itself
  // has to count as taken.
  fs::create_symlink(temp / "nowhere", shop / "INVN");
  EXPECT_EQ(init(shop), 0);
  EXPECT_EQ(out, "kept " + (shop / "INVN").string() + ", which is already there\nkept " +
                     (shop / "INVSETUP").string() + ", which is already there\n");
  EXPECT_EQ(file_bytes(shop / "INVSETUP"), "");
  EXPECT_TRUE(fs::is_symlink(shop / "INVN"));
  EXPECT_FALSE(fs::exists(temp / "nowhere"));  // the link was not followed
  EXPECT_EQ(names_in(shop), (std::set<std::string>{"INVN", "INVSETUP"}));

  // Only what is missing is copied.
  fs::remove(shop / "INVN");
  EXPECT_EQ(init(shop), 0);
  EXPECT_EQ(out, copied(shop, "INVN") + "kept " + (shop / "INVSETUP").string() +
                     ", which is already there\n");
}

TEST_F(InitFolderTest, AMissingFolderIsMadeWithItsParentsAndNamedInFull) {
  const fs::path deep = shop / "2024" / "march";
  // The trailing "." must not show up in the messages, which name the folder without it.
  EXPECT_EQ(init(deep / "."), 0);
  EXPECT_EQ(out, "made the folder " + deep.string() + "\n" + copied(deep, "INVN") +
                     copied(deep, "INVSETUP"));
  EXPECT_EQ(file_bytes(deep / "INVN"), "1001\r\n");
}

TEST_F(InitFolderTest, FailuresAreOneLineWithStatus1) {
  put_file(temp / "a-file", "x");
  fs::create_directories(temp / "empty-share");
  struct Case {
    std::optional<fs::path> delivered;
    fs::path folder;
    std::string error;
  };
  // The first three cases fail on the source and the rest on the destination. A source folder
  // counts as found only if it holds INVSETUP, so an empty one and a missing one give the same
  // message.
  const Case cases[] = {
      {std::nullopt, shop,
       "korvane: cannot find the delivered files: the program's own location is unknown\n"},
      {temp / "empty-share", shop,
       "korvane: cannot find the delivered files: no INVSETUP in " +
           (temp / "empty-share").string() + "\n"},
      {temp / "no-share", shop,
       "korvane: cannot find the delivered files: no INVSETUP in " + (temp / "no-share").string() +
           "\n"},
      {delivered, temp / "a-file" / "shop",
       "korvane: cannot make the folder " + (temp / "a-file" / "shop").string() +
           ": Not a directory\n"},
      {delivered, temp / "a-file",
       "korvane: cannot make the folder " + (temp / "a-file").string() + ": Not a directory\n"},
      // A folder nobody may write in, root included.
      {delivered, "/proc", "korvane: cannot write in /proc: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(init(c.folder, c.delivered), 1);
    EXPECT_EQ(err, c.error);
    EXPECT_EQ(out, "");
  }
  // Three cases name the shop, yet it was not made: the delivered files are looked for before any
  // folder is created.
  EXPECT_FALSE(fs::exists(shop));
}

// The hint gets shorter as the folder gets longer. With replace set and no folder the long form
// takes 77 columns; " shop" would make it 82, so the short form is used.
TEST(InitHint, NamesTheCommandForTheFolderInOneLineOf80Columns) {
  const std::string sixty(60, 'x');
  const std::string hundred(100, 'y');
  struct Case {
    std::string folder;
    bool replace;
    std::string hint;
  };
  // Names with a space, quote, dollar or tilde are quoted for the shell, a quote inside being
  // written as '\''. The 60 x's after "Run: korvane --init " fill exactly 80 columns; 100 y's
  // cannot fit, so the folder is left out.
  const Case cases[] = {
      {"", false, "To copy the delivered files there, run: korvane --init"},
      {"", true, "To start again from the delivered copy, move it aside and run: korvane --init"},
      {"shop", false, "To copy the delivered files there, run: korvane --init shop"},
      {"/srv/shop-2/a_b.c", false,
       "To copy the delivered files there, run: korvane --init /srv/shop-2/a_b.c"},
      {"my shop", false, "To copy the delivered files there, run: korvane --init 'my shop'"},
      {"Joe's $HOME", false,
       "To copy the delivered files there, run: korvane --init 'Joe'\\''s $HOME'"},
      {"~/shop", false, "To copy the delivered files there, run: korvane --init '~/shop'"},
      {"shop", true, "Move it aside and run: korvane --init shop"},
      {sixty, false, "Run: korvane --init " + sixty},
      {hundred, false, "Run korvane --init with the folder named above."},
      {hundred, true, "Move it aside, then run korvane --init with the folder named above."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string hint = init_hint(c.folder, c.replace);
    EXPECT_EQ(hint, c.hint);
    EXPECT_LE(hint.size(), 80u);
  }
}

}  // namespace
}  // namespace korvane
