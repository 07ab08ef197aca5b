// Writing converted documents: the kind by the extension, and destinations refused untouched.
#include "apps/ocrrunner/core/OCRUtility.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks how OCRUtility picks a document type from a path, and that saveTextFile returns false for
// sources or destinations it cannot use. The first test works on path strings alone; the second
// builds files in a sandbox, tries each bad pair and then reads the files back.
TEST(OCRSaveTextFileTest, DocumentTypeFollowsTheExtensionExactly) {
  // An extension counts in all capitals or all small letters: ".TXT" gives txt, but ".Txt" falls
  // back to rtf, as an unlisted or absent extension does.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a/b.TXT", "txt"}, {"/a/b.txt", "txt"}, {"/a/b.Txt", "rtf"}, {"/a/b.DOC", "doc"}, {"/a/b.xml", "xml"},
      {"/a/b.HTML", "html"}, {"/a/b.htm", "rtf"}, {"/a/b.RTFD", "rtfd"}, {"/a/b.webarchive", "rtf"},
      {"/a/b", "rtf"}};
  for (const auto& [path, type] : cases) EXPECT_EQ(OCRUtility::documentTypeForPath(path), type) << path;
}

TEST(OCRSaveTextFileTest, RefusesBadDestinationsWithoutTouchingThem) {
  suite::test::Sandbox sandbox;
  const std::string rtf = sandbox.write("in.rtf", "{\\rtf1 words}");
  const std::string folder = sandbox.path("folder.doc");
  sandbox.write("folder.doc/keep", "kept");
  const std::string existing = sandbox.write("old.doc", "old");
  const std::string damaged = sandbox.write("damaged.rtf", "PK\x03\x04 not rtf");
  struct Case {
    std::string source, dest;
  };
  // The bad sources aim at old.doc, so a destination opened before its source is read would show
  // as changed.
  for (const Case& c : {Case{rtf, ""}, Case{rtf, "relative.doc"}, Case{rtf, sandbox.path("missing/x.doc")},
                        Case{rtf, folder}, Case{sandbox.path("absent.rtf"), existing}, Case{damaged, existing},
                        Case{sandbox.path("absent.rtfd"), existing}}) {
    EXPECT_FALSE(OCRUtility().saveTextFile(c.source, c.dest)) << c.source << " -> " << c.dest;
  }
  EXPECT_EQ(suite::test::readAll(folder + "/keep"), "kept");
  EXPECT_EQ(suite::test::readAll(existing), "old");
  EXPECT_FALSE(fs::exists(sandbox.path("missing")));
}

}  // namespace
