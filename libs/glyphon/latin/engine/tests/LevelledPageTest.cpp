// A tilted block read on its page turned level: the turn keeps thin joins,
// rectangles come back in the page's pixels, and a page tilted by a few
// degrees reads as its upright original. Held-out faces only.
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/LevelledPage.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/testkit/EditDistance.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace glyphon::testkit;

OCN_IMAGE levelledPageImageOf(BitPage& page)
{
    return {static_cast<uint16_t>(page.width), static_cast<uint16_t>(page.height), static_cast<uint16_t>(page.rowBytes),
            1, 300, 300, page.bits.data()};
}

bool inkAt(const OCN_IMAGE& img, int x, int y)
{
    return x >= 0 && y >= 0 && x < img.width && y < img.height &&
           ((img.pixels[static_cast<size_t>(y) * img.row_bytes + static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1);
}

// The eight-connected pieces of ink of an image.
int piecesOf(const OCN_IMAGE& img)
{
    std::vector<uint8_t> seen(static_cast<size_t>(img.width) * img.height, 0);
    int pieces = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (seen[static_cast<size_t>(y) * img.width + x] || !inkAt(img, x, y))
                continue;
            ++pieces;
            seen[static_cast<size_t>(y) * img.width + x] = 1;
            stack.push_back({x, y});
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (!inkAt(img, nx, ny) || seen[static_cast<size_t>(ny) * img.width + nx])
                            continue;
                        seen[static_cast<size_t>(ny) * img.width + nx] = 1;
                        stack.push_back({nx, ny});
                    }
            }
        }
    return pieces;
}

// Strokes one pixel wide whose runs meet only at pixel corners (the way a
// thin slanted hairline joins an arch to its stem) stay one piece whatever
// the turn: shallow and steep staircases of runs of 1 to 3 pixels.
TEST(LevelledPage, CornerJoinedStrokesStayOnePiece)
{
    for (double degrees : {0.5, 1.0, -1.3, 2.0, 3.0, -3.0, 4.5, -7.0})
        for (bool steep : {false, true})
            for (int run : {1, 2, 3}) {
                BitPage page(200, 200);
                // Runs of `run` pixels along one axis, each next run one
                // pixel on along both axes: corner to corner.
                for (int along = 20, across = 20; along < 180 && across < 180; ++across)
                    for (int k = 0; k < run && along < 180; ++k, ++along)
                        steep ? page.set(across, 200 - along) : page.set(along, 200 - across);
                OCN_IMAGE img = levelledPageImageOf(page);
                ASSERT_EQ(piecesOf(img), 1);
                ocn::LevelledPage level;
                ASSERT_TRUE(level.make(img, {0, 0, 199, 199}, static_cast<float>(degrees)));
                EXPECT_EQ(piecesOf(*level.image()), 1)
                    << degrees << " degrees, runs of " << run << (steep ? " upright" : " across");
            }
}

// The levelled page's rectangles come back round the ink they stand for:
// a small square drawn on the page and found on the levelled page maps back
// onto itself within a pixel, and into the turned frame of the deskewed boxes.
TEST(LevelledPage, RectanglesComeBackInThePagesPixels)
{
    struct Case {
        double degrees;
        OCN_RECT region;
    };
    const Case cases[] = {{3.0, {0, 0, 599, 399}}, {-3.0, {0, 0, 599, 399}}, {1.0, {100, 50, 500, 350}},
                          {-2.2, {40, 0, 599, 300}}};
    for (const Case& c : cases) {
        BitPage page(600, 400);
        const OCN_RECT square{300, 200, 309, 209};
        for (int y = square.top; y <= square.bottom; ++y)
            for (int x = square.left; x <= square.right; ++x)
                page.set(x, y);
        OCN_IMAGE img = levelledPageImageOf(page);
        ocn::LevelledPage level;
        ASSERT_TRUE(level.make(img, c.region, static_cast<float>(c.degrees)));
        const OCN_IMAGE& lv = *level.image();
        OCN_RECT found{32767, 32767, -1, -1};
        for (int y = 0; y < lv.height; ++y)
            for (int x = 0; x < lv.width; ++x)
                if (inkAt(lv, x, y)) {
                    found.left = static_cast<int16_t>(std::min<int>(found.left, x));
                    found.top = static_cast<int16_t>(std::min<int>(found.top, y));
                    found.right = static_cast<int16_t>(std::max<int>(found.right, x));
                    found.bottom = static_cast<int16_t>(std::max<int>(found.bottom, y));
                }
        ASSERT_GE(found.right, found.left) << c.degrees;
        // The turned square's box back on the page holds the square and
        // reaches past it by at most its turned corners and a pixel.
        const OCN_RECT back = level.toPage(found);
        const int spill = static_cast<int>(std::ceil(10 * std::sin(std::fabs(c.degrees) * M_PI / 180.0))) + 1;
        for (auto [got, want] : {std::pair{back.left, square.left}, {back.top, square.top}})
            EXPECT_TRUE(got <= want + 1 && got >= want - spill) << c.degrees << ": " << got << " for " << want;
        for (auto [got, want] : {std::pair{back.right, square.right}, {back.bottom, square.bottom}})
            EXPECT_TRUE(got >= want - 1 && got <= want + spill) << c.degrees << ": " << got << " for " << want;
        // The deskewed frame turns the page about its origin.
        const double t = -c.degrees * M_PI / 180.0;
        const double cx = 304.5, cy = 204.5;
        const OCN_RECT turned = level.toDeskewed(found);
        EXPECT_NEAR((turned.left + turned.right) / 2.0, cx * std::cos(t) - cy * std::sin(t), 1.5) << c.degrees;
        EXPECT_NEAR((turned.top + turned.bottom) / 2.0, cx * std::sin(t) + cy * std::cos(t), 1.5) << c.degrees;
        // Nothing outside the region is taken.
        const OCN_RECT whole = level.toPage({0, 0, static_cast<int16_t>(lv.width - 1), static_cast<int16_t>(lv.height - 1)});
        EXPECT_GE(whole.left, c.region.left);
        EXPECT_GE(whole.top, c.region.top);
        EXPECT_LE(whole.right, c.region.right);
        EXPECT_LE(whole.bottom, c.region.bottom);
    }
}

TEST(LevelledPage, NoPageForAnEmptyRegionOrAPageOnItsSide)
{
    BitPage page(100, 100);
    OCN_IMAGE img = levelledPageImageOf(page);
    ocn::LevelledPage level;
    EXPECT_FALSE(level.make(img, {50, 50, 40, 60}, 3.0f));
    EXPECT_FALSE(level.make(img, {0, 0, 99, 99}, 60.0f));
    EXPECT_FALSE(level.make(img, {0, 0, 99, 99}, std::nanf("")));
    OCN_IMAGE none{};
    EXPECT_FALSE(level.make(none, {0, 0, 99, 99}, 3.0f));
    EXPECT_FALSE(level.made());
    EXPECT_EQ(level.image(), nullptr);
    // A region reaching off the page is cut to the page.
    ASSERT_TRUE(level.make(img, {-20, -20, 300, 300}, 2.0f));
    EXPECT_LE(level.image()->width, 110);
    // Only blocks the layout levelled are read turned.
    EXPECT_FALSE(ocn::levelsPage(0.0f));
    EXPECT_FALSE(ocn::levelsPage(0.4f));
    EXPECT_TRUE(ocn::levelsPage(0.5f));
    EXPECT_TRUE(ocn::levelsPage(-3.0f));
}

class TiltedBlocks : public suite::test::SandboxTest {
 protected:
    void SetUp() override { ASSERT_EQ(QX_InitialDUVADSystem(55, sandbox.path("dbs/").c_str()), 1); }
    void TearDown() override { QX_TerminateDUVADSystem(); }

    // The block's characters line by line (one blank between lines and
    // where the engine put one), and the smallest skew seen.
    struct Reading {
        std::u32string text;
        float skew = 0.0f;
        bool boxesHoldTheirGlyphs = true;
    };

    Reading read(TextPage& tp)
    {
        OCN_PAGE_IMAGE page = ocntest::pageImageOf(tp.page);
        ocntest::BlockPtr block = ocntest::wholePageBlock(page);
        Reading r;
        EXPECT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &page, block.get(), OCN_LANG_ENGLISH), 1);
        r.skew = block->skew_angle;
        std::vector<OCN_RECT> boxes;
        for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
            for (OCN_LINE* l = s->line_list; l; l = l->next) {
                if (!r.text.empty())
                    r.text += U' ';
                for (OCN_CHAR* c = l->char_list; c; c = c->next) {
                    if (c->codes[0] == ' ' && !r.text.empty() && r.text.back() == U' ')
                        continue;
                    r.text += static_cast<char32_t>(c->codes[0] ? c->codes[0] : U'?');
                    boxes.push_back(c->box);
                }
            }
        // Every glyph's centre lies in some character's box: the boxes are
        // in the page's pixels.
        int outside = 0;
        for (const GlyphBox& g : tp.glyphs) {
            const int cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2;
            bool held = false;
            for (const OCN_RECT& b : boxes)
                held = held || (b.left <= cx && cx <= b.right && b.top <= cy && cy <= b.bottom);
            outside += !held;
        }
        r.boxesHoldTheirGlyphs = outside * 100 <= static_cast<int>(tp.glyphs.size());
        return r;
    }
};

std::u32string truthOf(const TextPage& tp)
{
    std::u32string out;
    int line = -1, word = -1;
    for (const GlyphBox& g : tp.glyphs) {
        if ((g.line != line || g.word != word) && !out.empty())
            out += U' ';
        line = g.line;
        word = g.word;
        out += g.code;
    }
    return out;
}

// A page tilted by up to three degrees, read as it lies, reads as its
// upright original: within one and a half points of its character error
// rate. Read with its glyphs tilted, a thin serif face loses its n and h to
// cuts ("ii", "li") and its small letters to capitals.
TEST_F(TiltedBlocks, APageTiltedThreeDegreesReadsAsItsUprightOriginal)
{
    struct Face {
        const char* name;
        Font font;
    };
    for (const Face& face : {Face{"DejaVu Serif", Font::DejaVuSerif}, Face{"Liberation Sans", Font::LiberationSans}}) {
        double upright = -1.0;
        for (double degrees : {0.0, 3.0, -3.0}) {
            TextOptions o;
            o.font = face.font;
            o.pointSize = 10;
            o.width = 2200;
            o.height = 1100;
            o.margin = 90;
            o.rotationDegrees = degrees;
            auto tp = renderText(sampleParagraph(130, 23), o);
            ASSERT_TRUE(tp) << "font not installed (scripts/deps.sh installs it): " << face.name;
            const Reading r = read(*tp);
            const std::u32string truth = truthOf(*tp);
            const double cer = 100.0 * static_cast<double>(editDistance(truth, r.text)) / truth.size();
            std::printf("%s, %+.0f degrees: measured %.2f, CER %.2f %%\n", face.name, degrees, r.skew, cer);
            EXPECT_TRUE(r.boxesHoldTheirGlyphs) << face.name << " " << degrees;
            if (degrees == 0.0) {
                upright = cer;
                continue;
            }
            EXPECT_NEAR(r.skew, degrees, 0.5) << face.name;
            EXPECT_LE(cer, upright + 1.5) << face.name << ", " << degrees << " degrees";
        }
    }
}

} // namespace
