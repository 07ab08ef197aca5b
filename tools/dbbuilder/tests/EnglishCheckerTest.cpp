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

const std::vector<FontSpec> kEnglishCheckerHeldOut = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""},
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
  for (const FontSpec& font : kEnglishCheckerHeldOut) {
    if (!fs::is_regular_file(font.path)) GTEST_FAIL() << font.path << " missing: run scripts/deps.sh";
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
        if (!renderer.render(static_cast<char32_t>(c), style, g)) continue;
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

TEST_F(EnglishCheckerTest, DamagedFeatureSetTurnsTheCheckerOff)
{
    const std::string good = suite::test::readAll(setPath());
    auto with16 = [&](size_t offset, int v) {
        std::string s = good;
        s[offset] = static_cast<char>(v & 0xFF);
        s[offset + 1] = static_cast<char>((v >> 8) & 0xFF);
        return s;
    };
    // Layout: feat_num, class_ptr, class_num_db[128], class_num_al[128],
    // oecr_class, sample_num, fea_set (128 x 32 each), three tables, tolerance.
    const size_t al = 4 + 256, feaSet = 4 + 512 + 2 * 8192;
    int cluster = 0;
    while (good[al + 2 * static_cast<size_t>(cluster)] == 0)
        ++cluster;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"more than 350 rows", with16(2, 351)},
        {"negative row count", with16(2, -1)},
        {"no features", with16(0, 0)},
        {"more than 23 features", with16(0, 24)},
        {"more than 32 entries in a cluster", with16(al + 2 * static_cast<size_t>(cluster), 33)},
        {"an entry's row past the rows", with16(feaSet + 2 * 32 * static_cast<size_t>(cluster), 350)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"header only", good.substr(0, 4)},
        {"empty", ""},
    };
    // A letter the checker reads with the good file.
    GlyphRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open(kEnglishCheckerHeldOut[0], error)) << error;
    WorkPage page("oecr_damaged");
    BinaryGlyph g;
    RenderStyle style;
    style.pixels = 40;
    ASSERT_TRUE(renderer.render(U'H', style, g));
    OCR_CHAR ch = page.place(g);
    ch.nType = 4;
    ASSERT_EQ(char_decode(page.image(), &ch, &char_image), 1);
    ASSERT_NE(check_English(0, 1, &char_image), OECR_NO_ANSWER);
    for (const auto& c : cases) {
        sandbox.write("comm/feature.set", c.bytes);
        OCR_DBS_CTRL ctrl = controlFor(sandbox.path("comm/"));
        EXPECT_EQ(init_oecr_system(&ctrl), -1) << c.what;
        EXPECT_EQ(check_English(0, 1, &char_image), OECR_NO_ANSWER) << c.what;
    }
    OCR_DBS_CTRL missing = controlFor(sandbox.path("nowhere/"));
    EXPECT_EQ(init_oecr_system(&missing), -1);

    // Images the byte map cannot hold have no answer.
    sandbox.write("comm/feature.set", good);
    OCR_DBS_CTRL ctrl = controlFor(sandbox.path("comm/"));
    ASSERT_EQ(init_oecr_system(&ctrl), 1);
    OCR_CHAR_IMAGE big = char_image;
    big.coord.bottom = 230;
    EXPECT_EQ(check_English(0, 1, &big), OECR_NO_ANSWER);
    big = char_image;
    big.coord.right = 260;
    big.row_bytes = 260 / 8 + 1;
    EXPECT_EQ(check_English(0, 1, &big), OECR_NO_ANSWER);
    EXPECT_EQ(check_English(0, 1, nullptr), OECR_NO_ANSWER);
}

// The peak test of H, M, N and W: three columns between the upper gaps and
// the middle, each read for its first ink below the trace row. A set whose
// every entry of the shape's cluster answers "H" sends both shapes there;
// with a centre bar across, the columns meet it level ("H"); with the bar
// only right of the middle, the left column finds no ink, which gives no
// opinion rather than a row past the image.
TEST_F(EnglishCheckerTest, PeakColumnWithoutInkGivesNoAnswer)
{
    auto shape = [](bool fullBar) {
        BinaryGlyph g;
        g.width = 40, g.height = 48, g.rowBytes = 5;
        g.bits.assign(static_cast<size_t>(g.rowBytes * g.height), 0);
        auto set = [&](int x, int y) { g.bits[static_cast<size_t>(y * g.rowBytes + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8)); };
        for (int y = 2; y <= 45; ++y)
            for (int x : {2, 3, 4, 5, 34, 35, 36, 37})
                set(x, y);
        for (int y = 22; y <= 25; ++y)
            for (int x = fullBar ? 6 : 16; x <= 33; ++x)
                set(x, y);
        g.left = 2, g.top = 2, g.right = 37, g.bottom = 45;
        return g;
    };
    WorkPage page("oecr_peak");
    OCR_CHAR_IMAGE images[2];
    int clusters[2] = {};
    for (int k = 0; k < 2; ++k) {
        OCR_CHAR ch = page.place(shape(k == 0));
        ch.nType = 4;
        ASSERT_EQ(char_decode(page.image(), &ch, &char_image), 1);
        images[k] = char_image;
        clusters[k] = ocr::oecr::measure(images[k]).cluster;
        ASSERT_EQ(clusters[k] / 4, 31) << k; // both bars traced, a centre bar
    }
    ocr::oecr::FeatureSet set;
    set.classPtr = 1;
    set.p.assign(OECR_ROW_BYTES, 0);
    set.logP.assign(OECR_ROW_BYTES, 0);
    set.logP1.assign(OECR_ROW_BYTES, 0);
    for (int cluster : clusters) {
        const size_t at = static_cast<size_t>(cluster) * OECR_ENTRIES;
        set.classNumDb[static_cast<size_t>(cluster)] = set.classNumAl[static_cast<size_t>(cluster)] = 1;
        set.oecrClass[at] = 'H';
        set.sampleNum[at] = 1;
        set.feaSet[at] = 0;
        set.tolerance[at] = 999;
    }
    fs::create_directories(sandbox_->path("peak"));
    ASSERT_EQ(ocr::oecr::write_feature_set(sandbox_->path("peak/feature.set"), set), 1);
    OCR_DBS_CTRL ctrl = controlFor(sandbox_->path("peak/"));
    ASSERT_EQ(init_oecr_system(&ctrl), 1);
    EXPECT_EQ(check_English(0, 1, &images[0]), 'H');
    EXPECT_EQ(check_English(0, 1, &images[1]), OECR_NO_ANSWER);
}

} // namespace
