// A PDF page written as others: a picture at 150 dpi in each image type
// (size and resolution read back), its text, the page alone as a PDF; the
// proposal's extensions per format.
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "apps/vistrel/core/pdf/VtPDFPageController.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/tests/PagePdf.h"
#include "platform/ui/Panels.h"
#include "tools/testkit/QtApplication.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>
#include <filesystem>
#include <regex>

using suite::pdf::test::pagePdf;
using suite::test::runProgram;

namespace {

class VtPDFSavingTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() {
    suite::test::ensureApplication<QGuiApplication>();
  }
  void SetUp() override {
    ASSERT_EQ(qxZelInit(nullptr), 0);
    window.accept = [](const std::string&) { return true; };
    window.systemLanguageID = [] { return 2; };
    vtInstallPDFPage(window, page);
    window.awakeFromNib();
    page.vtPDFView().setAreaSize(800, 600);
  }
  void TearDown() override { qxZelTerm(); }
  std::string settings = sandbox.path("settings");
  bool madeSettings = std::filesystem::create_directories(settings);
  VtWindowController window{settings, false};
  VtPDFPageController page;
};

}  // namespace

TEST_F(VtPDFSavingTest, APageBecomesAPictureItsTextOrAPDFOfItsOwn) {
  // Page 2 is 288 x 144 points: 600 x 300 pixels at 150 dpi.
  const std::string doc = sandbox.write("doc.pdf", pagePdf({{"Alpha words", 300, 200}, {"Beta words", 288, 144}, {"Gamma", 300, 200}}));
  window.buildVtFileList({doc}, false, 2);
  ASSERT_EQ(page.currentPDFDocCount(), 3);
  window.switchToPageIndex(2);
  ASSERT_EQ(page.vtPDFView().currentPageIndex(), 1);
  suite::ui::PanelScript panels;
  struct Case {
    int code;
    const char* format;
  } cases[] = {{0, "JPEG"}, {4, "PNG"}, {1, "TIFF"}};
  for (const Case& c : cases) {
    panels.answer({true, {sandbox.path("out/page.jpg")}, std::nullopt, static_cast<std::size_t>(c.code), std::nullopt});
    std::filesystem::create_directories(sandbox.path("out"));
    window.saveCurrentFile(true);
    const std::string written = sandbox.path("out/page" + VtWindowController::pdfSavedFileName(c.code));
    auto source = suite::imageio::ImageSource::open(written);
    ASSERT_TRUE(source) << written;
    EXPECT_EQ(source->format(), c.format);
    const auto props = source->properties(0);
    ASSERT_TRUE(props);
    EXPECT_NEAR(props->pixelWidth, 600, 1) << c.format;
    EXPECT_NEAR(props->pixelHeight, 300, 1) << c.format;
    ASSERT_TRUE(props->dpiWidth) << c.format;
    EXPECT_NEAR(*props->dpiWidth, 150, 0.5) << c.format;
  }
  // The proposal: the file's name with ".jpg"; JPEG writes ".jpeg".
  EXPECT_EQ(panels.requests()[0].fileName, "doc.jpg");
  EXPECT_TRUE(std::filesystem::exists(sandbox.path("out/page.jpeg")));
  // TXT: the document's words.
  panels.answer({true, {sandbox.path("out/text.jpg")}, std::nullopt, 12, std::nullopt});
  window.saveCurrentFile(true);
  const std::string words = suite::test::readAll(sandbox.path("out/text.txt"));
  for (const char* w : {"Alpha", "Beta", "Gamma"}) EXPECT_NE(words.find(w), std::string::npos) << words;
  // PDF: the page shown, alone.
  panels.answer({true, {sandbox.path("out/one.jpg")}, std::nullopt, 5, std::nullopt});
  window.saveCurrentFile(true);
  const std::string one = sandbox.path("out/one.pdf");
  EXPECT_EQ(runProgram("/usr/bin/qpdf", {"--check", one}).exitCode, 0);
  EXPECT_TRUE(std::regex_search(runProgram("/usr/bin/pdfinfo", {one}).out, std::regex("Pages: +1\n")));
  EXPECT_NE(runProgram("/usr/bin/pdftotext", {one, "-"}).out.find("Beta"), std::string::npos);
  // The document itself is as it was.
  EXPECT_FALSE(window.pages().whetherThePDFChanged());
}

TEST_F(VtPDFSavingTest, SavingAnUnchangedDocumentLeavesItsBytesAndATurnKeepsItsText) {
  const std::string doc = sandbox.write("doc.pdf", pagePdf({{"Alpha words", 300, 200}, {"Beta words", 288, 144}}));
  const std::string before = suite::test::readAll(doc);
  window.buildVtFileList({doc}, false, 2);
  ASSERT_EQ(page.currentPDFDocCount(), 2);
  window.saveCurrentFile(false);
  EXPECT_EQ(suite::test::readAll(doc), before);
  // A turned page is written, its words still text.
  window.rotateLeftOrRight(1);
  ASSERT_TRUE(window.pages().whetherThePDFChanged());
  window.saveCurrentFile(false);
  EXPECT_NE(suite::test::readAll(doc), before);
  EXPECT_EQ(runProgram("/usr/bin/qpdf", {"--check", doc}).exitCode, 0);
  EXPECT_NE(runProgram("/usr/bin/pdftotext", {doc, "-"}).out.find("Alpha"), std::string::npos);
  EXPECT_FALSE(window.pages().whetherThePDFChanged());
}

TEST_F(VtPDFSavingTest, ThePageStripFollowsEveryPageChangeHoweverItCame) {
  const std::string doc = sandbox.write("three.pdf", pagePdf({{"One", 300, 200}, {"Two", 300, 200}, {"Three", 300, 200}}));
  window.buildVtFileList({doc}, false, 2);
  ASSERT_EQ(page.currentPDFDocCount(), 3);
  const VtExtensionNavView& strip = window.vtNavBarController()->vtExtenstionNavView();
  // The strip's selected cell (-1: none).
  auto selected = [&strip] {
    const auto& cells = strip.extensionThumbList();
    for (std::size_t c = 0; c < cells.size(); ++c)
      if (cells[c].isSelected) return static_cast<int>(c);
    return -1;
  };
  ASSERT_EQ(strip.extensionThumbList().size(), 3u);
  int fieldRefreshes = 0;
  window.pageIndexFieldChanged = [&] { ++fieldRefreshes; };
  // Turned by the view itself (keys, scrolling, its history), not by the toolbar.
  page.vtPDFView().goToPage(2);
  EXPECT_EQ(page.currentPDFIndex(), 2);
  EXPECT_EQ(selected(), 2);
  page.vtPDFView().goBack();
  EXPECT_EQ(selected(), 0);
  page.vtPDFView().goForward();
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(page.currentPDFIndex(), 2);
  EXPECT_GE(fieldRefreshes, 3);
}
