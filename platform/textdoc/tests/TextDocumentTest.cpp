#include "platform/pdf/PDF.h"
#include "platform/files/Files.h"
#include "platform/textdoc/TextDocument.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace textdoc = suite::textdoc;
using suite::test::readAll;

namespace {

const char* kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 Quick brown fox\\par jumps over "
                   "the lazy dog\\par}";

bool haveConverter() { return ::access("/usr/bin/soffice", X_OK) == 0; }

std::string pdfText(const std::string& path) {
  auto doc = suite::pdf::Document::open(path);
  std::string text;
  if (doc)
    for (int i = 0; i < doc->pageCount(); ++i) text += doc->pageText(i).value_or("");
  return text;
}

class TextDocumentTest : public suite::test::SandboxTest {};

TEST_F(TextDocumentTest, KindsAreKnownByExtensionWithoutRegardToCase) {
  EXPECT_EQ(textdoc::documentKind("/a/b.RTF"), "rtf");
  EXPECT_EQ(textdoc::documentKind("/a/b.Htm"), "html");
  EXPECT_EQ(textdoc::documentKind("/a/b.webarchive"), "webarchive");
  EXPECT_FALSE(textdoc::documentKind("/a/b.pdf"));
  EXPECT_FALSE(textdoc::documentKind("/a/rtf"));
  EXPECT_TRUE(textdoc::canWriteKind("pdf"));
  EXPECT_FALSE(textdoc::canWriteKind("jpg"));
}

TEST_F(TextDocumentTest, WhatCannotBeConvertedIsReportedAndNothingIsWritten) {
  textdoc::Error error;
  EXPECT_FALSE(textdoc::convertDocument(sandbox.path("missing.rtf"), sandbox.path("out.pdf"), &error));
  EXPECT_EQ(error.code, textdoc::ErrorCode::notFound);
  const auto rtf = sandbox.write("a.rtf", kRtf);
  EXPECT_FALSE(textdoc::convertDocument(rtf, sandbox.path("out.jpg"), &error));
  EXPECT_EQ(error.code, textdoc::ErrorCode::unsupported);
  EXPECT_FALSE(textdoc::convertDocument(sandbox.write("a.png", "x"), sandbox.path("out.pdf"), &error));
  EXPECT_EQ(error.code, textdoc::ErrorCode::unsupported);
  EXPECT_FALSE(textdoc::convertDocument(sandbox.write("w.webarchive", "not a plist"), sandbox.path("o.pdf"), &error));
  EXPECT_EQ(error.code, textdoc::ErrorCode::convertFailed);
  EXPECT_NE(::access(sandbox.path("out.pdf").c_str(), F_OK), 0);
  EXPECT_NE(::access(sandbox.path("o.pdf").c_str(), F_OK), 0);
}

TEST_F(TextDocumentTest, AnRtfDocumentTurnedIntoPdfKeepsItsWords) {
  if (!haveConverter()) GTEST_SKIP() << "no word processor installed";
  // A name the word processor would otherwise read as an option.
  const auto rtf = sandbox.write("--headless odd.rtf", kRtf);
  const auto old = sandbox.write("out dir/result.pdf", "old");
  textdoc::Error error;
  ASSERT_TRUE(textdoc::convertDocument(rtf, old, &error)) << error.message;
  const std::string text = pdfText(old);
  for (const char* word : {"Quick", "brown", "fox", "jumps", "lazy", "dog"})
    EXPECT_NE(text.find(word), std::string::npos) << word << " missing from: " << text;
}

TEST_F(TextDocumentTest, RtfdAndPlainTextRoundTrip) {
  if (!haveConverter()) GTEST_SKIP() << "no word processor installed";
  const auto rtf = sandbox.write("a.rtf", kRtf);
  textdoc::Error error;
  const std::string rtfd = sandbox.path("b.rtfd");
  ASSERT_TRUE(textdoc::convertDocument(rtf, rtfd, &error)) << error.message;
  ASSERT_TRUE(suite::files::isRegularFile(rtfd + "/TXT.rtf"));
  const std::string txt = sandbox.path("c.TXT");
  ASSERT_TRUE(textdoc::convertDocument(rtfd, txt, &error)) << error.message;
  const std::string text = readAll(txt);
  EXPECT_NE(text.find("Quick brown fox"), std::string::npos) << text;
  EXPECT_NE(text.find("jumps over the lazy dog"), std::string::npos) << text;
}

}  // namespace
