// Records built from the files on disk, read back straight from the
// database file (not through the manager): volumes and the Desktop, the
// missing folders top-down, files chained in order, skipped items absent,
// names and dates as the files have them.
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

using namespace importer;
namespace fs = std::filesystem;

namespace {

struct Rec {
  std::int64_t id = 0, parID = 0, nextID = 0, fileType = 0, zoom = 0, myRecID = 0, nameLength = 0;
  std::int64_t modify = 0, create = 0;
  std::string name, specName;
};

std::vector<Rec> readBack(const std::string& db) {
  std::vector<Rec> out;
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "SELECT \"__RecID\", \"ParID\", \"NextID\", \"FileType\", \"ZoomSize\", \"My RecID\", "
                     "\"NameLength\", \"ModifyDate\", \"CreateDate\", \"FileName\", \"SpecName\" FROM \"Object\" "
                     "ORDER BY \"__RecID\"",
                     -1, &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    Rec r;
    r.id = sqlite3_column_int64(st, 0);
    r.parID = sqlite3_column_int64(st, 1);
    r.nextID = sqlite3_column_int64(st, 2);
    r.fileType = sqlite3_column_int64(st, 3);
    r.zoom = sqlite3_column_int64(st, 4);
    r.myRecID = sqlite3_column_int64(st, 5);
    r.nameLength = sqlite3_column_int64(st, 6);
    r.modify = sqlite3_column_int64(st, 7);
    r.create = sqlite3_column_int64(st, 8);
    auto text = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    r.name = text(9);
    r.specName = text(10);
    out.push_back(r);
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

FSSpec specOf(const std::string& path) {
  FSSpec s{};
  FSPathMakeSpec(path.c_str(), &s);
  return s;
}

std::int64_t utf16Length(const std::string& utf8) { return static_cast<std::int64_t>(UnitsOf(MakeHFSUniStrFromUtf8(utf8)).size()); }

}  // namespace

class BuildRecordsTest : public suite::test::SandboxTest {
 protected:
  // File kinds are told by the imaging library.
  void SetUp() override {
    fs::create_directories(sandbox.path("zeltemp"));
    FSSpec temp = specOf(sandbox.path("zeltemp"));
    ASSERT_EQ(qxZelInit(&temp), 0);
  }
  void TearDown() override { qxZelTerm(); }
};

TEST_F(BuildRecordsTest, FilesFromDiskMakeTheTreeAndTheChain) {
  const std::string jpeg = suite::test::readAll(suite::test::fixture("libs/zelcore/tests/fixtures/jpeg/rgb-420.jpg"));
  ASSERT_FALSE(jpeg.empty());
  const std::string c = sandbox.home() + "/Tree/A/B/C";
  const std::string japanese = c + "/写真.jpg";
  const std::string decomposed = c + "/Cafe\xCC\x81.txt";  // "é" as e + combining acute
  sandbox.write("home/Tree/A/B/C/写真.jpg", jpeg);
  sandbox.write("home/Tree/A/B/C/Cafe\xCC\x81.txt", "text");
  sandbox.write("home/Tree/A/B/C/b.jpg", jpeg);
  sandbox.write("home/Tree/A/B/C/later.jpg", jpeg);
  sandbox.write("home/Tree/A/B/C/x.unknownkind", std::string("\x01\x02\x03\x00\xff", 5));
  sandbox.write("home/Tree/A/B/C/.hidden.jpg", jpeg);
  sandbox.write("home/Tree/A/B/C/Foo.APP/inside.jpg", jpeg);
  sandbox.write("home/Tree/A/B/C/Sub/s.jpg", jpeg);
  fs::create_symlink(c + "/b.jpg", c + "/link.jpg");
  fs::create_directories(sandbox.home() + "/Desktop");

  const std::string db = sandbox.path("out/DsDatabase");
  fs::create_directories(sandbox.path("out"));
  {
    DsDBManager manager(specOf(db));
    ASSERT_TRUE(manager.IsOpen());
    manager.BuildDataBase();
    const FSSpec folder = specOf(c);
    const fbl::REC_ID first = manager.BuildOneFileRecord(specOf(japanese), folder);
    ASSERT_NE(first, 0u);
    const fbl::REC_ID second = manager.BuildOneFileRecord(specOf(decomposed), folder);
    const fbl::REC_ID third = manager.BuildOneFileRecord(specOf(c + "/b.jpg"), folder);
    EXPECT_EQ(manager.BuildOneFileRecord(specOf(c + "/x.unknownkind"), folder), 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(third, 0u);
    // Asking again finds the record and adds nothing.
    EXPECT_EQ(manager.BuildOneSingleRecord(specOf(japanese), 1), first);
    manager.BuildNextLevel(manager.SearchRecordInObject(folder), folder);
  }

  const std::vector<Rec> recs = readBack(db);
  std::map<std::int64_t, Rec> byId;
  for (const Rec& r : recs) byId[r.id] = r;
  auto find = [&](const std::string& name) -> const Rec* {
    for (const Rec& r : recs)
      if (r.name == name) return &r;
    return nullptr;
  };
  for (const Rec& r : recs) EXPECT_EQ(r.myRecID, r.id) << r.name;

  // The volume that holds the sandbox, and the Desktop, are folders.
  const std::string mount = suite::files::mountPoint(c);
  const Rec* volume = find(suite::files::volumeName(mount));
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->fileType, 1);
  EXPECT_EQ(volume->parID, 0);
  const Rec* desktop = find("Desktop");
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->fileType, 1);

  // Every folder from the volume down to C, each hanging on the one above,
  // made top-down.
  std::vector<std::string> chain;
  for (std::string at = c; at != mount; at = suite::files::parentPath(at)) chain.insert(chain.begin(), at);
  std::int64_t parent = volume->id;
  for (const std::string& folder : chain) {
    SCOPED_TRACE(folder);
    const Rec* r = nullptr;
    for (const Rec& x : recs)
      if (x.name == suite::files::fileName(folder) && x.parID == parent) r = &x;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->fileType, 1);
    EXPECT_EQ(r->zoom, 0);
    EXPECT_GT(r->id, parent);
    parent = r->id;
  }
  const Rec* folderC = &byId[parent];

  // Files chained in the order given, the folder still pointing at the
  // first; the next level's new file appended last; its folder hung on C.
  const Rec* f1 = find("写真.jpg");
  const Rec* f2 = find("Cafe\xCC\x81.txt");
  const Rec* f3 = find("b.jpg");
  const Rec* f4 = find("later.jpg");
  const Rec* sub = find("Sub");
  ASSERT_TRUE(f1 && f2 && f3 && f4 && sub);
  EXPECT_EQ(folderC->nextID, f1->id);
  EXPECT_EQ(f1->nextID, f2->id);
  EXPECT_EQ(f2->nextID, f3->id);
  EXPECT_EQ(f3->nextID, f4->id);
  EXPECT_EQ(f4->nextID, 0);
  EXPECT_EQ(sub->parID, folderC->id);
  EXPECT_EQ(sub->fileType, 1);
  for (const Rec* f : {f1, f2, f3, f4}) {
    EXPECT_EQ(f->parID, folderC->id);
    EXPECT_EQ(f->fileType, 2);
    EXPECT_EQ(f->zoom, 1);
  }
  // Skipped: unknown kind, dot name, link, ".app" folder, and what lies in them.
  for (const char* name : {"x.unknownkind", ".hidden.jpg", "link.jpg", "Foo.APP", "inside.jpg", "s.jpg"})
    EXPECT_EQ(find(name), nullptr) << name;

  // Names and dates as the files have them.
  for (const auto& [rec, path] : {std::pair{f1, japanese}, std::pair{f2, decomposed}}) {
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(rec->modify, st.st_mtime + std::int64_t{kMacEpochOffset});
    EXPECT_GE(rec->create, std::int64_t{kMacEpochOffset});
    EXPECT_EQ(rec->nameLength, utf16Length(suite::files::fileName(path)));
    EXPECT_EQ(rec->specName, suite::files::fileName(path));
  }
  EXPECT_EQ(f2->nameLength, 9);  // "Cafe" + combining mark + ".txt"
}

TEST_F(BuildRecordsTest, SpecNamesAreCutAtACharacter) {
  const std::string jpeg = suite::test::readAll(suite::test::fixture("libs/zelcore/tests/fixtures/jpeg/rgb-420.jpg"));
  std::string name;
  while (name.size() < 61) name += "a";
  name += "写.jpg";  // the 63-byte cut falls inside the character
  sandbox.write("home/" + name, jpeg);
  fs::create_directories(sandbox.path("out"));
  const std::string db = sandbox.path("out/DsDatabase");
  {
    DsDBManager manager(specOf(db));
    manager.BuildDataBase();
    ASSERT_NE(manager.BuildOneFileRecord(specOf(sandbox.home() + "/" + name), specOf(sandbox.home())), 0u);
  }
  bool found = false;
  for (const Rec& r : readBack(db))
    if (r.name == name) {
      found = true;
      EXPECT_EQ(r.specName, std::string(61, 'a'));
    }
  EXPECT_TRUE(found);
}
