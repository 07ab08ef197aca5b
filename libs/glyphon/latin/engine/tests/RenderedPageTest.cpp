// Whole rendered pages through the layout steps, measured against the
// render's own glyph boxes. Held-out faces only.
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

using namespace ocntest;
using namespace glyphon::testkit;

namespace {

// Renders sample text to bitmaps whose glyph boxes are known, runs the layout over them and checks
// by position what the layout found. A page goes from render() to imageOf(), then to a page block,
// and one stage of the layout fills lists that the test matches against the glyph boxes. The
// comparisons over text are shares with a threshold, since touching or split letters make a few
// misses normal. Lists that a test holds outside the block must be handed to it or released
// separately, because the page tests end by expecting live() to be all zeros. The last test needs
// no layout and checks the photocopy effect alone.
struct PageCase {
    Font font;
    double points;
    const char* name;
};

// At 300 dpi the two sizes give an em of about 42 pixels (10 * 300 / 72) and 50 pixels (12 * 300 /
// 72). The order matters: the composed-page test takes entry 3 by index.
const PageCase kPages[] = {
    {Font::DejaVuSerif, 10, "DejaVu Serif 10"},       {Font::DejaVuSerif, 12, "DejaVu Serif 12"},
    {Font::LiberationSans, 10, "Liberation Sans 10"}, {Font::LiberationSans, 12, "Liberation Sans 12"},
    {Font::LiberationSerif, 10, "Liberation Serif 10"}, {Font::LiberationSerif, 12, "Liberation Serif 12"},
};

// Gives no page when renderText gives none, which the callers report as a missing font. With
// height 0 the page size is left to the renderer and the longer sample is used; any other height
// fixes the page and takes the shorter sample.
std::optional<TextPage> render(const PageCase& c, double degrees = 0, int height = 0)
{
    TextOptions o;
    o.font = c.font;
    o.pointSize = c.points;
    o.dpi = 300;
    o.height = height;
    // 2480 pixels is the width of A4 at 300 dpi.
    o.width = height ? 2480 : 0;
    auto page = renderText(sampleParagraph(height ? 160 : 700, 11), o);
    // The glyph boxes must turn with the page or they would no longer mark its ink. They are
    // turned second, with the dimensions of the page as it is after turning.
    if (page && degrees != 0) {
        page->page = rotatePage(page->page, degrees);
        for (GlyphBox& g : page->glyphs)
            g = rotateBox(g, page->page.width, page->page.height, degrees);
    }
    return page;
}

// The four edges are compared separately, so a box of the right size shifted by tol + 1 pixels
// fails, as does one that matches on three sides only.
bool near(const OCN_CPNT_RECT& b, const GlyphBox& g, int tol)
{
    return std::abs(b.left - g.left) <= tol && std::abs(b.right - g.right) <= tol && std::abs(b.top - g.top) <= tol &&
           std::abs(b.bottom - g.bottom) <= tol;
}

// Whether the glyph's ink in the render is one eight-connected piece that
// touches no other glyph's box.
bool onePieceAlone(const BitPage& page, const GlyphBox& g, const std::vector<GlyphBox>& all)
{
    // The margin of one pixel also rules out boxes that merely adjoin, since ink there could join
    // diagonally: with g.right at 20, a box in the same rows starting at 21 touches and one
    // starting at 22 does not. The glyph is told from the others by address, so g must be an
    // element of all, not a copy.
    for (const GlyphBox& o : all)
        if (&o != &g && o.left <= g.right + 1 && g.left <= o.right + 1 && o.top <= g.bottom + 1 &&
            g.top <= o.bottom + 1)
            return false;
    // Box edges are inclusive, hence the + 1.
    int w = g.right - g.left + 1, h = g.bottom - g.top + 1;
    std::vector<uint8_t> seen(static_cast<size_t>(w * h), 0);
    int pieces = 0;
    std::vector<std::pair<int, int>> stack;
    // A flood fill from each unvisited black pixel counts the pieces. It never leaves the glyph's
    // box.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[y * w + x] || !page.get(g.left + x, g.top + y))
                continue;
            ++pieces;
            stack.push_back({x, y});
            // Pixels are marked when pushed, not when popped, so none is stacked twice.
            seen[y * w + x] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = cx + dx, ny = cy + dy;
                        // The bounds are tested first because seen may only be indexed inside the
                        // box.
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[ny * w + nx] ||
                            !page.get(g.left + nx, g.top + ny))
                            continue;
                        seen[ny * w + nx] = 1;
                        stack.push_back({nx, ny});
                    }
            }
        }
    // A box without ink has 0 pieces and a letter with a separate dot has 2, so both are left out
    // of the measure.
    return pieces == 1;
}

using RenderedPageTest = EngineTest;

// Only glyphs that are one piece and stand clear of their neighbours are judged, as only for them
// does the render say that exactly one component is due.
TEST_F(RenderedPageTest, LoneGlyphsEndInOneComponentEach)
{
    for (const PageCase& c : kPages) {
        auto page = render(c);
        if (!page)
            FAIL() << "font not installed (scripts/deps.sh installs it): " << c.name;
        OCN_IMAGE image = imageOf(page->page, 300);
        OCN_BLOCK* block = pageBlock(image);
        OCN_CPNT head{};
        // The components are chained behind a head on the stack, so they do not belong to the
        // block yet.
        ASSERT_EQ(ObtainComponentList(&image, &block->box, block->param, &head, 1), 1);
        std::vector<OCN_CPNT*> cpnts = listOf(head.next);
        int counted = 0, good = 0;
        for (const GlyphBox& g : page->glyphs) {
            if (!onePieceAlone(page->page, g, page->glyphs))
                continue;
            ++counted;
            int matches = 0;
            for (const OCN_CPNT* k : cpnts)
                if (near(k->box, g, 1))
                    ++matches;
            // ...and no other component reaches into the glyph's box.
            good += matches == 1;
        }
        // With nothing counted the share is 0, so the test fails instead of passing on no
        // evidence.
        double share = counted ? 100.0 * good / counted : 0;
        std::printf("[components] %s: %d of %d lone glyphs as one component (%.2f %%)\n", c.name, good, counted,
                    share);
        EXPECT_GE(share, 98.0) << c.name;
        // Keeps the share from resting on a handful of glyphs.
        EXPECT_GT(counted, 1000) << c.name;
        // The components pass from the stack head to the block, so that freeing the block frees
        // them too.
        head.next = nullptr;
        block->cpnt_list = cpnts.empty() ? nullptr : cpnts.front();
        ocn_block_free(block);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

// FindLine stops widening once three quarters of the line area is in wide
// word types, which words already reach: its lines are words or runs of
// words. Each must lie in one text line, and LineSort must give them in
// reading order; how many text lines come out whole is printed.
TEST_F(RenderedPageTest, SingleColumnPagesGiveLinesInsideTextLinesInReadingOrder)
{
    for (const PageCase& c : kPages) {
        auto page = render(c);
        if (!page)
            FAIL() << "font not installed (scripts/deps.sh installs it): " << c.name;
        OCN_IMAGE image = imageOf(page->page, 300);
        OCN_BLOCK* block = pageBlock(image);
        ASSERT_EQ(ObtainCharList(&image, block), 1);
        std::vector<OCN_LINE*> lines = linesOf(findLines(block));

        // Glyphs (by index) of each found line, from the glyph centres.
        std::vector<std::vector<int>> glyphsOf(lines.size());
        // For each text line, the indexes of the found lines holding any of its glyphs. A set, so
        // many glyphs in one found line count once.
        std::map<int, std::set<int>> foundOfTruth;
        for (size_t gi = 0; gi < page->glyphs.size(); ++gi) {
            const GlyphBox& g = page->glyphs[gi];
            // The centre decides, so a character box that is a few pixels off still gets its
            // glyph.
            int cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2;
            for (size_t i = 0; i < lines.size(); ++i)
                for (OCN_CHAR* ch = lines[i]->char_list; ch; ch = ch->next)
                    if (ch->box.left <= cx && cx <= ch->box.right && ch->box.top <= cy && cy <= ch->box.bottom) {
                        glyphsOf[i].push_back(static_cast<int>(gi));
                        foundOfTruth[g.line].insert(static_cast<int>(i));
                    }
        }
        int measured = 0, inOne = 0, ordered = 0, pairs = 0;
        int prevLine = -1, prevGlyph = -1;
        // Found lines that hold no glyph centre are passed over and do not break the chain of
        // neighbours compared below.
        for (size_t i = 0; i < lines.size(); ++i) {
            if (glyphsOf[i].empty())
                continue;
            ++measured;
            std::set<int> textLines;
            for (int gi : glyphsOf[i])
                textLines.insert(page->glyphs[gi].line);
            inOne += textLines.size() == 1;
            // The lowest glyph index stands for the start of the found line; indexes are taken to
            // rise in reading order within a text line.
            int first = *std::min_element(glyphsOf[i].begin(), glyphsOf[i].end());
            int line = page->glyphs[first].line;
            // The first measured line has no predecessor, so there is one pair fewer than measured
            // lines.
            if (prevLine >= 0) {
                ++pairs;
                ordered += line > prevLine || (line == prevLine && first > prevGlyph);
            }
            prevLine = line;
            prevGlyph = first;
        }
        int whole = 0;
        // A text line no found line reached gets an empty set here and is not whole; one split
        // into two words has two entries and is not whole either.
        for (int t = 0; t < page->lines; ++t)
            whole += foundOfTruth[t].size() == 1;
        // The divisor of at least 1 avoids dividing by zero, and the resulting 0 % then fails the
        // check.
        double inOneShare = 100.0 * inOne / std::max(measured, 1);
        double orderShare = 100.0 * ordered / std::max(pairs, 1);
        std::printf("[lines] %s: %zu lines found for %d text lines; %.2f %% lie in one text line, %.2f %% follow "
                    "in reading order, %d text lines whole\n",
                    c.name, lines.size(), page->lines, inOneShare, orderShare, whole);
        EXPECT_GE(inOneShare, 98.0) << c.name;
        EXPECT_GE(orderShare, 98.0) << c.name;
        // The found lines were never attached to the block, so they are released on their own.
        OCN_LINE* first = lines.empty() ? nullptr : lines.front();
        OCN_ResetLineList(&first);
        ocn_block_free(block);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

// These letters have neither ascender nor descender, so their bottoms show the baseline. The range
// test must come before the cast: U+0161 cut to one byte would be 0x61 and pass as an 'a'.
bool isXHeightLetter(char32_t c) { return c < 128 && std::string_view("acemnorsuvwxz").find(static_cast<char>(c)) != std::string_view::npos; }

TEST_F(RenderedPageTest, TurnedPagesGiveTheirSkewAndLevelledLines)
{
    for (const PageCase& c : kPages) {
        for (double degrees : {0.0, 1.0, -1.0, 2.0, -2.0}) {
            auto page = render(c, degrees, 1400);
            if (!page)
                FAIL() << "font not installed (scripts/deps.sh installs it): " << c.name;
            OCN_IMAGE image = imageOf(page->page, 300);

            // A block of its own for the public call, which must leave behind the angle but no
            // sub-blocks.
            OCN_BLOCK* probe = pageBlock(image);
            EXPECT_EQ(GetDeskewAngle(&image, probe), 1);
            EXPECT_EQ(probe->sblk_list, nullptr);
            const float stored = probe->skew_angle;
            ocn_block_free(probe);
            // Every turn of a degree or more is measured and kept.
            if (stored != 0.0f || std::fabs(degrees) >= 1.0) {
                EXPECT_NEAR(stored, degrees, 0.2) << c.name << " " << degrees;
            }

            // The same steps, keeping the lines: their x-height letters turned back.
            OCN_BLOCK* block = pageBlock(image);
            ASSERT_EQ(ObtainCharList(&image, block), 1);
            // The sub-block carries its own copy of the parameters, which the skew measure reads.
            // Once linked to the block, it and its lines are freed with the block.
            OCN_SUBBLOCK* sblk = ocn_subblock_alloc();
            std::copy(block->param, block->param + OCN_PARAM_COUNT, sblk->param);
            sblk->line_list = findLines(block);
            block->sblk_list = sblk;
            float raw = 0;
            // Taken apart from DeskewSblk because a measured angle can be too small to be stored;
            // raw shows the measure itself.
            detect_skew_angle_of_document(&raw, sblk->line_list, sblk->param, 0);
            DeskewSblk(0, block);
            const bool turned = block->skew_angle != 0.0f;
            int measuredLines = 0, level = 0;
            for (OCN_LINE* l = sblk->line_list; l; l = l->next) {
                // Starting values at the far ends, so the first letter sets both.
                int lo = 32767, hi = -32767, letters = 0;
                for (OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                    for (const GlyphBox& g : page->glyphs) {
                        int cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2;
                        if (!isXHeightLetter(g.code) || cx < ch->box.left || cx > ch->box.right || cy < ch->box.top ||
                            cy > ch->box.bottom)
                            continue;
                        ++letters;
                        // A glyph is found through box, which lies on the page as rendered, but
                        // its level is read from deskew_box, the position after turning back.
                        lo = std::min<int>(lo, ch->deskew_box.bottom);
                        hi = std::max<int>(hi, ch->deskew_box.bottom);
                    }
                // A single letter has no spread and would pass as level whatever the angle.
                if (letters < 2)
                    continue;
                ++measuredLines;
                // Bottoms at 400 and 402 are level, 400 and 403 are not. Left at 1 degree, a run
                // 500 pixels long would spread by about 9 pixels.
                level += hi - lo <= 2;
            }
            double share = 100.0 * level / std::max(measuredLines, 1);
            std::printf("[skew] %s turned %+.0f: GetDeskewAngle %+.2f (lines measure %+.2f); x-height bottoms within 2 "
                        "px on %.1f %% of %d lines%s\n",
                        c.name, degrees, stored, raw, share, measuredLines, turned ? "" : " (not turned)");
            EXPECT_NEAR(raw, degrees, 0.25) << c.name << " " << degrees;
            // Upright pages show what rendering alone leaves; a turn the wrong
            // way or by a wrong amount would leave far fewer lines level.
            if (degrees == 0.0) {
                // A tilted page that was not turned gets no check of its share; the probe's stored
                // angle already covers that case.
                EXPECT_GE(share, 95.0) << c.name;
            } else if (turned) {
                EXPECT_GE(share, 85.0) << c.name << " " << degrees;
            }
            ocn_block_free(block);
        }
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(RenderedPageTest, RulesPicturesAndSpecksOfAComposedPage)
{
    auto page = render(kPages[3], 0, 3508); // a short text at the top of an A4 page
    if (!page)
        FAIL() << "font not installed (scripts/deps.sh installs it)";
    // Below the text: rules, a filled patch and specks.
    BitPage& p = page->page;
    // The extras start 100 pixels below the lowest glyph, which keeps them from joining the text.
    int top = 0;
    for (const GlyphBox& g : page->glyphs)
        top = std::max(top, g.bottom);
    auto extras = drawLayoutExtras(p, top + 100);
    ASSERT_TRUE(extras);
    using Box = InkBox;
    const Box hrule = extras->hrule, vrule = extras->vrule, patch = extras->patch;
    const std::vector<Box>& specks = extras->specks;

    OCN_IMAGE image = imageOf(p, 300);
    OCN_BLOCK* block = pageBlock(image);
    ASSERT_EQ(ObtainCharList(&image, block), 1);
    auto near2 = [](const OCN_CPNT* c, const Box& b) {
        return std::abs(c->box.left - b.left) <= 2 && std::abs(c->box.right - b.right) <= 2 &&
               std::abs(c->box.top - b.top) <= 2 && std::abs(c->box.bottom - b.bottom) <= 2;
    };
    auto holds = [&](OCN_CPNT* list, const Box& b) {
        for (; list; list = list->next)
            if (near2(list, b))
                return true;
        return false;
    };
    EXPECT_TRUE(holds(block->hline_list, hrule));
    EXPECT_TRUE(holds(block->vline_list, vrule));
    // Exactly one rule each way: no stroke of a letter and no edge of the patch may be listed as a
    // rule.
    EXPECT_EQ(listOf(block->hline_list).size(), 1u);
    EXPECT_EQ(listOf(block->vline_list).size(), 1u);
    EXPECT_TRUE(holds(block->image_list, patch));
    // Only presence is asked here, as the list may hold other small marks besides these.
    for (const Box& b : specks)
        EXPECT_TRUE(holds(block->small_list, b)) << b.left;
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

// The photocopy the milestone pages go through: a stroke one pixel wide
// falls below half grey under the blur and goes, a bar three wide keeps its
// width, a clean page gains exactly its 0.05 % of specks.
TEST(PhotocopyDegrade, ThinStrokesGoBarsStayAndSpecksAreCounted)
{
    struct Case {
        const char* name;
        int barWidth; // 0: no bar
        int widthAfter;
    };
    const Case cases[] = {{"blank page", 0, 0}, {"one-pixel stroke", 1, 0}, {"three-pixel bar", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitPage page(400, 300);
        // fill takes inclusive corners: three wide is columns 100 to 102, and rows 50 to 249 are
        // the 200 rows used below.
        if (c.barWidth)
            page.fill(100, 50, 100 + c.barWidth - 1, 249);
        photocopyDegrade(page, 5);
        int width = 0;
        // Row 150 is halfway down the bar, far from its ends, and the columns leave at least ten
        // pixels free on either side.
        for (int x = 90; x < 115; ++x)
            width += page.get(x, 150);
        // What the bar should still cover is taken off: for three pixels 3 * 200 = 600, so 660
        // black pixels mean 60 specks.
        const long long specks = page.blackCount() - static_cast<long long>(c.widthAfter) * 200;
        // One pixel of slack, since a speck can fall on the row that is measured.
        EXPECT_LE(std::abs(width - c.widthAfter), 1);
        // 60 flips over 120,000 pixels; a flip may land on the bar or twice on one pixel.
        EXPECT_NEAR(static_cast<double>(specks), 60.0, c.widthAfter ? 8.0 : 2.0);
    }
}

} // namespace
