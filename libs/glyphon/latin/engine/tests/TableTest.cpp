// Ruled tables: rule components to lines, crossing groups, grids and table
// blocks of closed cells, the components of each cell as its lines and
// characters, and whole rendered pages through the table layout mode.
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/layout/TableGrid.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/testkit/EditDistance.h"
#include "libs/glyphon/testkit/PageComposer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace ocntest;
using namespace glyphon::testkit;

namespace {

class TableTest : public EngineTest {};

// A rule three pixels thick centred on `at`, from `from` to `to` along it.
struct Rule {
    bool h;
    int at, from, to;
};

constexpr int kCharSize = 30;

OCN_BLOCK* ruledBlock(const std::vector<Rule>& rules)
{
    OCN_BLOCK* b = ocn_block_alloc();
    b->box = {0, 0, 3999, 3999};
    uint16_t dpi = 300;
    InitialBlockParam(&dpi, 4000, 4000, b->param);
    b->param[ocn_param::char_size] = kCharSize;
    for (const Rule& r : rules) {
        OCN_CPNT* c = r.h ? makeCpnt(r.from, r.at - 1, r.to, r.at + 1) : makeCpnt(r.at - 1, r.from, r.at + 1, r.to);
        c->kind = r.h ? OCN_CPNT_HLINE : OCN_CPNT_VLINE;
        OCN_CPNT*& list = r.h ? b->hline_list : b->vline_list;
        c->next = c->link = list;
        list = c;
    }
    return b;
}

std::vector<Rule> box(int left, int top, int right, int bottom)
{
    return {{true, top, left, right}, {true, bottom, left, right}, {false, left, top, bottom}, {false, right, top, bottom}};
}

std::vector<Rule> operator+(std::vector<Rule> a, const std::vector<Rule>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using Cells = std::vector<std::vector<int>>; // left, top, right, bottom (working frame)

// The cells of the table blocks after block, table by table.
std::vector<Cells> tablesAfter(const OCN_BLOCK* block)
{
    std::vector<Cells> out;
    for (const OCN_BLOCK* t = block->next; t; t = t->next) {
        EXPECT_EQ(t->type, 2);
        Cells cells;
        OCN_RECT u = ocn::emptyRect();
        for (const OCN_SUBBLOCK* s = t->sblk_list; s; s = s->next) {
            EXPECT_EQ(s->type, 3);
            EXPECT_EQ(s->param[ocn_param::char_size], block->param[ocn_param::char_size]);
            cells.push_back({s->deskew_box.left, s->deskew_box.top, s->deskew_box.right, s->deskew_box.bottom});
            ocn::unite(u, s->deskew_box);
        }
        EXPECT_EQ(t->deskew_box.left, u.left);
        EXPECT_EQ(t->deskew_box.bottom, u.bottom);
        out.push_back(cells);
    }
    return out;
}

void freeChain(OCN_BLOCK* b)
{
    while (b) {
        OCN_BLOCK* next = b->next;
        b->next = nullptr;
        ocn_block_free(b);
        b = next;
    }
}

struct GridCase {
    const char* name;
    std::vector<Rule> rules;
    std::vector<Cells> tables;
};

TEST_F(TableTest, RuleComponentsBecomeTablesOfClosedCells)
{
    const Rule full2x2[] = {{true, 100, 100, 300}, {true, 200, 100, 300}, {true, 300, 100, 300},
                            {false, 100, 100, 300}, {false, 200, 100, 300}, {false, 300, 100, 300}};
    std::vector<Rule> grid(std::begin(full2x2), std::end(full2x2));
    std::vector<Rule> halfMiddle = grid;
    halfMiddle[4] = {false, 200, 100, 200};
    const std::vector<GridCase> cases = {
        {"2 x 2 box: four closed cells, row by row", grid,
         {{{100, 100, 200, 200}, {200, 100, 300, 200}, {100, 200, 200, 300}, {200, 200, 300, 300}}}},
        {"middle rule stops halfway: the lower cells are one", halfMiddle,
         {{{100, 100, 200, 200}, {200, 100, 300, 200}, {100, 200, 300, 300}}}},
        {"two boxes: two tables in grid order", box(1000, 1000, 1200, 1100) + box(100, 100, 300, 300),
         {{{100, 100, 300, 300}}, {{1000, 1000, 1200, 1100}}}},
        {"open top (rule too short for the cell): no table",
         std::vector<Rule>{{true, 100, 100, 140}, {true, 300, 100, 300}, {false, 100, 100, 300}, {false, 300, 100, 300}},
         {}},
        {"one horizontal rule crosses the verticals: no table",
         std::vector<Rule>{{true, 100, 100, 300}, {true, 400, 100, 300}, {false, 100, 50, 150}, {false, 300, 50, 150}},
         {}},
        {"a narrow piece does not move its rule",
         box(100, 100, 300, 300) + std::vector<Rule>{{true, 110, 150, 154}}, {{{100, 100, 300, 300}}}},
        {"a piece as long as the rule moves it halfway",
         box(100, 100, 300, 300) + std::vector<Rule>{{true, 110, 100, 300}}, {{{100, 105, 300, 300}}}},
        {"a rule in two pieces 20 px apart still closes the cell",
         std::vector<Rule>{{true, 100, 100, 190}, {true, 100, 211, 300}, {true, 300, 100, 300}, {false, 100, 100, 300},
                           {false, 300, 100, 300}},
         {{{100, 100, 300, 300}}}},
        {"no rules at all", {}, {}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Live before = live();
        OCN_BLOCK* b = ruledBlock(c.rules);
        EXPECT_EQ(ObtainTableSblk(b), 1);
        EXPECT_EQ(tablesAfter(b), c.tables);
        // The rule components are consumed whether or not a table was found.
        EXPECT_EQ(b->hline_list, nullptr);
        EXPECT_EQ(b->vline_list, nullptr);
        freeChain(b);
        EXPECT_EQ(live(), before);
    }
}

TEST_F(TableTest, LineCountLimitAndHugeAndFailingTablesLeaveNothingBehind)
{
    // Beyond 199 horizontal lines the rest of the components stay listed.
    {
        std::vector<Rule> rules;
        for (int k = 0; k < 201; ++k)
            rules.push_back({true, 10 + 20 * k, 100, 200});
        const Live before = live();
        OCN_BLOCK* b = ruledBlock(rules);
        EXPECT_EQ(ObtainTableSblk(b), 1);
        EXPECT_EQ(listOf(b->hline_list).size(), 2u);
        EXPECT_EQ(b->next, nullptr);
        freeChain(b);
        EXPECT_EQ(live(), before);
    }
    // A grid of 10,000 cells: one table of them all, or, when the pools
    // cannot hold them, none; nothing kept either way.
    {
        std::vector<Rule> rules;
        for (int k = 0; k <= 100; ++k) {
            rules.push_back({true, 20 + 30 * k, 20, 3020});
            rules.push_back({false, 20 + 30 * k, 20, 3020});
        }
        const Live before = live();
        OCN_BLOCK* b = ruledBlock(rules);
        EXPECT_EQ(ObtainTableSblk(b), 1);
        const std::vector<Cells> tables = tablesAfter(b);
        EXPECT_LE(tables.size(), 1u);
        if (!tables.empty()) {
            EXPECT_EQ(tables[0].size(), 10000u);
        }
        freeChain(b);
        EXPECT_EQ(live(), before);
    }
    // The block pool runs out after the first of two tables: neither is
    // inserted and the one made is given back.
    {
        OCN_BLOCK* b = ruledBlock(box(100, 100, 300, 300) + box(1000, 1000, 1200, 1100));
        const Live before = live();
        std::vector<OCN_BLOCK*> hog;
        while (OCN_BLOCK* x = ocn_block_alloc())
            hog.push_back(x);
        ocn_block_free(hog.back());
        hog.pop_back();
        EXPECT_EQ(ObtainTableSblk(b), 1);
        EXPECT_EQ(b->next, nullptr);
        for (OCN_BLOCK* x : hog)
            ocn_block_free(x);
        Live after = live();
        after.cpnts = before.cpnts; // the rule components were consumed
        EXPECT_EQ(after, before);
        freeChain(b);
    }
}

// Components of one cell: (left, top, right, bottom) each.
struct CellCase {
    const char* name;
    std::vector<std::vector<int>> cpnts;
    std::vector<int> charsPerLine; // in line order
    int leftInList;
};

TEST_F(TableTest, ComponentsOfACellBecomeItsLinesAndCharacters)
{
    const std::vector<CellCase> cases = {
        {"overlapping boxes are one character", {{110, 110, 120, 130}, {118, 125, 126, 140}}, {1}, 0},
        {"side by side within the reach: two characters of one line", {{110, 110, 120, 130}, {140, 112, 150, 130}}, {2}, 0},
        {"no shared row: two lines", {{110, 110, 120, 130}, {110, 150, 120, 170}}, {1, 1}, 0},
        {"touching the cell's edge counts as inside, wholly outside stays", {{90, 110, 100, 130}, {50, 110, 60, 130}}, {1}, 1},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Live before = live();
        OCN_SUBBLOCK* s = ocn_subblock_alloc();
        s->box = s->deskew_box = {100, 100, 300, 300};
        OCN_CPNT head{};
        OCN_CPNT* tail = &head;
        for (const auto& r : c.cpnts) {
            OCN_CPNT* x = makeCpnt(r[0], r[1], r[2], r[3]);
            tail->next = tail->link = x;
            tail = x;
        }
        EXPECT_EQ(find_sblk_cpnt(s, &head, kCharSize, 0), 1);
        std::vector<int> got;
        for (OCN_LINE* l : linesOf(s->line_list)) {
            int n = 0;
            for (OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                ++n;
            got.push_back(n);
        }
        EXPECT_EQ(got, c.charsPerLine);
        EXPECT_EQ(s->line_count, c.charsPerLine.size());
        EXPECT_EQ(static_cast<int>(listOf(head.next).size()), c.leftInList);
        ocn::freeCpntList(head.next);
        ocn_subblock_free(s);
        EXPECT_EQ(live(), before);
    }
    // A component across two cells goes to the first that it touches.
    OCN_SUBBLOCK* a = ocn_subblock_alloc();
    OCN_SUBBLOCK* b = ocn_subblock_alloc();
    a->box = a->deskew_box = {100, 100, 200, 200};
    b->box = b->deskew_box = {200, 100, 300, 200};
    OCN_CPNT head{};
    head.next = head.link = makeCpnt(190, 120, 210, 140);
    find_sblk_cpnt(a, &head, kCharSize, 0);
    find_sblk_cpnt(b, &head, kCharSize, 0);
    EXPECT_EQ(a->line_count, 1);
    EXPECT_EQ(b->line_count, 0);
    ocn_subblock_free(a);
    ocn_subblock_free(b);
}

// A page with text above and below a 3 x 4 ruled table with words in every
// cell: rules crossing, or vertical rules stopping 7 px short of the
// horizontal ones; one inner vertical piece left out.
struct PageTableCase {
    const char* name;
    bool gap;
    size_t cells;
    int shortBy;
};

const int rowsAt[] = {900, 1050, 1200, 1350};
const int colsAt[] = {300, 700, 1100, 1500, 1900};

// Text above and below a 3 x 4 ruled table with two words in every cell;
// false when the face is missing.
bool composeTablePage(PageComposer& pc, bool gap, int shortBy)
{
    if (pc.addText({300, 300, 1900, 700}, Font::LiberationSerif, 10, false) < 0)
        return false;
    for (int y : rowsAt)
        pc.addRule({299, y - 1, 1901, y + 1});
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 5; ++k)
            if (!(gap && r == 1 && k == 2))
                pc.addRule({colsAt[k] - 1, rowsAt[r] - 1 + shortBy, colsAt[k] + 1, rowsAt[r + 1] + 1 - shortBy});
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            pc.addText({colsAt[k] + 30, rowsAt[r] + 20, colsAt[k + 1] - 30, rowsAt[r + 1] - 20}, Font::LiberationSerif, 10,
                       false, 1, 0, 2, static_cast<unsigned>(3 + r * 4 + k));
    pc.addText({300, 1500, 1900, 1900}, Font::LiberationSerif, 10, false, 1, 0, 0, 9);
    return true;
}

TEST_F(TableTest, RenderedTablePagesThroughTheTableMode)
{
    const PageTableCase cases[] = {{"closed 3 x 4 table", false, 12, 0},
                                   {"vertical rules short of the horizontal ones", false, 12, 7},
                                   {"one inner rule piece left out", true, 11, 0},
                                   {"one inner piece left out, rules short", true, 11, 7}};
    for (const PageTableCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageComposer pc(300);
        if (!composeTablePage(pc, c.gap, c.shortBy))
            FAIL() << "font not installed (scripts/deps.sh installs it)";
        const Live before = live();
        OCN_IMAGE image = imageOf(pc.page().page, 300);
        OCN_BLOCK* block = pageBlock(image);
        ASSERT_EQ(PerformPreProcess(5, &image, block), 1);
        // The text around the table: sub-blocks of the analysed block.
        ASSERT_NE(block->sblk_list, nullptr);
        for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
            EXPECT_TRUE(s->box.bottom < 900 || s->box.top > 1350) << s->box.top << ".." << s->box.bottom;
        ASSERT_NE(block->next, nullptr);
        const OCN_BLOCK* t = block->next;
        EXPECT_EQ(t->type, 2);
        EXPECT_EQ(t->next, nullptr);
        std::vector<const OCN_SUBBLOCK*> cells;
        for (const OCN_SUBBLOCK* s = t->sblk_list; s; s = s->next)
            cells.push_back(s);
        ASSERT_EQ(cells.size(), c.cells);
        size_t k = 0;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 4; ++col) {
                int right = colsAt[col + 1];
                if (c.gap && r == 1 && col == 1)
                    right = colsAt[++col + 1]; // the two cells beside the missing piece are one
                const OCN_SUBBLOCK* s = cells[k++];
                SCOPED_TRACE(k);
                // Where rules cross, the quarter-turned rule search lends an
                // inner vertical rule up to 10 px of the crossing rules on one
                // side, moving its centre by up to 6 px.
                const int across = c.shortBy ? 3 : 6;
                EXPECT_NEAR(s->box.left, colsAt[c.gap && r == 1 && col == 2 ? 1 : col], across);
                EXPECT_NEAR(s->box.right, right, across);
                EXPECT_NEAR(s->box.top, rowsAt[r], 3);
                EXPECT_NEAR(s->box.bottom, rowsAt[r + 1], 3);
                EXPECT_EQ(s->type, 3);
                EXPECT_GE(s->line_count, 1);
                EXPECT_GE(s->char_count, 4); // two short words
                for (OCN_LINE* l = s->line_list; l; l = l->next)
                    for (OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                        EXPECT_TRUE(ch->box.left >= s->box.left && ch->box.right <= s->box.right &&
                                    ch->box.top >= s->box.top && ch->box.bottom <= s->box.bottom);
            }
        freeChain(block);
        EXPECT_EQ(live(), before);
    }
}

// The engine's front with only the table layout flag: the page block comes
// back followed by one table block of the twelve cells, in row order, each
// with its words, in the page's frame.
class TableEntryTest : public suite::test::SandboxTest {
 protected:
    void SetUp() override { ASSERT_EQ(QX_InitialDUVADSystem(55, sandbox.path("dbs/").c_str()), 1); }
    void TearDown() override { QX_TerminateDUVADSystem(); }
};

// Layout alone gives each cell its components as lines and characters; with
// recognition the cells' characters read the words written in them.
TEST_F(TableEntryTest, TheTableFlagGivesATableBlockOfCells)
{
    for (const int flags : {0x40000, 0x40100}) {
        SCOPED_TRACE(flags);
        PageComposer pc(300);
        if (!composeTablePage(pc, false, 0))
            FAIL() << "font not installed (scripts/deps.sh installs it)";
        BitPage& page = pc.page().page;
        OCN_PAGE_IMAGE image{static_cast<uint32_t>(page.width), static_cast<uint32_t>(page.height),
                             static_cast<uint32_t>(page.rowBytes), 1, 300, 300, page.bits.data()};
        OCN_BLOCK* block = ocn_block_alloc();
        block->box = {0, 0, static_cast<int16_t>(page.width - 1), static_cast<int16_t>(page.height - 1)};
        ASSERT_EQ(OCN_ProcessBlock(flags, &image, block, OCN_LANG_ENGLISH), 1);
        ASSERT_NE(block->next, nullptr);
        const OCN_BLOCK* t = block->next;
        EXPECT_EQ(t->type, 2);
        std::vector<const OCN_SUBBLOCK*> cells;
        for (const OCN_SUBBLOCK* s = t->sblk_list; s; s = s->next)
            cells.push_back(s);
        ASSERT_EQ(cells.size(), 12u);
        size_t chars = 0, edits = 0;
        for (size_t k = 0; k < cells.size(); ++k) {
            SCOPED_TRACE(k);
            const int r = static_cast<int>(k) / 4, col = static_cast<int>(k) % 4;
            EXPECT_EQ(cells[k]->type, 3);
            EXPECT_NEAR(cells[k]->box.top, rowsAt[r], 3);
            EXPECT_NEAR(cells[k]->box.bottom, rowsAt[r + 1], 3);
            EXPECT_NEAR(cells[k]->box.left, colsAt[col], 6);
            EXPECT_NEAR(cells[k]->box.right, colsAt[col + 1], 6);
            EXPECT_GE(cells[k]->char_count, 4);
            if (!(flags & 0x100))
                continue;
            std::u32string want, got;
            for (const GlyphBox& g : pc.page().glyphs) {
                const int x = (g.left + g.right) / 2, y = (g.top + g.bottom) / 2;
                if (g.code != U' ' && x > colsAt[col] && x < colsAt[col + 1] && y > rowsAt[r] && y < rowsAt[r + 1])
                    want += g.code;
            }
            for (const OCN_LINE* l = cells[k]->line_list; l; l = l->next)
                for (const OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                    if (ch->codes[0] != 0 && ch->codes[0] != ' ')
                        got += ch->codes[0];
            ASSERT_FALSE(want.empty());
            chars += want.size();
            edits += glyphon::testkit::editDistance(want, got);
        }
        if (flags & 0x100) {
            std::printf("table cells read: %zu of %zu characters wrong (%.2f %%)\n", edits, chars,
                        100.0 * static_cast<double>(edits) / static_cast<double>(chars));
            EXPECT_LE(edits * 50, chars); // 2 %
        }
        freeChain(block);
    }
}

TEST_F(TableTest, AVerticalRuleCrossingAHorizontalOneStaysWhole)
{
    BitPage page(800, 800);
    auto fill = [&](int l, int t, int r, int b) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                page.bits[static_cast<size_t>(y * page.rowBytes + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    };
    fill(100, 299, 700, 301);
    fill(100, 499, 700, 501);
    fill(400, 100, 402, 600);
    OCN_IMAGE image = imageOf(page, 300);
    OCN_BLOCK* block = pageBlock(image);
    OCN_CPNT head{};
    const OCN_RECT whole{0, 0, 799, 799};
    ASSERT_EQ(ObtainComponentList(&image, &whole, block->param, &head, 1), 1);
    // No one-row scraps of the vertical rule: its piece between the two
    // horizontal rules is one tall component.
    int scraps = 0, tall = 0;
    for (OCN_CPNT* c = head.next; c; c = c->next) {
        scraps += c->box.top == c->box.bottom && c->box.right - c->box.left < 10;
        tall += c->box.left >= 395 && c->box.right <= 405 && c->box.top <= 320 && c->box.bottom >= 480;
    }
    EXPECT_EQ(scraps, 0);
    EXPECT_EQ(tall, 1);
    ocn::freeCpntList(head.next);
    ocn_block_free(block);
}

TEST_F(TableTest, TableModeReportsAFailedExtraction)
{
    BitPage page(200, 200);
    OCN_IMAGE image = imageOf(page, 300);
    OCN_BLOCK* block = pageBlock(image);
    image.pixels = nullptr;
    EXPECT_EQ(PerformPreProcess(5, &image, block), -1);
    EXPECT_EQ(block->next, nullptr);
    EXPECT_EQ(block->sblk_list, nullptr);
    ocn_block_free(block);
}

} // namespace
