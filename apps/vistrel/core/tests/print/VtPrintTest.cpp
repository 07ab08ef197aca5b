// Printing an annotated page through the print plug-in, aimed into a PDF
// file as the main application's print tests aim it: the printed page shows
// the annotations, the annotation setting stays, the print copy is gone; a
// missing plug-in is told, and so is a job the scheduler refuses; a photo
// stored turned prints upright.
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/imageio/ImageIO.h"
#include "platform/plist/Plist.h"
#include "platform/print/PrintPlugin.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/PrivateCups.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace plist = suite::plist;
using suite::imageio::Bitmap;

namespace {

class VtPrintTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(qxZelInit(nullptr), 0);
    window.accept = [](const std::string&) { return true; };
    window.systemLanguageID = [] { return 2; };
    window.awakeFromNib();
    plist::Dict anno;
    anno.set("forImage", std::int64_t{1});
    plist::Dict root;
    root.set("saveAnnoSetting", plist::Value(std::move(anno)));
    ASSERT_EQ(plist::writeFile(window.settingFile(), plist::Value(std::move(root))), 0);
  }
  void TearDown() override { qxZelTerm(); }
  std::string printInto(const std::string& out) {
    plist::Dict d;
    d.set("OutputFile", plist::Value(out));
    d.set("ShowDialog", plist::Value(false));
    const std::string path = sandbox.path("print-settings.plist");
    EXPECT_EQ(plist::writeFile(path, plist::Value(std::move(d))), 0);
    return path;
  }
  // Prints the file on screen into a PDF; the picture on its page (empty
  // when none was printed).
  Bitmap printedPicture() {
    const std::string out = sandbox.path("printed.pdf");
    window.printSettingFile = printInto(out);
    window.printSelectedFile();
    if (!std::filesystem::exists(out)) return {};
    if (suite::test::runProgram("/usr/bin/pdfimages", {"-png", out, sandbox.path("img")}).exitCode != 0) return {};
    auto source = suite::imageio::ImageSource::open(sandbox.path("img-000.png"));
    return source ? source->image(0).value_or(Bitmap{}) : Bitmap{};
  }
  std::string settings = sandbox.path("settings");
  bool madeSettings = std::filesystem::create_directories(settings);
  VtWindowController window{settings, false};
};

}  // namespace

TEST_F(VtPrintTest, ThePrintedPageShowsTheAnnotationsAndTheSettingStays) {
  ASSERT_EQ(::access(suite::print::pluginPath().c_str(), R_OK), 0) << suite::print::pluginPath();
  const std::string page = sandbox.path("page.png");
  ASSERT_TRUE(suite::imageio::writeImage(page, Bitmap{600, 400, std::vector<std::uint32_t>(600 * 400, 0xFFFFFFFFu)}));
  window.buildVtFileList({page}, false, 2);
  VtImageView& canvas = window.imagePageController()->vtImageView();
  auto mark = std::make_shared<AnnotationHighlightTool>();
  mark->setOriginalObjectRect({0, 0, 600, 400});  // the whole page
  mark->setHighlightColor({1, 0, 0, 1});
  canvas.list(VtListKind::highlight).items.push_back(mark);
  const std::string settingBefore = suite::test::readAll(window.settingFile());
  // The printed page's picture: white washed red at 0.4.
  const Bitmap printed = printedPicture();
  ASSERT_GT(printed.width, 0);
  const std::uint32_t middle = printed.pixels[static_cast<std::size_t>(printed.height / 2) * printed.width + printed.width / 2];
  EXPECT_GT((middle >> 16) & 0xFF, 240u);
  EXPECT_NEAR(static_cast<int>(middle & 0xFF), 153, 12);
  // The setting the user chose stays; the print copy is gone.
  EXPECT_EQ(suite::test::readAll(window.settingFile()), settingBefore);
  EXPECT_FALSE(std::filesystem::exists(settings + "/VistrelTempDir/tempPrint.jpg"));
  // Nothing was stored: printing is no save.
  EXPECT_LT(window.vtDBMgr()->fileIDInObjectTable(page, 0), 0);
}

// A phone photo stored turned, with Exif orientation 6, prints upright: the
// stored top (red) is the printed right side, the page taller than wide.
TEST_F(VtPrintTest, APhotoStoredTurnedPrintsUpright) {
  constexpr int kWidth = 120, kHeight = 80;
  Bitmap stored{kWidth, kHeight, std::vector<std::uint32_t>(kWidth * kHeight, 0xFF0000FFu)};
  std::fill_n(stored.pixels.begin(), kWidth * kHeight / 2, 0xFFFF0000u);
  const std::string photo = sandbox.path("phone.jpg");
  suite::imageio::WriteOptions turned;
  turned.quality = 95;
  turned.orientation = 6;
  ASSERT_TRUE(suite::imageio::writeImage(photo, stored, turned));
  ASSERT_EQ(suite::imageio::ImageSource::open(photo)->properties(0)->orientation, 6);
  window.buildVtFileList({photo}, false, 2);
  const Bitmap printed = printedPicture();
  ASSERT_EQ(printed.width, kHeight);
  ASSERT_EQ(printed.height, kWidth);
  const auto at = [&](int x, int y) { return printed.pixels[static_cast<std::size_t>(y) * printed.width + x]; };
  const auto red = [](std::uint32_t p) { return ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60; };
  const auto blue = [](std::uint32_t p) { return (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 60; };
  EXPECT_TRUE(red(at(printed.width * 3 / 4, printed.height / 2))) << std::hex << at(printed.width * 3 / 4, printed.height / 2);
  EXPECT_TRUE(blue(at(printed.width / 4, printed.height / 2))) << std::hex << at(printed.width / 4, printed.height / 2);
}

TEST_F(VtPrintTest, AMissingPluginIsTold) {
  const std::string page = sandbox.path("page.png");
  ASSERT_TRUE(suite::imageio::writeImage(page, Bitmap{60, 40, std::vector<std::uint32_t>(60 * 40, 0xFFFFFFFFu)}));
  window.buildVtFileList({page}, false, 2);
  const std::string out = sandbox.path("printed.pdf");
  window.printSettingFile = printInto(out);
  ::setenv("SUITE_PREFIX", sandbox.path("empty-prefix").c_str(), 1);
  suite::ui::AlertScript alerts;
  window.printSelectedFile();
  ::unsetenv("SUITE_PREFIX");
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "PrintPluginMissingMsg");
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(settings + "/VistrelTempDir/tempPrint.jpg"));
}

// A job the scheduler refuses is one alert naming the page and the
// scheduler's reason; the print copy goes all the same. The scheduler is the
// test's own.
TEST_F(VtPrintTest, AJobTheSchedulerRefusesIsToldWithItsReason) {
  const suite::test::PrivateCupsQueue queue(sandbox.path("cups"), "pages", suite::test::PrivateCups::Jobs::refused);
  ASSERT_TRUE(queue.ok()) << queue.error();
  const std::string page = sandbox.path("page.png");
  ASSERT_TRUE(suite::imageio::writeImage(page, Bitmap{60, 40, std::vector<std::uint32_t>(60 * 40, 0xFFFFFFFFu)}));
  window.buildVtFileList({page}, false, 2);
  plist::Dict d;
  d.set("PrinterName", plist::Value(std::string("pages")));
  d.set("ShowDialog", plist::Value(false));
  window.printSettingFile = sandbox.path("queue.plist");
  ASSERT_EQ(plist::writeFile(*window.printSettingFile, plist::Value(std::move(d))), 0);
  suite::ui::AlertScript alerts;
  window.printSelectedFile();
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_NE(alerts.alerts()[0].title.find("page.png"), std::string::npos) << alerts.alerts()[0].title;
  EXPECT_NE(alerts.alerts()[0].message.find("not accepting jobs"), std::string::npos) << alerts.alerts()[0].message;
  EXPECT_FALSE(std::filesystem::exists(settings + "/VistrelTempDir/tempPrint.jpg"));
}
