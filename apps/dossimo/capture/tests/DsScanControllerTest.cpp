/*
 * Drives whole scans through DsScanController with a fake scanner library and checks what ends up
 * in the destination folder, in the window and in the alerts. Each test sets preferences and the
 * fake's behaviour, builds a controller with make(), which writes the preference files first, and
 * then calls doScan. Pages that need recognition or straightening go to a helper as an Apple event
 * and wait in a hidden job folder inside the destination until they are answered for or filed.
 * Many of the tests make a step fail and check that the scanned pages still reach the user.
 */
#include "apps/dossimo/capture/tests/ScanTestSupport.h"

#include "apps/dossimo/core/DsOCRRequest.h"
#include "platform/imageio/ImageIO.h"
#include "platform/files/Files.h"
#include "platform/pdf/PDF.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

using namespace capture_test;
using scanhost_test::fakeEntryPoints;
namespace fs = std::filesystem;

namespace {

suite::imageio::WriteOptions format(const char* name) {
  suite::imageio::WriteOptions o;
  o.format = name;
  return o;
}

// Holds the preferences as dictionaries that reach the controller only through the files make()
// writes, so a test has to set them before that call. Events meant for the helper are collected in
// sent instead of being delivered.
class ScanControllerTest : public ScanTest {
 protected:
  ScanControllerTest() {
    dest = sandbox.path("home/Documents/Shown");
    fs::create_directories(dest);
    window.folder = dest;
    // A small real page for the library to save.
    suite::imageio::Bitmap page{40, 30, std::vector<std::uint32_t>(1200, 0xFF808080u)};
    // The bitmap is 40 by 30, hence its 1200 pixels. It is saved as a real TIFF and a real JPEG
    // because the PDF path has to decode the pages.
    pageTIFF = sandbox.path("page.tiff");
    EXPECT_TRUE(suite::imageio::writeImage(pageTIFF, page, format("TIFF")));
    pageJPEG = sandbox.path("page.jpg");
    EXPECT_TRUE(suite::imageio::writeImage(pageJPEG, page, format("JPEG")));
    prefs.set("isTWAINUI", 1);
    prefs.set("PrefixName", "Scan");
    prefs.set("PrefixNumber", "001");
    prefs.set("savedDestination", 1);
    prefs.set("scanResolution", 2);
  }

  std::unique_ptr<DsScanController> make() {
    writeDict(env().dsScanPrefsFile(), prefs);
    // With no PDF options set, no settings file is written and the controller finds whatever the
    // sandbox already has.
    if (!pdfOptions.empty()) {
      plist::Dict settings;
      settings.set("PDFOption", pdfOptions);
      writeDict(env().dsPreferenceSettingFile(), settings);
    }
    auto c = std::make_unique<DsScanController>(
        window.calls(), loop.poster(), [] { return std::optional(fakeEntryPoints()); },
        [this](const suite::events::AppleEvent& e, std::function<void(OSErr)> onFailure) {
          // The event is recorded even when sending fails. The failure is reported from inside the
          // send call, so the controller handles it before doScan returns.
          sent.push_back(e);
          if (sendFails) onFailure(-600);
        });
    // Both this callback and the sender read the fixture's flags when they are called, so a test
    // can change sendFails or helperRuns after the controller has been built.
    c->setHelperRunning([this] { return helperRuns; });
    return c;
  }

  // The folder's entries the user sees (hidden ones, as a scan's job folder, left out).
  std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().front() != '.') out.push_back(e.path().filename().string());
    // directory_iterator gives entries in no particular order. The padded numbers make the sorted
    // order the page order as well.
    std::sort(out.begin(), out.end());
    return out;
  }
  // No scan's job folder is left in the destination.
  bool noJobLeft() {
    for (const auto& e : fs::directory_iterator(dest))
      if (e.path().filename().string().starts_with(scanhost::kJobFolderPrefix)) return false;
    return true;
  }

  std::string dest, pageTIFF, pageJPEG;
  plist::Dict prefs, pdfOptions;
  RecordingWindow window;
  ManualLoop loop;
  std::vector<suite::events::AppleEvent> sent;
  bool sendFails = false;
  bool helperRuns = true;
};

// Both ends are included: numbered("Scan", 1, 10, ".jpg") runs from Scan001.jpg to Scan010.jpg.
std::vector<std::string> numbered(const std::string& prefix, int from, int to, const std::string& ext) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(prefix + scanhost::paddedNumber(i) + ext);
  return out;
}

}  // namespace

TEST_F(ScanControllerTest, AFeederRunIntoTheShownFolderIsOneStack) {
  fake.library.savePages = 10;
  fake.library.pageSource = pageJPEG;
  auto c = make();
  EXPECT_EQ(c->doScan(), 0);
  EXPECT_EQ(names(dest), numbered("Scan", 1, 10, ".jpg"));
  ASSERT_EQ(window.stacks.size(), 1u);
  EXPECT_EQ(window.stacks[0].size(), 10u);
  EXPECT_EQ(window.stacks[0].front(), dest + "/Scan001.jpg");
  // Again: the numbers go on.
  EXPECT_EQ(c->doScan(), 0);
  // The first run used 1 to 10, so the second takes 11 to 20 and overwrites nothing.
  EXPECT_EQ(names(dest).back(), "Scan020.jpg");
  EXPECT_TRUE(alerts.empty());
}

TEST_F(ScanControllerTest, APDFScanIsOnePDFOrOnePerPage) {
  fake.library.savePages = 3;
  fake.library.pageSource = pageTIFF;
  prefs.set("savedType", 5);
  for (const int multi : {0, 1}) {
    // The destination is emptied for each setting so that numbering starts at 001 again.
    fs::remove_all(dest);
    fs::create_directories(dest);
    window.stacks.clear();
    pdfOptions.set("Multi_PDFMatrix", multi);
    // A new controller is made in each round because make() is what writes the changed PDF option
    // to disk.
    auto c = make();
    EXPECT_EQ(c->doScan(), 0);
    if (multi == 0) {
      EXPECT_EQ(names(dest), std::vector<std::string>{"Scan001.pdf"});
      auto doc = suite::pdf::Document::open(dest + "/Scan001.pdf");
      ASSERT_TRUE(doc);
      EXPECT_EQ(doc->pageCount(), 3);
      const auto check = suite::test::runProgram("/usr/bin/qpdf", {"--check", dest + "/Scan001.pdf"});
      EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
      // One combined document is a single file, so no stack is made for it.
      EXPECT_TRUE(window.stacks.empty());
    } else {
      EXPECT_EQ(names(dest), numbered("Scan", 1, 3, ".pdf"));
      ASSERT_EQ(window.stacks.size(), 1u);
      EXPECT_EQ(window.stacks[0].size(), 3u);
    }
    EXPECT_TRUE(noJobLeft());
  }
}

TEST_F(ScanControllerTest, AFailedPDFKeepsThePagesAsImages) {
  // Pages that cannot be read as images cannot become a PDF.
  const std::string broken = sandbox.write("broken.tiff", "not a picture");
  fake.library.savePages = 3;
  fake.library.pageSource = broken;
  prefs.set("savedType", 5);
  auto c = make();
  // The failed conversion does not fail the scan: doScan still returns 0, since the pages were
  // scanned and are filed as they came.
  EXPECT_EQ(c->doScan(), 0);
  EXPECT_EQ(names(dest), numbered("Scan", 1, 3, ".tiff"));
  ASSERT_EQ(window.stacks.size(), 1u);
  EXPECT_TRUE(noJobLeft());
}

TEST_F(ScanControllerTest, APDFScanToAFullDiskKeepsThePagesInTheDestinationAndSaysSo) {
  fake.library.savePages = 3;
  fake.library.pageSource = pageTIFF;
  prefs.set("savedType", 5);
  suite::ui::setProgramName("Dossimo");
  suite::ui::AlertScript script;
  // Only PDFs written straight into the destination fail. Preference files and the page images can
  // still be written, which lets the fallback succeed.
  suite::files::seams::setWriteFailure([&](const std::string& destination) {
    return destination.ends_with(".pdf") && suite::files::parentPath(destination) == dest ? ENOSPC : 0;
  });
  auto c = make();
  EXPECT_EQ(c->doScan(), 0);
  // Cleared before the first ASSERT, which would leave the test early and keep a hook installed
  // that refers to this test's variables.
  suite::files::seams::setWriteFailure({});
  EXPECT_EQ(names(dest), numbered("Scan", 1, 3, ".tiff"));
  ASSERT_EQ(window.stacks.size(), 1u);
  EXPECT_EQ(window.stacks[0].size(), 3u);
  EXPECT_TRUE(noJobLeft());
  ASSERT_EQ(script.alerts().size(), 1u);
  const std::string& message = script.alerts().front().message;
  EXPECT_NE(message.find("Scan001.pdf"), std::string::npos) << message;
  EXPECT_NE(message.find("The disk is full."), std::string::npos) << message;
  EXPECT_NE(message.find("The 3 scanned pages are kept in " + dest), std::string::npos) << message;
  // Space again: the next scan makes its PDF and leaves the kept pages be.
  EXPECT_EQ(c->doScan(), 0);
  // The new PDF may take 001 although Scan001.tiff exists, because the full names differ.
  EXPECT_EQ(names(dest), (std::vector<std::string>{"Scan001.pdf", "Scan001.tiff", "Scan002.tiff", "Scan003.tiff"}));
  EXPECT_EQ(script.alerts().size(), 1u);
}

TEST_F(ScanControllerTest, AJPEGScanToAFullDiskSaysSoOnceThePagesAreFiled) {
  fake.library.savePages = 2;
  fake.library.pageSource = pageJPEG;
  // The library saves both pages and still reports a full disk, so there are pages to file as well
  // as an error to show.
  fake.library.imageList = dskFulErr;
  suite::ui::setProgramName("Dossimo");
  suite::ui::AlertScript script;
  // Starts at 0, so an alert raised before the pages were filed would leave 0 here and fail the
  // check below.
  std::size_t stacksWhenTold = 0;
  script.respondWith([&](const suite::ui::Alert&) {
    stacksWhenTold = window.stacks.size();
    return 1;
  });
  auto c = make();
  c->doScan();
  // Told as a full disk, never as the scanner's connection.
  ASSERT_EQ(script.alerts().size(), 1u);
  const std::string& message = script.alerts().front().message;
  EXPECT_NE(message.find("The disk is full."), std::string::npos) << message;
  EXPECT_NE(message.find("The 2 scanned pages are kept in " + dest), std::string::npos) << message;
  EXPECT_EQ(stacksWhenTold, 1u);
  EXPECT_EQ(names(dest), numbered("Scan", 1, 2, ".jpg"));
}

TEST_F(ScanControllerTest, DamagedScanPrefsAreKeptAsideAndTheInstalledOnesScan) {
  fake.library.savePages = 2;
  fake.library.pageSource = pageJPEG;
  auto c = make();
  const std::string file = env().dsScanPrefsFile();
  std::string whole;
  ASSERT_EQ(suite::files::readFile(file, whole), noErr);
  // A third of the file is no longer a complete property list, so reading the preferences has to
  // fail.
  const std::string cut = whole.substr(0, whole.size() / 3);
  ASSERT_EQ(suite::files::writeFileAtomically(file, cut), noErr);
  suite::ui::setProgramName("Dossimo");
  suite::ui::AlertScript script;
  EXPECT_EQ(c->doScan(), 0);
  std::string kept;
  ASSERT_EQ(suite::files::readFile(file + ".damaged", kept), noErr);
  // The damaged file is kept byte for byte, so nothing the user had in it is lost.
  EXPECT_EQ(kept, cut);
  // The installed prefs name the pages, not an empty prefix of zeros.
  EXPECT_EQ(names(dest), numbered("Scan", 1, 2, ".jpg"));
  ASSERT_EQ(script.alerts().size(), 1u);
  EXPECT_NE(script.alerts()[0].message.find("DsScanPrefs.plist.damaged"), std::string::npos)
      << script.alerts()[0].message;
  // The first scan left usable preferences in place, so the second one has nothing to report.
  EXPECT_EQ(c->doScan(), 0);
  EXPECT_EQ(script.alerts().size(), 1u);
}

TEST_F(ScanControllerTest, RecognitionGoesToTheHelperAndItsFolderGoesWhenItIsDone) {
  fake.library.savePages = 3;
  fake.library.pageSource = pageTIFF;
  prefs.set("savedType", 5);
  pdfOptions.set("OCRMatrix", 1);
  pdfOptions.set("Multi_PDFMatrix", 0);
  auto c = make();
  EXPECT_EQ(c->doScan(), 0);
  ASSERT_EQ(sent.size(), 1u);
  const auto& e = sent[0];
  EXPECT_EQ(e.eventClass, suite::events::fourCC("OCRP"));
  const auto* d = e.directObject();
  ASSERT_NE(d, nullptr);
  // The helper reads its arguments by position, counted from 1: the list of pages, the
  // destination, the name prefix, the first number, and further on the file type, the resolution
  // and the kind of output. Changing the order here means changing the reader too.
  ASSERT_EQ(d->count(), 11u);
  EXPECT_EQ(d->item(1)->count(), 3u);
  EXPECT_EQ(d->textAt(2).value_or(""), dest);
  EXPECT_EQ(d->textAt(3).value_or(""), "Scan");
  EXPECT_EQ(d->textAt(4).value_or(""), "001");
  EXPECT_EQ(d->int32At(6).value_or(-1), 5);
  // The preference holds an index, not a resolution: scanResolution 2 is sent as 150.
  EXPECT_EQ(d->int32At(7).value_or(-1), 150);
  // "Searchable PDF": the scan with its text under it.
  EXPECT_EQ(d->int32At(8).value_or(-1), 2);
  EXPECT_EQ(window.panels, 1);
  // Nothing visible is in the destination yet, as the pages sit in the hidden job folder until the
  // helper is done.
  EXPECT_TRUE(names(dest).empty());
  EXPECT_EQ(c->pendingOCRJobCount(), 1u);
  // The panel closes while the helper still has the pages: they wait.
  c->ocrPanelClosed();
  EXPECT_EQ(c->pendingOCRJobCount(), 1u);
  EXPECT_FALSE(noJobLeft());
  // A PDF scan meanwhile leaves the waiting job's pages alone.
  pdfOptions.set("OCRMatrix", 0);
  auto other = make();
  EXPECT_EQ(other->doScan(), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(fs::exists(d->item(1)->textAt(static_cast<std::size_t>(i)).value_or("")));
  // The helper took the pages (it deletes them) and answered.
  for (int i = 1; i <= 3; ++i) fs::remove(d->item(1)->textAt(static_cast<std::size_t>(i)).value_or(""));
  // The page files are gone this time, which the controller takes as the job being done, so it
  // removes the folder.
  c->ocrPanelClosed();
  EXPECT_EQ(c->pendingOCRJobCount(), 0u);
  EXPECT_TRUE(noJobLeft());
}

TEST_F(ScanControllerTest, PagesAHandOffStrandsAreFiledInTheDestination) {
  fake.library.savePages = 3;
  fake.library.pageSource = pageTIFF;
  // Straightening needs the helper as well, so a plain image scan is handed over just like a
  // searchable PDF.
  prefs.set("isSkewImage", 1);
  prefs.set("savedType", 1);
  suite::ui::setProgramName("Dossimo");
  suite::ui::AlertScript script;
  // The send fails: the pages are filed at once.
  sendFails = true;
  auto c = make();
  // The failure arrives during this call, which is why the pages are already filed and no job is
  // pending when it returns.
  EXPECT_EQ(c->doScan(), 0);
  EXPECT_EQ(names(dest), numbered("Scan", 1, 3, ".tiff"));
  ASSERT_EQ(window.stacks.size(), 1u);
  EXPECT_EQ(c->pendingOCRJobCount(), 0u);
  EXPECT_TRUE(noJobLeft());
  // The helper dies with the pages: the closed panel files them.
  sendFails = false;
  auto d = make();
  EXPECT_EQ(d->doScan(), 0);
  EXPECT_EQ(d->pendingOCRJobCount(), 1u);
  // The pages are still there but the helper no longer runs. That separates this case from a
  // helper that is merely slow, whose job would be left waiting.
  helperRuns = false;
  d->ocrPanelClosed();
  // The second run's pages continue at 004, behind the three filed by the failed send.
  EXPECT_EQ(names(dest), numbered("Scan", 1, 6, ".tiff"));
  EXPECT_EQ(window.stacks.size(), 2u);
  EXPECT_TRUE(noJobLeft());
  // Neither is silent: each says why and where the pages are.
  ASSERT_EQ(script.alerts().size(), 2u);
  const std::string kept = "The 3 scanned pages are kept in " + dest;
  EXPECT_NE(script.alerts()[0].message.find("could not be started"), std::string::npos) << script.alerts()[0].message;
  EXPECT_NE(script.alerts()[1].message.find("ended before it finished"), std::string::npos) << script.alerts()[1].message;
  for (const auto& a : script.alerts()) EXPECT_NE(a.message.find(kept), std::string::npos) << a.message;
}

// The recognition panel's Cancel while the helper has page N of a ten-page
// searchable scan (0: before it began): the helper is asked to stop in the
// job's folder and the window goes on; its answer names the pages it did not
// reach, which are filed beside its PDF as one stack of images, with an
// alert saying so; no page is lost and no job folder stays.
TEST_F(ScanControllerTest, CancelledRecognitionFilesThePagesNotReachedAsImages) {
  constexpr int kPages = 10;
  fake.library.savePages = kPages;
  fake.library.pageSource = pageTIFF;
  prefs.set("savedType", 5);
  pdfOptions.set("OCRMatrix", 1);
  pdfOptions.set("Multi_PDFMatrix", 0);
  suite::ui::setProgramName("Dossimo");
  // Covers a cancel before the first page, on it, in the middle and on the last page, where
  // nothing is left over.
  for (const int during : {0, 1, 5, kPages}) {
    SCOPED_TRACE("cancelled during page " + std::to_string(during));
    fs::remove_all(dest);
    fs::create_directories(dest);
    window.stacks.clear();
    sent.clear();
    suite::ui::AlertScript script;
    // While the alert is up, the pages are where it says and nothing is hidden.
    std::vector<std::string> atAlert;
    script.respondWith([&](const suite::ui::Alert&) {
      // Hidden entries are included here, unlike in names(), so a job folder still present during
      // the alert would break the comparison with expected.
      atAlert.clear();
      for (const auto& e : fs::directory_iterator(dest)) atAlert.push_back(e.path().filename().string());
      std::sort(atAlert.begin(), atAlert.end());
      return 1;
    });
    auto c = make();
    EXPECT_EQ(c->doScan(), 0);
    ASSERT_EQ(sent.size(), 1u);
    const auto* list = sent[0].directObject()->item(1);
    std::vector<std::string> pages;
    for (std::size_t i = 1; i <= list->count(); ++i) pages.push_back(list->textAt(i).value_or(""));
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(kPages));
    c->cancelRecognition();
    // The request is looked up by the path of a page, which is how the helper can find it from the
    // files it was given.
    EXPECT_TRUE(scanhost::stopRequestedFor(pages.front()));
    // The panel closes at once; the helper still has the pages.
    c->ocrPanelClosed();
    EXPECT_EQ(c->pendingOCRJobCount(), 1u);
    // Another job's answer is not this one's.
    c->recognitionAnswered({sandbox.path("elsewhere/Scan001.tiff")});
    EXPECT_EQ(c->pendingOCRJobCount(), 1u);
    // The helper made its PDF of the pages it recognised and took them.
    if (during > 0) sandbox.write("home/Documents/Shown/Scan001.pdf", "%PDF of the pages recognised");
    // Stands in for the helper, which deletes each page it has put into its PDF.
    for (int i = 0; i < during; ++i) fs::remove(pages[static_cast<std::size_t>(i)]);
    const std::vector<std::string> unfinished(pages.begin() + during, pages.end());
    // For a cancel during page 5 this names pages 6 to 10. For page 10 the list is empty, and the
    // job still has to end because its page files are gone.
    c->recognitionAnswered(unfinished);
    EXPECT_EQ(c->pendingOCRJobCount(), 0u);
    EXPECT_TRUE(noJobLeft());
    // The remaining pages keep their own numbers. With during at 5 the folder holds Scan001.pdf
    // and Scan006.tiff to Scan010.tiff, so the numbers show which pages the PDF contains.
    std::vector<std::string> expected = numbered("Scan", during + 1, kPages, ".tiff");
    if (during > 0) expected.insert(expected.begin(), "Scan001.pdf");
    EXPECT_EQ(names(dest), expected);
    // All pages were recognised before the stop took effect, so there is nothing to file and
    // nothing to tell the user.
    if (during >= kPages) {
      EXPECT_TRUE(script.alerts().empty());
      EXPECT_TRUE(window.stacks.empty());
      continue;
    }
    // For 0, 1 and 5 there are 10, 9 and 5 pages left, enough each time to form a stack.
    if (kPages - during >= 2) {
      std::vector<std::string> images;
      for (int i = during + 1; i <= kPages; ++i) images.push_back(dest + "/Scan" + scanhost::paddedNumber(i) + ".tiff");
      ASSERT_EQ(window.stacks.size(), 1u);
      EXPECT_EQ(window.stacks[0], images);
    }
    ASSERT_EQ(script.alerts().size(), 1u);
    EXPECT_EQ(atAlert, expected);
    const std::string& message = script.alerts()[0].message;
    EXPECT_NE(message.find("recognition was cancelled"), std::string::npos) << message;
    EXPECT_NE(message.find("The " + std::to_string(kPages - during) + " scanned pages are kept in " + dest),
              std::string::npos)
        << message;
  }
}

TEST_F(ScanControllerTest, LibraryCallsFollowTheSettings) {
  // Each case lists preferences to set, calls that must appear in the fake's log and calls that
  // must not. Several preferences are translated on the way: AutoCropIndex 2 is sent as 3 and
  // index 0 sends no such call, scanResolution 9 becomes 800, and CompValue is passed on for JPEG
  // while PNG gets -1. The custom area is sent with the height before the width.
  struct Case {
    std::vector<std::pair<const char*, int>> set;
    std::vector<std::string> expected;  // calls expected in the log
    std::vector<std::string> absent;
  } cases[] = {
      {{{"savedType", 2}, {"CompValue", 7}}, {"FKGetImageList DEST Scan001 public.png 2 -1"}, {}},
      {{{"savedType", 0}, {"CompValue", 7}}, {"FKGetImageList DEST Scan001 public.jpeg 0 7"}, {}},
      {{{"AutoCropIndex", 2}}, {"FKSetAutoCrop 3"}, {}},
      {{{"AutoCropIndex", 0}}, {}, {"FKSetAutoCrop 1"}},
      {{{"isTWAINUI", 0}, {"isDescreen", 1}}, {"FKSetXferCount -1", "FKSetDescreen 1"}, {"FKSetNoneUI", "FKSetImageMode 2"}},
      {{{"scanMode", 2}, {"scanResolution", 9}}, {"FKSetImageMode 0", "FKSetXResolution 800"}, {}},
      {{{"isCustomDocumentSize", 1}, {"CustomWidth", 5000}, {"CustomHeight", 7000}}, {"FKSetAcquireArea 0 0 7000 5000"}, {}},
  };
  for (const auto& c : cases) {
    // A fresh fake for each case keeps the calls of earlier cases out of the log.
    scanhost_test::FakeScope f;
    // Large limits, so that the custom size of 5000 by 7000 is within the scanner's range.
    f.library.setting.maxHeight = f.library.setting.maxWidth = 40000;
    for (const auto& [k, v] : c.set) prefs.set(k, v);
    auto controller = make();
    controller->doScan();
    std::string trace = c.set.front().first;
    // Taken by value because the DEST marker is replaced with the folder's path, which is known
    // only at run time.
    for (auto want : c.expected) {
      if (auto at = want.find("DEST"); at != std::string::npos) want.replace(at, 4, dest);
      EXPECT_NE(std::find(f.library.calls.begin(), f.library.calls.end(), want), f.library.calls.end()) << trace << ": " << want;
    }
    for (const auto& no : c.absent)
      EXPECT_EQ(std::find(f.library.calls.begin(), f.library.calls.end(), no), f.library.calls.end()) << trace << ": " << no;
    // Removed again so that the next case does not inherit them. isTWAINUI is put back because one
    // case sets it, and the erase would take away the fixture's value.
    for (const auto& [k, v] : c.set) prefs.erase(k);
    prefs.set("isTWAINUI", 1);
  }
}

TEST_F(ScanControllerTest, TheScannersSizeComesFromTheCapabilityList) {
  // Letter on a scanner that takes it, at the language default position.
  fake.library.setting.maxHeight = 11700;
  fake.library.setting.maxWidth = 8500;
  auto c = make();
  ASSERT_EQ(c->initScanSettingsCapability(), noErr);
  // With this language the default is position 0, which on an 11700 by 8500 scanner is Letter:
  // 11000 by 8500 in the call below.
  DsScanSizeState::shared().CurLanguageIndex = 1;
  c->doScan();
  EXPECT_NE(std::find(fake.library.calls.begin(), fake.library.calls.end(), "FKSetAcquireArea 0 0 11000 8500"),
            fake.library.calls.end());
}

TEST_F(ScanControllerTest, AnAsynchronousRunIsFiledWhenTheLibraryCallsBack) {
  fake.library.savePages = 4;
  fake.library.pageSource = pageJPEG;
  fake.library.asynchronous = true;
  auto c = make();
  // The pages are still to come when doScan returns, so the status is 21000 instead of 0 and
  // nothing has been filed.
  EXPECT_EQ(c->doScan(), 21000);
  EXPECT_TRUE(window.stacks.empty());
  EXPECT_EQ(fake.library.calls.back().rfind("FKGetImageList", 0), 0u);  // the library stays open
  // Runs what the library's callback posted. The filing, the finished notice and the release of
  // the library all happen here.
  loop.runAll();
  ASSERT_EQ(window.stacks.size(), 1u);
  EXPECT_EQ(window.stacks[0].size(), 4u);
  EXPECT_EQ(window.finished, 1);
  // The library is released last, after the pages have been delivered.
  EXPECT_EQ(fake.library.calls.back(), "deallocValue");
}

TEST_F(ScanControllerTest, ScansThatCannotStart) {
  // No library.
  DsScanController none(window.calls(), loop.poster(), [] { return std::optional<scanhost::FKEntryPoints>(); });
  EXPECT_EQ(none.doScan(), -1);
  // No scanner.
  fake.library.initialize = 10006;
  auto c = make();
  EXPECT_EQ(c->doScan(), 10006);
  EXPECT_EQ(alerts, std::vector<std::string>{" |Alert_Scan_Err"});
  c->showSelectSourctTW();
  EXPECT_EQ(alerts.back(), " |Alert_No_Scanner_Err");
  // With a scanner: Select Source offers the library's list and keeps the choice.
  fake.library.initialize = 0;
  // The choice counts from 0, so 1 is the second device offered.
  window.choice = 1;
  c->showSelectSourctTW();
  EXPECT_EQ(window.offered, fake.library.devices);
  EXPECT_EQ(fake.library.defaultDevice, fake.library.devices[1]);
  // The library would fail again if it were asked, so an alert about the folder alone shows that
  // the folder is checked first.
  fake.library.initialize = 10006;
  // A shown folder that is gone.
  alerts.clear();
  fake.library.calls.clear();
  window.folder = sandbox.path("gone");
  EXPECT_EQ(c->doScan(), 0);
  EXPECT_EQ(alerts, std::vector<std::string>{"|NoWritePermissionMsgForAction"});
  // No library call at all may be made once the destination is known to be missing.
  EXPECT_TRUE(fake.library.calls.empty());
}

TEST_F(ScanControllerTest, ManyPagesAreAllFiled) {
  // A long feeder run still has to arrive complete and as one stack, not split into several.
  fake.library.savePages = 70;
  fake.library.pageSource = pageJPEG;
  auto c = make();
  EXPECT_EQ(c->doScan(), 0);
  ASSERT_EQ(window.stacks.size(), 1u);
  EXPECT_EQ(window.stacks[0].size(), 70u);
}
