// The template recogniser's files from the builder: reproducible bytes, and
// letters and digits of faces held out of the build read back through them.
#include "tools/dbbuilder/PengSet.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

TEST(PengSet, SubsetBuiltTwiceGivesTheSameBytes)
{
    suite::test::Sandbox sandbox;
    PengOptions o;
    o.chars = U"AaBb01";
    o.sizes = {20, 30};
    o.checkSizes = {25};
    PengReport r1, r2;
    std::string error;
    ASSERT_EQ(buildPengSet(o, sandbox.path("one"), r1, error), 1) << error;
    ASSERT_EQ(buildPengSet(o, sandbox.path("two"), r2, error), 1) << error;
    EXPECT_GE(r1.classes, 6);
    for (const std::string& name : pengFileNames()) {
        const std::string a = suite::test::readAll(sandbox.path("one/" + name));
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, suite::test::readAll(sandbox.path("two/" + name))) << name;
    }
    DUVAD_mem_init_bank();
    EXPECT_EQ(PENG_Init_System(0, sandbox.path("one/").c_str()), 1);
    PENG_Term_System();
    DUVAD_mem_close_bank();
}

// Same character up to the recogniser's look-alike groups.
bool sameUpToGroup(int expect, int got)
{
    if (expect == got)
        return true;
    return expect >= 33 && expect <= 126 && got >= 33 && got <= 126 && ocn_EngGrp(expect) == ocn_EngGrp(got);
}

TEST(PengSet, HeldOutFacesReadBack)
{
    const std::vector<std::pair<const char*, FontSpec>> faces = {
        {"DejaVu Sans", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""}},
        {"DejaVu Serif", {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", ""}},
        {"Liberation Sans", {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", ""}},
        {"Liberation Serif", {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", ""}}};
    for (const auto& f : faces)
        ASSERT_TRUE(fs::is_regular_file(f.second.path)) << "run scripts/deps.sh";
    suite::test::Sandbox sandbox;
    PengReport report;
    std::string error;
    ASSERT_EQ(buildPengSet({}, sandbox.path("PENG"), report, error), 1) << error;
    DUVAD_mem_init_bank();
    ASSERT_EQ(PENG_Init_System(0, sandbox.path("PENG/").c_str()), 1);

    std::u32string chars;
    for (char32_t c = 33; c <= 126; ++c)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            chars += c;
    for (char32_t c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7)
            chars += c;
    // 10, 12 and 14 pt at 300 dpi.
    const int sizes[] = {42, 50, 58};
    int allTried = 0, allPlain = 0, allAnswered = 0, allWrong = 0;
    for (const auto& [name, font] : faces) {
        GlyphRenderer renderer;
        ASSERT_TRUE(renderer.open(font, error)) << error;
        int tried = 0, plain = 0, answered = 0, wrong = 0, asciiTried = 0, asciiPlain = 0;
        std::map<std::pair<int, int>, int> confusions;
        uint32_t seed = 7;
        for (char32_t c : chars) {
            if (!renderer.hasGlyph(c))
                continue;
            for (int size : sizes) {
                RenderStyle st;
                st.pixels = size;
                st.noise = true;
                st.seed = seed++;
                BinaryGlyph g;
                PengImage img;
                if (!renderer.render(c, st, g) || !pengImageOf(g, img))
                    continue;
                ++tried;
                int16_t code = 0;
                PENG_Recog_Char(img.bits.data(), img.width, img.height, img.rowBytes, 16, 0, &code);
                asciiTried += c < 128;
                if (sameUpToGroup(static_cast<int>(c), code)) {
                    ++plain;
                    asciiPlain += c < 128;
                }
                else
                    ++confusions[{static_cast<int>(c), code}];
                PENG_Recog_Char(img.bits.data(), img.width, img.height, img.rowBytes, 16, 1, &code);
                if (code != PENG_REJECT_CODE) {
                    ++answered;
                    wrong += !sameUpToGroup(static_cast<int>(c), code);
                }
            }
        }
        std::vector<std::pair<int, std::pair<int, int>>> common;
        for (const auto& [pair, n] : confusions)
            common.push_back({n, pair});
        std::sort(common.begin(), common.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::printf("%s: %d images, plain top-1 %.1f %% (ASCII %.1f %%), experts answer %.1f %% (wrong %.1f %%)\n"
                    "  confusions:",
                    name, tried, 100.0 * plain / tried, 100.0 * asciiPlain / std::max(asciiTried, 1),
                    100.0 * answered / tried, 100.0 * wrong / tried);
        for (size_t k = 0; k < std::min<size_t>(20, common.size()); ++k)
            std::printf(" U+%04X->U+%04X x%d", common[k].second.first, common[k].second.second, common[k].first);
        std::printf("\n");
        allTried += tried;
        allPlain += plain;
        allAnswered += answered;
        allWrong += wrong;
    }
    PENG_Term_System();
    DUVAD_mem_close_bank();
    std::printf("all: %d images, plain %.1f %%, experts answer %.1f %%, wrong %.1f %%\n", allTried,
                100.0 * allPlain / allTried, 100.0 * allAnswered / allTried, 100.0 * allWrong / allTried);
    ASSERT_GT(allTried, 0);
    // Floors below today's figures (91 % plain; experts answer 58 %, 1.8 % wrong): a
    // change to the features, the matching or the build that loses ground shows here.
    EXPECT_GE(allPlain, allTried * 88 / 100);
    EXPECT_GE(allAnswered, allTried * 50 / 100);
    EXPECT_LE(allWrong, allTried * 3 / 100);
}

} // namespace
