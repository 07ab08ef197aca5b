// Selections holding text documents, converted through the headless word
// processor.
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/tests/TextPdf.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The phrase in this small RTF document is what the tests look for in the converted pages. Font
// size is given in half points, so fs24 is 12 points.
const char* kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 Quick brown fox\\par}";

class DsTextConversionTest : public suite::test::SandboxTest {
 protected:
  DsUtility u;
  std::vector<std::string> selection;
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a machine without the word
    // processor reports a skip, not a failure.
    if (::access("/usr/bin/soffice", X_OK) != 0) GTEST_SKIP() << "no word processor installed";
    const std::string jpg = sandbox.path("in/a.jpg");
    suite::files::makeFolders(sandbox.path("in"));
    ASSERT_TRUE(suite::imageio::writeImage(jpg, {40, 20, std::vector<std::uint32_t>(800, 0xff336699)}));
    // The order matters: the tests take selection[1] to be the RTF file and expect the pages in
    // the order image, RTF, PDF.
    selection = {jpg, sandbox.write("in/b.rtf", kRtf), sandbox.write("in/c.pdf", suite::pdf::test::textPdf({"Charlie"}))};
  }
  std::vector<std::string> pageTexts(const std::string& path) {
    std::vector<std::string> out;
    auto doc = suite::pdf::Document::open(path);
    // A document that does not open gives an empty list, which the callers' size checks catch. A
    // page without text still adds an empty string, so list positions stay equal to page numbers.
    for (int i = 0; doc && i < doc->pageCount(); ++i) out.push_back(doc->pageText(i).value_or(""));
    return out;
  }
};

TEST_F(DsTextConversionTest, SavingASelectionAsOnePdfLeavesOutThePdfFiles) {
  ASSERT_TRUE(u.convertFilesToPDF(selection, sandbox.path("one.pdf"), 0, 0));
  const auto texts = pageTexts(sandbox.path("one.pdf"));
  // Three files go in and two pages come out: the image as page 0 and the RTF as page 1.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[1].find("Quick brown fox"), std::string::npos) << texts[1];
}

TEST_F(DsTextConversionTest, MergingTheSameSelectionTakesThePdfFilesToo) {
  const auto written = u.mergeSelectedFilesToPDF(sandbox.path("merged.pdf"), selection);
  ASSERT_EQ(written, sandbox.path("merged.pdf"));
  const auto texts = pageTexts(*written);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[1].find("Quick brown fox"), std::string::npos);
  EXPECT_NE(texts[2].find("Charlie"), std::string::npos);
}

TEST_F(DsTextConversionTest, ATextDocumentIsSavedInAnotherTextFormat) {
  // The target is named without an extension; the conversion adds it from the format number, .txt
  // for 5 here and .pdf for the 0 used below.
  ASSERT_TRUE(u.convertTextFile(selection[1], sandbox.path("b-copy"), 5));
  EXPECT_NE(suite::test::readAll(sandbox.path("b-copy.txt")).find("Quick brown fox"), std::string::npos);
  // A document that cannot be read is reported, and nothing is written.
  EXPECT_FALSE(u.convertTextFile(sandbox.path("in/missing.rtf"), sandbox.path("m"), 0));
  EXPECT_NE(::access(sandbox.path("m.pdf").c_str(), F_OK), 0);
}

}  // namespace
