// Recognition on the main application's behalf (flags, stale results),
// its answers, the searchable-PDF request and the language dialog and
// hand-over, without a toolkit.
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "platform/imageio/ImageIO.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/time.h>

namespace ev = suite::events;
namespace plist = suite::plist;

namespace {

// These tests run recognition without a helper: requests that would go to it are collected in
// sent, and result files that would be loaded into the text view are collected in texts. A test
// stores results or settings first, hands the window a file list or an answer, and then compares
// the two collections with the database, the panel and the settings files. Stored results are tied
// to a file's date, so a test makes one stale by changing that date.
class VtRecognitionTest : public suite::test::SandboxTest {
 protected:
  // Creates the folder and returns its path, so that a member initializer can use it.
  static std::string folder(const std::string& path) {
    std::filesystem::create_directories(path);
    return path;
  }
  VtRecognitionTest() {
    window.accept = [](const std::string&) { return true; };
    window.pages().loadTextFile = [this](const std::string& f) { texts.push_back(f); };
    window.vtNavBarController()->sendToHelper = [this](const ev::AppleEvent& e) { sent.push_back(e); };
    window.awakeFromNib();
  }
  // The content does not matter here, only that it is a real picture file: 8 by 8 pixels, 64 in
  // all.
  std::string image(const std::string& name) {
    const std::string path = folder(sandbox.path("docs")) + "/" + name;
    suite::imageio::Bitmap b;
    b.width = b.height = 8;
    b.pixels.assign(64, 0xFF808080u);
    EXPECT_TRUE(suite::imageio::writeImage(path, b));
    return path;
  }
  // A result recorded for page 0 of the file, as the file is now.
  std::string storeResult(const std::string& file) {
    const std::string result = sandbox.write("results/" + std::filesystem::path(file).stem().string() + ".rtf", "{\\rtf1 x}");
    window.setOriginalFileAndOCRResultToDB(result, file, 0);
    return result;
  }
  static void touch(const std::string& file) {
    // A minute later than now: the stored date no longer matches.
    struct timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec += 60;
    // utimes takes the access time first and the modification time second; both get the later
    // time.
    times[1] = times[0];
    ASSERT_EQ(::utimes(file.c_str(), times), 0);
  }
  // The third item of the last request holds one letter per file, Y to recognise it and N to leave
  // it out. Empty when nothing was sent, so tests clear sent before the list they want to check.
  std::string flagsSent() const { return sent.empty() ? "" : sent.back().directObject()->textAt(3).value_or(""); }
  // A missing or unreadable file gives an empty dictionary, so a lookup in it finds nothing
  // instead of failing here.
  plist::Dict read(const std::string& file) {
    plist::Value v;
    plist::readFile(file, v);
    return v.get<plist::Dict>() ? *v.get<plist::Dict>() : plist::Dict{};
  }

  std::string settings = folder(sandbox.path("prefs/Dossimo Preferences/Ds9/VistrelSetting"));
  VtWindowController window{settings, false};
  std::vector<ev::AppleEvent> sent;
  std::vector<std::string> texts;
};

TEST_F(VtRecognitionTest, FlagsFollowStoredResultsAndATouchedFileKeepsItsAnnotations) {
  const std::string a = image("a.tif"), b = image("b.tif"), c = image("c.tif");
  const std::string note = sandbox.write("docs/n.txt", "words");
  storeResult(b);
  // An annotation on b's page.
  VtDBManager& db = *window.vtDBMgr();
  // The record made by storeResult. The annotation hangs on this ID, so it survives only as long
  // as the record does.
  const int32_t bID = db.fileIDInObjectTable(b, 0);
  db.beginChanges();
  db.addHighLighterAnno(bID, 0, 0, 2, VtRect{1, 2, 3, 4}, VtColor{1, 0, 0, 1});
  db.commitChanges();

  window.buildVtFileList({a, b, c, note}, true, 2);
  // a and c have no result yet; b has a valid one and the note is a text file, so both are left
  // out. The two Ys are the two answers counted below.
  EXPECT_EQ(flagsSent(), "YNYN");
  EXPECT_EQ(sent.back().directObject()->int32At(1), 1);
  EXPECT_EQ(window.remainedOCRFileCount(), 2);
  EXPECT_TRUE(window.isOCRProcessingPanelShown());
  window.closeOCRProcessingPanel();

  // b changed since its result: sent again, its result cleared, its drawings kept.
  touch(b);
  sent.clear();
  window.buildVtFileList({a, b, c}, true, 2);
  EXPECT_EQ(flagsSent(), "YYY");
  // The same ID shows that the record was kept and only its result path emptied. A new record
  // would have lost the annotation.
  EXPECT_EQ(db.fileIDInObjectTable(b, 0), bID);
  EXPECT_EQ(db.fieldOCRResultPath(bID), "");
  EXPECT_EQ(db.recordIDListWithFileID(bID).size(), 1u);
  window.closeOCRProcessingPanel();

  // All three valid: N N N, no panel, the first result shown at once.
  const std::string ra = storeResult(a);
  // Storing again records b with its changed date, so its result is valid once more.
  storeResult(b);
  storeResult(c);
  sent.clear();
  texts.clear();
  window.buildVtFileList({a, b, c}, true, 2);
  // The request goes out even with nothing to recognise: sent was cleared, so no request would
  // have given an empty string.
  EXPECT_EQ(flagsSent(), "NNN");
  EXPECT_FALSE(window.isOCRProcessingPanelShown());
  EXPECT_EQ(window.remainedOCRFileCount(), 0);
  EXPECT_EQ(texts, std::vector<std::string>{ra});
  EXPECT_EQ(window.pathField(), ra);
  EXPECT_TRUE(window.isCurrentOCRResultView());
}

TEST_F(VtRecognitionTest, TheFirstStoredResultWaitsForThePanelToClose) {
  const std::string a = image("a.tif"), b = image("b.tif");
  const std::string ra = storeResult(a);
  window.buildVtFileList({a, b}, true, 2);
  // a has its result but b is still to come, so the panel is open and a's result is held back.
  EXPECT_EQ(flagsSent(), "NY");
  EXPECT_TRUE(texts.empty());
  // Plays b's answer, which takes the count from 1 to 0; closing the panel then loads the result
  // held back for a.
  window.reduceRemainedOCRFileCount();
  window.closeOCRProcessingPanel();
  EXPECT_EQ(texts, std::vector<std::string>{ra});
}

TEST_F(VtRecognitionTest, AnswersForTheMainApplicationShowTheirFileAndRecordIt) {
  const std::string a = image("a.tif"), b = image("b.tif");
  window.buildVtFileList({a, b}, false, 2);
  const std::string r = sandbox.write("results/b.rtf", "{\\rtf1 b}");
  // The list has only indexes 0 and 1, so 7 matches no file and nothing is loaded.
  window.processOCRResultFromDsOCRAction(7, r);  // the list changed meanwhile: ignored
  EXPECT_TRUE(texts.empty());
  window.processOCRResultFromDsOCRAction(1, r);
  EXPECT_EQ(texts, std::vector<std::string>{r});
  EXPECT_EQ(window.currentFileIndex(), 1);
  EXPECT_EQ(window.currentFileType(), kVtKindImage);  // the kind stays the file's
  EXPECT_EQ(window.selectedTab(), kVtOCRPage);
  // The field names the original file although the result's text is loaded, unlike a stored result
  // shown from the list, where it names the result.
  EXPECT_EQ(window.pathField(), b);
  EXPECT_EQ(window.searchOCRResultForFile(b, 0), r);
  EXPECT_EQ(window.vtNavBarController()->vtMainNavView().selectedItemIndex(), 1);
}

TEST_F(VtRecognitionTest, SearchablePDFRequestCarriesTheStoredOptions) {
  // Each option comes from the settings file and must arrive at its own place in the request:
  // language, format, size and option as items 1 to 4, counted from one.
  plist::Dict s;
  s.set("ocrLanguage", plist::Value(9));
  s.set("saveDocumentAs", plist::Value(1));
  s.set("saveDocumentSize", plist::Value(2));
  s.set("ocrOption", plist::Value(1));
  ASSERT_EQ(plist::writeFile(window.settingFile(), plist::Value(s)), noErr);
  window.sendToOCRForSaveAsPDF({"/p/a.tif", "/p/b.tif"}, "/p/out.pdf");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].eventID, ev::fourCC("OPDF"));
  const ev::Descriptor* d = sent[0].directObject();
  EXPECT_EQ(d->int32At(1), 9);
  EXPECT_EQ(d->int32At(2), 1);
  EXPECT_EQ(d->int32At(3), 2);
  EXPECT_EQ(d->int32At(4), 1);
  EXPECT_EQ(d->textAt(5), "/p/out.pdf");
  EXPECT_EQ(d->boolAt(6), false);
  // The source paths travel as one nested list in their given order, after the output path and a
  // flag.
  EXPECT_EQ(d->item(7)->textList(), (std::vector<std::string>{"/p/a.tif", "/p/b.tif"}));
}

TEST_F(VtRecognitionTest, TheLanguageDialogStoresInBothFilesAndCancelRestoresTheStoredValue) {
  // The IDs differ from the row numbers, so a row stored in place of its ID would be noticed: row
  // 1 must give 9.
  window.ocrLanguageList = [] { return std::vector<VtLanguageRecord>{{"English", 2}, {"Japanese", 9}}; };
  plist::Dict s;
  s.set("ocrLanguage", plist::Value(2));
  ASSERT_EQ(plist::writeFile(window.settingFile(), plist::Value(s)), noErr);
  window.runLanguageDialog = [](VtSetOCRLanController& d) {
    EXPECT_EQ(d.numberOfRowsInTableView(), 2);
    EXPECT_EQ(d.selectedRow, 0);
    EXPECT_EQ(d.objectValueForTableColumn("LanName", 1), "Japanese");
    d.selectedRow = 1;
    d.setLanOKOrCancel(true);
  };
  window.setOCRLanguage();
  EXPECT_EQ(window.languageID(), 9);
  EXPECT_EQ(read(window.settingFile()).integer("ocrLanguage"), 9);
  EXPECT_EQ(read(window.dsPreferenceFile()).integer("ocrLanguage"), 9);  // made when missing
  // Cancel: the stored value, whatever was in use.
  window.buildVtFileList({image("a.tif")}, false, 4);
  EXPECT_EQ(window.languageID(), 4);
  window.runLanguageDialog = [](VtSetOCRLanController& d) {
    // With no row for ID 4 the dialog falls back to the first one.
    EXPECT_EQ(d.selectedRow, 0);  // the stored 4 is not installed
    // Picks Japanese before cancelling, to show that the choice is dropped.
    d.selectedRow = 1;
    d.setLanOKOrCancel(false);
  };
  window.setOCRLanguage();
  EXPECT_EQ(window.languageID(), 4);  // "ocrLanguage" was rewritten to 4 by the list
  // Still the 9 from the earlier OK: neither the list's 4 nor the cancelled dialog reached the
  // main application's file.
  EXPECT_EQ(read(window.dsPreferenceFile()).integer("ocrLanguage"), 9);
  // No language installed: OK changes nothing.
  window.ocrLanguageList = [] { return std::vector<VtLanguageRecord>{}; };
  // With no rows there is no ID to take from the selection, so OK must leave the stored 4 alone.
  window.runLanguageDialog = [](VtSetOCRLanController& d) { d.setLanOKOrCancel(true); };
  window.setOCRLanguage();
  EXPECT_EQ(read(window.settingFile()).integer("ocrLanguage"), 4);
}

TEST_F(VtRecognitionTest, TheLanguageGoesToTheMainApplicationOnlyIntoAReadableFile) {
  plist::Dict s;
  s.set("ocrLanguage", plist::Value(11));
  ASSERT_EQ(plist::writeFile(window.settingFile(), plist::Value(s)), noErr);
  // Missing: nothing is made.
  window.setVtOCRlanguageToDsPlist();
  // The hand-over never creates this file, whereas OK in the language dialog does.
  EXPECT_FALSE(std::filesystem::exists(window.dsPreferenceFile()));
  // Readable: the key changes, the rest stays.
  std::filesystem::create_directories(std::filesystem::path(window.dsPreferenceFile()).parent_path());
  plist::Dict ds;
  ds.set("keep", plist::Value("yes"));
  ASSERT_EQ(plist::writeFile(window.dsPreferenceFile(), plist::Value(ds)), noErr);
  window.setVtOCRlanguageToDsPlist();
  EXPECT_EQ(read(window.dsPreferenceFile()).integer("ocrLanguage"), 11);
  EXPECT_EQ(read(window.dsPreferenceFile()).string("keep"), "yes");
  // Damaged: left byte for byte.
  const std::string damaged = "<plist><dict><key>x";
  // The temporary stream closes at the end of this statement, so the damaged text is on disk
  // before the hand-over reads it.
  std::ofstream(window.dsPreferenceFile(), std::ios::trunc) << damaged;
  window.setVtOCRlanguageToDsPlist();
  EXPECT_EQ(suite::test::readAll(window.dsPreferenceFile()), damaged);
}

}  // namespace
