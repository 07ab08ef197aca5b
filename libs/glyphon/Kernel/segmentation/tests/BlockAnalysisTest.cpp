// Block analysis through the frame on composed pages (sub-blocks in reading
// order, then lines), and its list operations: picture regions, noise cycles,
// the card character size, the skew decision, single-column merging and the
// sub-block pool running dry.
#include "SegmentTestPage.h"
#include "WindowRecords.h"
#include "WindowSteps.h"

#include "libs/glyphon/Kernel/layout/BlockAnalysis.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace segtest {
namespace {

using glyphon::testkit::ComposedPage;
using glyphon::testkit::FrameKind;
using glyphon::testkit::PageComposer;
using glyphon::testkit::PixelRect;

// The page segmented as one region through the frame, every sub-block cut
// into lines and its lines re-checked, as the page pipeline does.
class AnalysedPage : public SegmentTest {
protected:
    // Runs the steps in their working order: block parameters, block list, segmentation, then line
    // cutting for each sub-block. The returned list belongs to the test, which hands it to
    // close_blocking_per_image.
    OCR_BLOCK* analyse(ComposedPage& page)
    {
        // Assignment alone would construct the new binding before destroying the old one, so two
        // would exist at once. The reset ends the old one first.
        bound_.reset();
        bound_ = std::make_unique<BoundPage>(page.page, page.dpi);
        OCR_PAGE_PARAM p{};
        EXPECT_EQ(InitBlockParam(page.dpi, page.page.width, page.page.height, &p), 1);
        OCR_RECTANGLE region{};
        region.coord = {0, 0, page.page.width, page.page.height};
        set_attribute(OCR_ATTR_TYPE, region.attri, 1);
        OCR_BLOCK* head = nullptr;
        EXPECT_EQ(CreateBlockHead(1, &region, &head, nullptr, &p), 1);
        EXPECT_EQ(seg_image_to_block(&bound_->image, &head, 1), 1);
        for (OCR_BLOCK* b = head; b; b = b->lpNext)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
                // Line_Post re-checks the lines that seg_cut_line has made, so the two calls
                // cannot change places.
                OCR_LINE* first = nullptr;
                EXPECT_EQ(seg_cut_line(&bound_->image, s, &first), 1);
                EXPECT_EQ(Line_Post(&bound_->image, s, 1), 1);
            }
        return head;
    }
    void TearDown() override
    {
        // Members are otherwise destroyed only with the fixture, after TearDown. Released here,
        // the binding is gone before the base class does its own clearing up.
        bound_.reset();
        SegmentTest::TearDown();
    }
    std::unique_ptr<BoundPage> bound_;
};

// truthLines counts the distinct rendered lines of a frame, found the lines cut in the sub-block,
// and matched those of the found lines that sit on a rendered one.
struct LineScore {
    int truthLines = 0, found = 0, matched = 0;
};

// Lines of the sub-block against the truth lines of the frame: counts and
// lines within 3 px of a truth box on every edge.
LineScore scoreLines(const OCR_SUBBLOCK* s, const ComposedPage& page, const glyphon::testkit::FrameTruth& f)
{
    LineScore score;
    // Each glyph names its line, so a line appears once per glyph. Sorting comes first because
    // std::unique drops only neighbouring repeats: 7, 8, 7 becomes 7, 7, 8 and then 7, 8.
    std::vector<int> ids;
    for (int g = f.firstGlyph; g < f.firstGlyph + f.glyphCount; ++g)
        ids.push_back(page.glyphs[static_cast<size_t>(g)].line);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    score.truthLines = static_cast<int>(ids.size());
    for (const OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        ++score.found;
        // The search stops at the first fitting truth box, so a found line counts at most once and
        // matched never exceeds found.
        for (int id : ids) {
            const PixelRect& t = page.lines[static_cast<size_t>(id)];
            if (std::abs(t.left - l->ori_coord.left) <= 3 && std::abs(t.right - l->ori_coord.right) <= 3 &&
                std::abs(t.top - l->ori_coord.top) <= 3 && std::abs(t.bottom - l->ori_coord.bottom) <= 3) {
                ++score.matched;
                break;
            }
        }
    }
    return score;
}

// The sub-block holding most of a frame's glyph centres in page coordinates
// (a deskewed block's working rectangles are rotated).
FrameMatch pageWindow(const std::vector<OCR_SUBBLOCK*>& wins, const ComposedPage& page,
                      const glyphon::testkit::FrameTruth& f)
{
    // Scores each window by the share of the frame's glyphs whose centre lies in its page
    // rectangle and keeps the best. With 95 of 100 centres inside, the share is 0.95.
    FrameMatch m;
    for (size_t i = 0; i < wins.size(); ++i) {
        const OCR_COORDINATE& r = wins[i]->ori_coord;
        const PixelRect pr{r.left, r.top, r.right, r.bottom};
        int held = 0;
        for (int g = f.firstGlyph; g < f.firstGlyph + f.glyphCount; ++g) {
            const auto& box = page.glyphs[static_cast<size_t>(g)];
            held += pr.contains((box.left + box.right) / 2, (box.top + box.bottom) / 2) ? 1 : 0;
        }
        // A frame without glyphs gets a share of 0 instead of a division by zero.
        const double share = f.glyphCount ? static_cast<double>(held) / f.glyphCount : 0;
        // The strict comparison keeps the earlier window when two hold equal shares.
        if (share > m.share) {
            m.share = share;
            m.window = static_cast<int>(i);
        }
    }
    return m;
}

// One composed page: the name becomes part of the test's name, and `vertical` sets the text in
// vertical lines.
struct PageCase {
    const char* name;
    Font font;
    bool vertical;
};

class ThreeColumns : public AnalysedPage, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ThreeColumns, TextSubBlocksInReadingOrderWithTheirLines)
{
    const PageCase& k = GetParam();
    PageComposer c(300);
    // A negative result means the text could not be set. The test then fails rather than being
    // skipped, so a machine without the fonts does not look like a pass.
    if (c.addText({150, 150, 2330, 3300}, k.font, 10.5, k.vertical, 3, 100) < 0)
        FAIL() << "font missing (scripts/deps.sh installs it)";
    OCR_BLOCK* head = analyse(c.page());
    ASSERT_NE(head, nullptr);
    // Only type 1 is collected. A column classed as anything else, a title included, shows up as a
    // wrong count.
    std::vector<OCR_SUBBLOCK*> text;
    for (OCR_SUBBLOCK* s = head->lpSubBlock; s; s = s->lpNext)
        if (regionType(s) == 1)
            text.push_back(s);
    // Fatal, because the loop below indexes three sub-blocks.
    ASSERT_EQ(text.size(), 3u);
    // Frames are in reading order (right to left for vertical text).
    int lines = 0, matched = 0;
    // Frame i has to be best covered by sub-block i, which checks the reading order along with the
    // coverage.
    for (size_t i = 0; i < 3; ++i) {
        const auto& f = c.page().frames[i];
        const FrameMatch m = pageWindow(text, c.page(), f);
        EXPECT_EQ(m.window, static_cast<int>(i));
        EXPECT_GE(m.share, 0.99);
        // Scored against the sub-block in place i, not the best window, so a swapped order also
        // shows in the line figures.
        const LineScore sc = scoreLines(text[i], c.page(), f);
        EXPECT_EQ(sc.found, sc.truthLines) << "column " << i;
        lines += sc.found;
        matched += sc.matched;
    }
    // Whole-number form of 98 percent. Fifty lines allow one outside 3 px (4900 against 4900),
    // while 49 lines allow none (4800 against 4802).
    EXPECT_GE(matched * 100, lines * 98) << matched << " of " << lines << " lines within 3 px";
    std::printf("%s: %d of %d lines within 3 px of a rendered line\n", k.name, matched, lines);
    close_blocking_per_image(head);
}

// The lambda builds each test's name from the case. GoogleTest wants these names unique and
// without spaces, hence the joined words.
INSTANTIATE_TEST_SUITE_P(Pages, ThreeColumns,
                         ::testing::Values(PageCase{"LatinSerif", Font::LiberationSerif, false},
                                           PageCase{"ChineseSans", Font::WenQuanYiZenHei, false},
                                           PageCase{"VerticalJapanese", Font::WenQuanYiZenHei, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A headline over two columns, a picture with its caption below them: four
// text sub-blocks in reading order (the headline a title, first) and one
// picture, every text line found.
TEST_F(AnalysedPage, HeadlineColumnsPictureAndCaption)
{
    PageComposer c(300);
    // The title frame runs from x 150 to 2330, the full width of the two columns set beneath it.
    const int title = c.addTitle({150, 150, 2330, 300}, Font::LiberationSerif, 24, "Notes from the River Valley");
    if (title < 0)
        FAIL() << "Liberation Serif missing (scripts/deps.sh installs it)";
    c.addText({150, 450, 2330, 2000}, Font::LiberationSerif, 10.5, false, 2, 120);
    // The index is kept to find the picture's true rectangle among the frames later on.
    const int picture = c.addFilledPicture({150, 2150, 1100, 2850});
    // The caption shares the picture's left and right edges and starts 100 px below its bottom
    // edge.
    c.addText({150, 2950, 1100, 3100}, Font::LiberationSerif, 10.5, false, 1, 0, 14, 9);
    OCR_BLOCK* head = analyse(c.page());
    ASSERT_NE(head, nullptr);
    std::vector<OCR_SUBBLOCK*> text, pictures;
    for (OCR_SUBBLOCK* s = head->lpSubBlock; s; s = s->lpNext) {
        // Text and titles go to one list and everything else to the other, so a stray sub-block of
        // any further type breaks the count of one picture.
        const int type = regionType(s);
        (type == 1 || type == 2 ? text : pictures).push_back(s);
    }
    ASSERT_EQ(text.size(), 4u);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(regionType(pictures[0]), 4);
    // Intersection over union of the found and the true rectangle. For a frame 950 px wide, losing
    // 95 px of the width alone would still give 0.9.
    EXPECT_GT(iou(PixelRect{pictures[0]->ori_coord.left, pictures[0]->ori_coord.top, pictures[0]->ori_coord.right, pictures[0]->ori_coord.bottom}, c.page().frames[static_cast<size_t>(picture)].rect), 0.8);
    EXPECT_EQ(regionType(text[0]), 2);
    int lines = 0, matched = 0;
    for (const auto& f : c.page().frames) {
        // Frames with a negative order have no place in the reading order and nothing to be
        // compared with.
        if (f.order < 0)
            continue;
        const FrameMatch m = pageWindow(text, c.page(), f);
        EXPECT_EQ(m.window, f.order) << "frame in reading place " << f.order;
        EXPECT_GE(m.share, 0.99);
        // The mismatch has been recorded above. Going on would cast a negative window to size_t
        // and index far outside the vector.
        if (m.window < 0)
            continue;
        const LineScore sc = scoreLines(text[static_cast<size_t>(m.window)], c.page(), f);
        EXPECT_EQ(sc.found, sc.truthLines) << "frame " << f.order;
        lines += sc.found;
        matched += sc.matched;
    }
    EXPECT_GE(matched * 100, lines * 98) << matched << " of " << lines << " lines within 3 px";
    std::printf("Headline page: %d of %d lines within 3 px of a rendered line\n", matched, lines);
    close_blocking_per_image(head);
}

// A page of one column turned, noisy or set solid: its text stays one
// sub-block and its lines are found within 2 % (touching lines are split by
// the line re-check).
struct TurnedCase {
    const char* name;
    // The tolerance is a percentage of the rendered lines: at 2 percent a page of fewer than 50
    // lines must match exactly, at 5 percent a page of 40 may be off by two.
    double degrees, noise, spacing, tolerance;
};

class TurnedPage : public AnalysedPage, public ::testing::WithParamInterface<TurnedCase> {};

TEST_P(TurnedPage, KeepsItsSubBlockAndLines)
{
    const TurnedCase& k = GetParam();
    glyphon::testkit::TextOptions o;
    o.pointSize = 10.5;
    o.rotationDegrees = k.degrees;
    o.noise = k.noise;
    o.lineSpacing = k.spacing;
    auto tp = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(700, 5), o);
    if (!tp)
        FAIL() << "Liberation Serif missing (scripts/deps.sh installs it)";
    // Only the bitmap is filled in. The page has no frames or glyph boxes, so this test compares
    // plain counts and cannot use pageWindow or scoreLines. Its dpi keeps the default of the type.
    ComposedPage page;
    page.page = tp->page;
    OCR_BLOCK* head = analyse(page);
    ASSERT_NE(head, nullptr);
    int text = 0, lines = 0;
    // Titles are counted with the text, so the test turns on the paragraph staying whole and not
    // on which of the two types it gets.
    for (OCR_SUBBLOCK* s = head->lpSubBlock; s; s = s->lpNext)
        if (regionType(s) == 1 || regionType(s) == 2) {
            ++text;
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                ++lines;
        }
    std::printf("%s: %d text sub-blocks, %d of %d lines\n", k.name, text, lines, tp->lines);
    EXPECT_EQ(text, 1);
    // Multiplied out to avoid a division: one line off in 40 gives 100 against 80 at 2 percent and
    // fails.
    EXPECT_LE(std::abs(lines - tp->lines) * 100.0, k.tolerance * tp->lines);
    close_blocking_per_image(head);
}

// Apart from the tolerance, each case departs from Level in one property: angle, noise or line
// spacing.
INSTANTIATE_TEST_SUITE_P(Pages, TurnedPage,
                         ::testing::Values(TurnedCase{"Level", 0, 0, 1.5, 2}, TurnedCase{"TurnedRight", 1.5, 0, 1.5, 2},
                                           TurnedCase{"TurnedLeft", -1.5, 0, 1.5, 2},
                                           TurnedCase{"Noisy", 0, 0.01, 1.5, 2},
                                           TurnedCase{"SetSolid", 0, 0, 1.0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Chains the members behind a head record that the caller owns. The head only carries the links,
// so a caller frees from head.lpNext and never the head itself. No members leaves both links null.
seg_component* headOf(std::vector<seg_component*> members, seg_component& head)
{
    head = seg_component{};
    seg_component* tail = &head;
    for (seg_component* c : members) {
        // Old links are cleared first, so the last member ends the list whatever it was chained to
        // before.
        c->lpNext = c->lpNext2 = nullptr;
        tail->lpNext = tail->lpNext2 = c;
        tail = c;
    }
    return &head;
}

using BlockOps = WindowTest;

TEST_F(BlockOps, NoiseCyclesStopAtTheTarget)
{
    struct Case {
        int tiny, large, left; // components of side 2 and 8; count left
    };
    // The first two cases start with 9,000 components, over 8,000; the last has 7,100 and stays
    // whole. Dropping 4,500 small ones leaves 4,500, under 5,000. Dropping 3,000 leaves 6,000,
    // still over, so the larger ones go too and none remain.
    for (const Case& k : {Case{4500, 4500, 4500}, Case{3000, 6000, 0}, Case{100, 7000, 7100}}) {
        std::vector<seg_component*> v;
        // A grid of 100 to a row, 10 px apart: i = 250 lands at x 500, y 20. The larger components
        // start at y 2000, so the two sorts never overlap.
        for (int i = 0; i < k.tiny; ++i)
            v.push_back(comp(i % 100 * 10, i / 100 * 10, i % 100 * 10 + 1, i / 100 * 10 + 1));
        for (int i = 0; i < k.large; ++i)
            v.push_back(comp(i % 100 * 10, 2000 + i / 100 * 10, i % 100 * 10 + 7, 2000 + i / 100 * 10 + 7));
        seg_component head{};
        headOf(v, head);
        EXPECT_EQ(remove_noise_cpnt(&head, 8000, 5000, 10), 1);
        EXPECT_EQ(get_cpnt_cnt(&head), k.left) << k.tiny << "/" << k.large;
        seg_free_cpnt_list(head.lpNext);
    }
}

TEST_F(BlockOps, PictureRegionsTakeWhatLiesInside)
{
    seg_component head{};
    // The first component lies inside the second rectangle and the second inside the first. The
    // third reaches x 130, past the edge at 125, and the fourth lies outside both, so these two
    // stay.
    headOf({comp(10, 10, 20, 20), comp(100, 100, 120, 120), comp(95, 95, 130, 130), comp(300, 10, 310, 20)}, head);
    const OCR_COORDINATE pics[] = {{90, 90, 125, 125}, {0, 0, 25, 25}};
    remove_extra_cpnt(&head, pics, 2);
    ASSERT_EQ(get_cpnt_cnt(&head), 2);
    EXPECT_EQ(head.lpNext->x1, 95);
    // Both links have to be mended around the removed records, not just lpNext.
    EXPECT_EQ(head.lpNext->lpNext2, head.lpNext->lpNext);
    seg_free_cpnt_list(head.lpNext);
}

TEST_F(BlockOps, CardCharacterSizeAndSkewDecision)
{
    EXPECT_EQ(card_min_char_size(300), 14);
    EXPECT_EQ(card_min_char_size(600), 28);
    EXPECT_EQ(skew_needs_rotation(0.5f, 3000, 20), 1); // 26.2 px over the width
    EXPECT_EQ(skew_needs_rotation(0.5f, 1500, 20), 0); // 13.1 px
    // The drift counts by its size, so a turn the other way gives the same answer.
    EXPECT_EQ(skew_needs_rotation(-0.5f, 3000, 20), 1);
}

TEST_F(BlockOps, SingleColumnMergesHorizontalWindowsOnTheSameLines)
{
    // A merged window is marked with state 5; a window left alone keeps state 1.
    struct Case {
        int dir, mergedState;
    };
    for (const Case& k : {Case{1, 5}, Case{2, 1}}) {
        OCR_BLOCK* b = block_alloc();
        // Rows 100 to 130 and 110 to 140 overlap, although 470 px lie between the windows. Only
        // direction 1 joins them on that ground.
        OCR_SUBBLOCK* a = windowOf({wordOf({comp(100, 100, 130, 130)})}, p);
        OCR_SUBBLOCK* c = windowOf({wordOf({comp(600, 110, 630, 140)})}, p);
        for (OCR_SUBBLOCK* s : {a, c}) {
            set_attribute(OCR_ATTR_TYPE, s->attri, 1);
            set_attribute(OCR_ATTR_DIRECTION, s->attri, k.dir);
        }
        b->lpSubBlock = linkWindows({a, c});
        process_single_column(b);
        EXPECT_EQ(c->nState, k.mergedState);
        if (k.mergedState == 5) {
            // The first window stretches to the right edge of the second, 630, and takes its word
            // and component. The emptied window is still linked, so its state can be read until
            // the block is freed.
            EXPECT_EQ(a->coord.right, 630);
            EXPECT_EQ(a->nLineCount, 2);
            EXPECT_EQ(componentsIn(a), 2);
            EXPECT_EQ(componentsIn(c), 0);
        }
        free_seg_data(b);
    }
}

TEST_F(BlockOps, SubBlockPoolDryLosesNothing)
{
    // One window of words (region mode 2) and the word-failure window.
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    b->coord = b->ori_coord = {0, 0, 500, 500};
    set_attribute(OCR_ATTR_REGION_MODE, b->attri, 2);
    // Two components in one word; the second, at x 140, shows below whether the chain inside the
    // word survived.
    b->lpWord = wordOf({comp(100, 100, 130, 130), comp(140, 100, 170, 130)});
    {
        // No sub-block record can be had within this scope. Its end gives the records back, which
        // the second attempt needs.
        Drained<OCR_SUBBLOCK> none(subblock_alloc, subblock_free, 0);
        EXPECT_EQ(blocking(b), -1);
        EXPECT_EQ(b->lpSubBlock, nullptr);
        ASSERT_NE(b->lpWord, nullptr);
        EXPECT_EQ(b->lpWord->lpCpnt->lpNext->x1, 140);
    }
    // The same block is used again, so the failed attempt must have left it fit for another. On
    // success the words pass to the sub-block and the block lets go of them, so they have one
    // owner when freed.
    EXPECT_EQ(blocking(b), 1);
    ASSERT_NE(b->lpSubBlock, nullptr);
    EXPECT_EQ(b->lpWord, nullptr);
    EXPECT_EQ(componentsIn(b->lpSubBlock), 2);
    free_seg_data(b);
}

// Pages with nothing to find, and regions the page cannot hold.
TEST_F(BlockOps, BadPagesAnswerTheirCodes)
{
    struct Case {
        const char* name;
        int width, height;
        // Written to every byte of the page: 0x0f makes stripes of four white and four black
        // pixels, 0xaa sets every other pixel.
        uint8_t fill;
        OCR_COORDINATE region;
        int result;
    };
    const std::vector<Case> cases = {
        {"blank page", 400, 300, 0x00, {0, 0, 399, 299}, 1},
        {"all black", 256, 256, 0xff, {0, 0, 255, 255}, 1},
        {"region off the page", 200, 200, 0x0f, {300, 300, 400, 400}, -2},
        {"one pixel high", 512, 1, 0xaa, {0, 0, 511, 0}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BitPage page(k.width, k.height);
        std::fill(page.bits.begin(), page.bits.end(), k.fill);
        BoundPage bound(page, 300);
        OCR_PAGE_PARAM param{};
        ASSERT_EQ(InitBlockParam(300, k.width, k.height, &param), 1);
        OCR_BLOCK* b = block_alloc();
        b->PageParam = param;
        b->coord = b->ori_coord = k.region;
        set_attribute(OCR_ATTR_TYPE, b->attri, 1);
        // AnalysisBlock is entered directly here, not through seg_image_to_block, so the global
        // page image is set by hand beforehand.
        seg_bin_img = &bound.image;
        EXPECT_EQ(AnalysisBlock(&bound.image, b, nullptr, 0, 1), k.result);
        // Whatever sub-blocks even these pages yield must pass line cutting and the re-check; with
        // none the loop does nothing.
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            OCR_LINE* first = nullptr;
            EXPECT_EQ(seg_cut_line(&bound.image, s, &first), 1);
            EXPECT_EQ(Line_Post(&bound.image, s, 1), 1);
        }
        close_blocking_per_image(b);
        // Every component must be back in its pool. With one bank that is 10,000 free records, and
        // a single one still held would give 9,999. The check has to follow the release of the
        // block.
        EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CPNT), OCR_PoolBankCount(OCR_POOL_CPNT) * 10000);
    }
}

} // namespace
} // namespace segtest

namespace segtest {
namespace {

using BlockPasses = WindowTest;

TEST_F(BlockPasses, TitleWordsInsideTextGoToTheText)
{
    // The title's second word lies inside the text window, which holds more ink there.
    OCR_SUBBLOCK* title = windowOf({wordOf({comp(100, 100, 160, 140)}), wordOf({comp(300, 190, 330, 205)})}, p);
    // Covers x 280 to 500 and y 180 to 230, which encloses the title's word at 300 to 330 by 190
    // to 205.
    OCR_SUBBLOCK* text = windowOf({wordOf({comp(280, 180, 400, 230), comp(410, 180, 500, 230)})}, p);
    set_attribute(OCR_ATTR_TYPE, title->attri, 2);
    set_attribute(OCR_ATTR_TYPE, text->attri, 1);
    OCR_SUBBLOCK* first = linkWindows({title, text});
    EXPECT_EQ(is_overlay(title, text), 1);
    EXPECT_EQ(check_title_text_overlay(first), 1);
    EXPECT_EQ(componentsIn(title), 1);
    EXPECT_EQ(componentsIn(text), 3);
    // The title's rectangle shrinks with the word it lost, from a bottom of 205 back to 140.
    EXPECT_EQ(title->coord.bottom, 140);
    freeWindows(first);
}

TEST_F(BlockPasses, SparseGroupedComponentsSplitOff)
{
    seg_component head{};
    // 500 in a box of 100 by 100 is 5 percent, against 80 percent for the dense one. The third has
    // the same box and figure as this one but is given no label, which is what keeps it in the
    // list.
    seg_component* sparse = comp(0, 0, 99, 99, 500);
    sparse->nLabel = 3;
    seg_component* dense = comp(0, 0, 9, 9, 80);
    dense->nLabel = 3;
    seg_component* ungrouped = comp(0, 0, 99, 99, 500);
    head.lpNext = head.lpNext2 = chainOf({sparse, dense, ungrouped});
    seg_component* out = cpnt_splite_low_density(&head);
    EXPECT_EQ(out, sparse);
    // The split-off record must not point into the old list, or freeing `out` would take the
    // remaining two along.
    EXPECT_EQ(out->lpNext, nullptr);
    EXPECT_EQ(head.lpNext, dense);
    EXPECT_EQ(dense->lpNext, ungrouped);
    seg_free_cpnt_list(out);
    seg_free_cpnt_list(head.lpNext);
}

} // namespace
} // namespace segtest
