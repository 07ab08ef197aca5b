// The importer's shared helpers: extensions, types, what the library takes,
// folders made once, programs by their lock, names and dates.
#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace importer;
using suite::test::SandboxTest;

namespace {

// The result code is dropped on purpose of use: tests also pass paths of missing items and check
// the error of the function they call with the spec. The spec starts zeroed.
FSSpec importerHelpersSpecOf(const std::string& path) {
  FSSpec s{};
  FSPathMakeSpec(path.c_str(), &s);
  return s;
}

// Copies the content under a new name, so that a file's content and its extension can be made to
// disagree.
std::string copyFixture(const suite::test::Sandbox& box, const std::string& fixture, const std::string& name) {
  return box.write("files/" + name, suite::test::readAll(suite::test::fixture(fixture)));
}

}  // namespace

// The result is 0 with the text after the last dot, case kept, or a negative code: -1 for names of
// fewer than two characters, -2 for a dot at the end, -3 for no dot. "é" gives -1 although it
// takes two bytes in UTF-8, so characters are counted, not bytes.
TEST(ImporterHelpers, ExtensionNames) {
  struct Case {
    const char* name;
    std::int32_t result;
    const char* ext;
  } cases[] = {
      {"a", -1, ""},          {"", -1, ""},          {"name.", -2, ""},       {"name", -3, ""},
      {"a.tar.gz", 0, "gz"},  {".jpg", 0, "jpg"},    {"é", -1, ""},           {"photo.JPEG", 0, "JPEG"},
  };
  for (const auto& c : cases) {
    // Filled beforehand so that the failing cases prove the output is cleared, not just left
    // alone.
    std::string ext = "junk";
    EXPECT_EQ(GetExtensionName(c.name, ext), c.result) << c.name;
    EXPECT_EQ(ext, c.ext) << c.name;
  }
}

// Every file holds the same plain words, so the extension alone can make the difference between
// the types.
TEST_F(SandboxTest, TypesByExtensionIgnoreCase) {
  struct Case {
    const char* name;
    const char* type;  // "" for none
  } cases[] = {
      {"a.txt", "TEXT"}, {"a.TxT", "TEXT"}, {"a.TIF", "TIFF"}, {"a.tif", "TIFF"}, {"a.Bmp", "BMP "},
      {"a.wave", "WAVE"}, {"a.avi", "VfW "}, {"a.xyz", ""},    {"a", ""},         {"a.doc", "W8BN"},
  };
  for (const auto& c : cases) {
    std::string path = sandbox.write("files/" + std::string(c.name), "plain words");
    // An empty string stands for no type, which is 0. Codes have four characters, and a trailing
    // space as in "BMP " belongs to the code.
    OSType want = *c.type ? FourCharCode(c.type) : 0;
    EXPECT_EQ(GetFileTypeByExtension(importerHelpersSpecOf(path)), want) << c.name;
  }
}

TEST_F(SandboxTest, PicturesAreTypedByTheirContent) {
  // The importer starts the imaging library before it looks at files.
  FSSpec temp{};
  std::filesystem::create_directories(sandbox.path("zel"));
  FSPathMakeSpec(sandbox.path("zel").c_str(), &temp);
  ASSERT_EQ(qxZelInit(&temp), 0);
  // JPEG data under a .txt name: the content wins over the extension.
  std::string jpegAsText = copyFixture(sandbox, "libs/zelcore/tests/fixtures/jpeg/rgb-420.jpg", "photo.txt");
  EXPECT_EQ(GetFileType(importerHelpersSpecOf(jpegAsText)), Code("JPEG"));
  EXPECT_TRUE(IsSupportedFileType(importerHelpersSpecOf(jpegAsText)));

  // A PNG has a format code of its own but no type: not taken, although its
  // extension and type stand in the tables.
  std::string png = copyFixture(sandbox, "libs/zelcore/tests/fixtures/png/gray8.png", "scan.png");
  EXPECT_EQ(GetFileType(importerHelpersSpecOf(png)), 0u);
  EXPECT_FALSE(IsSupportedFileType(importerHelpersSpecOf(png)));

  // Pictures that say nothing of their resolution (a bitmap and a PCX file
  // with 0 dpi) are typed by their format code.
  std::string bmp = copyFixture(sandbox, "libs/zelcore/tests/fixtures/bmp/v3-24.bmp", "zero-dpi.bmp");
  EXPECT_EQ(GetFileType(importerHelpersSpecOf(bmp)), Code("BMPf"));
  std::string pcx = suite::test::readAll(suite::test::fixture("libs/zelcore/tests/fixtures/pcx/bilevel.pcx"));
  // The next line overwrites bytes 12 to 15 in place, so the file must reach at least that far.
  // Its length and the rest of its header stay as they were.
  ASSERT_GT(pcx.size(), 16u);
  pcx.replace(12, 4, std::string(4, '\0'));  // horizontal and vertical dpi
  EXPECT_EQ(GetFileType(importerHelpersSpecOf(sandbox.write("files/zero-dpi.pcx", pcx))), Code("PCX "));

  // The same picture data was accepted above under another name, so here the leading dot is the
  // reason for the refusal.
  std::string dotted = copyFixture(sandbox, "libs/zelcore/tests/fixtures/jpeg/rgb-420.jpg", ".hidden.jpg");
  EXPECT_FALSE(IsSupportedFileType(importerHelpersSpecOf(dotted)));

  // No picture is recognised in the content, so the type comes from the extension.
  std::string text = sandbox.write("files/notes.txt", "words");
  EXPECT_EQ(GetFileType(importerHelpersSpecOf(text)), Code("TEXT"));
  EXPECT_TRUE(IsSupportedFileType(importerHelpersSpecOf(text)));
  qxZelTerm();
}

// A type can depend on its creator: "XLS8" counts with "XCEL" but gives 0 with "MSWD", while "PDF
// " needs none. Having a type is not enough to be taken either, as "Vfwf" shows.
TEST_F(SandboxTest, FinderTypesNeedTheirCreator) {
  struct Case {
    const char* type;
    const char* creator;  // "" for none
    const char* result;
    bool supported;
  } cases[] = {
      {"PDF ", "", "PDF ", true},     {"XLS8", "XCEL", "XLS8", true}, {"XLS8", "MSWD", "", false},
      {"W8BN", "MSWD", "W8BN", true}, {"Vfwf", "", "Vfwf", false},    {"ZZZZ", "", "", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The names have no extension, so a type can come only from the attributes.
    std::string path = sandbox.write("files/item" + std::to_string(n++), "data");
    // The four bytes are stored without a terminator. A file system that refuses user attributes
    // skips the test instead of failing it.
    if (::setxattr(path.c_str(), kTypeAttribute, c.type, 4, 0) != 0) GTEST_SKIP() << "no user attributes here";
    if (*c.creator) ::setxattr(path.c_str(), kCreatorAttribute, c.creator, 4, 0);
    OSType want = *c.result ? FourCharCode(c.result) : 0;
    EXPECT_EQ(GetFileTypeByInfo(importerHelpersSpecOf(path)), want) << c.type << "/" << c.creator;
    EXPECT_EQ(IsSupportedFileType(importerHelpersSpecOf(path)), c.supported) << c.type;
  }
}

TEST_F(SandboxTest, FoldersAreMadeOnceAndOnlyTheLastLevel) {
  FSSpec first = GetDs8SoundTempFolder();
  // D itself is not made by the importer: nothing below it either.
  EXPECT_TRUE(IsEmptySpec(first));
  ASSERT_EQ(suite::files::makeFolders(suite::files::preferencesFolder() + "/Dossimo Preferences/Ds8UBPreferences"),
            noErr);
  // With Ds8UBPreferences in place, the same call now succeeds and makes Ds8Data and DsSound below
  // it.
  first = GetDs8SoundTempFolder();
  ASSERT_FALSE(IsEmptySpec(first));
  EXPECT_TRUE(FSSpecIsAFolder(&first));
  EXPECT_EQ(std::string(first.path),
            suite::files::normalizePath(suite::files::preferencesFolder()) + "/Dossimo Preferences/Ds8UBPreferences/Ds8Data/DsSound");
  struct stat before{};
  ::stat(first.path, &before);
  FSSpec second = GetDs8SoundTempFolder();
  EXPECT_STREQ(second.path, first.path);
  struct stat after{};
  ::stat(second.path, &after);
  // The same inode means that the second call found the existing folder and did not replace it.
  EXPECT_EQ(before.st_ino, after.st_ino);
  // Folders not made when missing are named all the same.
  FSSpec db = GetDataBaseTempFolder();
  // The spec carries the path, but asking for it does not create the folder.
  EXPECT_FALSE(FSSpecIsAFolder(&db));
  EXPECT_EQ(suite::files::fileName(db.path), "Ds8DataBase");
  // The converted database's spelling is the version 8 database's file.
  EXPECT_STREQ(OldDatabaseSpec(db, kConvertedDatabaseName).path, GetDs8DataBaseFile().path);
}

TEST_F(SandboxTest, AHeldLockCountsAsRunning) {
  const OSType sig = Code("Ds8x");
  EXPECT_FALSE(GetAppInProcess(sig));
  // The test process itself holds the lock; it counts as running until the reset below lets go of
  // it.
  auto lock = suite::process::registerProcess(sig, "OldDossimo");
  ASSERT_TRUE(lock);
  EXPECT_TRUE(GetAppInProcess(sig));
  lock.reset();
  EXPECT_FALSE(GetAppInProcess(sig));
  FSSpec missing = importerHelpersSpecOf(sandbox.path("NoSuchProgram.app"));
  EXPECT_EQ(LaunchApp(missing), fnfErr);
}

TEST_F(SandboxTest, NamesDatesAndPaths) {
  std::string file = sandbox.write("files/日本語.txt", "x");
  FSRef ref{};
  ASSERT_EQ(FSPathMakeRef(file.c_str(), &ref, nullptr), noErr);
  HFSUniStr255 name;
  ASSERT_EQ(GetObjectName(&ref, &name, nullptr), noErr);
  // Compared as UTF-16 units, the form in which HFSUniStr255 holds a name.
  EXPECT_EQ(UnitsOf(name), u"日本語.txt");

  unsigned long date = 0;
  ASSERT_EQ(GetModifiedTimeInFinder(importerHelpersSpecOf(file), &date), noErr);
  struct stat st{};
  ::stat(file.c_str(), &st);
  // st_mtime counts from 1970 and Finder dates from 1904, so the offset between the two is added.
  EXPECT_EQ(date, static_cast<unsigned long>(st.st_mtime + kMacEpochOffset));
  EXPECT_NE(GetCreateTimeInFinder(importerHelpersSpecOf(sandbox.path("gone")), &date), noErr);
  // date still held the file's time from the successful call, so 0 shows that a failed call clears
  // it.
  EXPECT_EQ(date, 0u);

  std::string path;
  ASSERT_EQ(GetPathManually(&ref, path, u':'), 1);
  std::string volume = suite::files::volumeName(file);
  // rfind with start 0 matches at the beginning only, so this checks that the path starts with the
  // volume's name.
  EXPECT_EQ(path.rfind(volume, 0), 0u) << path;
  EXPECT_NE(path.find(":files:日本語.txt"), std::string::npos) << path;

  auto parents = GetAllParentSpec(importerHelpersSpecOf(file));
  ASSERT_TRUE(parents);
  FSSpec firstItem{}, secondItem{};
  // Items count from 1: the first is the file itself and the second the folder that holds it.
  ASSERT_TRUE(parents->FetchItemAt(1, &firstItem));
  ASSERT_TRUE(parents->FetchItemAt(2, &secondItem));
  EXPECT_STREQ(firstItem.path, importerHelpersSpecOf(file).path);
  EXPECT_EQ(suite::files::fileName(secondItem.path), "files");

  // A 300-character name is cut to 255 units, never inside a pair.
  std::u16string longName(254, u'a');
  longName += u"\U0001F600";
  // 254 letters and an emoji of two units make 256. A cut at 255 would leave half of the pair, so
  // the whole emoji goes and 254 remain.
  EXPECT_EQ(MakeHFSUniStr(longName).length, 254);

  Str255 counted;
  SetStr255(counted, std::string(300, 'x'));
  // A Str255 keeps its length in byte 0, which can hold 255 at most, so the 300 characters are
  // cut.
  EXPECT_EQ(counted[0], 255);
  char buffer[32] = "ab";
  AppendCString(buffer, "cd");
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(CStringLength(nullptr), 0);
}
