/*
 * Drives the engine's command function, glyphonMain, through its recognise, result-head and save
 * commands inside a sandbox home, and checks both the returned code and the separate status word.
 * The tests share two globals with the engine, resultInfo and lpDocu: a test plants a result tree
 * or a document there, and TearDown frees the tree and compares the count of live records with the
 * one taken in SetUp. SUITE_PREFIX points the engine at a private resources folder that starts
 * without databases, so a test that has to get past the database check calls installDatabases
 * first.
 */
#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/EngineFolders.h"
#include "libs/glyphon/api/tests/LoggedLines.h"
#include "libs/glyphon/api/RecognitionDriver.h"
#include "libs/glyphon/api/tests/ResultTreeSample.h"

#include "platform/files/Files.h"
#include "libs/glyphon/api/tests/BuiltFeatureSet.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace resulttest;

class EngineEntry : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        // Read before the test makes any record, so the check in TearDown is a difference and
        // records alive from earlier don't count against this test.
        live_ = OCR_LiveResultRecords();
        // The engine's resources folder: a private prefix without databases.
        prefix_ = sandbox.path("prefix");
        fs::create_directories(prefix_ + "/share/glyphon");
        ::setenv("SUITE_PREFIX", prefix_.c_str(), 1);
        // The file exists but holds plain text: a recognise call gets past the file-not-found
        // answer and fails at a later step.
        imagePath_ = sandbox.write("Documents/page.tif", "not really an image");
    }
    void TearDown() override
    {
        ::unsetenv("SUITE_PREFIX");
        // Freed before the count is compared, and reached with a null resultInfo too, since many
        // tests plant no tree.
        qxFreeResultInfo(resultInfo);
        resultInfo = nullptr;
        // A preparation that failed leaves its document for the finish command.
        if (lpDocu) {
            testing::internal::CaptureStdout();
            vzFinishRecognize();
            testing::internal::GetCapturedStdout();
        }
        lpDocu = nullptr;
        EXPECT_EQ(OCR_LiveResultRecords(), live_) << "result records leaked";
    }

    std::string engineFolder(const std::string& leaf) const
    {
        return sandbox.path("home/.config/Dossimo Preferences/glyphon/" + leaf);
    }
    // After every command: no OCR temporary folder, no file in the imaging swap folder.
    void expectTemporaryFoldersEmpty() const
    {
        EXPECT_FALSE(fs::exists(engineFolder("OCRTempFolder")));
        // The two folders follow different rules: OCRTempFolder must be gone, while DsZELTemp must
        // remain and may hold subfolders but no regular file. The fatal check comes first because
        // the iterator throws on a missing folder; it leaves this helper, not the calling test.
        ASSERT_TRUE(fs::is_directory(engineFolder("DsZELTemp")));
        for (const auto& entry : fs::recursive_directory_iterator(engineFolder("DsZELTemp")))
            EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
    int recognise(const std::string& path, int16_t* status)
    {
        FSSpec spec{};
        // The result is ignored on purpose of reach: a path to a missing file must still get to
        // the engine, which is what has to answer fnfErr.
        FSPathMakeSpec(path.c_str(), &spec);
        OCR_Input input{};
        input.imageSpec = &spec;
        input.language = 3;
        return glyphonMain(OCR_CMD_RECOGNIZE, &input, status);
    }
    void installDatabases() const
    {
        // Puts in place the two files the database check wants, dbsinfo.ini under pecr and
        // feature.set under pecrcomm. With both there, "Load DB Failed" is no longer logged.
        fs::create_directories(prefix_ + "/share/glyphon/dbase/pecr");
        fs::create_directories(prefix_ + "/share/glyphon/dbase/pecrcomm");
        sandbox.write("prefix/share/glyphon/dbase/pecr/dbsinfo.ini", "[x]\n");
        sandbox.write("prefix/share/glyphon/dbase/pecrcomm/feature.set", glyphon::apitest::builtFeatureSet(sandbox));
    }

    long live_ = 0;
    std::string prefix_;
    std::string imagePath_;
};

TEST_F(EngineEntry, OtherCommandsAnswerTheImagingStartStatus)
{
    // Zero and a negative number stand beside ordinary ones: an unlisted command is answered with
    // 0, and needs no input block.
    for (int16_t command : {int16_t(5), int16_t(0), int16_t(-7), int16_t(3)}) {
        int16_t status = 0;
        EXPECT_EQ(glyphonMain(command, nullptr, &status), 0) << command;
        EXPECT_EQ(status, 0) << command;
        expectTemporaryFoldersEmpty();
    }
}

TEST_F(EngineEntry, MissingImageFileGivesFileNotFound)
{
    const std::string names[] = {
        sandbox.path("Documents/missing.tif"),
        sandbox.path("Documents/" + std::string(120, 'n') + ".tif"),  // past the 63-byte name of old
    };
    for (const std::string& name : names) {
        int16_t status = 0;
        // The returned code tells the cause, while status just turns to -1, so the two are checked
        // apart.
        EXPECT_EQ(recognise(name, &status), fnfErr) << name;
        EXPECT_EQ(status, -1);
        expectTemporaryFoldersEmpty();
    }
    int16_t status = 0;
    // A null input block gets paramErr, a different code from a missing file, though status is -1
    // in both cases.
    EXPECT_EQ(glyphonMain(OCR_CMD_RECOGNIZE, nullptr, &status), paramErr);
    EXPECT_EQ(status, -1);
}

TEST_F(EngineEntry, MissingDatabasesFailTheCommandWithoutEndingTheProcess)
{
    // The second image has a 104-character name and does exist, so its failure has to come from
    // the databases and not from the file lookup.
    const std::string longImage = sandbox.write("Documents/" + std::string(100, 'L') + ".tif", "x");
    for (const std::string& image : {imagePath_, longImage}) {
        int16_t status = 0;
        const glyphontest::LoggedLines logged;
        EXPECT_EQ(recognise(image, &status), -1);
        const std::string out = logged.text();
        EXPECT_EQ(status, -1);
        // The folder, its closing slash and the line end are all part of the match, so a message
        // naming another prefix would fail.
        EXPECT_NE(out.find("Load DB Failed : " + prefix_ + "/share/glyphon/\n"), std::string::npos) << out;
        expectTemporaryFoldersEmpty();
    }
    // Only the common folder's file missing: still refused.
    fs::create_directories(prefix_ + "/share/glyphon/dbase/pecr");
    // One of the two files is now present. The loader must not take it as enough while feature.set
    // is still missing.
    sandbox.write("prefix/share/glyphon/dbase/pecr/dbsinfo.ini", "[x]\n");
    int16_t status = 0;
    const glyphontest::LoggedLines logged;
    EXPECT_EQ(recognise(imagePath_, &status), -1);
    EXPECT_NE(logged.text().find("Load DB Failed"), std::string::npos);
}

TEST_F(EngineEntry, RecognitionWithoutItsMachineryFailsForReal)
{
    installDatabases();
    int16_t status = 0;
    const glyphontest::LoggedLines logged;
    EXPECT_EQ(recognise(imagePath_, &status), -1);
    const std::string out = logged.text();
    // No load message means the databases were accepted, so the -1 comes from a later step, and
    // that failure must leave no partial result behind.
    EXPECT_EQ(out.find("Load DB Failed"), std::string::npos) << out;
    EXPECT_EQ(status, -1);
    EXPECT_EQ(resultInfo, nullptr);
    expectTemporaryFoldersEmpty();
}

TEST_F(EngineEntry, ANewRecognitionReleasesThePreviousResult)
{
    resultInfo = sampleTree({samplePage(imagePath_, 1, 2, 2, 2, 3)});
    // Shows that the planted tree is counted at all; without this the equality at the end could
    // hold for a tree nobody tracks.
    ASSERT_GT(OCR_LiveResultRecords(), live_);
    int16_t status = 0;
    testing::internal::CaptureStdout();
    // The returned code is ignored: without databases this recognition fails, and the old result
    // must be gone even so.
    recognise(imagePath_, &status);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(resultInfo, nullptr);
    EXPECT_EQ(OCR_LiveResultRecords(), live_);
}

TEST_F(EngineEntry, ResultHeadIsCopiedOnlyWhenThereIsAResult)
{
    // The 7 is a marker: a refused command must leave the caller's record as it was.
    RESULTINFOREC head{7, nullptr};
    int16_t status = 0;
    EXPECT_EQ(glyphonMain(OCR_CMD_RESULT_HEAD, &head, &status), -1);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(head.kPageCount, 7);

    resultInfo = sampleTree({samplePage(imagePath_, 1, 0, 1, 1, 1)});
    status = 0;
    EXPECT_EQ(glyphonMain(OCR_CMD_RESULT_HEAD, &head, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(head.kPageCount, 1);
    // The copy is shallow. The page list still belongs to resultInfo, so the caller must not free
    // it through head or use it after the result is released.
    EXPECT_EQ(head.kPageList, resultInfo->kPageList);  // the engine's own list
    EXPECT_EQ(head.kPageList->kNextPage, nullptr);
    expectTemporaryFoldersEmpty();
}

TEST_F(EngineEntry, SavesReportWhatTheyDid)
{
    auto save = [](const std::string& path, int16_t type, int16_t* status) {
        OCR_SaveInput input{};
        // A path too long for the fixed array would be cut here, but still ends in a zero.
        std::snprintf(input.path, sizeof input.path, "%s", path.c_str());
        input.fileType = type;
        testing::internal::CaptureStdout();
        const int result = glyphonMain(OCR_CMD_SAVE, &input, status);
        testing::internal::GetCapturedStdout();
        return result;
    };
    const std::string out = sandbox.path("Documents/out.doc");
    int16_t status = 0;
    EXPECT_EQ(save(out, 2, &status), -1) << "no result to save";
    EXPECT_EQ(status, -1);

    resultInfo = sampleTree({samplePage(imagePath_, 1, 1, 1, 1, 1)});
    // This document lives on the test's stack, unlike one the engine leaves behind, so lpDocu may
    // point at it no longer than this test runs.
    OCR_DOCUMENT docu{};
    lpDocu = &docu;
    struct Case {
        int16_t type;
        int result;
    };
    // Every document type the engine writes is made; other types are refused
    // and leave nothing.
    const Case cases[] = {
        {2, 0},          {20, 0},         {3, 0},          {22, 0},        {7, 0},         {6, 0},
        {25, 0},         {4, 0},          {23, 0},         {5, paramErr},  {8, paramErr},  {19, paramErr},
        {21, paramErr},  {24, paramErr},  {0, paramErr},
    };
    for (const Case& c : cases) {
        status = 0;
        EXPECT_EQ(save(out, c.type, &status), c.result) << c.type;
        EXPECT_EQ(status, c.result == 0 ? 0 : -1) << c.type;
        // An RTFD package is a folder named with its extension.
        const std::string made = c.type == 7 ? out + ".rtfd" : out;
        EXPECT_EQ(fs::exists(made), c.result == 0) << "type " << c.type;
        EXPECT_TRUE(c.type == 7 || !fs::exists(out + ".rtfd"));
        // Clears a plain file or a package folder, and does nothing after a refused type. Each
        // pass must start clean: type 4 would otherwise find the out.doc made by type 25 and
        // answer dupFNErr.
        fs::remove_all(made);
        expectTemporaryFoldersEmpty();
    }
    // HTML never overwrites a file of the same name.
    sandbox.write("Documents/taken.html", "mine");
    status = 0;
    EXPECT_EQ(save(sandbox.path("Documents/taken.html"), 4, &status), dupFNErr);
    EXPECT_EQ(suite::test::readAll(sandbox.path("Documents/taken.html")), "mine");
    // HTML into a folder that does not exist.
    EXPECT_EQ(save(sandbox.path("Documents/none/x.html"), 4, &status), dirNFErr);
    // Must happen before docu goes out of scope, or TearDown would run the finish command with a
    // pointer to a dead object.
    lpDocu = nullptr;
}

TEST_F(EngineEntry, PicturesLeftInTheOcrFolderKeepIt)
{
    sandbox.write("home/.config/Dossimo Preferences/glyphon/OCRTempFolder/Page1", "picture");
    // An occupied temporary folder is kept with its contents. Both pointers are null, so a caller
    // that doesn't want the status may leave it out.
    EXPECT_EQ(glyphonMain(5, nullptr, nullptr), 0);
    EXPECT_TRUE(fs::exists(engineFolder("OCRTempFolder/Page1")));
}

TEST(EngineBlockMove, CopiesWithOverlapAndIgnoresNonPositiveCounts)
{
    char text[] = "abcdef";
    // Source and target overlap: "abc" goes to offset 2 and gives "ababcf". A plain forward byte
    // loop would read back its own output and give "ababaf".
    BlockMove(text, text + 2, 3);
    EXPECT_STREQ(text, "ababcf");
    BlockMoveData(text + 1, text, 0);
    // A negative count turned into an unsigned size would be huge, so it has to be dropped before
    // the copy.
    BlockMoveData(text + 1, text, -5);
    EXPECT_STREQ(text, "ababcf");
    EXPECT_EQ(ocrProcess(12345), 1);
}

}  // namespace
