// The version 7 conversion: records carrying something of the user's are
// copied with their fields, sound memos (under free names), annotations and
// one record per shared stamp; the replace answers keep or stop.
#include "apps/importer/tests/BothMachines.h"
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxZel.h"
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

FSSpec convertSpecOf(const std::string& path) {
  FSSpec s{};
  FSPathMakeSpec(path.c_str(), &s);
  return s;
}

// The buffer starts zeroed, so its length byte is 0: a read that writes nothing gives an empty
// text and fails the comparison instead of passing on stale bytes.
std::string text(DsDBManager& m, fbl::REC_ID rec, std::int16_t column) {
  Str255 v{};
  m.GetStringFieldInfoInObject(rec, column, v);
  return Str255Text(v);
}

// Each test gets a version 7 library of one folder, Seven/F, with four files, and a new folder for
// the converted database. The converted file stays on disk for the whole test, so a second manager
// from open() finds what the first one wrote.
class ConvertTest : public importtest::BothMachinesTest {
 protected:
  void SetUp() override {
    // Must come first: it stores the test's parameter, which foreignIds() reads further down when
    // the library is requested.
    BothMachinesTest::SetUp();
    fs::create_directories(sandbox.path("zeltemp"));
    FSSpec temp = convertSpecOf(sandbox.path("zeltemp"));
    ASSERT_EQ(qxZelInit(&temp), 0);
    // Queued answers are static state; any left by an earlier test would be given to this one's
    // dialogs.
    UDialogScript::Clear();
    SetHelperFolderRules(true);  // the helper makes the version 8 folders it writes into
    const QJsonObject stampA{{"kind", "stamp"}, {"stamp", "Pic"}, {"frame", QJsonArray{1, 1, 20, 20}}, {"style", 2}};
    // f3 and f4 name the same sound memo to force a clash of names, and f1 and f3 share one stamp.
    // f2 carries none of these extras.
    QJsonArray files{
        QJsonObject{{"name", "f1.txt"}, {"kind", "text"}, {"author", "Ann"}, {"keywords", "k1"},
                    {"memo", QString::fromUtf8("古い書類")}, {"annotations", QJsonArray{stampA}}},
        QJsonObject{{"name", "f2.txt"}, {"kind", "text"}},
        QJsonObject{{"name", "f3.txt"}, {"kind", "text"}, {"sound", "memo.aiff"},
                    {"annotations", QJsonArray{stampA, QJsonObject{{"kind", "text"}, {"text", "t"}}}}},
        QJsonObject{{"name", "f4.txt"}, {"kind", "text"}, {"sound", "memo.aiff"}}};
    oldlibrary::Request request;
    request.foreignIds = importtest::foreignIds();
    request.descriptionJson =
        QJsonDocument(QJsonObject{{"version", 7}, {"root", "Seven"}, {"volumeRecords", true},
                                  {"folders", QJsonArray{QJsonObject{{"name", "F"}, {"files", files}}}},
                                  {"stamps", QJsonArray{QJsonObject{{"name", "Pic"}, {"kind", 2},
                                                                    {"picture", QJsonObject{{"width", 8}, {"height", 8}}}}}}})
            .toJson()
            .toStdString();
    std::string manifest, error;
    ASSERT_TRUE(oldlibrary::MakeLibrary(request, manifest, error)) << error;
    fs::create_directories(sandbox.path("conv"));
  }
  void TearDown() override {
    SetHelperFolderRules(false);
    UDialogScript::Clear();
    qxZelTerm();
  }
  std::unique_ptr<DsDBManager> open() {
    auto m = std::make_unique<DsDBManager>(GetDs7UBDataBaseFile(), convertSpecOf(sandbox.path("conv/DsDataBase")),
                                           DsDBManager::HelperForm{});
    // Checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(m->IsOpen());
    EXPECT_TRUE(m->UsesDs7());
    return m;
  }
  // canonical resolves links in the sandbox's path and throws if the library was made without the
  // file.
  std::string file(const char* name) { return fs::canonical(sandbox.home() + "/Seven/F/" + name).string(); }
};

}  // namespace

IMPORT_TESTS_ON_BOTH_MACHINES(ConvertTest);

TEST_P(ConvertTest, RecordsOfTheUserAreCopied) {
  auto m = open();
  m->BuildDataBase();
  ASSERT_TRUE(m->ImportUBDatabaseRecord());
  const fbl::REC_ID f1 = m->SearchRecordInObject(convertSpecOf(file("f1.txt")));
  ASSERT_NE(f1, 0u);
  // Columns 20, 21 and 22 are the author, keywords and memo given in SetUp; 31, below, is the
  // sound memo's name.
  EXPECT_EQ(text(*m, f1, 20), "Ann");
  EXPECT_EQ(text(*m, f1, 21), "k1");
  EXPECT_EQ(text(*m, f1, 22), "古い書類");
  const fbl::REC_ID f3 = m->SearchRecordInObject(convertSpecOf(file("f3.txt")));
  const fbl::REC_ID f4 = m->SearchRecordInObject(convertSpecOf(file("f4.txt")));
  ASSERT_TRUE(f3 && f4);
  // Two memos of one name: the second under a free name.
  EXPECT_EQ(text(*m, f3, 31), "memo.aiff");
  EXPECT_EQ(text(*m, f4, 31), "memo1.aiff");
  // Annotations copied; the shared picture stamp is one record.
  auto a1 = m->GetFileAnnotationsInDB(static_cast<std::int32_t>(f1));
  auto a3 = m->GetFileAnnotationsInDB(static_cast<std::int32_t>(f3));
  ASSERT_TRUE(a1 && a3);
  EXPECT_EQ(a1->size(), 1u);
  EXPECT_EQ(a3->size(), 2u);
  // Needed beside the next check: two annotations that had both lost their stamp would hold 0 and
  // still be equal.
  EXPECT_NE((*a1)[0].stamp, 0u);
  EXPECT_EQ((*a1)[0].stamp, (*a3)[0].stamp);
  auto stamps = m->GetAllStampsName();
  ASSERT_TRUE(stamps);
  EXPECT_EQ(stamps->size(), 1u);
  // "HasAnno": true with annotations, the version 7 value without.
  std::uint8_t has = 9;
  // The 9 is neither answer, so a getter that writes nothing is noticed. For f4 the variable still
  // holds f1's 1, which again differs from the 0 expected.
  m->GetBooleanFieldInfoInObject(f1, 26, has);
  EXPECT_EQ(has, 1);
  m->GetBooleanFieldInfoInObject(f4, 26, has);
  EXPECT_EQ(has, 0);
}

// All blocks work on one converted database, and their order matters: skipping and stopping must
// leave the mark in f1's record, while the last block replaces it.
TEST_P(ConvertTest, ReplaceAnswersKeepReplaceOrStop) {
  URegistrar::Reset();
  RegisterStandardClasses();
  ULayout::SetLayoutFolder(suite::test::sourceDir() + "/apps/importer/resources/Views");
  {
    auto m = open();
    m->BuildDataBase();
    ASSERT_TRUE(m->ImportUBDatabaseRecord());
    // Mark f1's record so that a replacement shows.
    Str255 mark{};
    SetStr255(mark, "kept");
    // Column 20 held "Ann" after the first import, so a record copied again loses the word "kept".
    m->SetStringFieldInfoInObject(m->SearchRecordInObject(convertSpecOf(file("f1.txt"))), 20, mark);
  }
  auto marked = [&](DsDBManager& m) {
    return text(m, m.SearchRecordInObject(convertSpecOf(file("f1.txt"))), 20) == "kept";
  };
  // Button 900 replaces and 901 does not; box 1003 extends the answer to every file. So 901 alone
  // passes over one file, but 901 with the box ends the import.
  std::vector<SDialogStep> skip, replaceAll, stop;
  ASSERT_TRUE(UDialogScript::Parse("click:901", skip));
  ASSERT_TRUE(UDialogScript::Parse("value:1003=1,click:900", replaceAll));
  ASSERT_TRUE(UDialogScript::Parse("value:1003=1,click:901", stop));
  {
    // 901 with the box off for every file: each skipped, its record whole.
    auto m = open();
    for (int i = 0; i < 4; ++i) UDialogScript::Queue(skip);  // one a file
    EXPECT_TRUE(m->ImportUBDatabaseRecord());
    EXPECT_TRUE(marked(*m));
    // Shows that all four answers were used; with one dialog fewer, a step would still be queued.
    EXPECT_EQ(UDialogScript::Pending(), 0u);
  }
  {
    // 901 with the box on: the conversion stops at once.
    auto m = open();
    UDialogScript::Queue(stop);
    EXPECT_FALSE(m->ImportUBDatabaseRecord());
    EXPECT_TRUE(marked(*m));
  }
  {
    // 900 with the box on: this and every later file replaced without asking.
    auto m = open();
    UDialogScript::Queue(replaceAll);
    // Earlier blocks have shown dialogs too, so the one dialog is counted as a difference.
    const std::size_t before = UDialogScript::DialogsShown().size();
    EXPECT_TRUE(m->ImportUBDatabaseRecord());
    EXPECT_EQ(UDialogScript::DialogsShown().size(), before + 1);
    EXPECT_FALSE(marked(*m));
  }
  LWindow::DeleteAllWindows();
  ULayout::SetLayoutFolder("");
  URegistrar::Reset();
}
