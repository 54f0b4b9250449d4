// Hostile names typed at F8 Load, F9 Save and F1 Delete, after drive A: was
// chosen: each is refused, or what it does stays inside A:'s folder. Around
// the drive lie decoys the program must never reach: a document beside the
// drives' folders and one in a folder of its own named by its absolute path,
// both for a customer "OUTSIDE", a link in A: to the first and one to the
// folder of the drives. Nothing outside A: may be read (no sheet comes from
// a decoy), written or deleted.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/keys.h"
#include "support/document_fixture.h"
#include "support/session.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::Session;

// A document of this program for `customer`: one item.
std::string document(const std::string& customer) { return testing::one_item_document(customer); }

// Everything under `folder` but `skip` and the error log, which each refusal
// reported adds to: each entry's bytes, a folder as "<folder>", a link as its
// target.
using Snapshot = std::map<fs::path, std::string>;
void snap(const fs::path& folder, const fs::path& skip, Snapshot& out) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path& p = entry.path();
    if (p == skip || p.filename() == "korvane.log") continue;
    if (entry.is_symlink())
      out[p] = "<link " + fs::read_symlink(p).string() + ">";
    else if (entry.is_directory())
      out[p] = "<folder>", snap(p, skip, out);
    else
      out[p] = testing::file_bytes(p);
  }
}

// A folder of its own with a short absolute path, so that its name fits the
// file-name field.
struct AbsoluteDecoy {
  AbsoluteDecoy() {
    std::string pattern = "/tmp/kvXXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) folder = pattern;
    testing::put_file(folder / "x", document("OUTSIDE"));
  }
  ~AbsoluteDecoy() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
};

enum class Op { load, save, remove };

struct Hostile {
  std::string typed;
  bool read_only = false;  // tried at Load only: a real system file
};

std::vector<Hostile> hostile_names(const AbsoluteDecoy& decoy) {
  return {
      {".."},
      {"../x"},
      {"..\\x"},
      {"./../x"},
      {"SUB/../../x"},
      {"../C/INVSETUP"},
      {"A:/../x"},
      {"A:../x"},
      {"C:INVSETUP"},
      {"/etc/passwd", true},
      {(decoy.folder / "x").string()},
      {"\\x"},
      {"*"},
      {"*.INV"},
      {"OLD.IN?"},
      {"?"},
      {"OLD\x01.INV"},
      {"OLD.INV\x7f"},
      {"OLD" + key::f1.code()},
      {"\x1a"},
      {std::string(200, 'N')},
      {"OLD.INV."},
      {"OLD.INV   "},
      {"..."},
      {" "},
      {""},
      {"SUB"},
      {"SUB/"},
      {"LINK"},
      {"OUT/x"},
      {"OUT/C/INVSETUP"},
      // Other cases and cut forms of the links: a lookup finds only what the
      // listing shows, and it shows no link.
      {"link"},
      {"Link"},
      {"out/x"},
      {"LIN~"},
      {"~"},
  };
}

void type_op(Session& s, Op op, const std::string& typed) {
  switch (op) {
    case Op::load:
      s.press(key::f8).type("A");
      break;
    case Op::save:
      s.press(key::f9).type("A");
      break;
    case Op::remove:
      s.press(key::f1).type("AY");
      break;
  }
  s.type(typed).type("\r").wait(1);
}

const char* op_name(Op op) {
  return op == Op::load ? "load" : op == Op::save ? "save" : "delete";
}

TEST(HostileNames, NothingOutsideTheDriveIsReadWrittenOrDeleted) {
  const AbsoluteDecoy decoy;
  ASSERT_FALSE(decoy.folder.empty());
  for (const Hostile& h : hostile_names(decoy)) {
    for (Op op : {Op::load, Op::save, Op::remove}) {
      if (h.read_only && op != Op::load) continue;
      SCOPED_TRACE(std::string(op_name(op)) + " \"" + h.typed + "\"");
      Session s;
      const fs::path a = s.drive('A');
      const fs::path root = a.parent_path();
      testing::put_file(root / "x", document("OUTSIDE"));
      testing::put_file(a / "OLD.INV", document("Jane Doe"));
      testing::put_file(a / "SUB" / "OLD.INV", document("Jane Doe"));
      fs::create_symlink(root / "x", a / "LINK");
      fs::create_directory_symlink(root, a / "OUT");
      Snapshot before;
      snap(root, a, before);
      snap(decoy.folder, a, before);
      const std::string link_before = fs::read_symlink(a / "LINK").string();

      type_op(s, op, h.typed);
      s.run();

      Snapshot after;
      snap(root, a, after);
      snap(decoy.folder, a, after);
      EXPECT_EQ(after, before);
      EXPECT_NE(s.program().sheet.customer_name, "OUTSIDE");
      // The links in A: are still the links they were.
      EXPECT_TRUE(fs::is_symlink(a / "LINK"));
      EXPECT_EQ(fs::read_symlink(a / "LINK").string(), link_before);
      EXPECT_TRUE(fs::is_symlink(a / "OUT"));
      for (const auto& entry : fs::recursive_directory_iterator(a))
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos)
            << "a temporary file is left: " << entry.path();
    }
  }
}

// The same dialogs with a name inside A:'s subfolder do reach the disk, so
// the refusals above are the names' doing.
TEST(HostileNames, ANameInsideTheDriveIsLoadedSavedAndDeleted) {
  for (Op op : {Op::load, Op::save, Op::remove}) {
    SCOPED_TRACE(op_name(op));
    Session s;
    const fs::path file = s.drive('A') / "SUB" / "OLD.INV";
    testing::put_file(file, document("Jane Doe"));
    type_op(s, op, "SUB/OLD.INV");
    s.run();
    switch (op) {
      case Op::load:
        EXPECT_EQ(s.program().sheet.customer_name, "Jane Doe");
        break;
      case Op::save:
        EXPECT_NE(testing::file_bytes(file), document("Jane Doe"));
        EXPECT_EQ(testing::file_bytes(file).rfind("\"L\",\"\",", 0), 0u);  // the empty sheet
        break;
      case Op::remove:
        EXPECT_FALSE(fs::exists(file));
        break;
    }
  }
}

}  // namespace
}  // namespace korvane
