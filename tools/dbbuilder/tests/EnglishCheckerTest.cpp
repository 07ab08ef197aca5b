// The English checker with a "feature.set" the builder made from the Latin
// build faces: printable ASCII in the held-out faces, the file's refusals and
// the matching rules.
#include "tools/dbbuilder/CommonFolder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/classify/EnglishChecker.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

const std::vector<FontSpec> kHeldOut = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""},
                                        {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", ""}};

// Letters whose outlines differ only in size or place, which the checker
// does not see: an answer inside the family counts as a look-alike.
int family(int c)
{
    static const char* const families[] = {"0Oo", "1lI|", "Cc", "Ss", "Vv", "Ww", "Xx", "Zz", "Pp", "Kk", "Uu",
                                           "'`,", "-_", ".", ":;"};
    for (const char* f : families)
        if (std::strchr(f, c))
            return static_cast<int>(f[0]);
    return c;
}

OCR_DBS_CTRL controlFor(const std::string& commonFolder)
{
    OCR_DBS_CTRL ctrl{};
    std::snprintf(ctrl.szCommonPath, sizeof ctrl.szCommonPath, "%s", commonFolder.c_str());
    return ctrl;
}

class EnglishCheckerTest : public suite::test::SandboxTest {
protected:
    static void SetUpTestSuite()
    {
        sandbox_ = std::make_unique<suite::test::Sandbox>();
        fs::create_directories(sandbox_->path("comm"));
        CheckerReport report;
        std::string error;
        built_ = buildFeatureSet(CheckerOptions{}, sandbox_->path("comm/feature.set"), report, error) == 1;
        EXPECT_TRUE(built_) << error;
        std::printf("feature.set: %d renderings, %d entries in %d clusters\n", report.renderings, report.entries,
                    report.clusters);
    }
    static void TearDownTestSuite()
    {
        close_oecr_system();
        sandbox_.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(built_);
        OCR_DBS_CTRL ctrl = controlFor(sandbox_->path("comm/"));
        ASSERT_EQ(init_oecr_system(&ctrl), 1);
    }
    static std::string setPath() { return sandbox_->path("comm/feature.set"); }

    static std::unique_ptr<suite::test::Sandbox> sandbox_;
    static bool built_;
};

std::unique_ptr<suite::test::Sandbox> EnglishCheckerTest::sandbox_;
bool EnglishCheckerTest::built_ = false;

TEST_F(EnglishCheckerTest, HeldOutFacesReadPrintableAscii)
{
    for (const FontSpec& font : kHeldOut) {
        if (!fs::is_regular_file(font.path))
            GTEST_FAIL() << font.path << " missing: run scripts/deps.sh";
        GlyphRenderer renderer;
        std::string error;
        ASSERT_TRUE(renderer.open(font, error)) << error;
        WorkPage page("oecr_test");
        int tried = 0, exact = 0, alike = 0;
        std::string misses;
        for (int size = 20; size <= 48; size += 4)
            for (int c = 33; c <= 126; ++c) {
                BinaryGlyph g;
                RenderStyle style;
                style.pixels = size;
                if (!renderer.render(static_cast<char32_t>(c), style, g))
                    continue;
                OCR_CHAR ch = page.place(g);
                ch.nType = 4;
                ASSERT_EQ(char_decode(page.image(), &ch, &char_image), 1);
                const int answer = check_English(0, 1, &char_image);
                ++tried;
                exact += answer == c;
                alike += answer != OECR_NO_ANSWER && family(answer) == family(c);
                if (answer != c && misses.size() < 600)
                    misses += " " + std::string(1, static_cast<char>(c)) + "->" +
                              (answer == OECR_NO_ANSWER ? std::string("@") : std::string(1, static_cast<char>(answer)));
            }
        const double pExact = 100.0 * exact / tried, pAlike = 100.0 * alike / tried;
        std::printf("%s, 20-48 px: %d glyphs, exact %.1f %%, up to look-alikes %.1f %%\n",
                    fs::path(font.path).filename().c_str(), tried, pExact, pAlike);
        // The checker's 23 outline features do not tell apart several
        // shapes (vertical strokes, brackets, quotes); these floors hold
        // today's figures (about 70 % and 78-83 %) against regressions.
        EXPECT_GE(pExact, 65.0) << misses;
        EXPECT_GE(pAlike, 75.0) << misses;
    }
}

} // namespace
