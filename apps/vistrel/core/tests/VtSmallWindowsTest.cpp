// The small dialogs' controllers, the tab view's sizing, the split view's
// divider tiles and where the window opens.
#include "apps/vistrel/core/VtSmallWindows.h"
#include "apps/vistrel/core/VtWindowPlacement.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace plist = suite::plist;

namespace {

// Both paths lie in the sandbox. The folder for the viewer settings is made here, while the
// preference file is not, so a test that wants one writes it first. The path members are
// initialised before the constructor's body runs, which is why it can already use settings.
class VtSmallWindowsTest : public suite::test::SandboxTest {
 protected:
  VtSmallWindowsTest() { std::filesystem::create_directories(settings); }
  // Replaces the whole settings file. A failed assertion in this helper returns from the helper
  // alone, and the test goes on.
  void writeSettings(plist::Dict d) { ASSERT_EQ(plist::writeFile(settings + "/VistrelSetting.plist", plist::Value(d)), noErr); }
  // The read status is dropped on purpose: a file that is absent, damaged or has another root than
  // a dictionary comes back as an empty Dict, so a check on a value must tell a stored one from a
  // default.
  plist::Dict read(const std::string& file) {
    plist::Value v;
    plist::readFile(file, v);
    const auto* d = v.get<plist::Dict>();
    return d ? *d : plist::Dict{};
  }
  // The callback takes the place of the modal loop. It runs while the dialog is up, sees the
  // fields as the controller filled them and plays the user by changing them and pressing OK or
  // Cancel.
  VtSavePDFOptionController pdfOptions(std::function<void(VtSavePDFOptionController&)> run) {
    VtSavePDFOptionController c(settings, dsPrefs);
    // Only the English and Japanese databases are installed.
    c.ocrLanguageList = [] { return std::vector<VtLanguageRecord>{{"English", 2}, {"Japanese", 9}}; };
    c.runModal = std::move(run);
    return c;
  }
  std::string settings = sandbox.path("VistrelSetting");
  std::string dsPrefs = sandbox.path("DsPreferenceSetting.plist");
};

TEST_F(VtSmallWindowsTest, PDFOptionsFollowTheStoredSettingsAndOKWritesBothFiles) {
  struct Case {
    const char* name;
    int storedLanguage;
    int storedOption;
    // An index into the two-entry list given by pdfOptions, not a language number.
    int expectedItem;
    bool languageEnabled;
  };
  // Language 9 is the second record, so item 1 is chosen. Language 4 is not in the list, so the
  // choice falls back to item 0. With option 0 English is still chosen, but its control is
  // disabled.
  const Case cases[] = {
      {"Japanese stored", 9, 1, 1, true},
      {"German not installed", 4, 2, 0, true},
      {"no recognition", 2, 0, 0, false},
  };
  for (const Case& c : cases) {
    plist::Dict s;
    s.set("ocrLanguage", plist::Value(c.storedLanguage));
    s.set("ocrOption", plist::Value(c.storedOption));
    s.set("saveDocumentSize", plist::Value(1));
    // A key the dialog knows nothing of. It must still be there after OK, which shows that the
    // dialog merges into the stored dictionary and does not write a fresh one.
    s.set("other", plist::Value("kept"));
    writeSettings(s);
    // The expectations sit inside the callback, so without this flag a dialog that did not run it
    // would pass unnoticed.
    bool shown = false;
    auto dialog = pdfOptions([&](VtSavePDFOptionController& d) {
      shown = true;
      EXPECT_EQ(d.ocrLanguagePopButton, c.expectedItem) << c.name;
      EXPECT_EQ(d.ocrLanguageEnabled, c.languageEnabled) << c.name;
      EXPECT_FALSE(d.saveDocAsEnabled);
      EXPECT_EQ(d.saveDocSizePopButton, 1);
    });
    dialog.showPDFOptionDialog();
    EXPECT_TRUE(shown);
  }
  // Option 0 disables the language at once; choosing 1 enables it.
  auto dialog = pdfOptions([](VtSavePDFOptionController& d) {
    d.ocrOptionPopButtonChanged(0);
    EXPECT_FALSE(d.ocrLanguageEnabled);
    d.ocrOptionPopButtonChanged(1);
    EXPECT_TRUE(d.ocrLanguageEnabled);
    // Item 1 is Japanese, so 9 has to be stored. The file still holds language 2 and option 0 from
    // the loop's last case, so the 9 and the 1 checked below can come from these actions alone.
    d.ocrLanguagePopButton = 1;
    d.okOrCancelButtonAction(true);
  });
  // Written after the dialog object is built but before it is shown. The language has to be added
  // beside this key, with 42 left alone.
  plist::Dict dsp;
  dsp.set("keep", plist::Value(42));
  ASSERT_EQ(plist::writeFile(dsPrefs, plist::Value(dsp)), noErr);
  dialog.showPDFOptionDialog();
  const plist::Dict s = read(settings + "/VistrelSetting.plist");
  EXPECT_EQ(s.integer("ocrLanguage"), 9);
  EXPECT_EQ(s.integer("ocrOption"), 1);
  EXPECT_EQ(s.integer("saveDocumentAs"), 0);
  EXPECT_EQ(s.string("other"), "kept");
  const plist::Dict d = read(dsPrefs);
  EXPECT_EQ(d.integer("ocrLanguage"), 9);
  EXPECT_EQ(d.integer("keep"), 42);
}

TEST_F(VtSmallWindowsTest, CancelWritesNothingAndADamagedMainPreferenceFileStaysByteIdentical) {
  writeSettings({});
  const std::string before = suite::test::readAll(settings + "/VistrelSetting.plist");
  pdfOptions([](VtSavePDFOptionController& d) { d.okOrCancelButtonAction(false); }).showPDFOptionDialog();
  EXPECT_EQ(suite::test::readAll(settings + "/VistrelSetting.plist"), before);
  EXPECT_FALSE(std::filesystem::exists(dsPrefs));

  // The text breaks off inside a tag, so it cannot be parsed. Writing a new dictionary over it
  // would lose whatever the user could still rescue from it.
  const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>a</key><integ";
  sandbox.write("DsPreferenceSetting.plist", damaged);
  pdfOptions([](VtSavePDFOptionController& d) { d.okOrCancelButtonAction(true); }).showPDFOptionDialog();
  EXPECT_EQ(suite::test::readAll(dsPrefs), damaged);
  // The two files are handled apart: the damaged one stays, yet the viewer's own settings are
  // saved. They were empty, so item 0 was chosen, which is language 2; the default of -1 would
  // reveal a missing key.
  EXPECT_EQ(read(settings + "/VistrelSetting.plist").integer("ocrLanguage", -1), 2);
  // A mistyped root (an array) is no preference file either.
  const std::string array = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
  sandbox.write("DsPreferenceSetting.plist", array);
  pdfOptions([](VtSavePDFOptionController& d) { d.okOrCancelButtonAction(true); }).showPDFOptionDialog();
  EXPECT_EQ(suite::test::readAll(dsPrefs), array);
  // A missing one is made with the language only.
  std::filesystem::remove(dsPrefs);
  pdfOptions([](VtSavePDFOptionController& d) { d.okOrCancelButtonAction(true); }).showPDFOptionDialog();
  EXPECT_EQ(read(dsPrefs).size(), 1u);
  // An unreadable viewer settings file is not written either.
  const std::string broken = "not a plist";
  // This comes last because the steps above need readable viewer settings.
  sandbox.write("VistrelSetting/VistrelSetting.plist", broken);
  pdfOptions([](VtSavePDFOptionController& d) { d.okOrCancelButtonAction(true); }).showPDFOptionDialog();
  EXPECT_EQ(suite::test::readAll(settings + "/VistrelSetting.plist"), broken);
}

// Both kinds share one nested dictionary, so storing one means reading that dictionary, changing a
// single key and putting it back.
TEST_F(VtSmallWindowsTest, AnnotationSavingChoiceKeepsTheOtherKind) {
  plist::Dict anno;
  anno.set("forPDF", plist::Value(1));
  plist::Dict s;
  s.set("saveAnnoSetting", plist::Value(anno));
  writeSettings(s);
  VtSaveAnnotationSettingController c(settings);
  // The type picks the key that is read and written, so it is set before the dialog is shown.
  c.setSaveAnnoSettingType(VtSaveAnnotationSettingController::forImage);
  c.runModal = [](VtSaveAnnotationSettingController& d) {
    EXPECT_EQ(d.selectedRow, 0);  // missing: row 0
    d.selectedRow = 2;
    d.okOrCancelAction(true);
  };
  c.showSaveAnnotationSettingDialog();
  const plist::Dict all = read(settings + "/VistrelSetting.plist");
  // The pointer leads into all, which therefore has to outlive it.
  const plist::Dict* stored = all.dict("saveAnnoSetting");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->integer("forImage"), 2);
  EXPECT_EQ(stored->integer("forPDF"), 1);
  // The PDF window shows its own row; Cancel writes nothing.
  c.setSaveAnnoSettingType(VtSaveAnnotationSettingController::forPDF);
  c.runModal = [](VtSaveAnnotationSettingController& d) {
    // The same controller was left at row 2 by the image dialog. Row 1 here shows that the
    // selection is loaded afresh for the kind now set.
    EXPECT_EQ(d.selectedRow, 1);
    // Moved away from the stored 1 before Cancel, so that a write would show up as 0 below.
    d.selectedRow = 0;
    d.okOrCancelAction(false);
  };
  c.showSaveAnnotationSettingDialog();
  const plist::Dict after = read(settings + "/VistrelSetting.plist");
  EXPECT_EQ(after.dict("saveAnnoSetting")->integer("forPDF"), 1);
}

TEST_F(VtSmallWindowsTest, AlertButtonsTabViewAndDivider) {
  struct Case {
    int answer, type;
  };
  for (const Case& c : {Case{suite::ui::NSAlertDefaultReturn, 0}, Case{suite::ui::NSAlertAlternateReturn, 1},
                        Case{suite::ui::NSAlertOtherReturn, 2}}) {
    // A new script for every pass, so the count of one alert below covers this pass alone.
    suite::ui::AlertScript script;
    script.answer(c.answer);
    VtAlertController alert;
    alert.shwoAlertWindow("ignored", "SaveChanges");
    EXPECT_EQ(alert.buttonType(), c.type);
    ASSERT_EQ(script.alerts().size(), 1u);
    EXPECT_EQ(script.alerts()[0].title, " ");
  }
  // Left edge and width add up to the window's width: 205 + 945 = 1150.
  EXPECT_EQ(VtTabView::adjustSelfSize(false, 1150).left, 205);
  EXPECT_EQ(VtTabView::adjustSelfSize(false, 1150).width, 945);
  EXPECT_EQ(VtTabView::adjustSelfSize(true, 1150).left, 73);
  EXPECT_EQ(VtSplitView::dividerThickness(), 5.0);
  // Tiles start at multiples of the tile length below the end: 0, 8 and 16 for a length of 8 up to
  // 20.
  EXPECT_EQ(VtSplitView::dividerTiles(0, 20, 8), (std::vector<double>{0, 8, 16}));
  // A start between two multiples gets a tile of its own, and the next ones return to the grid:
  // 0.5, then 4 and 8, not 4.5 and 8.5. This keeps the pattern in place when only a part is drawn.
  EXPECT_EQ(VtSplitView::dividerTiles(0.5, 10, 4), (std::vector<double>{0.5, 4, 8}));
  // A length of zero could not advance, so the answer is no tiles.
  EXPECT_TRUE(VtSplitView::dividerTiles(0, 10, 0).empty());
  suite::ui::PanelRequest panel;
  VtSavePanel::setFieldName(panel, std::nullopt);
  EXPECT_EQ(panel.fileName, "");
  VtSavePanel::setFieldName(panel, "scan.tiff");
  EXPECT_EQ(panel.fileName, "scan.tiff");
}

TEST_F(VtSmallWindowsTest, TheWindowOpensWhereTheMainApplicationsWasOrAtTheDefault) {
  const std::string file = sandbox.path("currentWindowStatus.plist");
  // The screens stand side by side, the second starting at x 1920, so a frame at x 2000 is valid
  // though it lies outside the first.
  const std::vector<VtWindowFrame> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  // Goes through a real file, so the number types and the parsing are tested together with the
  // placing.
  auto frameWith = [&](const std::string& body) {
    sandbox.write("currentWindowStatus.plist",
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>");
    return VtWindowPlacement::place(VtWindowPlacement::readWindowStatus(file), screens);
  };
  auto num = [](const char* k, const std::string& v, const char* type = "real") {
    return std::string("<key>") + k + "</key><" + type + ">" + v + "</" + type + ">";
  };
  const VtWindowFrame def{166, 95, 1150, 702};
  struct Case {
    const char* name;
    std::string body;
    VtWindowFrame expected;
  };
  const std::string xy = num("X", "120") + num("Y", "80");
  // One bad value discards the whole stored frame: a NaN width gives the default x of 166, not the
  // stored 120. A frame that is sound but off every screen keeps its size and is centred on the
  // first: (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240.
  const Case cases[] = {
      {"as stored", xy + num("Width", "900") + num("Height", "600"), {120, 80, 900, 600}},
      {"integers", num("X", "10", "integer") + num("Y", "20", "integer") + num("Width", "300", "integer") +
                       num("Height", "200", "integer"),
       {10, 20, 300, 200}},
      {"second screen", num("X", "2000") + num("Y", "50") + num("Width", "800") + num("Height", "600"), {2000, 50, 800, 600}},
      {"NaN", xy + num("Width", "nan") + num("Height", "600"), def},
      {"negative size", xy + num("Width", "-900") + num("Height", "600"), def},
      {"huge", xy + num("Width", "1e300") + num("Height", "600"), def},
      {"mistyped", xy + "<key>Width</key><string>900</string>" + num("Height", "600"), def},
      {"missing key", xy + num("Width", "900"), def},
      {"off every screen", num("X", "9000") + num("Y", "7000") + num("Width", "800") + num("Height", "600"),
       {560, 240, 800, 600}},
  };
  for (const Case& c : cases) {
    const VtWindowFrame f = frameWith(c.body);
    EXPECT_EQ(std::tie(f.x, f.y, f.width, f.height), std::tie(c.expected.x, c.expected.y, c.expected.width, c.expected.height))
        << c.name;
  }
  // Fitted with its frame (left, top, right, bottom) into the screen it covers most.
  const VtWindowMargins frame{1, 20, 1, 5};
  struct FitCase {
    const char* name;
    VtWindowFrame window;
    std::vector<VtWindowFrame> screens;
    VtWindowFrame expected;
  };
  const std::vector<VtWindowFrame> small = {{0, 0, 1024, 600}};
  // The expected rectangle excludes the margins. On the small screen the width is cut to 1024 - 1
  // - 1 = 1022 and the height to 600 - 20 - 5 = 575. A window too low moves up to 600 - 5 - 400 =
  // 195, and one under the panel moves down to 24 + 20 = 44. The window at x 1800 has 680 of its
  // 800 units of width on the second screen, so it goes to 1920 + 1 = 1921 and 1024 - 5 - 400 =
  // 619.
  const FitCase fits[] = {
      {"fits as it is", {166, 95, 800, 500}, screens, {166, 95, 800, 500}},
      {"default on a small screen", {166, 95, 1150, 730}, small, {1, 20, 1022, 575}},
      {"below the bottom", {100, 500, 800, 400}, small, {100, 195, 800, 400}},
      {"left of the screen", {-300, 50, 800, 400}, small, {1, 50, 800, 400}},
      {"under a top panel", {10, 0, 800, 400}, {{0, 24, 1024, 576}}, {10, 44, 800, 400}},
      {"mostly on the second screen", {1800, 900, 800, 400}, screens, {1921, 619, 800, 400}},
      {"on no screen: the primary", {5000, 5000, 2000, 1500}, screens, {1, 20, 1918, 1055}},
  };
  for (const FitCase& c : fits) {
    const VtWindowFrame f = VtWindowPlacement::fit(c.window, c.screens, frame);
    EXPECT_EQ(std::tie(f.x, f.y, f.width, f.height), std::tie(c.expected.x, c.expected.y, c.expected.width, c.expected.height))
        << c.name;
  }
  // The cases above left a status file behind; it has to go before the default for an absent file
  // can be checked.
  std::filesystem::remove(file);
  const VtWindowFrame none = VtWindowPlacement::place(VtWindowPlacement::readWindowStatus(file), screens);
  EXPECT_EQ(std::tie(none.x, none.y, none.width, none.height), std::tie(def.x, def.y, def.width, def.height));
}

}  // namespace
