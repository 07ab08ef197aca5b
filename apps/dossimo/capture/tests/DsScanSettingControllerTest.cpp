/*
 * Drives the scan settings dialog without a window: each test sets fields in the dialog's form,
 * calls the action a control would trigger, and reads back the form, the recorded alerts or the
 * written settings. The scanner is a fake whose limits a test can change before it creates another
 * dialog. The fixture stores the settings first, and they must be on disk before the dialog opens,
 * because the custom size and prefix shown come from them. Sizes are kept in thousandths of an
 * inch, while the fields show inches or millimetres.
 */
#include "apps/dossimo/capture/DsScanSettingController.h"
#include "apps/dossimo/capture/tests/ScanTestSupport.h"

using namespace capture_test;
using scanhost_test::fakeEntryPoints;

namespace {

class SettingTest : public ScanTest {
 protected:
  SettingTest()
      : controller(window.calls(), loop.poster(), [] { return std::optional(fakeEntryPoints()); }),
        dialog(&controller, [] { return std::optional(fakeEntryPoints()); }) {
    // The SANE test device's square 200 mm.
    fake.library.setting.minHeight = fake.library.setting.minWidth = 0;
    // 200 mm / 25.4 is 7.874 inches, hence 7874. The size menu and the custom size check both
    // depend on this limit.
    fake.library.setting.maxHeight = fake.library.setting.maxWidth = 7874;
    plist::Dict prefs;
    prefs.set("isTWAINUI", 1);
    prefs.set("PrefixName", "Scan");
    prefs.set("PrefixNumber", "001");
    // Thousandths of an inch: 5000 and 3000 appear as "5.00" and "3.00", the values a refused
    // custom size falls back to.
    prefs.set("CustomWidth", 5000);
    prefs.set("CustomHeight", 3000);
    prefs.set("Threshold", 128);
    writeDict(env().dsScanPrefsFile(), prefs);
  }
  void open() {
    dialog.awakeFromNib();
    dialog.showScanSettingDialog();
  }
  // The order of these members matters: the controller is built from the window and the loop, and
  // the dialog holds a pointer to the controller, so each must be declared after what it uses.
  RecordingWindow window;
  ManualLoop loop;
  DsScanController controller;
  DsScanSettingController dialog;
};

}  // namespace

TEST_F(SettingTest, TheSizeMenuOffersWhatTheScannerTakes) {
  open();
  EXPECT_EQ(dialog.form().sizeTitles,
            (std::vector<std::string>{"SizeList.10", "SizeList.11", "SizeList.12", "SizeList.Custom"}));
  // No scanner: the alert, and the menu as loaded.
  fake.library.initialize = 10006;
  DsScanSettingController again(&controller, [] { return std::optional(fakeEntryPoints()); });
  // Waking the dialog is enough to raise the alert; it need not be shown. The exact match on one
  // alert also proves that opening the first dialog raised none.
  again.awakeFromNib();
  EXPECT_EQ(alerts, std::vector<std::string>{" |Alert_No_Scanner_Err"});
  EXPECT_EQ(again.form().sizeTitles.size(), 4u);
}

TEST_F(SettingTest, DocumentTypesSetModeSizeAndResolution) {
  open();
  struct Case {
    int type, mode, size, resolution;
    bool descreen;
  } cases[] = {
      {3, 2, 0, 5, false},  // black and white, 400 dpi
      {5, 0, 2, 4, false},  // size 11 is offered here: its position
      {2, 0, 0, 2, false},  // size 9
      {1, 0, 0, 4, true},
  };
  // One dialog runs through all the cases, so each type has to overwrite what the one before it
  // set: type 5 must bring the mode back from 2 to 0 and swap the threshold for brightness and
  // contrast.
  for (const auto& c : cases) {
    dialog.form().scanType = c.type;
    dialog.documentTypeChanged();
    const auto& f = dialog.form();
    EXPECT_EQ(f.scanMode, c.mode) << c.type;
    EXPECT_EQ(f.scanSize, c.size) << c.type;
    EXPECT_EQ(f.scanResolution, c.resolution) << c.type;
    EXPECT_EQ(f.isDescreen, c.descreen) << c.type;
    EXPECT_EQ(f.thresholdEnabled, c.mode == 2) << c.type;
    EXPECT_EQ(f.brightnessContrastEnabled, c.mode != 2) << c.type;
  }
  // Type 5 on a scanner that cannot take 2.1 x 3.6 inches: position 0.
  fake.library.setting.maxHeight = 2000;
  fake.library.deviceName = "small scanner";
  DsScanSettingController small(&controller, [] { return std::optional(fakeEntryPoints()); });
  small.awakeFromNib();
  small.showScanSettingDialog();
  // With the height limit at 2.000 inches, a size 3.6 inches high is not offered. Only the size
  // falls back; the resolution of type 5 is still applied.
  small.form().scanType = 5;
  small.documentTypeChanged();
  EXPECT_EQ(small.form().scanSize, 0);
  EXPECT_EQ(small.form().scanResolution, 4);
}

TEST_F(SettingTest, TheNumberFieldAndItsStepper) {
  open();
  auto& f = dialog.form();
  // The number is held to 0 to 999 and padded to three digits; a negative number or text that is
  // no number becomes "000".
  const std::pair<const char*, const char*> typed[] = {{"1234", "999"}, {"-5", "000"}, {"7", "007"}, {"x", "000"}};
  for (const auto& [in, out] : typed) {
    f.prefixNumber = in;
    dialog.controlTextDidChange(4);
    EXPECT_EQ(f.prefixNumber, out) << in;
  }
  f.prefixNumber = "999";
  dialog.controlTextDidChange(4);
  f.stepper = 1;  // 999 -> 1: the stepper wrapped
  dialog.prefixNumberStepperAction();
  EXPECT_EQ(f.prefixNumber, "999");
  EXPECT_EQ(f.stepper, 999);
  f.stepper = 998;
  dialog.prefixNumberStepperAction();
  EXPECT_EQ(f.prefixNumber, "998");
  f.prefix = "a/b";
  dialog.controlTextDidChange(3);
  EXPECT_EQ(f.prefix, "Scan");
  EXPECT_EQ(alerts.back(), " |WrongFileNameAlertMessage2");
}

TEST_F(SettingTest, TheCustomSizeStaysWithinTheScannersRange) {
  open();
  // Converts to hundredths, rounding to the nearest: 8.505 gives 851, where cutting off would give
  // 850.
  EXPECT_EQ(DsScanSettingController::floatNumberToInt(8.505f), 851);
  EXPECT_EQ(DsScanSettingController::floatNumberToInt(8.5f), 850);
  auto& f = dialog.form();
  f.scanSize = 3;  // the custom item
  dialog.documentSizeChanged();
  EXPECT_TRUE(f.sheetShown);
  EXPECT_EQ(f.customWidthField, "5.00");
  EXPECT_EQ(f.customHeightField, "3.00");
  // 8.5 x 11 inches: wider and higher than the 200 mm device.
  f.customWidthField = "8.5";
  f.customHeightField = "11";
  dialog.controlTextDidChange(5);
  dialog.controlTextDidChange(6);
  // OK on a size out of range keeps the sheet open and puts the stored size back in the fields.
  dialog.documnetSizeChangedOKOrCancel(true);
  EXPECT_TRUE(f.sheetShown);
  EXPECT_EQ(f.customWidthField, "5.00");
  EXPECT_EQ(f.customHeightField, "3.00");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].substr(0, 1), "|");  // no title
  // In millimetres the fallback shows as such.
  f.customUnit = 1;
  f.customWidthField = "300";
  f.customHeightField = "300";
  dialog.documnetSizeChangedOKOrCancel(true);
  // The stored 5.00 and 3.00 inches times 25.4.
  EXPECT_EQ(f.customWidthField, "127.00");
  EXPECT_EQ(f.customHeightField, "76.20");
  // 150 x 100 mm fits.
  f.customWidthField = "150";
  f.customHeightField = "100";
  dialog.documnetSizeChangedOKOrCancel(true);
  EXPECT_FALSE(f.sheetShown);
  EXPECT_EQ(f.scanSize, 3);
  // 150 mm is 5.906 inches, rounded to 591 hundredths and stored as 5910 thousandths; 100 mm is
  // 3.937 inches, so 394 and 3940.
  EXPECT_EQ(dialog.scanSettingDict().integer("CustomWidth"), 5910);
  EXPECT_EQ(dialog.scanSettingDict().integer("CustomHeight"), 3940);
}

TEST_F(SettingTest, OKWritesTheSettingsAndRefusesADotPrefix) {
  open();
  auto& f = dialog.form();
  f.scanType = 3;
  dialog.documentTypeChanged();
  f.prefix = ".hidden";
  EXPECT_FALSE(dialog.OKAction());
  EXPECT_EQ(f.prefix, "Scan");
  EXPECT_EQ(alerts.back(), " |WrongFileNameAlertMessage");
  f.saveType = 0;
  dialog.saveASTypeChanged();
  EXPECT_TRUE(f.qualityShown);
  // The refused OK put a valid prefix back, so a second OK goes through without further typing.
  EXPECT_TRUE(dialog.OKAction());
  const plist::Dict written = readDict(env().dsScanPrefsFile());
  EXPECT_EQ(written.integer("scanType"), 3);
  EXPECT_EQ(written.integer("scanMode"), 2);
  EXPECT_EQ(written.integer("scanResolution"), 5);
  // The fixture stores no CompValue, so this 8 is supplied by the dialog.
  EXPECT_EQ(written.integer("CompValue"), 8);
  EXPECT_EQ(written.string("PrefixNumber"), "001");
  const plist::Dict capList = readDict(env().dsScanCapFile());
  const plist::Dict* entry = capList.dict("Driver1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->integer("CurTypeIndex"), 3);
  // Without a scan controller nothing is written.
  std::filesystem::remove(env().dsScanPrefsFile());
  DsScanSettingController alone(nullptr, {});
  alone.showScanSettingDialog();
  EXPECT_TRUE(alone.OKAction());
  EXPECT_FALSE(std::filesystem::exists(env().dsScanPrefsFile()));
}

TEST_F(SettingTest, TheEnablingRules) {
  open();
  auto& f = dialog.form();
  f.isTWAINUI = false;
  dialog.setTWAINOrNONUI();
  EXPECT_FALSE(f.menusEnabled || f.feederEnabled || f.duplexEnabled || f.matchEnabled || f.brightnessContrastEnabled ||
               f.thresholdEnabled);
  f.isTWAINUI = true;
  f.isFeeder = true;
  dialog.checkBoxActions();
  // The options form a chain: the feeder enables duplex, and matching stays off until duplex is
  // also chosen.
  EXPECT_TRUE(f.duplexEnabled);
  EXPECT_FALSE(f.matchEnabled);
  f.isDuplexScan = true;
  dialog.checkBoxActions();
  EXPECT_TRUE(f.matchEnabled);
  // At most one option group shows for a type; types 2, 3 and 4 show none.
  for (int type = 0; type < 6; ++type) {
    f.saveType = type;
    dialog.saveASTypeChanged();
    EXPECT_EQ(f.qualityShown, type == 0);
    EXPECT_EQ(f.tiffShown, type == 1);
    EXPECT_EQ(f.formatPropertyShown, type == 5);
  }
}
