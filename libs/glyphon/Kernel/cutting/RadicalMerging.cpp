// Radical merging, the common frame and the Big5 and GB processing: every
// initial character is read once, its reading graded, pieces that form one
// character merged, and its walls scored from its grade and from the radical
// kind of its code. Japanese and Korean processing live in their own files.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>
#include <array>
#include <initializer_list>

using glyphon::cutting::addWall;

namespace {

// Bit flags for the sides of a character a radical can stand on. The single-byte tables store them
// as plain numbers: 32 is left, 16 right and 48 (32 + 16) both. Scoring tests left and right on
// horizontal lines, and upper and lower on the others.
constexpr int kRadicalLeft = 32, kRadicalRight = 16, kRadicalUpper = 2, kRadicalLower = 1;

// Flags indexed by a negated code, so code -108 is looked up at entry 108. With 128 entries the
// index must stay within 0 to 127, which the caller checks before reading.
constexpr std::array<uint8_t, 128> makeThinEnglish()
{
    std::array<uint8_t, 128> t{};
    for (int c : {33, 39, 40, 41, 44, 45, 46, 49, 58, 59, 73, 91, 93, 94, 95, 96, 102, 105, 106, 108, 114, 116, 123, 124,
                  125, 126})
        t[static_cast<size_t>(c)] = 1;
    return t;
}

// The radical kinds of single bytes. Read at -k for any -255 < k <= 0, so
// they hold 256 entries (0 from 228 on) instead of 228.
constexpr std::array<uint8_t, 256> makeSplitedRadical()
{
    std::array<uint8_t, 256> t{};
    for (int c : {'L', 'Z', 'z'})
        t[static_cast<size_t>(c)] = 16;
    for (int c : {'/', 'f', 't'})
        t[static_cast<size_t>(c)] = 32;
    for (int c : {'1', 'D', 'I', 'J', 'P', '[', ']', 'l', 'p'})
        t[static_cast<size_t>(c)] = 48;
    return t;
}

constexpr auto ThinEnglish = makeThinEnglish();
constexpr auto BigSplitedRadical = makeSplitedRadical();
constexpr auto GbSplitedRadical = makeSplitedRadical();

bool in(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }
// cMark is a signed byte, so it is cast back to uint8_t before the comparison; a mark above 127
// would otherwise read as negative and never match.
bool read(const OCR_CHAR* c) { return static_cast<uint8_t>(c->cMark) == CCH_MARK_READ; }

// The members are filled by position, so the order lower, upper, right, left must match the braces
// at each kindOf call. An initializer_list does not own its elements, so the lists must not be
// kept beyond the call.
struct KindLists {
    std::initializer_list<int> lower, upper, right, left;
};

// Ors together one bit for each list that holds the code, and gives 0 for a code in none of them.
// For example, Big5 code 49 on a vertical line is only in the upper list and gives 2.
int kindOf(int k, const KindLists& l)
{
    return (in(k, l.lower) ? kRadicalLower : 0) | (in(k, l.upper) ? kRadicalUpper : 0) |
           (in(k, l.right) ? kRadicalRight : 0) | (in(k, l.left) ? kRadicalLeft : 0);
}

using RadicalType = int (*)(int, int);

// Grades each character by its first code alone. The reject code is tested first so that it can't
// fall into the range tests. Codes from 0 up to just below cch_1st_kanji also become rejects:
// set_property overwrites their code when the type is -1.
void commonClassification(OCR_LINE* line)
{
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        const int code = c->Code[0];
        if (code == OCR_CODE_REJECT)
            set_property(c, -1, 0);
        else if (code < 0)
            set_property(c, 0, static_cast<int8_t>(CCH_MARK_READ));
        else if (code < cch_1st_kanji || code == 0)
            set_property(c, -1, 0);
        else
            set_property(c, 1, static_cast<int8_t>(CCH_MARK_READ));
    }
}

// The walls of each character with a successor, from its grade and the
// radical kind of its code. leftRadical adds Big5's extra for a narrow left
// radical.
void commonScoring(OCR_LINE* line, RadicalType kind, bool leftRadicalExtra)
{
    const bool vertical = line->nDirection != OCR_DIR_HORIZONTAL;
    // A character's own pass adds to its wall and to its successor's, so an inner wall collects
    // from two characters. The last character has no pass of its own and receives only its
    // predecessor's share; a line of one character is not scored at all.
    for (OCR_CHAR* c = line->lpChar; c && c->lpNext; c = c->lpNext) {
        OCR_CHAR* n = c->lpNext;
        // The zero stays in cMark after scoring, so the character takes the negative case below
        // even if it was graded as read a moment ago.
        if (c->Code[0] < -160)
            c->cMark = 0;
        switch (static_cast<uint8_t>(c->cMark)) {
        case 16:
            addWall(c->cWall, cch_wsp_floating);
            addWall(n->cWall, cch_wsp_floating);
            break;
        case 0:
            addWall(c->cWall, cch_wsm_negative);
            addWall(n->cWall, cch_wsm_negative);
            break;
        case 32: {
            addWall(c->cWall, cch_wsp_positive);
            addWall(n->cWall, cch_wsp_positive);
            const int K = kind(c->Code[0], vertical ? 'v' : 'h');
            if (!vertical) {
                if (K & kRadicalLeft) {
                    // Takes back the cch_wsp_positive just given to the next wall and doubles the
                    // radical share on its own wall. The kind must carry the left bit as well, so
                    // 139, which BigIsLeftRadical accepts but the horizontal table lists only as
                    // lower, doesn't get here.
                    if (leftRadicalExtra && BigIsLeftRadical(c)) {
                        addWall(n->cWall, -cch_wsp_positive);
                        addWall(c->cWall, cch_wsp_radical);
                    }
                    addWall(n->cWall, cch_wsm_radical);
                    addWall(c->cWall, cch_wsp_radical);
                }
                // Mirror image of the left case: here its own wall gets cch_wsm_radical and the
                // next one cch_wsp_radical. A kind of 48 runs both blocks, so each of the two
                // walls receives both amounts.
                if (K & kRadicalRight) {
                    addWall(c->cWall, cch_wsm_radical);
                    addWall(n->cWall, cch_wsp_radical);
                }
            } else {
                if (K & kRadicalUpper) {
                    addWall(n->cWall, cch_wsm_radical);
                    addWall(c->cWall, cch_wsp_radical);
                }
                if (K & kRadicalLower) {
                    addWall(c->cWall, cch_wsm_radical);
                    addWall(n->cWall, cch_wsp_radical);
                }
            }
            break;
        }
        default: break;
        }
    }
}

} // namespace

int BigSplitedRadicalType(int k, int d)
{
    // Codes -255 to 0 use the byte table whatever the direction: -76 reads entry 'L' and gives 16.
    // The table holds no upper or lower bits, so these codes bring no radical share on vertical
    // lines. Lower codes fall through to the lists, which hold no negative numbers, and give 0.
    if (k > -256 && k <= 0)
        return BigSplitedRadical[static_cast<size_t>(-k)];
    if (d == OCR_DIR_VERTICAL)
        return kindOf(k, {{2, 3, 7, 10, 12, 18, 20, 22, 32, 39, 43, 44, 45, 66, 126, 136, 137, 139, 148, 273, 275, 276,
                           279, 438, 510, 696, 1092},
                          {49, 52},
                          {},
                          {}});
    return kindOf(k, {{18, 39, 52, 136, 137, 139, 273, 276},
                      {},
                      {3, 32, 36, 37, 59, 66, 126, 195, 200, 201, 218, 228, 238, 255, 399, 419, 436, 510, 703, 1272},
                      {44, 102, 148, 279, 281, 435, 696, 1092}});
}

int GbSplitedRadicalType(int k, int d)
{
    if (k > -256 && k <= 0)
        return GbSplitedRadical[static_cast<size_t>(-k)];
    if (d == OCR_DIR_VERTICAL)
        return kindOf(k, {{55, 565, 1358, 1468, 1910, 2309, 2379, 2475, 2759, 3044, 3246, 3344, 3411},
                          {215, 427, 3718},
                          {},
                          {}});
    // The same code can change kind with direction: 1910 is a left part here but a lower part on
    // vertical lines. Lower entries in this call don't affect commonScoring, which ignores that
    // bit on horizontal lines.
    return kindOf(k, {{793, 1648, 1911, 2309, 2379, 2458, 2475, 2759, 3411},
                      {},
                      {55, 565, 1378, 2169, 2870, 3246, 3344, 3718},
                      {310, 1910}});
}

// Derives the data type from the code the character holds on entry, so Code[0] must be set before
// the call. With type 1, code 100 gives 48 under CCH_JIS and 119 otherwise; code -65 gives 7 in
// any language. Type -1 gives 119 and leaves a single reject candidate.
void set_property(OCR_CHAR* c, int type, int8_t mark)
{
    c->nType = type;
    c->cMark = mark;
    const int k = c->Code[0];
    int dataType = 119;
    if (type != -1) {
        if (k >= -127 && k <= 0)
            dataType = 7;
        else if (cch_language == CCH_JIS && (k < -127 || (k >= 1 && k <= 280)))
            dataType = 48;
    }
    set_attribute(OCR_ATTR_DATA_TYPE, c->attri, dataType);
    if (type == -1) {
        c->nCandidate = 1;
        c->Code[0] = OCR_CODE_REJECT;
    }
}

// Tries a merge without touching either piece: scratch is cleared, given the box enclosing both,
// and read from the page image. Boxes spanning 10 to 20 and 18 to 40 are read as 10 to 40. When
// the result is 1, scratch holds the candidates of the joined shape.
int can_be_merged_as(int classSet, const OCR_CHAR* a, const OCR_CHAR* b, OCR_CHAR* scratch)
{
    *scratch = OCR_CHAR{};
    scratch->ori_coord = {std::min(a->ori_coord.left, b->ori_coord.left), std::min(a->ori_coord.top, b->ori_coord.top),
                          std::max(a->ori_coord.right, b->ori_coord.right),
                          std::max(a->ori_coord.bottom, b->ori_coord.bottom)};
    recognize_kana_character(cch_bin_img, scratch, 0, classSet, 1);
    return scratch->Code[0] != OCR_CODE_REJECT ? 1 : 0;
}

// Transfers only the candidate codes, their distances and the count; the box, mark and wall of dst
// stay as they were. A negative count copies no entries.
void update_result(const OCR_CHAR* src, OCR_CHAR* dst)
{
    const int n = std::clamp(src->nCandidate, 0, int{OCR_MAX_CANDIDATES});
    std::copy_n(src->Code, n, dst->Code);
    std::copy_n(src->Distance, n, dst->Distance);
    dst->nCandidate = src->nCandidate;
}

// Tells whether two neighbours together stay strictly below the limit; a missing character gives
// 0. With a limit of 40, left 10 and right 49 pass (39), while right 50 does not (40).
int HorProperSize(const OCR_CHAR* a, const OCR_CHAR* b, int limit)
{
    return a && b && b->coord.right - a->coord.left < limit ? 1 : 0;
}

int VerProperSize(const OCR_CHAR* a, const OCR_CHAR* b, int limit)
{
    return a && b && b->coord.bottom - a->coord.top < limit ? 1 : 0;
}

// Requires a listed code and a height of at least four thirds of the width. At width 15, height 20
// passes (60 >= 60) and height 19 fails (57).
int BigIsLeftRadical(const OCR_CHAR* x)
{
    return 3 * x->nHeight >= 4 * x->nWidth && in(x->Code[0], {44, 139, 148, 279, 696, 1092}) ? 1 : 0;
}

int BigIsRightRadical(const OCR_CHAR*) { return 0; }
int BigIsUpperRadical(const OCR_CHAR*) { return 0; }

// Returns 1 whether or not anything was merged, so the result can't be used to detect a merge.
int BIG_merge_two_confirmed_radical_horizontally(OCR_CHAR* x)
{
    OCR_CHAR* n = x ? x->lpNext : nullptr;
    if (!n)
        return 1;
    const int k = x->Code[0];
    // 273 has no left-part bit, so this merge of 273 and 36 never happens
    // with these tables; the two-part check still lists the pair.
    if (k >= 0 && (BigSplitedRadicalType(k, 'h') & kRadicalLeft) && k == 273 && n->Code[0] == 36) {
        merge_with_next_characters(x, 1, 119);
        set_property(x, 1, 16);
        x->Code[0] = 1031;
        addWall(x->cWall, 3 * cch_wsp_positive / 4);
        if (x->lpNext)
            addWall(x->lpNext->cWall, 3 * cch_wsp_positive / 4);
    }
    return 1;
}

int BIG_process_radical_horizontally(OCR_LINE* line)
{
    if (!line->lpChar)
        return 1;
    // Two neighbours are considered for merging only if together they are narrower than four
    // thirds of the line height, for example under 40 for a height of 30.
    const int L = 4 * line->nPresentHigh / 3;
    commonClassification(line);
    for (OCR_CHAR* x = line->lpChar; x; x = x->lpNext)
        if (HorProperSize(x, x->lpNext, L))
            BIG_merge_two_confirmed_radical_horizontally(x);
    // Scoring comes last because it switches on the marks set by commonClassification and must see
    // the list as it stands after merging.
    commonScoring(line, BigSplitedRadicalType, true);
    return 1;
}

int BIG_process_radical_vertically(OCR_LINE* line)
{
    if (!line->lpChar)
        return 1;
    commonClassification(line);
    commonScoring(line, BigSplitedRadicalType, false);
    return 1;
}

int GB_process_radical_horizontally(OCR_LINE* line)
{
    if (!line->lpChar)
        return 1;
    commonClassification(line);
    commonScoring(line, GbSplitedRadicalType, false);
    return 1;
}

// Can share the horizontal routine because commonScoring takes the direction from the line itself,
// not from the function called.
int GB_process_radical_vertically(OCR_LINE* line) { return GB_process_radical_horizontally(line); }

int BIG_process_symbol_in_TradDocu_vertically(OCR_LINE*) { return 1; }

// The order of the parts counts: 436 then 36 gives 1031, but 36 then 436 gives 0. The output is
// written on each call, so it must point to a valid int.
int BIG_Check_Two_Part_Kanji_Horizontally(int first, int second, int* merged)
{
    *merged = in(first, {273, 436}) && second == 36 ? 1031 : 0;
    return *merged != 0;
}

// The codes 136 and 137 pair in either order and also with themselves, so 137 then 137 gives 935.
// The other pair, -65 above 39, has a fixed order.
int BIG_Check_Two_Part_Kanji_Vertically(int first, int second, int* merged)
{
    *merged = first == -65 && second == 39 ? 339 : in(first, {136, 137}) && in(second, {136, 137}) ? 935 : 0;
    return *merged != 0;
}

int GB_Check_Two_Part_Kanji_Horizontally(int first, int second, int* merged)
{
    *merged = in(first, {55, 3718}) && second == 2405 ? 506 : 0;
    return *merged != 0;
}

int GB_Check_Two_Part_Kanji_Vertically(int first, int second, int* merged)
{
    *merged = in(first, {2309, 3411}) && in(second, {2309, 3411}) ? 281 : first == -65 && second == 1468 ? 987 : 0;
    return *merged != 0;
}

// Reads each character first, since the language step grades the codes this leaves behind, and
// adjusts marks and walls last. A null or empty line returns 1 unchanged.
int process_radical_and_simple_char(OCR_LINE* line, int T)
{
    if (!line || !line->lpChar)
        return 1;
    const bool vertical = line->nDirection != OCR_DIR_HORIZONTAL;
    if (vertical && cch_language != CCH_JIS) {
        const int limit = line->nPresentHigh * 8 / 10;
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
            // A piece taller than 80 percent of the line size (over 24 for 30) skips the first
            // reading and is set to reject, which sends it straight to the second reading below.
            // The rotated flag is set only when the first reading stands.
            if (c->nHeight > limit) {
                c->Code[0] = OCR_CODE_REJECT;
            } else {
                recognize_kana_character(cch_bin_img, c, 1, T, 4);
                if (c->Code[0] == -72 && c->nWidth > limit)
                    c->Code[0] = OCR_CODE_REJECT;
            }
            if (c->Code[0] == OCR_CODE_REJECT)
                recognize_kana_character(cch_bin_img, c, 0, T, 4);
            else
                c->rotated = 1;
        }
    } else {
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
            recognize_kana_character(cch_bin_img, c, 0, T, 4);
    }
    switch (cch_language) {
    case CCH_GB: vertical ? GB_process_radical_vertically(line) : GB_process_radical_horizontally(line); break;
    case CCH_JIS: vertical ? JIS_process_radical_vertically(line) : JIS_process_radical_horizontally(line); break;
    case CCH_KSC: vertical ? KSC_process_radical_vertically(line) : KSC_process_radical_horizontally(line); break;
    default: vertical ? BIG_process_radical_vertically(line) : BIG_process_radical_horizontally(line); break;
    }
    const int third = line->nPresentHigh / 3;
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        OCR_CHAR* n = c->lpNext;
        const int w = c->nWidth, h = c->nHeight;
        // Applies to unread characters too, and to walls of either sign; the division truncates
        // toward zero, so 40 becomes 13 and -10 becomes -3.
        if (std::max(w, h) < third)
            c->cWall = static_cast<int8_t>(c->cWall / 3);
        if (!read(c))
            continue;
        // Ten times the extent across the line over the extent along it. On a horizontal line, 52
        // high and 20 wide gives 26 and counts as elongated, while 50 by 20 gives 25 and doesn't.
        // A zero extent gives 1000, which passes either limit.
        const int r = vertical ? (h > 0 ? w * 10 / h : 1000) : (w > 0 ? h * 10 / w : 1000);
        const int code = c->Code[0];
        const bool elongated = code >= 95 && code <= 106 ? r > 33 : r > 25;
        // The range test keeps the index inside the 128 entries. A flagged code counts only in a
        // compact box: 12 by 20 qualifies (20 < 24), 10 by 30 doesn't.
        const bool thin = code >= -127 && code <= 0 && ThinEnglish[static_cast<size_t>(-code)] == 1 &&
                          std::max(w, h) < 2 * std::min(w, h);
        // Weakens the walls on both sides by a fifth, but only positive ones, so 40 becomes 32.
        // The next character may shrink its wall again on its own turn, taking 40 through 32 to
        // 25. Mark 16 is set after scoring, so the floating amounts are not added.
        if (elongated || std::max(w, h) < (line->nPresentHigh >> 1) || thin) {
            c->cMark = 16;
            if (c->cWall > 0)
                c->cWall = static_cast<int8_t>(c->cWall * 4 / 5);
            if (n && n->cWall > 0)
                n->cWall = static_cast<int8_t>(n->cWall * 4 / 5);
        }
    }
    return 1;
}
