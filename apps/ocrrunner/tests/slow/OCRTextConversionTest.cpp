// Recognised text converted by the headless word processor and read back by
// other programs (10-20 s per conversion).
#include "apps/ocrrunner/core/OCRQXController.h"
#include "apps/ocrrunner/core/OCRUtility.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Accented words as a Latin result document carries them (code page 1252
// escapes), in a page of paragraphs: antiword refuses very short documents.
const std::string kRtf = [] {
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}}\\f0\\fs24 ";
  for (int i = 0; i < 40; ++i) rtf += "Caf\\'e9 K\\'f6ln \\'c5rhus recognition line " + std::to_string(i) + "\\par ";
  return rtf + "}";
}();

class OCRTextConversionTest : public suite::test::SandboxTest {};

TEST_F(OCRTextConversionTest, WordAndWordXmlBesideTheResultHoldTheWords) {
  const std::string source = sandbox.write("w/tempOCRResult.rtf", kRtf);
  OCRQXController controller;
  const std::string doc = controller.convertRTF(source, 9);
  EXPECT_EQ(doc, sandbox.path("w/tempOCRResult.doc"));
  const auto antiword = suite::test::runProgram("/usr/bin/antiword", {"-m", "UTF-8.txt", doc});
  EXPECT_EQ(antiword.exitCode, 0) << antiword.err;
  EXPECT_NE(antiword.out.find("Café Köln Århus recognition"), std::string::npos) << antiword.out;

  const std::string xml = controller.convertRTF(source, 10);
  EXPECT_EQ(xml, sandbox.path("w/tempOCRResult.xml"));
  const auto lint = suite::test::runProgram("/usr/bin/xmllint", {"--noout", xml});
  EXPECT_EQ(lint.exitCode, 0) << lint.err;
  const std::string text = suite::test::readAll(xml);
  for (const char* word : {"Café", "Köln", "Århus"}) EXPECT_NE(text.find(word), std::string::npos) << word;
  EXPECT_EQ(std::distance(fs::directory_iterator(sandbox.path("w")), fs::directory_iterator()), 3);
}

TEST_F(OCRTextConversionTest, HtmlAndTextReplaceOldFilesAndBadSourcesChangeNothing) {
  const std::string source = sandbox.write("w/r.rtf", kRtf);
  const std::string html = sandbox.write("w/r.html", "old html");
  const std::string text = sandbox.write("w/r.TXT", "old text");
  fs::permissions(text, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  OCRUtility utility;
  EXPECT_TRUE(utility.saveTextFile(source, html));
  EXPECT_NE(suite::test::readAll(html).find("Caf"), std::string::npos);
  EXPECT_NE(suite::test::readAll(html).find("<html"), std::string::npos);
  EXPECT_TRUE(utility.saveTextFile(source, text));
  const std::string plain = suite::test::readAll(text);
  EXPECT_NE(plain.find("Café Köln Århus recognition"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("\\rtf"), std::string::npos);
  EXPECT_EQ(fs::status(text).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // An unreadable or damaged source leaves the destination byte for byte.
  const std::string damaged = sandbox.write("w/damaged.rtf", std::string("\0\1\2garbage", 10));
  EXPECT_FALSE(utility.saveTextFile(sandbox.path("w/absent.rtf"), text));
  EXPECT_FALSE(utility.saveTextFile(damaged, text));
  EXPECT_EQ(suite::test::readAll(text), plain);
  for (const auto& e : fs::directory_iterator(sandbox.path("w")))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

}  // namespace
