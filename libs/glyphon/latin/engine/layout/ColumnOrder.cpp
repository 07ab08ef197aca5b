// Reading order of a block's sub-blocks across columns. The pairwise order
// of the merge step reads a sub-block before another when it starts higher
// and further left, which on a page of columns cut into several pieces each
// alternates between the columns. Here the sub-blocks are cut recursively:
// first into columns at white gutters that run through the whole set, read
// left to right, then into bands at white rows, read top to bottom; each
// column and band is cut again. Headings and captions across the columns
// make bands of their own between the column sets, and pictures keep their
// place like any sub-block. A set that cannot be cut keeps the order it had,
// except that pieces of one row are read left to right.
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <vector>

namespace {

using namespace ocn_param;

// A gutter between columns is at least this many character sizes of white;
// narrower white runs are word spaces or the room beside list marks.
constexpr int kGutterInCharSizes = 1;
// Any white row parts two bands.
constexpr int kBandGap = 1;
// Deeper cuts than this keep the order they have (the sets only shrink, so
// this is a guard against a pathological chain, never reached on pages).
constexpr int kMaxDepth = 64;

struct Piece {
    OCN_SUBBLOCK* sblk;
    OCN_RECT r;
};

using Pieces = std::vector<Piece>;

int lo(const OCN_RECT& r, bool x) { return x ? r.left : r.top; }
int hi(const OCN_RECT& r, bool x) { return x ? r.right : r.bottom; }

// The set parted at every white run of at least `gap` along x (columns) or
// y (bands), the parts in increasing position, each keeping the set's order.
std::vector<Pieces> cut(const Pieces& set, bool x, int gap)
{
    std::vector<size_t> byStart(set.size());
    for (size_t k = 0; k < set.size(); ++k)
        byStart[k] = k;
    std::stable_sort(byStart.begin(), byStart.end(),
                     [&](size_t a, size_t b) { return lo(set[a].r, x) < lo(set[b].r, x); });
    std::vector<int> partOf(set.size(), 0);
    int part = 0, end = hi(set[byStart[0]].r, x);
    for (size_t k : byStart) {
        if (lo(set[k].r, x) - end - 1 >= gap)
            ++part;
        end = std::max(end, hi(set[k].r, x));
        partOf[k] = part;
    }
    std::vector<Pieces> parts(static_cast<size_t>(part + 1));
    for (size_t k = 0; k < set.size(); ++k)
        parts[static_cast<size_t>(partOf[k])].push_back(set[k]);
    return parts;
}

// Whether every two pieces share rows by more than half the lower one's
// height: pieces of one text row.
bool oneRow(const Pieces& set)
{
    for (size_t a = 0; a < set.size(); ++a)
        for (size_t b = a + 1; b < set.size(); ++b) {
            const OCN_RECT &p = set[a].r, &q = set[b].r;
            const int shared = std::min(p.bottom, q.bottom) - std::max(p.top, q.top) + 1;
            const int lower = std::min(p.bottom - p.top + 1, q.bottom - q.top + 1);
            if (2 * shared <= lower)
                return false;
        }
    return true;
}

// Bands that lie in one set of columns are one band again: the lines of
// columns set on one grid leave white rows across all of them wherever
// their sub-blocks happen to end together, and reading band by band there
// would go left, right, left, right. Two neighbouring bands join when the
// columns of one run on through the other (their union has as many
// columns as the one with more, at least two) and either both are in
// columns or the white between them is narrower than a gutter: the end of
// one column below the others joins them, while a heading or a caption set
// apart by more white keeps its band even where it lies inside a column.
std::vector<Pieces> joinColumnBands(std::vector<Pieces> bands, int gutter)
{
    std::vector<Pieces> joined;
    int lastBottom = 0;
    for (Pieces& band : bands) {
        int top = band.front().r.top, bottom = band.front().r.bottom;
        for (const Piece& p : band) {
            top = std::min<int>(top, p.r.top);
            bottom = std::max<int>(bottom, p.r.bottom);
        }
        if (!joined.empty()) {
            Pieces both = joined.back();
            both.insert(both.end(), band.begin(), band.end());
            const size_t columns = cut(both, true, gutter).size();
            const size_t above = cut(joined.back(), true, gutter).size(), below = cut(band, true, gutter).size();
            const bool close = top - lastBottom - 1 < gutter;
            if (columns >= 2 && columns == std::max(above, below) && ((above >= 2 && below >= 2) || close)) {
                joined.back() = std::move(both);
                lastBottom = std::max(lastBottom, bottom);
                continue;
            }
        }
        joined.push_back(std::move(band));
        lastBottom = bottom;
    }
    return joined;
}

void order(Pieces& set, int gutter, int depth)
{
    if (set.size() < 2)
        return;
    if (depth < kMaxDepth) {
        for (const bool x : {true, false}) {
            std::vector<Pieces> parts = cut(set, x, x ? gutter : kBandGap);
            if (!x)
                parts = joinColumnBands(std::move(parts), gutter);
            if (parts.size() < 2)
                continue;
            set.clear();
            for (Pieces& p : parts) {
                order(p, gutter, depth + 1);
                set.insert(set.end(), p.begin(), p.end());
            }
            return;
        }
    }
    if (oneRow(set))
        std::stable_sort(set.begin(), set.end(), [](const Piece& a, const Piece& b) { return a.r.left < b.r.left; });
}

} // namespace

int OrderSblkByColumns(OCN_BLOCK* block)
{
    if (!block || !block->sblk_list)
        return 1;
    Pieces set;
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        set.push_back({s, s->deskew_box});
    // An empty rectangle (a sub-block without extent) would stretch a cut:
    // such a sub-block stays after the one it followed.
    Pieces placed, loose;
    for (const Piece& p : set)
        (p.r.left <= p.r.right && p.r.top <= p.r.bottom ? placed : loose).push_back(p);
    const int gutter = std::max(1, kGutterInCharSizes * block->param[char_size]);
    order(placed, gutter, 0);
    OCN_SUBBLOCK head{};
    OCN_SUBBLOCK* tail = &head;
    for (const Piece& p : placed) {
        tail->next = p.sblk;
        tail = p.sblk;
    }
    for (const Piece& p : loose) {
        tail->next = p.sblk;
        tail = p.sblk;
    }
    tail->next = nullptr;
    block->sblk_list = head.next;
    // The joins of overlapping sub-blocks append lines without ordering them.
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        if (s->type != 4 && s->line_list) {
            OCN_LINE lines{};
            lines.next = s->line_list;
            LineSort(&lines);
            s->line_list = lines.next;
        }
    return 1;
}
