// Checks of cut pieces: whether a piece C together with the piece P stored
// before it shows a bad cut (one letter split in two, or a letter cut off
// its neighbour at the wrong column), told by the two codes and by how
// their boxes sit against each other. A check may ask for a back-off.
#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/fre/Cutting.h"

#include <cctype>
#include <cstdlib>

namespace fre::cut {

namespace {

constexpr uint16_t kMiddleDot = 183, kPound = 163;

struct Pair {
    const FRE_PIECE& P;
    FRE_PIECE& C;
    int pT() const { return P.box.top; }
    int cT() const { return C.box.top; }
    int pB() const { return P.box.bottom; }
    int cB() const { return C.box.bottom; }
    int poT() const { return P.deskew_box.top; }
    int coT() const { return C.deskew_box.top; }
    int poB() const { return P.deskew_box.bottom; }
    int coB() const { return C.deskew_box.bottom; }
    int ph() const { return poB() - poT(); }
    int ch() const { return coB() - coT(); }
    int pw() const { return P.deskew_box.right - P.deskew_box.left; }
    int cw() const { return C.deskew_box.right - C.deskew_box.left; }
    int pbh() const { return pB() - pT(); }
    int cbh() const { return cB() - cT(); }
};

bool within(int d, int k) { return d >= -k && d <= k; }
bool shortP(uint16_t c) { return isshort(c) != 0; }
bool caseBySize(uint16_t c) { return iscasec(c) != 0; }
bool noDescender(uint16_t c) { return isabovebaseline(c) != 0; }
bool tall(uint16_t c) { return ishigh(c) != 0; }

int request(uint8_t* r)
{
    *r = 1;
    return 1;
}

int apostropheCheck(const Pair& x, uint8_t* r)
{
    const uint16_t p = x.P.codes[0], c = x.C.codes[0];
    if (c == '\'' && shortP(p) && (x.C.codes[5] == 'l' || x.C.codes[5] == '1') && within(x.pT() - x.cT(), 2))
        return 1;
    if (p == '\'' && (x.P.codes[5] == 'l' || x.P.codes[5] == '1') && shortP(c) && within(x.pT() - x.cT(), 2))
        return request(r);
    if (shortP(c))
        return 0;
    return x.pT() - x.cT() >= 4 ? request(r) : 0;
}

int solidusCheck(const Pair& x)
{
    const uint16_t p = x.P.codes[0];
    if ((shortP(p) || ismiddle(p)) && x.cT() - x.pT() > 2)
        return 1;
    return shortP(p) && !caseBySize(p) && x.pT() - x.cT() < x.pbh() / 12 ? 1 : 0;
}

int colonCheck(const Pair& x, uint8_t* r)
{
    return noDescender(x.P.codes[0]) && x.poB() - x.coB() > x.ph() / 3 && within(x.poT() - x.coT(), 2) ? request(r)
                                                                                                      : 0;
}

int bracketCheck(const Pair& x, uint8_t* r)
{
    const uint16_t p = x.P.codes[0], c = x.C.codes[0];
    const bool pBr = p == '[' || p == ']';
    if (c == '\\' && pBr && x.poB() - x.coB() > x.ph() / 2)
        return request(r);
    if ((c == '[' || c == ']') && shortP(p) && !caseBySize(p) && x.poT() - x.coT() < 3)
        return 1;
    return shortP(c) && !caseBySize(c) && noDescender(c) && pBr && x.cT() - x.pT() < x.ph() / 12 ? 1 : 0;
}

int jCheck(const Pair& x)
{
    const uint16_t p = x.P.codes[0], c = x.C.codes[0];
    if (p == 'j' && noDescender(c))
        return 1;
    return c == 'j' && noDescender(p) && within(x.poB() - x.coB(), 2) ? 1 : 0;
}

int fCheck(FRE_PIECE& P, const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    const uint16_t p = P.codes[0];
    if (p == kPound && P.char_type == x.C.char_type && within(x.ph() - x.ch(), 1) && within(x.coT() - x.poT(), 1) &&
        s->right_bays->count == 1 && s->left_bays->count == 0 && 0 <= s->foot_left && s->foot_left < s->foot_right) {
        P.codes[0] = 'f';
        return 0;
    }
    return p == 'n' && within(x.poT() - x.coT(), 2) && within(x.poB() - x.coB(), 2) ? request(r) : 0;
}

int iCheck(const Pair& x, uint8_t* r)
{
    const uint16_t p = x.P.codes[0];
    int step = p == 't' ? 2 : 3;
    if (shortP(p) && !caseBySize(p) && within(x.poT() - x.coT(), 2) && x.ch() <= x.ph()) {
        if (p != 't') {
            if (x.P.codes[1] != 't')
                return 1;
            step = 3;
        }
    }
    if (step == 2) {
        if (x.poT() - x.coT() >= 4 && within(x.poB() - x.coB(), 2) && x.cw() > 2 * x.pw())
            return request(r);
        step = 4;
    } else if (p == 'z') {
        if (x.poT() - x.coT() >= 4 && within(x.poB() - x.coB(), 2) && x.cw() - x.pw() >= 7)
            return request(r);
        step = 5;
    } else {
        step = 4;
    }
    if (step == 4 && p == 'h' && x.poT() - x.coT() > 3 && within(x.poB() - x.coB(), 2))
        return request(r);
    return noDescender(p) && x.cB() - x.pB() > x.cbh() / 5 ? request(r) : 0;
}

int tCheck(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    const uint16_t p = x.P.codes[0];
    if (x.C.char_type < 3 && s->wing_row2 != 0 && s->wing_row2 <= s->height_ladder[2] &&
        within(x.poT() - x.coT(), 2) && s->top_foot_left > 0 && s->top_foot_right > s->width_ladder[7] &&
        s->foot_left == 0) {
        s->defect_mark = 1;
        return request(r);
    }
    if (x.P.char_type == 5 && x.C.char_type == 5 && p != 'i' && p != 't' && shortP(p) && tall(x.C.codes[0])) {
        s->defect_mark = 1;
        return request(r);
    }
    if (shortP(p) && !caseBySize(p)) {
        const int t = x.pbh() / 12;
        if (x.pT() - x.cT() < t && x.cB() - x.pB() < t)
            return 1;
    }
    return (p == ']' || p == '[') && x.cT() - x.pT() <= 1 && x.pB() - x.cB() < 2 ? 1 : 0;
}

int uCheck(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    const uint16_t p = x.P.codes[0];
    if (shortP(p) && !caseBySize(p) && within(x.poB() - x.coB(), 2) && x.poT() - x.coT() > x.ph() / 4)
        return 1;
    if (p == 'n' && within(x.poT() - x.coT(), 2) && within(x.ph() - x.ch(), 2) && x.pw() - x.cw() >= x.cw() / 4 &&
        s->right_stroke == -1 && s->left_stroke == 1) {
        s->defect_mark = 1;
        return request(r);
    }
    bool hasU = false;
    for (int i = 5; i < OCN_CODE_COUNT; ++i)
        hasU = hasU || x.C.codes[i] == 'U';
    return tall(p) && !caseBySize(p) && noDescender(p) && !hasU && within(x.poT() - x.coT(), 2) &&
                   within(x.poB() - x.coB(), 2)
               ? request(r)
               : 0;
}

int vCheck(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    if (x.P.char_type <= x.C.char_type && within(x.poB() - x.coB(), 2) && x.ph() - x.ch() >= x.ch() / 4 &&
        !isvowel(x.P.codes[0])) {
        s->defect_mark = 1;
        return request(r);
    }
    return 0;
}


// ---- checks that read C's shape features ----

int mark(FRE_CHAR_STATE* s, uint8_t* r)
{
    s->defect_mark = 1;
    return request(r);
}

bool noJumps(const FRE_CHAR_STATE* s) { return s->left_jumps[0] == 0 && s->right_jumps[0] == 0; }
bool noSideBays(const FRE_CHAR_STATE* s) { return s->left_bays->count == 0 && s->right_bays->count == 0; }

int parenCheck(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    const uint16_t p = x.P.codes[0], c = x.C.codes[0];
    if (p == 'n' && c == ')' && s->right_stroke == -5 && s->left_stroke == 5 && x.P.char_type == x.C.char_type &&
        within(x.poT() - x.coT(), 2) && within(x.ph() - x.ch(), 2))
        return mark(s, r);
    if (c == '(') {
        if (x.P.char_type > x.C.char_type) {
            if (p == 'l' && x.coT() - x.poT() > x.ph() / 4 && within(x.poB() - x.coB(), 2))
                return 1;
            if (p == 'n' && x.coT() - x.poT() >= 3 && within(x.poB() - x.coB(), 1))
                return 1;
        }
        if (x.coT() - x.poT() > 3)
            return request(r);
    }
    return noDescender(p) && std::abs(x.cB() - x.pB()) <= x.cbh() / 12 ? request(r) : 0;
}

int leftParenCheck(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    if (x.P.codes[0] != ')' || !shortP(x.C.codes[0]))
        return 0;
    const int q = x.ch() / 4;
    return std::abs(x.poB() - x.coB()) < q && std::abs(x.poT() - x.coT()) < q && std::abs(x.pbh() - x.cbh()) < q
               ? mark(s, r)
               : 0;
}

int capNCheck(const Pair& x, uint8_t* r)
{
    const uint16_t p = x.P.codes[0], c = x.C.codes[0];
    const int t = x.ch() / 12;
    if (shortP(p) && !caseBySize(p) && x.pT() - x.cT() < t && std::abs(x.pB() - x.cB()) < t)
        return request(r);
    return tall(p) && tall(c) && !caseBySize(p) && !caseBySize(c) && noDescender(p) && noDescender(c) &&
                   x.cT() - x.pT() > x.ch() / 8 && x.cT() - x.pT() >= 3
               ? request(r)
               : 0;
}

int capJCheck(const Pair& x, uint8_t* r)
{
    const uint16_t p = x.P.codes[0];
    if (p == 'n' && within(x.poT() - x.coT(), 2) && within(x.poB() - x.coB(), 2))
        return request(r);
    if (shortP(p) && !caseBySize(p) && within(x.poT() - x.coT(), 2))
        return 1;
    if ((p == 'i' || p == 'j' || p == 'h') && x.coT() - x.poT() > 3)
        return 1;
    return 0;
}

int capLCheck(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    const int h = s->height;
    if (shortP(x.P.codes[0]) && (s->left_stroke == 2 || s->right_stroke == -2) &&
        s->top_left_col > s->bottom_left_col && x.P.char_type == x.C.char_type && within(x.poT() - x.coT(), 2) &&
        within(x.ph() - x.ch(), 2) && lj[0] >= 1 && lj[1] < 0 && -lj[1] < h / 3 && rj[0] == 1 && rj[1] > h / 2)
        return mark(s, r);
    return 0;
}

int capMCheck(const Pair& x, FRE_CHAR_STATE* s)
{
    const uint16_t p = x.P.codes[0];
    const bool lower = p < 128 && std::islower(p);
    const FRE_REGION_LIST* T = s->deep_top_bays;
    if (lower && within(x.poT() - x.coT(), 2) && within(x.ph() - x.ch(), 2) && T->count == 1 &&
        T->regions[0].last_row >= s->height_ladder[19]) {
        s->defect_mark = 1;
        return 1;
    }
    if (lower && x.coT() - x.poT() > x.ch() / 4 && within(x.poB() - x.coB(), 2) && x.P.char_type > x.C.char_type) {
        s->defect_mark = 1;
        return 1;
    }
    return 0;
}

int capUCheck(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    const uint16_t p = x.P.codes[0];
    if (!(p < 128 && std::islower(p) && s->right_stroke == -1 && s->left_stroke == 1 && noSideBays(s)))
        return 0;
    const int16_t* wl = s->width_ladder;
    if (s->foot_left > 0 && s->foot_right > wl[4] && s->foot_right - s->foot_left >= wl[2])
        return mark(s, r);
    if (s->foot_left < 0)
        return 0;
    if (s->foot_right >= 0 && s->foot_left >= s->foot_right) {
        s->defect_mark = 1;
        return 1;
    }
    return 0;
}

int nCheck(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    const uint16_t p = x.P.codes[0];
    const int h = s->height;
    const FRE_REGION_LIST* B = s->deep_bottom_bays;
    if (p < 128 && std::isupper(p) && B->count == 1 && s->right_stroke == -1 && s->left_stroke == 1 &&
        x.P.char_type == x.C.char_type && within(x.ph() - x.ch(), 2) && within(x.poT() - x.coT(), 2)) {
        const FRE_REGION& b = B->regions[0];
        const int mid = b.mid_right - b.mid_left;
        if (b.first_row < s->height_ladder[2] && mid + 1 >= s->width_ladder[7] && h - 1 - b.first_row > 3 * mid &&
            b.open_end - b.open_start < 4) {
            s->defect_mark = 1;
            return 1;
        }
    }
    if (p == 'L' && s->right_stroke == -1 && s->left_stroke == 1 && x.P.char_type > x.C.char_type &&
        x.ch() / 3 < x.coT() - x.poT() && x.coT() - x.poT() < x.ph() / 2 && x.cw() - x.pw() > 3 &&
        s->top_foot_left - s->foot_left > 1 && s->foot_right - s->foot_left > 1)
        return mark(s, r);
    return p == ']' && x.pT() - x.cT() < 2 && x.pB() - x.cB() < 2 ? 1 : 0;
}

int leftNCheck(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    if (!shortP(x.C.codes[0]))
        return 0;
    if (x.P.char_type == x.C.char_type && within(x.ph() - x.ch(), 2) && within(x.poT() - x.coT(), 2) &&
        x.pw() - x.ph() >= x.ph() / 3 && x.pw() > 5 * x.cw() / 2)
        return mark(s, r);
    const int q = x.ch() / 4;
    if (x.P.char_type >= x.C.char_type && x.ph() - x.ch() >= q && x.coT() - x.poT() >= q)
        return mark(s, r);
    return 0;
}

int l1Check(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    const uint16_t p = x.P.codes[0], c = x.C.codes[0], p2 = x.P.codes[1];
    const bool cL1 = c == 'l' || c == '1', cLI1 = cL1 || c == 'I';
    const int16_t* hl = s->height_ladder;
    const int16_t* rp = s->right_profile;
    // 1.
    if (p == 'r' && c == 'l' && x.pw() > 4 * x.ph() / 5 && 3 * x.cw() >= x.ch() && x.cw() < x.ch() / 2 && rp[10] == 1 &&
        std::abs(rp[11]) > hl[15] && x.P.char_type < x.C.char_type && x.ch() - x.ph() > x.ph() / 4)
        return mark(s, r);
    // 2. a leaning stroke beside a letter is a solidus
    if (p < 128 && std::isalpha(p) && c == 'l' && x.poT() > x.coT() && x.ph() <= x.ch() &&
        x.P.char_type <= x.C.char_type && s->right_stroke == -2 && s->left_stroke == 2 && noJumps(s) &&
        s->top_foot_left == 0 && s->foot_right == 0 && 3 * s->width <= s->height + 1) {
        x.C.codes[0] = '/';
        return 0;
    }
    // 3., 4., 5.
    if (p == 'u' && x.P.codes[5] == 'U' && cL1 && x.coT() > x.poT() + x.ch() / 3)
        return request(r);
    if (p == 'w' && cL1 && x.coT() >= x.poT())
        return 1;
    if (p == 'u' && p2 == 'r' && cL1 && within(x.poT() - x.coT(), 2))
        return 1;
    if (p == 'r' && p2 == 'u' && cL1 && within(x.poT() - x.coT(), 2))
        return request(r);
    if (p == 'f' && p2 == 'u' && cLI1 && x.coT() - x.poT() >= x.ph() / 3)
        return request(r);
    // 6., 7.
    if ((p == 'l' || p == 15) && c == 'l' && x.coT() - x.poT() >= x.ph() / 3)
        return request(r);
    if (p == ']' && c == 'l') {
        if (x.coT() - x.poT() >= x.ph() / 2 && x.poB() - x.coB() >= x.ph() / 4)
            return request(r);
        if (x.coT() - x.poT() >= x.ph() / 3 && x.poB() - x.coB() >= x.ph() / 3)
            return request(r);
    }
    // 8., 9., 10.
    if (noDescender(p) && x.poB() - x.coB() > 2 * x.ph() / 3 && cLI1)
        return 1;
    if (noDescender(p) && x.coT() - x.poT() > 3 && cLI1)
        return 1;
    const bool pLI = p == 'l' || p == 'I';
    if (noDescender(c) && x.coB() - x.poB() >= x.ch() / 3 && pLI && x.ch() > 10)
        return request(r);
    // 11., 12., 13.
    if (pLI && isTallLow(c) && std::abs(x.ph() - x.ch()) > x.ch() / 4)
        return request(r);
    if (pLI && isTallHigh(c) && x.poT() - x.coT() > 3)
        return request(r);
    if (pLI && shortP(c) && !caseBySize(c) && within(x.poT() - x.coT(), 2))
        return request(r);
    // 14.
    if (pLI || p == '1') {
        if (ismiddle(c) && x.poT() - x.coT() > 3 && within(x.poB() - x.coB(), 2))
            return request(r);
        if (p == 'l' && c == '\\' && x.poB() - x.coB() > x.ph() / 2)
            return request(r);
        if (x.coT() - x.poT() > 2 && x.poB() - x.coB() > 2)
            return request(r);
    }
    // 15., 16., 17., 18.
    if ((p == 'e' || p == 'a' || p == 'n') && cLI1 && x.C.codes[5] != 'r' && x.poT() - x.coT() < x.ph() / 3)
        return 1;
    if (p == 'r' && p2 == 0 && cLI1 && x.poT() - x.coT() < 3)
        return request(r);
    if (caseBySize(p) && !isposc(p) && cLI1 && x.poB() - x.coB() > 3)
        return 1;
    return (p == ']' || p == '[') && cL1 && x.cT() - x.pT() <= 1 && x.pB() - x.cB() < 2 ? 1 : 0;
}

int rCheck(const Pair& x, FRE_CHAR_STATE* s, uint8_t* r)
{
    const uint16_t p = x.P.codes[0];
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const int16_t *lp = s->left_profile, *rp = s->right_profile;
    const bool sameType = x.P.char_type == x.C.char_type, level = within(x.poT() - x.coT(), 2),
               sameH = within(x.ph() - x.ch(), 2);
    const FRE_REGION_LIST* RB = s->right_bays;
    // 1.
    if ((p == 'F' || p == 'C' || p == 'T') && sameType && sameH && level && s->shallow_top_bays->count == 0 &&
        s->top_hbar && s->top_hbar_width > wl[19] && RB->count == 1 && RB->regions[0].kind == 4 &&
        s->right_stroke == -1 && s->left_stroke == 1 && s->foot_left > 0 && s->foot_right > 0)
        return mark(s, r);
    // 2.
    if (p == 'm' && sameType && sameH && level && s->shallow_top_bays->count == 0 && s->top_foot_right == 0 &&
        s->foot_left == 0 && s->foot_right == 0 && s->left_bays->count == 0 && s->right_jumps[0] == 0 &&
        (s->left_stroke == 1 || s->right_stroke == -1) && s->top_left_col < s->bottom_left_col &&
        (s->bottom_left_col - s->top_left_col >= wl[7] || s->top_right_col <= wl[15]) &&
        s->bottom_right_col >= s->top_right_col)
        return mark(s, r);
    // 3.
    if (p == 'r') {
        const int bigH = std::max(x.ph(), x.ch()), bigW = std::max(x.pw(), x.cw());
        const int limH = bigH > 11 ? 5 : bigH / 2, limW = bigW > 11 ? 5 : bigW / 2;
        if (std::abs(x.ph() - x.ch()) >= limH && level && std::abs(x.pw() - x.cw()) >= limW)
            return request(r);
    }
    // 4.
    if ((p == 'm' || p == 'n') && sameType && sameH && level && s->shallow_top_bays->count == 0 &&
        s->shallow_bottom_bays->count == 0 && s->top_foot_right == 0 && s->foot_right == 0 && noSideBays(s) &&
        s->right_jumps[0] == 0 && s->width >= hl[9] && s->right_stroke == -1 && s->top_left_col >= wl[7] &&
        within(rp[2] - s->top_right_col, 1) && within(rp[2] - s->bottom_right_col, 1))
        return mark(s, r);
    // 5.
    if (p == 'n') {
        if (x.P.char_type >= x.C.char_type && std::abs(x.ph() - x.ch()) > 2 && std::abs(x.coT() - x.poT()) > 2 &&
            s->shallow_top_bays->count == 0 && s->top_foot_left == 0 && s->foot_right == 0 &&
            s->top_left_col >= wl[7] && (s->left_stroke == 1 || s->left_stroke == 2) && s->right_stroke == -2 &&
            noJumps(s) && noSideBays(s))
            return mark(s, r);
        const bool goOn = s->left_stroke == 2 || s->right_stroke == -2 ||
                          (x.cw() < x.ch() / 2 && x.poB() - x.coB() > 1);
        if (goOn && s->shallow_top_bays->count == 0 && noJumps(s) && noSideBays(s) && x.ch() >= 2 * x.cw() &&
            x.pw() >= x.ph() && x.pw() > 5 * x.cw() / 2)
            return mark(s, r);
    }
    const bool upper = p < 128 && std::isupper(p);
    // 6., 7.
    if (upper && (s->left_stroke == 4 || s->right_stroke == -4) && level && s->top_left_col - lp[2] > 1 &&
        s->bottom_left_col - lp[2] > 1)
        return mark(s, r);
    if (upper && x.poB() - x.coB() > x.ph() / 2 && x.ch() < x.ph() / 2)
        return request(r);
    // 8., 9.
    if (noDescender(p) && x.poB() - x.coB() > x.ph() / 2 && level)
        return request(r);
    if (noDescender(p) && x.poB() - x.coB() > 5)
        return p == 'l' || p == '1' || p == 'I' ? request(r) : 1;
    // 10., 11.
    if (!caseBySize(p) && !tall(p) && x.ch() < x.ph() / 3)
        return 1;
    return tall(p) && !caseBySize(p) && !isposc(p) && !(p >= '0' && p <= '9') && noDescender(p) &&
                   x.cT() - x.pT() < (x.pbh() + 1) / 12
               ? 1
               : 0;
}

} // namespace

int FRE_smart_cut_susp_check(FRE_CHAR_STATE* s, FRE_PIECE* P, FRE_PIECE* C, uint8_t* r)
{
    *r = 0;
    Pair x{*P, *C};
    const uint16_t c = C->codes[0], p = P->codes[0];
    int a = 0;
    switch (c) {
    case '\'':
        a = apostropheCheck(x, r);
        break;
    case ',':
        a = within(x.poT() - x.coT(), 2) && within(x.poB() - x.coB(), 2) ? request(r) : 0;
        break;
    case '(':
    case ')':
        a = parenCheck(x, s, r);
        break;
    case '/':
    case '\\':
        a = solidusCheck(x);
        break;
    case '1':
    case 'I':
    case 'l':
        a = l1Check(x, s, r);
        break;
    case 'H':
    case 'N':
        a = capNCheck(x, r);
        break;
    case 'J':
        a = capJCheck(x, r);
        break;
    case 'L':
        a = capLCheck(x, s, r);
        break;
    case 'M':
        a = capMCheck(x, s);
        break;
    case 'U':
        a = capUCheck(x, s, r);
        break;
    case 'n':
        a = nCheck(x, s, r);
        break;
    case 'r':
        a = rCheck(x, s, r);
        break;
    case ';':
        a = colonCheck(x, r);
        break;
    case '>':
        a = shortP(p) && within(x.poT() - x.coT(), 1) && within(x.poB() - x.coB(), 1) ? request(r) : 0;
        break;
    case '[':
    case ']':
        a = bracketCheck(x, r);
        break;
    case '`':
        if (P->char_type > C->char_type && within(x.poT() - x.coT(), 1) && 3 * x.ch() < x.ph()) {
            s->defect_mark = 1;
            a = request(r);
        }
        break;
    case 'f':
        a = fCheck(*P, x, s, r);
        break;
    case 'i':
        a = iCheck(x, r);
        break;
    case 'j':
        a = jCheck(x);
        break;
    case 't':
        a = tCheck(x, s, r);
        break;
    case 'u':
        a = uCheck(x, s, r);
        break;
    case 'v':
        a = vCheck(x, s, r);
        break;
    case kMiddleDot:
        a = p == 't' && P->codes[5] == 'r' ? request(r) : 0;
        break;
    default:
        break;
    }
    if (a)
        return 1;
    // 3. by the stored piece's code
    switch (p) {
    case '\'':
        a = apostropheCheck(x, r);
        break;
    case '(':
    case ')':
        a = leftParenCheck(x, s, r);
        break;
    case '1':
    case 'I':
    case 'l':
        a = l1Check(x, s, r);
        break;
    case 'n':
        a = leftNCheck(x, s, r);
        break;
    case '[':
    case ']':
        a = bracketCheck(x, r);
        break;
    case 'j':
        a = jCheck(x);
        break;
    default:
        break;
    }
    if (a)
        return 1;
    // 4. a tall letter whose top is not clearly above its short neighbour's
    return isbasechar(p) && isbasechar(c) && shortP(p) && !caseBySize(p) && tall(c) && !caseBySize(c) &&
                   noDescender(c) && x.pT() - x.cT() <= 2
               ? 1
               : 0;
}

} // namespace fre::cut
