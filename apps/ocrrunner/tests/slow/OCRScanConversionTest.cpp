// The scan workflows whose results go through the headless word processor
// (10-20 s a conversion): Word documents for the scanning program, and RTF
// documents opened with an application.
#include "apps/ocrrunner/tests/ScanWorkflowFixture.h"
#include "platform/pdf/PDFEdit.h"

namespace {

using namespace ocrrunner::test;

TEST_F(OCRScanWorkflowTest, WordDocumentsForTheScanningProgram) {
  qx().engine.setPath(installedRecordsEngine(sandbox));
  const std::vector<std::string> scans = {scan("a.jpg"), scan("b.jpg")};
  controller->handleAppleEventFromTriglyToOCR(
      AppleEvent::make(fourCC("OCRS"), fourCC("OCRU"), scanRequest(scans, sandbox.path("out"), 9)));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "TgTS to TrgL " + listed({"Doc001.doc", "Doc002.doc"}));
  for (const char* doc : {"Doc001.doc", "Doc002.doc"}) {
    // A Word document (the compound-file signature), made from the engine's RTF.
    EXPECT_EQ(suite::test::readAll(out(doc)).substr(0, 4), "\xd0\xcf\x11\xe0") << doc;
  }
  for (const std::string& s : scans) EXPECT_FALSE(fs::exists(s)) << s;
}

TEST_F(OCRScanWorkflowTest, RecognisedImagesOpenedAsRTF) {
  qx().engine.setPath(installedRecordsEngine(sandbox));
  const std::vector<std::string> images = {scan("a.jpg"), scan("b.jpg")};
  Descriptor items = Descriptor::list();
  items.append(suite::events::textList(images))
      .append(Descriptor::text(sandbox.path("out")))
      .append(Descriptor::text("Letter"))
      .append(Descriptor::text("editor.desktop"))
      .append(Descriptor::boolean(false))
      .append(Descriptor::boolean(true))
      .append(Descriptor::int32(0))
      .append(Descriptor::int32(0));
  qx().processFileAndOpenWithSpecifiedApp(items);
  EXPECT_EQ(opened, (std::vector<std::string>{out("Letter.rtf"), out("Letter-1.rtf")}));
  EXPECT_EQ(suite::test::readAll(out("Letter.rtf")).substr(0, 5), "{\\rtf");
  // The images are the user's; the RTFD working files are gone.
  for (const std::string& i : images) EXPECT_TRUE(fs::exists(i)) << i;
  for (const auto& e : fs::recursive_directory_iterator(qx().workDirPath)) EXPECT_TRUE(e.is_directory()) << e.path();
}

}  // namespace

namespace {

using namespace ocrrunner::test;

TEST_F(OCRScanWorkflowTest, SaveAsPDFPutsAnImageAPDFAndAnRTFDocumentInOrder) {
  qx().engine.setPath(installedRecordsEngine(sandbox));
  const std::string image = scan("page.jpg");
  // A two-page PDF, and an RTF document printed through the word processor.
  fs::create_directories(sandbox.path("in"));
  suite::pdf::ImagePage blank{{10, 10, std::vector<std::uint32_t>(100, 0xffffffffu)}, 72, 72};
  const std::vector<suite::pdf::ImagePage> two{blank, blank};
  ASSERT_TRUE(suite::pdf::writeImagePages(sandbox.path("in/two.pdf"), two));
  const std::string rtf = sandbox.write("in/letter.rtf", "{\\rtf1\\ansi Dear Sir, the zebra quilt.}");
  Descriptor items = Descriptor::list();
  items.append(Descriptor::int32(2))
      .append(Descriptor::int32(0))
      .append(Descriptor::int32(0))
      .append(Descriptor::int32(2))
      .append(Descriptor::text(out("all.pdf")))
      .append(Descriptor::boolean(true))
      .append(suite::events::textList({image, sandbox.path("in/two.pdf"), rtf}));
  qx().processFileForSaveAsPDF(items);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "MPDF to Ds9x " + listed({"all.pdf"}));
  ASSERT_EQ(pages(out("all.pdf")), 4);
  const auto page = [&](int n) {
    return runProgram("/usr/bin/pdftotext", {"-f", std::to_string(n), "-l", std::to_string(n), out("all.pdf"), "-"}).out;
  };
  EXPECT_NE(page(1).find("Café"), std::string::npos);
  EXPECT_EQ(page(2).find_first_not_of(" \n\f"), std::string::npos);
  EXPECT_NE(page(4).find("zebra quilt"), std::string::npos);
  // The per-file PDFs are gone; the inputs stay.
  EXPECT_FALSE(fs::exists(sandbox.path("home/.config/Dossimo Preferences/Ds9/Temp.pdf")));
  for (const std::string& f : {image, sandbox.path("in/two.pdf"), rtf}) EXPECT_TRUE(fs::exists(f)) << f;
}

}  // namespace
