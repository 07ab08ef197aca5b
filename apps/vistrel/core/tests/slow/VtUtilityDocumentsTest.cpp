// The viewer's document operations through the headless word processor:
// files of three kinds merged into one PDF in order, text documents laid out
// as PDF, and text written as RTF over a read-only document.
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/toolbar/VtToolbarController.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/PDFEdit.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using suite::test::runProgram;
using suite::test::Sandbox;

// Starts the library before each test body and stops it afterwards. gtest builds a new fixture
// object for every test, so no library session is shared between them.
class VtUtilityDocumentsTest : public suite::test::SandboxTest {
 protected:
  // A failed assertion here keeps the test body from running, while gtest still calls TearDown.
  void SetUp() override { ASSERT_EQ(qxZelInit(nullptr), 0); }
  void TearDown() override { qxZelTerm(); }
};

// Returns the text of a single page, counted from 1 as pdftotext counts, whereas pageSize() below
// counts from 0. The closing "-" sends the text to standard output. The exit code is not looked
// at, so a failed run shows up as words that are not found.
std::string pdfText(const std::string& path, int page) {
  const std::string n = std::to_string(page);
  return runProgram("/usr/bin/pdftotext", {"-f", n, "-l", n, path, "-"}).out;
}

// The inputs are told apart by page width: 144 for the picture, 100 and 200 for the PDF's pages. A
// swapped order would therefore show, and the RTF page is known by its words.
TEST_F(VtUtilityDocumentsTest, AJpegATwoPagePdfAndAnRtfMergeIntoFourPagesInOrder) {
  // The capital letters check that the type is recognised whatever the case of the extension.
  const std::string jpeg = sandbox.path("in/photo.JPG");
  fs::create_directories(sandbox.path("in"));
  // 300 by 150 pixels at 150 dpi: a 144 by 72 pt page.
  suite::imageio::WriteOptions asJpeg;
  asJpeg.format = "JPEG";
  asJpeg.dpiWidth = asJpeg.dpiHeight = 150;
  ASSERT_TRUE(suite::imageio::writeImage(jpeg, {300, 150, std::vector<std::uint32_t>(300 * 150, 0xFF2040A0)}, asJpeg));
  suite::pdf::ImagePage pages[2];
  for (int i = 0; i < 2; ++i) {
    // At 72 dpi one pixel is one point, so i = 0 gives a page 100 wide and i = 1 one 200 wide. The
    // vector holds width times height pixels.
    pages[i].image = suite::pdf::Bitmap{100 + 100 * i, 100, std::vector<std::uint32_t>(std::size_t(100 + 100 * i) * 100, 0xFFFFFFFF)};
    pages[i].dpiWidth = pages[i].dpiHeight = 72;
  }
  const std::string pdf = sandbox.path("in/two.pdf");
  ASSERT_TRUE(suite::pdf::writeImagePages(pdf, pages));
  const std::string rtf = sandbox.write("in/words.rtf", "{\\rtf1\\ansi {\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
                                                        "Merged words at the end\\par}");
  const std::string bad = sandbox.write("in/broken.jpg", "not a picture");
  VtUtility utility;
  const std::string out = sandbox.path("out/merged.pdf");
  fs::create_directories(sandbox.path("out"));
  // The damaged file stands between good ones, so this also shows that the merge goes on after it:
  // 1 + 2 + 0 + 1 pages make 4, and the result is still 1.
  ASSERT_EQ(utility.mergeSelectedFilesToPDF(out, {jpeg, pdf, bad, rtf}), 1);
  auto merged = suite::pdf::Document::open(out);
  ASSERT_NE(merged, nullptr);
  ASSERT_EQ(merged->pageCount(), 4) << "the damaged picture gives no page";
  EXPECT_NEAR(merged->pageSize(0)->width, 144.0, 0.5);
  EXPECT_NEAR(merged->pageSize(0)->height, 72.0, 0.5);
  EXPECT_NEAR(merged->pageSize(1)->width, 100.0, 0.5);
  EXPECT_NEAR(merged->pageSize(2)->width, 200.0, 0.5);
  EXPECT_NE(pdfText(out, 4).find("Merged words at the end"), std::string::npos);
  // qpdf reads the structure of the whole file and exits with 0 only when it finds nothing to
  // report.
  EXPECT_EQ(runProgram("/usr/bin/qpdf", {"--check", out}).exitCode, 0);
  // Every intermediate is gone from the settings folder.
  for (const auto& e : fs::directory_iterator(VtUtility::vistrelSettingFolder()))
    EXPECT_EQ(e.path().filename().string().find("TempMerge"), std::string::npos) << e.path();
  // Nothing that can be merged: no document, and the failure told.
  EXPECT_EQ(utility.mergeSelectedFilesToPDF(sandbox.path("out/none.pdf"), {bad}), -1);
  EXPECT_FALSE(fs::exists(sandbox.path("out/none.pdf")));
}

TEST_F(VtUtilityDocumentsTest, TextBecomesRtfOverAReadOnlyDocumentAndADocumentBecomesPdf) {
  const std::string target = sandbox.write("out/notes.rtf", "{\\rtf1 old}");
  // Only the file loses its write permission, not its folder, where a rename can still replace it.
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  VtUtility utility;
  ASSERT_EQ(utility.convertTextToOtherTypeDoc(target, "Replacement words", 0), 1);
  struct stat st{};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode; the replacement must carry the old file's 0444.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  const std::string rtf = suite::test::readAll(target);
  // Searching backwards from position 0 can match only at the very start.
  EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
  EXPECT_NE(rtf.find("Replacement words"), std::string::npos);
  // Any temporary file left beside the target would fail this loop.
  for (const auto& e : fs::directory_iterator(sandbox.path("out")))
    EXPECT_EQ(e.path().filename().string(), "notes.rtf");

  const std::string pdf = sandbox.path("out/notes.pdf");
  // The RTF just written is the input here, so this also proves that the word processor can read
  // it.
  ASSERT_EQ(utility.saveTextDocumentFileToPDF(pdf, target), 1);
  EXPECT_NE(pdfText(pdf, 1).find("Replacement words"), std::string::npos);
  EXPECT_EQ(utility.saveTextDocumentFileToPDF(sandbox.path("out/x.pdf"), sandbox.path("absent.rtf")), -1);
}

TEST_F(VtUtilityDocumentsTest, TheToolbarsMergeOfAJpegAThreePagePdfAndATextGivesFivePagesThenANewName) {
  fs::create_directories(sandbox.path("in"));
  const std::string jpeg = sandbox.path("in/x.jpg");
  suite::imageio::WriteOptions asJpeg;
  asJpeg.format = "JPEG";
  // No resolution is set, so the size of the picture's page is not checked below.
  ASSERT_TRUE(suite::imageio::writeImage(jpeg, {80, 40, std::vector<std::uint32_t>(80 * 40, 0xFF2040A0)}, asJpeg));
  suite::pdf::ImagePage pages[3];
  for (int i = 0; i < 3; ++i) {
    // The widths are 100, 110 and 120 points, one for each page.
    pages[i].image = suite::pdf::Bitmap{100 + 10 * i, 100, std::vector<std::uint32_t>(std::size_t(100 + 10 * i) * 100, 0xFFFFFFFF)};
    pages[i].dpiWidth = pages[i].dpiHeight = 72;
  }
  const std::string pdf = sandbox.path("in/three.pdf");
  ASSERT_TRUE(suite::pdf::writeImagePages(pdf, pages));
  const std::string txt = sandbox.write("in/notes.TXT", "Closing words of the merge\n");
  VtUtility utility;
  const VtMergeOutcome first = vtMergeFilesToPDF(utility, jpeg, {jpeg, pdf, txt});
  ASSERT_EQ(first.status, VtMergeOutcome::written);
  EXPECT_EQ(first.target, sandbox.path("in/x.pdf"));
  auto merged = suite::pdf::Document::open(first.target);
  ASSERT_NE(merged, nullptr);
  ASSERT_EQ(merged->pageCount(), 5);
  EXPECT_NEAR(merged->pageSize(1)->width, 100.0, 0.5);
  // Index 3 is the PDF's third page, after the picture at index 0: 100 + 10 * 2 = 120.
  EXPECT_NEAR(merged->pageSize(3)->width, 120.0, 0.5);
  EXPECT_NE(pdfText(first.target, 5).find("Closing words of the merge"), std::string::npos);
  // x.pdf is there from the first merge, so the second must take a new name instead of overwriting
  // it.
  EXPECT_EQ(vtMergeFilesToPDF(utility, jpeg, {jpeg, pdf, txt}).target, sandbox.path("in/x-1.pdf"));
}

}  // namespace
