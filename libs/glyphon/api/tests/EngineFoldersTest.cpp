/*
 * Checks the helpers beneath the engine's commands: where its preference and temporary folders
 * lie, how names and paths are split and converted, and how image files are rescaled and saved.
 * The folder tests run in a sandbox home, so an answer can be compared with what is on disk.
 * Length-prefixed strings are built by pascal and handed over through P. The imaging tests need
 * the imaging library started before and ended after each one, which their own fixture does.
 */
#include "libs/glyphon/api/EngineFolders.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Puts the length in front as one byte: "Sub" becomes 3, 'S', 'u', 'b'. That byte holds at most
// 255, so longer text must not be passed.
std::string pascal(const std::string& text)
{
    std::string s(1, static_cast<char>(text.size()));
    return s + text;
}
// Points into s and is valid only while s lives. A temporary, as in P(pascal("Sub")), lasts to the
// end of the full expression, which covers the call; a stored pointer would dangle.
const unsigned char* P(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

class EngineFolders : public suite::test::SandboxTest {};

TEST_F(EngineFolders, TemporaryFoldersAreMadeUnderThePreferencesFolder)
{
    const FSSpec zel = GetDsZELTempFolder();
    const FSSpec ocr = GetOCRTempFolder();
    const std::string base = sandbox.path("home/.config/Dossimo Preferences/glyphon/");
    EXPECT_STREQ(zel.path, (base + "DsZELTemp").c_str());
    EXPECT_STREQ(ocr.path, (base + "OCRTempFolder").c_str());
    EXPECT_TRUE(fs::is_directory(zel.path));
    // The mask drops the other mode bits, leaving exactly read, write and search for the owner and
    // nothing for group or others.
    EXPECT_EQ(fs::status(ocr.path).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_STREQ(GetUserPreferenceFSSpec().path, sandbox.path("home/.config").c_str());
}

TEST_F(EngineFolders, NoPreferencesFolderGivesZeroedSpecs)
{
    fs::remove_all(sandbox.path("home/.config"));
    EXPECT_EQ(GetUserPreferenceFSSpec().path[0], '\0');
    // Asking for a temporary folder must not bring the missing preferences folder back, which is
    // why the disk is looked at after this call.
    EXPECT_EQ(GetDsZELTempFolder().path[0], '\0');
    EXPECT_FALSE(fs::exists(sandbox.path("home/.config")));
}

TEST_F(EngineFolders, CreateFolderByNameTakesOnlyPlainNames)
{
    FSSpec parent{};
    FSPathMakeSpec(sandbox.path("home").c_str(), &parent);
    FSSpec made{};
    EXPECT_EQ(CreateFolderByName(parent, P(pascal("Sub")), &made), 0);
    EXPECT_TRUE(fs::is_directory(made.path));
    EXPECT_EQ(CreateFolderByName(parent, P(pascal("Sub")), &made), 0) << "an existing folder is fine";
    // These names would lead to the parent itself, above it or more than one level down, or name
    // nothing at all; the empty one is a lone zero length byte.
    for (const char* bad : {"..", ".", "a/b", ""})
        EXPECT_EQ(CreateFolderByName(parent, P(pascal(bad)), &made), bdNamErr) << bad;
    sandbox.write("home/file", "x");
    // The name is good but a plain file holds it, so the code differs from the one for a bad name.
    EXPECT_EQ(CreateFolderByName(parent, P(pascal("file")), &made), errFSNotAFolder);
    FSSpec notFolder{};
    FSPathMakeSpec(sandbox.path("home/file").c_str(), &notFolder);
    EXPECT_EQ(CreateFolderByName(notFolder, P(pascal("x")), &made), -1);
    long id = 0;
    // Here 1 means success and 0 failure, the reverse of the status codes that CreateFolderByName
    // returns.
    EXPECT_EQ(GetFolderID(&parent, &id), 1);
    struct stat st {};
    ASSERT_EQ(::stat(parent.path, &st), 0);
    // The folder id is the inode number. Both sides are cast to one unsigned type because id is a
    // signed long and st_ino is not.
    EXPECT_EQ(static_cast<unsigned long>(id), static_cast<unsigned long>(st.st_ino));
    EXPECT_EQ(GetFolderID(&notFolder, &id), 0);
}

TEST_F(EngineFolders, TemporaryImageNamesTakeTheFirstFreeNumber)
{
    const std::string folder = GetOCRTempFolder().path;
    EXPECT_EQ(fs::path(GetTempImageFile().path).filename(), "Page1");
    sandbox.write("home/.config/Dossimo Preferences/glyphon/OCRTempFolder/Page1", "1");
    sandbox.write("home/.config/Dossimo Preferences/glyphon/OCRTempFolder/Page2", "2");
    const FSSpec third = GetTempImageFile();
    EXPECT_STREQ(third.path, (folder + "/Page3").c_str());
    // The name isn't reserved: two calls with no file written in between give the same one, so a
    // caller has to write the file before asking for the next.
    EXPECT_FALSE(fs::exists(third.path)) << "the namer does not make the file";
    fs::remove(folder + "/Page1");
    // The search starts again from 1, so a gap is filled although Page2 still exists.
    EXPECT_EQ(fs::path(GetTempImageFile().path).filename(), "Page1");
}

TEST_F(EngineFolders, BundlePathIsTheEnginesResourcesFolder)
{
    ::setenv("SUITE_PREFIX", "/opt/suite", 1);
    char out[1024];
    AcGetFullBundlePath(out);
    // The closing slash belongs to the answer, so a file name can be added straight behind it.
    EXPECT_STREQ(out, "/opt/suite/share/glyphon/");
    ::unsetenv("SUITE_PREFIX");
}

TEST_F(EngineFolders, PathSplitsAtTheDeepestExistingFolder)
{
    fs::create_directories(sandbox.path("Users/x"));
    struct Case {
        std::string path, folder, name;
        int status;
    };
    // Users/y doesn't exist, so the second path stops at Users and the whole rest, "y/out.html",
    // becomes the name. A file directly under the root and a relative path are both refused.
    const Case cases[] = {
        {sandbox.path("Users/x/out.html"), sandbox.path("Users/x"), "out.html", 0},
        {sandbox.path("Users/y/out.html"), sandbox.path("Users"), "y/out.html", 0},
        {"/out.html", "", "", fnfErr},
        {"out.html", "", "", fnfErr},
    };
    for (const Case& c : cases) {
        FSRef folder{};
        // The name is a tail of the path, so the path's length plus a terminator is room enough
        // for it.
        std::string name(c.path.size() + 1, '\0');
        EXPECT_EQ(AcMakeFSRefByPath(&folder, c.path.c_str(), name.data()), c.status) << c.path;
        if (c.status == 0) {
            EXPECT_EQ(fs::path(folder.path), fs::path(c.folder)) << c.path;
            EXPECT_STREQ(name.c_str(), c.name.c_str());
        }
    }
}

TEST_F(EngineFolders, FullPathNameUsesColons)
{
    FSSpec item{};
    FSPathMakeSpec(sandbox.write("a/b.txt", "x").c_str(), &item);
    unsigned char out[256];
    GetFullPathName(item, out);
    // The length is taken from the first byte, not from a terminator; 256 bytes hold that byte and
    // the longest text it can describe.
    const std::string text(reinterpret_cast<char*>(out + 1), out[0]);
    EXPECT_NE(text.find(":a:b.txt"), std::string::npos) << text;
    EXPECT_EQ(text.find('/', 1), std::string::npos) << text;
}

TEST(EngineStrings, LengthPrefixedStrings)
{
    unsigned char buffer[300];
    const std::string twenty = pascal("abcdefghijklmnopqrst");
    // The limit of 10 includes the length byte, so 9 of the 20 characters fit.
    CopyPStr(P(twenty), buffer, 10);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), 9), "abcdefghi");
    CopyPStr(nullptr, buffer, 10);
    // A null source must empty the target, not leave the earlier nine characters in it.
    EXPECT_EQ(buffer[0], 0);

    xCopyPStr(P(pascal("abc")), buffer);
    xAppendPStr(buffer, P(pascal("de")));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]), "abcde");
    const std::string long200 = pascal(std::string(200, 'z'));
    xAppendPStr(buffer, P(long200));
    // The first append gives 5 + 200 = 205, and the second has room for just 50 more. Unchecked,
    // 405 would wrap in the length byte to 149.
    xAppendPStr(buffer, P(long200));
    EXPECT_EQ(buffer[0], 255) << "cut at 255 bytes";

    xCopyPStr(P(pascal("name")), buffer);
    EXPECT_STREQ(xPToCStr(buffer), "name");
    EXPECT_EQ(xPToCStr(nullptr), nullptr);
    char c[300] = "hello";
    EXPECT_EQ(AcCStringLength(c), 5);
    EXPECT_EQ(AcCStringLength(nullptr), 0);
    unsigned char* p = AcCToPStr(c);
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p + 1), 5), "hello");
}

TEST(EngineStrings, UnicodeNames)
{
    HFSUniStr255 out{};
    Str255ToHFSUniStr255(&out, P(pascal("a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xFFz")));
    // Twelve bytes of UTF-8 become seven units: the four-byte character needs a surrogate pair,
    // 0xD83D and 0xDE00, and the stray 0xFF turns into one 0xFFFD, after which decoding goes on at
    // 'z'.
    const std::vector<uint16_t> expected = {'a', 0xE9, 0x65E5, 0xD83D, 0xDE00, 0xFFFD, 'z'};
    ASSERT_EQ(out.length, expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(out.unicode[i], expected[i]) << i;
    Str255ToHFSUniStr255(&out, P(pascal("\xC3")));  // cut in the middle of a character
    ASSERT_EQ(out.length, 1);
    EXPECT_EQ(out.unicode[0], 0xFFFD);
}

class EngineImageFiles : public suite::test::SandboxTest {
protected:
    // A fatal failure here makes the framework skip the test body, so no image call runs on a
    // library that didn't start.
    void SetUp() override { ASSERT_EQ(ACC_qxZelInit(nullptr), 0); }
    void TearDown() override { ACC_qxZelTerm(); }
};

TEST_F(EngineImageFiles, EqualResolutionsBySmallerDpi)
{
    struct Case {
        int xdpi, ydpi;
        bool made;
        int width, height, dpi;
    };
    // The finer axis shrinks to the coarser one: at 300 by 150 dpi the width becomes 1000 * 150 /
    // 300 = 500 and the height stays 800. Equal resolutions give null, meaning there is nothing to
    // do.
    const Case cases[] = {
        {300, 150, true, 500, 800, 150},
        {150, 300, true, 1000, 400, 150},
        {200, 200, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QX_ZEL_TAG* image = nullptr;
        ASSERT_EQ(ACC_qxZelCreate(&image, 4, 1000, 800, c.xdpi, c.ydpi, nullptr), 0);
        QX_ZEL_TAG* square = XEqualY_DPI(image);
        EXPECT_EQ(square != nullptr, c.made);
        if (square) {
            EXPECT_EQ(square->width, c.width);
            EXPECT_EQ(square->height, c.height);
            EXPECT_EQ(square->xResolution, c.dpi);
            EXPECT_EQ(square->yResolution, c.dpi);
            EXPECT_EQ(square->mode, 4);
            // The squared image is separate from its source, so both need a release.
            ACC_qxZelRelease(square);
        }
        ACC_qxZelRelease(image);
    }
}

TEST_F(EngineImageFiles, RescaleWithAZeroLeavesTheFileAlone)
{
    const std::string path = sandbox.write("pic.jpg", "original bytes");
    // Each row has a zero in at least one of the four arguments, and one zero is enough to stop
    // the rescale before it touches the file.
    const uint32_t args[][4] = {{0, 10, 72, 72}, {10, 0, 72, 72}, {10, 10, 0, 0}, {10, 10, 72, 0}};
    for (const auto& a : args) {
        RescaleImage(const_cast<char*>(path.c_str()), a[0], a[1], a[2], a[3]);
        EXPECT_EQ(suite::test::readAll(path), "original bytes");
    }
    RescaleImage(const_cast<char*>(""), 10, 10, 72, 72);
    // Not an image: nothing opens, nothing is written.
    RescaleImage(const_cast<char*>(path.c_str()), 10, 10, 72, 72);
    EXPECT_EQ(suite::test::readAll(path), "original bytes");
}

TEST_F(EngineImageFiles, SaveReportsTheImagingStatus)
{
    FSSpec file{};
    FSPathMakeSpec(sandbox.path("out.jpg").c_str(), &file);
    EXPECT_EQ(SaveImageToFile(file, nullptr), 4021);
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&image, 1, 40, 30, 300, 150, nullptr), 0);
    // The comparison below works both ways: a success without a file fails, and so does an error
    // that leaves one behind.
    const int status = SaveImageToFile(file, image);
    // Whatever the JPEG writer answers comes back; success means a file.
    EXPECT_EQ(status == 0, std::filesystem::exists(file.path)) << status;
    ACC_qxZelRelease(image);
}

}  // namespace
