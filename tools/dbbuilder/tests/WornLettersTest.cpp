// The template set of worn small type: its renderings come the same from the
// same build faces every time, and on a worn one-bit page of small type at
// 200 dpi, in a face held out of every set, letters the structural rules
// read wrong read right with it.
#include "tools/dbbuilder/CommonFolder.h"
#include "tools/dbbuilder/PengSet.h"
#include "tools/dbbuilder/WornGlyphs.h"
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/Kernel/preprocess/BitPageWear.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;
namespace tk = glyphon::testkit;
using wornpages::WornPageTest;

bool sameInk(const BinaryGlyph& a, const BinaryGlyph& b)
{
    return a.width == b.width && a.height == b.height && a.bits == b.bits;
}

// The same style gives the same pixels; another seed roughens other edges;
// a heavier cut wears more ink away; and the reader's view is half again as
// large as the 200-dpi glyph.
TEST(WornGlyphs, RenderingsAreDeterministicAndWorn)
{
    GlyphRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open(latinBuildFonts()[1], error)) << error;
    WornStyle style;
    style.emPixels = emPixelsOf(9, 200);
    EXPECT_EQ(style.emPixels, 25);
    style.seed = 7;
    BinaryGlyph one, two, other, light, heavy, clean;
    ASSERT_TRUE(renderWorn(renderer, U'e', style, one));
    ASSERT_TRUE(renderWorn(renderer, U'e', style, two));
    EXPECT_TRUE(sameInk(one, two));
    WornStyle reseeded = style;
    reseeded.seed = 8;
    ASSERT_TRUE(renderWorn(renderer, U'e', reseeded, other));
    EXPECT_FALSE(sameInk(one, other));
    auto inkOf = [](const BinaryGlyph& g) {
        long n = 0;
        for (uint8_t byte : g.bits)
            for (; byte; byte &= static_cast<uint8_t>(byte - 1))
                ++n;
        return n;
    };
    WornStyle lightCut = style, heavyCut = style;
    lightCut.cutPercent = 35;
    heavyCut.cutPercent = 55;
    lightCut.edgePerMille = heavyCut.edgePerMille = 0;
    ASSERT_TRUE(renderWorn(renderer, U'e', lightCut, light));
    ASSERT_TRUE(renderWorn(renderer, U'e', heavyCut, heavy));
    EXPECT_GT(inkOf(light), inkOf(heavy));
    RenderStyle plain;
    plain.pixels = style.emPixels;
    ASSERT_TRUE(renderer.render(U'e', plain, clean));
    const int cleanHeight = clean.bottom - clean.top + 1, wornHeight = one.bottom - one.top + 1;
    EXPECT_NEAR(wornHeight, 1.5 * cleanHeight, 3);
}

// The worn set is made from the build faces alone: left to its defaults it
// is the very set made from latinBuildFonts() named, and built twice it is
// the same bytes.
TEST(WornGlyphs, WornSetComesFromTheBuildFacesOnly)
{
    suite::test::Sandbox sandbox;
    PengOptions o = wornPengOptions();
    EXPECT_TRUE(o.worn);
    EXPECT_TRUE(o.fonts.empty());
    o.chars = U"aceos";
    o.sizes = {22, 25};
    o.checkSizes = {23};
    PengOptions named = o;
    named.fonts = latinBuildFonts();
    PengReport r1, r2, r3;
    std::string error;
    ASSERT_EQ(buildPengSet(o, sandbox.path("one"), r1, error), 1) << error;
    ASSERT_EQ(buildPengSet(o, sandbox.path("two"), r2, error), 1) << error;
    ASSERT_EQ(buildPengSet(named, sandbox.path("named"), r3, error), 1) << error;
    EXPECT_EQ(r1.renderings, r3.renderings);
    EXPECT_GT(r1.renderings, 0);
    for (const std::string& name : pengFileNames()) {
        const std::string a = suite::test::readAll(sandbox.path("one/" + name));
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, suite::test::readAll(sandbox.path("two/" + name))) << name;
        EXPECT_EQ(a, suite::test::readAll(sandbox.path("named/" + name))) << name;
    }
}

// The worn set is loaded with the folder's own when its subfolder holds
// one; without it, or with a file of it cut short, the folder's own set
// loads all the same and stays in force.
TEST(WornGlyphs, WornSetLoadsBesideThePlainOneOrNotAtAll)
{
    suite::test::Sandbox sandbox;
    PengOptions plain;
    plain.chars = U"aceos";
    plain.sizes = {20, 30};
    plain.checkSizes = {25};
    PengOptions worn = wornPengOptions();
    worn.chars = plain.chars;
    worn.sizes = {22, 25};
    worn.checkSizes = {23};
    PengReport report;
    std::string error;
    const std::string folder = sandbox.path("peng/");
    ASSERT_EQ(buildPengSet(plain, folder, report, error), 1) << error;
    const std::string wornFolder = folder + peng::kWornSetFolder;
    struct Case {
        const char* name;
        bool build, cut;
        int inForce;
    };
    const Case cases[] = {{"no worn set", false, false, 0}, {"worn set", true, false, 1}, {"worn set cut short", true, true, 0}};
    for (const Case& c : cases) {
        fs::remove_all(wornFolder);
        if (c.build) {
            ASSERT_EQ(buildPengSet(worn, wornFolder, report, error), 1) << error;
        }
        if (c.cut)
            fs::resize_file(wornFolder + "rcg_big.dbs", fs::file_size(wornFolder + "rcg_big.dbs") / 2);
        DUVAD_mem_init_bank();
        EXPECT_EQ(PENG_Init_System(0, folder.c_str()), 1) << c.name;
        EXPECT_EQ(PENG_Use_Worn_Set(1), c.inForce) << c.name;
        EXPECT_EQ(PENG_Use_Worn_Set(0), 0) << c.name;
        PENG_Term_System();
        EXPECT_EQ(PENG_Use_Worn_Set(1), 0) << c.name; // nothing loaded
        DUVAD_mem_close_bank();
    }
}

// Three lines of 10-point Liberation Serif at 200 dpi, worn as a photocopy
// and scanned with rough edges: its hairlines are gone, and the structural
// rules read most of its letters as marks, pieces and other letters. The
// worn set beside the engine's templates reads more of them right; without
// it the page reads as before.
TEST_F(WornPageTest, WornSmallTypeReadsWithTheWornSet)
{
    tk::TextOptions o;
    o.font = tk::Font::LiberationSerif;
    o.dpi = wornpages::kScanDpi;
    o.pointSize = 10;
    o.width = 1500;
    o.height = 400;
    o.margin = 40;
    const std::string text = "The harbour reopens its doors once the season comes and the boats are back from\n"
                             "the bay. On a good day there are some stalls of fish, bread and cheese, apples from\n"
                             "the hill farms, and a man who sells nothing but brooms near the old station.";
    auto tp = tk::renderText(text, o);
    ASSERT_TRUE(tp) << "run scripts/deps.sh";
    tk::wearAsOfficeScan(tp->page, 11);

    PengReport report;
    std::string error;
    const std::string plain = sandbox.path("plain/"), worn = sandbox.path("worn/");
    ASSERT_EQ(buildPengSet({}, plain + "PENG/", report, error), 1) << error;
    fs::copy(plain, worn, fs::copy_options::recursive);
    ASSERT_EQ(buildPengSet(wornPengOptions(), worn + "PENG/" + peng::kWornSetFolder, report, error), 1) << error;

    const wornpages::Tally before = wornpages::readWornPage(*tp, plain);
    const wornpages::Tally after = wornpages::readWornPage(*tp, worn);
    std::u32string truth;
    for (char c : text)
        if (c > ' ')
            truth += static_cast<char32_t>(c);
    const size_t editsBefore = wornpages::editsBetween(before.text, truth);
    const size_t editsAfter = wornpages::editsBetween(after.text, truth);
    std::printf("worn page: %zu edits of %zu characters without the worn set, %zu with it; letters read right %d "
                "and %d of %d\n",
                editsBefore, truth.size(), editsAfter, before.right, after.right, before.letters);
    ASSERT_TRUE(before.worn && after.worn);
    ASSERT_GT(before.letters, 40);
    EXPECT_EQ(after.letters, before.letters);
    // the fault: most letters read wrong
    EXPECT_LT(before.right * 2, before.letters);
    // mended in part: a twentieth of the letters more read right, and fewer edits
    EXPECT_GE(after.right, before.right + before.letters / 20);
    EXPECT_LT(editsAfter, editsBefore);
}

// A stem narrower than the smallest image the templates read (an i, an l,
// a t of small type) is centred in that size, as the builder centres the
// set's own thin marks, and reaches the worn set: it reads as a stem. An
// image larger than the set reads is refused.
TEST(WornSetOpinion, ThinMarksReachTheWornSet)
{
    suite::test::Sandbox sandbox;
    PengOptions plain;
    plain.chars = U"ilnoe0"; // (the opinion weighs digits too)
    plain.sizes = {20, 30};
    plain.checkSizes = {25};
    PengOptions worn = wornPengOptions();
    worn.chars = plain.chars;
    PengReport report;
    std::string error;
    const std::string folder = sandbox.path("peng/");
    ASSERT_EQ(buildPengSet(plain, folder, report, error), 1) << error;
    ASSERT_EQ(buildPengSet(worn, folder + peng::kWornSetFolder, report, error), 1) << error;
    DUVAD_mem_init_bank();
    ASSERT_EQ(PENG_Init_System(0, folder.c_str()), 1);
    {
        peng::WornSetScope scope;
        ASSERT_TRUE(scope.inForce());
        struct Case {
            int width, height;
            bool read;
        };
        const Case cases[] = {{3, 24, true}, {5, 24, true}, {7, 30, true}, {PENG_MAX_SIDE + 1, 24, false}};
        for (const Case& c : cases) {
            std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height, 1); // all ink: a stem
            OCN_CHAR_IMAGE img{};
            img.pixels = pixels.data();
            img.bits = 8;
            img.width = static_cast<int16_t>(c.width);
            img.height = static_cast<int16_t>(c.height);
            img.row_bytes = static_cast<int16_t>(c.width);
            peng::DigitOpinion op;
            EXPECT_EQ(ocn::templateOpinionOf(img, op), c.read) << c.width << " x " << c.height;
            if (c.read) {
                EXPECT_TRUE(op.bestCode == 'l' || op.bestCode == 'i')
                    << c.width << " x " << c.height << " read " << static_cast<char>(op.bestCode);
            }
        }
    }
    PENG_Term_System();
    DUVAD_mem_close_bank();
}

// The image the template set reads of a character image, against the plain
// rule pixel by pixel: each ink pixel (any byte but 0, or a set bit) is the
// bit at its place, the image centred in the smallest size the set reads.
// Byte images narrower and wider than the sixteen pixels looked at at once,
// their rows padded as the engine pads them or not, ink of any byte value;
// one-bit images with bits set past their width.
TEST(WornSetOpinion, TemplateImageHoldsEachInkPixelAtItsPlace)
{
    struct Case {
        int width, height, bits, rowBytes;
    };
    const Case cases[] = {
        {3, 24, 8, 32},  {8, 5, 8, 8},     {9, 9, 8, 32},    {15, 20, 8, 15},  {16, 16, 8, 16},
        {17, 30, 8, 32}, {31, 12, 8, 32},  {33, 40, 8, 64},  {48, 17, 8, 48},  {PENG_MAX_SIDE, 11, 8, 224},
        {5, 30, 1, 1},   {17, 20, 1, 3},   {40, 13, 1, 6},
    };
    std::mt19937 random(20261230);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.bits << " bits");
        std::vector<uint8_t> pixels(static_cast<size_t>(c.rowBytes) * c.height + 32, 0);
        for (uint8_t& p : pixels)
            p = c.bits == 1 ? static_cast<uint8_t>(random()) : random() % 3 != 0 ? 0 : random() % 2 ? 1 : random() % 256;
        OCN_CHAR_IMAGE img{};
        img.pixels = pixels.data();
        img.bits = static_cast<uint8_t>(c.bits);
        img.width = static_cast<int16_t>(c.width);
        img.height = static_cast<int16_t>(c.height);
        img.row_bytes = static_cast<int16_t>(c.rowBytes);
        ocn::TemplateImage mine;
        ASSERT_TRUE(ocn::templateImageOf(img, mine));
        const int W = std::max(c.width, int{PENG_MIN_SIDE}), H = std::max(c.height, int{PENG_MIN_SIDE});
        ASSERT_EQ(mine.width, W);
        ASSERT_EQ(mine.height, H);
        ASSERT_EQ(mine.rowBytes, (W + 7) / 8);
        std::vector<uint8_t> plain(static_cast<size_t>(mine.rowBytes) * H, 0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* row = pixels.data() + static_cast<size_t>(y) * c.rowBytes;
                if (c.bits == 1 ? (row[x / 8] & (0x80 >> (x % 8))) == 0 : row[x] == 0)
                    continue;
                const int at = x + (W - c.width) / 2;
                plain[static_cast<size_t>(y + (H - c.height) / 2) * mine.rowBytes + at / 8] |=
                    static_cast<uint8_t>(0x80 >> (at % 8));
            }
        EXPECT_EQ(mine.bits, plain);
    }
}

} // namespace
