/*
 * Runs the scan settings dialog offscreen and checks what choosing scan type 3 does. The
 * preferences are written first, then the dialog opens with a controller fed by fake entry points,
 * and a script acts on its widgets while it is open. After OK the same preferences file is read
 * back, so both the shown and the saved values are checked.
 */
#include "apps/dossimo/capture/views/DsScanSettingDialog.h"
#include "apps/dossimo/capture/tests/ScanTestSupport.h"
#include "platform/bundle/Bundle.h"
#include "platform/ui/QtPanels.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace capture_test;
using scanhost_test::fakeEntryPoints;

namespace {

// Built on the first call and kept until the process ends. QApplication keeps references to argc
// and argv, so these are static as well.
QApplication& app() {
  static int argc = 1;
  static char name[] = "dossimo_capture_view_tests";
  static char* argv[] = {name, nullptr};
  static QApplication a(argc, argv);
  return a;
}

}  // namespace

TEST_F(ScanTest, TypeThreeIsBlackAndWhiteAndTheSampleIsCutAtTheThreshold) {
  app();
  fake.library.setting.maxHeight = fake.library.setting.maxWidth = 7874;
  plist::Dict prefs;
  prefs.set("isTWAINUI", 1);
  prefs.set("Threshold", 128);
  prefs.set("PrefixName", "Scan");
  prefs.set("PrefixNumber", "001");
  writeDict(env().dsScanPrefsFile(), prefs);
  RecordingWindow window;
  ManualLoop loop;
  DsScanController controller(window.calls(), loop.poster(), [] { return std::optional(fakeEntryPoints()); });
  bool checked = false;
  suite::ui::DialogScript script([&](QDialog& d) {
    auto* type = d.findChild<QComboBox*>("scanType");
    auto* size = d.findChild<QComboBox*>("scanSize");
    EXPECT_EQ(size->count(), 4);  // sizes 9, 10, 11 and the custom size
    type->setCurrentIndex(3);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it.
    emit type->activated(3);
    EXPECT_EQ(d.findChild<QComboBox*>("scanModeButton")->currentIndex(), 2);
    EXPECT_EQ(d.findChild<QComboBox*>("scanResolution")->currentIndex(), 5);
    EXPECT_TRUE(d.findChild<QSlider*>("thresholdSlider")->isEnabled());
    EXPECT_FALSE(d.findChild<QSlider*>("brightnessSlider")->isEnabled());
    const QImage shown = d.findChild<QLabel*>("previewView")->pixmap().toImage();
    const QImage grey(QString::fromStdString(suite::bundle::resourcePath("Dossimo", "GrayThumbnail.jpg")));
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(shown.size(), grey.size());
    // The cut is strict: a grey of 129 must show as 255, while 128 itself must not.
    int mismatches = 0;
    for (int y = 0; y < grey.height(); ++y)
      for (int x = 0; x < grey.width(); ++x)
        if ((qGray(grey.pixel(x, y)) > 128) != (qGray(shown.pixel(x, y)) == 255)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
    checked = true;
    d.findChild<QPushButton*>("OKButton")->click();
    return d.result();
  });
  showScanSettingDialog(&controller, [] { return std::optional(fakeEntryPoints()); });
  EXPECT_TRUE(checked);
  const plist::Dict written = readDict(env().dsScanPrefsFile());
  EXPECT_EQ(written.integer("scanMode"), 2);
  EXPECT_EQ(written.integer("scanResolution"), 5);
}
