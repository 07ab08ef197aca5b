// Ruled tables and directory pages drawn by the page composer at 300 dpi and
// run through block analysis: the cells as sub-blocks against the composer's
// truth, the glyphs in their own cells, the rules gone, and every record back
// in its pool.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/testkit/PageComposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace segtest {
namespace {

// A piece of a table rule: flagged as a line and longer than any glyph
// (thin tall letters such as 'l' carry the line flag too).
bool isRule(const seg_component* c)
{
    return (c->nLineFlag & 0x8000) != 0 && std::max(c->ox2 - c->ox1, c->oy2 - c->oy1) >= 80;
}

struct Found {
    PixelRect rect;
    PixelRect deskewed; // the window's rectangle on the deskewed page
    int state = 0;
    std::vector<PixelRect> glyphs; // boxes of the components in the window
    bool ruleInside = false;
};

struct Segmented {
    int tables = 0;
    std::vector<Found> cells;   // windows of the table blocks, in their order
    std::vector<Found> windows; // windows of the other blocks
    bool rulesLeft = false;     // rule components on any block's lists
};

class RenderedTables : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        for (int kind = OCR_POOL_BLOCK; kind <= OCR_POOL_WORD; ++kind)
            liveBefore.push_back(live(kind));
    }
    void TearDown() override
    {
        for (int kind = OCR_POOL_BLOCK; kind <= OCR_POOL_WORD; ++kind)
            EXPECT_EQ(live(kind), liveBefore[static_cast<size_t>(kind)]) << "pool " << kind;
        WindowTest::TearDown();
    }
    static int live(int kind)
    {
        constexpr int perBank[] = {1000, 1000, 1000, 4000, 10000, 2000};
        return OCR_PoolBankCount(kind) * perBank[kind] - OCR_PoolFreeCount(kind);
    }
    static void collect(const seg_component* c, Found& f)
    {
        for (; c && !OCR_ALLOC_FAILED(c); c = c->lpNext) {
            f.glyphs.push_back(PixelRect{c->ox1, c->oy1, c->ox2, c->oy2});
            f.ruleInside |= isRule(c);
        }
    }
    static Found windowOf(const OCR_SUBBLOCK* s)
    {
        Found f;
        f.rect = {s->ori_coord.left, s->ori_coord.top, s->ori_coord.right, s->ori_coord.bottom};
        f.state = s->nState;
        f.deskewed = {s->coord.left, s->coord.top, s->coord.right, s->coord.bottom};
        for (const seg_Word* w = s->lpWord; w && !OCR_ALLOC_FAILED(w); w = w->lpNext)
            collect(w->lpCpnt, f);
        collect(s->lpSmallCpnt, f);
        collect(s->lpCpnt, f);
        return f;
    }
    // Block analysis of the whole page as one region of the given layout
    // style (0: tables searched; 2: grid mode) and data type.
    Segmented segment(BitPage page, int style, int dataType = 3)
    {
        BoundPage bound(page, 300);
        OCR_PAGE_PARAM param = params(300, page.width, page.height);
        OCR_RECTANGLE region{};
        region.coord = {0, 0, page.width - 1, page.height - 1};
        set_attribute(OCR_ATTR_TYPE, region.attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, region.attri, 1);
        set_attribute(OCR_ATTR_LAYOUT_STYLE, region.attri, style);
        set_attribute(OCR_ATTR_DATA_TYPE, region.attri, dataType);
        OCR_BLOCK* head = nullptr;
        Segmented out;
        EXPECT_EQ(CreateBlockHead(1, &region, &head, nullptr, &param), 1);
        EXPECT_GE(seg_image_to_block(&bound.image, &head, 1), 1);
        for (OCR_BLOCK* b = head; b && !OCR_ALLOC_FAILED(b); b = b->lpNext) {
            const bool table = get_attribute(OCR_ATTR_TYPE, b->attri, nullptr) == 8;
            out.tables += table;
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s && !OCR_ALLOC_FAILED(s); s = s->lpNext)
                (table ? out.cells : out.windows).push_back(windowOf(s));
            for (int list = 0; list < OCR_BLK_CPNT_LISTS; ++list)
                for (const seg_component* c = b->lpCpnt[list]; c && !OCR_ALLOC_FAILED(c); c = c->lpNext)
                    out.rulesLeft |= isRule(c);
        }
        close_blocking_per_image(head);
        return out;
    }
    std::vector<int> liveBefore;
};

bool inside(const PixelRect& outer, const PixelRect& g, int slack = 0)
{
    return g.left >= outer.left - slack && g.right <= outer.right + slack && g.top >= outer.top - slack &&
           g.bottom <= outer.bottom + slack;
}

// Glyphs of the composer's cells that lie inside the found window of the
// same place, over all glyphs; cells are matched by order.
double glyphsInOwnCell(const ComposedPage& page, const std::vector<Found>& found)
{
    int total = 0, own = 0;
    for (size_t k = 0; k < page.cells.size(); ++k) {
        const CellTruth& c = page.cells[k];
        for (int g = c.firstGlyph; g < c.firstGlyph + c.glyphCount; ++g) {
            const GlyphBox& b = page.glyphs[static_cast<size_t>(g)];
            ++total;
            if (k < found.size() && inside(found[k].rect, PixelRect{b.left, b.top, b.right, b.bottom}, 1))
                ++own;
        }
    }
    return total ? static_cast<double>(own) / total : 0.0;
}

TableSpec regular(int rows, int cols, int rowPitch, int colPitch, int x0 = 200, int y0 = 300)
{
    TableSpec t;
    for (int r = 0; r <= rows; ++r)
        t.rowLines.push_back(y0 + r * rowPitch);
    for (int c = 0; c <= cols; ++c)
        t.colLines.push_back(x0 + c * colPitch);
    return t;
}

struct RenderedGridCase {
    const char* name;
    int rows, cols, rowPitch, colPitch;
};

class RenderedGrid : public RenderedTables, public ::testing::WithParamInterface<RenderedGridCase> {};

TEST_P(RenderedGrid, CellsInRowOrderHoldTheirGlyphsAndNoRule)
{
    const RenderedGridCase g = GetParam();
    PageComposer composer(300);
    ASSERT_GE(composer.addRuledTable(regular(g.rows, g.cols, g.rowPitch, g.colPitch)), 0) << "Liberation Sans missing";
    const ComposedPage& page = composer.page();
    const Segmented s = segment(page.page, 0);
    EXPECT_EQ(s.tables, 1);
    ASSERT_EQ(s.cells.size(), page.cells.size());
    for (size_t k = 0; k < s.cells.size(); ++k) {
        const PixelRect& want = page.cells[k].between;
        EXPECT_NEAR(s.cells[k].rect.left, want.left, 3) << k;
        EXPECT_NEAR(s.cells[k].rect.right, want.right, 3) << k;
        EXPECT_NEAR(s.cells[k].rect.top, want.top, 3) << k;
        EXPECT_NEAR(s.cells[k].rect.bottom, want.bottom, 3) << k;
        EXPECT_FALSE(s.cells[k].ruleInside) << k;
    }
    const double own = glyphsInOwnCell(page, s.cells);
    EXPECT_GE(own, 0.99);
    EXPECT_FALSE(s.rulesLeft);
    RecordProperty("glyphs_in_own_cell", std::to_string(own));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderedGrid,
                         ::testing::Values(RenderedGridCase{"three_by_four", 3, 4, 90, 380},
                                           RenderedGridCase{"twenty_by_six", 20, 6, 80, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rectangles of found cells against the truth (rule centre to rule centre),
// matched by the place of the cell's centre; the largest distance of any
// side, or 1000 for a truth cell no found cell covers.
int worstSide(const std::vector<CellTruth>& truth, const std::vector<Found>& found)
{
    int worst = 0;
    for (const CellTruth& t : truth) {
        const PixelRect& r = t.between;
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        const Found* f = nullptr;
        for (const Found& c : found)
            if (c.rect.contains(cx, cy))
                f = &c;
        if (!f)
            return 1000;
        worst = std::max({worst, std::abs(f->rect.left - r.left), std::abs(f->rect.right - r.right),
                          std::abs(f->rect.top - r.top), std::abs(f->rect.bottom - r.bottom)});
    }
    return worst;
}

// Variations of one rendered table, in both searching modes, each with the
// number of cells it must give.
struct ShapeCase {
    const char* name;
    int style; // 0: tables searched; 2: grid mode
    enum Variant { Regular, Merged, Doubled, MissingRule, Chinese, NoRules } variant;
    int cells; // table cells expected; 0: no table
};

class RenderedShapes : public RenderedTables, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RenderedShapes, Cells)
{
    const ShapeCase k = GetParam();
    PageComposer composer(300);
    TableSpec t = regular(3, 3, 110, 400);
    switch (k.variant) {
    case ShapeCase::Merged:
        t.merges = {{0, 0, 1, 2}, {1, 2, 2, 1}}; // across two columns; across two rows
        break;
    case ShapeCase::Doubled:
        t.doubledRows = {1};
        t.doubledCols = {2};
        break;
    case ShapeCase::MissingRule:
        t.missing = {{0, 0}}; // no rule between the first row's first two cells
        break;
    case ShapeCase::Chinese:
        t.font = Font::WenQuanYiZenHei;
        break;
    default:
        break;
    }
    if (k.variant == ShapeCase::NoRules) {
        ASSERT_GE(composer.addText(PixelRect{200, 300, 1400, 700}, Font::LiberationSans, 10.5, false), 0);
    } else {
        ASSERT_GE(composer.addRuledTable(t), 0) << "font missing";
    }
    const ComposedPage& page = composer.page();
    const Segmented s = segment(page.page, k.style);
    if (k.cells == 0) {
        EXPECT_EQ(s.tables, 0);
        EXPECT_TRUE(s.cells.empty());
        EXPECT_FALSE(s.windows.empty());
        return;
    }
    EXPECT_EQ(s.tables, 1);
    EXPECT_EQ(static_cast<int>(s.cells.size()), k.cells);
    EXPECT_FALSE(s.rulesLeft);
    for (const Found& f : s.cells)
        EXPECT_FALSE(f.ruleInside);
    if (k.variant == ShapeCase::MissingRule) {
        // Outside grid mode the two cells become one; in grid mode both
        // stay open and are dropped.
        if (k.style == 0) {
            EXPECT_LE(worstSide({page.cells.begin() + 2, page.cells.end()}, s.cells), 3);
            CellTruth joined = page.cells[0];
            joined.between.right = page.cells[1].between.right;
            EXPECT_LE(worstSide({joined}, s.cells), 3);
        } else {
            EXPECT_LE(worstSide({page.cells.begin() + 2, page.cells.end()}, s.cells), 3);
        }
        return;
    }
    // A doubled rule's cells may end at either of its lines.
    EXPECT_LE(worstSide(page.cells, s.cells), k.variant == ShapeCase::Doubled ? 6 : 3);
    EXPECT_GE(glyphsInOwnCell(page, s.cells), 0.99);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderedShapes,
                         ::testing::Values(ShapeCase{"regular", 0, ShapeCase::Regular, 9},
                                           ShapeCase{"regular_grid_mode", 2, ShapeCase::Regular, 9},
                                           ShapeCase{"merged", 0, ShapeCase::Merged, 7},
                                           ShapeCase{"doubled_rules_count_once", 0, ShapeCase::Doubled, 9},
                                           ShapeCase{"missing_rule_merges_sideways", 0, ShapeCase::MissingRule, 8},
                                           ShapeCase{"missing_rule_open_in_grid_mode", 2, ShapeCase::MissingRule, 7},
                                           ShapeCase{"chinese_text", 0, ShapeCase::Chinese, 9},
                                           ShapeCase{"no_rules_general_path", 0, ShapeCase::NoRules, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A turned page: the same cells as upright once the page is deskewed. The
// page is turned about its centre and deskewed about the block's corner, so
// the two frames differ by one shift, taken out before comparing.
TEST_F(RenderedTables, SkewedTablesGiveTheSameCells)
{
    PageComposer composer(300);
    ASSERT_GE(composer.addRuledTable(regular(3, 4, 100, 380)), 0) << "Liberation Sans missing";
    const ComposedPage& page = composer.page();
    for (double degrees : {0.5, 1.0, -1.0}) {
        const Segmented s = segment(rotatePage(page.page, degrees), 0);
        EXPECT_EQ(s.tables, 1) << degrees;
        ASSERT_EQ(s.cells.size(), page.cells.size()) << degrees;
        std::vector<int> dx, dy;
        for (size_t k = 0; k < s.cells.size(); ++k) {
            dx.push_back(s.cells[k].rect.left - page.cells[k].between.left);
            dy.push_back(s.cells[k].rect.top - page.cells[k].between.top);
        }
        std::nth_element(dx.begin(), dx.begin() + static_cast<long>(dx.size() / 2), dx.end());
        std::nth_element(dy.begin(), dy.begin() + static_cast<long>(dy.size() / 2), dy.end());
        std::vector<CellTruth> shifted = page.cells;
        for (CellTruth& c : shifted) {
            c.between.left += dx[dx.size() / 2], c.between.right += dx[dx.size() / 2];
            c.between.top += dy[dy.size() / 2], c.between.bottom += dy[dy.size() / 2];
        }
        const int worst = worstSide(shifted, s.cells);
        EXPECT_LE(worst, 3) << degrees;
        RecordProperty("worst_side_" + std::to_string(degrees), worst);
    }
}

// How the entries of a directory page fall into windows: an entry is alone
// when all its glyphs are in one window that holds no other entry's glyph; a
// window is mixed when it holds glyphs of two entries or more.
struct EntryCount {
    int entries = 0, alone = 0;         // every entry
    int oneLine = 0, oneLineAlone = 0;  // entries of one line
    int windowsMixed = 0;
};

EntryCount countEntries(const ComposedPage& page, const std::vector<Found>& windows)
{
    const auto windowOfGlyph = [&](const GlyphBox& g) {
        const int cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2;
        for (size_t w = 0; w < windows.size(); ++w)
            if (windows[w].rect.contains(cx, cy))
                return static_cast<int>(w);
        return -1;
    };
    std::vector<std::vector<int>> entriesOfWindow(windows.size());
    std::vector<int> windowOfEntry(page.entries.size(), -2);
    for (size_t e = 0; e < page.entries.size(); ++e) {
        const EntryTruth& t = page.entries[e];
        for (int g = t.firstGlyph; g < t.firstGlyph + t.glyphCount; ++g) {
            const int w = windowOfGlyph(page.glyphs[static_cast<size_t>(g)]);
            if (w >= 0 && (entriesOfWindow[static_cast<size_t>(w)].empty() ||
                           entriesOfWindow[static_cast<size_t>(w)].back() != static_cast<int>(e)))
                entriesOfWindow[static_cast<size_t>(w)].push_back(static_cast<int>(e));
            windowOfEntry[e] = windowOfEntry[e] == -2 || windowOfEntry[e] == w ? w : -1;
        }
    }
    EntryCount n;
    for (const std::vector<int>& in : entriesOfWindow)
        n.windowsMixed += in.size() > 1;
    for (size_t e = 0; e < page.entries.size(); ++e) {
        const int w = windowOfEntry[e];
        const bool alone = w >= 0 && entriesOfWindow[static_cast<size_t>(w)].size() == 1;
        const EntryTruth& t = page.entries[e];
        const bool oneLine = t.glyphCount > 0 && page.glyphs[static_cast<size_t>(t.firstGlyph)].line ==
                                                     page.glyphs[static_cast<size_t>(t.firstGlyph + t.glyphCount - 1)].line;
        ++n.entries;
        n.alone += alone;
        n.oneLine += oneLine;
        n.oneLineAlone += oneLine && alone;
    }
    return n;
}

// Three level columns of 40 entries, a third of them two lines high. Entry
// cuts fall at every blank of the word profile more than P (size margin plus
// present height) past the last cut, so an entry's inner line gap, a line
// pitch below its first line, is cut as well: one-line entries each lie alone
// in a cell, two-line entries in two cells of their own, and no cell mixes
// entries.
TEST_F(RenderedTables, DirectoryEntriesFallIntoCellsOfTheirOwn)
{
    PageComposer composer(300);
    const int first = composer.addDirectory(PixelRect{150, 150, 2330, 3400}, 3, 40, Font::LiberationSans, 9.0);
    ASSERT_GE(first, 0) << "Liberation Sans missing";
    const ComposedPage& page = composer.page();
    ASSERT_EQ(page.entries.size(), 120u);
    const Segmented s = segment(page.page, 4);
    std::vector<Found> all = s.windows;
    all.insert(all.end(), s.cells.begin(), s.cells.end());
    const EntryCount n = countEntries(page, all);
    ASSERT_GT(n.oneLine, 60);
    EXPECT_GE(n.oneLineAlone, n.oneLine * 95 / 100);
    EXPECT_EQ(n.windowsMixed, 0);
    RecordProperty("entries_alone", n.alone);
    RecordProperty("one_line_entries", n.oneLine);
    RecordProperty("one_line_entries_alone", n.oneLineAlone);
    RecordProperty("windows", static_cast<int>(all.size()));
}

// Two tables in one region: two table blocks, each with its own cells.
TEST_F(RenderedTables, TwoTablesInOneRegionBecomeTwoTableBlocks)
{
    PageComposer composer(300);
    ASSERT_GE(composer.addRuledTable(regular(2, 3, 100, 300, 200, 300)), 0) << "Liberation Sans missing";
    ASSERT_GE(composer.addRuledTable(regular(3, 2, 100, 400, 300, 900)), 0);
    const ComposedPage& page = composer.page();
    const Segmented s = segment(page.page, 0);
    EXPECT_EQ(s.tables, 2);
    ASSERT_EQ(s.cells.size(), page.cells.size());
    EXPECT_LE(worstSide(page.cells, s.cells), 3);
    EXPECT_GE(glyphsInOwnCell(page, s.cells), 0.99);
    EXPECT_FALSE(s.rulesLeft);
}

} // namespace
} // namespace segtest
