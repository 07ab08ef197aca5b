/*
 * Checks page segmentation from the parameter table and the block list through to
 * connected-component labelling, on small bit pages drawn by hand. The frame tests build
 * parameters, pass them to CreateBlockHead and then to seg_image_to_block, and compare record pool
 * counts to see what was given back. The labelling tests draw into a Page, call adjacent on a
 * rectangle and read the components that follow the returned head record, which is no component
 * itself. The percent callback, SegTotalLines, SegROWx100 and page_dir are shared globals, so a
 * test that depends on one sets it first, and a registered callback is removed at the end.
 */
#include "SegmentTestPage.h"

#include "libs/glyphon/Kernel/Attribute.h"

#include <tuple>

namespace segtest {
namespace {

using SegFrame = SegmentTest;
using Labelling = SegmentTest;

TEST_F(SegFrame, ResolutionClasses)
{
    // The dpi values sit on both sides of each class border: 224 still gives 200 and 225 gives
    // 300, 374 and 375 part 300 from 400, and 599 and 600 part 400 from 600. Below 75 there is no
    // class.
    const std::pair<int, int> table[] = {{74, -1}, {75, 200},  {224, 200}, {225, 300},
                                         {374, 300}, {375, 400}, {599, 400}, {600, 600}, {1200, 600}};
    for (auto [dpi, cls] : table) {
        OCR_PAGE_PARAM p{};
        // entry[7] is the same storage as resolution, so the -5 read back through the named field
        // at 74 dpi shows that a refused call left it alone.
        p.entry[7] = -5;
        const int r = InitBlockParam(dpi, 1000, 1000, &p);
        if (cls < 0) {
            EXPECT_EQ(r, -1) << dpi;
            EXPECT_EQ(p.resolution, -5) << "untouched at " << dpi;
        } else {
            EXPECT_EQ(r, 1) << dpi;
            EXPECT_EQ(p.resolution, cls) << dpi;
        }
    }
    OCR_PAGE_PARAM p = params(300);
    EXPECT_EQ(p.min_char_size, 26);
    EXPECT_EQ(p.max_char_size, 61);
    EXPECT_EQ(p.small_size, 6);
    EXPECT_EQ(p.grid_size, 14);
    EXPECT_EQ(p.line_fill_factor, 8);
    // The longer side decides: from 9000 on it gets 512 added (9000 gives 9512, 30000 gives
    // 30512), while 8999 gives the floor of 9000.
    EXPECT_EQ(params(300, 9000, 9000).max_page_size, 9512);
    EXPECT_EQ(params(300, 8999, 8999).max_page_size, 9000);
    EXPECT_EQ(params(600, 100, 30000).max_page_size, 30512);
}

TEST_F(SegFrame, BlockListFromRegions)
{
    OCR_RECTANGLE regions[2]{};
    // Region rectangles carry an exclusive right and bottom, so bottom 1000 becomes the inclusive
    // 999 in both coord and ori_coord, while left stays 10.
    regions[0].coord = {10, 20, 300, 1000};
    regions[1].coord = {0, 0, 50, 50};
    // Value 3 in attribute 6 marks a table region. It is on the second region, so hasTable has to
    // be gathered over the list and not from its head.
    set_attribute(6, regions[1].attri, 3);
    OCR_PAGE_PARAM p = params(300);
    OCR_BLOCK* head = nullptr;
    int hasTable = 0;
    ASSERT_EQ(CreateBlockHead(2, regions, &head, &hasTable, &p), 1);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->ori_coord.bottom, 999);
    EXPECT_EQ(head->coord.bottom, 999);
    EXPECT_EQ(head->coord.left, 10);
    EXPECT_EQ(head->PageParam.min_char_size, 26);
    ASSERT_NE(head->lpNext, nullptr);
    EXPECT_EQ(hasTable, 1);
    EXPECT_EQ(close_blocking_per_image(head), 1);
    // One bank holds 1000 block records; a full count means both blocks went back to the pool.
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_BLOCK), 1000);
}

TEST_F(SegFrame, ExhaustedBlockPoolStopsTheListWithMinusOne)
{
    // One region more than the banks can hold at 1000 records each, so that the last allocation is
    // the one that fails.
    const int n = OCR_POOL_MAX_BANKS * 1000 + 1;
    std::vector<OCR_RECTANGLE> regions(static_cast<size_t>(n));
    for (auto& r : regions)
        r.coord = {0, 0, 10, 10};
    // The bogus non-null start value proves that the failing call itself clears head; a caller
    // would otherwise walk a stale pointer. The null passed for the table flag shows that this
    // output is optional.
    OCR_BLOCK* head = reinterpret_cast<OCR_BLOCK*>(0x1);
    OCR_PAGE_PARAM p = params(300);
    EXPECT_EQ(CreateBlockHead(n, regions.data(), &head, nullptr, &p), -1);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_BLOCK), OCR_POOL_MAX_BANKS * 1000);
}

TEST_F(SegFrame, RectangleTests)
{
    // The first rectangle is tested against the second, and equal edges count as inside; a left
    // edge of 0 against 1 already sticks out.
    EXPECT_EQ(complete_in(1, 2, 3, 4, 1, 2, 3, 4), 1);
    EXPECT_EQ(complete_in(0, 2, 3, 4, 1, 2, 3, 4), 0);
    // Coordinates are inclusive, so sharing the single pixel 10,10 is an overlap. A miss is -1 and
    // not 0, so the result can't be used as a plain truth value.
    EXPECT_EQ(part_in(0, 0, 10, 10, 10, 10, 20, 20), 1);
    EXPECT_EQ(part_in(0, 0, 10, 10, 11, 10, 20, 20), -1);
    seg_Word w{};
    reset_coord_of_word(&w);
    // The lower bounds start at the largest value and the upper ones at the smallest, so the first
    // component merged in by minimum and maximum replaces them.
    EXPECT_EQ(w.x1, 32767);
    EXPECT_EQ(w.oy2, -32767);
}

TEST_F(SegFrame, SubblocksTakeBlockAttributesExceptInTables)
{
    OCR_BLOCK* b = block_alloc();
    OCR_SUBBLOCK* s = subblock_alloc();
    b->lpSubBlock = s;
    set_attribute(0, b->attri, 12);
    set_attribute(14, b->attri, 3);
    // The direction is set on the sub-block alone; nKind must come out vertical from it after the
    // copy.
    set_attribute(5, s->attri, 2);
    copy_default_attribute_to_each_sblk(b);
    EXPECT_EQ(get_attribute(0, s->attri, nullptr), 12);
    EXPECT_EQ(get_attribute(14, s->attri, nullptr), 3);
    EXPECT_EQ(s->nKind, OCR_DIR_VERTICAL);
    // Turning the block into a table stops the copy: the block now says 20, but the sub-block
    // keeps the 12 from the first call.
    set_attribute(6, b->attri, 3);
    set_attribute(0, b->attri, 20);
    copy_default_attribute_to_each_sblk(b);
    EXPECT_EQ(get_attribute(0, s->attri, nullptr), 12);
    free_seg_data(b);
}

TEST_F(SegFrame, PageFlowReportsProgressAndMakesPictureSubblocks)
{
    // A lambda converts to a plain function pointer only without captures, so the record of calls
    // has to be static, and is cleared because it outlives one run of the test.
    static std::vector<std::tuple<unsigned, unsigned, unsigned>> calls;
    calls.clear();
    RegisterSegPercentCallbackFunc([](unsigned c, unsigned t, unsigned s) {
        calls.emplace_back(c, t, s);
        return 0;
    });
    BitPage bits(400, 300);
    BoundPage bound(bits, 300);
    OCR_RECTANGLE regions[2]{};
    regions[0].coord = {0, 0, 199, 301}; // bottom clipped to the image height
    set_attribute(0, regions[0].attri, 3); // a Latin-alphabet block
    regions[1].coord = {200, 0, 399, 101};
    set_attribute(6, regions[1].attri, 4); // a picture
    set_attribute(5, regions[1].attri, 4);
    OCR_PAGE_PARAM p = params(300, 400, 300);
    OCR_BLOCK* head = nullptr;
    int hasTable = 0;
    ASSERT_EQ(CreateBlockHead(2, regions, &head, &hasTable, &p), 1);
    // A leftover direction from an earlier page; seg_image_to_block has to reset it to 0.
    page_dir = 1;
    EXPECT_EQ(seg_image_to_block(&bound.image, &head, 0), 1);
    EXPECT_EQ(seg_bin_img, &bound.image);
    EXPECT_EQ(page_dir, 0);
    // Twice the sum of the two block heights, 300 after clipping and 100, gives 800 lines of work.
    EXPECT_EQ(SegTotalLines, 2 * (300 + 100));
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), std::make_tuple(0u, 0u, 17u));
    EXPECT_EQ(calls.back(), std::make_tuple(90u, 100u, 0u));
    // The text block with attribute 0 set to 3 gets no sub-block here, while the picture block
    // gets exactly one, covering its own rectangle and carrying its parameters and attributes.
    EXPECT_EQ(head->lpSubBlock, nullptr) << "left to the Latin engine";
    const OCR_SUBBLOCK* pic = head->lpNext->lpSubBlock;
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->lpNext, nullptr);
    EXPECT_EQ(pic->ori_coord.right, 399);
    EXPECT_EQ(pic->ori_coord.bottom, 100);
    EXPECT_EQ(pic->PageParam.min_char_size, 26);
    EXPECT_EQ(get_attribute(6, pic->attri, nullptr), 4);
    close_blocking_per_image(head);
    // The callback would otherwise stay registered and be called by later tests.
    RegisterSegPercentCallbackFunc(nullptr);
}

// A bit page together with the image record bound to it. The tests draw into bits after
// construction, so they rely on the binding sharing the pixels and not copying them. Keep bits
// declared before bound: it is then built first and destroyed last.
struct Page {
    BitPage bits;
    std::unique_ptr<BoundPage> bound;
    Page(int w, int h, int dpi) : bits(w, h) { bind(dpi); }
    void bind(int dpi) { bound = std::make_unique<BoundPage>(bits, dpi); }
    const OCR_PAGE_IMAGE* image() const { return &bound->image; }
};

TEST_F(Labelling, SinglePixelVanishesAt600AndSurvivesAt300)
{
    // The pixel is lost from 400 dpi up and kept at 300 and below. It lies far from the page
    // edges, so the border noise rules play no part.
    for (auto [dpi, expected] : {std::pair{600, 0}, std::pair{400, 0}, std::pair{300, 1}, std::pair{200, 1}}) {
        Page page(200, 100, dpi);
        page.bits.set(101, 50);
        OCR_PAGE_PARAM p = params(dpi);
        seg_component* head = adjacent(page.image(), 0, 0, 199, 99, &p, 0, 0);
        ASSERT_FALSE(SEG_FAILED(head));
        EXPECT_EQ(count(head->lpNext), expected) << dpi;
    }
    // A one-pixel vertical stroke: gone at 600, kept at 300.
    for (auto [dpi, expected] : {std::pair{600, 0}, std::pair{300, 1}}) {
        Page page(200, 100, dpi);
        page.bits.fill(60, 20, 60, 70);
        OCR_PAGE_PARAM p = params(dpi);
        seg_component* head = adjacent(page.image(), 0, 0, 199, 99, &p, 0, 0);
        EXPECT_EQ(count(head->lpNext), expected) << dpi;
    }
}

TEST_F(Labelling, DiagonalContactJoinsAndOneColumnSeparates)
{
    // The upper run ends at column 15. A lower run starting at 16 touches it corner to corner and
    // joins; starting at 17 leaves column 16 white between them and gives two components.
    for (auto [secondStart, expected] : {std::pair{16, 1}, std::pair{17, 2}}) {
        Page page(100, 40, 600);
        page.bits.fill(10, 10, 15, 10);
        page.bits.fill(secondStart, 11, 20, 11);
        OCR_PAGE_PARAM p = params(600);
        seg_component* head = adjacent(page.image(), 0, 0, 99, 39, &p, 0, 0);
        ASSERT_FALSE(SEG_FAILED(head));
        auto v = boxes(head->lpNext);
        ASSERT_EQ(static_cast<int>(v.size()), expected);
        if (expected == 1) {
            EXPECT_EQ(v[0].x1, 10);
            EXPECT_EQ(v[0].x2, 20);
            EXPECT_EQ(v[0].y1, 10);
            EXPECT_EQ(v[0].y2, 11);
        }
    }
}

TEST_F(Labelling, UShapeIsOneComponentWithSummedPixels)
{
    Page page(100, 60, 600);
    // The arms are met as two separate components and only the bottom rows connect them, so their
    // boxes and counts must be added together at that point.
    page.bits.fill(10, 10, 13, 30); // left arm: 21 rows of runs 10..13
    page.bits.fill(30, 10, 33, 30); // right arm
    page.bits.fill(10, 31, 33, 32); // bottom: two rows 10..33
    OCR_PAGE_PARAM p = params(600);
    seg_component* head = adjacent(page.image(), 0, 0, 99, 59, &p, 0, 0);
    auto v = boxes(head->lpNext);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].x1, 10);
    EXPECT_EQ(v[0].x2, 33);
    EXPECT_EQ(v[0].y1, 10);
    EXPECT_EQ(v[0].y2, 32);
    const seg_component* c = head->lpNext;
    // A run adds its end minus its start, one less than its width: 3 for 10..13 and 23 for 10..33.
    // That makes 126 + 46 = 172 pixels over 44 runs.
    EXPECT_EQ(c->nPixel, 2 * 21 * 3 + 2 * 23);
    EXPECT_EQ(c->nRun, 2 * 21 + 2);
    EXPECT_EQ(c->lpNext2, c->lpNext);
}

TEST_F(Labelling, RightEdgeColumnsAreLabelledAndPixelsPastItAreNot)
{
    Page page(1100, 40, 600);
    // Columns 1000..1007 share one byte and x2 is 1007, so this shape exists only in the last byte
    // scanned.
    page.bits.fill(1001, 5, 1006, 20); // wholly inside the byte of column 1007
    page.bits.fill(1020, 5, 1030, 20); // past x2
    page.bits.fill(990, 25, 1030, 30); // crosses x2
    OCR_PAGE_PARAM p = params(600);
    seg_component* head = adjacent(page.image(), 0, 0, 1007, 39, &p, 0, 0);
    ASSERT_FALSE(SEG_FAILED(head));
    auto v = boxes(head->lpNext);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].x1, 1001);
    EXPECT_EQ(v[0].x2, 1006);
    EXPECT_EQ(v[1].x1, 990);
    EXPECT_EQ(v[1].x2, 1007);
    // Pixels left of x1 in the first byte are not labelled either.
    head = adjacent(page.image(), 995, 0, 1099, 39, &p, 0, 0);
    v = boxes(head->lpNext);
    // With x1 at 995, inside the byte of columns 992..999, the bar from 990 is cut to 995. It
    // comes third because it starts on row 25, below the two shapes that start on row 5.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].x1, 995);
}

TEST_F(Labelling, RuleIsCutFromGlyphsHangingUnderIt)
{
    Page page(2400, 200, 300);
    page.bits.fill(100, 50, 2099, 52); // a 2000-pixel rule, 3 rows
    std::vector<int> glyphLeft;
    // Gives eight glyphs, at 150, 410 and so on up to 1970.
    for (int x = 150; x + 30 < 2099; x += 260) { // 230 columns of white between glyphs
        page.bits.fill(x, 53, x + 29, 90);
        glyphLeft.push_back(x);
    }
    OCR_PAGE_PARAM p = params(300, 2400, 200);
    // The seventh argument turns on rule-line mode. The cut must fall between rows 52 and 53,
    // leaving the rule its 3 rows and the glyphs their full height from 53 to 90.
    seg_component* head = adjacent(page.image(), 0, 0, 2399, 199, &p, 1, 0);
    ASSERT_FALSE(SEG_FAILED(head));
    auto v = boxes(head->lpNext);
    int rules = 0, glyphs = 0;
    for (const Box& b : v) {
        if (b.x2 - b.x1 + 1 == 2000) {
            ++rules;
            EXPECT_EQ(b.y2, 52);
            EXPECT_EQ(b.flag, SEG_RULE_HORIZONTAL);
            EXPECT_NE(b.group, 0);
        } else {
            ++glyphs;
            EXPECT_EQ(b.x2 - b.x1, 29);
            EXPECT_EQ(b.y1, 53);
            EXPECT_EQ(b.y2, 90);
        }
    }
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(glyphs, static_cast<int>(glyphLeft.size()));
    // Without rule-line mode (and glyphs closer than the gap rule) everything joins.
    Page near(2400, 200, 300);
    near.bits.fill(100, 50, 2099, 52);
    for (int x = 150; x + 30 < 2099; x += 100)
        near.bits.fill(x, 53, x + 29, 90);
    head = adjacent(near.image(), 0, 0, 2399, 199, &p, 0, 0);
    EXPECT_EQ(count(head->lpNext), 1);
}

TEST_F(Labelling, ComponentFlagsAndBorderNoise)
{
    Page page(1000, 400, 300);
    page.bits.fill(100, 100, 399, 139); // 300 x 40: horizontal rule by shape
    page.bits.fill(100, 0, 899, 2);     // along the top edge, 3 rows: dropped (ratio)
    page.bits.fill(0, 200, 39, 259);    // 40 x 60 at the left edge: kept
    page.bits.fill(990, 300, 999, 301); // small speck at the right edge: dropped
    OCR_PAGE_PARAM p = params(300);
    seg_component* head = adjacent(page.image(), 0, 0, 999, 399, &p, 0, 0);
    auto v = boxes(head->lpNext);
    ASSERT_EQ(v.size(), 2u);
    // The survivors come in order of their first row, so the rule at row 100 precedes the block at
    // row 200. The latter touches the left edge but is neither dropped nor flagged.
    EXPECT_EQ(v[0].x1, 100);
    EXPECT_EQ(v[0].flag, SEG_RULE_HORIZONTAL);
    EXPECT_EQ(v[1].x1, 0);
    EXPECT_EQ(v[1].flag, 0);
    EXPECT_EQ(total_component, 2);
}

TEST_F(Labelling, WidenedWindowKeepsComponentsCentredInside)
{
    Page page(400, 200, 600);
    page.bits.fill(90, 90, 110, 110);  // centre 100,100: inside
    page.bits.fill(140, 90, 170, 110); // centre 155: outside the request 50..150
    OCR_PAGE_PARAM p = params(600);
    // The last argument widens the window beyond 50..150. The second shape overlaps the request in
    // columns 140..150, yet its centre decides and it is left out; the first is returned whole.
    seg_component* head = adjacent(page.image(), 50, 50, 150, 150, &p, 0, 1);
    auto v = boxes(head->lpNext);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].x2, 110);
}

TEST_F(Labelling, RefusesRectanglesOutsideThePage)
{
    Page page(64, 64, 300);
    OCR_PAGE_PARAM p = params(300);
    // The rectangle starts at column 100 of a 64-pixel page, so nothing is left after cutting.
    // Refusal is a special pointer value, not null, which is why callers test with SEG_FAILED.
    EXPECT_EQ(adjacent(page.image(), 100, 0, 200, 10, &p, 0, 0), SEG_RESULT_REFUSED);
    EXPECT_EQ(adjacent(nullptr, 0, 0, 10, 10, &p, 0, 0), SEG_RESULT_REFUSED);
    page.bits.fill(10, 10, 20, 20);
    // A rectangle reaching past the page is cut to it.
    seg_component* head = adjacent(page.image(), -50, -50, 5000, 5000, &p, 0, 0);
    EXPECT_EQ(count(head->lpNext), 1);
}

TEST_F(Labelling, ComponentPoolExhaustionReleasesEverything)
{
    // 120,000 separate two-pixel dots: more than the component pool's ten banks.
    Page page(1600, 600, 600);
    // 300 rows of 400 dots. A white row and two white columns part them, so none touch even at a
    // corner, and they are two pixels wide because a single pixel vanishes at 600 dpi.
    for (int y = 1; y < 600; y += 2)
        for (int x = 1; x + 2 < 1600; x += 4)
            page.bits.fill(x, y, x + 1, y);
    OCR_PAGE_PARAM p = params(600);
    EXPECT_EQ(adjacent(page.image(), 0, 0, 1599, 599, &p, 0, 0), SEG_RESULT_REFUSED);
    // The banks stay allocated after the failure while their records are all free again.
    EXPECT_EQ(OCR_PoolBankCount(OCR_POOL_CPNT), OCR_POOL_MAX_BANKS);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CPNT), OCR_POOL_MAX_BANKS * 10000);
    // The next labelling starts from an empty result.
    Page small(64, 64, 600);
    small.bits.fill(5, 5, 9, 9);
    seg_component* head = adjacent(small.image(), 0, 0, 63, 63, &p, 0, 0);
    EXPECT_EQ(count(head->lpNext), 1);
}

TEST_F(Labelling, ProgressIsReportedPerWholePercent)
{
    static std::vector<std::tuple<unsigned, unsigned, unsigned>> calls;
    calls.clear();
    RegisterSegPercentCallbackFunc([](unsigned c, unsigned t, unsigned s) {
        calls.emplace_back(c, t, s);
        return 0;
    });
    Page page(64, 50, 300);
    OCR_PAGE_PARAM p = params(300);
    // With a total of 100 lines a row is one percent, so 50 rows give 50 calls, the last at 50 of
    // 100. SegROWx100 is zeroed so that progress from earlier labelling isn't counted in.
    SegTotalLines = 100;
    SegROWx100 = 0;
    adjacent(page.image(), 0, 0, 63, 49, &p, 0, 0);
    ASSERT_EQ(calls.size(), 50u);
    EXPECT_EQ(calls.back(), std::make_tuple(50u, 100u, 0u));
    DisableSegPercentCallbackFunc();
    adjacent(page.image(), 0, 0, 63, 49, &p, 0, 0);
    // After disabling, labelling still runs but the count of calls stays at 50.
    EXPECT_EQ(calls.size(), 50u);
    RegisterSegPercentCallbackFunc(nullptr);
}

TEST(SegOrder, CutSortOrderCodes)
{
    // The second span is placed against the first, 10..15. Beyond it with a gap gives 0 and
    // directly adjoining gives 2; on the lower side these are 1 and 3. A span that encloses the
    // first gives 4, and one inside it 5.
    EXPECT_EQ(cut_sort_order(10, 15, 17, 20), 0);
    EXPECT_EQ(cut_sort_order(10, 15, 16, 20), 2);
    EXPECT_EQ(cut_sort_order(10, 15, 2, 7), 1);
    EXPECT_EQ(cut_sort_order(10, 15, 2, 9), 3);
    EXPECT_EQ(cut_sort_order(10, 15, 2, 20), 4);
    EXPECT_EQ(cut_sort_order(10, 15, 12, 13), 5);
}

} // namespace
} // namespace segtest
