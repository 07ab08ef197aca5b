// Printing the selected files through the plug-in, into a PDF file.
#include "apps/dossimo/core/DsPrintManager.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/tests/TextPdf.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/PrivateCups.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace plist = suite::plist;

namespace {

// The tests differ in what they put in the sandbox and in the settings file, while the printing
// goes through the one entry point, defaultPrintManager().printFiles(). Results are read back from
// outside with qpdf, pdftoppm or the stored settings.
class DsPrintManagerTest : public suite::test::SandboxTest {
 protected:
  // Writes just two keys, the output path and the dialog switched off. A test that later finds
  // another key in the file therefore knows the print run put it there. The write is checked with
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string settings(const std::string& outputFile) {
    plist::Dict d;
    d.set("OutputFile", plist::Value(outputFile));
    d.set("ShowDialog", plist::Value(false));
    const std::string path = sandbox.path("print-settings.plist");
    EXPECT_EQ(plist::writeFile(path, plist::Value(std::move(d))), 0);
    return path;
  }
};

TEST_F(DsPrintManagerTest, PrintingAnImageAndAPdfIntoAFileGivesBothPages) {
  // A missing plug-in makes printFiles do nothing, as the last test shows, so its absence is
  // caught here with the path, before it turns into a puzzling page count.
  ASSERT_EQ(::access(DsPrintManager::frameworkPath().c_str(), R_OK), 0) << DsPrintManager::frameworkPath();
  const std::string image = sandbox.path("scan.png");
  // The pixel vector must hold width times height entries: 30 x 40 = 1200.
  ASSERT_TRUE(suite::imageio::writeImage(image, {30, 40, std::vector<std::uint32_t>(1200, 0xff0000ff)}));
  const std::string pdf = sandbox.write("doc.pdf", suite::pdf::test::textPdf({"Page"}));
  const std::string out = sandbox.path("printed.pdf");
  const std::string setting = settings(out);
  DsPrintManager::defaultPrintManager().printFiles({image, pdf}, setting, true);
  // One page from the image and one from the PDF. qpdf ends its answer with a newline, so the
  // expected text has one too.
  EXPECT_EQ(suite::test::runProgram("/usr/bin/qpdf", {"--show-npages", out}).out, "2\n");
  // The settings used were stored back, whole.
  plist::Value root;
  ASSERT_EQ(plist::readFile(setting, root), plist::Status::ok);
  EXPECT_EQ(*root.get<plist::Dict>()->find("OutputFile")->get<std::string>(), out);
  // settings() never writes PageSize, so finding it proves the file was written anew by the print
  // run.
  EXPECT_TRUE(root.get<plist::Dict>()->find("PageSize"));
  // The same manager, asked again, prints again.
  ASSERT_EQ(::unlink(out.c_str()), 0);
  // The first output was removed above, so a count of 1 can come only from this run. The settings
  // file is now the one stored back by the first run, not the two-key one.
  DsPrintManager::defaultPrintManager().printFiles({pdf}, setting, false);
  EXPECT_EQ(suite::test::runProgram("/usr/bin/qpdf", {"--show-npages", out}).out, "1\n");
}

// A phone photo stored turned, with Exif orientation 6, prints upright: its
// page is taller than wide and the stored top (red) is on the right.
TEST_F(DsPrintManagerTest, APhotoStoredTurnedPrintsUpright) {
  constexpr int kWidth = 120, kHeight = 80;
  // All 9600 pixels start blue; the fill on the next line turns the first 4800, stored rows 0 to
  // 39, red.
  suite::imageio::Bitmap stored{kWidth, kHeight, std::vector<std::uint32_t>(kWidth * kHeight, 0xff0000ff)};
  std::fill_n(stored.pixels.begin(), kWidth * kHeight / 2, 0xffff0000u);
  suite::imageio::WriteOptions turned;
  turned.quality = 95;
  // With orientation 6 the first stored row is shown as the right edge, so the 120 x 80 picture is
  // seen as 80 wide and 120 tall with red on the right.
  turned.orientation = 6;
  const std::string photo = sandbox.path("phone.jpg");
  ASSERT_TRUE(suite::imageio::writeImage(photo, stored, turned));
  const std::string out = sandbox.path("printed.pdf");
  DsPrintManager::defaultPrintManager().printFiles({photo}, settings(out), false);
  // pdftoppm adds the page number to the given name, and a one-page document gets page-1.png with
  // no padding zeros.
  ASSERT_EQ(suite::test::runProgram("/usr/bin/pdftoppm", {"-r", "20", "-png", out, sandbox.path("page")}).exitCode, 0);
  auto page = suite::imageio::ImageSource::open(sandbox.path("page-1.png"));
  ASSERT_TRUE(page);
  // A page that cannot be decoded becomes an empty bitmap, and the size check below then ends the
  // test before at() indexes any pixels.
  const suite::imageio::Bitmap printed = page->image(0).value_or(suite::imageio::Bitmap{});
  ASSERT_GT(printed.height, printed.width);
  // Across the middle of the page: blue on the left, red on the right.
  const auto at = [&](int x) { return printed.pixels[static_cast<std::size_t>(printed.height / 2) * printed.width + x]; };
  // JPEG and scaling shift the colours a little, so both tests take ranges instead of exact
  // values.
  const auto red = [](std::uint32_t p) { return ((p >> 16) & 0xff) > 200 && (p & 0xff) < 60; };
  const auto blue = [](std::uint32_t p) { return (p & 0xff) > 200 && ((p >> 16) & 0xff) < 60; };
  // Three tenths and seven tenths of the width keep clear of the page margins and of the seam in
  // the middle; on a page 170 pixels wide they are columns 51 and 119.
  EXPECT_TRUE(blue(at(printed.width * 3 / 10))) << std::hex << at(printed.width * 3 / 10);
  EXPECT_TRUE(red(at(printed.width * 7 / 10))) << std::hex << at(printed.width * 7 / 10);
}

TEST_F(DsPrintManagerTest, AnEmptyListStillReachesThePluginAndPrintsNothing) {
  const std::string out = sandbox.path("nothing.pdf");
  const std::string setting = settings(out);
  DsPrintManager::defaultPrintManager().printFiles({}, setting, true);
  EXPECT_NE(::access(out.c_str(), F_OK), 0);
  // The plug-in was there: it stored its settings.
  plist::Value root;
  ASSERT_EQ(plist::readFile(setting, root), plist::Status::ok);
  // Copies is not among the keys settings() writes, so a missing PDF here means an empty job and
  // not a missing plug-in.
  EXPECT_TRUE(root.get<plist::Dict>()->find("Copies"));
  DsPrintManager::defaultPrintManager().runLayout();  // no window system: nothing happens
}

// A job the scheduler refuses is one alert naming the file and the
// scheduler's reason, not a print that seemed to go; the scheduler is the
// test's own.
TEST_F(DsPrintManagerTest, AJobTheSchedulerRefusesIsAnAlertWithItsReason) {
  // The queue lives to the end of the test, so it is still there when the job is sent.
  const suite::test::PrivateCupsQueue queue(sandbox.path("cups"), "scans", suite::test::PrivateCups::Jobs::refused);
  ASSERT_TRUE(queue.ok()) << queue.error();
  // These settings are built by hand because the job must go to a queue: PrinterName takes the
  // place of OutputFile.
  plist::Dict d;
  d.set("PrinterName", plist::Value(std::string("scans")));
  d.set("ShowDialog", plist::Value(false));
  const std::string setting = sandbox.path("queue.plist");
  ASSERT_EQ(plist::writeFile(setting, plist::Value(std::move(d))), 0);
  const std::string image = sandbox.path("scan.png");
  ASSERT_TRUE(suite::imageio::writeImage(image, {30, 40, std::vector<std::uint32_t>(1200, 0xff0000ff)}));
  // The script has to exist before printFiles runs, since it collects the alert raised during that
  // call.
  suite::ui::AlertScript alerts;
  DsPrintManager::defaultPrintManager().printFiles({image}, setting, false);
  // The count is asserted because the next lines index the first alert.
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_NE(alerts.alerts()[0].title.find("scan.png"), std::string::npos) << alerts.alerts()[0].title;
  EXPECT_NE(alerts.alerts()[0].message.find("not accepting jobs"), std::string::npos) << alerts.alerts()[0].message;
}

TEST_F(DsPrintManagerTest, WithoutThePluginNothingHappens) {
  const std::string out = sandbox.path("x.pdf");
  ::setenv("SUITE_PREFIX", sandbox.path("empty-prefix").c_str(), 1);
  // SUITE_PREFIX names a folder that this test never creates. The file and settings are of the
  // kind that prints in the first test, so only the prefix explains the missing output.
  DsPrintManager::defaultPrintManager().printFiles({sandbox.write("a.pdf", suite::pdf::test::textPdf({"A"}))},
                                                   settings(out), true);
  ::unsetenv("SUITE_PREFIX");
  EXPECT_NE(::access(out.c_str(), F_OK), 0);
}

}  // namespace
