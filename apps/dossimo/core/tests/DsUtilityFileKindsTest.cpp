/*
 * Checks how DsUtility judges files by name and by what lies on disk. One table of paths drives
 * the name-based queries, so a single row fixes the type code, the yes-or-no kinds, the filter
 * index and the thumbnail kind together. Smaller tests cover filter numbers outside the table,
 * package documents and lists of paths. The last test builds a sandbox folder of documents,
 * packages, folders and links and checks which of them a listing reports or hides.
 */
#include "apps/dossimo/core/DsUtility.h"
#include "tools/testkit/Sandbox.h"

#include <dirent.h>


#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using suite::test::SandboxTest;

class DsFileKindsTest : public SandboxTest {};

namespace {

// The expected answers for one path. The rows of kKinds are filled by position, so a field added
// in the middle means editing each row.
struct KindCase {
  const char* path;
  const char* type;  // four characters, or "" for 0
  bool image;
  bool viewer;  // viewer, print and merge
  bool office;
  // Expected from typeIndexOfFile, and passed to getFilterType to obtain the expected tree filter
  // code. 11 goes with names without a type, but also with known types such as PICT and XLS8.
  int filterIndex;
  // In the rows below, 2 goes with sound, 3 with video and 1 with the rest, names without a type
  // included.
  int thumbnailKind;
};

// Packs the first character into the highest byte, so "PDF " becomes 0x50444620; the trailing
// blank is part of the code.
OSType code(const char* text) {
  // An empty text must stop here, because the shifts below would read past its end.
  if (!*text) return 0;
  // The cast to unsigned char keeps a character above 0x7F from being sign-extended over the
  // higher bytes.
  return (OSType(static_cast<unsigned char>(text[0])) << 24) | (OSType(static_cast<unsigned char>(text[1])) << 16) |
         (OSType(static_cast<unsigned char>(text[2])) << 8) | OSType(static_cast<unsigned char>(text[3]));
}

const KindCase kKinds[] = {
    {"/lib/Photo.JpG", "JPEG", true, true, false, 1, 1},
    {"/lib/photo.jpeg", "JPEG", true, true, false, 1, 1},
    {"/lib/scan.TIF", "TIFF", true, true, false, 4, 1},
    {"/lib/old.pct", "PICT", true, true, false, 11, 1},
    {"/lib/scan.pcx", "PCX ", false, false, false, 11, 1},
    {"/lib/anim.GIF", "GIFf", true, true, false, 6, 1},
    {"/lib/anim.giff", "GIFf", true, true, false, 6, 1},
    {"/lib/a.png", "PNG ", true, true, false, 2, 1},
    {"a.png", "PNG ", true, true, false, 2, 1},         // a name alone
    {"/lib/a.png/", "PNG ", true, true, false, 2, 1},   // a trailing slash
    {"/", "", false, false, false, 11, 1},
    {"/lib/a.bmp", "BMP ", true, true, false, 3, 1},
    {"/lib/a.jp2", "JP2 ", true, true, false, 11, 1},
    {"/lib/a.exr", "EXR ", true, true, false, 11, 1},
    {"/lib/doc.pdf", "PDF ", false, true, false, 5, 1},
    {"/lib/note.txt", "TEXT", false, true, true, 7, 1},
    {"/lib/page.HTM", "HTML", false, true, true, 9, 1},
    {"/lib/data.xml", "XML ", false, true, false, 10, 1},
    {"/lib/memo.rtf", "RTF ", false, true, true, 8, 1},
    {"/lib/memo.rtfd", "RTFD", false, true, false, 11, 1},
    {"/lib/memo.docx", "W8BN", false, true, true, 11, 1},
    {"/lib/memo.doc", "W8BN", false, true, true, 11, 1},
    {"/lib/sheet.xls", "XLS8", false, false, true, 11, 1},
    {"/lib/deck.ppt", "SLD8", false, false, true, 11, 1},
    {"/lib/show.pps", "PPSS", false, false, true, 11, 1},
    {"/lib/song.mp3", "Mp3f", false, false, false, 11, 2},
    {"/lib/sound.WAVE", "WAVE", false, false, false, 11, 2},
    {"/lib/tune.midi", "Midi", false, false, false, 11, 2},
    {"/lib/clip.mov", "MooV", false, false, false, 11, 3},
    {"/lib/clip.m4v", "MPEG", false, false, false, 11, 3},
    {"/lib/clip.avi", "VfW ", false, false, false, 11, 3},
    {"/lib/Deck.key", "KEY ", false, false, false, 11, 1},
    {"/lib/Budget.Numbers", "NUMB", false, false, false, 11, 1},
    {"/lib/Report.pages", "PAGE", false, false, false, 11, 1},
    {"/lib/README", "", false, false, false, 11, 1},
    {"/lib/archive.tar.gz", "", false, false, false, 11, 1},
    {"/lib/.hidden", "", false, false, false, 11, 1},
    {"/lib.jpg/file", "", false, false, false, 11, 1},
};

}  // namespace

TEST(DsUtilityFileKinds, NamesGiveTypeCodesAndKinds) {
  DsUtility u;
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(u.getFileTypeByExtension(c.path), code(c.type));
    // Support means no more than having a type code: the PCX row counts as supported although its
    // other flags are false.
    EXPECT_EQ(u.isSupportFile(c.path), code(c.type) != 0);
    EXPECT_EQ(u.ISImageFile(c.path), c.image);
    EXPECT_EQ(u.isSupportForVistrel(c.path), c.viewer);
    EXPECT_EQ(u.bePrint(c.path), c.viewer);
    EXPECT_EQ(u.canMerge(c.path), c.viewer);
    EXPECT_EQ(u.isOfficeFile(c.path), c.office);
    EXPECT_EQ(u.typeIndexOfFile(c.path), c.filterIndex);
    // The expected value comes from DsUtility too, so this checks that the two methods agree, not
    // which code an index gives.
    EXPECT_EQ(u.getFileTypeByExtensionForTreeFilter(c.path), u.getFilterType(c.filterIndex));
    EXPECT_EQ(u.getThumbnailTypeIndexForVideoOrAudio(c.path), c.thumbnailKind);
  }
}

TEST(DsUtilityFileKinds, FilterTableEdges) {
  DsUtility u;
  // Indexes 1 to 11 are in range; a number on either side gets the blank code instead of failing.
  EXPECT_EQ(u.getFilterType(0), DsTypeCode("    "));
  EXPECT_EQ(u.getFilterType(12), DsTypeCode("    "));
  EXPECT_EQ(u.getFilterType(-3), DsTypeCode("    "));
  EXPECT_EQ(u.getFilterType(11), DsTypeCode("OTHE"));
  // An empty path differs from a name without a type: it gives code 0 and index 0, while
  // "/lib/README" gives index 11.
  EXPECT_EQ(u.getFileTypeByExtensionForTreeFilter(""), 0u);  // no path
  EXPECT_EQ(u.typeIndexOfFile(""), 0);
  EXPECT_EQ(u.typeIndexOfFile("/x/a.gif"), 6);
}

TEST(DsUtilityFileKinds, PackagesWorkSuiteAndMultiPageTiff) {
  DsUtility u;
  for (const char* p : {"/a/Deck.KEY", "/a/b.numbers", "/a/c.Pages", "/a/d.rtfd"})
    EXPECT_TRUE(u.isSupportedPackageFile(p)) << p;
  EXPECT_FALSE(u.isSupportedPackageFile("/a/Tool.app"));
  EXPECT_TRUE(u.isIWorkFile("/a/c.pages"));
  // An rtfd is a package but not a work suite document, so the two queries must stay separate.
  EXPECT_FALSE(u.isIWorkFile("/a/d.rtfd"));

  EXPECT_FALSE(u.canSaveToMultiTIFF({}));
  EXPECT_FALSE(u.canSaveToMultiTIFF({"/a.jpg", "/b.pdf"}));
  // A type code is not enough: pcx has one, but the table marks it as no image, and one such entry
  // spoils the whole list.
  EXPECT_FALSE(u.canSaveToMultiTIFF({"/a.jpg", "/b.pcx"}));
  EXPECT_TRUE(u.canSaveToMultiTIFF({"/a.jpg", "/b.TIFF", "/c.png"}));

  EXPECT_FALSE(containsString({}, "a"));
  EXPECT_TRUE(containsString({"a", "b"}, "b"));
  EXPECT_FALSE(containsString({"a", "b"}, "B"));
}

TEST_F(DsFileKindsTest, FolderListingsSeparateDocumentsFromFolders) {
  const std::string lib = sandbox.path("lib");
  sandbox.write("lib/scan.jpg", "j");
  // A file without a known type is still listed as a document below.
  sandbox.write("lib/README", "r");
  sandbox.write("lib/.DS_Store", "x");
  sandbox.write("lib/Report.pages/index.xml", "p");
  sandbox.write("lib/Deck.key/index.apxl", "k");
  // An application bundle must appear in neither listing, whereas Thing.bundle is reported as a
  // plain folder.
  sandbox.write("lib/Tool.app/Contents/Info.plist", "a");
  sandbox.write("lib/Thing.bundle/x", "b");
  sandbox.write("lib/Sub/inner.pdf", "s");
  sandbox.write("lib/.hiddenFolder/y", "h");
  fs::create_symlink(lib + "/scan.jpg", lib + "/alias.jpg");
  // Links are treated unevenly: this one to a folder appears among the folders, while alias.jpg is
  // left out of the documents.
  fs::create_symlink(lib + "/Sub", lib + "/SubAlias");

  DsUtility u;
  auto docs = u.fileterFolder(lib);
  // A directory is read in no fixed order, so the result is sorted before comparing. The order is
  // by byte, which puts README before Report.pages.
  std::sort(docs.begin(), docs.end());
  EXPECT_EQ(docs, (std::vector<std::string>{lib + "/Deck.key", lib + "/README", lib + "/Report.pages",
                                            lib + "/scan.jpg"}));

  auto folders = u.findFoldersAtPath(lib);
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{lib + "/Sub", lib + "/SubAlias", lib + "/Thing.bundle"}));

  EXPECT_TRUE(u.shouldHiddenInView(lib + "/Sub"));
  EXPECT_TRUE(u.shouldHiddenInView(lib + "/alias.jpg"));
  EXPECT_TRUE(u.shouldHiddenInView(lib + "/.DS_Store"));
  EXPECT_FALSE(u.shouldHiddenInView(lib + "/scan.jpg"));
  EXPECT_FALSE(u.shouldHiddenInView(lib + "/missing.jpg"));
  // With the kind a listing told, only an unknown kind looks at the entry.
  EXPECT_TRUE(u.shouldHiddenInView(lib + "/alias.jpg", DT_UNKNOWN));
  EXPECT_FALSE(u.shouldHiddenInView(lib + "/scan.jpg", DT_UNKNOWN));
  // The path does not exist, so the answer can come from the given kind alone.
  EXPECT_TRUE(u.shouldHiddenInView(lib + "/missing", DT_DIR));
  EXPECT_TRUE(u.shouldHiddenInView(lib + "/missing", DT_LNK));
  // Sub really is a folder and is hidden without a hint; told it is a regular file, the method
  // takes that word for it.
  EXPECT_FALSE(u.shouldHiddenInView(lib + "/Sub", DT_REG));

  // A file in place of a folder, or a missing folder, gives an empty list.
  EXPECT_TRUE(u.fileterFolder(lib + "/scan.jpg").empty());
  EXPECT_TRUE(u.findFoldersAtPath(sandbox.path("nowhere")).empty());
}
