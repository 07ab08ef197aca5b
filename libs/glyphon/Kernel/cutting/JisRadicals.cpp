// Radical merging for Japanese text: kana cut into pieces (a voicing mark
// apart from its kana, a kana split in two strokes, a slash-like stroke) are
// tried against their neighbours by the rule of their code, and a trial join
// is kept only when the kana recogniser accepts the union; then every
// character is graded, confirmed radical pairs are merged and the walls are
// scored like the other code pages.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>
#include <array>
#include <initializer_list>

using glyphon::cutting::addWall;

namespace {

struct Rule {
    std::initializer_list<int> codes;
    int value;
};
// Both ends are inclusive: {4, 6, 1} gives codes 4, 5 and 6 the value 1.
struct Span {
    int from, to, value;
};

// Codes outside the spans stay 0, and a later span overwrites an earlier one. The tables are built
// at compile time, so a span reaching past code 283 stops the build instead of writing outside the
// array.
constexpr std::array<uint8_t, 284> makeTable(std::initializer_list<Span> spans)
{
    std::array<uint8_t, 284> t{};
    for (const Span& s : spans)
        for (int c = s.from; c <= s.to; ++c)
            t[static_cast<size_t>(c)] = static_cast<uint8_t>(s.value);
    return t;
}

// Gives the case number that horizontalRule() switches on, such as 4 for code 134 and 8 for code
// 240.
constexpr auto kHorRad = makeTable({{2, 2, 1},     {4, 6, 1},     {14, 15, 1},   {31, 38, 1},   {122, 129, 2},
                                    {132, 133, 2}, {136, 152, 2}, {158, 172, 2}, {199, 200, 2}, {207, 235, 2},
                                    {241, 255, 2}, {278, 278, 2}, {7, 11, 3},    {16, 18, 3},   {1, 1, 4},
                                    {3, 3, 4},     {12, 12, 4},   {134, 135, 4}, {205, 206, 4}, {279, 279, 4},
                                    {13, 13, 5},   {19, 20, 5},   {270, 270, 5}, {130, 131, 7}, {240, 240, 8}});

// Case numbers for verticalRule(). They are independent of the horizontal ones: code 240 is 8
// there and 7 here, so a number must not be carried from one table to the other.
constexpr auto kVerRad = makeTable({{1, 20, 1},    {122, 145, 2}, {149, 152, 2}, {158, 172, 2}, {199, 200, 2},
                                    {205, 235, 2}, {241, 246, 2}, {250, 255, 2}, {278, 279, 2}, {31, 31, 3},
                                    {38, 38, 3},   {146, 148, 3}, {247, 249, 3}, {32, 32, 4},   {36, 37, 4},
                                    {33, 34, 5},   {35, 35, 6},   {240, 240, 7}, {277, 277, 7}});

// Group numbers are compared only for equality, and 0 means no group. Codes 116, 117 and 267 share
// group 1.
constexpr auto kSimKanaGrp = makeTable({{116, 117, 1}, {267, 267, 1}, {130, 131, 2}, {237, 237, 2}, {185, 185, 3},
                                        {268, 268, 3}, {199, 200, 4}, {272, 273, 4}, {278, 278, 4}, {209, 210, 5},
                                        {225, 226, 5}, {217, 218, 6}, {223, 224, 6}, {229, 231, 6}, {277, 277, 6},
                                        {227, 228, 7}, {232, 233, 7}, {158, 160, 8}, {170, 172, 8}, {186, 186, 9},
                                        {188, 188, 9}, {191, 191, 9}});

bool in(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

int width(const OCR_CHAR* x) { return x->coord.right - x->coord.left + 1; }
int height(const OCR_CHAR* x) { return x->coord.bottom - x->coord.top + 1; }
int centreX(const OCR_CHAR* x) { return (x->coord.left + x->coord.right) / 2; }
int centreY(const OCR_CHAR* x) { return (x->coord.top + x->coord.bottom) / 2; }

// Joins first with its successor when the kana recogniser reads the union
// as the class; the merged record takes the union's reading. classSet 0 joins
// without asking and keeps the first record's candidates.
int joinAs(int classSet, OCR_CHAR* first)
{
    OCR_CHAR* second = first->lpNext;
    if (!second)
        return 0;
    // Receives the trial reading, so first's own candidates are not replaced unless the join goes
    // ahead.
    OCR_CHAR scratch{};
    if (classSet != 0 && !can_be_merged_as(classSet, first, second, &scratch))
        return 0;
    merge_with_next_characters(first, 11, 48);
    // Comes after the merge so that the reading of the union is what the joined record ends up
    // with.
    if (classSet != 0)
        update_result(&scratch, first);
    return 1;
}

// p and *c joined (p first): the caller's variable then holds p.
int joinPrevious(int classSet, OCR_CHAR* p, OCR_CHAR** c)
{
    // The neighbour check matters because joinAs() joins p with whatever follows it, which must be
    // the caller's *c.
    if (!p || !c || !*c || p->lpNext != *c || !joinAs(classSet, p))
        return 0;
    *c = p;
    return 1;
}

// *c and n joined: the merged record stays *c.
int joinNext(int classSet, OCR_CHAR** c, OCR_CHAR* n)
{
    if (!c || !*c || !n || (*c)->lpNext != n)
        return 0;
    return joinAs(classSet, *c);
}

// Codes below 1, from the first kanji on, or beyond the table have no group and yield 0.
int kanaGroup(int code)
{
    if (code < 1 || code >= cch_1st_kanji || code >= static_cast<int>(kSimKanaGrp.size()))
        return 0;
    return kSimKanaGrp[static_cast<size_t>(code)];
}

// A code outside the table yields 0, which is not a neutral answer: both rule functions treat case
// 0 as done and return true.
int ruleOf(const std::array<uint8_t, 284>& table, int k)
{
    return k >= 0 && k < static_cast<int>(table.size()) ? table[static_cast<size_t>(k)] : 0;
}

// The rule of k in a horizontal line; true when the rule counts as done.
bool horizontalRule(int k, OCR_CHAR* p, OCR_CHAR** c, OCR_CHAR* n, int L)
{
    auto fit = [L](const OCR_CHAR* a, const OCR_CHAR* b) { return HorProperSize(a, b, L) != 0; };
    // k may differ from the record's Code[0], since the caller substitutes 240 or 130 for some
    // readings. The result says whether the character counts as settled, which is not the same as
    // whether a join took place.
    switch (ruleOf(kHorRad, k)) {
    case 0:
        // Code 277 is the one case 0 code for which a join is tried.
        if (k == 277 && fit(p, *c))
            JIS_hor_merge_with_left_piece(p, c);
        return true;
    case 2:
        if (fit(*c, n))
            JIS_hor_merge_with_right_RU_piece(c, n);
        // *c is still the same record after a join to the right, so this test measures it as that
        // join left it.
        if ((k == 223 || k == 224) && fit(p, *c))
            JIS_hor_merge_with_left_piece(p, c);
        return true;
    case 3: return fit(p, *c) && JIS_hor_merge_with_left_column(p, c);
    case 4: {
        // Before code 134 or 135 takes its right neighbour, checks whether n belongs to something
        // else: n reads 1, the one after it reads 2, or those two together read as 114 or 115. In
        // that case nothing is joined and the code stays unsettled.
        if ((k == 134 || k == 135) && n && n->lpNext) {
            OCR_CHAR scratch{};
            if (n->Code[0] == 1 || n->lpNext->Code[0] == 2 ||
                (can_be_merged_as(12, n, n->lpNext, &scratch) && in(scratch.Code[0], {114, 115})))
                return false;
        }
        // The small-piece join is the fallback, tried only if the recogniser-backed join fails.
        if (fit(*c, n) && !JIS_hor_merge_with_right_component(c, n))
            JIS_hor_merge_with_right_RU_piece(c, n);
        return true;
    }
    case 5: return fit(p, *c) && JIS_hor_merge_with_left_slash(p, c);
    case 7: {
        // The left component is tried only beside a piece that fits with c.
        const bool joined =
            fit(p, *c) && (JIS_hor_merge_with_left_column(p, c) || JIS_hor_merge_with_left_component(p, c));
        if (!joined && fit(*c, n))
            JIS_hor_merge_with_right_RU_piece(c, n);
        return true;
    }
    case 8:
        // The left part has priority; the right one is tried only when no left join happened.
        // Without either join the slash stays unsettled.
        if (fit(p, *c) && JIS_hor_slash_merge_with_left_part(p, c))
            return true;
        return fit(*c, n) && JIS_hor_slash_merge_with_right_part(c, n);
    default: return false; // 1 and 6: nothing
    }
}

// Vertical counterpart, with p above *c and n below. Cases 0, 2 and 7 return true whether or not
// something was joined.
bool verticalRule(int k, OCR_CHAR* p, OCR_CHAR** c, OCR_CHAR* n, int L)
{
    auto fit = [L](const OCR_CHAR* a, const OCR_CHAR* b) { return VerProperSize(a, b, L) != 0; };
    switch (ruleOf(kVerRad, k)) {
    case 0: return true;
    case 2:
        if (fit(p, *c) && !JIS_ver_merge_with_upper_RU_piece(p, c) && k == 223)
            JIS_ver_merge_with_upper_component(p, c);
        return true;
    case 3: {
        const int w = width(*c);
        // Measured before a join changes the box. A shape 20 wide and 43 high gives 430 / 20 = 21
        // and counts as done; at 41 high the result is 20 and it does not. Zero width is handled
        // apart to avoid the division.
        bool done = w > 0 ? height(*c) * 10 / w > 20 : height(*c) > 0;
        if (fit(p, *c)) {
            if (!JIS_ver_merge_with_upper_piece(p, c))
                JIS_ver_merge_with_upper_RU_piece(p, c);
            // A fitting upper neighbour settles the character even if both joins were refused.
            done = true;
        }
        return done;
    }
    case 4: return fit(p, *c) && JIS_ver_merge_with_upper_piece(p, c);
    case 5: return fit(*c, n) && JIS_ver_merge_with_lower_component(c, n);
    case 6: return fit(p, *c) && JIS_ver_merge_with_upper_component(p, c);
    case 7:
        if (fit(p, *c) && !JIS_ver_merge_with_upper_piece(p, c))
            JIS_ver_merge_with_upper_component(p, c);
        return true;
    default: return false;
    }
}

// The two bits push the walls in opposite directions: each lowers or raises one wall with
// cch_wsm_radical and gives the other cch_wsp_radical. If both are set, each wall receives both
// amounts.
void scoreKinds(OCR_CHAR* x, OCR_CHAR* y, int kinds, int before, int after)
{
    if (kinds & before) {
        addWall(y->cWall, cch_wsm_radical);
        addWall(x->cWall, cch_wsp_radical);
    }
    if (kinds & after) {
        addWall(x->cWall, cch_wsm_radical);
        addWall(y->cWall, cch_wsp_radical);
    }
}

void score(OCR_LINE* line, bool vertical)
{
    // A character scores its own cWall and its successor's. In A, B, C the wall of B is scored
    // from A and from B, that of A from A alone, and that of C from B alone, as the last character
    // has no turn.
    for (OCR_CHAR* x = line->lpChar; x && x->lpNext; x = x->lpNext) {
        OCR_CHAR* y = x->lpNext;
        // In horizontal lines codes 1 to 49 lose whatever mark the rules gave them and score as
        // negative.
        if (!vertical && x->Code[0] >= 1 && x->Code[0] <= 49)
            x->cMark = 0;
        int add = 0;
        switch (static_cast<uint8_t>(x->cMark)) {
        case 0: add = cch_wsm_negative; break;
        case 16: add = cch_wsp_floating; break;
        // Here continue leaves the switch and goes to the next character, so the walls stay
        // unchanged; the same holds for marks without a case.
        case 24:
            if (vertical)
                continue;
            add = cch_wsp_maybe;
            break;
        case 32: add = cch_wsp_positive; break;
        default: continue;
        }
        addWall(x->cWall, add);
        addWall(y->cWall, add);
        if (static_cast<uint8_t>(x->cMark) == 32) {
            const int kinds = JisSplitedRadicalType(x->Code[0], vertical ? 'v' : 'h');
            if (vertical)
                scoreKinds(x, y, kinds, 2, 1);
            else
                scoreKinds(x, y, kinds, 32, 16);
        }
    }
}

} // namespace

extern "C" {
// The pointers carry no length. The tables hold 284 entries, so users must keep the index within
// 0..283, as ruleOf() does.
const uint8_t* const JisHorRadType = kHorRad.data();
const uint8_t* const JisVerRadType = kVerRad.data();
const uint8_t* const SimKanaGrp = kSimKanaGrp.data();
}

// Takes a small mark at the upper right: under a third of x both ways and ending in the top third
// of the joint height. For a joint range of 10..70 the bottom of n may be at most 30. The
// recogniser is not asked, and x, being first, keeps its candidates.
int JIS_hor_merge_with_right_RU_piece(OCR_CHAR** c, OCR_CHAR* n)
{
    if (!c || !*c || !n)
        return 0;
    const OCR_CHAR* x = *c;
    const int t = std::min(x->coord.top, n->coord.top), b = std::max(x->coord.bottom, n->coord.bottom);
    if (!(width(n) < width(x) / 3 && height(n) < height(x) / 3 && n->coord.bottom <= t + (b - t) / 3))
        return 0;
    return joinNext(0, c, n);
}

// p must end left of x's centre and above it, with a gap of at most a quarter of x's width. Class
// 13 then has to accept the union.
int JIS_hor_merge_with_left_piece(OCR_CHAR* p, OCR_CHAR** c)
{
    if (!p || !c || !*c)
        return 0;
    const OCR_CHAR* x = *c;
    if (!(p->coord.right <= centreX(x) && p->coord.bottom <= centreY(x) &&
          x->coord.left - p->coord.right <= width(x) / 4))
        return 0;
    return joinPrevious(13, p, c);
}

// Needs a narrow upright stroke: at height 40, p may be at most 12 wide.
int JIS_hor_merge_with_left_column(OCR_CHAR* p, OCR_CHAR** c)
{
    if (!p || !c || !*c || !(width(p) < height(p) / 3 && width(p) < width(*c)))
        return 0;
    return joinPrevious(12, p, c);
}

// Has no shape test of its own; the size check is left to the caller and the decision to class 12.
int JIS_hor_merge_with_left_component(OCR_CHAR* p, OCR_CHAR** c) { return joinPrevious(12, p, c); }

int JIS_hor_merge_with_right_component(OCR_CHAR** c, OCR_CHAR* n)
{
    if (!c || !*c || !n)
        return 0;
    const OCR_CHAR* x = *c;
    // Code 1 is excused from the width comparison, but n must still be lower than x.
    if (!((x->Code[0] == 1 || width(n) < width(x)) && height(n) < height(x)))
        return 0;
    return joinNext(12, c, n);
}

int JIS_hor_slash_merge_with_right_part(OCR_CHAR** c, OCR_CHAR* n) { return joinNext(13, c, n); }

int JIS_hor_slash_merge_with_left_part(OCR_CHAR* p, OCR_CHAR** c)
{
    if (!p || !c || !*c || !(width(p) < width(*c) / 3 && height(p) < height(*c) / 3))
        return 0;
    return joinPrevious(13, p, c);
}

int JIS_hor_merge_with_left_slash(OCR_CHAR* p, OCR_CHAR** c)
{
    if (!p || !c || !*c)
        return 0;
    // A code of 240 is enough; a rejected character is put to the slash recogniser, and without
    // one it counts as no slash.
    bool slash = p->Code[0] == 240;
    if (!slash && p->Code[0] == OCR_CODE_REJECT) {
        const auto isSlash = recog_engines()->BeSlashCharacter;
        slash = isSlash && isSlash(cch_bin_img, p) != 0;
    }
    return slash ? joinPrevious(11, p, c) : 0;
}

int JIS_ver_merge_with_upper_component(OCR_CHAR* p, OCR_CHAR** c) { return joinPrevious(11, p, c); }

// With x 40 high, p must be narrower than x, under 20 high and less than 20 away from it.
int JIS_ver_merge_with_upper_piece(OCR_CHAR* p, OCR_CHAR** c)
{
    if (!p || !c || !*c)
        return 0;
    const OCR_CHAR* x = *c;
    if (!(width(p) < width(x) && height(p) < height(x) / 2 && x->coord.top - p->coord.bottom < height(x) / 2))
        return 0;
    return joinPrevious(11, p, c);
}

int JIS_ver_merge_with_lower_component(OCR_CHAR** c, OCR_CHAR* n) { return joinNext(11, c, n); }

int JIS_ver_merge_with_upper_RU_piece(OCR_CHAR* p, OCR_CHAR** c)
{
    if (!p || !c || !*c)
        return 0;
    const OCR_CHAR* x = *c;
    const int l = std::min(p->coord.left, x->coord.left), r = std::max(p->coord.right, x->coord.right);
    // The mark must start beyond the left third of the joint width: for 10..70, at 30 or further
    // right.
    if (!(width(p) < width(x) / 3 && height(p) < height(x) / 3 && p->coord.left >= l + (r - l) / 3 &&
          x->coord.top - p->coord.bottom < height(x) / 2))
        return 0;
    if (!joinPrevious(0, p, c))
        return 0;
    // The join was made without asking, so the record kept the candidates of the small upper mark.
    // Reading it again replaces them with candidates for the union.
    if (const auto read = recog_engines()->recognize_chinese_character)
        read(cch_bin_img, *c);
    return 1;
}

int JIS_merge_two_confirmed_radical_horizontally(OCR_CHAR* x)
{
    OCR_CHAR* y = x ? x->lpNext : nullptr;
    if (!y)
        return 1;
    const int k = x->Code[0];
    int m = 0;
    // m is filled by the two-part check, which runs only for codes 0 to 280 whose type has bit 32.
    // y must not be used after the merge below; the wall on the far side is reached through the
    // new x->lpNext.
    if (k >= 0 && k <= 280 && (JisSplitedRadicalType(k, 'h') & 32) &&
        JIS_Check_Two_Part_Kanji_Horizontally(k, y->Code[0], &m, 0)) {
        merge_with_next_characters(x, 1, 119);
        set_property(x, 1, 16);
        x->Code[0] = m;
        addWall(x->cWall, 3 * cch_wsp_positive / 4);
        if (x->lpNext)
            addWall(x->lpNext->cWall, 3 * cch_wsp_positive / 4);
    }
    return 1;
}

int JIS_process_radical_horizontally(OCR_LINE* line)
{
    if (!line || !line->lpChar)
        return 1;
    // The size limit is four thirds of the line height: 30 gives 40.
    const int L = 4 * line->nPresentHigh / 3;
    OCR_CHAR* p = nullptr;
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        OCR_CHAR* n = c->lpNext;
        // Only the local copy is changed, so the rules see 240 or 130 while the record keeps its
        // own reading.
        int k = c->Code[0];
        if (k == -47)
            k = 240;
        else if (k == OCR_CODE_REJECT && in(c->Code[1], {130, 131, 237, 2431, -61, -58, -59}))
            k = 130;
        if (k == OCR_CODE_REJECT) {
            const int g = kanaGroup(c->Code[1]);
            // A reject whose next three candidates share one kana group gets 24, which score()
            // weighs as maybe. Candidates 116, 117 and 267 are all in group 1 and qualify; one
            // ungrouped candidate is enough to fail.
            if (g != 0 && g == kanaGroup(c->Code[2]) && g == kanaGroup(c->Code[3]))
                set_property(c, 11, 24);
            else
                set_property(c, -1, 0);
        } else if (k < 0) {
            set_property(c, 0, 32);
        } else if (k < cch_1st_kanji) {
            // A join with n frees n: the walk goes on from c's new successor.
            if (horizontalRule(k, p, &c, n, L))
                set_property(c, 11, 32);
            else if (c->Code[0] == 3)
                set_property(c, 11, 16);
            else
                set_property(c, -1, 0);
        } else {
            set_property(c, 1, 32);
        }
        // After a join to the left c already is the former p, so the next character is tried
        // against the merged record.
        p = c;
    }
    // Runs once the first pass has settled the readings. The walk moves on after a merge, so a
    // joined pair is not tried again with the character behind it.
    for (OCR_CHAR* x = line->lpChar; x; x = x->lpNext)
        if (HorProperSize(x, x->lpNext, L))
            JIS_merge_two_confirmed_radical_horizontally(x);
    // Comes last because it reads the marks and the final neighbours.
    score(line, false);
    return 1;
}

// Simpler than the horizontal pass: rejects are not examined by group, no confirmed pairs are
// merged, and the rules apply up to code 280 instead of up to the first kanji.
int JIS_process_radical_vertically(OCR_LINE* line)
{
    if (!line || !line->lpChar)
        return 1;
    const int L = 4 * line->nPresentHigh / 3;
    OCR_CHAR* p = nullptr;
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        OCR_CHAR* n = c->lpNext;
        const int k = c->Code[0];
        if (k == OCR_CODE_REJECT)
            set_property(c, -1, 0);
        else if (k < 0)
            set_property(c, 0, 32);
        else if (k <= 280)
            verticalRule(k, p, &c, n, L) ? set_property(c, 11, 32) : set_property(c, -1, 0);
        else
            set_property(c, 1, 32);
        p = c;
    }
    score(line, true);
    return 1;
}
