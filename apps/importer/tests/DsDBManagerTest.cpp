// The old-database manager's lookups, on small libraries made here.
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/ULayout.h"
#include "platform/powerplant/URegistrar.h"
#include "platform/powerplant/UModalDialogs.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

using namespace importer;

namespace {

// One record for add(), given by position. The defaults make a plain file with no parent, chain or
// stack. In these tests type 1 is a folder, 2 a file and 3 a member of a stack, so {u"s1", 0, 0,
// 0, 2, 3} is a stack member whose stack index is 2.
struct DsDBManagerRec {
  // Not explicit, so that a test can write add({...}) with just the leading values it cares about.
  DsDBManagerRec(std::u16string n, std::int32_t par = 0, std::int32_t next = 0, std::int32_t stack = 0,
                 std::int32_t index = 0, std::int32_t type = 2, std::int32_t vol = 0, std::int32_t dir = 0,
                 std::u16string spec = {}, std::int32_t length = 0)
      : name(std::move(n)),
        parID(par),
        nextID(next),
        stackID(stack),
        stackIndex(index),
        fileType(type),
        refNum(vol),
        objectParID(dir),
        specName(std::move(spec)),
        nameLength(length) {}
  std::u16string name;
  std::int32_t parID, nextID, stackID, stackIndex, fileType;
  // The volume number and folder id on disk, as in an FSSpec. Not to be confused with parID above,
  // which is the id of another record in this table.
  std::int32_t refNum, objectParID;
  std::u16string specName;
  // Counted in UTF-16 units, and stored apart from the text, so a test can make the two disagree.
  std::int32_t nameLength;
};

// Each test starts with a new, empty database in its sandbox. Records are written straight through
// the table, past the manager's own methods, so that broken, circular and foreign chains can be
// made; the manager is then asked about them.
class DsDBManagerTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    FSPathMakeSpec(sandbox.path("DsDatabase").c_str(), &file);
    manager = std::make_unique<DsDBManager>(file);
    ASSERT_EQ(manager->GetOpenStatus(), fbl::errNone);
  }
  // Returns the new record's id, which the tests use as a link. A link to a record that does not
  // exist yet cannot be given here and is put in afterwards with set().
  fbl::REC_ID add(const DsDBManagerRec& r) {
    DsObjectTable& t = manager->GetDatabase().objectTable;
    // Columns not filled below, such as the names of the sound and OCR files, stay blank in the
    // new record.
    t.SetBlank(fbl::forAdd);
    t.fileName.get_Value(fbl::forAdd)->put_Units(r.name);
    t.parID.get_Value(fbl::forAdd)->put_Long(r.parID);
    t.nextID.get_Value(fbl::forAdd)->put_Long(r.nextID);
    t.stackID.get_Value(fbl::forAdd)->put_Long(r.stackID);
    t.stackIndex.get_Value(fbl::forAdd)->put_Long(r.stackIndex);
    t.fileType.get_Value(fbl::forAdd)->put_Long(r.fileType);
    t.objectRefNum.get_Value(fbl::forAdd)->put_Long(r.refNum);
    t.objectParID.get_Value(fbl::forAdd)->put_Long(r.objectParID);
    t.specName.get_Value(fbl::forAdd)->put_Units(r.specName);
    t.nameLength.get_Value(fbl::forAdd)->put_Long(r.nameLength);
    fbl::REC_ID id = t.AddRecord();
    t.Flush();
    return id;
  }
  // Changes one integer column of an existing record. A failed ASSERT in here leaves only this
  // helper; the test itself goes on, with the failure recorded.
  void set(fbl::REC_ID id, int column, std::int32_t value) {
    DsObjectTable& t = manager->GetDatabase().objectTable;
    ASSERT_TRUE(t.GoToRecord(id));
    t.get_Field(static_cast<std::uint32_t>(column))->get_Value(fbl::forUpdate)->put_Long(value);
    ASSERT_TRUE(t.UpdateRecord(0));
    t.Flush();
  }
  std::vector<std::uint32_t> ids(const std::unique_ptr<LArray>& list) {
    std::vector<std::uint32_t> out;
    // LArray counts from 1, so the last item is at GetCount() itself. The list must not be null:
    // callers check that first.
    for (LArray::ArrayIndexT i = 1; i <= list->GetCount(); ++i) {
      std::uint32_t v = 0;
      list->FetchItemAt(i, &v);
      out.push_back(v);
    }
    return out;
  }
  // Records of another machine's ids naming `path` by the chain of its
  // names from the volume down; the last one's id. `last` overrides the
  // item's own name as the record holds it.
  fbl::REC_ID chainTo(const std::string& path, std::int32_t lastType = 1, const std::u16string& last = {}) {
    const std::string normal = suite::files::normalizePath(path);
    const std::string root = suite::files::mountPoint(normal);
    std::vector<std::u16string> names{fbl::Utf8ToUtf16(suite::files::volumeName(normal))};
    // Drops the mount point and the slash after it: "/lib/one" on the root volume leaves
    // "lib/one", and so does "/Volumes/D/lib/one" on a volume mounted at "/Volumes/D". The path
    // must lie below the mount point, or there is no name left to take.
    const std::string rest = normal.substr(root == "/" ? 1 : root.size() + 1);
    // Cuts the rest at each slash. For "lib/one" the first turn takes "lib" and moves start to 4;
    // the second finds no slash, takes "one" to the end and stops.
    for (std::size_t start = 0;;) {
      std::size_t slash = rest.find('/', start);
      names.push_back(fbl::Utf8ToUtf16(rest.substr(start, slash - start)));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    if (!last.empty()) names.back() = last;
    fbl::REC_ID parent = 0;
    // The volume's record has parent 0 and each later one the id just made, so "lib/one" becomes
    // three records: volume, lib, one. All are folders except the last, which takes lastType.
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::u16string& n = names[i];
      const std::int32_t type = i + 1 == names.size() ? lastType : 1;
      parent = add({n, static_cast<std::int32_t>(parent), 0, 0, 0, type, 4242, 424242, n, static_cast<std::int32_t>(n.size())});
    }
    return parent;
  }
  FSSpec file{};
  std::unique_ptr<DsDBManager> manager;
};

}  // namespace

TEST_F(DsDBManagerTest, ChainsEndWhereTheyShould) {
  // A folder's NextID names its first file and each file's NextID the next one; 0 ends the chain.
  // Here it runs folder, a, b, c.
  fbl::REC_ID folder = add({u"Folder", 0, 0, 0, 0, 1});
  fbl::REC_ID empty = add({u"Empty", 0, 0, 0, 0, 1});
  fbl::REC_ID a = add({u"a", static_cast<std::int32_t>(folder)});
  fbl::REC_ID b = add({u"b", static_cast<std::int32_t>(folder)});
  fbl::REC_ID c = add({u"c", static_cast<std::int32_t>(folder)});
  set(folder, kColNextID, static_cast<std::int32_t>(a));
  set(a, kColNextID, static_cast<std::int32_t>(b));
  set(b, kColNextID, static_cast<std::int32_t>(c));

  EXPECT_EQ(manager->GetEndIDinFolder(folder), c);
  EXPECT_EQ(manager->GetEndIDinFolder(empty), 0u);  // not the folder's own id
  EXPECT_EQ(manager->GetEndIDinFolder(9999), 0u);

  // A chain into a deleted record ends at the last record there is.
  ASSERT_TRUE(manager->GetDatabase().objectTable.DeleteRecord(c));
  // Deleting through the table mends no links, so b still names c's id. The walk has to notice
  // that the record is missing and answer with b.
  EXPECT_EQ(manager->GetEndIDinFolder(folder), b);
  // A chain that comes back on itself ends.
  set(b, kColNextID, static_cast<std::int32_t>(a));
  // The walk goes folder, a, b and then meets a again. It must remember where it has been, the
  // folder included, as the next case leads from b back to the folder.
  EXPECT_EQ(manager->GetEndIDinFolder(folder), b);
  set(b, kColNextID, static_cast<std::int32_t>(folder));
  EXPECT_EQ(manager->GetEndIDinFolder(folder), b);
}

TEST_F(DsDBManagerTest, StacksAndUniqueMatches) {
  // StackID names the next member, so the stack runs s1, s2, s3. The first member's StackIndex is
  // 2, the number of members behind it; the others hold 0.
  fbl::REC_ID s1 = add({u"s1", 0, 0, 0, 2, 3});
  fbl::REC_ID s2 = add({u"s2", 0, 0, 0, 0, 3});
  fbl::REC_ID s3 = add({u"s3", 0, 0, 0, 0, 3});
  fbl::REC_ID alone = add({u"alone"});
  set(s1, kColStackID, static_cast<std::int32_t>(s2));
  set(s2, kColStackID, static_cast<std::int32_t>(s3));

  EXPECT_EQ(manager->GetLastStackID(s1), s3);
  EXPECT_EQ(manager->GetLastStackID(s2), s3);
  EXPECT_EQ(manager->GetLastStackID(alone), alone);  // outside a stack: the id
  EXPECT_EQ(manager->GetLastStackID(0), 0u);
  // A member holds no link backwards: s3's own StackID is 0. The first member can be found only by
  // looking for the record whose StackID names the present one, and repeating that.
  EXPECT_EQ(manager->GetFirstStackID(s3), s1);
  EXPECT_EQ(manager->GetFirstStackID(alone), alone);
  EXPECT_EQ(manager->GetFirstStackID(0), 0u);

  // This lookup answers only when exactly one record matches. StackIndex 0 is held by s2, s3 and
  // alone, so it gives 0, as do a value nobody holds, a column that does not exist and the text
  // column.
  EXPECT_EQ(manager->SearchRecordinObjectByField(kColStackID, static_cast<std::int32_t>(s3)), s2);
  EXPECT_EQ(manager->SearchRecordinObjectByField(kColStackIndex, 0), 0u);  // several hold 0
  EXPECT_EQ(manager->SearchRecordinObjectByField(kColStackIndex, 77), 0u);
  EXPECT_EQ(manager->SearchRecordinObjectByField(99, 0), 0u);
  EXPECT_EQ(manager->SearchRecordinObjectByField(kColFileName, 0), 0u);

  // A record two records point to ends the walk back there.
  set(alone, kColStackID, static_cast<std::int32_t>(s2));
  // Both s1 and alone now name s2, so there is no single predecessor and the walk back from s3
  // stops at s2.
  EXPECT_EQ(manager->GetFirstStackID(s3), s2);
  // Circles end.
  set(s3, kColStackID, static_cast<std::int32_t>(s1));
  set(alone, kColStackID, 0);
  // In the circle s1, s2, s3, s1 no member is first or last, so the test asks only that the walk
  // ends and gives some id.
  EXPECT_NE(manager->GetLastStackID(s1), 0u);
  EXPECT_NE(manager->GetFirstStackID(s1), 0u);
  // A record its own next.
  set(alone, kColStackID, static_cast<std::int32_t>(alone));
  EXPECT_EQ(manager->GetLastStackID(alone), alone);
  // A member that is gone ends the chain at the one before.
  set(s3, kColStackID, 0);
  ASSERT_TRUE(manager->GetDatabase().objectTable.DeleteRecord(s3));
  // s2 still holds the id of the deleted s3, and is the last member that exists.
  EXPECT_EQ(manager->GetLastStackID(s1), s2);
}

TEST_F(DsDBManagerTest, FilesOfAFolder) {
  fbl::REC_ID top = add({u"Top", 0, 0, 0, 0, 1});
  fbl::REC_ID onlyFolders = add({u"Sub", static_cast<std::int32_t>(top), 0, 0, 0, 1});
  fbl::REC_ID leaf = add({u"Leaf", static_cast<std::int32_t>(onlyFolders), 0, 0, 0, 1});
  fbl::REC_ID f1 = add({u"f1", static_cast<std::int32_t>(top)});
  fbl::REC_ID f2 = add({u"f2", static_cast<std::int32_t>(top), 0, 0, 0, 3});

  // No NextID was set, so the files are found by their ParID. Types 2 and 3 are both listed; Sub
  // is a folder and is left out.
  auto files = manager->GetFilesInFolder(top);
  ASSERT_TRUE(files);
  EXPECT_EQ(ids(files), (std::vector<std::uint32_t>{f1, f2}));
  auto none = manager->GetFilesInFolder(onlyFolders);
  ASSERT_TRUE(none);  // only sub-folders: an empty list
  EXPECT_EQ(none->GetCount(), 0u);
  // No list at all is a different answer from the empty list above, so a caller has to test the
  // pointer before using it.
  EXPECT_FALSE(manager->GetFilesInFolder(leaf));  // no children: none
  EXPECT_FALSE(manager->GetFilesInFolder(4242));
}

TEST_F(DsDBManagerTest, FilesAreFoundByNameFolderAndVolume) {
  // Two folders on disk, each with a file of one name.
  std::string one = sandbox.write("lib/one/Same.jpg", "1");
  std::string two = sandbox.write("lib/two/Same.jpg", "2");
  FSSpec s1{}, s2{}, f1{}, f2{};
  FSPathMakeSpec(one.c_str(), &s1);
  FSPathMakeSpec(two.c_str(), &s2);
  FSPathMakeSpec(sandbox.path("lib/one").c_str(), &f1);
  FSPathMakeSpec(sandbox.path("lib/two").c_str(), &f2);
  // An FSSpec's parID is the folder that holds the item. The record "one" therefore carries the id
  // of lib, while Same.jpg inside it carries the id of one.
  fbl::REC_ID folderOne = add({u"one", 0, 0, 0, 0, 1, f1.vRefNum, f1.parID});
  fbl::REC_ID folderTwo = add({u"two", 0, 0, 0, 0, 1, f2.vRefNum, f2.parID});
  // The same name on another volume comes first in the table.
  fbl::REC_ID otherVolume = add({u"Same.jpg", 0, 0, 0, 0, 2, s1.vRefNum + 1, s1.parID});
  fbl::REC_ID r1 = add({u"Same.jpg", static_cast<std::int32_t>(folderOne), 0, 0, 0, 2, s1.vRefNum, s1.parID});
  fbl::REC_ID r2 = add({u"Same.jpg", static_cast<std::int32_t>(folderTwo), 0, 0, 0, 2, s2.vRefNum, s2.parID});
  ASSERT_NE(otherVolume, 0u);

  // otherVolume has the same name and folder id as r1 and comes before it, so only the volume
  // number tells them apart. r2 differs from r1 in its folder id.
  EXPECT_EQ(manager->SearchRecordInObject(s1), r1);
  EXPECT_EQ(manager->SearchRecordInObject(s2), r2);
  FSSpec emptyName{};
  EXPECT_EQ(manager->SearchRecordInObject(emptyName), 0u);

  EXPECT_EQ(manager->SearchRecordInObjectByName(s2, MakeHFSUniStr(u"Same.jpg")), r2);
  EXPECT_EQ(manager->SearchRecordInObjectByName(s1, MakeHFSUniStr(u"same.jpg")), 0u);  // case counts
  FSSpec never{};
  never.vRefNum = 1;
  never.parID = 12345;
  EXPECT_EQ(manager->SearchRecordInObjectByName(never, MakeHFSUniStr(u"Same.jpg")), 0u);
}

TEST_F(DsDBManagerTest, NamesOfEveryScriptComeBackExactly) {
  struct Case {
    std::u16string name;
  } cases[] = {{u"写真の整理.jpg"}, {u"사진 정리.tif"}, {u"Caf\u0065\u0301.pdf"}, {u"Caf\u00e9.pdf"}, {u"photo.JPG"}};
  // Every record is added before the first lookup, so each name has to be picked out from its near
  // twin: the two forms of Café.pdf are 9 and 8 units long.
  std::vector<fbl::REC_ID> made;
  for (const auto& c : cases) {
    std::string path = sandbox.write("names/" + fbl::Utf16ToStorage(c.name), "x");
    FSSpec s{};
    FSPathMakeSpec(path.c_str(), &s);
    made.push_back(add({c.name, 0, 0, 0, 0, 2, s.vRefNum, s.parID, c.name, static_cast<std::int32_t>(c.name.size())}));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string path = sandbox.path("names/" + fbl::Utf16ToStorage(cases[i].name));
    FSSpec s{};
    FSPathMakeSpec(path.c_str(), &s);
    EXPECT_EQ(manager->SearchRecordInObject(s), made[i]) << i;
    HFSUniStr255 back;
    ASSERT_EQ(manager->GetNameFieldInfoInOldObject(made[i], back), 0);
    EXPECT_EQ(UnitsOf(back), cases[i].name);
    EXPECT_TRUE(DsDBManager::EqualHFSUniStr(back, MakeHFSUniStr(cases[i].name)));
  }
  // Composed and decomposed forms are different names.
  EXPECT_FALSE(DsDBManager::EqualHFSUniStr(MakeHFSUniStr(cases[2].name), MakeHFSUniStr(cases[3].name)));
  EXPECT_FALSE(DsDBManager::EqualHFSUniStr(MakeHFSUniStr(u"Photo"), MakeHFSUniStr(u"photo")));
}

TEST_F(DsDBManagerTest, NameFieldsAndStringsAreCut) {
  std::u16string spec(64, u'n');
  // The file name is "x", the spec name is 64 units long and the stored length claims 300. The
  // getter below takes its text from the spec name and its length from the record, so units past
  // the text must read as zero.
  fbl::REC_ID id = add({u"x", 0, 0, 0, 0, 2, 0, 0, spec, 300});
  HFSUniStr255 name = MakeHFSUniStr(u"unchanged");
  ASSERT_EQ(manager->GetNameFieldInfoInOldObject(id, name), 0);
  EXPECT_EQ(name.length, kHFSUniStrMax);  // 300 is cut to the name's room
  EXPECT_EQ(UnitsOf(name).substr(0, 64), spec);
  EXPECT_EQ(name.unicode[64], 0);
  HFSUniStr255 kept = MakeHFSUniStr(u"unchanged");
  EXPECT_EQ(manager->GetNameFieldInfoInOldObject(9999, kept), -1);
  // On a missing record the getter returns -1 and leaves the caller's name as it was.
  EXPECT_EQ(UnitsOf(kept), u"unchanged");

  Str255 counted;
  StringToStr255(fbl::String(u"日本語のメモ"), counted);
  EXPECT_EQ(Str255Text(counted), "日本語のメモ");
  // The string is built with its length of 5, as the literal alone would stop at the zero. The
  // copy ends there: "ab".
  StringToStr255(fbl::String(std::u16string(u"ab\0cd", 5)), counted);
  EXPECT_EQ(Str255Text(counted), "ab");
  // 256 characters of three bytes make 768 bytes, and a counted string holds at most 255 after its
  // length byte.
  StringToStr255(fbl::String(std::u16string(256, u'語')), counted);
  EXPECT_EQ(counted[0], 255);  // 85 whole characters of three bytes
  EXPECT_EQ(Str255Text(counted), fbl::Utf16ToStorage(std::u16string(85, u'語')));
  unsigned char buffer[256];
  unsigned char* p = buffer;
  StringToPString(fbl::String(u"Memo"), p);
  EXPECT_EQ(Str255Text(buffer), "Memo");

  HFSUniStr255 uni;
  StringToUniChar(fbl::String(std::u16string(256, u'a')), uni);
  EXPECT_EQ(uni.length, 255);
  // The last argument sets the length even beyond the text: "abc" with 5 gives three letters and
  // two zero units. A length over 255 is cut to 255.
  StringToHFSUniStr(fbl::String(u"abc"), uni, 5);
  EXPECT_EQ(uni.length, 5);
  EXPECT_EQ(uni.unicode[3], 0);
  StringToHFSUniStr(fbl::String(u"abc"), uni, 300);
  EXPECT_EQ(uni.length, 255);
}

// Other records keep ids as links, so an id used again would tie them to the wrong record. Here b
// had the highest id and is gone; counting on from the highest one left, a, would hand b's id to
// c.
TEST_F(DsDBManagerTest, IdsStayUniqueAfterReopening) {
  fbl::REC_ID a = add({u"a"});
  fbl::REC_ID b = add({u"b"});
  ASSERT_TRUE(manager->GetDatabase().objectTable.DeleteRecord(b));
  manager->GetDatabase().Flush();
  // Closed before the next manager is made: a plain assignment would build the new one while the
  // old still had the file open.
  manager.reset();
  manager = std::make_unique<DsDBManager>(file);
  ASSERT_EQ(manager->GetOpenStatus(), fbl::errNone);
  fbl::REC_ID c = add({u"c"});
  EXPECT_GT(c, b);
  EXPECT_TRUE(manager->GetDatabase().objectTable.get_RecordExists(a));
}

TEST_F(DsDBManagerTest, ADamagedFileIsNeverCreatedOver) {
  add({u"a"});
  manager.reset();
  std::string bytes = suite::test::readAll(file.path);
  // Keeps the first third of the file. The stream is a temporary, so it is closed and written out
  // by the end of the statement, before the file is read again.
  std::ofstream(file.path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 3);
  std::string cut = suite::test::readAll(file.path);
  manager = std::make_unique<DsDBManager>(file);
  EXPECT_NE(manager->GetOpenStatus(), fbl::errNone);
  EXPECT_FALSE(manager->IsOpen());
  // With no open database each lookup gives its usual answer for nothing found. For the first
  // member of a stack that is the id asked about, not 0.
  EXPECT_EQ(manager->GetEndIDinFolder(1), 0u);
  EXPECT_EQ(manager->GetLastStackID(1), 0u);
  EXPECT_EQ(manager->GetFirstStackID(1), 1u);  // nothing points at it
  EXPECT_FALSE(manager->GetFilesInFolder(1));
  HFSUniStr255 name;
  EXPECT_EQ(manager->GetNameFieldInfoInOldObject(1, name), -1);
  // The manager goes first, so that anything it wrote on closing would show in the comparison.
  manager.reset();
  EXPECT_EQ(suite::test::readAll(file.path), cut);
}

// The method returns true for button 900 and false for 901, and stores the state of box 1003 for
// GetApplyToAll(). The second round sets the box to 0 to show that the stored value follows the
// latest dialog and does not stay on.
TEST_F(DsDBManagerTest, TheReplaceDialogSetsApplyToAll) {
  URegistrar::Reset();
  RegisterStandardClasses();
  ULayout::SetLayoutFolder(suite::test::sourceDir() + "/apps/importer/resources/Views");
  UDialogScript::Clear();
  std::vector<SDialogStep> steps;
  ASSERT_TRUE(UDialogScript::Parse("value:1003=1,click:900", steps));
  UDialogScript::Queue(steps);
  EXPECT_TRUE(manager->AdjustReplaceDialog());
  EXPECT_TRUE(manager->GetApplyToAll());
  ASSERT_TRUE(UDialogScript::Parse("value:1003=0,click:901", steps));
  UDialogScript::Queue(steps);
  EXPECT_FALSE(manager->AdjustReplaceDialog());
  EXPECT_FALSE(manager->GetApplyToAll());
  EXPECT_EQ(UDialogScript::DialogsShown().back(), kReplaceDialogID);
  UDialogScript::Clear();
  LWindow::DeleteAllWindows();
  ULayout::SetLayoutFolder("");
  URegistrar::Reset();
}

// Needs no fixture: the lookup is static and works on the mounted volumes, not on a database.
TEST(DsDBManagerVolumes, TheRootVolumeIsFoundByItsName) {
  FSRef ref{};
  EXPECT_TRUE(DsDBManager::GetVolRefByVolName(MakeHFSUniStr(u"/"), &ref));
  EXPECT_STREQ(ref.path, "/");
  EXPECT_FALSE(DsDBManager::GetVolRefByVolName(MakeHFSUniStr(u"No Such Volume 42"), &ref));
}

namespace {
// Adds an annotation that holds just its file's record id and its page; the first page is 0.
fbl::REC_ID addAnno(DsDBManager& m, fbl::REC_ID file, std::int32_t page) {
  DsAnnoTable& a = m.GetDatabase().annoTable;
  a.SetBlank(fbl::forAdd);
  a.fileRecID.get_Value(fbl::forAdd)->put_Long(static_cast<std::int32_t>(file));
  a.filePage.get_Value(fbl::forAdd)->put_Long(page);
  fbl::REC_ID id = a.AddRecord();
  a.Flush();
  return id;
}
std::int32_t field(DsDBManager& m, fbl::REC_ID id, int column) {
  DsObjectTable& t = m.GetDatabase().objectTable;
  // -999 stands for a missing record. None of the tests expects it as a value, so it cannot pass
  // for a real one.
  if (!t.GoToRecord(id)) return -999;
  return t.get_Field(static_cast<std::uint32_t>(column))->get_Value()->get_Long();
}
}  // namespace

TEST_F(DsDBManagerTest, DeletingKeepsTheFolderChainSound) {
  // The chain starts as folder, a, b, c. Deleting a makes it folder, b, c; deleting c then leaves
  // folder, b. Whoever pointed at the deleted record takes over its link.
  fbl::REC_ID folder = add({u"F", 0, 0, 0, 0, 1});
  fbl::REC_ID a = add({u"a", static_cast<std::int32_t>(folder)});
  fbl::REC_ID b = add({u"b", static_cast<std::int32_t>(folder)});
  fbl::REC_ID c = add({u"c", static_cast<std::int32_t>(folder)});
  set(folder, kColNextID, static_cast<std::int32_t>(a));
  set(a, kColNextID, static_cast<std::int32_t>(b));
  set(b, kColNextID, static_cast<std::int32_t>(c));
  addAnno(*manager, a, 0);
  EXPECT_EQ(manager->DeleteARecord(a), 0);
  EXPECT_EQ(field(*manager, folder, kColNextID), static_cast<std::int32_t>(b));  // the folder leads to the second
  EXPECT_EQ(manager->RemoveAnnotationRecord(a), -1);                              // its annotations went with it
  EXPECT_EQ(manager->DeleteARecord(c), 0);
  EXPECT_EQ(field(*manager, b, kColNextID), 0);  // the last one's predecessor ends the chain
  // The record is already gone, which is reported as -1.
  EXPECT_EQ(manager->DeleteARecord(c), -1);
  EXPECT_EQ(manager->GetEndIDinFolder(folder), b);
}

TEST_F(DsDBManagerTest, DeletingAFolderTakesItsSubtreeAndCompanions) {
  ASSERT_EQ(suite::files::makeFolders(suite::files::preferencesFolder() + "/Dossimo Preferences/Ds8UBPreferences"), noErr);
  std::string sound = std::string(GetDs8SoundTempFolder().path) + "/memo.aiff";
  std::string ocr = std::string(GetOCRResultTempFolder().path) + "/page.ocr";
  sandbox.write("unused", "");
  ASSERT_EQ(suite::files::writeFileAtomically(sound, "s"), noErr);
  ASSERT_EQ(suite::files::writeFileAtomically(ocr, "o"), noErr);
  std::string precious = sandbox.write("home/.config/keep.txt", "k");

  // Top holds Sub and f2, and Sub holds f1. No NextID is set, so the records below Top must be
  // found through ParID.
  fbl::REC_ID top = add({u"Top", 0, 0, 0, 0, 1});
  fbl::REC_ID sub = add({u"Sub", static_cast<std::int32_t>(top), 0, 0, 0, 1});
  fbl::REC_ID f1 = add({u"f1", static_cast<std::int32_t>(sub)});
  fbl::REC_ID f2 = add({u"f2", static_cast<std::int32_t>(top)});
  DsObjectTable& t = manager->GetDatabase().objectTable;
  ASSERT_TRUE(t.GoToRecord(f1));
  // f1 names two real files in the companions' folders, which must be deleted with its record.
  t.audioName.get_Value(fbl::forUpdate)->put_String("memo.aiff");
  t.ocrFileName.get_Value(fbl::forUpdate)->put_String("page.ocr");
  t.UpdateRecord(0);
  ASSERT_TRUE(t.GoToRecord(f2));
  // Names that would lead out of the companions' folders are left alone.
  t.ocrFileName.get_Value(fbl::forUpdate)->put_String("../../../../.config/keep.txt");
  t.audioName.get_Value(fbl::forUpdate)->put_String("..");
  t.thumbnailName.get_Value(fbl::forUpdate)->put_String("a/b");
  t.UpdateRecord(0);
  t.Flush();
  addAnno(*manager, f1, 0);
  fbl::REC_ID own = add({u"Own", 0, 0, 0, 0, 1});
  set(own, kColParID, static_cast<std::int32_t>(own));  // a folder its own parent

  EXPECT_EQ(manager->DeleteARecord(top), 0);
  for (fbl::REC_ID id : {top, sub, f1, f2}) EXPECT_FALSE(t.get_RecordExists(id)) << id;
  EXPECT_FALSE(std::filesystem::exists(sound));
  EXPECT_FALSE(std::filesystem::exists(ocr));
  // f2's OCR name climbs towards this file with "../" steps; its record is deleted all the same,
  // but the file has to stay.
  EXPECT_TRUE(std::filesystem::exists(precious));
  EXPECT_EQ(manager->GetDatabase().annoTable.get_RecordCount(), 0u);
  // Searching for the children of this folder finds the folder itself, so a descent that did not
  // remember its path would never end.
  EXPECT_EQ(manager->DeleteARecord(own), 0);  // ends
  EXPECT_FALSE(t.get_RecordExists(own));
}

TEST_F(DsDBManagerTest, UnstackingRenumbersWhatIsLeft) {
  fbl::REC_ID s1 = add({u"s1", 0, 0, 0, 2, 3}), s2 = add({u"s2", 0, 0, 0, 0, 3}), s3 = add({u"s3", 0, 0, 0, 0, 3});
  set(s1, kColStackID, static_cast<std::int32_t>(s2));
  set(s2, kColStackID, static_cast<std::int32_t>(s3));
  // s1 leaves and becomes a plain file without links. The stack is now s2, s3, so s2 takes over as
  // first member with index 1, one less than the 2 that s1 held.
  EXPECT_EQ(manager->DB_UnStackOneFile(s1), 0);
  EXPECT_EQ(field(*manager, s1, kColFileType), 2);
  EXPECT_EQ(field(*manager, s1, kColStackID), 0);
  EXPECT_EQ(field(*manager, s2, kColStackIndex), 1);  // the second is the first now
  EXPECT_EQ(field(*manager, s2, kColFileType), 3);
  // Now s2 would be a stack of one, so it loses its type, index and link together.
  EXPECT_EQ(manager->DB_UnStackOneFile(s3), 0);
  EXPECT_EQ(field(*manager, s2, kColFileType), 2);  // down to one file: a plain file again
  EXPECT_EQ(field(*manager, s2, kColStackIndex), 0);
  EXPECT_EQ(field(*manager, s2, kColStackID), 0);
  // Id 0 means no record: there is nothing to do, and that counts as success.
  EXPECT_EQ(manager->DB_UnStackOneFile(0), 0);
  // A stack in a circle is walked once.
  fbl::REC_ID c1 = add({u"c1", 0, 0, 0, 1, 3}), c2 = add({u"c2", 0, 0, 0, 0, 3});
  set(c1, kColStackID, static_cast<std::int32_t>(c2));
  set(c2, kColStackID, static_cast<std::int32_t>(c1));
  EXPECT_EQ(manager->DB_UnStackOneFile(c2), 0);
}

TEST_F(DsDBManagerTest, AnnotationsGoByFileAndPage) {
  fbl::REC_ID f = add({u"f"});
  fbl::REC_ID p0 = addAnno(*manager, f, 0), p1 = addAnno(*manager, f, 1), p1b = addAnno(*manager, f, 1);
  DsAnnoTable& a = manager->GetDatabase().annoTable;
  // With page 1 given, both of that page's annotations go and page 0 keeps its own. The call
  // without pages, further down, takes what is left.
  EXPECT_TRUE(manager->DeleteFileAnnotationsInDB(static_cast<std::int32_t>(f), 1, 1));
  EXPECT_TRUE(a.get_RecordExists(p0));
  EXPECT_FALSE(a.get_RecordExists(p1));
  EXPECT_FALSE(a.get_RecordExists(p1b));
  EXPECT_TRUE(manager->DeleteFileAnnotationsInDB(static_cast<std::int32_t>(f)));
  EXPECT_FALSE(a.get_RecordExists(p0));
  // False means that nothing was there to delete; RemoveAnnotationRecord reports the same with -1.
  EXPECT_FALSE(manager->DeleteFileAnnotationsInDB(static_cast<std::int32_t>(f)));
  EXPECT_EQ(manager->RemoveAnnotationRecord(f), -1);
  LArray list(sizeof(std::uint32_t));
  EXPECT_FALSE(manager->SearchRecorArrayInAnnoByField(1, static_cast<std::int32_t>(f), &list));
  FSSpec none{};
  EXPECT_FALSE(manager->DeleteAllAnnotationsInFile(none));
}

TEST_F(DsDBManagerTest, TypedAccessorsTakeTheirColumnsOnly) {
  fbl::REC_ID id = add({u"x", 0, 0, 0, 0, 2});
  std::int32_t l = 5;
  std::uint32_t u = 5;
  std::uint8_t b = 5;
  EXPECT_EQ(manager->SetLongFieldInfoInObject(id, kColMyRecID, 77), 0);
  EXPECT_EQ(manager->GetLongFieldInfoInObject(id, kColMyRecID, l), 0);
  EXPECT_EQ(l, 77);
  // The column exists but is a signed one, so the unsigned getter refuses it. It also sets the
  // result to 0, replacing the 5 from above.
  EXPECT_EQ(manager->GetULongFieldInfoInObject(id, kColMyRecID, u), -1);
  EXPECT_EQ(u, 0u);
  EXPECT_EQ(manager->GetULongFieldInfoInObject(id, 11, u), -1);
  // 4000000000 is above 2147483647, the largest signed 32-bit value, so it comes back whole only
  // if it is kept unsigned all the way.
  EXPECT_EQ(manager->SetULongFieldInfoInObject(id, 23, 4000000000u), 0);
  EXPECT_EQ(manager->GetULongFieldInfoInObject(id, 23, u), 0);
  EXPECT_EQ(u, 4000000000u);
  EXPECT_EQ(manager->SetBooleanFieldInfoInObject(id, 26, 1), 0);
  EXPECT_EQ(manager->GetBooleanFieldInfoInObject(id, 26, b), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(manager->GetBooleanFieldInfoInObject(id, 25, b), -1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(manager->GetLongFieldInfoInObject(9999, 2, l), -1);

  Str255 memo;
  SetStr255(memo, "日本語のメモ");
  EXPECT_EQ(manager->SetStringFieldInfoInObject(id, 22, memo), 0);
  Str255 back;
  EXPECT_EQ(manager->GetStringFieldInfoInObject(id, 22, back), 0);
  EXPECT_EQ(Str255Text(back), "日本語のメモ");

  HFSUniStr255 name = MakeHFSUniStr(std::u16string(255, u'名'));
  EXPECT_EQ(manager->SetNameFieldInfoInObject(id, 1, name), 0);
  // add() stored a length of 0, so the length is written to match the new name before the name is
  // read back.
  EXPECT_EQ(manager->SetLongFieldInfoInObject(id, kColNameLength, 255), 0);
  HFSUniStr255 read;
  EXPECT_EQ(manager->GetNameFieldInfoInObject(id, 1, read), 0);
  EXPECT_EQ(UnitsOf(read), std::u16string(255, u'名'));
  EXPECT_EQ(manager->SetNameFieldInfoInObject(id, 11, name), -1);
  HFSUniStr255 untouched = MakeHFSUniStr(u"same");
  EXPECT_EQ(manager->GetNameFieldInfoInObject(id, 11, untouched), -1);
  // Unlike the number getters, which set their result to 0 when they refuse a column, the name
  // getter leaves the caller's value alone.
  EXPECT_EQ(UnitsOf(untouched), u"same");
}

TEST_F(DsDBManagerTest, RecordsLeadBackToTheirFiles) {
  std::string file = sandbox.write("lib/one/写真.jpg", "x");
  FSSpec spec{};
  FSPathMakeSpec(file.c_str(), &spec);
  // A stale "SpecName": the file is found by its UTF-16 name.
  fbl::REC_ID byName = add({u"写真.jpg", 0, 0, 0, 0, 2, spec.vRefNum, spec.parID, u"old name.jpg", 6});
  FSSpec found{};
  // This record has the file's true volume number and folder id, but its spec name is out of date.
  // 写真.jpg, 6 units long, is what leads to the file.
  ASSERT_TRUE(manager->GetFileSpecByID(byName, found));
  EXPECT_STREQ(found.path, spec.path);

  // Ids of another machine: the chain of names from the volume down.
  const std::string normal = suite::files::normalizePath(file);
  // In spite of the variable's name this is the file's own record: chainTo returns the last one it
  // made. Its volume number and folder id are made up, so the names have to lead to the file.
  const fbl::REC_ID parent = chainTo(file);
  FSRef ref{};
  ASSERT_TRUE(manager->GetFileRefByID(parent, ref));
  EXPECT_EQ(std::string(ref.path), normal);
  // A name in the chain that would climb out of its folder resolves nothing.
  set(parent, kColParID, static_cast<std::int32_t>(add({u"..", 0, 0, 0, 0, 1, 1, 1, u"..", 2})));
  // The file's record now hangs under a folder named "..". Joined into a path, that name would
  // leave the folder above it, so the whole lookup fails.
  EXPECT_FALSE(manager->GetFileRefByID(parent, ref));
  EXPECT_FALSE(manager->GetFileSpecByID(9999, found));
}

// A record's name in one Unicode form finds its file stored in another, as
// an old computer's disk keeps accents decomposed, under the file's own
// name; it never takes one of two files that are both that text.
TEST_F(DsDBManagerTest, ANameFindsItsFileInAnotherNormalForm) {
  // Three spellings of one text, Café à.jpg: 10 units composed, 12 decomposed and 11 when only the
  // second accent is decomposed.
  const std::u16string composed = u"Caf\u00e9 \u00e0.jpg", decomposed = u"Cafe\u0301 a\u0300.jpg",
                       mixed = u"Caf\u00e9 a\u0300.jpg";
  struct Case {
    const char* what;
    std::u16string diskFolder, recordFolder;  // the folder's name on disk, and as its record holds it
    std::u16string record;                    // the file's name as its record holds it
    std::vector<std::u16string> onDisk;       // the files in the folder
    std::optional<std::u16string> found;      // the file the record leads to
  };
  // The rule behind the rows: a file with exactly the record's spelling wins; failing that, a
  // single file of the same text is taken. In row e neither file is spelt like the record and both
  // are the same text, so the answer is none. The last row applies the rule to a folder.
  const Case cases[] = {
      {"composed record, decomposed file", u"a", u"a", composed, {decomposed}, decomposed},
      {"decomposed record, composed file", u"b", u"b", decomposed, {composed}, composed},
      {"composed record, both files", u"c", u"c", composed, {composed, decomposed}, composed},
      {"decomposed record, both files", u"d", u"d", decomposed, {composed, decomposed}, decomposed},
      {"mixed record, both files", u"e", u"e", mixed, {composed, decomposed}, std::nullopt},
      {"mixed record, decomposed file", u"f", u"f", mixed, {decomposed}, decomposed},
      {"composed record, no such file", u"g", u"g", composed, {u"other.jpg"}, std::nullopt},
      {"composed folder record, decomposed folder", u"Re\u0301sume\u0301s", u"R\u00e9sum\u00e9s", u"page.jpg",
       {u"page.jpg"}, u"page.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row has a folder of its own, so files of one row cannot answer for another.
    const std::string folder = sandbox.path("forms/" + fbl::Utf16ToStorage(c.diskFolder));
    std::filesystem::create_directories(folder);
    for (const std::u16string& name : c.onDisk)
      std::ofstream(folder + "/" + fbl::Utf16ToStorage(name)) << fbl::Utf16ToStorage(name);
    const std::string expected =
        c.found ? suite::files::normalizePath(folder + "/" + fbl::Utf16ToStorage(*c.found)) : std::string();
    // Another machine's ids: the chain of names.
    const fbl::REC_ID folderRecord = chainTo(folder, 1, c.recordFolder);
    const fbl::REC_ID record = add({c.record, static_cast<std::int32_t>(folderRecord), 0, 0, 0, 2, 4242, 424242,
                                    c.record, static_cast<std::int32_t>(c.record.size())});
    FSSpec spec{};
    ASSERT_EQ(manager->GetFileSpecByOldID(record, spec), c.found.has_value());
    // The path compared is the one on disk, not the record's spelling. Where nothing should be
    // found both sides are empty, and spec is not looked at.
    EXPECT_EQ(c.found ? std::string(spec.path) : std::string(), expected);
    // This machine's ids: the record's own folder, its name there.
    std::int16_t vol = 0;
    std::int32_t dir = 0;
    ASSERT_TRUE(suite::files::catalog::folderID(folder, &vol, &dir));
    suite::files::catalog::remember(folder);
    // Parent 0 leaves no chain of names to follow, so this record can reach its file only through
    // the volume number and folder id just read from disk.
    const fbl::REC_ID local =
        add({c.record, 0, 0, 0, 0, 2, vol, dir, c.record, static_cast<std::int32_t>(c.record.size())});
    FSSpec byIds{};
    ASSERT_EQ(manager->GetFileSpecByID(local, byIds), c.found.has_value());
    EXPECT_EQ(c.found ? std::string(byIds.path) : std::string(), expected);
  }
}

TEST_F(DsDBManagerTest, DeletingARecordsFilesStaysInTheirFolders) {
  ASSERT_EQ(suite::files::makeFolders(suite::files::preferencesFolder() + "/Dossimo Preferences/Ds8UBPreferences"), noErr);
  std::string ocrFolder = std::string(GetOCRResultTempFolder().path);
  // The OCR name used below is "r1", a folder, so this file inside it must disappear along with
  // the folder.
  std::string result = ocrFolder + "/r1/page.txt";
  ASSERT_EQ(suite::files::makeFolders(ocrFolder + "/r1"), noErr);
  ASSERT_EQ(suite::files::writeFileAtomically(result, "t"), noErr);
  std::string sound = std::string(GetDs8SoundTempFolder().path) + "/s.aiff";
  ASSERT_EQ(suite::files::writeFileAtomically(sound, "s"), noErr);
  std::string precious = sandbox.write("home/.config/keep/file.txt", "k");

  fbl::REC_ID plain = add({u"plain"});
  addAnno(*manager, plain, 0);
  // An empty name joined to a companions' folder would give that folder itself, so blank names
  // must be passed over.
  manager->DeleteDBInfoByDBId(plain);  // empty names: only the annotations go
  EXPECT_EQ(manager->GetDatabase().annoTable.get_RecordCount(), 0u);

  fbl::REC_ID f = add({u"f"});
  Str255 name;
  SetStr255(name, "r1");
  manager->SetStringFieldInfoInObject(f, kColOCRFileName, name);
  SetStr255(name, "s.aiff");
  manager->SetStringFieldInfoInObject(f, kColAudioName, name);
  manager->DeleteDBInfoByDBId(f);
  EXPECT_FALSE(std::filesystem::exists(ocrFolder + "/r1"));
  EXPECT_FALSE(std::filesystem::exists(sound));
  Str255 back;
  manager->GetStringFieldInfoInObject(f, kColOCRFileName, back);
  // The stored name is blanked as well, so the record does not go on naming a result that was
  // deleted.
  EXPECT_EQ(back[0], 0);

  fbl::REC_ID bad = add({u"bad"});
  // The OCR name aims at a folder and the sound name, below, at a file inside it, so both ways of
  // deleting are tried against the same kept file.
  SetStr255(name, "../../../../.config");
  manager->SetStringFieldInfoInObject(bad, kColOCRFileName, name);
  SetStr255(name, "../../../../.config/keep/file.txt");
  manager->SetStringFieldInfoInObject(bad, kColAudioName, name);
  manager->DeleteDBInfoByDBId(bad);
  EXPECT_TRUE(std::filesystem::exists(precious));  // nothing outside the companions' folders
}
