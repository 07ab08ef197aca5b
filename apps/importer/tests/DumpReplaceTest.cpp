// The dump import's replace answers: 900 with the box on replaces every
// later file without asking; 901 with the box on stops, earlier records
// kept; 901 with the box off passes over that file, its record whole.
#include "apps/importer/tests/BothMachines.h"
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/DsDatabase.h"
#include "apps/importer/core/ImporterUtil.h"
#include "apps/importer/import/CAppearanceApp.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/ULayout.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/URegistrar.h"
#include "tools/oldlibrary/OldLibrary.h"
#include "tools/testkit/Sandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>

using namespace importer;
namespace fs = std::filesystem;

namespace {

// Imports one three-file dump repeatedly into the same converted database and checks which records
// each scripted dialog answer overwrites. `SetUp` makes the dump, `importWith` queues the answers
// and runs an import, and `author` reads back field 20. Between imports `mark` writes "kept" into
// that field, so a record still saying "kept" was left alone. The steps of the test depend on
// their order, since each import meets the records left by the one before.
FSSpec specOf(const std::string& path) {
  FSSpec s{};
  FSPathMakeSpec(path.c_str(), &s);
  return s;
}

class DumpReplaceTest : public importtest::BothMachinesTest {
 protected:
  void SetUp() override {
    BothMachinesTest::SetUp();
    SetHelperFolderRules(true);
    fs::create_directories(sandbox.path("work"));
    SetDs8PreferencesFolder(sandbox.path("work"));
    QJsonArray files;
    for (const char* name : {"f1.txt", "f2.txt", "f3.txt"}) files.append(QJsonObject{{"name", name}, {"kind", "text"}});
    oldlibrary::Request request;
    request.foreignIds = importtest::foreignIds();
    request.descriptionJson =
        QJsonDocument(QJsonObject{{"version", 7}, {"root", "Seven"},
                                  {"folders", QJsonArray{QJsonObject{{"name", "F"}, {"files", files}}}}})
            .toJson()
            .toStdString();
    std::string manifest, error;
    ASSERT_TRUE(oldlibrary::MakeDump(request, manifest, error)) << error;
    FSSpec dump = specOf(suite::files::preferencesFolder() + "/Dossimo Preferences/Ds7DataBase/DsDatabase");
    dump_.vRefNum = dump.vRefNum;
    dump_.parID = dump.parID;
    dump_.name = "DsDatabase";
    URegistrar::Reset();
    RegisterStandardClasses();
    ULayout::SetLayoutFolder(suite::test::sourceDir() + "/apps/importer/resources/Views");
    UDialogScript::Clear();
  }
  // Undoes the process-wide settings made in SetUp, so the next test starts clean. The manager
  // pointer is nulled after the delete because importWith deletes it again before opening a new
  // one.
  void TearDown() override {
    delete g_DBManager;
    g_DBManager = nullptr;
    LWindow::DeleteAllWindows();
    ULayout::SetLayoutFolder("");
    URegistrar::Reset();
    UDialogScript::Clear();
    SetDs8PreferencesFolder({});
    SetHelperFolderRules(false);
  }
  // One import of the dump into the converted database, answering with `answers`.
  void importWith(CAppearanceApp& app, const std::vector<std::string>& answers) {
    // Each string answers one dialog and may hold several steps: "value:1003=1,click:901" ticks
    // the box, then clicks, in that order.
    for (const std::string& a : answers) {
      std::vector<SDialogStep> steps;
      ASSERT_TRUE(UDialogScript::Parse(a, steps));
      UDialogScript::Queue(steps);
    }
    // The app object outlives one import, and a box ticked in an earlier run would otherwise
    // silence the questions of this one.
    app.SetReplaceForAll(false);
    const FSSpec folder = GetDataBaseTempFolder();
    const FSSpec converted = OldDatabaseSpec(folder, kConvertedDatabaseName);
    // Asked before the manager opens the database, so the answer describes what an earlier import
    // left; only the first import builds the tables.
    const bool existed = OldDatabaseIsComplete(converted);
    delete g_DBManager;
    // The global owns the manager from here, until the next importWith or TearDown deletes it.
    g_DBManager = std::make_unique<DsDBManager>(converted).release();
    ASSERT_TRUE(g_DBManager->IsOpen());
    if (!existed) g_DBManager->BuildDataBase();
    PPCObjectList objects;
    AnnoList annos;
    app.LoadPPCDBSettingFile(dump_, objects, annos);
    ASSERT_EQ(objects.size(), 3u);
    app.ImportDatabaseRecord(objects, annos);
  }
  std::string author(const char* name) {
    Str255 v{};
    const fbl::REC_ID rec = g_DBManager->SearchRecordInObject(specOf(fs::canonical(sandbox.home() + "/Seven/F/" + name)));
    if (rec == 0) return "<none>";
    g_DBManager->GetStringFieldInfoInObject(rec, 20, v);
    return Str255Text(v);
  }
  // Needed because every import reads the same dump: a replaced record would otherwise look just
  // like an untouched one.
  void mark() {
    Str255 kept{};
    SetStr255(kept, "kept");
    for (const char* name : {"f1.txt", "f2.txt", "f3.txt"})
      g_DBManager->SetStringFieldInfoInObject(
          g_DBManager->SearchRecordInObject(specOf(fs::canonical(sandbox.home() + "/Seven/F/" + name))), 20, kept);
  }
  PackedSpec dump_;
};

IMPORT_TESTS_ON_BOTH_MACHINES(DumpReplaceTest);

TEST_P(DumpReplaceTest, AnswersReplaceSkipOrStop) {
  CAppearanceApp app(true);
  // The database is new, so no record exists to be replaced and no answers are queued.
  importWith(app, {});
  const std::string original = author("f1.txt");
  ASSERT_NE(original, "<none>");
  ASSERT_NE(author("f3.txt"), "<none>");
  mark();
  // 901 with the box off, then 900 with it off, then 901 off: f1 and f3 whole, f2 replaced.
  importWith(app, {"click:901", "click:900", "click:901"});
  // All three answers were used, so skipping f1 did not end the import.
  EXPECT_EQ(UDialogScript::Pending(), 0u);
  EXPECT_EQ(author("f1.txt"), "kept");
  EXPECT_NE(author("f2.txt"), "kept");
  EXPECT_EQ(author("f3.txt"), "kept");
  mark();
  // 900, then 901 with the box on: f1 replaced and kept so, the import
  // stops at f2, f2 and f3 whole.
  importWith(app, {"click:900", "value:1003=1,click:901"});
  EXPECT_TRUE(app.GetReplaceForAll());
  // Compared with the first import's value, which shows that f1 was replaced from the dump and
  // that stopping at f2 did not roll it back.
  EXPECT_EQ(author("f1.txt"), original);
  EXPECT_EQ(author("f2.txt"), "kept");
  EXPECT_EQ(author("f3.txt"), "kept");
  mark();
  // 900 with the box on: one dialog, every file replaced.
  const std::size_t before = UDialogScript::DialogsShown().size();
  importWith(app, {"value:1003=1,click:900"});
  EXPECT_EQ(UDialogScript::DialogsShown().size(), before + 1);
  EXPECT_EQ(author("f1.txt"), original);
  EXPECT_NE(author("f2.txt"), "kept");
  EXPECT_NE(author("f3.txt"), "kept");
}

}  // namespace
