// What the letter verifiers share: the accepting write and the structural
// guard. A verifier writes only when it accepts.
#pragma once

#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreState.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace fre::verify {

// Writes the code through the result routine, the second candidates in
// order and ORs the flag; answers 1 as the verifier does.
inline int accept(FRE_CHAR_STATE* s, uint16_t code, uint16_t flag, std::initializer_list<uint16_t> candidates = {})
{
    FRE_write_result(s, code, 0, 0, 1);
    int i = 0;
    for (uint16_t c : candidates)
        if (i < static_cast<int>(std::size(s->candidates)))
            s->candidates[i++] = c;
    s->verifier_flags |= flag;
    return 1;
}

// One black part and no blank band.
inline bool onePartClean(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && s->blank_bands[0] == 0; }

inline int height(const FRE_REGION& r) { return r.last_row - r.first_row; }

// Size of the last slope change of a side profile (0 without one).
inline int lastChangeSize(const int16_t* profile)
{
    const int n = std::clamp<int>(profile[10], 0, 8);
    return n > 0 ? profile[19 + n - 1] : 0;
}

// Row terms of the gap table: n(r) white runs, run k's start and length
// (run 0 is the left margin), L the first black column, E one past the last
// and X the black extent. Rows outside the character and runs beyond a row's
// count read as none, so no shape makes a rule read past the table.
struct Edges {
    const FRE_CHAR_STATE* s;
    bool in(int r) const { return r >= 0 && r < s->height; }
    int n(int r) const { return in(r) ? std::clamp<int>(s->gap_table[r].count, 0, FRE_MAX_RUNS) : 0; }
    int start(int r, int k) const { return k >= 0 && k < n(r) ? s->gap_table[r].runs[k].start : 0; }
    int length(int r, int k) const { return k >= 0 && k < n(r) ? s->gap_table[r].runs[k].length : 0; }
    // the last white column of run k
    int end(int r, int k) const { return start(r, k) + length(r, k) - 1; }
    // the last inner white run of a row (before the right margin)
    int lastInner(int r) const { return n(r) - 2; }
    int L(int r) const { return fre::LeftmostBk(s, r); }
    int E(int r) const { return fre::RightmostBk(s, r) + 1; }
    int X(int r) const { return E(r) - L(r); }
};

// Profile terms: edge columns 0..4 (top, quarter, middle, three-quarter,
// bottom), the quarter rows, slope changes k = 1..count with their signed
// rows and sizes.
struct Profile {
    const int16_t* p;
    int top() const { return p[0]; }
    int q1() const { return p[1]; }
    int mid() const { return p[2]; }
    int q3() const { return p[3]; }
    int bot() const { return p[4]; }
    int rq1() const { return p[6]; }
    int rq3() const { return p[8]; }
    int n() const { return std::clamp<int>(p[10], 0, 8); }
    int row(int k) const { return p[10 + std::clamp(k, 1, 8)]; }
    int size(int k) const { return p[18 + std::clamp(k, 1, 8)]; }
};

// The medium steps of a side: count, signed rows and sizes, k = 1..count.
struct Jumps {
    const int16_t* j;
    int n() const { return std::clamp<int>(j[0], 0, 8); }
    int row(int k) const { return j[std::clamp(k, 1, 8)]; }
    int size(int k) const { return j[8 + std::clamp(k, 1, 8)]; }
};

// Rows with one black run from `from` to `to` (clipped to the character),
// with the left margins of the first such row and of row `to`.
inline int oneRunRows(const FRE_CHAR_STATE* s, int from, int to, int16_t* firstLeft = nullptr,
                      int16_t* lastLeft = nullptr)
{
    int16_t a = -1, b = -1;
    from = std::max(from, 0);
    to = std::min<int>(to, s->height - 1);
    const int k = from <= to ? FRE_h_bar(s->gap_table, &a, &b, from, to) : 0;
    if (firstLeft)
        *firstLeft = a;
    if (lastLeft)
        *lastLeft = b;
    return k;
}

// Entry i of a region list, and its last entry; entries beyond the count
// read as the cleared regions they are.
inline const FRE_REGION& reg(const FRE_REGION_LIST* l, int i) { return l->regions[std::clamp(i, 0, FRE_MAX_REGIONS - 1)]; }
inline const FRE_REGION& lastReg(const FRE_REGION_LIST* l) { return reg(l, l->count - 1); }

// The stroke pair (right_stroke, left_stroke).
inline bool strokes(const FRE_CHAR_STATE* s, int right, int left)
{
    return s->right_stroke == right && s->left_stroke == left;
}

// The widest and the average black extent of rows from..to (clipped to the
// character; -1 when no row counts), and the leftmost and rightmost black
// columns of those rows (9999 and -1 when none counts).
struct Band {
    int widest = -1, average = -1;
    int left = 9999, right = -1;
};
inline Band band(const FRE_CHAR_STATE* s, int from, int to)
{
    from = std::max(from, 0);
    to = std::min<int>(to, s->height - 1);
    if (from > to)
        return {};
    int16_t first = 0, last = 0, widest = 0, average = 0;
    FRE_row_width(s->gap_table, &first, &last, &widest, &average, from, to);
    return {widest, average, first, last};
}

// Every edge of the five profile rows steps by 0 or 1 column: a straight,
// upright stroke.
inline bool straightStroke(const Profile& lp, const Profile& rp)
{
    auto step = [](int d) { return d >= 0 && d <= 1; };
    return step(lp.mid() - lp.top()) && step(lp.bot() - lp.mid()) && step(rp.top() - rp.mid()) &&
           step(rp.mid() - rp.bot());
}

inline bool within(int d, int k) { return d >= -k && d <= k; }

// The shape key is one of the keys a path answers.
inline bool keyIn(int key, std::initializer_list<int> keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The character stands on the baseline and reaches above the x-height (its
// type from FRE_char_type): where digits and capitals stand.
constexpr int kTypeTallOnBaseline = 5;
inline bool standsTallOnBaseline(const FRE_CHAR_STATE* s)
{
    return static_cast<int8_t>(s->char_type) == kTypeTallOnBaseline;
}

// A two-piece character's upper piece (above its band of white rows): its
// width and height; none unless the character is two pieces apart by one
// band.
struct UpperPiece {
    bool two = false;
    int width = 0, height = 0, area = 0;
};
inline UpperPiece upperPiece(const FRE_CHAR_STATE* s)
{
    UpperPiece u;
    if (s->black_parts->count != 2 || s->blank_bands[0] != 1)
        return u;
    const FRE_BLACK_PART &a = s->black_parts->parts[0], &b = s->black_parts->parts[1];
    const FRE_BLACK_PART& p = a.top_row <= b.top_row ? a : b;
    u.two = true;
    u.width = p.right_col - p.left_col + 1;
    u.height = p.bottom_row - p.top_row + 1;
    u.area = p.area;
    return u;
}

// A j's dot is about as wide as high and sits over the stem, a part of the
// width: a piece more than twice as wide as high, or across more than two
// thirds of a character standing tall on the baseline, is a bar, a 5 whose
// stem broke under it (the bowl below passed for the hook).
constexpr int kBarToDot = 2;
constexpr int kBarThirdsOfWidth = 2;
inline bool barForADot(const FRE_CHAR_STATE* s)
{
    const UpperPiece u = upperPiece(s);
    return u.two && standsTallOnBaseline(s) &&
           (u.width > kBarToDot * u.height || 3 * u.width > kBarThirdsOfWidth * s->width);
}

// A semicolon's point is a dot, about a fifth of its height, that fills
// most of its box: an upper piece taller than a quarter of the character
// that fills less than half its box is an arc, a 3 whose upper bowl broke
// open over its lower bowl.
constexpr int kPointHeightParts = 4; // a point is at most this part of the height
constexpr int kArcFillParts = 2;     // an arc fills less than this part of its box
inline bool arcForAPoint(const FRE_CHAR_STATE* s)
{
    const UpperPiece u = upperPiece(s);
    return u.two && kPointHeightParts * u.height > s->height && kArcFillParts * u.area < u.width * u.height;
}

// Black part i in the order of ascending area (0 the smallest); an order
// entry left unset reads as the part stored at i.
inline const FRE_BLACK_PART& partByArea(const FRE_BLACK_PARTS* bp, int i)
{
    const int at = bp->order[i] < FRE_MAX_PARTS ? bp->order[i] : i;
    return bp->parts[at];
}

// The rungs of the two ladders under their fraction names (h/12 .. h/2 and
// w/12 .. w/2); composite rungs such as h/2 + h/6 are sums of these.
struct Rungs {
    int h, w;
    int h12, h8, h6, h524, h4, h724, h3, h2;
    int w12, w8, w6, w524, w4, w724, w3, w2;
    explicit Rungs(const FRE_CHAR_STATE* s)
        : h(s->height), w(s->width), h12(s->height_ladder[1]), h8(s->height_ladder[2]), h6(s->height_ladder[3]),
          h524(s->height_ladder[4]), h4(s->height_ladder[5]), h724(s->height_ladder[6]), h3(s->height_ladder[7]),
          h2(s->height_ladder[11]), w12(s->width_ladder[1]), w8(s->width_ladder[2]), w6(s->width_ladder[3]),
          w524(s->width_ladder[4]), w4(s->width_ladder[5]), w724(s->width_ladder[6]), w3(s->width_ladder[7]),
          w2(s->width_ladder[11])
    {
    }
};

inline int count(const FRE_REGION_LIST* l) { return l->count; }

// Trailing white length of a row, and the width of its last black run.
inline int trailingWhite(const FRE_CHAR_STATE* s, int r) { return fre::RightmostWtLen(s, r); }
inline int lastBlack(const FRE_CHAR_STATE* s, int r)
{
    const Edges g{s};
    const int n = g.n(r);
    return n >= 2 ? g.start(r, n - 1) - g.end(r, n - 2) - 1 : 0;
}

// Writes the code alone: an answer of 1 that names no candidate and no flag.
inline int acceptCodeOnly(FRE_CHAR_STATE* s, uint16_t code)
{
    FRE_write_result(s, code, 0, 0, 1);
    return 1;
}

// Largest leading (first) and trailing (second) white over rows from..to.
struct Margins {
    int left = 0, right = 0;
};
inline Margins widestMargins(const FRE_CHAR_STATE* s, int from, int to)
{
    int16_t a = 0, b = 0;
    FRE_left_right_w(s, &a, &b, from, to, 2);
    return {a, b};
}
// Mean (first) and largest (second) trailing white over rows from..to.
inline Margins trailingMargins(const FRE_CHAR_STATE* s, int from, int to)
{
    int16_t a = 0, b = 0;
    FRE_left_right_w(s, &a, &b, from, to, 0);
    return {a, b};
}

// Line-shape codes of the left and right edge over rows from..to.
struct LineCodes {
    int left = 0, right = 0;
};
inline LineCodes lineCodes(FRE_CHAR_STATE* s, int from, int to)
{
    int16_t l = 0, r = 0;
    FRE_line_detect(s, from, to, &l, &r);
    return {l, r};
}


// Any big hook (a side bay opening up or down at a corner).
inline bool bigHook(FRE_CHAR_STATE* s)
{
    int16_t a = 0, b = 0, c = 0, d = 0;
    FRE_check_big_hook(s, &a, &b, &c, &d);
    return a || b || c || d;
}

// The mean black span of rows from..to (clipped to the character); -1 when
// no row has a span above 2.
inline int meanSpan(const FRE_CHAR_STATE* s, int from, int to)
{
    int16_t first = 0, last = 0, widest = 0, average = -1;
    from = std::max(from, 0);
    to = std::min<int>(to, s->height - 1);
    if (from <= to)
        FRE_row_width(s->gap_table, &first, &last, &widest, &average, from, to);
    return average;
}

// The top (or the bottom) opens once: one shallow bay, or else one deep bay
// that is not split.
inline bool opensOnce(const FRE_REGION_LIST* shallow, const FRE_REGION_LIST* deep)
{
    return shallow->count == 1 || (deep->count == 1 && deep->regions[0].single_bay == 0);
}

// The black extent of a row: rightmost minus leftmost black column.
inline int ext(const FRE_CHAR_STATE* s, int r) { return fre::RightmostBk(s, r) - fre::LeftmostBk(s, r); }

} // namespace fre::verify
