// Stamps and annotations moved between the old database and memory: a
// file's annotations carried onto a fresh record with their picture stamps
// carried once; stamp names made distinct; stamps removed when unused; the
// readers' null and empty answers.
#include "apps/importer/tests/BothMachines.h"
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "tools/oldlibrary/OldLibrary.h"
#include "tools/testkit/Sandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

using namespace importer;
namespace fs = std::filesystem;

namespace {

FSSpec stampAnnoSpecOf(const std::string& path) {
  FSSpec s{};
  FSPathMakeSpec(path.c_str(), &s);
  return s;
}

std::string prefs() { return suite::files::preferencesFolder(); }
// The two versions keep their stamp pictures in different folders under the same preferences
// folder. Both paths are built on each call from the preferences folder of that moment.
std::string ds8Stamps() { return prefs() + "/Dossimo Preferences/Ds8UBPreferences/Ds8DataBase/DsStampZELInfo"; }
std::string ds7Stamps() { return prefs() + "/Ds7UB Preferences/Ds7UBDataBase/DsStampZELInfo"; }

class StampAnnoTest : public importtest::BothMachinesTest {
 protected:
  // The base class goes first and the temp folder is created before its spec is made and handed to
  // qxZelInit. The image calls in the tests rely on that initialisation.
  void SetUp() override {
    BothMachinesTest::SetUp();
    fs::create_directories(sandbox.path("zeltemp"));
    FSSpec temp = stampAnnoSpecOf(sandbox.path("zeltemp"));
    ASSERT_EQ(qxZelInit(&temp), 0);
  }
  void TearDown() override { qxZelTerm(); }

  // Builds an old library from a JSON description and returns the tool's manifest, from which
  // tests learn the record numbers. A failure is reported but does not stop the test, because a
  // fatal assertion cannot be used in a function that returns a value; the caller then gets
  // whatever the manifest text parses to.
  QJsonObject make(const QJsonObject& description) {
    oldlibrary::Request request;
    request.foreignIds = importtest::foreignIds();
    request.descriptionJson = QJsonDocument(description).toJson().toStdString();
    std::string manifest, error;
    EXPECT_TRUE(oldlibrary::MakeLibrary(request, manifest, error)) << error;
    return QJsonDocument::fromJson(QByteArray::fromStdString(manifest)).object();
  }
  // Opens the version 8 database file, so make() has to have written a library first. As in
  // make(), a failure here does not end the test, which is why several callers assert IsOpen()
  // again.
  std::unique_ptr<DsDBManager> open() {
    auto m = std::make_unique<DsDBManager>(GetDs8DataBaseFile());
    EXPECT_TRUE(m->IsOpen());
    return m;
  }
  // Adds an otherwise blank object record for annotations to be carried onto. The blank add buffer
  // has to be set up before the file type is put in it, and AddRecord then stores that buffer and
  // gives the new id.
  static fbl::REC_ID freshRecord(DsDBManager& m) {
    DsObjectTable& t = m.GetDatabase().objectTable;
    t.SetBlank(fbl::forAdd);
    t.fileType.get_Value(fbl::forAdd)->put_Long(2);
    const fbl::REC_ID id = t.AddRecord();
    t.Flush();
    return id;
  }
  // Finds the first stamp whose name matches exactly, case included. A null list and a missing
  // name both give 0, so callers check for a nonzero id before using it.
  static fbl::REC_ID stampNamed(DsDBManager& m, const std::string& name) {
    if (auto list = m.GetAllStampsName())
      for (const auto& s : *list)
        if (s.name == name) return s.id;
    return 0;
  }
};

// Entries in `more` are applied last, so one named "frame" or "kind" would replace the default.
QJsonObject anno(const char* kind, std::initializer_list<std::pair<const char*, QJsonValue>> more = {}) {
  QJsonObject a{{"kind", kind}, {"frame", QJsonArray{10, 20, 40, 80}}};
  for (auto& [k, v] : more) a[k] = v;
  return a;
}

}  // namespace

IMPORT_TESTS_ON_BOTH_MACHINES(StampAnnoTest);

TEST_P(StampAnnoTest, AnnotationsAreCarriedWithTheirPictureStampsOnce) {
  // Three points as x and y pairs flattened into one array.
  const QJsonArray points{1, 2, 3, 4, 5, 6};
  QJsonArray files{
      QJsonObject{{"name", "f1.txt"}, {"kind", "text"},
                  {"annotations", QJsonArray{anno("text", {{"text", "Hello é 日本"}}), anno("stamp", {{"stamp", "A"}}),
                                             anno("highlighter", {{"stamp", "A"}})}}},
      QJsonObject{{"name", "f2.txt"}, {"kind", "text"},
                  {"annotations", QJsonArray{anno("stamp", {{"stamp", "A"}}), anno("note", {{"text", "sticky"}}),
                                             anno("freehand", {{"points", points}})}}},
      QJsonObject{{"name", "f3.txt"}, {"kind", "text"},
                  {"annotations", QJsonArray{anno("line", {{"points", QJsonArray{0, 0, 9, 9}}}),
                                             anno("stamp", {{"stamp", "Paid"}}), anno("stamp", {{"stamp", "approval"}})}}},
      QJsonObject{{"name", "f4.txt"}, {"kind", "text"},
                  {"annotations", QJsonArray{anno("text", {{"text", "x"}}), anno("highlighter"), anno("line")}}}};
  QJsonArray stamps{
      QJsonObject{{"name", "Paid"}, {"kind", 1}, {"text", "PAID"}},
      QJsonObject{{"name", "A"}, {"kind", 2}, {"picture", QJsonObject{{"width", 12}, {"height", 8}}}, {"mask", true}},
      QJsonObject{{"name", "approval"}, {"kind", 2}, {"prefab", true},
                  {"picture", QJsonObject{{"width", 16}, {"height", 16}}}, {"mask", true}}};
  // Stamp "A" is used three times over two files, "Paid" and "approval" once each in a third, and
  // the fourth file uses none. That covers sharing, a text stamp, a built-in picture and no stamp
  // in a single run.
  const QJsonObject manifest =
      make(QJsonObject{{"version", 8}, {"root", "Lib"}, {"folders", QJsonArray{QJsonObject{{"name", "F"}, {"files", files}}}},
                       {"stamps", stamps}});
  // The version 7 pictures of the two picture stamps.
  fs::create_directories(ds7Stamps());
  for (const char* f : {"A", "A.mask", "approval", "approval.mask"})
    fs::copy_file(ds8Stamps() + "/" + f, ds7Stamps() + "/" + f);

  auto m = open();
  // The old ids are taken before anything is imported, because carrying adds further stamps to the
  // same table.
  const fbl::REC_ID oldA = stampNamed(*m, "A"), oldPaid = stampNamed(*m, "Paid"), oldApproval = stampNamed(*m, "approval");
  ASSERT_TRUE(oldA && oldPaid && oldApproval);
  // One map serves all four files. It remembers which old stamp became which new one, so the
  // second file finds "A" already carried; a map for each file would lose that.
  StampMap map;
  std::map<std::string, std::pair<std::int32_t, std::int32_t>> moved;  // name -> (old, new)
  for (const QJsonValue& f : manifest["files"].toArray()) {
    // The manifest lists folders next to files, and only files have annotations to carry.
    if (f["kind"].toString() == "folder") continue;
    const auto oldRec = static_cast<std::int32_t>(f["record"].toInteger());
    const auto newRec = static_cast<std::int32_t>(freshRecord(*m));
    const std::string name = suite::files::fileName(f["path"].toString().toStdString());
    // Only f3.txt is imported as a file of several pages. The same choice is made again when the
    // old records are read back below, and the two have to agree.
    const std::uint8_t multi = name == "f3.txt" ? 1 : 0;
    ASSERT_TRUE(m->ImportAnnotationRec(oldRec, newRec, &map, multi));
    moved[name] = {oldRec, newRec};
  }
  // The shared picture stamp once, under a free name with its mask; the
  // built-in one apart from its built-in name; text stamps not carried.
  const fbl::REC_ID newA = stampNamed(*m, "A1"), newApproval = stampNamed(*m, "approval1");
  ASSERT_NE(newA, 0u);
  ASSERT_NE(newApproval, 0u);
  EXPECT_TRUE(fs::is_regular_file(ds8Stamps() + "/A1"));
  EXPECT_TRUE(fs::is_regular_file(ds8Stamps() + "/A1.mask"));
  EXPECT_TRUE(fs::is_regular_file(ds8Stamps() + "/approval1.mask"));
  DsStampInfo carried;
  ASSERT_TRUE(m->GetOneStamp(newA, &carried, false));
  // The copy does not keep the kind of its source: a picture stamp of kind 2 arrives as the
  // carried kind, which the clean-up and the list to show treat differently.
  EXPECT_EQ(carried.stampKind, kStampPictureCarried);
  EXPECT_EQ(std::count_if(map.begin(), map.end(), [&](const StampMapEntry& e) { return e.oldID == oldA; }), 1);
  EXPECT_EQ(DsDBManager::GetNewStampIDByOldID(oldA, &map), newA);
  // A stamp that was not carried answers 0, and that 0 is what its annotation ends up holding.
  EXPECT_EQ(DsDBManager::GetNewStampIDByOldID(oldPaid, &map), 0u);

  int compared = 0;
  for (const auto& [name, recs] : moved) {
    SCOPED_TRACE(name);
    const std::uint8_t multi = name == "f3.txt" ? 1 : 0;
    // The old reader gets the same page flag as the import did, so the pages in `want` are already
    // what the new record should hold, and only the record id and the stamp need translating.
    auto before = m->GetFileAnnotationsInOldDB(recs.first, multi);
    auto after = m->GetFileAnnotationsInDB(recs.second);
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->size(), after->size());
    for (std::size_t i = 0; i < before->size(); ++i) {
      UBAnnoInfo want = (*before)[i];
      const UBAnnoInfo& got = (*after)[i];
      want.fileRecID = static_cast<std::uint32_t>(recs.second);
      // For the f3.txt stamps "approval" becomes the new id and "Paid" becomes 0, since no text
      // stamp is carried. The rest of the annotation has to match field for field.
      if (want.annoKind == kAnnoStamp)
        want.stamp = want.stamp == oldA ? newA : want.stamp == oldApproval ? newApproval : 0;
      else if (want.annoKind != kAnnoText)
        want.stamp = 0;  // a highlighter keeps no stamp
      EXPECT_EQ(got, want) << i;
      EXPECT_EQ(got.filePage, multi ? 1 : 0);
      ++compared;
    }
  }
  // Four files with three annotations each. The count proves that the loops above ran over
  // everything and did not pass on empty lists.
  EXPECT_EQ(compared, 12);
}

TEST_P(StampAnnoTest, StampNamesAreMadeDistinct) {
  // Stores the names that the unique-name search has to avoid. The last two are longer than the 31
  // bytes a result may have here.
  make(QJsonObject{{"version", 8}, {"root", "Lib"},
                   {"stamps", QJsonArray{QJsonObject{{"name", "A"}, {"kind", 2}}, QJsonObject{{"name", "A1"}, {"kind", 2}},
                                         QJsonObject{{"name", QString(35, 'L')}, {"kind", 1}},
                                         QJsonObject{{"name", QString(30, 'x') + QString::fromUtf8("é")}, {"kind", 1}}}}});
  auto m = open();
  struct Case {
    std::string name, built, unique;
  } cases[] = {
      {"APPROVAL", "APPROVAL1", "APPROVAL"},  // a built-in name apart from case
      {"Void", "Void1", "Void"},
      {"mine", "mine", "mine"},
      {"A", "A", "A1"},  // A and A1 stored: A becomes A1, compared once
      {std::string(35, 'L'), std::string(35, 'L'), std::string(31, 'L')},  // cut, no digit
      {std::string(30, 'x') + "é", std::string(30, 'x') + "é", std::string(30, 'x')},  // cut before the "é"
      {"approva\xCC\x81l", "approva\xCC\x81l1", "approva\xCC\x81l"},  // diacritics aside
      {"Flower", "Flower1", "Flower"},
  };
  for (const Case& c : cases) {
    Str255 in{}, out{};
    SetStr255(in, c.name);
    // Both calls start from the same `in`, so they are judged apart. The first adds a digit to
    // built-in names whatever is stored; the second looks at stored names, so "APPROVAL" stays as
    // it is there because no such stamp exists in this library.
    GetOneNameByStrStamp(in, out);
    EXPECT_EQ(Str255Text(out), c.built) << c.name;
    m->GetUniqueStampName(in, out);
    // The name of 30 letters and "é" takes 32 bytes. A cut at 31 would split the two-byte letter,
    // so the result ends at 30.
    EXPECT_EQ(Str255Text(out), c.unique) << c.name;
  }
  EXPECT_EQ(GetAllInitialStampName().front(), "approval");
  EXPECT_EQ(GetAllInitialStampName().back(), "void");
}

TEST_P(StampAnnoTest, UnusedCarriedStampsGoAndBuiltInOnesAreFound) {
  make(QJsonObject{{"version", 8}, {"root", "Lib"}, {"folders", QJsonArray{QJsonObject{{"name", "F"}}}}});
  auto m = open();
  ASSERT_TRUE(m->IsOpen());
  auto add = [&](std::uint16_t kind, const char* name, bool prefab) {
    DsStampInfo s;
    s.stampKind = kind;
    SetStr255(s.stampName, name);
    s.isPrefab = prefab ? 1 : 0;
    return m->CreateOneStampToDB(s, false);
  };
  // The set has kinds 1 to 4 without any use, and a second kind 4 that an annotation will point
  // to, so being unused and being of a carried kind can be told apart.
  const fbl::REC_ID k1 = add(1, "t", false), k2 = add(2, "same.jpg", false), k3 = add(3, "t3", false),
                    k4 = add(4, "p4", false), used4 = add(4, "used", false);
  UBAnnoInfo a;
  a.annoKind = kAnnoStamp;
  a.stamp = used4;
  // This annotation is the only thing that keeps used4 from being removed by the next call.
  m->CreateAnnotation(1, &a);
  m->UpdateStampTable();
  std::vector<fbl::REC_ID> left;
  auto all = m->GetAllStampsName();
  ASSERT_TRUE(all);
  for (const auto& s : *all) left.push_back(s.id);
  // Kinds 1 and 2 stay although nothing uses them; the unused kinds 3 and 4 are gone. The ids are
  // expected in the order the stamps were added.
  EXPECT_EQ(left, (std::vector<fbl::REC_ID>{k1, k2, used4}));
  (void)k3;
  (void)k4;

  // A kind 2 stamp made by the user is not found by its name; a built-in one is.
  FSSpec file = stampAnnoSpecOf(sandbox.path("same.jpg"));
  EXPECT_FALSE(m->IsHaveExistInDB(file));
  // The file is called same.jpg and this stamp SAME.jpg, so the match also has to ignore case.
  add(2, "SAME.jpg", true);
  EXPECT_TRUE(m->IsHaveExistInDB(file));
  // The list to show leaves carried stamps out.
  auto shown = m->GetAllStampsNameForShow();
  ASSERT_TRUE(shown);
  // used4 is still in the table at this point, so the list has a carried stamp to leave out.
  for (const auto& s : *shown) EXPECT_TRUE(s.kind == 1 || s.kind == 2) << s.name;
}

TEST_P(StampAnnoTest, RecordsReadBackAsStored) {
  make(QJsonObject{{"version", 8}, {"root", "Lib"}, {"folders", QJsonArray{QJsonObject{{"name", "F"}}}}});
  auto m = open();
  ASSERT_TRUE(m->IsOpen());
  // A 63-byte name part of the picture location round-trips.
  DsStampInfo s;
  s.stampKind = kStampPicture;
  SetStr255(s.stampName, "Pic");
  s.location.vRefNum = 3;
  s.location.parID = 77;
  const std::string longName(60, 'n');
  const std::string name63 = longName + "jpg";
  // The name is a counted string: byte 0 holds the length and the text starts at byte 1 with no
  // terminator. 60 letters plus "jpg" make exactly 63.
  s.location.name[0] = 63;
  std::memcpy(s.location.name + 1, name63.data(), 63);
  s.textFont = 9;  // a picture stamp keeps no text attributes
  const fbl::REC_ID id = m->CreateOneStampToDB(s, false);
  DsStampInfo back;
  ASSERT_TRUE(m->GetOneStamp(id, &back, false));
  EXPECT_EQ(back.location.name[0], 63);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.location.name + 1), 63), name63);
  EXPECT_EQ(back.location.parID, 77);
  EXPECT_EQ(back.textFont, 0);
  EXPECT_FALSE(back.picture);

  // A text stamp: no location, its bytes always there (none when empty).
  DsStampInfo text;
  text.stampKind = kStampText;
  SetStr255(text.stampName, "T");
  // Given the picture stamp's location on purpose, so the zeros read back show that a text stamp
  // drops it and not that it was never set.
  text.location = s.location;
  const fbl::REC_ID tid = m->CreateOneStampToDB(text, false);
  // `back` still holds the picture stamp from the read above. Its name length of 63 has to become
  // 0, which shows that the reader overwrites old content.
  ASSERT_TRUE(m->GetOneStamp(tid, &back, true));
  EXPECT_EQ(back.location.name[0], 0);
  EXPECT_EQ(back.location.parID, 0);
  ASSERT_TRUE(back.stampData.has_value());
  EXPECT_TRUE(back.stampData->empty());
  EXPECT_FALSE(m->GetOneStamp(9999, &back, false));
  // A failed read also resets the output, which held the text stamp until now.
  EXPECT_EQ(back.stampKind, 0);

  // Annotations: none is null; an empty list clears; a null one changes nothing.
  const std::string path = sandbox.write("home/f.txt", "x");
  m->BuildDataBase();
  const fbl::REC_ID file = m->BuildOneFileRecord(stampAnnoSpecOf(path), stampAnnoSpecOf(sandbox.home()));
  ASSERT_NE(file, 0u);
  // A file without annotations answers null, not an empty list, so callers have to test the
  // pointer before they use it.
  EXPECT_EQ(m->GetFileAnnotationsInDB(static_cast<std::int32_t>(file)), nullptr);
  UBAnnoInfo a;
  a.annoKind = kAnnoFreehand;
  a.data = std::vector<std::uint8_t>{0, 1, 0, 2};
  // A freehand annotation has no use for a stamp. CreateAnnotation works on the caller's object
  // and sets this 5 to 0 there too, as checked after the call.
  a.stamp = 5;
  a.filePage = 3;
  m->CreateAnnotation(static_cast<std::int32_t>(file), &a);
  EXPECT_EQ(a.stamp, 0u);
  auto list = m->GetAnnotationsInFile(stampAnnoSpecOf(path));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].data, a.data);
  EXPECT_EQ((*list)[0].filePage, 3);
  auto old = m->GetFileAnnotationsInOldDB(static_cast<std::int32_t>(file), 0);
  ASSERT_TRUE(old);
  // Page 3 is stored, but the old reader reports 0 when told that the file has a single page.
  EXPECT_EQ((*old)[0].filePage, 0);
  EXPECT_FALSE(m->SetAnnotationsInFile(stampAnnoSpecOf(path), nullptr));
  ASSERT_TRUE(m->GetAnnotationsInFile(stampAnnoSpecOf(path)));
  // Still one annotation: the null list was refused with false and the stored one was left alone.
  EXPECT_EQ(m->GetAnnotationsInFile(stampAnnoSpecOf(path))->size(), 1u);
  AnnoList empty;
  EXPECT_TRUE(m->SetAnnotationsInFile(stampAnnoSpecOf(path), &empty));
  EXPECT_EQ(m->GetAnnotationsInFile(stampAnnoSpecOf(path)), nullptr);
}

TEST_P(StampAnnoTest, StampPicturesAreWrittenOnlyUnderPlainNames) {
  make(QJsonObject{{"version", 8}, {"root", "Lib"}, {"folders", QJsonArray{QJsonObject{{"name", "F"}}}}});
  auto m = open();
  ASSERT_TRUE(m->IsOpen());
  // Each call makes a fresh 6 by 4 RGB record and hands it to a ZelRecord; nothing here releases
  // the raw pointer. The mask below has the same size in grey.
  auto picture = [] {
    QX_ZEL_TAG* image = nullptr;
    EXPECT_EQ(qxZelCreate(&image, 8, 6, 4, 72, 72, nullptr), 0);
    return ZelRecord(image);
  };
  auto mask = [] {
    QX_ZEL_TAG* image = nullptr;
    EXPECT_EQ(qxZelCreate(&image, 4, 6, 4, 72, 72, nullptr), 0);
    return ZelRecord(image);
  };
  // Joined to the stamp folder, the first two names lead out of it, "a/b" leads into a subfolder
  // and the empty one names the folder itself.
  for (const char* bad : {"../escape", "..", "a/b", ""}) {
    DsStampInfo s;
    s.stampKind = kStampPicture;
    SetStr255(s.stampName, bad);
    s.isPrefab = 1;
    s.picture = picture();
    s.mask = mask();
    // The nonzero id shows that a refused name costs only the picture files; the stamp record is
    // still added.
    EXPECT_NE(m->CreateOneStampToDB(s, true), 0u) << bad;  // carried without its picture
  }
  EXPECT_FALSE(fs::exists(ds8Stamps() + "/../escape"));
  EXPECT_FALSE(fs::exists(ds8Stamps() + "/../escape.mask"));
  EXPECT_FALSE(fs::exists(ds8Stamps() + "/a"));

  DsStampInfo good;
  good.stampKind = kStampPicture;
  SetStr255(good.stampName, "Seal");
  good.isPrefab = 1;
  good.picture = picture();
  good.mask = mask();
  m->CreateOneStampToDB(good, true);
  EXPECT_TRUE(fs::is_regular_file(ds8Stamps() + "/Seal"));
  EXPECT_TRUE(fs::is_regular_file(ds8Stamps() + "/Seal.mask"));
  ZelRecord loaded, loadedMask;
  Str255 name{};
  SetStr255(name, "Seal");
  // Loads both files by the stamp name alone, the mask from the same name with ".mask" added.
  m->LoadStampImageFromTempFolder(loaded, true, loadedMask, name);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(loadedMask);
  // No file: the outputs stay as the caller set them.
  ZelRecord keep = picture(), keepMask;
  QX_ZEL_TAG* before = keep.get();
  SetStr255(name, "Nothing");
  m->LoadStampImageFromTempFolder(keep, true, keepMask, name);
  // Comparing the pointer and not just its presence shows that the caller's record was neither
  // replaced nor copied.
  EXPECT_EQ(keep.get(), before);
  // A damaged picture and a mask of another size load as what they are, or nothing.
  suite::files::writeFileAtomically(ds8Stamps() + "/Broken", std::string("BM\x10\x00garbage", 11));
  // The mask file exists but has no bytes, which is a different case from a missing file.
  suite::files::writeFileAtomically(ds8Stamps() + "/Broken.mask", std::string());
  SetStr255(name, "Broken");
  // Both outputs start out filled, so finding them empty afterwards shows that an unreadable file
  // clears them, whereas a missing one leaves them untouched.
  ZelRecord broken = picture(), brokenMask = mask();
  m->LoadStampImageFromTempFolder(broken, true, brokenMask, name);
  EXPECT_FALSE(broken);
  EXPECT_FALSE(brokenMask);
}
