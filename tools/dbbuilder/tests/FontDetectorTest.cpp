// The font face detector with the files the builder writes for GB: lines of
// 20 characters in held-out faces vote for the right style family, and the
// detector's refusals.
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/classify/FontDetector.h"

#include "tools/dbbuilder/tests/StartClassifier.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

class FontDetectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sandbox_ = std::make_unique<suite::test::Sandbox>();
        BuildOptions o;
        o.page = CodePage::GB;
        o.outFolder = sandbox_->path("pscr");
        o.commonFolder = sandbox_->path("pscrcomm");
        o.tablesFolder = DBBUILDER_TABLES;
        o.classLimit = 60; // the default build's sizes and stroke variants
        o.detectorClasses = 300;
        o.checker.sizes = {32};
        o.checker.variants = false;
        // The detector reads neither the templates nor the VAROZ set: small
        // ones leave its files and the recognition set the same bytes.
        o.templates.sizes = {32};
        o.templates.searchSizes = {40};
        o.templates.variants = false;
        o.varoz.sizes = {32};
        o.varoz.variants = false;
        std::string error;
        built_ = buildDatabase(o, report_, error) == 1;
        EXPECT_TRUE(built_) << error;
    }
    static void TearDownTestSuite()
    {
        close_recognizing_system();
        sandbox_.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(built_);
        ASSERT_EQ(test::startClassifier(CodePage::GB, report_.classes, sandbox_->path("pscr"), sandbox_->path("pscrcomm")),
                  1);
        ASSERT_EQ(FontFaceIdActive, 1);
    }
    // The detector's classes, in list order.
    static std::vector<int> detectorCodes()
    {
        std::vector<int> out;
        for (int code = 1; code < FEATDB_FONT_CODES; ++code)
            if (IndexToPosition[code] >= 0)
                out.push_back(code);
        return out;
    }

    WorkPage page_{"detector_test"};
    static std::unique_ptr<suite::test::Sandbox> sandbox_;
    static bool built_;
    static BuildReport report_;
};

std::unique_ptr<suite::test::Sandbox> FontDetectorTest::sandbox_;
bool FontDetectorTest::built_ = false;
BuildReport FontDetectorTest::report_;

TEST_F(FontDetectorTest, HeldOutLinesGetTheirStyleFamily)
{
    std::vector<ClassEntry> all;
    std::string error;
    ASSERT_TRUE(listClasses(CodePage::GB, DBBUILDER_TABLES, all, error));
    std::vector<char32_t> unicodeOf(FEATDB_FONT_CODES, 0);
    for (const ClassEntry& e : all)
        if (e.code > 0 && e.code < FEATDB_FONT_CODES)
            unicodeOf[static_cast<size_t>(e.code)] = e.unicode;
    // Families in the detector's order: Ming, Hei, Kai. No Kai face is held
    // out of the databases.
    const struct {
        FontSpec face;
        int family;
    } faces[] = {{{"/usr/share/fonts/truetype/hanazono/HanaMinA.ttf", ""}, 0},
                 {{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", ""}, 1}};
    const std::vector<int> codes = detectorCodes();
    ASSERT_GE(codes.size(), 200u);
    for (const auto& f : faces) {
        ASSERT_TRUE(fs::is_regular_file(f.face.path)) << "run scripts/deps.sh";
        GlyphRenderer renderer;
        ASSERT_TRUE(renderer.open(f.face, error)) << error;
        int lines = 0, right = 0;
        std::array<int, 8> votes{};
        int inLine = 0;
        for (int code : codes) {
            BinaryGlyph g;
            RenderStyle style;
            style.pixels = 40;
            if (!renderer.render(unicodeOf[static_cast<size_t>(code)], style, g))
                continue;
            OCR_CHAR ch = page_.place(g);
            ch.Code[0] = code;
            ch.cFontFace = 127;
            const int bit = get_font_face_ID(page_.image(), &ch);
            for (int b = 0; b < 8; ++b)
                votes[static_cast<size_t>(b)] += (bit >> b) & 1;
            if (++inLine == 20) {
                const int winner = static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
                ++lines;
                right += winner == f.family;
                votes.fill(0);
                inLine = 0;
            }
        }
        const double rate = 100.0 * right / lines;
        std::printf("%s: %d lines of 20 characters, right family %.1f %%\n",
                    fs::path(f.face.path).filename().c_str(), lines, rate);
        EXPECT_GE(lines, 10);
        // About 93 % (Ming) and 100 % (Hei) on this small set; the floor guards against regressions.
        EXPECT_GE(rate, 90.0);
    }
}

TEST_F(FontDetectorTest, CasesTheDetectorRefusesOrLimits)
{
    const std::vector<int> codes = detectorCodes();
    ASSERT_FALSE(codes.empty());
    GlyphRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open({"/usr/share/fonts/truetype/arphic/uming.ttc", "AR PL UMing CN"}, error)) << error;
    std::vector<ClassEntry> all;
    ASSERT_TRUE(listClasses(CodePage::GB, DBBUILDER_TABLES, all, error));
    const auto entry = std::find_if(all.begin(), all.end(), [&](const ClassEntry& e) { return e.code == codes[5]; });
    ASSERT_NE(entry, all.end());
    BinaryGlyph g;
    RenderStyle style;
    style.pixels = 40;
    ASSERT_TRUE(renderer.render(entry->unicode, style, g));
    const OCR_CHAR drawn = page_.place(g);
    const struct {
        int code;
        uint8_t fontFace;
        int answer;
    } cases[] = {
        {codes[5], 127, 1},   // a Ming glyph, every font allowed: font 0
        {codes[5], 2, 0},     // font 0 wins but only font 1 is allowed
        {codes[5], 1, 1},
        {-65, 127, 0},        // a single-byte code
        {3756, 127, 0},       // beyond GB's detector classes (3755)
        {0, 127, 0},
    };
    for (const auto& c : cases) {
        OCR_CHAR ch = drawn;
        ch.Code[0] = c.code;
        ch.cFontFace = c.fontFace;
        EXPECT_EQ(get_font_face_ID(page_.image(), &ch), c.answer) << c.code << " " << int{c.fontFace};
    }
    // Records past the loaded ones are not read.
    EXPECT_EQ(font_cal_T_error(Loaded_font, T_DIM, 0, 'f'), 32767);
    EXPECT_EQ(font_cal_T_error(-1, T_DIM, 0, 'f'), 32767);
    EXPECT_LT(font_cal_T_error(Loaded_font - 1, T_DIM, 0, 'f'), 32767);
}

} // namespace
