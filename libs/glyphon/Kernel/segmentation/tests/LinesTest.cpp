// Line extraction: windows of hand-placed components cut into lines, with the
// band a component goes to, what small components do, the one-line, table and
// no-line cases, a second cut and a window reaching past the profile.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/segmentation/Lines.h"

#include <algorithm>

namespace segtest {
namespace {

struct R {
    int x1, y1, x2, y2;
};

// Rows (or columns) of 30 x 30 characters, 40 pixels apart along, `step`
// apart across, starting at 100.
std::vector<R> grid(int rows, int perRow, bool vertical, int step = 50)
{
    std::vector<R> v;
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < perRow; ++i) {
            const int along = 100 + 40 * i, across = 100 + step * r;
            v.push_back(vertical ? R{across, along, across + 29, along + 29} : R{along, across, along + 29, across + 29});
        }
    return v;
}

struct LineCase {
    const char* name;
    int dir;        // attribute 5
    int type;       // attribute 6
    int oneLine;    // attribute 3
    int table;      // attribute 7
    std::vector<R> cpnts;
    std::vector<R> small;
    int maxPage;    // 0 keeps the parameter
    // Expected: per line in list order, its components and its first across
    // position; the window's region type, direction letter, loose and small
    // components left.
    std::vector<std::pair<int, int>> lines;
    int typeAfter, kind, loose, smallLeft;
};

std::vector<R> join(std::vector<R> a, const std::vector<R>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<LineCase>& lineCases()
{
    static const std::vector<LineCase> cases = {
        {"ThreeRowsTopToBottom", 1, 1, 0, 0, grid(3, 5, false), {}, 0, {{5, 100}, {5, 150}, {5, 200}}, 1, 'h', 0, 0},
        {"ThreeColumnsRightToLeft", 2, 1, 0, 0, grid(3, 4, true), {}, 0, {{4, 200}, {4, 150}, {4, 100}}, 1, 'v', 0, 0},
        // A narrow stroke across the gap between two rows goes to the upper band.
        {"SpanningGoesUp", 1, 2, 0, 0, join(grid(2, 5, false), {{400, 110, 402, 160}}), {}, 0, {{6, 100}, {5, 150}},
         2, 'h', 0, 0},
        // ... and in vertical text to the band further right.
        {"SpanningGoesRight", 2, 2, 0, 0, join(grid(2, 5, true), {{110, 400, 160, 402}}), {}, 0,
         {{6, 110}, {5, 100}}, 2, 'v', 0, 0},
        // A 2 x 2 dot stays; a 3 x 3 dot joins only inside a band; a 6 x 6 speck
        // joins up to size_margin outside the band.
        {"SmallComponents", 1, 1, 0, 0, grid(2, 5, false),
         {{120, 132, 121, 133}, {130, 140, 132, 142}, {140, 120, 142, 122}, {200, 131, 205, 136}}, 0,
         {{7, 100}, {5, 150}}, 1, 'h', 0, 2},
        // A full stop at the far end of the cell after a column's (a row's)
        // last character begins within a character size (30) of it and ends
        // past that: it joins the line. A speck that begins further off stays.
        {"MarkClosingAColumn", 2, 1, 0, 0, grid(2, 5, true), {{151, 316, 155, 320}, {101, 330, 105, 334}}, 0,
         {{6, 150}, {5, 100}}, 1, 'v', 0, 1},
        {"MarkClosingARow", 1, 1, 0, 0, grid(2, 5, false), {{316, 124, 320, 128}, {330, 174, 334, 178}}, 0,
         {{6, 100}, {5, 150}}, 1, 'h', 0, 1},
        // Too thick for a text line: no band, the window is no text.
        {"ThickOnlyComponent", 1, 1, 0, 0, {{100, 100, 129, 250}}, {}, 0, {}, 5, 0, 1, 0},
        {"OneLineWithoutDirection", 3, 1, 1, 0, grid(2, 3, false), {}, 0, {{0, 0}}, 1, 0, 0, 0},
        {"EmptyTableKeepsDirection", 1, 1, 0, 1, {}, {}, 0, {}, 1, 'h', 0, 0},
        {"NoDirectionNoLines", 4, 1, 0, 0, grid(1, 3, false), {}, 0, {}, 1, 255, 3, 0},
        // Rows past the profile pile into its last entry and make a band that
        // no component meets: it makes no line.
        {"PastTheProfile", 1, 1, 0, 0, join(grid(1, 5, false), {{100, 260, 129, 289}, {140, 260, 169, 289}}), {}, 250,
         {{5, 100}}, 1, 'h', 2, 0},
    };
    return cases;
}

class Lines : public WindowTest, public ::testing::WithParamInterface<LineCase> {};

seg_component* linesListOf(const std::vector<R>& rs)
{
    seg_component* first = nullptr;
    seg_component* tail = nullptr;
    for (const R& r : rs) {
        seg_component* c = comp(r.x1, r.y1, r.x2, r.y2);
        c->lpNext = c->lpNext2 = nullptr;
        (tail ? tail->lpNext = tail->lpNext2 = c : first = c);
        tail = c;
    }
    return first;
}

int cpntCount(const seg_component* c)
{
    int n = 0;
    for (; c && !OCR_ALLOC_FAILED(c); c = c->lpNext)
        ++n;
    return n;
}

TEST_P(Lines, CutsTheWindow)
{
    const LineCase& k = GetParam();
    if (k.maxPage)
        p.max_page_size = k.maxPage;
    OCR_SUBBLOCK* s = emptyWindow({90, 90, 400, 400}, p, k.type, k.dir);
    s->nCharSize = 30;
    if (k.oneLine)
        set_attribute(OCR_ATTR_REGION_MODE, s->attri, 1);
    if (k.table)
        set_attribute(OCR_ATTR_TABLE, s->attri, 1);
    set_attribute(OCR_ATTR_DATA_TYPE, s->attri, 40);
    s->lpCpnt = linesListOf(k.cpnts);
    s->lpSmallCpnt = linesListOf(k.small);
    const int before = OCR_PoolFreeCount(OCR_POOL_LINE);

    OCR_LINE* first = nullptr;
    ASSERT_EQ(seg_cut_line(nullptr, s, &first), 1);
    EXPECT_EQ(first, s->lpLine);
    std::vector<std::pair<int, int>> got;
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        if (k.oneLine) {
            got.push_back({l->nCharCount, 0});
            EXPECT_EQ(cpntCount(l->lpCpnt), static_cast<int>(k.cpnts.size()));
            EXPECT_EQ(l->nDirection, 0);
            continue;
        }
        got.push_back({l->nCharCount, k.dir == 2 ? l->coord.left : l->coord.top});
        EXPECT_EQ(cpntCount(l->lpCpnt), l->nCharCount);
        EXPECT_EQ(l->nDirection, k.dir == 2 ? 'v' : 'h');
        EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, l->attri, nullptr), 40);
        EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, l->attri, nullptr), k.dir);
        EXPECT_EQ(l->nState, 1u);
        EXPECT_GT(l->nPresentHigh, 0);
    }
    EXPECT_EQ(got, k.lines);
    if (!k.oneLine) {
        EXPECT_EQ(s->nLineCount, static_cast<int>(k.lines.size()));
    }
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, s->attri, nullptr), k.typeAfter);
    if (!k.oneLine) {
        EXPECT_EQ(s->nKind, k.kind);
    }
    EXPECT_EQ(cpntCount(s->lpCpnt), k.loose);
    EXPECT_EQ(cpntCount(s->lpSmallCpnt), k.smallLeft);

    // A second cut gives the same lines and frees the first ones.
    if (!k.oneLine) {
        ASSERT_EQ(seg_cut_line(nullptr, s, &first), 1);
        std::vector<std::pair<int, int>> again;
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            again.push_back({l->nCharCount, k.dir == 2 ? l->coord.left : l->coord.top});
        EXPECT_EQ(again, k.lines);
        EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_LINE), before - static_cast<int>(k.lines.size()));
    }
    subblock_free(s);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_LINE), before);
}

INSTANTIATE_TEST_SUITE_P(Table, Lines, ::testing::ValuesIn(lineCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, LineRecordsExhaustedLoseNoComponent)
{
    OCR_SUBBLOCK* s = emptyWindow({90, 90, 400, 400}, p, 1, 1);
    s->nCharSize = 30;
    s->lpCpnt = linesListOf(grid(3, 5, false));
    {
        Drained<OCR_LINE> lines(line_alloc, line_free, 1);
        OCR_LINE* first = nullptr;
        EXPECT_EQ(seg_cut_line(nullptr, s, &first), -1);
        int held = cpntCount(s->lpCpnt);
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            held += cpntCount(l->lpCpnt);
        EXPECT_EQ(held, 15);
    }
    subblock_free(s);
}

TEST_F(WindowTest, DirectionByProjection)
{
    struct Case {
        const char* name;
        std::vector<R> cpnts;
        int result;
    };
    const std::vector<Case> cases = {
        {"one horizontal line", grid(1, 8, false), 1},
        {"horizontal rows, wide line gaps", grid(3, 8, false, 50), 1},
        {"vertical columns", grid(3, 8, true, 50), 2},
        {"nothing", {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seg_Word* w = word_alloc();
        w->lpCpnt = linesListOf(c.cpnts);
        OCR_SUBBLOCK* s = emptyWindow({90, 90, 500, 500}, p);
        s->nCharSize = 30;
        s->lpWord = c.cpnts.empty() ? nullptr : w;
        EXPECT_EQ(calculate_direction_by_projection(s), c.result);
        if (c.cpnts.empty())
            word_free(w);
        subblock_free(s);
    }
    EXPECT_EQ(calculate_direction_by_projection(nullptr), 4);
    int a = 0;
    EXPECT_EQ(get_average_size_and_gap(1, 30, &a, nullptr), 0);
}


// Rows whose descenders touch the next row make one band: the line re-check
// cuts a band 2.3 row sizes thick into two lines and one 2.4 thick into three
// (three rows of 21 or 22 pixels, 3 pixels apart), then orders them.
TEST_F(WindowTest, LinePostSplitsThickLines)
{
    struct Case {
        int rowHeight, rows, lines;
    };
    for (const Case& k : {Case{21, 3, 5}, Case{22, 3, 6}, Case{30, 1, 4}}) {
        SCOPED_TRACE(k.rowHeight);
        std::vector<R> rs = grid(3, 5, false);
        for (int r = 0; r < k.rows; ++r)
            for (int i = 0; i < 5; ++i) {
                const int x = 100 + 40 * i, y = 260 + r * (k.rowHeight + 3);
                rs.push_back({x, y, x + k.rowHeight - 1, y + k.rowHeight - 1});
                if (r + 1 < k.rows && i < 3) // a descender reaching into the next row
                    rs.push_back({x + 10, y + k.rowHeight - 6, x + 17, y + k.rowHeight + 7});
            }
        OCR_SUBBLOCK* s = emptyWindow({90, 90, 400, 400}, p, 1, 1);
        s->nCharSize = 30;
        s->lpCpnt = linesListOf(rs);
        OCR_LINE* first = nullptr;
        ASSERT_EQ(seg_cut_line(nullptr, s, &first), 1);
        ASSERT_EQ(s->nLineCount, 4);
        EXPECT_EQ(Line_Post(nullptr, s, 0), -2);
        EXPECT_EQ(Line_Post(nullptr, s, 1), 1);
        std::vector<int> tops;
        int held = cpntCount(s->lpCpnt);
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
            tops.push_back(l->coord.top);
            held += cpntCount(l->lpCpnt);
            EXPECT_EQ(cpntCount(l->lpCpnt), l->nCharCount);
        }
        EXPECT_EQ(static_cast<int>(tops.size()), k.lines);
        EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
        EXPECT_EQ(held, static_cast<int>(rs.size()));
        subblock_free(s);
    }
}

TEST_F(WindowTest, ComponentBelongsToABand)
{
    struct Case {
        int lo, hi, result;
    };
    // Band 100..130.
    for (const Case& k : {Case{90, 99, 0}, Case{131, 140, 0}, Case{105, 125, 1}, Case{90, 140, 1}, Case{110, 150, 1},
                          Case{120, 150, 0}, Case{80, 120, 1}, Case{80, 105, 0}}) {
        seg_component* c = comp(0, k.lo, 10, k.hi);
        EXPECT_EQ(in_line('h', c, 130, 100, 0), k.result) << k.lo << ".." << k.hi;
        cpnt_free(c);
    }
}

} // namespace
} // namespace segtest
