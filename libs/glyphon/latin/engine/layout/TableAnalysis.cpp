// Ruled tables, first half: rule components become rule lines of pieces,
// crossing lines are grouped into tables, a grid of cells is laid between
// neighbouring rules of each group and merged across borders not drawn.
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/latin/engine/layout/TableGrid.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

using namespace ocn_param;

// Lines a direction, entry 0 left empty.
constexpr int kLineSlots = 200;
// Slot 0 stays empty, so lines are numbered 1 to 199.
constexpr int kMaxLines = kLineSlots - 1;
// How far a component's centre may lie from a line's position and still join it.
constexpr int kJoinDistance = 14;
// Tolerance of the piece and vertical-line joins.
constexpr int kPieceTol = 8;
// Reach of a perpendicular line's extent in the crossing search.
constexpr int kCrossReach = 15;

// Compares the distance between centres, less tol, with half the summed lengths; in effect a gap
// of about tol still counts as near. For 0..100 and 108..200 with tol 8, 103 - 8 = 95 is below 96,
// so they are near; for 0..100 and 110..200, 96 is not below 95.
bool nearIv(int a1, int a2, int b1, int b2, int tol)
{
    return std::abs(((a1 + a2) >> 1) - ((b1 + b2) >> 1) + 1) - tol < (((a2 - a1) + (b2 - b1)) >> 1);
}

// Both directions must be near, so a rule that stops slightly short of the other still counts as
// crossing it.
bool crosses(const OCN_RULE_PIECE& s, const OCN_RULE_PIECE& t, int tol)
{
    return nearIv(s.left, s.right, t.left, t.right, tol) && nearIv(s.top, s.bottom, t.top, t.bottom, tol);
}

// Besides being near, the first interval must cover more than a quarter of the second, so the
// argument order matters: callers pass the cell side second. Against 0..99 the quarter is 25;
// 0..24 covers 25 and fails, 0..25 covers 26 and passes.
bool nodeOverlap(int a1, int a2, int b1, int b2, int tol)
{
    return std::abs(((a1 + a2) >> 1) - ((b1 + b2) >> 1) + 1) - tol < (((a2 - a1) + (b2 - b1) + 2) >> 1) &&
           ((b2 - b1 + 1) >> 2) < std::min(a2, b2) - std::max(a1, b1) + 1;
}

// Along the line and across it, for either direction.
struct Axis {
    // True for horizontal lines: along then means left to right and across means top to bottom.
    // False swaps the two.
    bool h;
    int alongLo(const OCN_CPNT_RECT& r) const { return h ? r.left : r.top; }
    int alongHi(const OCN_CPNT_RECT& r) const { return h ? r.right : r.bottom; }
    int acrossLo(const OCN_CPNT_RECT& r) const { return h ? r.top : r.left; }
    int acrossHi(const OCN_CPNT_RECT& r) const { return h ? r.bottom : r.right; }
    int alongLo(const OCN_RULE_PIECE& p) const { return h ? p.left : p.top; }
    int alongHi(const OCN_RULE_PIECE& p) const { return h ? p.right : p.bottom; }
};

OCN_RULE_PIECE pieceOf(const OCN_CPNT_RECT& r) { return {r.left, r.top, r.right, r.bottom, 0}; }

void widen(OCN_RULE_PIECE& p, const OCN_RULE_PIECE& q)
{
    p.left = std::min(p.left, q.left);
    p.top = std::min(p.top, q.top);
    p.right = std::max(p.right, q.right);
    p.bottom = std::max(p.bottom, q.bottom);
}

// An extent is stored as left, top, right, bottom, so the across range of a horizontal line is
// entries 1 and 3 and that of a vertical line entries 0 and 2.
void widen(int16_t* extent, const OCN_RULE_PIECE& q)
{
    extent[0] = std::min(extent[0], q.left);
    extent[1] = std::min(extent[1], q.top);
    extent[2] = std::max(extent[2], q.right);
    extent[3] = std::max(extent[3], q.bottom);
}

// The cast drops the fraction: 0.25 * 110 + 0.75 * 100 = 102.5 becomes 102.
int16_t weighted(float wa, int a, float wb, int b) { return static_cast<int16_t>(wa * a + wb * b); }

// The rule lines of one analysis; their components are consumed with them.
struct RuleLines {
    // Sized once to the slot count and indexed by line number. The live lines are 1 to hcount or
    // vcount, and the slots after them are blank once buildLines has finished.
    std::vector<OCN_NODE_HEAD> h, v;
    int hcount = 0, vcount = 0;

    RuleLines() : h(kLineSlots), v(kLineSlots) {}
    ~RuleLines()
    {
        for (auto* nodes : {&h, &v})
            for (OCN_NODE_HEAD& n : *nodes)
                ocn::freeCpntList(n.cpnt_list);
    }
    // The destructor frees the component lists, so a copy would free them a second time.
    RuleLines(const RuleLines&) = delete;
    RuleLines& operator=(const RuleLines&) = delete;

    std::vector<OCN_NODE_HEAD>& of(bool horizontal) { return horizontal ? h : v; }
};

// Stable order of a component list by its centre across the lines.
OCN_CPNT* sortLineCpnt(bool horizontal, OCN_CPNT* list)
{
    // buildLines compares a component with the newest line alone, so it depends on this order. An
    // empty list comes back as nullptr.
    std::vector<OCN_CPNT*> all;
    for (OCN_CPNT* c = list; c; c = c->next)
        all.push_back(c);
    const Axis ax{horizontal};
    std::stable_sort(all.begin(), all.end(), [&](const OCN_CPNT* a, const OCN_CPNT* b) {
        return ((ax.acrossLo(a->deskew_box) + ax.acrossHi(a->deskew_box)) >> 1) <
               ((ax.acrossLo(b->deskew_box) + ax.acrossHi(b->deskew_box)) >> 1);
    });
    OCN_CPNT head{};
    OCN_CPNT* tail = &head;
    for (OCN_CPNT* c : all) {
        tail->next = tail->link = c;
        tail = c;
    }
    tail->next = tail->link = nullptr;
    return head.next;
}

// True when some piece of one line shares a coordinate with some piece of the other along their
// direction. Ends count as shared: 0..50 and 50..90 are connected.
bool nodeConnected(const std::vector<OCN_NODE_HEAD>& nodes, int i, int j, bool horizontal)
{
    for (const OCN_RULE_PIECE& s : nodes[i].piece_list)
        for (const OCN_RULE_PIECE& t : nodes[j].piece_list)
            if (horizontal ? (t.left <= s.right && s.left <= t.right) : (t.top <= s.bottom && s.top <= t.bottom))
                return true;
    return false;
}

// Lines of one direction from the block's sorted rule list; components past
// the last line slot stay in the list.
int buildLines(OCN_BLOCK* block, RuleLines& lines, bool horizontal)
{
    const Axis ax{horizontal};
    std::vector<OCN_NODE_HEAD>& nodes = lines.of(horizontal);
    // A reference to the block's own field, so taking a component off also advances the block's
    // list, and what is left when the slots run out is still there.
    OCN_CPNT*& list = horizontal ? block->hline_list : block->vline_list;
    int count = 0;
    while (OCN_CPNT* c = list) {
        const OCN_CPNT_RECT& d = c->deskew_box;
        // cy is the centre in deskewed coordinates and decides the joins; py is the same centre in
        // the original box and is just averaged along with it.
        const int cy = (ax.acrossLo(d) + ax.acrossHi(d)) >> 1;
        const int py = (ax.acrossLo(c->box) + ax.acrossHi(c->box)) >> 1;
        const int w = ax.alongHi(d) - ax.alongLo(d) + 1;
        bool join = false;
        if (count > 0) {
            const OCN_NODE_HEAD& n = nodes[count];
            const int p = n.deskew_pos;
            const int lo = ax.acrossLo(d), hi = ax.acrossHi(d);
            // Three ways to join: the centre is close to the line, the line runs through the
            // component, or one of its edges is close. With the line at 100, a component across
            // 110..130 has its centre 20 away but its edge 10 away, and joins.
            join = std::abs(cy - p) <= kJoinDistance || (lo <= p && p <= hi) ||
                   std::min(std::abs(p - lo), std::abs(p - hi)) <= kJoinDistance;
            if (!join && !horizontal)
                join = nearIv(d.left, d.right, n.extent[0], n.extent[2], kPieceTol);
        }
        if (join) {
            OCN_NODE_HEAD& n = nodes[count];
            const OCN_RULE_PIECE cp = pieceOf(d);
            OCN_RULE_PIECE& s = n.piece_list.front();
            // Just the front piece, the latest one started, is tried here. Pieces that overlap
            // without having met this way are merged later by finalTableLine.
            if (nearIv(ax.alongLo(cp), ax.alongHi(cp), ax.alongLo(s), ax.alongHi(s), kPieceTol))
                widen(s, cp);
            else
                n.piece_list.insert(n.piece_list.begin(), cp);
            widen(n.extent, cp);
            const int L = n.length;
            const float share = static_cast<float>(w) / static_cast<float>(L + w);
            // The position moves in proportion to length: a line of 300 at 100 joined by a
            // component of 100 at 110 moves to 102. A component that makes up a tenth or less of
            // the total leaves the position alone but still adds to the length.
            if (share > 0.1f) {
                const float rest = static_cast<float>(L) / static_cast<float>(L + w);
                n.deskew_pos = weighted(share, cy, rest, n.deskew_pos);
                n.pos = weighted(share, py, rest, n.pos);
            }
            n.length = L + w;
            // The list must advance before c->next is overwritten, as c goes to the front of the
            // line's own list.
            list = c->next;
            c->next = c->link = n.cpnt_list;
            n.cpnt_list = c;
            continue;
        }
        if (count + 1 > kMaxLines)
            break;
        OCN_NODE_HEAD& n = nodes[++count];
        n.piece_list.assign(1, pieceOf(d));
        n.extent[0] = d.left;
        n.extent[1] = d.top;
        n.extent[2] = d.right;
        n.extent[3] = d.bottom;
        n.deskew_pos = static_cast<int16_t>(cy);
        n.pos = static_cast<int16_t>(py);
        n.length = w;
        list = c->next;
        c->next = c->link = nullptr;
        n.cpnt_list = c;
    }

    // Neighbouring long lines that overlap along their direction are one rule.
    const int S = block->param[char_size];
    const int thick = block->param[line_thick_max];
    for (int i = 1; i < count; ++i) {
        OCN_NODE_HEAD& a = nodes[i];
        OCN_NODE_HEAD& b = nodes[i + 1];
        // Flag 5 marks a line already absorbed by the one before it. It is skipped here, so the
        // next pair compared starts one line further on.
        if (a.flag == 5 || a.length < 2 * S || b.length < 2 * S)
            continue;
        // With a's far edge at 100 and thick = 6, a line starting at 105 is close and one starting
        // at 106 is not.
        const bool close = horizontal ? b.extent[1] < a.extent[3] + thick : b.extent[0] < a.extent[2] + thick;
        if (!close || !nodeConnected(nodes, i, i + 1, horizontal))
            continue;
        a.piece_list.insert(a.piece_list.end(), b.piece_list.begin(), b.piece_list.end());
        b.piece_list.clear();
        if (OCN_CPNT* last = ocn::lastOf(a.cpnt_list))
            last->next = last->link = b.cpnt_list;
        else
            a.cpnt_list = b.cpnt_list;
        // The components now hang on a; leaving them here as well would free them twice in the
        // RuleLines destructor.
        b.cpnt_list = nullptr;
        a.extent[0] = std::min(a.extent[0], b.extent[0]);
        a.extent[1] = std::min(a.extent[1], b.extent[1]);
        a.extent[2] = std::max(a.extent[2], b.extent[2]);
        a.extent[3] = std::max(a.extent[3], b.extent[3]);
        const float sum = static_cast<float>(a.length + b.length);
        const float wa = sum > 0 ? a.length / sum : 0.5f;
        const float wb = sum > 0 ? b.length / sum : 0.5f;
        // Both positions are weighted by the lengths before merging. a.length itself is not
        // updated here; finalTableLine recounts it from the pieces.
        a.deskew_pos = weighted(wa, a.deskew_pos, wb, b.deskew_pos);
        a.pos = weighted(wa, a.pos, wb, b.pos);
        b.flag = 5;
    }

    // Compact: the merged-away lines leave their slots.
    int kept = 0;
    // Swapping moves the kept lines forward in their order and the absorbed ones behind them.
    // Those have given up their components already, so blanking their slots loses nothing.
    for (int i = 1; i <= count; ++i)
        if (nodes[i].flag != 5)
            std::swap(nodes[++kept], nodes[i]);
    for (int i = kept + 1; i <= count; ++i)
        nodes[i] = OCN_NODE_HEAD{};
    (horizontal ? lines.hcount : lines.vcount) = kept;
    return 1;
}

// Pieces in order along the line, strictly overlapping ones merged (touching
// ones stay apart); extent and length from what is left.
void finalTableLine(OCN_NODE_HEAD& n, bool horizontal)
{
    const Axis ax{horizontal};
    auto& ps = n.piece_list;
    std::stable_sort(ps.begin(), ps.end(),
                     [&](const OCN_RULE_PIECE& a, const OCN_RULE_PIECE& b) { return ax.alongLo(a) < ax.alongLo(b); });
    if (ps.empty())
        return;
    for (size_t k = 0; k < ps.size(); ++k)
        for (size_t t = k + 1; t < ps.size();) {
            // After the sort a piece can overlap just those that start later. 0..51 and 50..90
            // become 0..90, while 0..50 and 50..90 stay two pieces. t stands still after an erase
            // because the next piece has slid into its place.
            if (ax.alongHi(ps[k]) > ax.alongLo(ps[t])) {
                widen(ps[k], ps[t]);
                ps.erase(ps.begin() + static_cast<std::ptrdiff_t>(t));
            } else {
                ++t;
            }
        }
    n.extent[0] = ps.front().left;
    n.extent[1] = ps.front().top;
    n.extent[2] = ps.front().right;
    n.extent[3] = ps.front().bottom;
    // The sum kept by buildLines counts overlapping components twice, so the length is taken anew
    // from the pieces, gaps left out: 0..50 and 60..100 give 51 + 41 = 92.
    n.length = 0;
    for (const OCN_RULE_PIECE& p : ps) {
        widen(n.extent, p);
        n.length += ax.alongHi(p) - ax.alongLo(p) + 1;
    }
}

// Marks the lines of one direction that cross a line of the other.
void findPosition(RuleLines& lines, bool horizontal, int minLength, int tol)
{
    auto& mine = lines.of(horizontal);
    auto& other = lines.of(!horizontal);
    const int count = horizontal ? lines.hcount : lines.vcount;
    const int others = horizontal ? lines.vcount : lines.hcount;
    for (int i = 1; i <= count; ++i) {
        // Lines shorter than minLength are neither marked nor accepted as partners, and with flag
        // 0 getValidNode passes them over.
        if (mine[i].length < minLength)
            continue;
        for (const OCN_RULE_PIECE& s : mine[i].piece_list)
            for (int j = others; j >= 1 && mine[i].flag != 1; --j) {
                const OCN_NODE_HEAD& o = other[j];
                if (o.length < minLength)
                    continue;
                // A cheap test on the whole extent before the pieces are compared. For a
                // horizontal piece 100..200, a vertical line starting at 214 is looked at and one
                // starting at 215 is skipped.
                const bool reach = horizontal ? (o.extent[0] < s.right + kCrossReach && o.extent[2] > s.left - kCrossReach)
                                              : (o.extent[1] < s.bottom + kCrossReach && o.extent[3] > s.top - kCrossReach);
                if (!reach)
                    continue;
                for (const OCN_RULE_PIECE& t : o.piece_list)
                    if (crosses(s, t, tol)) {
                        mine[i].flag = 1;
                        break;
                    }
            }
    }
}

// Grows one crossing group from the first crossing horizontal piece still
// free: false when none is left.
bool getValidNode(RuleLines& lines, std::vector<int>& hlist, std::vector<int>& vlist, int tol)
{
    hlist.clear();
    vlist.clear();
    std::vector<OCN_RULE_PIECE> H, V;
    for (int i = 1; i <= lines.hcount && H.empty(); ++i) {
        if (lines.h[i].flag == 0)
            continue;
        for (OCN_RULE_PIECE& p : lines.h[i].piece_list)
            if (!p.taken) {
                // Marked on the line's own piece before the copy goes into the group, so no later
                // group can start from it or take it again. This is also what ends the caller's
                // loop.
                p.taken = 1;
                H.push_back(p);
                hlist.push_back(i);
                break;
            }
    }
    if (H.empty())
        return false;
    auto add = [](std::vector<int>& l, int n) {
        if (std::find(l.begin(), l.end(), n) == l.end())
            l.push_back(n);
    };
    for (int i = 1; i <= lines.hcount;) {
        if (lines.h[i].flag == 0) {
            ++i;
            continue;
        }
        // Horizontal pieces gathered so far pull in the free vertical pieces they cross, and those
        // in turn pull in pieces of line i. The loop stays on i while that line gains pieces,
        // which ends because a piece is taken once.
        for (size_t k = 0; k < H.size(); ++k)
            for (int j = 1; j <= lines.vcount; ++j) {
                if (lines.v[j].flag == 0)
                    continue;
                bool gained = false;
                for (OCN_RULE_PIECE& t : lines.v[j].piece_list)
                    if (!t.taken && crosses(H[k], t, tol)) {
                        t.taken = 1;
                        V.insert(V.begin(), t);
                        gained = true;
                    }
                if (gained)
                    add(vlist, j);
            }
        bool gained = false;
        for (OCN_RULE_PIECE& s : lines.h[i].piece_list) {
            if (s.taken)
                continue;
            if (std::any_of(V.begin(), V.end(), [&](const OCN_RULE_PIECE& t) { return crosses(s, t, tol); })) {
                s.taken = 1;
                H.insert(H.begin(), s);
                gained = true;
            }
        }
        if (gained)
            add(hlist, i);
        else
            ++i;
    }
    // Line numbers follow position, so sorting them puts the rules top to bottom and left to
    // right. findGridSblk relies on this when it pairs neighbours.
    std::sort(hlist.begin(), hlist.end());
    std::sort(vlist.begin(), vlist.end());
    return true;
}

// Joins each cell missing only its bottom border with the cell below it.
void mergeTable(OcnGridRows& grid, int hn, int rowBase)
{
    auto rowAt = [&](int r) -> std::vector<OCN_GRID_CELL>* {
        return r < static_cast<int>(grid.size()) ? &grid[static_cast<size_t>(r)] : nullptr;
    };
    for (int r = 0; r <= hn - 2; ++r) {
        std::vector<OCN_GRID_CELL>& row = grid[static_cast<size_t>(rowBase + r)];
        for (OCN_GRID_CELL& C : row) {
            int m = 1;
            // The test is for the bottom bit alone; a cell that also lacks another border is left
            // as it is. If the cell below lacks top and bottom, C takes it in, still lacks its
            // bottom and goes on one row further down.
            while (C.missing == OCN_MISS_BOTTOM) {
                std::vector<OCN_GRID_CELL>* below = rowAt(rowBase + r + m);
                bool merged = false;
                if (below)
                    for (size_t k = 0; k < below->size(); ++k) {
                        OCN_GRID_CELL& D = (*below)[k];
                        if (!(D.deskew_box.left < C.deskew_box.right && D.deskew_box.right > C.deskew_box.left))
                            continue;
                        const bool same = D.deskew_box.left == C.deskew_box.left && D.deskew_box.right == C.deskew_box.right;
                        // A drawn top border under a cell of the same width ends
                        // the search; under another width the next cell may do.
                        if (!(D.missing & OCN_MISS_TOP)) {
                            if (same)
                                break;
                            continue;
                        }
                        // The two cells differ in width, so the merged cell is not a plain
                        // rectangle of the grid; its own left and right are kept.
                        if (!same)
                            C.irregular = 1;
                        C.missing = (D.missing & OCN_MISS_BOTTOM) ? OCN_MISS_BOTTOM : 0;
                        C.deskew_box.bottom = D.deskew_box.bottom;
                        C.box.bottom = D.box.bottom;
                        // The absorbed cell leaves its row, so the outer loop does not visit it
                        // later. C lies in another row and its reference stays valid.
                        below->erase(below->begin() + static_cast<std::ptrdiff_t>(k));
                        merged = true;
                        break;
                    }
                if (!merged) {
                    // Nothing below closes the cell. Marking the borders as missing altogether
                    // keeps it from counting as closed and ends the loop.
                    C.missing = OCN_MISS_ALL;
                    break;
                }
                ++m;
            }
        }
    }
}

// Lays the grid of every crossing group: 1 when a closed cell exists, -2 none.
int findGridSblk(RuleLines& lines, OcnGridRows& grid, int tol, int& rows)
{
    rows = 0;
    int regionId = 1;
    std::vector<int> hlist, vlist;
    while (getValidNode(lines, hlist, vlist, tol)) {
        const int hn = static_cast<int>(hlist.size());
        const int vn = static_cast<int>(vlist.size());
        // Fewer than two rules in either direction enclose no cell. The pieces stay taken, and
        // neither a row nor a region number is used up.
        if (hn < 2 || vn < 2)
            continue;
        if (static_cast<int>(grid.size()) < rows + hn)
            grid.resize(static_cast<size_t>(rows + hn));
        for (int r = 0; r + 1 < hn; ++r) {
            OCN_NODE_HEAD& a = lines.h[hlist[r]];
            OCN_NODE_HEAD& b = lines.h[hlist[r + 1]];
            auto& row = grid[static_cast<size_t>(rows + r)];
            for (int k = 0; k + 1 < vn; ++k) {
                OCN_NODE_HEAD& c = lines.v[vlist[k]];
                OCN_NODE_HEAD& d = lines.v[vlist[k + 1]];
                OCN_GRID_CELL cell{};
                // A cell is bounded by the averaged positions of its four rules, not by the ends
                // of their pieces; box repeats this in original coordinates.
                cell.deskew_box = {c.deskew_pos, a.deskew_pos, d.deskew_pos, b.deskew_pos};
                cell.box = {c.pos, a.pos, d.pos, b.pos};
                cell.region = static_cast<uint16_t>(regionId);
                cell.missing = OCN_MISS_ALL;
                // Flag 2 records use in a grid. It is not 0, so the free pieces of these lines can
                // still go into another group.
                a.flag = b.flag = c.flag = d.flag = 2;
                const OCN_RECT& q = cell.deskew_box;
                // A border counts as drawn when one piece alone covers more than a quarter of that
                // side of the cell; shorter pieces are not added up.
                auto drawn = [&](const OCN_NODE_HEAD& n, bool along) {
                    return std::any_of(n.piece_list.begin(), n.piece_list.end(), [&](const OCN_RULE_PIECE& p) {
                        return along ? nodeOverlap(p.left, p.right, q.left, q.right, tol)
                                     : nodeOverlap(p.top, p.bottom, q.top, q.bottom, tol);
                    });
                };
                if (drawn(a, true))
                    cell.missing &= ~OCN_MISS_TOP;
                if (drawn(b, true))
                    cell.missing &= ~OCN_MISS_BOTTOM;
                if (drawn(c, false))
                    cell.missing &= ~OCN_MISS_LEFT;
                if (drawn(d, false))
                    cell.missing &= ~OCN_MISS_RIGHT;
                row.push_back(cell);
            }
            // Across right borders not drawn.
            for (size_t k = 0; k < row.size(); ++k) {
                OCN_GRID_CELL& cell = row[k];
                while ((cell.missing & OCN_MISS_RIGHT) && k + 1 < row.size()) {
                    // Taken by value because the erase below removes the element while its fields
                    // are still needed.
                    OCN_GRID_CELL nb = row[k + 1];
                    if (nb.missing & OCN_MISS_LEFT) {
                        // A neighbour with no border drawn at all passes on its open right side
                        // but not its open top and bottom, so blank cells are absorbed without
                        // opening the cell that takes them.
                        const uint8_t bits = nb.missing == OCN_MISS_ALL ? (OCN_MISS_LEFT | OCN_MISS_RIGHT) : nb.missing;
                        cell.deskew_box.right = nb.deskew_box.right;
                        cell.box.right = nb.box.right;
                        row.erase(row.begin() + static_cast<std::ptrdiff_t>(k + 1));
                        // The neighbour's remaining gaps replace the right gap: a cell lacking its
                        // right joined to one lacking left and bottom ends up lacking its bottom,
                        // which mergeTable then handles.
                        cell.missing = static_cast<uint8_t>((cell.missing & ~OCN_MISS_RIGHT) | (bits & ~OCN_MISS_LEFT));
                    } else {
                        cell.missing &= ~OCN_MISS_RIGHT;
                    }
                }
            }
        }
        // Has to follow the sideways merging of the whole group, since it acts on cells whose sole
        // gap is the bottom and compares their final widths.
        mergeTable(grid, hn, rows);
        // A group of hn rules fills hn - 1 rows, so the last one stays empty. It separates the
        // groups and stops mergeTable from reaching into the next table.
        rows += hn;
        ++regionId;
    }
    for (int r = 0; r <= rows - 2; ++r)
        for (const OCN_GRID_CELL& c : grid[static_cast<size_t>(r)])
            if (c.missing == 0)
                return 1;
    for (auto* nodes : {&lines.h, &lines.v})
        for (OCN_NODE_HEAD& n : *nodes)
            n.flag = 0;
    return -2;
}

} // namespace

// Returns 1 whenever the analysis ran through, with or without a table, and -1 for a null block or
// failed allocation. The rule components taken into lines are freed when lines goes out of scope.
int ObtainTableSblk(OCN_BLOCK* block)
{
    if (!block)
        return -1;
    try {
        RuleLines lines;
        block->hline_list = sortLineCpnt(true, block->hline_list);
        block->vline_list = sortLineCpnt(false, block->vline_list);
        buildLines(block, lines, true);
        buildLines(block, lines, false);
        // Pieces and lengths must be final before crossings are searched, and both directions must
        // be marked before the grid is laid, as getValidNode ignores lines with flag 0.
        for (int i = 1; i <= lines.hcount; ++i)
            finalTableLine(lines.h[i], true);
        for (int i = 1; i <= lines.vcount; ++i)
            finalTableLine(lines.v[i], false);
        const int S = block->param[char_size];
        const int tol = block->param[rule_tol];
        findPosition(lines, true, S, tol);
        findPosition(lines, false, S, tol);
        OcnGridRows grid;
        int rows = 0;
        if (findGridSblk(lines, grid, tol, rows) == 1)
            ocn::ocn_get_table_sblk(block, grid, rows);
        return 1;
    } catch (const std::bad_alloc&) {
        // The lines built so far were freed with their components.
        return -1;
    }
}

int AnalysisTable(OCN_IMAGE* image, OCN_BLOCK* block)
{
    if (!image || !block)
        return -1;
    OCN_CPNT* head = ocn_cpnt_alloc();
    if (!head)
        return -1;
    int16_t* param = block->param;
    // Edges are inclusive: an image 1000 wide gives 0..999.
    const OCN_RECT whole{0, 0, ocn::cut16(image->width - 1), ocn::cut16(image->height - 1)};
    const int r = ObtainComponentList(image, &whole, param, head, 1);
    if (r < 0) {
        ocn_cpnt_free(head);
        return r;
    }
    // Lists the block held already are kept ahead of the new ones.
    auto keep = [](OCN_CPNT*& field, OCN_CPNT* added) {
        if (OCN_CPNT* last = ocn::lastOf(field))
            last->next = last->link = added;
        else
            field = added;
    };
    OCN_CPNT* held[3] = {block->small_list, block->image_list, block->cpnt_list};
    // The fields are emptied so the steps below work on the new components alone; the held lists
    // are put back in front afterwards.
    block->small_list = block->image_list = block->cpnt_list = nullptr;
    block->small_list = ocn_cpnt_splite_small(head, param);
    ocn_analysis_cpnt(head, param);
    DecideLineCpntOfBlock(image, block, head, 1);
    block->image_list = Find_ImageCpnt(head, param[char_size]);
    // The new sub-blocks pick their components from head's list first, and what remains becomes
    // the block's component list.
    if (ObtainTableSblk(block) == 1) {
        const int S = param[char_size];
        for (OCN_BLOCK* b = block; b; b = b->next)
            for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
                find_sblk_cpnt(s, head, S, 0);
    }
    block->cpnt_list = head->next;
    // The head is cut off before it is freed, as its list now belongs to the block.
    head->next = head->link = nullptr;
    ocn_cpnt_free(head);
    keep(held[0], block->small_list);
    keep(held[1], block->image_list);
    keep(held[2], block->cpnt_list);
    block->small_list = held[0];
    block->image_list = held[1];
    block->cpnt_list = held[2];
    // Runs last because it consumes the joined component list. Its result is not passed on: 1 is
    // returned even when no lines were found.
    document_blocking(image, block);
    return 1;
}
