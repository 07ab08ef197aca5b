// Recognition of a scan in the real programs: Dossimo over the folder-of-
// pictures SANE backend hands the pages to the OCR helper with its databases.
#include "apps/dossimo/capture/tests/ScanProgramFixture.h"

#include "apps/dossimo/capture/tests/SearchableScanSettings.h"
#include "tools/sanepages/TextPages.h"

#include <QGuiApplication>

using ScanOCRProgramTest = ScanProgramTest;

using sanepages::wordsInOrder;
using sanepages::wordsOf;

// A scan handed to the real OCR helper: three English pages at 300 dpi from
// the feeder, one searchable three-page PDF back, filed in the library.
TEST_F(ScanOCRProgramTest, APDFScanWithRecognitionComesBackFromTheHelper) {
  // The pages are drawn with the toolkit's fonts (offscreen, set up by the fixture).
  static int argc = 1;
  static char name[] = "dossimo_scan_ocr_program_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  const std::string pages = sandbox.path("pages");
  for (const auto& e : fs::directory_iterator(pages)) fs::remove(e.path());
  const std::vector<std::string> expected = sanepages::writeTextPages(pages, 3);
  ASSERT_FALSE(expected.empty());
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  ASSERT_TRUE(capture_test::writeSearchableScanSettings(env));
  start();
  ASSERT_EQ(acquireOnceOffered(), "ran");
  const std::string result = env.myDossimoFolder() + "/Scan001.pdf";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while (!fs::exists(result) && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(hook({"idle"}), "idle");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(fs::exists(result)) << suite::test::readAll(alertLog_);
  // Let the helper finish writing and Dossimo file it.
  ASSERT_EQ(hook({"idle"}), "idle");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto info = suite::test::runProgram("/usr/bin/pdfinfo", {result});
  const auto pagesAt = info.out.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos) << info.out;
  EXPECT_EQ(std::atoi(info.out.c_str() + pagesAt + 6), 3) << info.out;
  const auto text = suite::test::runProgram("/usr/bin/pdftotext", {"-layout", result, "-"});
  const std::vector<std::string> found = wordsOf(text.out);
  const std::size_t inOrder = wordsInOrder(expected, found);
  std::printf("words in order: %zu of %zu (%.1f %%)\n", inOrder, expected.size(), 100.0 * inOrder / expected.size());
  EXPECT_GE(double(inOrder), 0.95 * double(expected.size()));
  // Nothing of the job is left in ScanTemp, and the library holds the PDF alone (no stack).
  std::size_t left = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(env.scanTempFolderPath(), ec); it != fs::recursive_directory_iterator();
       it.increment(ec))
    left += it->is_regular_file();
  EXPECT_EQ(left, 0u);
  for (const auto& e : fs::directory_iterator(fs::path(result).parent_path()))
    EXPECT_NE(e.path().filename().string().rfind(".scanjob-", 0), 0u) << e.path();
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(ev::fourCC("aevt"), ev::fourCC("quit"), AppController::kSignature,
                                               ev::Descriptor::list())),
            noErr);
  int status = 0;
  ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
}
