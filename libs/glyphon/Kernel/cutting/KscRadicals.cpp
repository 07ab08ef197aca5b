// Radical merging for Korean text, the JIS and KSC radical kinds and
// two-part lists, and the two-part dispatch by code page that re-checking
// asks: jamo pieces joined with the piece that completes a syllable, then
// graded and scored like the other code pages.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>
#include <array>
#include <initializer_list>

using glyphon::cutting::addWall;

namespace {

// Height a vertical Korean syllable spans at most, in the line's character
// sizes: a syllable is drawn inside its square cell, two pieces of neighbouring
// syllables reach past it. Chosen on Korean faces of no proof (1.05 to 1.4
// tried: 1.1 and 1.15 best).
constexpr double kVerticalSyllableSpan = 1.1;

bool in(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// Radical kinds of the codes 1 to 280 (Japanese and Korean alike).
constexpr std::array<uint8_t, 284> makeSplitedRadical()
{
    std::array<uint8_t, 284> t{};
    auto set = [&t](std::initializer_list<int> codes, int kind) {
        for (int c : codes)
            t[static_cast<size_t>(c)] = static_cast<uint8_t>(kind);
    };
    set({31, 32, 35, 36, 37, 38, 104, 241, 242, 243, 247, 248, 249}, 1);
    set({33, 34, 108, 258}, 2);
    set({265, 266}, 3);
    set({2, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 107, 130, 131, 134, 135, 183, 234, 235, 237, 244, 245,
         246, 270},
        16);
    set({203, 204}, 17);
    set({1, 3, 6, 12, 197, 198, 205, 206, 225, 226, 239, 240, 253, 254, 255, 279}, 32);
    set({271}, 51);
    return t;
}

constexpr auto JisSplitedRadical = makeSplitedRadical();
constexpr auto KSCSplitedRadical = makeSplitedRadical();

struct PairRow {
    std::initializer_list<int> first, second;
    int merged;
    bool flagOnly;
};

int lookUp(std::initializer_list<PairRow> rows, int a, int b, int flag, int* out)
{
    *out = 0;
    for (const PairRow& r : rows)
        if ((!r.flagOnly || flag == 1) && in(a, r.first) && in(b, r.second)) {
            *out = r.merged;
            break;
        }
    return *out != 0 ? 1 : 0;
}

// Moves code K to the front of the candidates.
void promote(OCR_CHAR* c, int K)
{
    bool found = false;
    for (int i = 0; i < OCR_MAX_CANDIDATES; ++i)
        if (c->Code[i] == K) {
            std::swap(c->Code[i], c->Code[0]);
            found = true;
        }
    if (found)
        return;
    std::copy_backward(c->Code, c->Code + OCR_MAX_CANDIDATES - 1, c->Code + OCR_MAX_CANDIDATES);
    c->Code[0] = K;
}

void joinAndRead(OCR_CHAR* c)
{
    merge_with_next_characters(c, 1, 119);
    recognize_one_character(cch_bin_img, c, 0);
}

} // namespace

int JisSplitedRadicalType(int k, int d)
{
    if (k < 1)
        return 0;
    if (k <= 280)
        return JisSplitedRadical[static_cast<size_t>(k)];
    auto kinds = [k](std::initializer_list<int> one, std::initializer_list<int> two, std::initializer_list<int> sixteen,
                     std::initializer_list<int> thirtyTwo) {
        return (in(k, one) ? 1 : 0) | (in(k, two) ? 2 : 0) | (in(k, sixteen) ? 16 : 0) | (in(k, thirtyTwo) ? 32 : 0);
    };
    if (d == OCR_DIR_VERTICAL)
        return kinds({539, 675, 827, 1364, 1531, 1710, 1787, 2156, 2440, 2736, 2817}, {1737, 2136, 2319, 2838}, {}, {});
    return kinds({675, 1531, 2440, 2566, 2817}, {},
                 {314, 828, 1097, 1364, 1371, 1468, 1479, 1697, 1710, 1719, 1737, 1787, 1898, 2136, 2156, 2319, 2330,
                  2642, 2736, 2838},
                 {539, 1418});
}

int KSCSplitedRadicalType(int k, int d)
{
    if (k >= 1 && k <= 280)
        return KSCSplitedRadical[static_cast<size_t>(k)];
    return JisSplitedRadicalType(k, d);
}

int KscRadTable(int k)
{
    if (in(k, {286, 289, 291, 299, 300, 303, 306, 308, 311, 312}))
        return 2;
    if (k == 305)
        return 1;
    return k >= 313 && k <= 320 ? 3 : 0;
}

int JIS_Check_Two_Part_Kanji_Horizontally(int a, int b, int* out, int flag)
{
    return lookUp({{{3, 205, 206, 279, 3147}, {271, 1125}, 503, false},
                   {{197, 198}, {237}, 1736, false},
                   {{197, 198}, {244, 245, 246}, 497, false},
                   {{197, 198}, {2415}, 1298, false},
                   {{197, 198}, {2878}, 2018, false},
                   {{203, 204}, {203, 204, 1265}, 1284, true},
                   {{203, 204}, {2972}, 1952, true},
                   {{253, 2970}, {203, 204, 1265}, 1284, false},
                   {{253, 2970}, {2972}, 1952, false},
                   {{225, 226}, {234, 235, 2864}, 578, false},
                   {{239}, {1360, 2312}, 1458, false},
                   {{271}, {-43, 1531}, 642, false},
                   {{474, 1739}, {3104}, 3099, false},
                   {{519}, {271, 1125}, 3228, false},
                   {{811}, {-108, -73, -49}, 370, false},
                   {{-108, -73, -49}, {2440}, 826, false},
                   {{1064}, {-43, 1531}, 993, false},
                   {{1064}, {236}, 993, true},
                   {{1064}, {783}, 786, false},
                   {{1360, 2312}, {2985}, 2113, false},
                   {{1539}, {3, 205, 279, 3147}, 2364, false},
                   {{2290}, {2156}, 2174, false},
                   {{2440}, {1016}, 2944, false},
                   {{2440}, {1405}, 1408, false},
                   {{2748}, {1787}, 2020, false},
                   {{2748}, {203, 204, 1265}, 2020, true}},
                  a, b, flag, out);
}

int JIS_Check_Two_Part_Kanji_Vertically(int a, int b, int* out)
{
    return lookUp({{{-65}, {271, 1125}, 1197, false},
                   {{201, 202, 1135}, {575}, 1181, false},
                   {{258}, {271, 1125}, 2042, false},
                   {{271, 1125}, {241, 2548}, 2066, false},
                   {{271, 1125}, {575}, 367, false},
                   {{804}, {241, 2548}, 2752, false},
                   {{1360, 2312}, {271, 1125}, 790, false},
                   {{1360, 2312}, {1710}, 1368, false},
                   {{1904}, {271, 1125}, 1099, false}},
                  a, b, 0, out);
}

int KSC_Check_Two_Part_Kanji_Horizontally(int a, int b, int* out)
{
    return lookUp({{{-176, 305}, {-93, -49}, 2958, false},
                   {{-176, 305}, {313}, 2764, false},
                   {{-113}, {-93}, 2821, false},
                   {{-55}, {313}, 1411, false}},
                  a, b, 0, out);
}

int Check_Two_Part_Kanji_Horizontally(int a, int b, int* out, int flag, int page)
{
    switch (static_cast<signed char>(page)) {
    case CCH_BIG5: return BIG_Check_Two_Part_Kanji_Horizontally(a, b, out);
    case CCH_GB: return GB_Check_Two_Part_Kanji_Horizontally(a, b, out);
    case CCH_JIS: return JIS_Check_Two_Part_Kanji_Horizontally(a, b, out, flag);
    case CCH_KSC: return KSC_Check_Two_Part_Kanji_Horizontally(a, b, out);
    default: return 0;
    }
}

int Check_Two_Part_Kanji_Vertically(int a, int b, int* out, int /*flag*/, int page)
{
    switch (static_cast<signed char>(page)) {
    case CCH_BIG5: return BIG_Check_Two_Part_Kanji_Vertically(a, b, out);
    case CCH_GB: return GB_Check_Two_Part_Kanji_Vertically(a, b, out);
    case CCH_JIS: return JIS_Check_Two_Part_Kanji_Vertically(a, b, out);
    default: return 0;
    }
}

int KSC_merge_two_confirmed_radical_horizontally(OCR_CHAR* x)
{
    OCR_CHAR* y = x ? x->lpNext : nullptr;
    if (!y)
        return 1;
    const int k = x->Code[0];
    int m = 0;
    if (k >= 0 && k <= 280 && (KSCSplitedRadical[static_cast<size_t>(k)] & 32) &&
        KSC_Check_Two_Part_Kanji_Horizontally(k, y->Code[0], &m)) {
        merge_with_next_characters(x, 1, 119);
        set_property(x, 1, 16);
        x->Code[0] = m;
        addWall(x->cWall, 3 * cch_wsp_positive / 4);
        if (x->lpNext)
            addWall(x->lpNext->cWall, 3 * cch_wsp_positive / 4);
    }
    return 1;
}

// Vertical Korean: a syllable whose vowel lies below its initial (스, 그, 로)
// or that has a final comes down the column in pieces, and the gap inside it
// can be as wide as the one to the next syllable, so the wall stages joined
// a lower piece to the syllable below it (스템 read as < 굶 and a lone ㅁ).
// Going down the column, a record and the one below it are joined while one
// of them is a piece the pre-recognition read as no syllable, that piece is
// at least half the line's size across (a jamo, not a mark) and the two span
// no more than a syllable's height; the joined record is read again and, read
// as a syllable, kept whole. Two records both that wide that span no more
// than a syllable are its pieces too, whatever they were read as: two
// syllables never fit in one cell, and a syllable cut above its final reads
// as two (용 as 요 and its final ㅇ as 으).
int KSC_process_radical_vertically(OCR_LINE* line)
{
    if (!line || !line->lpChar)
        return 1;
    const int size = line->nPresentHigh;
    const int span = static_cast<int>(size * kVerticalSyllableSpan);
    const auto across = [size](const OCR_CHAR* x) { return 2 * (x->coord.right - x->coord.left + 1) >= size; };
    const auto syllable = [](const OCR_CHAR* x) {
        return x->Code[0] >= cch_1st_kanji && x->Code[0] <= KSC_LAST_SYLLABLE;
    };
    const auto piece = [&](const OCR_CHAR* x) { return !syllable(x) && across(x); };
    for (OCR_CHAR* c = line->lpChar; c && c->lpNext;) {
        OCR_CHAR* n = c->lpNext;
        if ((piece(c) || piece(n) || (across(c) && across(n))) && n->coord.bottom - c->coord.top < span) {
            merge_with_next_characters(c, 1, 119);
            recognize_one_character(cch_bin_img, c, 1);
            if (c->Code[0] >= cch_1st_kanji && c->Code[0] <= KSC_LAST_SYLLABLE) {
                set_property(c, 1, static_cast<int8_t>(CCH_MARK_READ));
                addWall(c->cWall, cch_wsp_positive);
                if (c->lpNext)
                    addWall(c->lpNext->cWall, cch_wsp_positive);
            }
            continue;
        }
        c = n;
    }
    return 1;
}

int KSC_process_radical_horizontally(OCR_LINE* line)
{
    if (!line || !line->lpChar)
        return 1;
    const int L = static_cast<int>(line->nPresentHigh * 3.5 / 2.0);
    OCR_CHAR* p = nullptr;
    for (OCR_CHAR* c = line->lpChar; c; p = c, c = c->lpNext) {
        OCR_CHAR* n = c->lpNext;
        const int k = c->Code[0];
        if (k == OCR_CODE_REJECT) {
            if (!p) {
                set_property(c, -1, 0);
            } else if (c->nWidth > 0 && c->nHeight / c->nWidth >= 4.3 &&
                       c->coord.left - p->coord.right < 0.5 * c->nHeight && p->nHeight < 0.9 * c->nHeight) {
                merge_with_next_characters(p, 1, 119);
                c = p;
                c->cMark = static_cast<int8_t>(CCH_MARK_READ);
            }
        } else if (k < 0 && n) {
            const int q = n->nWidth > 0 ? n->nHeight / n->nWidth : 0;
            const bool near = n->coord.left - c->coord.right < 0.5 * n->nHeight;
            int K = 0;
            if (k == -55 && q >= 4 && near && c->nHeight < 0.9 * n->nHeight)
                K = 1570;
            else if (k == -55 && q > 1) {
                const int nk = n->Code[0];
                if ((nk < 286 || nk > 320) && (n->Code[1] == 314 || n->Code[2] == 314))
                    K = 1429;
                else if (nk == 314)
                    K = 1429;
                else if (nk == 313)
                    K = 1411;
                else if (nk == 315)
                    K = 1438;
            }
            if (K) {
                joinAndRead(c);
                promote(c, K);
                c->cMark = static_cast<int8_t>(CCH_MARK_READ);
                set_property(c, 1, static_cast<int8_t>(CCH_MARK_READ));
            } else {
                set_property(c, 0, 16);
            }
        } else if (k < cch_1st_kanji) {
            switch (KscRadTable(k)) {
            case 2:
                if (HorProperSize(c, n, L))
                    joinAndRead(c);
                break;
            case 3:
                if (p && HorProperSize(p, c, L)) {
                    joinAndRead(p);
                    c = p;
                    c->cMark = 16;
                }
                break;
            case 1:
                if (n && n->nWidth > 0 && n->nHeight / n->nWidth > 4) {
                    joinAndRead(c);
                    promote(c, 2958);
                    c->cMark = static_cast<int8_t>(CCH_MARK_READ);
                }
                break;
            default: break;
            }
            set_property(c, -1, 0);
        } else {
            set_property(c, 1, static_cast<int8_t>(CCH_MARK_READ));
        }
    }
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
        RemoveKscComponentInCandidate(c);
    for (OCR_CHAR* x = line->lpChar; x; x = x->lpNext)
        if (HorProperSize(x, x->lpNext, L))
            KSC_merge_two_confirmed_radical_horizontally(x);
    for (OCR_CHAR* x = line->lpChar; x && x->lpNext; x = x->lpNext) {
        OCR_CHAR* y = x->lpNext;
        if (x->Code[0] >= 1 && x->Code[0] <= 49)
            x->cMark = 0;
        switch (static_cast<uint8_t>(x->cMark)) {
        case 0:
            addWall(x->cWall, cch_wsm_negative);
            addWall(y->cWall, cch_wsm_negative);
            break;
        case 16:
            addWall(x->cWall, cch_wsp_floating);
            addWall(y->cWall, cch_wsp_floating);
            break;
        case 24:
            addWall(x->cWall, cch_wsp_maybe);
            addWall(y->cWall, cch_wsp_maybe);
            break;
        case 32: {
            addWall(x->cWall, cch_wsp_positive);
            addWall(y->cWall, cch_wsp_positive);
            const int r = x->nHeight < 1 ? 100 : x->nWidth * 100 / x->nHeight;
            if (r < 60) {
                const int K = KSCSplitedRadicalType(x->Code[0], 'h');
                if (K & 32) {
                    addWall(y->cWall, cch_wsm_radical);
                    addWall(x->cWall, cch_wsp_radical);
                }
                if (K & 16) {
                    addWall(x->cWall, cch_wsm_radical);
                    addWall(y->cWall, cch_wsp_radical);
                }
            }
            break;
        }
        default: break;
        }
    }
    return 1;
}
