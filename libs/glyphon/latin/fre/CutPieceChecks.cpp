// Checks of cut pieces: whether a piece C together with the piece P stored
// before it shows a bad cut (one letter split in two, or a letter cut off
// its neighbour at the wrong column), told by the two codes and by how
// their boxes sit against each other. A check may ask for a back-off.
#include "libs/glyphon/latin/fre/Cutting.h"
#include "libs/glyphon/latin/post/CharTypes.h"

#include <cstdlib>

namespace fre::cut {

namespace {

constexpr uint16_t kMiddleDot = 183, kPound = 163;

struct Pair {
    const FRE_PIECE &P, &C;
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

} // namespace

int FRE_smart_cut_susp_check(FRE_CHAR_STATE* s, FRE_PIECE* P, FRE_PIECE* C, uint8_t* r)
{
    *r = 0;
    const Pair x{*P, *C};
    const uint16_t c = C->codes[0], p = P->codes[0];
    int a = 0;
    switch (c) {
    case '\'':
        a = apostropheCheck(x, r);
        break;
    case ',':
        a = within(x.poT() - x.coT(), 2) && within(x.poB() - x.coB(), 2) ? request(r) : 0;
        break;
    case '/':
    case '\\':
        a = solidusCheck(x);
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
