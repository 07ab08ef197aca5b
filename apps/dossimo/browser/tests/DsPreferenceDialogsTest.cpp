// The preferences window and the PDF option dialog over
// DsPreferenceSetting.plist, with the installed languages in a folder of the
// test's own.
#include "apps/dossimo/browser/DsPreferenceDialogs.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace plist = suite::plist;

namespace {

// Each test gets its own sandbox and works on the one settings file that `env` names. It writes
// known values with `store`, drives the dialogs through their fields and methods, and reads the
// outcome back with `stored`.
class DsPreferenceDialogsTest : public suite::test::SandboxTest {
 protected:
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  void SetUp() override {
    // The expected rows depend on this preference list: Japanese is tried first, then English.
    env.initDsWorkDir();
    ::setenv("LANGUAGE", "ja:en", 1);
  }
  void TearDown() override { ::unsetenv("LANGUAGE"); }
  // A data folder holding the named languages' files.
  std::string languages(const std::string& name, std::initializer_list<const char*> files) {
    // The names in `files` begin with a slash, so `name + f` is a path relative to the sandbox. An
    // empty list still leaves an existing, empty folder.
    const std::string folder = sandbox.path(name);
    suite::files::makeFolders(folder);
    for (const char* f : files) sandbox.write(name + f, "x");
    return folder;
  }
  // "other" stands for a key the dialogs do not know, so a test can see that saving keeps it. The
  // ASSERT leaves just this helper on failure; the calling test goes on.
  void store(int language, int multi, int ocr) {
    plist::Dict d;
    d.set("ocrLanguage", language);
    d.set("other", "kept");
    plist::Dict o;
    o.set("Multi_PDFMatrix", multi);
    o.set("PDFSizeMatrix", 1);
    o.set("OCRMatrix", ocr);
    d.set("PDFOption", o);
    ASSERT_EQ(plist::writeFile(env.dsPreferenceSettingFile(), plist::Value(d)), noErr);
  }
  // Reads the file anew on each call, so a result taken before a later `ok()` is out of date.
  plist::Dict stored() const {
    plist::Value v;
    EXPECT_EQ(plist::readFile(env.dsPreferenceSettingFile(), v), plist::Status::ok);
    return *v.get<plist::Dict>();
  }
};

TEST_F(DsPreferenceDialogsTest, TheSystemLanguageAndItsFallbacks) {
  const std::string all = languages("all", {"/wordlist/English", "/wordlist/German", "/dbase/pjcr"});
  const std::string noJapanese = languages("noja", {"/wordlist/English", "/wordlist/German"});
  const std::string noEnglish = languages("noen", {"/wordlist/German", "/wordlist/French"});
  const std::string none = languages("none", {});
  // The rows follow ids 2 English, 4 German, 9 Japanese. `all` picks Japanese at row 2,
  // `noJapanese` falls back to English at row 0, `noEnglish` to the first row whatever it is, and
  // `none` has no row, hence -1.
  struct Case {
    std::string folder;
    int row;  // in the installed list (ids ascending)
  } cases[] = {{all, 2}, {noJapanese, 0}, {noEnglish, 0}, {none, -1}};
  // No installed language has id -1, so the dialogs must choose one themselves.
  store(-1, 1, 1);
  for (const Case& k : cases) {
    DsPrefenceWindowController p(k.folder);
    p.showWindow();
    EXPECT_EQ(p.selectedRow, k.row) << k.folder;
    DsSaveAsPDFController d(k.folder);
    d.setUIStatus();
    EXPECT_EQ(d.languageEntry, k.row) << k.folder;
  }
  // Japanese is the third installed row of the first folder.
  DsPrefenceWindowController p(all);
  p.showWindow();
  EXPECT_EQ(p.ocrLanguageList()[2].LanID, 9);
}

TEST_F(DsPreferenceDialogsTest, OkAndCancel) {
  const std::string data = languages("all", {"/wordlist/English", "/wordlist/German"});
  store(4, 1, 1);
  const std::string before = suite::test::readAll(env.dsPreferenceSettingFile());
  // Cancel in either dialog: byte for byte unchanged.
  {
    DsPrefenceWindowController p(data);
    p.showWindow();
    // A change is made before cancelling, so an early write would show up in the byte comparison.
    p.selectedRow = 0;
    p.clickCancel();
    DsSaveAsPDFController d(data);
    d.setUIStatus();
    d.ocrOptionSelectedChanged(0);
    d.cancel();
  }
  EXPECT_EQ(suite::test::readAll(env.dsPreferenceSettingFile()), before);

  // The preferences window's OK changes only "ocrLanguage".
  DsPrefenceWindowController p(data);
  p.showWindow();
  EXPECT_EQ(p.selectedRow, 1);  // German
  // What gets stored is the language's id, not its row: row 0 is English, so "ocrLanguage" becomes
  // 2.
  p.selectedRow = 0;
  p.clickOK();
  plist::Dict s = stored();
  EXPECT_EQ(s.integer("ocrLanguage"), 2);
  EXPECT_EQ(s.string("other"), "kept");
  EXPECT_EQ(s.dict("PDFOption")->integer("Multi_PDFMatrix"), 1);

  // From Save As: item 0, disabled; OK keeps the stored count. Recognition 0 disables the language.
  DsSaveAsPDFController d(data);
  // Called before `setUIStatus`, which must then show item 0 although the file holds 1.
  d.disablePDFSaveCountButton();
  d.setUIStatus();
  EXPECT_EQ(d.saveDocAs, 0);
  EXPECT_FALSE(d.saveDocAsEnabled);
  EXPECT_TRUE(d.languageEnabled);
  d.ocrOptionSelectedChanged(0);
  EXPECT_FALSE(d.languageEnabled);
  d.ok();
  s = stored();
  EXPECT_EQ(s.dict("PDFOption")->integer("Multi_PDFMatrix"), 1);
  EXPECT_EQ(s.dict("PDFOption")->integer("OCRMatrix"), 0);
  EXPECT_EQ(s.dict("PDFOption")->integer("PDFSizeMatrix"), 1);

  // No language installed: the pop-up is empty and OK keeps the stored language.
  DsSaveAsPDFController empty(sandbox.path("nothing"));
  empty.setUIStatus();
  EXPECT_TRUE(empty.languages.empty());
  EXPECT_FALSE(empty.languageEnabled);
  // The stored language is 2 from the earlier OK; with no row to take an id from, it must survive
  // this save.
  empty.ok();
  EXPECT_EQ(stored().integer("ocrLanguage"), 2);
}

TEST_F(DsPreferenceDialogsTest, PdfOptionDialogWritesOnlyWhenThePresenterAnswersOk) {
  const std::string data = languages("all", {"/wordlist/English", "/wordlist/German"});
  store(4, 1, 1);
  const std::string before = suite::test::readAll(env.dsPreferenceSettingFile());
  // No separate check follows this call: the first case below cancels and compares the file with
  // `before`, which would also reveal a write made here.
  DsSaveAsPDFController none(data);
  none.showPDFOptionDialog();  // no presenter: nothing shown, nothing written
  // The cases share one file and run in order. The one that stores 0 comes last, so the 1 expected
  // by the first two is still the value from `store`.
  struct Case {
    bool ok;
    bool fromSaveAs;
    int multi;  // stored afterwards
  } cases[] = {{false, false, 1}, {true, true, 1}, {true, false, 0}};
  for (const Case& k : cases) {
    // The presenter stands in for the user: it sets item 0 in every case and answers with `k.ok`.
    // From Save As that 0 must not reach the file.
    auto old = DsSaveAsPDFController::setPresenter([&](DsSaveAsPDFController& d) {
      EXPECT_EQ(d.saveDocAsEnabled, !k.fromSaveAs);
      d.saveDocAs = 0;
      return k.ok;
    });
    DsSaveAsPDFController d(data);
    if (k.fromSaveAs) d.disablePDFSaveCountButton();
    d.showPDFOptionDialog();
    // The presenter is shared by all the dialogs and this one refers to `k`, so the former one
    // goes back before the iteration ends.
    DsSaveAsPDFController::setPresenter(std::move(old));
    if (!k.ok) {
      EXPECT_EQ(suite::test::readAll(env.dsPreferenceSettingFile()), before);
    }
    EXPECT_EQ(stored().dict("PDFOption")->integer("Multi_PDFMatrix"), k.multi);
    EXPECT_EQ(stored().string("other"), "kept");
  }
}

}  // namespace
