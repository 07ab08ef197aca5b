// The maker of old libraries: every field it writes reads back through the
// engine and the manager; its layouts are the old programs'; every damage
// option either fails the open with its code or leaves lookups that end.
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "apps/importer/tests/SchemaLayouts.h"
#include "platform/files/Files.h"
#include "tools/oldlibrary/OldLibrary.h"
#include "tools/testkit/Sandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>

using namespace importer;

namespace {

// Passes the size explicitly, so the copy doesn't depend on a terminator and keeps any zero unit
// inside the text.
std::u16string u16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }

// Exactly 256 UTF-16 units: the nine-unit base is repeated 29 times to 261 and then cut. Each
// character is a single unit, so the cut can't split a surrogate pair.
QString japaneseMemo() {
  QString memo;
  const QString base = QString::fromUtf8("古い書類の整理メモ");
  while (memo.size() < 256) memo += base;
  return memo.left(256);
}

// The tree shared by the tests below. They rely on its counts and order: three folders and eight
// files, the 255-unit name last in "Documents", an empty folder, and a stack of three files in the
// subfolder. Changing it means changing the numbers they expect.
QJsonObject description(int version) {
  QString longName = QString(251, 'n') + ".jpg";  // 255 units
  // One annotation of each of six kinds, with and without points or text; the stamp asks for 1 MiB
  // of data, so a large blob is read back as well.
  QJsonArray annotations{
      QJsonObject{{"kind", "line"}, {"frame", QJsonArray{1, 2, 30, 40}}, {"points", QJsonArray{1, 2, 3, 4, 5, 6}}},
      QJsonObject{{"kind", "text"}, {"text", QString::fromUtf8("注記")}},
      QJsonObject{{"kind", "stamp"}, {"stamp", "Approved"}, {"dataSize", 1 << 20}},
      QJsonObject{{"kind", "highlighter"}}, QJsonObject{{"kind", "freehand"}, {"points", QJsonArray{9, 9}}},
      QJsonObject{{"kind", "note"}, {"text", "sticky"}}};
  QJsonArray files{
      QJsonObject{{"name", "a.jpg"}, {"kind", "jpeg"}, {"author", "Ann"}, {"keywords", "k1"}, {"memo", japaneseMemo()},
                  {"sound", "a.aiff"}, {"ocr", "a.ocr"}, {"annotations", annotations}, {"modifyDate", 3500000000.0}},
      QJsonObject{{"name", "b.tif"}, {"kind", "tiff"}, {"sound", "b.aiff"}},
      QJsonObject{{"name", "c.pdf"}, {"kind", "pdf"}},
      QJsonObject{{"name", QString::fromUtf8("写真.txt")}, {"kind", "text"}, {"text", "words"}},
      QJsonObject{{"name", longName}, {"kind", "jpeg"}, {"width", 30}, {"height", 20}},
  };
  // The subfolder has a Korean name and holds the stack whose two ends the manager test looks up
  // from the opposite member.
  QJsonObject sub{{"name", QString::fromUtf8("사진")},
                  {"files", QJsonArray{QJsonObject{{"name", "s1.jpg"}, {"kind", "jpeg"}},
                                       QJsonObject{{"name", "s2.jpg"}, {"kind", "jpeg"}},
                                       QJsonObject{{"name", "s3.jpg"}, {"kind", "jpeg"}}}},
                  {"stacks", QJsonArray{QJsonObject{{"members", QJsonArray{"s1.jpg", "s2.jpg", "s3.jpg"}}, {"current", 3}}}}};
  QJsonObject top{{"name", "Documents"}, {"files", files}, {"folders", QJsonArray{sub}}};
  QJsonObject empty{{"name", "Empty"}};
  QJsonArray stamps{QJsonObject{{"name", "Approved"}, {"kind", 1}, {"prefab", true}},
                    QJsonObject{{"name", "Logo"}, {"kind", 2}, {"picture", QJsonObject{{"width", 24}, {"height", 16}}},
                                {"mask", true}}};
  return QJsonObject{{"version", version}, {"root", "Library"}, {"folders", QJsonArray{top, empty}}, {"stamps", stamps}};
}

// Returns false with `error` set and leaves `manifest` untouched when the tool fails. With an
// empty `library` the tool picks the place, which the caller can read from the manifest's
// "library".
bool make(const QJsonObject& desc, const std::vector<std::string>& damage, QJsonObject& manifest, std::string& error,
          const std::string& library = {}) {
  oldlibrary::Request r;
  r.descriptionJson = QJsonDocument(desc).toJson().toStdString();
  r.damage = damage;
  r.library = library;
  std::string text;
  if (!oldlibrary::MakeLibrary(r, text, error)) return false;
  manifest = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  return true;
}

// Every field of every record in the manifest, read through the engine.
void expectEveryField(fbl::I_Database& db, const QJsonObject& manifest) {
  // The manifest is the expected side and the engine the actual one. Tables, fields and rows are
  // matched by name and id, not by position.
  QJsonObject tables = manifest["tables"].toObject();
  for (fbl::I_Table* t : db.tables()) {
    QJsonArray rows = tables[QString::fromStdString(t->get_Name())].toArray();
    // Comparing counts first catches records that the manifest doesn't list, which the walk over
    // its rows would never visit.
    EXPECT_EQ(t->get_RecordCount(), static_cast<std::uint32_t>(rows.size())) << t->get_Name();
    for (const QJsonValue& rv : rows) {
      QJsonObject row = rv.toObject();
      fbl::REC_ID id = static_cast<fbl::REC_ID>(row["id"].toInteger());
      // Fatal, because without a current record the field reads below would mean nothing.
      ASSERT_TRUE(t->GoToRecord(id)) << t->get_Name() << " " << id;
      QJsonObject fields = row["fields"].toObject();
      // A name absent from the JSON object gives an undefined value, which converts to an empty
      // string, false or 0 and could match a blank field. Equal counts guard against that.
      ASSERT_EQ(static_cast<std::uint32_t>(fields.size()), t->get_FieldCount());
      for (fbl::I_Field* f : t->fields()) {
        QJsonValue want = fields[QString::fromStdString(f->get_Name())];
        std::string where = t->get_Name() + "." + f->get_Name() + " of " + std::to_string(id);
        switch (f->get_Type()) {
          case fbl::EFieldType::kString:
            EXPECT_EQ(f->get_Value()->get_String().units(), u16(want.toString())) << where;
            break;
          // Only the size is compared, since the manifest entry is read as an object with a
          // "size"; the blob's bytes are not checked here.
          case fbl::EFieldType::kBLOB: {
            auto& blob = static_cast<fbl::I_FldBlob&>(*f);
            EXPECT_EQ(blob.get_DataSize(), static_cast<std::uint32_t>(want.toObject()["size"].toInteger())) << where;
            break;
          }
          case fbl::EFieldType::kBoolean: EXPECT_EQ(f->get_Value()->get_Boolean(), want.toBool()) << where; break;
          // Signed and unsigned fields need separate reads: 3500000000 fits in an unsigned 32-bit
          // value, but as a signed one it is -794967296.
          case fbl::EFieldType::kULong:
            EXPECT_EQ(f->get_Value()->get_ULong(), static_cast<std::uint32_t>(want.toInteger())) << where;
            break;
          case fbl::EFieldType::kLong:
            EXPECT_EQ(f->get_Value()->get_Long(), static_cast<std::int32_t>(want.toInteger())) << where;
            break;
        }
      }
    }
  }
}

// Distinct values: no two free fields of the library share one.
void expectFreeFieldsDistinct(const QJsonObject& manifest) {
  // Maps each generated value to the field where it was first met, across all tables, so a value
  // written into two fields shows up as a repeat.
  std::map<QString, QString> seen;
  for (const QString& table : manifest["tables"].toObject().keys())
    for (const QJsonValue& rv : manifest["tables"].toObject()[table].toArray()) {
      QJsonObject fields = rv.toObject()["fields"].toObject();
      for (const QString& name : fields.keys()) {
        QJsonValue v = fields[name];
        // Both ends of the range count as generated. Small numbers such as kinds and flags may
        // repeat, so they are passed over.
        if (!v.isDouble() || v.toInteger() < 100000 || v.toInteger() > 200000) continue;  // only generated values
        QString key = QString::number(v.toInteger());
        EXPECT_FALSE(seen.count(key)) << key.toStdString() << " in " << name.toStdString();
        seen[key] = name;
      }
    }
}

}  // namespace

TEST(OldLibrarySchema, TheToolsLayoutsAreTheOldPrograms) {
  for (int version : {8, 7}) {
    // Runs the built program instead of calling SchemaText, so the command line and its exit code
    // are tested too.
    auto r = suite::test::runProgram("oldlibrary", {"--schema", std::to_string(version)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(importer::test::ParseLayout(r.out),
              version == 8 ? importer::test::Version8Layout() : importer::test::Version7Layout());
  }
}

class OldLibraryTest : public suite::test::SandboxTest {};

TEST_F(OldLibraryTest, EveryFieldReadsBackThroughTheEngineAndAfterReopening) {
  for (int version : {8, 7}) {
    QJsonObject manifest;
    std::string error;
    ASSERT_TRUE(make(description(version), {}, manifest, error)) << error;
    std::string library = manifest["library"].toString().toStdString();
    // The root "Library" has no record of its own, so the subfolder, "Documents" and "Empty" are
    // the three folders.
    EXPECT_EQ(manifest["tables"].toObject()["Object"].toArray().size(), 5 + 3 + 3);  // 3 folders, 8 files
    FSSpec spec{};
    FSPathMakeSpec(library.c_str(), &spec);
    EXPECT_TRUE(OldDatabaseIsComplete(spec));
    expectFreeFieldsDistinct(manifest);
    // The database object is destroyed at the end of each pass, so the second pass opens the files
    // afresh and shows that opening and reading them the first time did no harm.
    for (int pass = 0; pass < 2; ++pass) {
      std::unique_ptr<fbl::I_Database> db;
      if (version == 8)
        db = std::make_unique<DsDatabase>();
      else
        db = std::make_unique<Ds7Database>();
      db->SetLocation(library);
      ASSERT_EQ(db->Open(), fbl::errNone) << db->get_LastMessage();
      expectEveryField(*db, manifest);
    }
    for (const QJsonValue& f : manifest["files"].toArray())
      EXPECT_TRUE(std::filesystem::exists(f.toObject()["path"].toString().toStdString()));
    for (const QJsonValue& c : manifest["companions"].toArray())
      EXPECT_TRUE(std::filesystem::exists(c.toString().toStdString())) << c.toString().toStdString();
  }
}

TEST_F(OldLibraryTest, TheManagerFindsWhatTheToolWrote) {
  QJsonObject manifest;
  std::string error;
  ASSERT_TRUE(make(description(8), {}, manifest, error)) << error;
  // Opens the default version 8 place, not the manifest's path, so this also checks that the tool
  // wrote where the manager looks.
  DsDBManager manager(GetDs8DataBaseFile());
  ASSERT_EQ(manager.GetOpenStatus(), fbl::errNone);
  // Keyed by the last part of the path. The manifest's "files" include the folders, which is why
  // "Documents" and "Empty" can be looked up below.
  std::map<std::string, fbl::REC_ID> byName;
  for (const QJsonValue& fv : manifest["files"].toArray()) {
    QJsonObject f = fv.toObject();
    std::string path = f["path"].toString().toStdString();
    FSSpec spec{};
    FSPathMakeSpec(path.c_str(), &spec);
    fbl::REC_ID id = static_cast<fbl::REC_ID>(f["record"].toInteger());
    EXPECT_EQ(manager.SearchRecordInObject(spec), id) << path;
    byName[suite::files::fileName(path)] = id;
    HFSUniStr255 name;
    ASSERT_EQ(manager.GetNameFieldInfoInOldObject(id, name), 0);
    std::u16string full = u16(QString::fromStdString(suite::files::fileName(path)));
    // "NameLength" units of the FSSpec name part, which holds at most 63.
    EXPECT_EQ(name.length, full.size()) << path;
    // "a.jpg" is compared in full; of the 255-unit name only the first 63 units are, while its
    // length must still be 255.
    EXPECT_EQ(UnitsOf(name).substr(0, std::min<std::size_t>(full.size(), 63)), full.substr(0, 63)) << path;
  }
  std::string longName = std::string(251, 'n') + ".jpg";
  // The long name is the last file described in "Documents"; the subfolder beside it must not be
  // returned as the end.
  EXPECT_EQ(manager.GetEndIDinFolder(byName["Documents"]), byName[longName]);
  // 0 stands for no record, the answer for a folder without files.
  EXPECT_EQ(manager.GetEndIDinFolder(byName["Empty"]), 0u);
  // Starts at one end of the stack and must reach the other, so the links are followed through s2
  // in both directions.
  EXPECT_EQ(manager.GetLastStackID(byName["s1.jpg"]), byName["s3.jpg"]);
  EXPECT_EQ(manager.GetFirstStackID(byName["s3.jpg"]), byName["s1.jpg"]);
  auto files = manager.GetFilesInFolder(byName["Documents"]);
  ASSERT_TRUE(files);
  // Only the folder's own files: neither the subfolder nor its three files are counted.
  EXPECT_EQ(files->GetCount(), 5u);

  // Ids are not given again after a delete and an add.
  DsObjectTable& t = manager.GetDatabase().objectTable;
  auto all = t.SelectAllRecords();
  // The highest id is the telling one to delete: an engine that took the highest remaining id plus
  // one would hand it out again.
  fbl::REC_ID highest = all->ids().back();
  ASSERT_TRUE(t.DeleteRecord(highest));
  t.Flush();
  // A blank record must be set up before the fields are added as a new one.
  t.SetBlank(fbl::forAdd);
  fbl::REC_ID added = t.AddRecord();
  EXPECT_GT(added, highest);
}

// Runs once per damage option, with the option's name as the parameter.
class OldLibraryDamageTest : public suite::test::SandboxTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(OldLibraryDamageTest, FailsTheOpenOrLeavesLookupsThatEnd) {
  {
    const std::string option = GetParam();
    // The option's name is part of both the library path and the tree's root, which keeps the
    // files of different options apart.
    std::string library = sandbox.path("damaged/" + option + "/DsDatabase");
    QJsonObject desc = description(8);
    desc["root"] = QString::fromStdString("trees/" + option);
    QJsonObject manifest;
    std::string error;
    // The tool itself must succeed: damage is its requested result, not an error.
    ASSERT_TRUE(make(desc, {option}, manifest, error, library)) << error;
    // Taken before the manager opens the library, to compare with the file once the manager is
    // gone.
    std::string before = suite::test::readAll(library);
    {
      FSSpec spec{};
      FSPathMakeSpec(library.c_str(), &spec);
      DsDBManager manager(spec);
      // Damage to the files fails the open with its own code; damage to
      // records opens and must be met by the lookups.
      const std::map<std::string, fbl::ERR_TYPE> openCodes = {
          {"cut-main", fbl::errNotDatabase},        {"zero-main", fbl::errNotDatabase},
          {"missing-companion", fbl::errCompanionMissing}, {"field-missing", fbl::errSchemaMismatch},
          {"field-renamed", fbl::errSchemaMismatch}, {"field-retyped", fbl::errSchemaMismatch},
          {"field-moved", fbl::errSchemaMismatch}};
      // An option not in the table is expected to open without error, so a new one that breaks the
      // open needs an entry there.
      auto code = openCodes.find(option);
      EXPECT_EQ(manager.GetOpenStatus(), code == openCodes.end() ? fbl::errNone : code->second);
      if (manager.GetOpenStatus() == fbl::errNone) {
        auto all = manager.GetDatabase().objectTable.SelectAllRecords();
        ASSERT_TRUE(all);
        for (fbl::REC_ID id : all->ids()) {
          // The results of these four calls are ignored, since damaged links have no right answer.
          // What counts is that each call returns; a lookup caught in a loop would hang the test
          // here.
          manager.GetEndIDinFolder(id);
          manager.GetLastStackID(id);
          manager.GetFirstStackID(id);
          manager.GetFilesInFolder(id);
          HFSUniStr255 name;
          EXPECT_EQ(manager.GetNameFieldInfoInOldObject(id, name), 0);
          // A damaged record may claim any length, but the caller's buffer holds at most
          // kHFSUniStrMax units.
          EXPECT_LE(name.length, kHFSUniStrMax);
          // Searches every column from 1 to 36 with the record's id as the value; again only
          // coming back matters.
          for (int column = 1; column <= 36; ++column) manager.SearchRecordinObjectByField(column, static_cast<std::int32_t>(id));
        }
        auto annos = manager.GetDatabase().annoTable.SelectAllRecords();
        for (fbl::REC_ID id : annos->ids()) {
          ASSERT_TRUE(manager.GetDatabase().annoTable.GoToRecord(id));
          // The buffer is sized from what the field reports, so a damaged size is met both in this
          // allocation and in the read that follows.
          std::vector<std::uint8_t> data(manager.GetDatabase().annoTable.data.get_DataSize());
          manager.GetDatabase().annoTable.data.ReadData(data.data(), static_cast<std::uint32_t>(data.size()));
        }
      } else {
        // After a failed open the manager object must still take calls and answer them with 0 or
        // null.
        EXPECT_FALSE(manager.IsOpen());
        EXPECT_EQ(manager.GetEndIDinFolder(1), 0u);
        EXPECT_FALSE(manager.GetFilesInFolder(1));
      }
    }
    // The manager's scope has ended, so anything written while closing would show as well. Opening
    // and searching must leave the main file byte for byte the same.
    EXPECT_EQ(suite::test::readAll(library), before);
  }
}

// The cases come from DamageOptions(), so an option added to the tool is tested without a change
// here.
INSTANTIATE_TEST_SUITE_P(EveryOption, OldLibraryDamageTest, ::testing::ValuesIn(oldlibrary::DamageOptions()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "cut-main" becomes "cut_main".
                           std::string name;
                           for (char c : info.param) name += c == '-' ? '_' : c;
                           return name;
                         });
