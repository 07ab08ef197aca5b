// The small tests with which recovery decides whether neighbouring pieces
// make one character: comma-like, confirmed, digit, ideograph- or
// Latin-like, one character's extent, and joint readings as a listed
// two-part kana or ideograph or three-part ideograph. None changes the line:
// readings are taken on copies or scratch records.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Answers joining questions with 1 or 0 from three sources: box sizes scaled by the averages in
// AVG_PARA, the type, mark and first code already stored on the records, and fresh readings of
// cch_bin_img. be_confirmed is the gate for the size tests and two_parts_KANA, which refuse to
// join a piece that it confirms. Where geometry and a reading are both needed, fit_in_size and
// two_parts_KANA test sizes first and call the recogniser only for pairs that survive. Gaps and
// sizes of pieces use coord, while the rectangle handed to the recogniser for a joint reading
// comes from ori_coord.
constexpr int kKanaBase = 112;
// Indexed by code - 112 for codes 112 to 283: 172 entries.
constexpr int kKanaEntries = 172;

// The loops assign and do not OR, so a code may stand in one list only; one that works in both
// directions belongs in the third list, as 131 does, which lands at index 19 with value 3. The
// table is evaluated at compile time, so a code outside 112 to 283 stops the build.
constexpr std::array<uint8_t, kKanaEntries> makeTwoParts()
{
    std::array<uint8_t, kKanaEntries> t{};
    for (int c : {114, 115, 122, 123, 128, 129, 142, 153, 154, 158, 159, 160, 165, 166, 170, 171, 172, 185, 206, 210,
                  223, 226, 229, 230, 231, 234, 235, 241, 245, 246, 268, 269})
        t[static_cast<size_t>(c - kKanaBase)] = 1;
    for (int c : {116, 117, 118, 119, 130, 148, 184, 217, 218, 220, 232, 233, 237, 257, 267, 277})
        t[static_cast<size_t>(c - kKanaBase)] = 2;
    for (int c : {131, 214, 224, 239, 242, 243, 248, 249})
        t[static_cast<size_t>(c - kKanaBase)] = 3;
    return t;
}

// A 0 entry puts no demand on the shape. Codes here matter only if makeTwoParts lists them too,
// since two_parts_KANA looks at the shape after the direction bit has passed.
constexpr std::array<uint8_t, kKanaEntries> makeShapes()
{
    std::array<uint8_t, kKanaEntries> t{};
    for (int c : {126, 127, 185, 197, 198, 234, 235, 257, 268})
        t[static_cast<size_t>(c - kKanaBase)] = 1;
    for (int c : {167, 168, 169, 241, 242, 243, 250, 251, 252})
        t[static_cast<size_t>(c - kKanaBase)] = 2;
    return t;
}

// Two-part characters by direction (bit 1 horizontal, 2 vertical), and the
// shape the joined piece must have (1 tall, 2 wide).
constexpr auto TwoPartsKanaTab = makeTwoParts();
// The shapes were read at code - 112 for codes up to 283 but held only 170
// entries; the last two are 0.
constexpr auto KanaShapeTab = makeShapes();

bool horizontalDir(int dir) { return dir == OCR_DIR_HORIZONTAL; }
bool blank(const OCR_CHAR* c) { return c->nType == OCR_CHAR_TYPE_BLANK; }
// Edges are inclusive, so left 10 and right 19 make a width of 10. Several tests below compare
// plain right - left instead, which is one less.
int widthOf(const OCR_COORDINATE& r) { return r.right - r.left + 1; }
int heightOf(const OCR_COORDINATE& r) { return r.bottom - r.top + 1; }
bool in(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// A stroke that runs along the line for nearly a full character yet stays thin across it. With
// averages of 40 by 40 in a horizontal line, a box 37 wide and 25 high passes (limits 36 and 26).
// withRules also admits type 3 whatever its size, but in horizontal lines only.
bool longStroke(const OCR_CHAR* c, const AVG_PARA* avg, bool withRules)
{
    const int w = widthOf(c->coord), h = heightOf(c->coord);
    if (horizontalDir(avg->direction))
        return (w > avg->avg_width * 9 / 10 && h < avg->avg_height * 2 / 3) || (withRules && c->nType == 3);
    return h > avg->avg_height * 9 / 10 && w < avg->avg_width * 2 / 3;
}

// The first code of a copy read by the kana recogniser.
int kanaReading(const OCR_CHAR* c, int classSet)
{
    // The reading is written to the copy, so the record in the line keeps its own codes; clearing
    // lpNext cuts the copy off from the following characters. lpCpnt still points at the line's
    // own components.
    OCR_CHAR copy = *c;
    copy.lpNext = nullptr;
    recognize_kana_character(cch_bin_img, &copy, 0, classSet, 2);
    return copy.Code[0];
}

int symbolReading(const OCR_CHAR* c)
{
    OCR_CHAR copy = *c;
    copy.lpNext = nullptr;
    recognize_symbol_character(cch_bin_img, &copy);
    return copy.Code[0];
}

// A scratch record over a page rectangle, read as kana text (class set 11).
OCR_CHAR scratchReading(const OCR_COORDINATE& page)
{
    // The record has no components and both boxes hold the same rectangle, so the two pieces are
    // read as one picture without being merged in the line.
    OCR_CHAR scratch{};
    scratch.ori_coord = page;
    scratch.coord = page;
    scratch.nWidth = widthOf(page);
    scratch.nHeight = heightOf(page);
    recognize_kana_character(cch_bin_img, &scratch, 0, 11, 2);
    return scratch;
}

OCR_COORDINATE unite(const OCR_COORDINATE& a, const OCR_COORDINATE& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

} // namespace

// Type 2 is accepted at once; otherwise one component that is too large settles the answer as 0. A
// record that is not blank but has no components passes.
int like_comma_char(const OCR_CHAR* c, const AVG_PARA* avg)
{
    if (!c || !avg)
        return 0;
    if (c->nType == 2)
        return 1;
    if (blank(c))
        return 0;
    const int W = avg->avg_width, H = avg->avg_height;
    const bool h = horizontalDir(avg->direction);
    const int boxW = h ? W / 3 : W / 2, boxH = h ? H / 2 : H / 3;
    for (const seg_component* p = c->lpCpnt; p; p = p->lpNext) {
        const int w = p->x2 - p->x1 + 1, ht = p->y2 - p->y1 + 1;
        // Small means under three sevenths of the average both ways, or inside a narrower box
        // stretched across the line. With averages of 42 by 42 in a horizontal line the limits are
        // 18 by 18 or 14 by 21, so a component of 12 by 20 passes through the second.
        const bool small = (w < W * 3 / 7 && ht < H * 3 / 7) || (w < boxW && ht < boxH);
        if (!small)
            return 0;
    }
    return 1;
}

// Looks at the type alone, so it is not the exact opposite of like_comma_char, which can also
// accept by size. A null record counts as not a comma.
int not_comma_char(const OCR_CHAR* c) { return !c || c->nType != 2 ? 1 : 0; }

int be_confirmed(const OCR_CHAR* c)
{
    if (!c || static_cast<uint8_t>(c->cMark) != CCH_MARK_READ)
        return 0;
    // Latin readings are stored as negated character codes. A code of 0 or above gives k below 1
    // and is confirmed without a lookup, while -65 gives k = 65 and is refused if uncertainty[65]
    // is 1. The range tests must come first because they keep the table index within 1 to 126.
    const int k = -c->Code[0];
    return k < 1 || k > 126 || uncertainty[k] != 1 ? 1 : 0;
}

int confirmed_digit(const OCR_CHAR* c)
{
    if (!c)
        return 0;
    // The Latin experts are reached through the engine table, as every
    // reader cutting asks; while absent nothing is a digit.
    const auto experts = recog_engines()->recognize_english_by_experts;
    if (!experts)
        return 0;
    OCR_CHAR copy = *c;
    copy.lpNext = nullptr;
    experts(cch_bin_img, &copy, 0, 99, 1);
    const int k = -copy.Code[0];
    // Letters easily taken for digits count as well: -49 gives '1', and -108 gives 'l', which is
    // also accepted.
    return (k >= '0' && k <= '9') || in(k, {'l', 'I', 'o', 'O', 'z', 'Z', 's', 'S'}) ? 1 : 0;
}

// A confirmed reading or a long stroke decides before the type is looked at. allow adds type 2,
// which is_english_char admits under the same flag, so the two tests can both answer 1 for one
// record.
int is_chinese_char(const OCR_CHAR* c, const AVG_PARA* avg, int allow)
{
    if (!c || !avg)
        return 0;
    if (be_confirmed(c) || longStroke(c, avg, true))
        return 1;
    return c->nType == 1 || c->nType == 9 || (allow && c->nType == 2) ? 1 : 0;
}

int is_english_char(const OCR_CHAR* c, const AVG_PARA* avg, int allow)
{
    if (!c || !avg || be_confirmed(c) || longStroke(c, avg, false))
        return 0;
    const int w = widthOf(c->coord), h = heightOf(c->coord);
    // Narrow along the line but nearly full size across it: with averages of 40 by 40 in a
    // horizontal line, a box 23 wide and 33 high passes (limits 24 and 32).
    const bool narrow = horizontalDir(avg->direction) ? w < avg->avg_width * 6 / 10 && h > avg->avg_height * 8 / 10
                                                      : h < avg->avg_height * 6 / 10 && w > avg->avg_width * 8 / 10;
    return narrow || c->nType == 0 || c->nType == 4 || (allow && c->nType == 2) ? 1 : 0;
}

// Finds a type 3 piece beside one more than twice as tall as wide, in either order, provided a
// real gap separates them. The gap is b's left minus a's right, so a must be the left piece.
int only_hor_and_ver_line(const OCR_CHAR* a, const OCR_CHAR* b, const AVG_PARA* avg)
{
    if (!a || !b || !avg || b->coord.left - a->coord.right < avg->avg_gap / 3)
        return 0;
    return (a->nType == 3 && 2 * b->nWidth < b->nHeight) || (b->nType == 3 && 2 * a->nWidth < a->nHeight) ? 1 : 0;
}

// The later piece is passed first. The bounds lo and hi are fractions of the average size along
// dir, and both ends are exclusive: average 40 with 0.5 and 1.5 admits spans of 21 to 59.
int fit_in_size(const OCR_CHAR* last, const OCR_CHAR* first, double lo, double hi, const AVG_PARA* avg, int dir)
{
    if (!last || !first || !avg || blank(last) || blank(first) || be_confirmed(last) || be_confirmed(first))
        return 0;
    const bool h = horizontalDir(dir);
    const int base = h ? avg->avg_width : avg->avg_height;
    const int loPx = static_cast<int>(base * lo), hiPx = static_cast<int>(base * hi);
    const int span = h ? last->coord.right - first->coord.left : last->coord.bottom - first->coord.top;
    if (!(loPx < span && span < hiPx))
        return 0;
    // When other records lie between the two, the span alone decides; the tests below compare
    // direct neighbours.
    if (first->lpNext != last)
        return 1;
    const int mx = (first->coord.left + last->coord.right) >> 1, my = (first->coord.top + last->coord.bottom) >> 1;
    // A second piece lying wholly past the centre of the pair both ways, and reaching about as far
    // as the first piece's edge, is placed like a trailing mark and stays separate.
    if (last->coord.left > mx && last->coord.top > my &&
        (h ? last->coord.bottom > first->coord.bottom - 3 : last->coord.right > first->coord.right - 3))
        return 0;
    // What follows compares pieces standing side by side, so vertical lines are finished here.
    if (!h)
        return 1;
    const int hf = std::max(heightOf(first->coord), 1), hl = std::max(heightOf(last->coord), 1);
    const int wf = widthOf(first->coord), wl = widthOf(last->coord);
    // Two slim uprights, each a single component with little more than one run per row, are kept
    // apart as two characters. At height 40, nRun 43 gives 10 and counts as a plain stroke, while
    // 44 gives 11 and does not.
    if (wf * 3 / 2 < hf && wl * 3 / 2 < hl) {
        auto singleStroke = [](const OCR_CHAR* c, int height) {
            const seg_component* p = c->lpCpnt;
            return p && !p->lpNext && (p->nRun * 10) / height < 11;
        };
        if (singleStroke(first, hf) && singleStroke(last, hl))
            return 0;
    }
    if (only_hor_and_ver_line(first, last, avg))
        return 0;
    auto standsAlone = [](int code) { return code != OCR_CODE_REJECT && code < cch_1st_kanji; };
    // If both halves read as something below the first ideograph code, they are characters in
    // their own right. This comes last because it calls the recogniser, and the second reading is
    // taken only if the first half stands alone.
    if (standsAlone(kanaReading(first, 15)) && standsAlone(kanaReading(last, 15)))
        return 0;
    return 1;
}

// Asks whether two pieces, or three when c is given, together reach far enough across the line to
// be one character; c may be null.
int fit_in_tall(const OCR_CHAR* a, const OCR_CHAR* b, const OCR_CHAR* c, const AVG_PARA* avg, int dir)
{
    if (!a || !b || !avg || blank(a) || blank(b) || be_confirmed(a) || be_confirmed(b) ||
        (c && (blank(c) || be_confirmed(c))))
        return 0;
    const bool h = horizontalDir(dir);
    OCR_COORDINATE U = unite(a->coord, b->coord);
    long area = static_cast<long>(widthOf(a->coord)) * heightOf(a->coord) +
                static_cast<long>(widthOf(b->coord)) * heightOf(b->coord);
    int g = h ? b->coord.left - a->coord.right : b->coord.top - a->coord.bottom;
    if (c) {
        U = unite(U, c->coord);
        area += static_cast<long>(widthOf(c->coord)) * heightOf(c->coord);
        g = std::max(g, h ? c->coord.left - b->coord.right : c->coord.top - b->coord.bottom);
    }
    // The pieces must fill at least half of their common box. Two of 10 by 40 within 25 by 40 pass
    // (1600 against 1000), but spread over 45 by 40 they fail (1600 against 1800).
    if (2 * area < static_cast<long>(widthOf(U)) * heightOf(U))
        return 0;
    const bool close = g < avg->avg_gap / 3;
    // Close pieces and triples get a lower limit. With an average height of 40 in a horizontal
    // line, two close pieces must reach 32 and three close ones 24, while two open ones need 36.
    const double f = h ? (close ? (c ? 0.6 : 0.8) : (c ? 0.8 : 0.9)) : (close ? (c ? 0.55 : 0.75) : (c ? 0.75 : 0.8));
    return h ? static_cast<int>(avg->avg_height * f) <= U.bottom - U.top
             : static_cast<int>(avg->avg_width * f) <= U.right - U.left;
}

// *out stays untouched if the early checks fail, becomes 32767 once a reading is tried, and holds
// the reading's distance only when the answer is 1.
int two_parts_KANA(const OCR_CHAR* c, const AVG_PARA* avg, int dir, int* out)
{
    const OCR_CHAR* n = c ? c->lpNext : nullptr;
    if (!c || !n || !avg || blank(c) || blank(n) || be_confirmed(c) || be_confirmed(n))
        return 0;
    const bool vertical = dir == OCR_DIR_VERTICAL;
    const bool h = horizontalDir(dir);
    const int s = h ? n->coord.right - c->coord.left + 1 : n->coord.bottom - c->coord.top + 1;
    const int A = h ? avg->avg_width : avg->avg_height;
    // With an average of 40, only joint spans of 20 to 56 go on to the reading.
    if (s < A / 2 || s > A * 7 / 5)
        return 0;
    *out = 32767;
    const OCR_COORDINATE page = unite(c->ori_coord, n->ori_coord);
    const int W = widthOf(page), H = heightOf(page);
    const int cy = (page.top + page.bottom) / 2, cx2 = page.left + page.right;
    const OCR_CHAR scratch = scratchReading(page);
    const int code = scratch.Code[0];
    const OCR_COORDINATE& P = c->coord;
    const OCR_COORDINATE& Q = n->coord;
    const int wP = widthOf(P), hP = heightOf(P), wQ = widthOf(Q), hQ = heightOf(Q);
    int ov = 0, mn = 0;
    bool far = false;
    if (vertical) {
        ov = std::min(P.right, Q.right) - std::max(P.left, Q.left);
        mn = std::min(P.right - P.left, Q.right - Q.left);
        far = Q.top - P.bottom > std::min(H, avg->avg_height) * 2 / 5;
    } else {
        ov = std::min(P.bottom, Q.bottom) - std::max(P.top, Q.top);
        mn = std::min(P.bottom - P.top, Q.bottom - Q.top);
        far = Q.left - P.right > std::min(W, avg->avg_width) * 2 / 5;
    }
    // The pieces must share at least a third of the smaller one's extent across the line: extents
    // of 30 and 12 need a shared 4. Pieces that miss each other give a negative ov and fail.
    const bool overlap = ov * 3 >= mn;
    bool ok = false;
    if (cch_language == CCH_BIG5 || cch_language == CCH_GB) {
        const bool listed =
            cch_language == CCH_BIG5
                ? (vertical ? in(code, {509, 696, 703, 1272, 2462}) : in(code, {10, 12, 49, 126, 238, 1031, 1408, 1938}))
                : (vertical ? in(code, {324, 2483, 3733, 3744})
                            : in(code, {43, 150, 506, 653, 1049, 1940, 2461, 2629, 3009, 3044}));
        // In these two languages a listed code is not enough; the pieces must also be close and
        // level with each other.
        ok = listed && !far && overlap;
    } else if (code >= kKanaBase && code <= 283 &&
               (TwoPartsKanaTab[static_cast<size_t>(code - kKanaBase)] & (vertical ? 2 : 1))) {
        const int shape = KanaShapeTab[static_cast<size_t>(code - kKanaBase)];
        // A side must exceed the other by more than a tenth to count: 30 by 40 is tall (33 < 40),
        // while 38 by 40 is neither and fails any code that demands a shape.
        const int actual = H * 11 / 10 < W ? 2 : W * 11 / 10 < H ? 1 : 0;
        ok = shape == 0 || shape == actual;
        const int reach = std::min(W, avg->avg_width) * 3 / 5;
        if (ok && vertical) {
            // Here P is the upper piece and Q the lower. Codes with the vertical bit that no group
            // names, such as 218, need only the overlap.
            if (in(code, {116, 117, 118, 119, 184, 217, 239, 277}))
                ok = wQ >= wP && hQ >= hP && overlap;
            else if (in(code, {130, 131, 232, 233, 237, 267}))
                ok = wP >= hP * 3 / 2 && wQ >= wP * 9 / 10 && overlap;
            else if (in(code, {148, 214, 220, 242, 243, 248, 249}))
                ok = wQ >= wP && hQ >= hP && P.right >= cx2 / 2;
            else
                ok = overlap;
        } else if (ok) {
            // Here P is the left piece and Q the right, and the groups differ in which must be
            // larger. For 129 and its group Q's size picks the rule: in a 40 by 40 box, a Q of 15
            // by 15 is treated as a small mark that must start in the upper half, and one of 25 by
            // 30 as a body at least as wide as P.
            if (in(code, {114, 115}))
                ok = Q.left - P.right <= reach && hQ <= hP * 9 / 10 && overlap;
            else if (in(code, {122, 123}))
                ok = Q.left - P.right <= reach && hQ <= hP * 3 / 4 && overlap;
            else if (in(code, {128, 154, 158, 170, 223}))
                ok = !far && wQ >= wP && overlap;
            else if (in(code, {129, 159, 160, 171, 172}))
                ok = !far && (wQ < W / 2 && hQ < H / 2 ? wP >= wQ && hP >= hQ && Q.top <= cy : wQ >= wP && overlap);
            else if (in(code, {131, 206, 210, 214, 226, 245, 246, 248, 249}))
                ok = wP >= wQ && hP >= hQ && Q.top <= cy;
            else if (in(code, {185, 268}))
                ok = wQ >= wP && hP >= 2 * wP && hP <= hQ * 3 / 4 && overlap;
            else if (in(code, {234, 235}))
                ok = !far && wQ >= wP && overlap && Q.top <= cy + H / 6;
            else if (code == 239)
                ok = wP >= wQ && hP >= hQ;
            else
                ok = overlap;
        }
    }
    if (!ok)
        return 0;
    *out = scratch.Distance[0];
    return 1;
}

int three_part_chinese(const OCR_CHAR* c, const AVG_PARA* avg)
{
    const OCR_CHAR* p2 = c ? c->lpNext : nullptr;
    const OCR_CHAR* p3 = p2 ? p2->lpNext : nullptr;
    if (!p3 || !avg)
        return 0;
    // Left comes from the first piece and right from the third, so the pieces must be in reading
    // order along a horizontal line; top and bottom take the extremes of all three.
    const OCR_COORDINATE page{c->ori_coord.left,
                              std::min({c->ori_coord.top, p2->ori_coord.top, p3->ori_coord.top}),
                              p3->ori_coord.right,
                              std::max({c->ori_coord.bottom, p2->ori_coord.bottom, p3->ori_coord.bottom})};
    const int code = scratchReading(page).Code[0];
    const bool listed = cch_language == CCH_BIG5  ? in(code, {49, 126, 238})
                        : cch_language == CCH_GB  ? in(code, {150, 3009, 3044})
                        : cch_language == CCH_JIS ? in(code, {164, 165, 166, 1610, 1710, 2642})
                                                  : false;
    // A listed joint reading settles it without any look at the gaps. Otherwise the outer pieces
    // must read as symbols -3 and -2 in that order, whatever the middle one is.
    if (listed)
        return 1;
    if (p2->coord.left - c->coord.right > avg->gap_after_symbol)
        return 0;
    if (symbolReading(c) != -3)
        return 0;
    return symbolReading(p3) == -2 ? 1 : 0;
}
