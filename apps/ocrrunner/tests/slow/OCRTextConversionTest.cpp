// Recognised text converted by the headless word processor and read back by
// other programs (10-20 s per conversion).
#include "apps/ocrrunner/core/OCRQXController.h"
#include "apps/ocrrunner/core/OCRUtility.h"
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// An RTF result as the export library writes it from a recognised page:
// lines of accented words (code page 1252, as the Latin engine gives them),
// a page of them, as antiword refuses very short documents.
std::string writeResultRtf(const std::string& path) {
  using namespace qxexport::test;
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page, 1700, 2200);
  EM_BlockItem* block = EM_NewBlock(EM_BLOCK_TEXT);
  block->LocalX = 100;
  block->LocalY = 100;
  block->Width = 1200;
  block->Height = 1800;
  for (uint32_t i = 0; i < 40; ++i) {
    // Each hex escape ends at the first character that is no hex digit (the space, the l, the r),
    // so the letters after it stay text.
    EM_Phrase* line = textLine("Caf\xE9 K\xF6ln \xC5rhus line " + std::to_string(i), 100, 100 + 40 * i, 0);
    EM_AddPhraseToText(block, line);
  }
  EM_AddBlockToPage(page, block);
  // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
  // string cannot do.
  EXPECT_EQ(EM_WriteDoc(doc.get(), path.c_str(), 2), EM_OK);
  return path;
}

// The words of writeResultRtf in UTF-8, so a match also proves that the code page was converted on
// the way.
constexpr const char* kWords[] = {"Café", "Köln", "Århus"};

class OCRTextConversionTest : public suite::test::SandboxTest {};

TEST_F(OCRTextConversionTest, WordAndWordXmlBesideTheResultHoldTheWords) {
  std::filesystem::create_directories(sandbox.path("w"));
  const std::string source = writeResultRtf(sandbox.path("w/tempOCRResult.rtf"));
  OCRQXController controller;
  const std::string doc = controller.convertRTF(source, 9);
  EXPECT_EQ(doc, sandbox.path("w/tempOCRResult.doc"));
  // The mapping file makes antiword print UTF-8, which the byte search for kWords needs.
  const auto antiword = suite::test::runProgram("/usr/bin/antiword", {"-m", "UTF-8.txt", doc});
  EXPECT_EQ(antiword.exitCode, 0) << antiword.err;
  for (const char* word : kWords) EXPECT_NE(antiword.out.find(word), std::string::npos) << word << antiword.out;

  const std::string xml = controller.convertRTF(source, 10);
  EXPECT_EQ(xml, sandbox.path("w/tempOCRResult.xml"));
  const auto lint = suite::test::runProgram("/usr/bin/xmllint", {"--noout", xml});
  EXPECT_EQ(lint.exitCode, 0) << lint.err;
  // The search runs over the raw file, so the accented letters must stand there as UTF-8 and not
  // as character references.
  const std::string text = suite::test::readAll(xml);
  for (const char* word : kWords) EXPECT_NE(text.find(word), std::string::npos) << word;
  // Three entries are the source, the .doc and the .xml: neither conversion may leave a working
  // file behind or remove the source.
  EXPECT_EQ(std::distance(fs::directory_iterator(sandbox.path("w")), fs::directory_iterator()), 3);
}

TEST_F(OCRTextConversionTest, HtmlAndTextReplaceOldFilesAndBadSourcesChangeNothing) {
  std::filesystem::create_directories(sandbox.path("w"));
  const std::string source = writeResultRtf(sandbox.path("w/r.rtf"));
  const std::string html = sandbox.write("w/r.html", "old html");
  // The upper-case extension must choose plain text just as a lower-case one would.
  const std::string text = sandbox.write("w/r.TXT", "old text");
  // Read-only for everyone: saving must still replace the contents, and the mode is compared again
  // afterwards.
  fs::permissions(text, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  OCRUtility utility;
  EXPECT_TRUE(utility.saveTextFile(source, html));
  // Only the ASCII tail of "Århus" is sought, so the test does not depend on how the HTML writes
  // the Å.
  EXPECT_NE(suite::test::readAll(html).find("rhus"), std::string::npos);
  EXPECT_NE(suite::test::readAll(html).find("<html"), std::string::npos);
  EXPECT_TRUE(utility.saveTextFile(source, text));
  const std::string plain = suite::test::readAll(text);
  for (const char* word : kWords) EXPECT_NE(plain.find(word), std::string::npos) << word << plain;
  EXPECT_EQ(plain.find("\\rtf"), std::string::npos);
  EXPECT_EQ(fs::status(text).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // An unreadable or damaged source leaves the destination byte for byte.
  const std::string damaged = sandbox.write("w/damaged.rtf", std::string("\0\1\2garbage", 10));
  EXPECT_FALSE(utility.saveTextFile(sandbox.path("w/absent.rtf"), text));
  // The damaged file's length of 10 is given outright (three control bytes and seven letters),
  // since its leading zero byte would otherwise end the literal at once.
  EXPECT_FALSE(utility.saveTextFile(damaged, text));
  EXPECT_EQ(suite::test::readAll(text), plain);
  // A name with a leading full stop would be a hidden working file left by one of the saves,
  // including the two that failed.
  for (const auto& e : fs::directory_iterator(sandbox.path("w")))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

}  // namespace
