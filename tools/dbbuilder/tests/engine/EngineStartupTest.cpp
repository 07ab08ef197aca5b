// The engine starts from what the builder writes, and nothing else: small
// builder-made sets of every code page with their common folders, under a
// private prefix, are loaded by the deskew service and the recognise command
// for each of the 13 recognition languages, with the template engine's
// start-up in the engine (a set without its template files fails it).
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/DescribedSet.h"

#include "libs/glyphon/api/DeskewService.h"
#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/tests/LoggedLines.h"
#include "libs/glyphon/api/RecognitionDriver.h"
#include "libs/glyphon/Kernel/classify/EnglishChecker.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"
#include "libs/glyphon/api/tests/WhiteBitmap.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

class EngineStartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sandbox_ = std::make_unique<suite::test::Sandbox>();
        const std::string share = sandbox_->path("prefix/share/glyphon/");
        fs::create_directories(share);
        for (const char* table : {"big5.bin", "gb.bin", "sjis.bin", "ksc.bin"})
            fs::copy_file(std::string(DBBUILDER_TABLES) + "/" + table, share + table);
        const struct {
            CodePage page;
            const char* folder;
            const char* common;
        } sets[] = {{CodePage::Big5, "dudo", "pccrcomm"},
                    {CodePage::GB, "pscr", "pscrcomm"},
                    {CodePage::JIS, "pjcr", "pjcrcomm"},
                    {CodePage::KSC, "pkcr", "pkcrcomm"},
                    {CodePage::Latin, "pecr", "pecrcomm"}};
        for (const auto& s : sets) {
            BuildOptions o;
            o.page = s.page;
            o.outFolder = share + "dbase/" + s.folder;
            o.commonFolder = share + "dbase/" + s.common;
            o.tablesFolder = DBBUILDER_TABLES;
            o.sizes = {32};
            o.variants = false;
            o.classLimit = 40;
            o.detectorClasses = 20;
            o.checker.sizes = {24, 40};
            o.checker.variants = false;
            o.templates.sizes = {32};
            o.templates.searchSizes = {40};
            o.templates.variants = false;
            // Start-up needs the VAROZ files, not the full set's many renderings.
            o.varoz.sizes = {32};
            o.varoz.variants = false;
            BuildReport report;
            std::string error;
            const bool ok = buildDatabase(o, report, error) == 1;
            EXPECT_TRUE(ok) << codePageName(s.page) << ": " << error;
            built_ = built_ && ok;
        }
    }
    static void TearDownTestSuite() { sandbox_.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(built_);
        ASSERT_EQ(recog_default_engines()->init_eng, &init_eng) << "the template engine's start-up is not in the engine";
        ::setenv("SUITE_PREFIX", sandbox_->path("prefix").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("SUITE_PREFIX"); }

    static std::unique_ptr<suite::test::Sandbox> sandbox_;
    static bool built_;
};

std::unique_ptr<suite::test::Sandbox> EngineStartupTest::sandbox_;
bool EngineStartupTest::built_ = true;

TEST_F(EngineStartupTest, DeskewServiceLoadsEveryLanguage)
{
    for (int16_t language = 1; language <= 13; ++language) {
        testing::internal::CaptureStdout();
        const int loaded = DUDOInit(language);
        const bool checker = ocr::oecr::loaded() == 1;
        const bool detector = FontFaceIdActive == 1;
        DUDOTerm();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(loaded, 1) << "language " << language << ": " << printed;
        EXPECT_TRUE(checker) << "language " << language;
        // The Latin languages (1..9) have no font detector.
        EXPECT_EQ(detector, language >= 10) << "language " << language;
    }
}

TEST_F(EngineStartupTest, RecogniseCommandLoadsEveryLanguage)
{
    const std::string page = sandbox_->write("page.bmp", resulttest::bitmapBytes(64, 48));
    FSSpec spec{};
    ASSERT_EQ(FSPathMakeSpec(page.c_str(), &spec), noErr);
    for (int16_t language = 1; language <= 13; ++language) {
        OCR_Input input{};
        input.imageSpec = &spec;
        input.language = language;
        int16_t status = 0;
        const glyphontest::LoggedLines logged;
        const int recognised = glyphonMain(OCR_CMD_RECOGNIZE, &input, &status);
        int16_t finishStatus = 0;
        glyphonMain(OCR_CMD_FINISH, nullptr, &finishStatus);
        const std::string printed = logged.text();
        EXPECT_EQ(recognised, 0) << "language " << language << ": " << printed;
        EXPECT_EQ(printed.find("Load DB Failed"), std::string::npos) << "language " << language;
    }
}

// The programs that read built sets start one set after another in one
// process; each set's template code lists are read as codes of its own page.
// Before, the Japanese set started after the Big5 one had been listed failed:
// its valid and keyword kanji were decoded as Big5 codes.
TEST_F(EngineStartupTest, DescribedSetsStartOneAfterAnother)
{
    const std::string dbase = sandbox_->path("prefix/share/glyphon/dbase/");
    const struct {
        CodePage page;
        const char* folder;
        const char* common;
    } order[] = {{CodePage::Big5, "dudo", "pccrcomm"}, {CodePage::JIS, "pjcr", "pjcrcomm"},
                 {CodePage::GB, "pscr", "pscrcomm"},   {CodePage::KSC, "pkcr", "pkcrcomm"},
                 {CodePage::JIS, "pjcr", "pjcrcomm"},  {CodePage::Big5, "dudo", "pccrcomm"}};
    for (const auto& s : order) {
        testing::internal::CaptureStdout();
        const int started =
            startDescribedSet(s.page, dbase + s.folder + "/", dbase + s.common + "/");
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(started, 1) << codePageName(s.page) << ": " << printed;
        // Reading the set's classes, as the accuracy bench does, leaves the
        // code page of this set in force for the next start.
        std::vector<ClassEntry> classes;
        std::string error;
        EXPECT_TRUE(listClasses(s.page, DBBUILDER_TABLES, classes, error)) << error;
    }
    close_recognizing_system();
}

} // namespace
