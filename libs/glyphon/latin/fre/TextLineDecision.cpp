// Whether a line found inside a picture or undefined sub-block is text: its
// characters' heights and widths by letter class against those of the
// nearest real text line.
#include "libs/glyphon/latin/fre/PictureText.h"

#include "libs/glyphon/latin/engine/CharTypes.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kText = 1;
// Characters of this type are kept out of the four class means but still count toward the plain
// width.
constexpr int16_t kSymbolType = 7;
constexpr int kNearChars = 5;  // near lines hold more characters than this
constexpr int kNearAlnum = 2;
constexpr int kNearRows = 10;  // mode 1: within this many line heights

// A truncated mean of one letter class, with a count of the codes for which iscasec is false. That
// count decides which class survives when two means lie too close together. An empty class has the
// value 0, which the rest of the code reads as no such size.
struct Mean {
    long sum = 0;
    int n = 0, unambiguous = 0;
    void add(int v, uint16_t code)
    {
        sum += v;
        ++n;
        unambiguous += iscasec(code) ? 0 : 1;
    }
    int value() const { return n ? static_cast<int>(sum / n) : 0; }
};

int count(const OCN_LINE* l)
{
    int n = 0;
    for (const OCN_CHAR* c = l->char_list; c; c = c->next)
        ++n;
    return n;
}

int alnumOf(const OCN_LINE* l)
{
    int a = 0;
    Detect_Line_Info(l, &a, nullptr, nullptr);
    return a;
}

// Mean sizes of one line: s and t are the short and tall heights, n and w the narrow and wide
// widths. Zero means that the line has no such size.
struct Sizes {
    int s = 0, t = 0, n = 0, w = 0;
};

// The heights step of the decision: true to go on to the widths.
bool heightsAgree(const Sizes& q, const Sizes& r, bool a)
{
    auto d = [](int x, int y) { return std::abs(x - y); };
    enum { H4, Ha, Hb, Hc } step;
    // Like is compared with like first, and a looser limit applies when `a` is set. For q.s = 10
    // the difference may be 5 with `a` and 3 without. If the reference has only a tall height, the
    // short one must stay clearly below it: for r.t = 20, at most 15 or 13.
    if (q.s && r.s && d(q.s, r.s) > (a ? q.s / 2 : q.s / 3))
        step = Ha;
    else if (q.t && r.t && d(q.t, r.t) > (a ? q.t / 2 : q.t / 3))
        step = Hb;
    else if (q.s && !r.s && r.t && q.s > (a ? 3 * r.t / 4 : 2 * r.t / 3))
        step = Ha;
    else
        step = H4;
    if (step == H4) {
        // A tall height against a reference with only a short one must be clearly larger. For r.s
        // = 12 that is 16 with `a` and 15 without; a smaller q.t goes on to the cross comparison.
        if (!q.t || r.t || !r.s || q.t >= (a ? 4 * r.s / 3 : 5 * r.s / 4))
            return true;
        step = Hb;
    }
    if (step == Hb)
        step = q.s ? Ha : Hc;
    if (step == Ha) {
        // A line that has both heights gets no second chance. A line with only a short height may
        // still match the reference's tall one, in case its class was taken wrongly.
        if (q.t)
            return false;
        if (r.t && d(q.s, r.t) <= (a ? q.s / 3 : q.s / 4))
            return true;
    }
    return q.t && !q.s && r.s && d(q.t, r.t) <= (a ? q.t / 3 : q.t / 4);
}

// Walks the widths as heightsAgree walks the heights, with narrow in the place of short and wide
// in the place of tall. It adds a last chance, the step Wd, for a line whose only width equals
// widthField.
bool widthsAgree(const Sizes& q, const Sizes& r, bool a, int widthField)
{
    auto d = [](int x, int y) { return std::abs(x - y); };
    enum { W4, Wa, Wb, Wc, Wd } step;
    if (q.n && r.n && d(q.n, r.n) > q.n / 2)
        step = Wa;
    else if (q.w && r.w && d(q.w, r.w) > (a ? q.w / 2 : q.w / 3))
        step = Wb;
    else if (q.n && !r.n && r.w && q.n > (a ? 3 * r.w / 4 : 2 * r.w / 3))
        step = Wa;
    else
        step = W4;
    if (step == W4) {
        if (!q.w || r.w || !r.n || q.w >= (a ? 4 * r.n / 3 : 5 * r.n / 4))
            return true;
        step = Wb;
    }
    if (step == Wb)
        step = q.n ? Wa : Wc;
    if (step == Wa) {
        if (q.w)
            step = Wd;
        else if (r.w && d(q.n, r.w) <= (a ? q.n / 3 : q.n / 4))
            return true;
        else
            step = Wc;
    }
    if (step == Wc) {
        if (q.w && !q.n && r.n && d(q.w, r.n) <= (a ? q.w / 3 : q.w / 4))
            return true;
    }
    // Wd: a line of one narrow size compared by twice that size
    if (widthField != q.n || q.w)
        return false;
    // The doubled width is tried against the narrow reference first, then against the wide one.
    // With q.n = 10 and r.n = 15 the difference is 5, within 20 / 3 = 6, and the line agrees.
    const int w2 = 2 * q.n;
    if (w2 == 0)
        return true;
    if (!r.n) {
        if (!r.w || w2 <= (a ? 3 * r.w / 4 : 2 * r.w / 3))
            return true;
    } else {
        if (d(w2, r.n) <= (a ? w2 / 2 : w2 / 3))
            return true;
        if (!r.w)
            return false;
    }
    return d(w2, r.w) <= (a ? w2 / 3 : w2 / 4);
}

} // namespace

extern "C" {

// Sorts the characters into classes by their first code, averages each class and drops one of two
// classes that are not distinct. Heights count both border rows, while widths are right minus
// left. A null line gives zeros, and each output pointer may be null.
void Calc_Ht_Wd(const OCN_LINE* line, int* shortH, int* tallH, int* narrowW, int* wideW)
{
    Mean tall, shortM, wide, narrow;
    long plain = 0;
    int plainN = 0, all = 0;
    for (const OCN_CHAR* c = line ? line->char_list : nullptr; c; c = c->next) {
        ++all;
        const uint16_t k = c->codes[0];
        const int h = c->box.bottom - c->box.top + 1, w = c->box.right - c->box.left;
        if (!ispunc(k)) {
            plain += w;
            ++plainN;
        }
        // The range test must come before isalnum, which is defined only for values that fit an
        // unsigned char. Code 0 is dropped here too; strchr below would otherwise match it with
        // the end of its list.
        if (c->char_type == kSymbolType || k >= 128 || !std::isalnum(k))
            continue;
        if (ishigh(k) && !std::strchr("0852", k))
            tall.add(h, k);
        if (isshort(k))
            shortM.add(h, k);
        if ((std::isupper(k) && !std::strchr("IWMO", k)) || k == 'w' || k == 'm')
            wide.add(w, k);
        if ((std::islower(k) && !std::strchr("ijlrtfmw", k)) || (std::isdigit(k) && k != '1'))
            narrow.add(w, k);
    }
    int s = shortM.value(), t = tall.value(), n = narrow.value(), w = wide.value();
    // The tall mean must exceed the short one by more than 2. Otherwise the class with more
    // unambiguous letters stays, and a tie keeps the short one. Means of 20 and 19 therefore leave
    // a single height. If neither class has a member, the line's own height stands in as tall.
    if (t <= s + 2) {
        if (tall.unambiguous <= shortM.unambiguous)
            t = 0;
        else
            s = 0;
        if (!s && !t)
            t = line ? line->char_height : 0;
    }
    if (w <= n + 2) {
        if (narrow.unambiguous >= wide.unambiguous)
            w = 0;
        else
            n = 0;
    }
    // The mean over non-punctuation characters is used only if the line also holds punctuation;
    // otherwise the line's own character width serves.
    if (!n && !w)
        n = plainN && all > plainN ? static_cast<int>(plain / plainN) : (line ? line->char_width : 0);
    if (shortH)
        *shortH = s;
    if (tallH)
        *tallH = t;
    if (narrowW)
        *narrowW = n;
    if (wideW)
        *wideW = w;
}

// Searches the text sub-blocks other than S for the line whose top is nearest to that of L. The
// horizontal gap breaks ties, and the first line found wins a full tie. The answer points into the
// caller's list and is null when nothing qualifies.
const OCN_LINE* Find_NearLine(const OCN_BLOCK* blocks, const OCN_SUBBLOCK* S, const OCN_LINE* L, int mode)
{
    if (!L)
        return nullptr;
    const OCN_LINE* best = nullptr;
    int bestTop = 0, bestSide = 0;
    for (const OCN_BLOCK* b = blocks; b; b = b->next)
        for (const OCN_SUBBLOCK* q = b->sblk_list; q; q = q->next) {
            if (q == S || q->type != kText)
                continue;
            for (const OCN_LINE* T = q->line_list; T; T = T->next) {
                const int dt = std::abs(T->box.top - L->box.top);
                // Mode 1 also needs S: the line must lie strictly inside its box and start less
                // than ten line heights away. With a height of 20, a distance of 199 passes and
                // 200 does not.
                if (mode == 1 && (!S || !(T->box.left > S->box.left && T->box.right < S->box.right &&
                                          T->box.top > S->box.top && T->box.bottom < S->box.bottom) ||
                                  dt >= kNearRows * L->char_height))
                    continue;
                if (count(T) <= kNearChars || alnumOf(T) <= kNearAlnum)
                    continue;
                const int side = std::min(std::abs(T->box.left - L->box.right), std::abs(T->box.right - L->box.left));
                if (!best || dt < bestTop || (dt == bestTop && side < bestSide)) {
                    best = T;
                    bestTop = dt;
                    bestSide = side;
                }
            }
        }
    return best;
}

// Tries the cheap answers first and compares sizes last. A null Q is caught by the search, which
// then finds no line, so the character walk below is not reached.
int Detect_is_TextLine(const OCN_BLOCK* blocks, const OCN_SUBBLOCK* S, const OCN_LINE* Q, int sure, int mode)
{
    const OCN_LINE* R = Find_NearLine(blocks, S, Q, mode);
    if (!R)
        return 0;
    Sizes q, r;
    Calc_Ht_Wd(Q, &q.s, &q.t, &q.n, &q.w);
    Calc_Ht_Wd(R, &r.s, &r.t, &r.n, &r.w);
    // Both lines need at least one height and one width, or there is nothing to compare.
    if ((!q.s && !q.t) || (!q.n && !q.w) || (!r.s && !r.t) || (!r.n && !r.w))
        return 0;
    int n = 0, unknown = 0;
    for (const OCN_CHAR* c = Q->char_list; c; c = c->next) {
        ++n;
        unknown += c->codes[0] == 0 ? 1 : 0;
    }
    // Code 0 counts as unknown. Of 7 characters, 3 unknown ones are tolerated and 4 are not.
    if (unknown > n / 2)
        return 0;
    // Half the characters, rounded down, are enough: 3 of 7. A single character cannot pass this
    // way, since its half would be 0.
    if (n > 1 && sure >= n / 2)
        return 1;
    if (sure < 0)
        return 1;
    // Any sure character selects the looser limits in both comparisons.
    const bool a = sure > 0;
    return heightsAgree(q, r, a) && widthsAgree(q, r, a, Q->char_width) ? 1 : 0;
}

} // extern "C"
