// The Debian package that `make package` builds: what it holds, what it
// depends on, and that the program it unpacks finds its delivered files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using korvane::testing::file_bytes;
using korvane::testing::Outcome;
using korvane::testing::run_binary;
using korvane::testing::TempFolder;

// Has CPack build the .deb anew for every test, in that test's own temporary folder, then judges
// the result from outside with dpkg-deb: its listing, its control fields and an unpacked tree from
// which the program is run. SetUp must leave deb pointing at the package before a body uses it;
// when dpkg-deb is missing or the build fails, GoogleTest doesn't run the body. Nothing is
// installed on the machine, so paths under the unpacked tree stand for those under the real root.
class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v dpkg-deb >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "dpkg-deb is missing";
    const Outcome made = run_binary(
        KORVANE_CPACK,
        {"-G", "DEB", "--config", KORVANE_BUILD_DIR "/CPackConfig.cmake", "-B", root.string()});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    // The iterator doesn't descend, so only a package lying directly in root is found, not
    // whatever CPack stages in folders below it.
    for (const auto& entry : fs::directory_iterator(root))
      if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << made.out;
  }

  // dpkg-deb ACTION PACKAGE [MORE]
  Outcome dpkg_deb(const std::string& action, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{action, deb.string()};
    args.insert(args.end(), more.begin(), more.end());
    return run_binary("/usr/bin/dpkg-deb", args);
  }

  TempFolder temp{"korvane-deb"};
  // Must stay declared after temp: members are initialised in declaration order, and canonical
  // needs a folder that exists. It also resolves symbolic links, which matters where printed paths
  // are compared as text.
  const fs::path root = fs::canonical(temp.path());
  fs::path deb;
};

TEST_F(DebianPackage, HoldsTheProgramItsFilesAndItsManualUnderUsr) {
  // rfind from position 0 can match only at the start, so this is a prefix test; whatever follows
  // the version is left open.
  EXPECT_EQ(deb.filename().string().rfind("korvane_" KORVANE_VERSION "_", 0), 0u) << deb;

  const Outcome listed = dpkg_deb("-c");
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::map<std::string, std::string> modes;  // path -> mode column
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) {
    // For "-rwxr-xr-x root/root 5 ... ./usr/bin/korvane" the match is the space before "./", so
    // path + 1 makes the key "./usr/bin/korvane" and the first ten characters give the type and
    // permissions.
    const std::size_t path = line.find(" ./");
    ASSERT_NE(path, std::string::npos) << line;
    modes[line.substr(path + 1)] = line.substr(0, 10);
  }
  for (const char* file :
       {"./usr/bin/korvane", "./usr/share/korvane/INVSETUP", "./usr/share/korvane/INVN",
        "./usr/share/man/man1/korvane.1.gz", "./usr/share/doc/korvane/README.md",
        "./usr/share/doc/korvane/docs/ARCHITECTURE.md"}) {
    EXPECT_TRUE(modes.contains(file)) << file << "\n" << listed.out;
  }
  // operator[] gives an absent path an empty mode, so a missing file fails here too.
  EXPECT_EQ(modes["./usr/bin/korvane"], "-rwxr-xr-x");
#ifdef KORVANE_PREVIEW_BINARY
  // Print to PDF runs it from the program's own folder.
  EXPECT_EQ(modes["./usr/bin/korvane-preview"], "-rwxr-xr-x") << listed.out;
#endif
  EXPECT_EQ(modes["./usr/share/korvane/INVSETUP"], "-rw-r--r--");
  for (const auto& [path, mode] : modes)
    EXPECT_TRUE(path == "./" || path.starts_with("./usr/")) << path;
}

// The line of the control field `name` ("Depends"), or "".
std::string field_line(const std::string& fields, const std::string& name) {
  // The leading newline ties the name to the start of a line, so "Depends" doesn't match inside
  // "Pre-Depends: ". It also means a field on the very first line is not found.
  const std::size_t at = fields.find("\n" + name + ": ");
  if (at == std::string::npos) return "";
  // In "Package: korvane\nDepends: libc6\n" at is 16 and the next newline is at 31, so 31 - 16 - 1
  // = 14 characters are taken: "Depends: libc6". With no closing newline, substr stops at the end
  // of the text.
  return fields.substr(at + 1, fields.find('\n', at + 1) - at - 1);
}

TEST_F(DebianPackage, NamesItselfAndWhatThePreviewNeeds) {
  const Outcome fields = dpkg_deb("-f");
  ASSERT_EQ(fields.status, 0) << fields.err;
  EXPECT_NE(fields.out.find("Package: korvane\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("Version: " KORVANE_VERSION "\n"), std::string::npos) << fields.out;
#ifdef KORVANE_PREVIEW_BINARY
  // The program is static; korvane-preview draws with cairo and the font.
  const std::string depends = field_line(fields.out, "Depends");
  for (const char* library : {"libc6", "libcairo2", "libfontconfig1"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << fields.out;
  EXPECT_NE(field_line(fields.out, "Recommends").find("fonts-dejavu-core"), std::string::npos)
      << fields.out;
#else
  GTEST_SKIP() << "without the preview the static program depends on nothing";
#endif
}

// The static program carries SQLite; Debian asks that the package say whose.
TEST_F(DebianPackage, DeclaresTheSqliteItIsBuiltWith) {
  const std::string built_with = KORVANE_SQLITE_BUILT_USING;
  if (built_with.empty()) GTEST_SKIP() << "a program that carries no SQLite of Debian's";
  const Outcome fields = dpkg_deb("-f");
  ASSERT_EQ(fields.status, 0) << fields.err;
  EXPECT_TRUE(built_with.starts_with("sqlite3 (= ")) << built_with;
  EXPECT_EQ(field_line(fields.out, "Built-Using"), "Built-Using: " + built_with) << fields.out;
}

TEST_F(DebianPackage, TheUnpackedProgramInitsAFolderFromItsOwnShare) {
  const fs::path unpacked = root / "unpacked";
  const Outcome x = dpkg_deb("-x", {unpacked.string()});
  ASSERT_EQ(x.status, 0) << x.err;
  const fs::path shop = root / "shop";
  const Outcome r = run_binary(unpacked / "usr/bin/korvane", {"--init", shop.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  const fs::path share = unpacked / "usr/share/korvane";
  // The whole output is compared, so the order of the copies counts, and the source paths show
  // that the files came from the unpacked share.
  EXPECT_EQ(r.out, "made the folder " + shop.string() + "\ncopied " + (share / "INVN").string() +
                       " to " + (shop / "INVN").string() + "\ncopied " +
                       (share / "INVSETUP").string() + " to " + (shop / "INVSETUP").string() +
                       "\n");
  EXPECT_EQ(file_bytes(shop / "INVSETUP"), file_bytes(fs::path(KORVANE_DATA_DIR) / "INVSETUP"));
}

TEST_F(DebianPackage, HasItsCopyrightAndChangelogAndPassesLintian) {
  const fs::path unpacked = root / "unpacked";
  ASSERT_EQ(dpkg_deb("-x", {unpacked.string()}).status, 0);
  const std::string copyright = file_bytes(unpacked / "usr/share/doc/korvane/copyright");
  EXPECT_TRUE(copyright.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
      << copyright;
  EXPECT_NE(copyright.find("\nFiles: *\n"), std::string::npos);
  EXPECT_NE(copyright.find("\nLicense: "), std::string::npos);
  const Outcome changelog = run_binary(
      "/bin/gzip", {"-dc", (unpacked / "usr/share/doc/korvane/changelog.gz").string()});
  EXPECT_EQ(changelog.status, 0) << changelog.err;
  EXPECT_TRUE(changelog.out.starts_with("korvane (" KORVANE_VERSION ") ")) << changelog.out;

  if (std::system("command -v lintian >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "lintian is missing (tools/install-deps installs it)";
  const Outcome lint = run_binary("/usr/bin/lintian", {"--no-cfg", deb.string()});
  // "E: " starts each error, "W: " each warning.
  EXPECT_EQ(("\n" + lint.out).find("\nE: "), std::string::npos) << lint.out << lint.err;
  // The newline put in front lets a tag on the first line of output match as well.
  EXPECT_EQ(("\n" + lint.out).find("\nW: "), std::string::npos) << lint.out << lint.err;
}

}  // namespace
