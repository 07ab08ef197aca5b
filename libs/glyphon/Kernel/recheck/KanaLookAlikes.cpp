// Kana look-alikes on Japanese pages: kana re-read by the kana classifier,
// voiced marks decided from the upper-right corner, look-alike readings
// ordered by stroke counts and by whether the neighbours are hiragana or
// katakana, and kanji turned into katakana between katakana.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/ShapeTests.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Kana codes run from 112 to 280, hiragana below 195 and katakana from there on. Every KanaTable
// is indexed by code minus 112.
constexpr int kFirstKana = 112;
constexpr int kLastKana = 280;
constexpr int kFirstKatakana = 195;
constexpr int kReject = -64;
constexpr int kSymbol = 2;
constexpr int kLatin = 3;
constexpr int kLongVowel = 6657;

using KanaTable = std::array<int8_t, kLastKana - kFirstKana + 1>;

bool isKana(int code) { return code >= kFirstKana && code <= kLastKana; }
bool isJis() { return nDudoLanguage == 2; }

// -1 for hiragana, 1 for katakana, 0 for shapes that look the same in both. The values of two
// neighbours are added, so a shared shape must not sway the sum.
constexpr KanaTable makeGanaKanaTab()
{
    KanaTable t{};
    for (int c = kFirstKana; c <= kLastKana; ++c)
        t[c - kFirstKana] = c < kFirstKatakana ? -1 : 1;
    for (int c : {116, 117, 167, 168, 169, 250, 251, 252, 267}) // ぅ う へ べ ぺ ヘ ベ ペ ラ
        t[c - kFirstKana] = 0;
    return t;
}
constexpr KanaTable GanaKanaTab = makeGanaKanaTab();

// Family number of kana that are told apart by their component count; 0 means the kana has no such
// look-alikes.
constexpr KanaTable makeKanaFuzzyTab()
{
    KanaTable t{};
    const auto set = [&t](std::initializer_list<int> codes, int family) {
        for (int c : codes)
            t[c - kFirstKana] = static_cast<int8_t>(family);
    };
    set({223, 229, 230, 231, 240}, 1); // ソ ッ ツ ヅ ノ
    set({217, 277}, 2);                // シ ン
    set({185, 268}, 3);                // り リ
    set({213, 237, 263}, 4);           // コ ニ ュ
    set({227, 232}, 5);                // チ テ
    set({228, 233}, 6);                // ヂ デ
    return t;
}
constexpr KanaTable KanaFuzzyTab = makeKanaFuzzyTab();

// The tens digit tells how many forms a row has, 2 for plain and voiced, 3 when there is a
// semi-voiced one too. The last digit is the form: 2 plain, 3 voiced, 4 semi-voiced. The
// exceptions are 21 for the small っ and ッ, and 29 for ヵ.
constexpr KanaTable makeKanaURTab()
{
    KanaTable t{};
    // Unvoiced members of the か to と rows (っ and ッ apart) in both syllabaries.
    for (int first : {122, 205}) {
        // The hiragana run starts at 122 and sets twelve pairs up to 145. Then 146 is the small っ,
        // which gets 21 and is stepped over, so that the last three pairs fall on 147 to 152.
        for (int i = 0, c = first; i < 15; ++i) {
            if (c == 146 || c == 229) { // っ ッ
                t[c - kFirstKana] = 21;
                ++c;
            }
            t[c - kFirstKana] = 22;
            t[c + 1 - kFirstKana] = 23;
            c += 2;
        }
    }
    for (int first : {158, 241}) // は ハ rows
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 3; ++k)
                t[first + 3 * i + k - kFirstKana] = static_cast<int8_t>(32 + k);
    t[279 - kFirstKana] = 29; // ヵ
    return t;
}
constexpr KanaTable KanaURTab = makeKanaURTab();

// Single-byte characters that are tall and narrow by nature (by byte value).
constexpr std::array<uint8_t, 128> makeColumnEng()
{
    std::array<uint8_t, 128> t{};
    for (int b : std::initializer_list<int>{4, 5, 9, 15, 16, 23, '!', '(', ')', '1', ':', ';', 'I', '[', ']', 'f', 'i', 'j', 'l', 'r', 't', '{', '|',
                  '}'})
        t[b] = 1;
    return t;
}
constexpr auto ColumnEng = makeColumnEng();

// Each kanji with its katakana readings, best first; a second value of 0 means there is only one.
constexpr std::array<std::pair<int, std::array<int, 2>>, 9> kKanjiToKatakana{{
    {1125, {271, 0}},
    {1135, {202, 201}},
    {1265, {204, 203}},
    {2431, {237, 0}},
    {2548, {241, 0}},
    {2864, {234, 0}},
    {2970, {253, 0}},
    {3034, {225, 0}},
    {3147, {205, 0}},
}};
// Hiragana that often stand as particles between words. BothBeKatakana accepts one of them beside
// a katakana word, but not one on each side.
constexpr std::array<int, 5> kParticles{123, 151, 157, 158, 193};
constexpr std::array<int, 9> kModeTwoKanji{489, 1053, 1431, 1736, 1787, 1788, 2431, 2439, 2902};
constexpr std::array<int, 6> kMoKanji{474, 675, 1360, 1857, 2312, 2963};

template <class Array>
bool listed(const Array& a, int code)
{
    return std::find(a.begin(), a.end(), code) != a.end();
}

const std::array<int, 2>* katakanaOf(int code)
{
    for (const auto& [kanji, kana] : kKanjiToKatakana)
        if (kanji == code)
            return &kana;
    return nullptr;
}

// Any code may be passed: outside the kana range the result is 0, the same as for a kana without
// an entry.
int entry(const KanaTable& t, int code) { return isKana(code) ? t[code - kFirstKana] : 0; }

bool kanaLike(const OCR_CHAR* c) { return c && ((c->Code[0] >= -30 && c->Code[0] <= -1) || isKana(c->Code[0])); }

// Takes one to three codes, for the places from first onward. The list must not be empty, as its
// first element is read unconditionally, and a fourth code would not be passed on.
void insert(OCR_CHAR* c, int first, std::initializer_list<int> codes)
{
    const int* v = codes.begin();
    const int n = static_cast<int>(codes.size());
    OCR_InsertCandidate(c->Code, first, first + n - 1, v[0], n > 1 ? v[1] : 0, n > 2 ? v[2] : 0);
}

int componentCount(const OCR_CHAR* c)
{
    int n = 0;
    for (const seg_component* p = c->lpCpnt; p; p = p->lpNext)
        ++n;
    return n;
}

// Reads a copy of c with the kana classifier; its first code.
int kanaReading(OCR_PAGE_IMAGE* image, const OCR_CHAR* c, int classSet, int method)
{
    // The classifier works on a copy so that its answer can be judged before c itself changes. The
    // copy is shallow: its component list is still c's own.
    OCR_CHAR copy = *c;
    recognize_kana_character(image, &copy, 0, classSet, method);
    return copy.Code[0];
}

// Calls fn(before, c, after) for every character of the sub-block: before is
// the previous character of the sub-block, after the next one, at a line's
// end the first of the next line.
template <class Fn>
void withNeighbours(OCR_SUBBLOCK* s, Fn&& fn)
{
    OCR_CHAR* before = nullptr;
    for (OCR_LINE* l = s ? s->lpLine : nullptr; l; l = l->lpNext)
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
            // Looks just one line ahead: if the next line is empty, after is null. In contrast,
            // before is carried across empty lines.
            OCR_CHAR* after = c->lpNext ? c->lpNext : (l->lpNext ? l->lpNext->lpChar : nullptr);
            fn(before, c, after, l);
            // The walk is in reading order and fn may change c, so the next character sees c's new
            // reading as before, while after still has its old one.
            before = c;
        }
}

} // namespace

extern "C" {

int GanaOrKana(OCR_CHAR* c) { return c ? entry(GanaKanaTab, c->Code[0]) : 0; }

// At least one neighbour is needed and those present must be kana-like; an absent one is no
// objection. The code must also be one of the kanji in kKanjiToKatakana.
int like_a_kana(long code, OCR_CHAR* before, OCR_CHAR* after)
{
    if ((!before && !after) || !katakanaOf(static_cast<int>(code)))
        return 0;
    for (const OCR_CHAR* n : {before, after})
        if (n && !kanaLike(n))
            return 0;
    return 1;
}

// Cheap tests on codes and neighbours come first; the classifier is asked only where they leave
// the matter open. Codes from -31 to 280 are turned down at once, so kana never get a yes here.
int may_be_a_kana(OCR_CHAR* c, OCR_CHAR* before, OCR_CHAR* after, OCR_PAGE_IMAGE* image)
{
    if (!c || (!before && !after))
        return 0;
    const int x = c->Code[0];
    if (x >= -31 && x <= kLastKana)
        return 0;
    if (x < -31) {
        const bool b = !before || kanaLike(before);
        const bool a = !after || kanaLike(after);
        if (b && a)
            return 1;
        if (!b && !a)
            return 0;
        // Just one side is kana-like at this point. Without a previous character it is the next
        // one that speaks against kana, and that settles it.
        if (!before)
            return 0;
        return kanaReading(image, c, 11, 2) == kReject ? 0 : 1;
    }
    if (listed(kModeTwoKanji, x))
        return kanaReading(image, c, 15, 2) == kReject ? 0 : 1;
    // For these kanji a reading other than kReject is not enough: it has to be one of two given
    // codes.
    if (listed(kMoKanji, x)) {
        const int k = kanaReading(image, c, 15, 1);
        return k == 260 || k == 110 ? 1 : 0;
    }
    // With neither the second nor the third candidate at or below the last kana code, the first
    // pass saw nothing like kana, and the classifier is not run.
    if (c->Code[1] > kLastKana && c->Code[2] > kLastKana)
        return 0;
    return kanaReading(image, c, 15, 3) == kReject ? 0 : 1;
}

int re_recognize_KANA_character(OCR_LINE* line, OCR_PAGE_IMAGE* image)
{
    if (!isJis() || !line)
        return 0;
    OCR_CHAR* before = nullptr;
    // The step of the loop moves before along even after a continue, so small or unsuitable
    // characters still count as neighbours.
    for (OCR_CHAR* c = line->lpChar; c; before = c, c = c->lpNext) {
        // Boxes of 15 pixels or less in either direction keep their reading; 16 by 16 is the
        // smallest that is read again.
        if (c->coord.right - c->coord.left + 1 <= 15 || c->coord.bottom - c->coord.top + 1 <= 15)
            continue;
        OCR_CHAR* after = c->lpNext;
        // 11 is for characters already read as kana or as a listed kanji beside kana, 15 for the
        // other candidates; 0 leaves the character alone.
        int classSet = 0;
        if (isKana(c->Code[0]) || like_a_kana(c->Code[0], before, after))
            classSet = 11;
        else if (c->nType != kSymbol && may_be_a_kana(c, before, after, image))
            classSet = 15;
        if (!classSet)
            continue;
        const int k = kanaReading(image, c, classSet, 0);
        if (c->nCandidate <= 9)
            ++c->nCandidate;
        insert(c, 0, {k});
    }
    return 1;
}

// Counts the components lying wholly in the upper-right corner and orders plain, voiced and
// semi-voiced readings by that. fixed_mark is set mostly where the shape confirms the reading c
// came in with, and is not cleared here.
int Distinguish_KANA_By_UR_Corner(OCR_PAGE_IMAGE* image, OCR_CHAR* c)
{
    if (!c)
        return 1;
    const int x = c->Code[0];
    const int e = entry(KanaURTab, x);
    // た has separate strokes of its own, so the corner says little. The whole character's
    // components are counted instead, and five or more speak for だ.
    if (x == 142 || x == 143) { // た だ
        if (componentCount(c) >= 5) {
            insert(c, 0, {143, 142});
            c->fixed_mark = x == 143 ? 1 : c->fixed_mark;
        } else {
            insert(c, 1, {143, 142});
            c->fixed_mark = x == 142 ? 1 : c->fixed_mark;
        }
        return 1;
    }
    if (e <= 0)
        return 1;
    const OCR_COORDINATE& r = c->coord;
    // For し and じ the corner starts at a third of the width, not at half: in a box from 0 to 30
    // that is 10 instead of 15.
    const int xt = x == 134 || x == 135 ? (2 * r.left + r.right) / 3 : (r.left + r.right) / 2;
    const int yt = (r.top + r.bottom) / 2;
    int k = 0, hs = 0, cs = 0;
    const seg_component* last = nullptr;
    for (const seg_component* p = c->lpCpnt; p; p = p->lpNext)
        if (p->x1 > xt && p->y2 < yt) {
            ++k;
            hs += p->y2 - p->y1 + 1;
            cs += p->nRun;
            last = p;
        }
    // Code of the row's plain form. For ぱ, 160 with entry 34, it is 160 - 4 + 2 = 158, は. For the
    // small っ, 146 with entry 21, it is 147, つ. ヵ has no neighbouring plain form, so カ is named
    // outright.
    const int b = e == 29 ? 205 : x - e % 10 + 2;
    const auto fixIf = [c](bool v) {
        if (v)
            c->fixed_mark = 1;
    };
    if (e > 30) {
        // Ten times the runs per row of height over the corner's components. Two marks rank the
        // voiced form first in any case; the ratio only decides whether that reading is fixed.
        const int ratio = hs ? 10 * cs / hs : 0;
        if (k == 2) {
            insert(c, 0, {b + 1, b + 2, b});
            fixIf(x == b + 1 && ratio <= 10);
        } else if (k == 0) {
            insert(c, 1, {b, b + 1, b + 2});
            fixIf(x == b);
        } else if (k == 1) {
            // A single component may be the circle or two quote strokes grown together, so the
            // image is consulted. A result of 0 leaves the candidates untouched. With three or
            // more components no branch applies and the reading stays too.
            const OCR_COORDINATE corner{last->ox1, last->oy1, last->ox2, last->oy2};
            int circle = 0, sure = 0;
            if (distinguish_circle_from_quote(image, &corner, &circle, &sure) == 0)
                return 1;
            const int first = circle ? b + 2 : b + 1;
            const int second = circle ? b + 1 : b + 2;
            insert(c, 0, {first, second, b});
            fixIf(sure || x == first);
        }
        return 1;
    }
    if (k == 0) {
        insert(c, 1, {b, b + 1});
        fixIf(x == b);
    } else if (k <= 2) {
        // Without a semi-voiced form in the row, one or two marks both mean voiced, so strokes
        // that have merged do no harm.
        insert(c, 0, {b + 1, b});
        fixIf(x == b + 1);
    }
    return 1;
}

// Orders look-alikes by the number of separate components: in the first family one gives ノ, two ソ,
// three ツ, four or five ヅ. Counts that fit no member leave the order alone.
int Distinguish_Fuzzy_KANA(OCR_CHAR* c)
{
    if (!c)
        return 1;
    int n = 0, runs = 0, heights = 0;
    for (const seg_component* p = c->lpCpnt; p; p = p->lpNext) {
        ++n;
        runs += p->nRun;
        heights += p->y2 - p->y1 + 1;
    }
    const int ratio = heights ? 10 * runs / heights : 0;
    switch (entry(KanaFuzzyTab, c->Code[0])) {
    case 1:
        if (n == 1)
            insert(c, 0, {240, 223, 230});
        else if (n == 2)
            insert(c, 0, {223, 230, 240});
        else if (n == 3)
            insert(c, 0, {230, 223, 240});
        else if (n == 4 || n == 5)
            insert(c, 0, {231, 230, 223});
        break;
    case 2:
        if (n == 1)
            insert(c, 0, {240, 277, 217});
        else if (n == 2)
            insert(c, 0, {277, 217, 240});
        else if (n == 3)
            insert(c, 0, {217, 277, 240});
        break;
    case 3:
        if (n == 1)
            insert(c, 0, {185, 268});
        break;
    case 4:
        // ニ needs two strokes, so as one piece it drops to third place behind the character's own
        // next two candidates. These are read before the insertion changes the list.
        if (n == 1 && c->Code[0] == 237)
            insert(c, 0, {c->Code[1], c->Code[2], 237});
        else if (n == 2 && ratio < 8)
            insert(c, 0, {237, 213, 264});
        break;
    case 5:
        if (n == 2 && ratio < 9)
            insert(c, 0, {232, 227});
        break;
    case 6:
        if (n == 2 && ratio < 9)
            insert(c, 0, {233, 228});
        break;
    default:
        break;
    }
    return 1;
}

int Distinguish_Similar_KANA_Set(OCR_PAGE_IMAGE* image, OCR_CHAR* c, int vertical)
{
    if (!isJis() || !c)
        return 0;
    const int x = c->Code[0];
    // In a vertical line a box more than four times as high as wide, say 10 by 41, is taken for a
    // stroke, unless its reading is a naturally narrow single-byte character. Those have the
    // negated byte value as code, hence the index -x and the range test before it.
    if (vertical && 4 * (c->coord.right - c->coord.left + 1) < c->coord.bottom - c->coord.top + 1 &&
        !(x >= -127 && x <= 0 && ColumnEng[-x])) {
        ReRecognizeVerLine(c); // a stroke standing in a vertical line
        return 1;
    }
    if (!isKana(x))
        return 0;
    if (entry(KanaURTab, c->Code[0]) > 0)
        Distinguish_KANA_By_UR_Corner(image, c);
    // The code is read afresh, not taken from x, because the corner test may just have put another
    // reading first.
    if (entry(KanaFuzzyTab, c->Code[0]) > 0)
        Distinguish_Fuzzy_KANA(c);
    return 1;
}

int BothBeKatakana(OCR_CHAR* before, OCR_CHAR* after, int vertical)
{
    if (!before || !after)
        return 0;
    const auto particle = [](const OCR_CHAR* c) { return listed(kParticles, c->Code[0]); };
    // へ, べ and ぺ pass because they look like their katakana. A bar at least four times as long as
    // thick, measured along the line, passes whatever its reading, since it may be a long vowel
    // mark.
    const auto katakanaLike = [vertical](const OCR_CHAR* c) {
        const int x = c->Code[0];
        const int w = c->coord.right - c->coord.left + 1;
        const int h = c->coord.bottom - c->coord.top + 1;
        const bool longBar = vertical ? h >= 4 * w : w >= 4 * h;
        return x == -7 || (x >= 167 && x <= 169) || (x >= kFirstKatakana && x <= kLastKana) || longBar ||
               c->nType == kSymbol;
    };
    const bool pb = particle(before), pa = particle(after);
    return (pb || katakanaLike(before)) && (pa || katakanaLike(after)) && !(pb && pa) ? 1 : 0;
}

// A listed kanji becomes katakana only with fitting characters on both sides, so the first and
// last characters of a sub-block are never changed.
int DistinctionSimilarKanjiAndKataKana(OCR_SUBBLOCK* sblk)
{
    withNeighbours(sblk, [](OCR_CHAR* before, OCR_CHAR* c, OCR_CHAR* after, OCR_LINE* l) {
        const auto* kana = katakanaOf(c->Code[0]);
        if (!kana || !BothBeKatakana(before, after, l->nDirection == OCR_DIR_VERTICAL))
            return;
        if ((*kana)[1])
            insert(c, 0, {(*kana)[0], (*kana)[1]});
        else
            insert(c, 0, {(*kana)[0]});
        c->fixed_mark = 1;
    });
    return 1;
}

// A negative sum of the neighbours' values means hiragana, a positive one katakana. At 0, with
// mixed or neutral neighbours, the order stays as it is.
int CheckSimilarGanaAndKanaPerSblk(OCR_SUBBLOCK* sblk)
{
    if (!isJis())
        return 1;
    withNeighbours(sblk, [](OCR_CHAR* before, OCR_CHAR* c, OCR_CHAR* after, OCR_LINE*) {
        int s = GanaOrKana(before) + GanaOrKana(after);
        const int x = c->Code[0];
        // For ぅ, う and ラ a kanji in front counts as one more vote for hiragana. Kanji before and
        // nothing after gives -1, so う; kanji before and katakana after gives 0, so no change.
        if (x == 117 || x == 116 || x == 267) {
            if (before && before->Code[0] > kLastKana)
                --s;
            if (s < 0)
                insert(c, 0, {117, 116, 267});
            else if (s > 0)
                insert(c, 0, {267, 117, 116});
            return;
        }
        for (int k = 0; k < 3; ++k) // へ/ヘ, べ/ベ, ぺ/ペ
            if ((x == 167 + k || x == 250 + k) && s != 0)
                insert(c, 0, {s < 0 ? 167 + k : 250 + k});
    });
    return 1;
}

int CheckSimilarGanaAndKana(OCR_BLOCK* blocks)
{
    if (!isJis())
        return 0;
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) { CheckSimilarGanaAndKanaPerSblk(s); });
    return 1;
}

// A Latin character right after a kana gets the long vowel mark as first reading. That code, 6657,
// is outside the kana range, so a second Latin character behind it does not qualify.
int process_line_after_kana_per_sblk(OCR_SUBBLOCK* sblk)
{
    if (!isJis())
        return 1;
    withNeighbours(sblk, [](OCR_CHAR* before, OCR_CHAR* c, OCR_CHAR*, OCR_LINE*) {
        if (c->nType == kLatin && before && isKana(before->Code[0]))
            insert(c, 0, {kLongVowel});
    });
    return 1;
}

// Each line is read again as a whole before its characters are compared. The kanji step waits for
// the last line, because its neighbours may lie in the next line and must have their final kana
// readings.
static void fuzzyKanaOfSubBlock(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* s, bool mark)
{
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        if (mark && DudoMarkRectangle)
            DudoMarkRectangle(l->ori_coord.left, l->ori_coord.top, l->ori_coord.right, l->ori_coord.bottom, 0);
        re_recognize_KANA_character(l, image);
        const int vertical = l->nDirection == OCR_DIR_VERTICAL;
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            Distinguish_Similar_KANA_Set(image, c, vertical);
    }
    DistinctionSimilarKanjiAndKataKana(s);
}

int process_fuzzy_kana(OCR_PAGE_IMAGE* image, OCR_BLOCK* blocks)
{
    recheck::forEachSubBlock(blocks, [image](OCR_SUBBLOCK* s) { fuzzyKanaOfSubBlock(image, s, true); });
    return 1;
}

int process_fuzzy_kana_per_sblk(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* sblk)
{
    if (isJis() && sblk)
        fuzzyKanaOfSubBlock(image, sblk, false);
    return 1;
}

// The order matters: the steps by neighbours and by size come before the kana are read again, and
// the long vowel step is last because it relies on the reading in front being a settled kana.
int process_similar_kana_per_sblk(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* sblk)
{
    if (!isJis() || !sblk)
        return 1;
    CheckSimilarGanaAndKanaPerSblk(sblk);
    Distinguish_KANA_By_Size_Per_Sblk(sblk, nullptr, nullptr, nullptr, 0);
    process_fuzzy_kana_per_sblk(image, sblk);
    process_line_after_kana_per_sblk(sblk);
    return 1;
}

} // extern "C"
