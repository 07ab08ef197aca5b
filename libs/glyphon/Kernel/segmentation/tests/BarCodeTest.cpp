// Bar codes through block analysis on a drawn code with rendered digits
// beneath it, and the region angle of component sets.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/layout/Layout.h"

#include <cmath>

namespace segtest {
namespace {

// Bars 160 px high from x0, widths 3 and 6 px with gaps of 4 px; returns the
// number of bars.
int drawCode(BitPage& page, int x0, int top, int bars)
{
    // Widths run 3, 6, 3 and each bar is followed by 4 px, so three bars advance 24 px. Forty bars
    // from x 100 start the last one at 100 + 13 * 24 = 412 and end at 414.
    int x = x0;
    for (int i = 0; i < bars; ++i) {
        const int w = i % 3 == 1 ? 6 : 3;
        // Both corners belong to the bar: a top of 60 gives 219 as the last row, the limit the
        // tests hand to barsIn.
        page.fill(x, top, x + w - 1, top + 159);
        x += w + 4;
    }
    return bars;
}

// The digits rendered at 10 pt, copied in beneath the bars at `top`.
void drawDigits(BitPage& page, int left, int top)
{
    TextOptions o;
    o.font = Font::LiberationSans;
    o.pointSize = 10;
    o.width = 700;
    o.height = 80;
    o.margin = 5;
    auto digits = renderText("5 901234 123457", o);
    // A fatal assertion leaves only this void function. The calling test is marked as failed but
    // goes on with no digits under its bars.
    ASSERT_TRUE(digits);
    // Eight pixels share a byte, the leftmost in the high bit: x = 10 reads byte 1 with mask 0x80
    // >> 2 = 0x20. Only set pixels are copied, so the white of the rendered strip erases nothing
    // on the page.
    for (int y = 0; y < digits->page.height; ++y)
        for (int x = 0; x < digits->page.width; ++x)
            if (digits->page.bits[static_cast<size_t>(y) * digits->page.rowBytes + x / 8] & (0x80 >> (x % 8)))
                page.set(left + x, top + y);
}

class BarCodes : public WindowTest {
protected:
    // Segments one bar-code block over the whole page.
    OCR_BLOCK* segment(BitPage& page)
    {
        // The binding is kept in the fixture, so it lasts while the test reads the returned
        // blocks; another call replaces it.
        bound = std::make_unique<BoundPage>(page, 300);
        OCR_PAGE_PARAM param = params(300, page.width, page.height);
        OCR_RECTANGLE region{};
        region.coord = {0, 0, page.width - 1, page.height - 1};
        set_attribute(OCR_ATTR_TYPE, region.attri, 12);
        set_attribute(OCR_ATTR_DIRECTION, region.attri, 1);
        set_attribute(OCR_ATTR_DATA_TYPE, region.attri, 9);
        OCR_BLOCK* head = nullptr;
        // Both steps take the address of head, so it is read only after the second. The method
        // returns a value, which rules out the ASSERT macros: a failed step is recorded and head
        // is still returned.
        EXPECT_EQ(CreateBlockHead(1, &region, &head, nullptr, &param), 1);
        EXPECT_EQ(seg_image_to_block(&bound->image, &head, 1), 1);
        return head;
    }
    // Walks one group and returns its number of bars. On the way each component must end at or
    // above `bottom` and carry the same successor in both of its links.
    static int barsIn(const OCR_SUBBLOCK* s, int bottom)
    {
        int n = 0;
        for (const seg_component* c = s->lpCpnt; c; c = c->lpNext) {
            EXPECT_LE(c->oy2, bottom) << "a digit joined the bars";
            EXPECT_EQ(c->lpNext2, c->lpNext);
            ++n;
        }
        return n;
    }
    std::unique_ptr<BoundPage> bound;
};

TEST_F(BarCodes, OneCodeWithDigitsBeneathIsOneGroupOfBars)
{
    BitPage page(800, 400);
    const int bars = drawCode(page, 100, 60, 40);
    // The strip starts at row 240, below the last bar row 219, so any digit component ends past
    // the limit of 219 used below.
    drawDigits(page, 90, 240);
    OCR_BLOCK* head = segment(page);
    ASSERT_NE(head, nullptr);
    const auto groups = listed(head->lpSubBlock);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(barsIn(groups[0], 219), bars);
    EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, groups[0]->attri, nullptr), 1);
    EXPECT_EQ(groups[0]->ori_coord.left, 100);
    EXPECT_EQ(groups[0]->ori_coord.top, 60);
    // Both rule lists must end empty: the bars now belong to the group, and none may stay behind
    // in the block.
    EXPECT_EQ(head->lpCpnt[OCR_BLK_VLINE], nullptr);
    EXPECT_EQ(head->lpCpnt[OCR_BLK_HLINE], nullptr);
    close_blocking_per_image(head);
}

TEST_F(BarCodes, CodesFartherApartThanThePresentHeightAreTwoGroups)
{
    BitPage page(1200, 300);
    drawCode(page, 50, 60, 30);
    drawCode(page, 700, 60, 30);
    OCR_BLOCK* head = segment(page);
    const int g = head->PageParam.present_high;
    // The first code ends at x 285 and the second begins at 700, so the real gap is wider than the
    // 400 px compared here. With a larger present height one group could be right and the case
    // would prove nothing.
    ASSERT_LT(g, 700 - 300);
    const auto groups = listed(head->lpSubBlock);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(barsIn(groups[0], 219) + barsIn(groups[1], 219), 60);
    close_blocking_per_image(head);
}

TEST_F(BarCodes, FlatBarsMakeAVerticalGroupAfterTheUprightOnes)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p; // present height 30
    // Pushes at the front, so a list ends up in the reverse order of the calls; both links are set
    // alike.
    auto add = [&](int list, seg_component* c) {
        c->lpNext = c->lpNext2 = b->lpCpnt[list];
        b->lpCpnt[list] = c;
    };
    // Five flat bars 8 px apart: the first covers rows 100 to 102 and the last 132 to 134, which
    // gives the group's bottom of 134 checked below.
    for (int i = 0; i < 5; ++i)
        add(OCR_BLK_HLINE, comp(500, 100 + 8 * i, 700, 102 + 8 * i));
    for (int i = 0; i < 4; ++i)
        add(OCR_BLK_VLINE, comp(100 + 8 * i, 100, 102 + 8 * i, 300));
    // The upright bars end at x 126, 274 px to the left, and the flat ones begin at 500, 98 px to
    // the right. Both distances exceed the present height, so this bar is a group of its own.
    add(OCR_BLK_VLINE, comp(400, 100, 402, 300)); // 98 px from the others
    EXPECT_EQ(bar_code_blocking(b), 1);
    const auto groups = listed(b->lpSubBlock);
    ASSERT_EQ(groups.size(), 3u);
    int dirs[3], counts[3];
    for (int i = 0; i < 3; ++i) {
        dirs[i] = get_attribute(OCR_ATTR_DIRECTION, groups[i]->attri, nullptr);
        counts[i] = count(groups[i]->lpCpnt);
    }
    EXPECT_EQ(dirs[0], 1);
    EXPECT_EQ(dirs[1], 1);
    EXPECT_EQ(dirs[2], 2);
    // Four bars and one bar, compared as a sum because the order of the two upright groups is left
    // open.
    EXPECT_EQ(counts[0] + counts[1], 5);
    EXPECT_EQ(counts[2], 5);
    EXPECT_EQ(groups[2]->ori_coord.left, 500);
    EXPECT_EQ(groups[2]->ori_coord.bottom, 134);
    free_seg_data(b);

    // A block without rule components ends without sub-blocks.
    OCR_BLOCK* bare = block_alloc();
    bare->PageParam = p;
    EXPECT_EQ(bar_code_blocking(bare), 1);
    EXPECT_EQ(bare->lpSubBlock, nullptr);
    free_seg_data(bare);
}

TEST_F(BarCodes, TenThousandBarsStayWithinTheirRecords)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam = p;
    // Bars stand 10 px apart in a row and are 200 px high, while rows repeat every 400 px. The
    // last bar, i = 9999, starts at x 990, y 39600.
    for (int i = 0; i < 10000; ++i) {
        seg_component* c = comp(10 * (i % 100), 400 * (i / 100), 10 * (i % 100) + 2, 400 * (i / 100) + 200);
        c->lpNext = c->lpNext2 = b->lpCpnt[OCR_BLK_VLINE];
        b->lpCpnt[OCR_BLK_VLINE] = c;
    }
    EXPECT_EQ(bar_code_blocking(b), 1);
    int bars = 0;
    for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
        bars += count(s->lpCpnt);
    EXPECT_EQ(bars, 10000);
    EXPECT_EQ(listed(b->lpSubBlock).size(), 100u); // one group per row of 100 bars
    free_seg_data(b);
}

// Region angle: components in rows turned by a known angle.
TEST_F(BarCodes, RegionAngleOfComponentSets)
{
    struct Case {
        const char* name;
        double degrees;
        int components;
        bool turned;
    };
    const Case cases[] = {
        {"level text", 0.0, 60, false},
        {"half a degree", 0.5, 60, false},
        {"five degrees", 5.0, 60, true},
        {"a lone component", 0.0, 1, false},
        {"none", 0.0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = c.degrees / 57.296;
        seg_component* first = nullptr;
        seg_component* tail = nullptr;
        // Twenty components to a row, so 60 make three rows. At five degrees the centres of the
        // first row run from y 108 at column 0 to y 175 at column 19.
        for (int i = 0; i < c.components; ++i) {
            const int row = i / 20, col = i % 20;
            const double x = 100 + 40 * col, y = 100 + 120 * row;
            const int cx = static_cast<int>(std::lround(x * std::cos(a) - y * std::sin(a)));
            const int cy = static_cast<int>(std::lround(y * std::cos(a) + x * std::sin(a)));
            seg_component* k = comp(cx - 12, cy - 15, cx + 12, cy + 15);
            (tail ? tail->lpNext : first) = k;
            if (tail)
                tail->lpNext2 = k;
            tail = k;
        }
        // The angle step moves the components in place, so their boxes are copied first.
        std::vector<Box> before = boxes(first);
        const OCR_COORDINATE region{0, 0, 1000, 500};
        EXPECT_EQ(GetRegionAngle_cpnt(&region, first), 1);
        std::vector<Box> after = boxes(first);
        ASSERT_EQ(after.size(), before.size());
        bool changed = false;
        for (size_t i = 0; i < after.size(); ++i)
            changed |= after[i].x1 != before[i].x1 || after[i].y1 != before[i].y1;
        // Half a degree is expected to leave the boxes alone; only the five-degree set is moved.
        EXPECT_EQ(changed, c.turned);
        if (c.turned) {
            // The first row stands level again: its centres agree within 2 px.
            int lo = 1 << 30, hi = -(1 << 30);
            // Rows were appended one after another, so the first 20 boxes are the top row. Only
            // the case with 60 components gets here.
            for (size_t i = 0; i < 20; ++i) {
                lo = std::min(lo, (after[i].y1 + after[i].y2) / 2);
                hi = std::max(hi, (after[i].y1 + after[i].y2) / 2);
            }
            EXPECT_LE(hi - lo, 2);
        }
        seg_free_cpnt_list(first);
    }
}

TEST_F(BarCodes, RenderedTextVotesLevel)
{
    auto page = readPbm(fixture("paragraph-12pt-300dpi.pbm"));
    ASSERT_TRUE(page);
    BoundPage bound(*page, 300);
    OCR_PAGE_PARAM param = params(300, page->width, page->height);
    OCR_BLOCK* block = block_alloc();
    OCR_COORDINATE r{0, 0, page->width - 1, page->height - 1};
    ASSERT_EQ(GetTextComponentOfImage(&bound.image, &r, &param, block, 1), 1);
    seg_component* first = block->lpCpnt[OCR_BLK_CPNT];
    const std::vector<Box> before = boxes(first);
    // Enough components must be present for an unchanged page to mean something; an empty list
    // would pass the loop below without a check.
    ASSERT_GT(before.size(), 100u);
    EXPECT_EQ(GetRegionAngle_cpnt(&r, first), 1);
    const std::vector<Box> after = boxes(first);
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i].x1, before[i].x1) << i;
    free_seg_data(block);
}

} // namespace
} // namespace segtest
