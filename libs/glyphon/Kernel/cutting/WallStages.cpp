// Wall scores between characters: the merged-property, English-word, gap
// and pitch stages that add to the walls of a line, the removal that merges
// characters across weak walls, and the fix-cut factors of recovery.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using glyphon::cutting::addWall;

// W2LB and W2UB are the bounds the small-part stage hands to fit_in_size. All four are shared
// globals that get_parameter_for_fixcut sets again for the page's language, so these values hold
// until its first call.
double W2LB = 0.85, W2UB = 1.15, W3LB = 0.8, W3UB = 1.2;

// Indexed by character code, 1 for a code that is easily confused. The common codes are set once
// at start-up, the GB ones for each page by get_parameter_for_fixcut.
uint8_t uncertainty[128] = {};

namespace {

// The codes whose shapes are easily confused on every page.
constexpr int kUncertain[] = {0,  1,  2,  3,  4,  5,  8,  11, 12, 13,  14,  17,  18,  19,  20,  21,  22,  24,
                              25, 33, 34, 39, 40, 41, 44, 45, 46, 49,  58,  59,  73,  91,  93,  94,  95,  96,
                              102, 105, 106, 108, 114, 116, 123, 124, 125, 126};
// Confused only in GB text.
constexpr int kUncertainInGb[] = {47, 50, 76, 90, 122};

// The constructor of the one static object fills the table before main runs. A static initialiser
// in another source file could still see zeros.
struct UncertaintyInit {
    UncertaintyInit()
    {
        for (int c : kUncertain)
            uncertainty[c] = 1;
    }
} uncertaintyInit;

bool horizontal(int dir) { return dir == OCR_DIR_HORIZONTAL; }
int start(const OCR_CHAR* x, int dir) { return horizontal(dir) ? x->coord.left : x->coord.top; }
int end(const OCR_CHAR* x, int dir) { return horizontal(dir) ? x->coord.right : x->coord.bottom; }
int along(const OCR_CHAR* x, int dir) { return horizontal(dir) ? x->nWidth : x->nHeight; }
// The difference of two inclusive edges: boxes that touch, ending at 20 and starting at 21, give
// 1, and one blank column gives 2. Zero or less means that they overlap.
int gap(const OCR_CHAR* a, const OCR_CHAR* b, int dir) { return start(b, dir) - end(a, dir); }

OCR_COORDINATE unite(const OCR_COORDINATE& a, const OCR_COORDINATE& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

int mark(const OCR_CHAR* x) { return x->cMark; }

// Typical along-line size of a character of the sub-block.
int alongSize(const OCR_LINE* line, const AVG_PARA* avg)
{
    // The less the average is trusted, the more the line size counts. With an average of 30 and a
    // line size of 36 the result is 30 at confidence 1, 34 at -1 and 33 otherwise.
    const bool h = horizontal(line->nDirection);
    const int B = h ? avg->avg_width : avg->avg_height;
    const int C = h ? avg->width_conf : avg->height_conf;
    if (C == 1)
        return B;
    if (C == -1)
        return (B + 2 * avg->line_size) / 3;
    return (B + avg->line_size) / 2;
}

// The characters of a line in an array with `spare` empty slots before and
// after them (OCR_malloc, so that a failure leaves the line alone).
struct CharArray {
    // Null after a failed allocation; whoever builds the array must test it before calling data().
    OCR_CHAR** slots = nullptr;
    int n = 0;
    int spare = 0;
    CharArray(OCR_LINE* line, int spareSlots) : spare(spareSlots)
    {
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
            ++n;
        slots = static_cast<OCR_CHAR**>(OCR_malloc(static_cast<int>(sizeof(OCR_CHAR*)) * (n + 2 * spare)));
        if (!slots)
            return;
        // The spare slots hold null, so a stage may look a few places past either end and test the
        // pointer instead of the index.
        std::fill_n(slots, n + 2 * spare, nullptr);
        int i = spare;
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
            slots[i++] = c;
    }
    ~CharArray() { OCR_free(slots); }
    // A copy would free the same slots a second time.
    CharArray(const CharArray&) = delete;
    CharArray& operator=(const CharArray&) = delete;
    // Index 0 is the first character of the line, and indices down to -spare are valid too.
    OCR_CHAR** data() { return slots + spare; }
};

// A to F divide the merged size along the line, and G to K the size across it, all as percentages
// of the average. They must rise within each group, because the score takes the first band that
// matches.
struct MergedSizeRow {
    float factor;
    int A, B, C, D, E, F, G, Hx, I, J, K;
};
// One row for each confidence: 1, 0 and anything else. As the confidence falls the bands widen and
// the factor shrinks, so uncertain averages speak more softly.
constexpr MergedSizeRow kRows[3] = {{1.2f, 70, 97, 102, 115, 125, 250, 50, 70, 85, 115, 130},
                                    {1.1f, 75, 98, 106, 120, 130, 270, 60, 75, 95, 120, 140},
                                    {1.0f, 80, 100, 110, 125, 135, 290, 70, 80, 100, 125, 150}};

bool recognisedLatin(const OCR_CHAR* x) { return x && x->Code[0] != OCR_CODE_REJECT && x->nType == 0; }

// A small mark (character type 2) of a Korean line lying wholly below
// `middle`, the middle of its neighbours across the line, with a blank
// column between it and the characters on either side, and at least half as
// tall as it is wide: a full stop or a comma (`after` is null at the end of
// the line). The end of a bar broken off its syllable is flat or touches it.
bool koreanStopOrComma(const OCR_CHAR* before, const OCR_CHAR* x, const OCR_CHAR* after, int middle, int dir)
{
    if (cch_language != CCH_KSC || !horizontal(dir) || x->nType != 2 || x->coord.top <= middle)
        return false;
    const int width = x->coord.right - x->coord.left + 1, height = x->coord.bottom - x->coord.top + 1;
    return 2 * height >= width && gap(before, x, dir) > 1 && (!after || gap(x, after, dir) > 1);
}

} // namespace

// Straight-line score between (x0, s0) and (x1, s1), with the step cut towards zero. From -4 at 75
// to -8 at 98, x = 86 gives a step of -1.9, cut to -1, and a score of -5.
int8_t get_wscore(int8_t s0, int8_t s1, int x0, int x1, int x)
{
    if (x1 == x0)
        return s0;
    const float q = static_cast<float>(s1 - s0) / static_cast<float>(x1 - x0);
    const auto v = static_cast<int8_t>(static_cast<int>(static_cast<float>(x - x0) * q));
    return static_cast<int8_t>(s0 + v);
}

// Weighs the size score by how the gap between p and c compares with the gaps outside them: 1 if
// it is the narrowest, 0.5 if it is the widest, 0.75 between. Pieces of one character should stand
// closer to each other than to their neighbours.
float get_scale(const OCR_CHAR* pp, const OCR_CHAR* p, const OCR_CHAR* c, const OCR_CHAR* n, int limit, int dir)
{
    // An outer neighbour that is missing or already longer than `limit` is no rival partner. If
    // that holds on both sides, the gaps need no comparing.
    if ((!pp || along(pp, dir) > limit) && (!n || along(n, dir) > limit))
        return 1.0f;
    // A missing neighbour counts as very far away, so it cannot make the inner gap look wide.
    const int g1 = pp ? gap(pp, p, dir) : 32767;
    const int g2 = gap(p, c, dir);
    const int g3 = n ? gap(c, n, dir) : 32767;
    if (g2 > g1 && g2 > g3)
        return 0.5f;
    if (g2 < g1 && g2 < g3)
        return 1.0f;
    return 0.75f;
}

// Returns 1 where a merge must not be encouraged: a character is missing, both carry a mark of 24
// or more, or the two boxes lie as separate signs do.
int donot_merge(const OCR_CHAR* a, const OCR_CHAR* b, int dir)
{
    if (!a || !b || (mark(a) >= 24 && mark(b) >= 24))
        return 1;
    const OCR_COORDINATE U = unite(a->coord, b->coord);
    const long AU = static_cast<long>(U.right - U.left + 1) * (U.bottom - U.top + 1);
    const long Aa = static_cast<long>(a->nWidth) * a->nHeight;
    const long Ab = static_cast<long>(b->nWidth) * b->nHeight;
    // Boxes that fill less than half of their common rectangle lie diagonally. Two boxes of 10 by
    // 10, offset by 15 both ways, cover 200 of 625, and 400 < 625 refuses them.
    if (2 * (Aa + Ab) < AU)
        return 1;
    const int cx = (U.left + U.right) >> 1, cy = (U.top + U.bottom) >> 1;
    // A box below a fifth of the common area is tested for a corner position. In vertical text a
    // small first box at the upper right or a small second one at the lower right refuses; in
    // horizontal text the corners are upper left and lower right.
    const bool aSmall = Aa < AU / 5, bSmall = Ab < AU / 5;
    if (dir == OCR_DIR_VERTICAL) {
        if ((aSmall && a->coord.bottom < cy && a->coord.left > cx) || (bSmall && b->coord.top > cy && b->coord.left > cx))
            return 1;
    } else if ((aSmall && a->coord.right < cx && a->coord.bottom < cy) ||
               (bSmall && b->coord.left > cx && b->coord.top > cy)) {
        return 1;
    }
    return 0;
}

// Scores the boundary between p and c by the size they would have as one character. Near the
// average it is negative and argues for a merge, beyond it the score climbs to a certain wall. pp
// and n are the outer neighbours and may be null; k is the confidence in the averages. Unusable
// averages give 0.
int get_wall_score_by_merged_size(const OCR_CHAR* pp, const OCR_CHAR* p, const OCR_CHAR* c, const OCR_CHAR* n, int W,
                                  int H, int k, int dir)
{
    if (W <= 0 || H <= 0 || !p || !c)
        return 0;
    const bool h = horizontal(dir);
    const OCR_COORDINATE U = unite(p->coord, c->coord);
    const int alongU = h ? U.right - U.left + 1 : U.bottom - U.top + 1;
    const int acrossU = h ? U.bottom - U.top + 1 : U.right - U.left + 1;
    // Sizes become percentages of the average along and across the line. For W = H = 40, k = 0 and
    // a union of 40 by 38, Ra is 100 and Rx 95; that gives s1 = -8 and s2 = -1, and at scale 1 the
    // result is -9 * 1.1, cut to -9.
    const int Ra = alongU * 100 / (h ? W : H);
    const int Rx = acrossU * 100 / (h ? H : W);
    const MergedSizeRow& r = kRows[k == 1 ? 0 : k == 0 ? 1 : 2];
    int8_t s1 = 0;
    if (Ra < r.A)
        s1 = cch_wsm_mrg_small;
    else if (Ra < r.B)
        s1 = get_wscore(cch_wsm_mrg_small, cch_wsm_mrg_size_ok, r.A, r.B, Ra);
    else if (Ra < r.C)
        s1 = cch_wsm_mrg_size_ok;
    else if (Ra < r.D)
        s1 = get_wscore(cch_wsm_mrg_size_ok, cch_ws_zero, r.C, r.D, Ra);
    else if (Ra < r.E)
        s1 = get_wscore(cch_ws_zero, cch_wsp_mrg_big, r.D, r.E, Ra);
    else if (Ra < r.F)
        s1 = get_wscore(cch_wsp_mrg_big, cch_wsp_create_wall, r.E, r.F, Ra);
    else
        s1 = cch_wsp_create_wall;
    float scale = 1.0f;
    // The neighbours soften the score in the range where a merge is plausible. A union that is far
    // too long keeps its full score whatever stands around it.
    if (Ra > r.A && Ra < r.D) {
        const float alongAvg = static_cast<float>(h ? W : H);
        scale = get_scale(pp, p, c, n, static_cast<int>(0.8 * static_cast<double>(alongAvg)), dir);
    }
    int8_t s2 = 0;
    if (Rx < r.G)
        s2 = cch_wsp_some;
    else if (Rx < r.Hx)
        s2 = cch_wsp_little;
    else if (Rx < r.I)
        s2 = cch_ws_zero;
    else if (Rx < r.J)
        s2 = cch_wsm_little;
    else if (Rx < r.K)
        s2 = cch_ws_zero;
    else
        s2 = cch_wsp_little;
    const auto result = static_cast<int8_t>(static_cast<int>((static_cast<float>(s1) * scale + s2) * r.factor));
    // The veto cancels an argument for merging but leaves a positive score, which already keeps
    // the cut.
    if (donot_merge(p, c, dir) == 1 && result < 0)
        return 0;
    return result;
}

// Runs per hundred rows over the whole character: 45 runs in 30 rows give 150. The height is at
// least 1, so an inverted rectangle cannot divide by zero or turn the sign.
int get_avg_CNT_of_char(const OCR_CHAR* x)
{
    if (!x)
        return 0;
    long runs = 0;
    for (const seg_component* c = x->lpCpnt; c; c = c->lpNext)
        runs += c->nRun;
    const int h = std::max(x->coord.bottom - x->coord.top + 1, 1);
    return static_cast<int>(runs * 100 / h);
}

// Scores how two characters lie to each other, apart from their merged size. All additions are
// positive, so this stage strengthens cuts and never argues for a merge. The part after the
// language test is for Japanese.
int get_wall_score_by_relationship(const OCR_CHAR* p, const OCR_CHAR* c, int W, int H, int dir)
{
    if (!p || !c)
        return cch_ws_zero;
    int8_t s = 0;
    const OCR_COORDINATE U = unite(p->coord, c->coord);
    const int UW = U.right - U.left + 1, UH = U.bottom - U.top + 1;
    // Both characters average fewer than 1.2 runs per row, which means plain strokes with little
    // inner structure.
    if (std::max(get_avg_CNT_of_char(p), get_avg_CNT_of_char(c)) < 120)
        s = cch_wsp_some;
    const long A = static_cast<long>(p->nWidth) * p->nHeight + static_cast<long>(c->nWidth) * c->nHeight;
    OCR_COORDINATE B = U;
    if (A > 0) {
        // q is the common rectangle over the two boxes' own areas. From 2 upwards at least half of
        // the rectangle is empty and the two are loosely placed.
        const float q = static_cast<float>(static_cast<long>(UW) * UH) / static_cast<float>(A);
        if (q >= 2.0f) {
            // B now holds the facing edges. Its left lies beyond its right when a horizontal gap
            // separates the boxes, and its top below its bottom for a vertical one. The Japanese
            // rules below use this B; with q under 2 it is still the common rectangle.
            B = {std::max(p->coord.left, c->coord.left), std::max(p->coord.top, c->coord.top),
                 std::min(p->coord.right, c->coord.right), std::min(p->coord.bottom, c->coord.bottom)};
            // A gap over a sixth of the common size doubles the factor in that direction. For the
            // two 10 by 10 boxes offset by 15, both gaps of 6 exceed 25 / 6, so 2 * 2 plus the
            // spread of 12 (4 * 3.125) adds 16.
            const int fx = B.left - B.right > UW / 6 ? cch_wsp_some : 1;
            const int fy = B.top - B.bottom > UH / 6 ? cch_wsp_some : 1;
            const float product = cch_wsp_many * q;
            const auto spread = static_cast<int8_t>(product >= 2147483647.0f ? 127 : static_cast<long>(product));
            addWall(s, fx * fy + spread);
            // One piece is over twice as long across the line as along it, while even the longer
            // of the two is shorter than the distance they cover: slim strokes standing far apart.
            const bool elongated = horizontal(dir)
                                       ? (p->nHeight > 2 * p->nWidth || c->nHeight > 2 * c->nWidth) &&
                                             std::max(p->nHeight, c->nHeight) < UW
                                       : (p->nWidth > 2 * p->nHeight || c->nWidth > 2 * c->nHeight) &&
                                             std::max(p->nWidth, c->nWidth) < UH;
            if (elongated)
                addWall(s, cch_wsp_many);
        }
    }
    if (cch_language != CCH_JIS)
        return s;
    const int cx = (B.left + B.right) >> 1, cy = (B.top + B.bottom) >> 1;
    const int BW = B.right - B.left, BH = B.bottom - B.top;
    if (horizontal(dir)) {
        // A first piece in the upper left corner or a second one in the lower right is placed like
        // a separate mark; the second case weighs twice as much. Vertical text uses the upper and
        // lower right instead.
        if (p->coord.right < cx && p->coord.bottom < cy)
            addWall(s, cch_wsp_many);
        if (c->coord.left > cx && c->coord.top > cy)
            addWall(s, cch_wsp_huge);
        if (BW > W && BH < 7 * H / 10)
            addWall(s, cch_wsp_some);
        const int g = c->coord.left - p->coord.right;
        // A slim stroke, over three times as high as wide, whose gap exceeds its own width stands
        // for itself.
        if (c->nWidth < g && 3 * c->nWidth < c->nHeight)
            addWall(s, cch_wsp_little);
        if (p->nWidth < g && p->nHeight < c->nHeight / 2)
            addWall(s, cch_wsp_little);
    } else {
        if (p->coord.bottom < cy && p->coord.left > cx)
            addWall(s, cch_wsp_many);
        if (c->coord.top > cy && c->coord.left > cx)
            addWall(s, cch_wsp_huge);
        if (BH > H && BW < 4 * W / 5)
            addWall(s, cch_wsp_some);
        const int g = c->coord.top - p->coord.bottom;
        if (c->nHeight < g || p->nHeight < g)
            addWall(s, cch_wsp_little);
    }
    return s;
}

// Adds the size and relationship scores to each boundary of the line. A boundary belongs to the
// character after it, so the scores for p and c go to the wall of c.
int check_wall_by_merged_property(OCR_LINE* line, AVG_PARA* avg)
{
    if (!line || !line->lpChar || !avg)
        return 1;
    const int dir = line->nDirection;
    // Nothing precedes the first character, so its wall is certain.
    addWall(line->lpChar->cWall, cch_wsp_create_wall);
    // The weaker of the two confidences picks the row, since the score uses width and height
    // together.
    const int k = std::min(avg->width_conf, avg->height_conf);
    OCR_CHAR* pp = nullptr;
    for (OCR_CHAR *p = line->lpChar, *c = p->lpNext; c; pp = p, p = c, c = c->lpNext) {
        addWall(c->cWall, get_wall_score_by_merged_size(pp, p, c, c->lpNext, avg->avg_width, avg->avg_height, k, dir));
        addWall(c->cWall, get_wall_score_by_relationship(p, c, avg->avg_width, avg->avg_height, dir));
    }
    return 1;
}

// Each character read with a code of -48 or below, other than a reject, strengthens the boundaries
// around it, so that a word is not merged into ideographs.
int check_wall_by_english_word(OCR_LINE* line, AVG_PARA* /*avg*/)
{
    if (!line || !line->lpChar)
        return 1;
    CharArray array(line, 5);
    if (!array.slots)
        return 1;
    OCR_CHAR** a = array.data();
    for (int i = 0; i < array.n; ++i) {
        const OCR_CHAR* x = a[i];
        if (!(x->Code[0] <= -48 && x->Code[0] != OCR_CODE_REJECT))
            continue;
        // A mark of 32 or more doubles the scores, from 4, 2, 1 to 8, 4, 2.
        const bool read = mark(x) >= 32;
        const int k1 = read ? cch_wsp_huge : cch_wsp_many;
        const int k2 = read ? cch_wsp_many : cch_wsp_some;
        const int k3 = read ? cch_wsp_some : cch_wsp_little;
        // The six values fall on the walls of characters i - 2 to i + 3. The middle pair is the
        // boundary before x and the one after it, so the pattern is symmetrical. Scores add up:
        // two well-read letters side by side put 8 + 8 = 16 on the boundary between them.
        const int add[6] = {k3, k2, k1, k1, k2, k3};
        for (int j = 0; j < 6; ++j)
            if (OCR_CHAR* y = a[i - 2 + j])
                addWall(y->cWall, add[j]);
    }
    return 1;
}

// Judges by the second and third candidates, Code[1] and Code[2]; Code[0] is not consulted. Both
// must lie in 1 to 280, the range used to index the rule table, so one bad candidate gives 0 even
// if the other would qualify.
int Kana_with_dot(const OCR_CHAR* x, int dir)
{
    if (cch_language != CCH_JIS || !x)
        return 0;
    const int k2 = x->Code[1], k3 = x->Code[2];
    if (k2 < 1 || k2 > 280 || k3 < 1 || k3 > 280)
        return 0;
    // Rule 2 of the merge rules: kana that take a voicing mark.
    const uint8_t* rules = dir == OCR_DIR_HORIZONTAL ? JisHorRadType : JisVerRadType;
    return rules[k2] == 2 || rules[k3] == 2 ? 1 : 0;
}

// Tells whether a character may anchor the pitch: type 1 or 3, or type 11 with a code above 107.
// The pitch stages measure from these and judge the pieces between them. Null gives 0.
int be_referance(const OCR_CHAR* x)
{
    return x && (x->nType == 1 || x->nType == 3 || (x->nType == 11 && x->Code[0] > 107)) ? 1 : 0;
}

// Tells whether x is of full size along the line, given the average ratio R. *flag separates the
// two kinds of 0: it is 0 for a cell judged and found too small, and 1 for one that was not judged
// because of its type or height.
int IsBigCharacter4Gap(const OCR_CHAR* x, int R, int dir, int* flag)
{
    *flag = 1;
    if (x->nHeight < 1 || (x->nType != 1 && x->nType != 11))
        return 0;
    const int r = x->nWidth * 100 / x->nHeight;
    if (dir == OCR_DIR_HORIZONTAL) {
        // With R = 100, a cell of 25 by 40 has r = 62 and counts as full; one of 20 by 40 has r =
        // 50 and is narrow.
        if (r > 3 * R / 5)
            return 1;
        *flag = 0;
        return 0;
    }
    if (dir == OCR_DIR_VERTICAL) {
        if (r < 5 * R / 3)
            return 1;
        *flag = 0;
        return 0;
    }
    return 0;
}

// Scores the boundaries on both sides of a character from the gap before it (g1) and after it
// (g2). Each gap is narrow below lo, wide from hi on, and normal between. With lo = 8 and hi = 12,
// gaps of 3 and 15 give -4 and +4: the character leans to its left neighbour.
int get_score_by_gap(int g1, int g2, int lo, int hi, int8_t* s1, int8_t* s2)
{
    // An average gap this small classifies nothing. The test also keeps hi above zero for the
    // divisions below when lo and hi come from the same gap.
    if (lo < 1) {
        *s1 = *s2 = cch_ws_zero;
        return 1;
    }
    // The first index is the class of g1, the second that of g2, and the pair holds the scores for
    // s1 and s2.
    static constexpr int8_t kTable[3][3][2] = {
        {{cch_wsm_some, cch_wsm_some}, {cch_wsm_some, cch_wsp_some}, {cch_wsm_many, cch_wsp_many}},
        {{cch_wsp_some, cch_wsm_some}, {cch_ws_zero, cch_ws_zero}, {cch_wsp_some, cch_wsp_many}},
        {{cch_wsp_many, cch_wsm_some}, {cch_wsp_many, cch_wsp_some}, {cch_wsp_many, cch_wsp_many}}};
    auto cls = [&](int g) { return g < lo ? 0 : g < hi ? 1 : 2; };
    *s1 = kTable[cls(g1)][cls(g2)][0];
    *s2 = kTable[cls(g1)][cls(g2)][1];
    // Very wide gaps earn 2 more for each whole hi they contain: with hi = 12, a gap of 30 adds 4.
    if (g1 > 2 * hi)
        addWall(*s1, cch_wsp_some * (g1 / hi));
    if (g2 > 2 * hi)
        addWall(*s2, cch_wsp_some * (g2 / hi));
    return 1;
}

// Slides over three characters a, b, c and scores the boundaries before b (gap g1) and before c
// (gap g2), so most boundaries are judged twice, once from each side. Small marks have rules of
// their own; the rest goes by gap classes. A line of two characters skips the loop and reaches
// just the closing test.
int check_wall_by_gap_between_char(OCR_LINE* line, AVG_PARA* avg)
{
    if (!line || !line->lpChar || !avg)
        return 1;
    const int dir = line->nDirection;
    const bool h = horizontal(dir);
    const int g = avg->avg_gap, gb = avg->gap_before_symbol, ga = avg->gap_after_symbol;
    // Narrow and wide begin at 80 and 120 percent of the average gap: 10 gives 8 and 12.
    const int lo = 8 * g / 10, hi = 12 * g / 10;
    const int R = avg->avg_height < 1 ? 100 : avg->avg_width * 100 / avg->avg_height;
    const int S = h ? avg->avg_width : avg->avg_height;
    const int L = 12 * S / 10;
    OCR_CHAR* a = line->lpChar;
    OCR_CHAR* b = a->lpNext;
    OCR_CHAR* c = b ? b->lpNext : nullptr;
    // Gap before a, carried over from the last step. Starting at 0, it keeps the pair rule below
    // from firing at the head of the line.
    int p1 = 0;
    auto both = [](OCR_CHAR* x, int sx, OCR_CHAR* y, int sy) {
        addWall(x->cWall, sx);
        addWall(y->cWall, sy);
    };
    while (c) {
        int g1 = gap(a, b, dir), g2 = gap(b, c, dir);
        const int w1 = end(b, dir) - start(a, dir) + 1, w2 = end(c, dir) - start(b, dir) + 1;
        // The middle across the line is taken from a and c, leaving b out, so that the position of
        // a small b can be judged against its neighbours.
        const int m = h ? (std::min(a->coord.top, c->coord.top) + std::max(a->coord.bottom, c->coord.bottom)) / 2
                        : (std::min(a->coord.left, c->coord.left) + std::max(a->coord.right, c->coord.right)) / 2;
        // A small mark is tried as part of a kana first, then as punctuation, then by the plain
        // gap classes. `handled` stops the later rules once one has decided.
        if (b->nType == 2 && cch_language == CCH_JIS) {
            bool handled = false;
            if (g1 < lo) {
                if (h) {
                    // A mark in the upper half, close behind a kana that takes a voicing mark,
                    // belongs to that kana: no wall before it and a certain one after it.
                    if (b->coord.bottom < m && Kana_with_dot(a, OCR_DIR_HORIZONTAL)) {
                        both(b, cch_wsm_remove_wall, c, cch_wsp_create_wall);
                        handled = true;
                    } else if (b->coord.top < m && m < b->coord.bottom) {
                        const bool x = a->Code[1] == 239 || a->Code[2] == 239;
                        const bool y = x && a->coord.right > b->coord.left;
                        // The third case needs a to be very slim, over four times as high as wide,
                        // with the mark closer than two of its widths.
                        const bool z = a->nHeight > 4 * a->nWidth && b->coord.left - a->coord.right < 2 * a->nWidth;
                        if (y || z) {
                            both(b, cch_wsm_remove_wall, c, cch_wsp_create_wall);
                            handled = true;
                        }
                    }
                } else if (m < b->coord.right && Kana_with_dot(c, dir)) {
                    both(b, cch_wsp_create_wall, c, cch_wsm_remove_wall);
                    handled = true;
                }
            } else if (g2 < lo && (c->Code[1] == 223 || c->Code[1] == 224 || c->Code[1] == 277 || c->Code[2] == 223 ||
                                   c->Code[2] == 224 || c->Code[2] == 277)) {
                both(b, cch_wsp_create_wall, c, cch_wsm_remove_wall);
                handled = true;
            }
            // Below the middle in horizontal text, or starting left of it in vertical text, is
            // where punctuation is tested for.
            const bool offMiddle = h ? b->coord.top > m : b->coord.left < m;
            if (!handled && offMiddle) {
                handled = true;
                // Gaps within 2 of the usual ones around a symbol make both walls certain. The
                // rules after it ask for less and score less; the second wants g2 beyond three
                // quarters of the way from the average gap to the after-symbol gap, so averages of
                // 10 and 18 need more than 16.
                if (std::abs(g1 - gb) <= 2 && std::abs(g2 - ga) <= 2)
                    both(b, cch_wsp_create_wall, c, cch_wsp_create_wall);
                else if (g1 < hi && g2 > g + (ga - g) * 75 / 100)
                    both(b, cch_wsp_huge, c, cch_wsp_huge);
                else if (std::abs(g1 - gb) <= 2 && g2 > g)
                    both(b, cch_wsp_huge, c, cch_wsp_many);
                else if (g1 < 1 && g2 > lo) {
                    if (g2 < hi)
                        both(b, cch_wsm_huge, c, cch_wsp_huge);
                    else
                        both(b, cch_wsm_many, c, cch_wsp_many);
                } else
                    handled = false;
            }
            // Combinations not listed here, such as a normal gap on either side, add nothing and
            // leave the walls to the other stages.
            if (!handled) {
                if (g1 >= hi && g2 >= hi)
                    both(b, cch_wsp_many, c, cch_wsp_many);
                else if (g1 >= hi && g2 < lo) {
                    // Wide before and narrow after: the mark belongs to c. Between a reliable a
                    // and a c of type 1 this is certain, otherwise it is a strong hint.
                    if (be_referance(a) && c->nType == 1)
                        both(b, cch_wsp_create_wall, c, cch_wsm_remove_wall);
                    else
                        both(b, cch_wsp_many, c, cch_wsm_many);
                } else if (g1 < lo && g2 > hi)
                    both(b, cch_wsm_many, c, cch_wsp_many);
                else if (g1 < lo && g2 < lo)
                    both(b, cch_wsm_many, c, cch_wsm_many);
            }
        } else if (koreanStopOrComma(a, b, c, m, dir)) {
            // Korean sets its full stops and commas (proportional marks)
            // right after the syllable: the narrow gap before one says
            // nothing of a character cut in two, and merged into the
            // syllable it is lost or turns it into another (가, read 갼).
            both(b, cch_wsp_create_wall, c, cch_wsp_create_wall);
        } else if (b->Code[0] < -32 && a->Code[0] < -32 && b->Code[0] != OCR_CODE_REJECT &&
                   a->Code[0] != OCR_CODE_REJECT) {
            // Just the boundary between the two read codes is scored. The one after b is judged in
            // the next step, when b has become a.
            addWall(b->cWall, cch_wsp_many);
        } else {
            int fa = 0, fb = 0, fc = 0;
            const int ba = IsBigCharacter4Gap(a, R, dir, &fa);
            const int bb = IsBigCharacter4Gap(b, R, dir, &fb);
            const int bc = IsBigCharacter4Gap(c, R, dir, &fc);
            // b was judged and is too small for a type 1 character, so it is probably a part. The
            // score pulls it towards the nearer neighbour; equal gaps count for c.
            if (fb == 0 && b->nType == 1)
                addWall(g1 < g2 ? b->cWall : c->cWall, cch_wsm_many);
            // Wide gaps outside a and b with a narrow one between them: the two are pieces of one
            // character. The walls around the pair rise as the inner one falls, at half strength
            // when the inner gap is less narrow.
            if (p1 > lo && g2 > lo) {
                if (g1 < lo / 2) {
                    addWall(a->cWall, cch_wsp_huge);
                    both(b, cch_wsm_huge, c, cch_wsp_huge);
                } else if (g1 < hi / 2) {
                    addWall(a->cWall, cch_wsp_many);
                    both(b, cch_wsm_many, c, cch_wsp_many);
                }
            }
            // Two full-size characters can stand close without belonging together, so their gap is
            // treated as wide. The raised g1 is also what the next step gets as p1.
            if (ba && bb)
                g1 = hi + 1;
            if (bb && bc)
                g2 = hi + 1;
            int8_t s1 = 0, s2 = 0;
            get_score_by_gap(g1, g2, lo, hi, &s1, &s2);
            if (w1 > L || s1 > 0)
                addWall(b->cWall, s1);
            if (w2 > L || s2 > 0)
                addWall(c->cWall, s2);
        }
        p1 = g1;
        a = b;
        b = c;
        c = c->lpNext;
    }
    // The loop ends with b as the last character, so a mark there gets its wall here.
    if (b && b->nType == 2) {
        // The mark closing the line: the middle is that of the character before it.
        const int m = h ? (a->coord.top + a->coord.bottom) / 2 : (a->coord.left + a->coord.right) / 2;
        addWall(b->cWall, koreanStopOrComma(a, b, nullptr, m, dir) ? cch_wsp_create_wall : cch_wsp_many);
    }
    return 1;
}

// Compares the distances between characters with the pitch, from one anchor to the next, once
// forwards by leading edges and once backwards by trailing edges. A boundary confirmed by both
// passes is scored twice.
int check_wall_by_pitch_between_char_locally(OCR_CHAR** arr, const AVG_PARA* avg, int n, int dir)
{
    const int P = avg->avg_pitch;
    const int S = horizontal(dir) ? avg->avg_width : avg->avg_height;
    // The tolerance is a tenth of the character size or half the average gap, whichever is larger.
    // For size 40, gap 6 and pitch 46, T is 4, Lo is 38 and Hi is 54.
    const int T = std::max(S / 10, avg->avg_gap >> 1);
    const int Hi = P + 2 * T, Lo = P - 2 * T;
    auto score = [&](OCR_CHAR* x, int d) {
        // With those numbers a distance of 47 adds 8, one of 52 adds 4 and one of 60 adds 8 again.
        // A distance of 35 adds nothing, since two anchors are not argued together.
        if (std::abs(d - P) < T)
            addWall(x->cWall, cch_wsp_huge);
        else if (d > Hi)
            addWall(x->cWall, cch_wsp_huge);
        else if (d > Lo)
            addWall(x->cWall, cch_wsp_many);
    };
    int i = 0;
    while (i < n) {
        if (!be_referance(arr[i])) {
            ++i;
            continue;
        }
        const int s = i;
        ++i;
        // i stops at the next anchor without passing it, so that this anchor also opens the next
        // stretch.
        while (i < n && !be_referance(arr[i]))
            ++i;
        // Without a further anchor the stretch runs to the end of the line.
        const int e = std::min(i, n - 1);
        if (e - s == 1) {
            score(arr[e], start(arr[e], dir) - start(arr[s], dir));
        } else {
            // x is the start of the current pitch cell. It moves when a character opens a new
            // cell, so that several pieces of one cell are all measured from the same start.
            int x = start(arr[s], dir);
            for (int k = s + 1; k <= e; ++k) {
                const int d = start(arr[k], dir) - x;
                if (d > Lo) {
                    if (std::abs(d - P) < T) {
                        addWall(arr[k]->cWall, cch_wsp_huge);
                        x = start(arr[k], dir);
                    } else if (d > Hi) {
                        addWall(arr[k]->cWall, cch_wsp_huge);
                        // The distance is larger than one cell, so x advances by a single pitch
                        // and the grid carries on through the space instead of jumping to this
                        // character.
                        x += P;
                    } else {
                        addWall(arr[k]->cWall, cch_wsp_many);
                        x = start(arr[k], dir);
                    }
                } else if (!recognisedLatin(arr[k - 1]) && !recognisedLatin(arr[k])) {
                    // The piece starts too early to open a cell and is argued into the one before,
                    // unless either of the two was read as Latin, where narrow characters are
                    // normal.
                    addWall(arr[k]->cWall, cch_wsm_many);
                }
            }
        }
    }
    i = n - 1;
    while (i >= 0) {
        if (!be_referance(arr[i])) {
            --i;
            continue;
        }
        const int s = i;
        --i;
        while (i >= 0 && !be_referance(arr[i]))
            --i;
        const int e = std::max(i, 0);
        if (s - e == 1) {
            score(arr[s], end(arr[s], dir) - end(arr[e], dir));
        } else {
            // The mirror of the forward pass: x is now the trailing edge of the cell. The boundary
            // behind arr[k] is held by arr[k + 1], which is why the scores go there.
            int x = end(arr[s], dir);
            for (int k = s - 1; k >= e; --k) {
                const int d = x - end(arr[k], dir);
                if (d > Lo) {
                    if (std::abs(d - P) < T) {
                        addWall(arr[k + 1]->cWall, cch_wsp_huge);
                        x = end(arr[k], dir);
                    } else if (d > Hi) {
                        addWall(arr[k + 1]->cWall, cch_wsp_huge);
                        x -= P;
                    } else {
                        addWall(arr[k + 1]->cWall, cch_wsp_many);
                        x = end(arr[k], dir);
                    }
                } else if (!recognisedLatin(arr[k]) && !recognisedLatin(arr[k + 1])) {
                    addWall(arr[k + 1]->cWall, cch_wsm_many);
                }
            }
        }
    }
    return 1;
}

// Collects the boundaries that the anchors make reliable, as pairs of position and character index
// in rising order. At most one entry per character is written, so refWall needs room for n.
int get_referance_wall(OCR_CHAR** arr, int n, int dir, int P, int32_t (*refWall)[2], int* m)
{
    *m = 0;
    auto add = [&](int position, int index) {
        refWall[*m][0] = position;
        refWall[*m][1] = index;
        ++*m;
    };
    if (n < 1)
        return 1;
    // Nothing stands before the first character, so the end of an imagined predecessor is taken
    // one pitch before its own end. With start 100, end 139 and pitch 46, that is 93, and the wall
    // lies at 96.
    if (be_referance(arr[0]))
        add(((end(arr[0], dir) - P) + start(arr[0], dir)) >> 1, 0);
    // Between two neighbouring anchors the wall is the middle of the real gap.
    for (int i = 1; i <= n - 2; ++i)
        if (be_referance(arr[i - 1]) && be_referance(arr[i]))
            add((end(arr[i - 1], dir) + start(arr[i], dir)) >> 1, i);
    // The last character needs no anchor before it; its wall is estimated from the pitch in the
    // same way as the first.
    if (n > 1 && be_referance(arr[n - 1]))
        add(((end(arr[n - 1], dir) - P) + start(arr[n - 1], dir)) >> 1, n - 1);
    return 1;
}

// Steps from x0 by the pitch and scores each boundary whose gap holds a grid point. From 96 with
// pitch 46 the points are 142, 188 and so on. A point that hits a character scores nothing. The
// walls at i0 and i1 themselves are left out.
int check_wall_foreward(OCR_CHAR** arr, int P, int x0, int x1, int i0, int i1, int dir, int score)
{
    // A pitch of zero or less would keep the loop from ever reaching x1.
    if (P <= 0)
        return 1;
    for (int x = x0 + P; x < x1; x += P)
        for (int k = i0 + 1; k <= i1 - 1; ++k)
            if (end(arr[k - 1], dir) < x && x < start(arr[k], dir)) {
                addWall(arr[k]->cWall, score);
                break;
            }
    return 1;
}

int check_wall_backward(OCR_CHAR** arr, int P, int x0, int x1, int i0, int i1, int dir, int score)
{
    if (P <= 0)
        return 1;
    // Counting from the far end gives other grid points when the distance is no multiple of the
    // pitch, so a boundary hit from both ends is the stronger evidence.
    for (int x = x1 - P; x > x0; x -= P)
        for (int k = i0 + 1; k <= i1 - 1; ++k)
            if (end(arr[k - 1], dir) < x && x < start(arr[k], dir)) {
                addWall(arr[k]->cWall, score);
                break;
            }
    return 1;
}

// Lays a pitch grid over the whole line, held by the reliable boundaries. It needs a fully trusted
// pitch and at least three characters.
int check_wall_by_pitch_between_char_globally(OCR_CHAR** arr, const AVG_PARA* avg, int n, int dir)
{
    const int P = avg->avg_pitch;
    if (avg->pitch_conf != 1 || n <= 2 || P <= 0)
        return 1;
    // Reliable boundaries get 16 and grid hits 8, so a boundary hit from both directions reaches
    // 16 as well.
    const int full = cch_wsp_create_wall, half = full >> 1;
    auto* refWall = static_cast<int32_t(*)[2]>(OCR_malloc(static_cast<int>(sizeof(int32_t[2])) * (n + 8)));
    if (!refWall)
        return 1;
    std::fill_n(&refWall[0][0], 2 * (n + 8), 0);
    int m = 0;
    get_referance_wall(arr, n, dir, P, refWall, &m);
    for (int j = 0; j < m; ++j)
        addWall(arr[refWall[j][1]]->cWall, full);
    // Neighbouring indices have no character between them to be placed.
    for (int j = 1; j < m; ++j)
        if (refWall[j][1] - refWall[j - 1][1] > 1) {
            check_wall_foreward(arr, P, refWall[j - 1][0], refWall[j][0], refWall[j - 1][1], refWall[j][1], dir, half);
            check_wall_backward(arr, P, refWall[j - 1][0], refWall[j][0], refWall[j - 1][1], refWall[j][1], dir, half);
        }
    // Before the first reliable boundary the grid can be laid backwards only, and after the last
    // one forwards only. The latter passes n as the upper index so that the last character's wall
    // is included.
    if (m > 0 && refWall[0][1] > 1)
        check_wall_backward(arr, P, start(arr[0], dir), refWall[0][0], 0, refWall[0][1], dir, half);
    if (m > 0 && refWall[m - 1][1] < n - 1)
        check_wall_foreward(arr, P, refWall[m - 1][0], end(arr[n - 1], dir), refWall[m - 1][1], n, dir, half);
    OCR_free(refWall);
    return 1;
}

int check_wall_by_pitch_between_char(OCR_LINE* line, AVG_PARA* avg)
{
    if (!line || !line->lpChar || !avg)
        return 1;
    // If the array cannot be obtained, the walls keep the scores of the stages before.
    CharArray array(line, 4);
    if (!array.slots)
        return 1;
    check_wall_by_pitch_between_char_locally(array.data(), avg, array.n, line->nDirection);
    check_wall_by_pitch_between_char_globally(array.data(), avg, array.n, line->nDirection);
    return 1;
}

// Turns the finished scores into merges. A first pass joins neighbours whose wall should_be_merge
// rejects and whose joint length fits; with `regroup` set, a second pass joins whole runs of weak
// walls between two stronger ones. The scoring stages must have run before, as the records
// absorbed here are gone afterwards.
int remove_wall_inside_character(OCR_LINE* line, AVG_PARA* avg, int8_t t1, int8_t t2, int8_t t3, int8_t t4,
                                 int regroup, int /*stage*/)
{
    if (!line || !line->lpChar || !avg)
        return 1;
    const int dir = line->nDirection;
    const int S0 = alongSize(line, avg);
    // The longest merge accepted at once is 1.1 times the typical size.
    int S = 11 * S0 / 10;
    if (S < 1)
        return 1;
    const int M = std::max(avg->avg_width, avg->avg_height);
    const int r = M < 1 ? 100 : line->nPresentHigh * 100 / M;
    // A line much higher or lower than the average has characters of another size. Its height is
    // measured again and the value nearer to the average is kept. With an average of 40 and a
    // height of 58, r2 is 145 and S grows from 44 to 63.
    if (r < 80 || r > 120) {
        int hgt = get_present_high_by_cch_analysis(line);
        if (std::abs(line->nPresentHigh - M) < std::abs(hgt - M))
            hgt = line->nPresentHigh;
        const int r2 = M < 1 ? 100 : hgt * 100 / M;
        if (r2 < 80 || r2 > 120)
            S = r2 * S / 100;
    }
    // Limiting the sums to -64..64 puts the walls on one scale for the thresholds, however many
    // stages have added to them: a sum of 90 counts as 64.
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
        c->cWall = static_cast<int8_t>(std::clamp<int>(c->cWall, -64, 64));
    if (S < 1)
        return 1;

    OCR_CHAR* pp = nullptr;
    OCR_CHAR* p = line->lpChar;
    while (OCR_CHAR* x = p->lpNext) {
        // n is taken before the merge, since x is absorbed by it.
        OCR_CHAR* n = x->lpNext;
        bool merge = false;
        if (should_be_merge(p, x, n, t1, t2, t3, t4)) {
            const int w = end(x, dir) - start(p, dir) + 1;
            if (w < S) {
                merge = true;
            } else if (w < 4 * S / 3) {
                // A length of up to 4/3 of S has to pass a second time with all four thresholds
                // shifted by the excess in tenths. For w = 50 and S = 44, 500 / 44 is 11 and k is
                // 1.
                const auto k = static_cast<int8_t>((w * 10 / S) - 10);
                merge = should_be_merge(p, x, n, static_cast<int8_t>(t1 + k), static_cast<int8_t>(t2 + k),
                                        static_cast<int8_t>(t3 + k), static_cast<int8_t>(t4 + k)) != 0;
            }
        }
        if (!merge) {
            pp = p;
            p = x;
            continue;
        }
        // p stays in place after a merge, so the next round tests the grown character against its
        // new neighbour, and one character can collect several pieces.
        merge_with_next_characters(p, 1, 119);
        // The size of p has changed, so the walls around it are scored again: slightly weaker if
        // the neighbour would still fit within S, clearly stronger if it would not.
        if (pp)
            addWall(p->cWall, end(p, dir) - start(pp, dir) < S ? cch_wsm_some : cch_wsp_positive);
        if (n)
            addWall(n->cWall, end(n, dir) - start(p, dir) < S ? cch_wsm_some : cch_wsp_positive);
    }
    if (regroup == 0)
        return 1;

    // The run as a whole may be slightly longer than a single merge above, 1.15 against 1.1 times
    // the typical size, and this limit does not follow the line height.
    const int limit = 115 * S0 / 100;
    p = line->lpChar;
    OCR_CHAR* x = p->lpNext;
    while (x) {
        // From the first inner wall t comes e, the least score both outer walls must have. Above
        // t1 it is 127, far beyond the clamp; below t3 it is t4; between them it runs in a
        // straight line from t2 to t4. With t1 = -2, t2 = 4, t3 = -10 and t4 = 0, a wall of -6
        // asks for 2.
        const int t = x->cWall;
        int e = 0;
        if (t > t1)
            e = 127;
        else if (t < t3)
            e = t4;
        else
            e = t3 == t1 ? t2 : static_cast<int8_t>(((t - t1) * (t4 - t2)) / (t3 - t1) + t2);
        // The wall before p is too weak to bound a group, so the search moves on by one character.
        if (e > p->cWall) {
            p = x;
            x = x->lpNext;
            continue;
        }
        OCR_CHAR* last = x;
        OCR_CHAR* m = x->lpNext;
        // The run takes in every following character whose wall is below t1; m is the first one
        // behind a stronger wall.
        while (m && m->cWall < t1) {
            last = m;
            m = m->lpNext;
        }
        // A run that reaches the end of the line has no closing wall and is not merged.
        if (m && e <= m->cWall && end(last, dir) - start(p, dir) + 1 <= limit) {
            // Each merge takes the next record out of the list, until m follows p directly.
            while (p->lpNext != m)
                merge_with_next_characters(p, 1, 119);
            addWall(p->cWall, cch_wsp_positive);
            addWall(m->cWall, cch_wsp_positive);
            // On with the wall at m.
            x = m;
        } else {
            // The run was refused, and the search resumes with its last character, whose wall may
            // bound the next group.
            p = last;
            x = last->lpNext;
        }
    }
    return 1;
}

// Sets the fit bounds and the GB marks from cch_language. They are globals, so this has to run
// after the language is set and before a stage reads them, and again whenever the language
// changes.
void get_parameter_for_fixcut(void)
{
    // The lower bounds are alike for all languages; Japanese has tighter upper bounds, 1.1 and
    // 1.15 instead of 1.15 and 1.2.
    if (cch_language == CCH_JIS) {
        W2LB = 0.85;
        W2UB = 1.1;
        W3LB = 0.8;
        W3UB = 1.15;
    } else {
        W2LB = 0.85;
        W2UB = 1.15;
        W3LB = 0.8;
        W3UB = 1.2;
    }
    // Set from the page being cut each time: a GB page cut earlier must
    // not leave these marked for a Japanese or Korean one.
    for (int c : kUncertainInGb)
        uncertainty[c] = cch_language == CCH_GB ? 1 : 0;
}
