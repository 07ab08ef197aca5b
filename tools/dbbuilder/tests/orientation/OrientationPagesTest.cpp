// The orientation and code-page detector on whole pages: one page of every
// recognition language in each quarter turn, read with the language's own
// set; an English page under each CJK set; Big5 and GB pages under the set
// of both Chinese code pages. The figures are printed; the checks are floors
// that catch a broken detector or set (the bench reads ten pages each).
#include "tools/dbbuilder/tests/orientation/OrientationPages.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace glyphon::orientationproof;

class OrientationPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sandbox_ = std::make_unique<suite::test::Sandbox>();
        cjk_ = sandbox_->path("cjk/");
        latin_ = sandbox_->path("latin/");
        std::filesystem::create_directories(cjk_);
        std::filesystem::create_directories(latin_);
        built_ = buildDetectorSets(cjk_, latin_, error_);
    }
    static void TearDownTestSuite() { sandbox_.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(built_) << error_;
        mem_init_bank();
        ASSERT_EQ(init_blocking_system(), 1);
        ASSERT_EQ(init_lining_system(), 1);
    }
    void TearDown() override
    {
        close_blocking_system();
        close_lining_system();
        mem_close_bank();
    }
    // The kernel's code page while a set reads (its kana grouping).
    static void codePageFor(int set)
    {
        const int language = set == 2 ? 1 : set == 4 ? 2 : set == 8 ? 3 : 0;
        recog_language = language;
        SetCodeParameter(language, language);
    }
    static std::string folderOf(int set) { return set == 16 ? latin_ : cjk_; }

    static std::unique_ptr<suite::test::Sandbox> sandbox_;
    static std::string cjk_, latin_, error_;
    static bool built_;
};

std::unique_ptr<suite::test::Sandbox> OrientationPages::sandbox_;
std::string OrientationPages::cjk_, OrientationPages::latin_, OrientationPages::error_;
bool OrientationPages::built_ = false;

TEST_F(OrientationPages, EveryLanguageInEveryTurn)
{
    int pages = 0, rightTurn = 0, rightPage = 0;
    for (const Language& language : languages()) {
        const std::string text = runningText(language, 2400, 1);
        ASSERT_GT(text.size(), 1000u) << language.name << ": its text source is not installed (scripts/deps.sh)";
        auto page = pageOf(text, language, 0);
        ASSERT_TRUE(page) << language.name << ": face not installed (scripts/deps.sh)";
        for (int quarters = 0; quarters < 4; ++quarters) {
            glyphon::testkit::BitPage turned = turnClockwise(page->page, quarters);
            codePageFor(language.set);
            const Reading r = readPage(turned, language.set, folderOf(language.set));
            // A page turned clockwise reads upright after as many
            // counterclockwise quarter turns: the detector's direction.
            const int upright = quarters;
            ++pages;
            rightTurn += r.orientation == upright;
            rightPage += r.codePage == language.codePage;
            std::printf("%s turned %d: started %d, result %d, orientation %d (want %d), code page %d (want %d)\n", language.name,
                        quarters, r.started, r.result, r.orientation, upright, r.codePage, language.codePage);
        }
    }
    std::printf("pages %d: right orientation %d, right code page %d\n", pages, rightTurn, rightPage);
    EXPECT_GE(rightTurn * 10, pages * 9);
    EXPECT_GE(rightPage * 10, pages * 9);
}

TEST_F(OrientationPages, EnglishUnderEachCjkSetAndBothChinesePages)
{
    const Language& english = languages()[0];
    auto page = pageOf(runningText(english, 2400, 2), english, 0);
    ASSERT_TRUE(page);
    int english16 = 0;
    for (int set : {1, 2, 4, 8}) {
        codePageFor(set);
        const Reading r = readPage(page->page, set, cjk_);
        std::printf("English under set %d: orientation %d, code page %d\n", set, r.orientation, r.codePage);
        english16 += r.codePage == 16;
    }
    EXPECT_GE(english16, 3);
    int told = 0;
    for (const Language& language : languages()) {
        if (language.set != 1 && language.set != 2)
            continue;
        for (int face = 0; face < 2; ++face) {
            auto chinese = pageOf(runningText(language, 2400, 3 + static_cast<unsigned>(face)), language, face);
            ASSERT_TRUE(chinese);
            codePageFor(3);
            const Reading r = readPage(chinese->page, 3, cjk_);
            std::printf("%s face %d under both Chinese pages: orientation %d, code page %d\n", language.name, face,
                        r.orientation, r.codePage);
            told += r.codePage == language.codePage;
        }
    }
    EXPECT_GE(told, 3);
}

} // namespace
