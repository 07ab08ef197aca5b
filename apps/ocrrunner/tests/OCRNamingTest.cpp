// File naming and the type tables of the recognition helper.
#include "apps/ocrrunner/core/OCRQXController.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture for each test, so a field set on the controller in one test does not
// reach the next. dir() only names the folder; a test that needs it creates it or lets touch() do
// so.
class OCRNamingTest : public suite::test::SandboxTest {
 protected:
  OCRQXController controller;
  std::string dir() const { return sandbox.path("w"); }
  std::string touch(const std::string& name) { return sandbox.write("w/" + name, "x"); }
};

TEST_F(OCRNamingTest, NamesTheFirstFreeFileOfEachRule) {
  fs::create_directories(dir());
  struct Case {
    const char* what;
    std::vector<std::string> present;  // files; a trailing slash makes a folder
    // The controller is const here, so a naming method has to stay const to be used in this table.
    std::function<std::string(const OCRQXController&, const std::string& dir)> name;
    std::string expected;  // relative to dir
  };
  // uniqueName adds -1, -2 and so on before the extension. decideDstPath pads to three digits and
  // counts up from the number given: with Img099 taken, 99 gives Img100. getUniqueScannedFileName
  // takes only folder and extension from its path and counts from 1. The types of decideDstPath
  // are not those of fileSuffix: 1 is .tiff here and .jp2 there, 6 is .rtf here and .gif there.
  const std::vector<Case> cases = {
      {"free path unchanged", {}, [](auto& c, auto& d) { return c.uniqueName(d + "/a.pdf"); }, "a.pdf"},
      {"a-2 after a and a-1", {"a.pdf", "a-1.pdf"}, [](auto& c, auto& d) { return c.uniqueName(d + "/a.pdf"); },
       "a-2.pdf"},
      {"a folder counts as taken", {"a.pdf/"}, [](auto& c, auto& d) { return c.uniqueName(d + "/a.pdf"); },
       "a-1.pdf"},
      {"no extension: empty one after the dot", {"a"}, [](auto& c, auto& d) { return c.uniqueName(d + "/a"); },
       "a-1."},
      {"Img001", {}, [](auto& c, auto& d) { return c.decideDstPath(d, "Img", 1, 0); }, "Img001.jpg"},
      {"Img099", {}, [](auto& c, auto& d) { return c.decideDstPath(d, "Img", 99, 0); }, "Img099.jpg"},
      {"Img100 after Img099", {"Img099.jpg"}, [](auto& c, auto& d) { return c.decideDstPath(d, "Img", 99, 0); },
       "Img100.jpg"},
      {"Img010", {}, [](auto& c, auto& d) { return c.decideDstPath(d, "Img", 10, 1); }, "Img010.tiff"},
      {"type 6 is rtf", {}, [](auto& c, auto& d) { return c.decideDstPath(d, "R", 1, 6); }, "R001.rtf"},
      {"unknown type is rtf", {}, [](auto& c, auto& d) { return c.decideDstPath(d, "R", 1, 42); }, "R001.rtf"},
      {"negative type is rtf", {}, [](auto& c, auto& d) { return c.decideDstPath(d, "R", 1, -1); }, "R001.rtf"},
      {"tif skips a tiff sister", {"Scan1.tiff"},
       [](auto& c, auto& d) { return c.getUniqueScannedFileName(d + "/x.tif", "Scan"); }, "Scan2.tif"},
      {"jpg ignores the tiff", {"Scan1.tiff"},
       [](auto& c, auto& d) { return c.getUniqueScannedFileName(d + "/x.jpg", "Scan"); }, "Scan1.jpg"},
      {"PICT skips a PIC sister", {"Scan1.PIC"},
       [](auto& c, auto& d) { return c.getUniqueScannedFileName(d + "/x.PICT", "Scan"); }, "Scan2.PICT"},
      {"pict and PIC are not sisters", {"Scan1.PIC"},
       [](auto& c, auto& d) { return c.getUniqueScannedFileName(d + "/x.pict", "Scan"); }, "Scan1.pict"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files of the case before would change the numbering, and its a.pdf would stand where the
    // third case needs a folder.
    fs::remove_all(dir());
    fs::create_directories(dir());
    for (const std::string& p : c.present) {
      if (p.back() == '/') fs::create_directories(dir() + "/" + p);
      else touch(p);
    }
    EXPECT_EQ(c.name(controller, dir()), dir() + "/" + c.expected);
  }
}

// Nothing exists under a missing folder, so the first candidate counts as free and comes back
// without an error.
TEST_F(OCRNamingTest, BadPathsStillGetFreeNamesAndTouchNothing) {
  const std::string missing = sandbox.path("no/such/folder");
  EXPECT_EQ(controller.uniqueName(missing + "/a.pdf"), missing + "/a.pdf");
  EXPECT_EQ(controller.decideDstPath(missing, "Img", 1, 0), missing + "/Img001.jpg");
  EXPECT_EQ(controller.uniqueName(""), "");
  // A path with no folder part gives a bare name, with no slash put in front.
  EXPECT_EQ(controller.getUniqueScannedFileName("x.tif", "Scan"), "Scan1.tif");
  // 251 + 4 = 255 bytes, the usual limit for one name, so a counter such as -1 would no longer
  // fit. The name is free and must come back unchanged.
  const std::string longName(251, 'n');
  EXPECT_EQ(controller.uniqueName(dir() + "/" + longName + ".pdf"), dir() + "/" + longName + ".pdf");
  EXPECT_FALSE(fs::exists(sandbox.path("no")));
}

TEST_F(OCRNamingTest, TablesAnswerEveryTypeAndTheRestAsOthers) {
  const std::vector<std::pair<int, std::string>> suffixes = {
      {0, ".jpg"}, {1, ".jp2"}, {2, ".tiff"}, {3, ".bmp"}, {4, ".png"}, {5, ".pdf"},
      {6, ".gif"}, {7, ".pict"}, {8, ".psd"}, {9, ".sgi"}, {10, ".tga"}, {11, ""}, {-1, ""}};
  for (const auto& [type, suffix] : suffixes) EXPECT_EQ(controller.fileSuffix(type), suffix) << type;
  // The index is the type passed in. The twelfth entry, 11, lies one past the last type that has a
  // suffix and checks the fallback.
  const int deskewOfScan[] = {0, 0, 1, 3, 4, 0, 0, 2, 0, 0, 0, 0};
  for (int t = 0; t < 12; ++t) EXPECT_EQ(controller.deskewFunctionReceivedType(t), deskewOfScan[t]) << t;
  const int deskewOfCapture[] = {0, 1, 4, 2, 3, 1, 1, 1, 1, 1, 1, 0};
  for (int t = 0; t < 12; ++t) EXPECT_EQ(controller.convertToDeskewSaveType(t), deskewOfCapture[t]) << t;
  // True for whatever lies outside 0 to 4, negative and unknown types included.
  for (int t = -2; t < 12; ++t) EXPECT_EQ(controller.isDoOCRAccrodingToFileType(t), t < 0 || t > 4) << t;
  struct Ocr {
    const char* path;
    bool should;
  };
  // Case matters: b.pdf is turned down while b.Pdf passes. A path without an extension passes too.
  for (const Ocr& o : {Ocr{"/a/b.HTM", false}, Ocr{"/a/b.Pdf", true}, Ocr{"/a/b.jpeg", true},
                       Ocr{"/a/b.pdf", false}, Ocr{"/a/b.rtfd", false}, Ocr{"/a/b.Txt", true}, Ocr{"/a/b", true}})
    EXPECT_EQ(controller.isFileShouldDoOCR(o.path), o.should) << o.path;
}

TEST_F(OCRNamingTest, ResultPathOfAPageRemovesAnOldResult) {
  const std::string folder = suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/VistrelSetting/OCRResult";
  const std::string old = folder + "/Page-TempOCR2.rtfd";
  fs::create_directories(old);
  // write() takes a path relative to the sandbox, so the root and its slash are cut off. The file
  // inside makes the old result a folder that is not empty, which a plain remove could not delete.
  sandbox.write(old.substr(sandbox.root().size() + 1) + "/TXT.rtf", "{\\rtf1 old}");
  // The index ends up in the name: Page.tiff with 2 gives Page-TempOCR2.rtfd.
  controller.fileIndexToOCR = 2;
  EXPECT_EQ(controller.createOCRResultPath("/scans/Page.tiff"), old);
  EXPECT_FALSE(fs::exists(old));
  // True only if the path starts with the sandbox root, so the folder removed was not one of the
  // user's own.
  EXPECT_EQ(old.rfind(sandbox.root(), 0), 0u);
}

}  // namespace

namespace {

TEST_F(OCRNamingTest, ConvertedResultsAreNamedBesideTheirSource) {
  // No source: only the names are worked out, nothing is written.
  const std::string source = sandbox.path("w/tempOCRResult.rtf");
  // Type 7 drops the extension altogether; the others replace .rtf with their own.
  const std::vector<std::pair<int, std::string>> cases = {
      {8, "w/tempOCRResult.html"}, {9, "w/tempOCRResult.doc"}, {10, "w/tempOCRResult.xml"}, {7, "w/tempOCRResult"}};
  for (const auto& [type, name] : cases) EXPECT_EQ(controller.convertRTF(source, type), sandbox.path(name)) << type;
  EXPECT_FALSE(fs::exists(sandbox.path("w")));
}

}  // namespace
