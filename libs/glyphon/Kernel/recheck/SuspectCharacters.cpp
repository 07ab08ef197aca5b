// Suspect characters re-decided by their geometry (small marks, narrow
// strokes, slashes, pieces and touching ideographs, stacked dots and flat
// strokes of vertical text) and by their neighbours (the codes the
// connection table lets stand beside them, look-alikes, a second classifier).
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CharSizeStat.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/KoreanNeural.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr uint32_t kEnglishLine = 0x80000000u;
// These tags are passed beside the codes a rule inserts, a different one for each kind of
// decision, so the candidate list shows which rule acted.
constexpr int kGeometryTag = -'$';
constexpr int kOneNeighbourTag = -'&';
constexpr int kPureFirstTag = -'%';
constexpr int kPureSecondTag = -'\\';
constexpr int kPureAgreesTag = -'^';
// The negative of 64, the value that marksAndStrokes treats as no reading from the English
// recognizer.
constexpr int kReject = -64;
constexpr int kIdeograph = 1;
constexpr int kSymbol = 2;
constexpr int kLatin = 3;
constexpr int kLatinEngineType = 10;

// JIS ideographs read for a suspect, and the look-alike to try beside them.
constexpr std::array<std::pair<int, int>, 36> kSimilarKanji{{
    {305, 3252},  {1284, 2000}, {2136, 1719}, {464, 1359},  {1419, 2524}, {2439, 693},  {693, 2439},  {1719, 2136},
    {2440, 2972}, {710, 2980},  {1735, 2043}, {2442, 1735}, {807, 2018},  {1736, 6954}, {2465, 2837}, {1067, 2755},
    {1759, 815},  {2524, 1419}, {1097, 2457}, {1983, 2330}, {2755, 1067}, {1125, 7082}, {1985, 1791}, {2864, 7045},
    {1135, 7013}, {2000, 1284}, {2970, 7064}, {1265, 7015}, {2004, 2043}, {2972, 2440}, {3034, 7036}, {2043, 2004},
    {2980, 710},  {3127, 1364}, {3147, 7016}, {3252, 305},
}};

// JIS kana numbers and the kanji they are often mistaken for.
constexpr std::array<std::pair<int, int>, 11> kKanaKanji{{
    {154, 1736},
    {201, 1135},
    {202, 1135},
    {203, 1265},
    {204, 1265},
    {205, 3147},
    {225, 3034},
    {234, 2864},
    {253, 2970},
    {271, 1125},
    {279, 3147},
}};

// Small and full-size forms of one kana (JIS indexes).
constexpr std::array<std::pair<int, int>, 20> kSmallAndFull{{
    {6912, 6913}, {6914, 6915}, {6916, 6917}, {6918, 6919}, {6920, 6921}, {6946, 6947}, {6978, 6979},
    {6980, 6981}, {6982, 6983}, {6989, 6990}, {7006, 7007}, {7008, 7009}, {7010, 7011}, {7012, 7013},
    {7014, 7015}, {7040, 7041}, {7072, 7073}, {7074, 7075}, {7076, 7077}, {7083, 7084},
}};

using recheck::suspect;


// Leaves nType alone; a caller that turns the character into another kind must set that itself.
void putInFront(OCR_CHAR* c, int code, int tag) { OCR_InsertCandidate(c->Code, 0, 1, code, tag, 0); }

bool englishLine(const OCR_LINE* l) { return (l->nState & kEnglishLine) != 0; }

// Both edges belong to the box: left 10 and right 19 make a width of 10.
int boxWidth(const OCR_COORDINATE& r) { return r.right - r.left + 1; }

// Letters are stored as negated character codes, so 'r' is looked for as -114.
bool readsAny(int code, std::initializer_list<char> letters)
{
    return std::any_of(letters.begin(), letters.end(), [code](char ch) { return code == -ch; });
}

// Working state for one sub-block during the geometry pass. Its size limits are set once by
// RecheckSuspensiveCharacterByGeometry, which fills the fields by position, so their order must
// match the braces there. The sub-block and image are borrowed.
struct Geometry {
    OCR_SUBBLOCK* sblk;
    OCR_PAGE_IMAGE* image;
    char language;
    int w, h, s, s2, w2;
    bool horizontal;

    // Re-reads a copy of c as a symbol; a corner bracket settles c, another
    // small enough mark becomes a symbol. True when c changed.
    bool symbolReread(OCR_CHAR* c, int area)
    {
        const auto symbol = recog_engines()->recognize_symbol_character;
        if (!symbol)
            return false;
        // The recognizer writes into a copy, so a reading that is not accepted below leaves the
        // character as it was.
        OCR_CHAR copy = *c;
        symbol(image, &copy);
        const int k = copy.Code[0];
        if (UpdateQuotationMarkInformation(c, k))
            return true;
        // Tighter than the test for a small mark in the caller. With averages of 40 by 40, a mark
        // of 15 by 19 is small, but its area 285 is not below 266 and its width not below 13, so
        // it keeps its reading.
        if (area < s2 || c->nWidth < w2) {
            putInFront(c, k, kGeometryTag);
            c->nType = kSymbol;
            return true;
        }
        return false;
    }

    // Each character is changed by one rule at most: small marks are re-read as symbols, large
    // suspect ideographs are tried as a slash, and what is left of the ideographs in horizontal
    // text may be a lone narrow Latin letter.
    void marksAndStrokes(OCR_LINE* line)
    {
        const AVG_PARA& a = sblk->AvgPara;
        OCR_CHAR* p = nullptr;
        for (OCR_CHAR* c = line->lpChar; c; p = c, c = c->lpNext) {
            OCR_CHAR* n = c->lpNext;
            // Passed over, but still remembered as the previous neighbour of the next character.
            if (c->Code[0] == -' ' || c->nType == kLatinEngineType)
                continue;
            const int area = c->nWidth * c->nHeight;
            const bool small = area < s && c->nWidth < w && c->nHeight < h;
            bool changed = false;
            if (small && (suspect(c) || c->nType == kIdeograph)) {
                changed = symbolReread(c, area);
            } else if (small && ChineseQuotationMarkAlike(c->Code[0], language) && (!p || not_a_english_char(p)) &&
                       (!n || not_a_english_char(n))) {
                // These letters are not suspect in themselves, so they are re-read only where no
                // English character stands on either side; inside a Latin word they are probably
                // right. A missing neighbour counts as not English.
                changed = symbolReread(c, area);
            } else if (!small && suspect(c) && c->nType == kIdeograph) {
                const auto slash = recog_engines()->BeSlashCharacter;
                if (slash && slash(image, c) == 1) {
                    putInFront(c, -'/', kGeometryTag);
                    c->nType = 0;
                    changed = true;
                }
            }
            if (changed || !horizontal || c->nType != kIdeograph)
                continue;
            // One and a half times the average gap: an average of 4 asks for more than 6 on both
            // sides.
            const int g = a.avg_gap * 15 / 10;
            // A missing neighbour gives a gap of 0, so unless the average gap is negative the
            // first and last characters of a line never reach the Latin reading.
            const int left = p ? c->coord.left - p->coord.right : 0;
            const int right = n ? n->coord.left - c->coord.right : 0;
            // Whole-number division, so 2 means at least twice as tall as wide: 39 by 20 gives 1
            // and 40 by 20 gives 2. A zero width counts as 1 and fails the test.
            const int aspect = c->nWidth > 0 ? c->nHeight / c->nWidth : 1;
            const auto latin = recog_engines()->recognize_english_character;
            if (aspect >= 2 && left > g && right > g && latin) {
                const int r = latin(image, c, 1, 0);
                if (r != 64)
                    putInFront(c, -r, kGeometryTag);
            }
        }
    }

    // Joins two dots standing one above the other into a single character with the candidates
    // colon and semicolon.
    void stackedDots(OCR_LINE* line)
    {
        const int limit = 2 * sblk->AvgPara.avg_height;
        for (OCR_CHAR* a = line->lpChar; a && a->lpNext;) {
            OCR_CHAR* b = a->lpNext;
            const int joint = std::max(a->coord.right, b->coord.right) - std::min(a->coord.left, b->coord.left) + 1;
            // The pair must be shorter than two average characters and well aligned: their joint
            // width has to stay below one and a half times the wider dot. For dots 6 wide the
            // limit is 9, so a joint width of 8 passes and 9 does not.
            if (be_dot_code(a->Code[0]) && be_dot_code(b->Code[0]) && b->coord.bottom - a->coord.top + 1 < limit &&
                3 * std::max(boxWidth(a->coord), boxWidth(b->coord)) / 2 > joint) {
                merge_with_next_characters(a, 0, 7);
                // The value 32 keeps flatStrokes, which skips marks above 31, from reading the
                // joined character again.
                a->cMark = 32;
                a->nCandidate = 2;
                a->Code[0] = -':';
                a->Code[1] = -';';
                // Stays on the same character because its neighbour was absorbed. A colon is not a
                // dot code, so the next round moves on.
                continue;
            }
            a = b;
        }
    }

    // Reads a flat stroke in vertical text by what stands before and after it. The first character
    // of a line has no predecessor and is never changed. A corrected code at once serves as the
    // neighbour of the next character, and mixed neighbours leave the reading alone.
    static void flatStrokes(OCR_LINE* line)
    {
        const auto in = [](int b, char lo, char hi) { return b >= lo && b <= hi; };
        for (OCR_CHAR *p = line->lpChar, *c = p ? p->lpNext : nullptr; c; p = c, c = c->lpNext) {
            if (c->cMark > 31)
                continue;
            // Latin characters need only be wider than tall, others more than three times as wide:
            // 30 by 10 fails and 31 by 10 passes.
            const bool flat = c->nType == kLatin ? c->nWidth > c->nHeight : c->nWidth > 3 * c->nHeight;
            if (!flat)
                continue;
            // Negating turns character codes into positive letters and digits, and positive codes
            // into negative numbers. At the end of a line the previous neighbour stands in for the
            // missing next one.
            const int bp = -p->Code[0];
            const int bn = c->lpNext ? -c->lpNext->Code[0] : bp;
            if (bp < 0 && bn < 0)
                c->Code[0] = -7;
            else if (in(bp, '1', '9') && in(bn, '1', '9'))
                c->Code[0] = -'1';
            else if (in(bp, 'A', 'Z') && in(bn, 'A', 'Z'))
                c->Code[0] = -'I';
            else if (in(bp, 'a', 'z') && in(bn, 'a', 'z'))
                c->Code[0] = -'l';
            else if ((bp == '0' && in(bn, '0', '9')) || (bn == '0' && in(bp, '0', '9')))
                c->Code[0] = p->rotated ? -'1' : -7;
        }
    }

    // Brings the second candidate forward when the first is a rejection. At least two candidates
    // are required, since otherwise there is nothing valid to swap in.
    static void rejects(OCR_LINE* line)
    {
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
            if (c->Code[0] == kReject && c->nCandidate > 1 && (c->nType == kLatinEngineType || c->cMark > 31))
                std::swap(c->Code[0], c->Code[1]);
    }

    template <class Fn>
    void eachLine(Fn&& fn)
    {
        for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
            if (!englishLine(l))
                fn(l);
    }

    // Bits 1, 2 and 4 of the mode choose marks and strokes, ideographs in pieces, and touching
    // ideographs, in that order. The vertical dots and strokes and the final swap of rejections
    // run whatever the mode is. Dots must come before flat strokes, which rely on the mark set on
    // joined dots.
    void run(int mode)
    {
        const AVG_PARA& a = sblk->AvgPara;
        if (mode & 1)
            eachLine([&](OCR_LINE* l) { marksAndStrokes(l); });
        if (mode & 2) {
            const int measured = horizontal ? get_kanji_width_of_subblock(sblk, language)
                                            : get_kanji_height_of_subblock(sblk, language);
            // A measured size gets 15 percent of slack, and the plain average, used when nothing
            // could be measured, gets 40: a measured 40 gives 46, an average of 40 gives 56.
            const int k = measured > 0 ? measured * 115 / 100 : (horizontal ? a.avg_width : a.avg_height) * 140 / 100;
            const int g = a.avg_gap * 11 / 10;
            eachLine([&](OCR_LINE* l) {
                // Line height against the sub-block's size, in tenths; only lines clearly larger
                // than the rest raise the limit. Height 60 at size 50 gives 12, so a limit of 46
                // becomes 55, while smaller lines keep 46. An unknown size counts as 10, no
                // scaling.
                const int r = sblk->nCharSize > 0 ? 10 * l->nPresentHigh / sblk->nCharSize : 10;
                const int size = r > 11 ? r * k / 10 : k;
                if (horizontal)
                    RecheckMultiplePartsChineseInHorLine(image, l, size, g, language);
                else
                    RecheckMultiplePartsChineseInVerLine(image, l, size, g, language);
            });
        }
        if (mode & 4) {
            // Here the measured size is used without slack and is not scaled by line; only the
            // fallback adds a quarter.
            int k = horizontal ? get_kanji_width_of_subblock(sblk, language)
                               : get_kanji_height_of_subblock(sblk, language);
            if (k <= 0)
                k = (horizontal ? a.avg_width : a.avg_height) * 5 / 4;
            eachLine([&](OCR_LINE* l) {
                if (horizontal)
                    RecheckConnectedChineseInHorLine(image, l, k, a.avg_gap, language);
                else
                    RecheckConnectedChineseInVerLine(image, l, k, a.avg_gap, language);
            });
        }
        if (sblk->nKind == OCR_DIR_VERTICAL) {
            eachLine([&](OCR_LINE* l) { stackedDots(l); });
            eachLine([&](OCR_LINE* l) { flatStrokes(l); });
        }
        eachLine([&](OCR_LINE* l) { rejects(l); });
    }
};

// The first code of a neighbour list, or 0 when it was not built or is empty.
int firstOf(const OCR_CHAR* previous, const OCR_CHAR* next, OCR_CHAR* c, OCR_PAGE_IMAGE* image, int16_t** list)
{
    const auto relation = recog_engines()->GetRelationFromNeighborhood;
    if (!relation || (!previous && !next))
        return 0;
    int32_t count = 0;
    // The list goes in by address because the lookup may replace the buffer, so the result has to
    // be read through the pointer afterwards.
    if (relation(previous, next, c, image, &count, list, 0) != 1 || count <= 0 || !*list)
        return 0;
    return (*list)[0];
}

// A kernel list buffer the relation lookup may enlarge; freed at the end.
struct ListBuffer {
    int16_t* data = static_cast<int16_t*>(OCR_malloc(2));
    ListBuffer() = default;
    // Two copies would free the same buffer twice.
    ListBuffer(const ListBuffer&) = delete;
    ListBuffer& operator=(const ListBuffer&) = delete;
    ~ListBuffer() { OCR_free(data); }
};

} // namespace

// Korean look-alike syllables differ by one short stroke of a jamo, which
// the pure T re-read sees no better than the first reading did: on Korean
// pages in faces of no database it turned right readings wrong (는 into 논,
// 을 into 올 or 울) four times as often as it mended one, and the neural
// classifier read the first reading every time that one was right. On a
// Korean page the re-read replaces the first reading only where the neural
// classifier reads what it puts in front.
bool recheck::rereadMayReplace(OCR_PAGE_IMAGE* image, const OCR_CHAR* c, int language, int code)
{
    // Other languages, a missing character or a neural engine that is not running leave the
    // re-read unrestricted.
    if (language != DUDO_CODEPAGE_KSC || !c || be_neural_engine_launched(1) == 0)
        return true;
    // The reading is mapped by IndexPatch first, as the caller does with its own codes, so that
    // both sides use the same numbering.
    return IndexPatch(language, korean_neural_reading(image, c)) == code;
}

extern "C" {

int be_dot_code(int code)
{
    return code == -1 || code == -2 || code == -3 || code == -8 || code == -'.' || code == -',' ? 1 : 0;
}

int ChineseQuotationMarkAlike(int code, int /*language*/) { return readsAny(code, {'r', 'L', 'F', 'J'}) ? 1 : 0; }

// Accepts only codes -11 to -14 and -17 to -20. A null character or another code changes nothing
// and returns 0, which lets symbolReread go on to its size test.
int UpdateQuotationMarkInformation(OCR_CHAR* c, int code)
{
    if (!c || !((code <= -11 && code >= -14) || (code <= -17 && code >= -20)))
        return 0;
    putInFront(c, code, kGeometryTag);
    c->fixed_mark = 1;
    c->nType = kSymbol;
    return 1;
}

int ResetFlagUsedByMarkEnglishLine(OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0;
    // Clears this one bit and keeps the rest of the line's state.
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
        l->nState &= ~kEnglishLine;
    return 1;
}

int MarkEnglishLine(OCR_SUBBLOCK* /*sblk*/) { return 1; }

// Writes only on a match, so the caller must preset the result; the return value is 1 either way.
// The table is read in one direction: 1735 gives 2043, but 2043 gives 2004.
int GetSimilarCode(int language, int code, int* similar)
{
    if (language != 2 || !similar)
        return 1;
    for (auto [read, like] : kSimilarKanji)
        if (read == code) {
            *similar = like;
            break;
        }
    return 1;
}

// Equal codes match in every language. The small and full forms count only for language 2 and are
// compared both ways, since each pair is listed once.
int BeTheSameCategory(int language, int a, int b)
{
    if (a == b)
        return 1;
    if (language != 2)
        return 0;
    for (auto [small, full] : kSmallAndFull)
        if ((a == small && b == full) || (a == full && b == small))
            return 1;
    return 0;
}

// Tells whether a character flagged as doubtful deserves a second look, and names a look-alike if
// there is one. An ideograph returns 1 even when its look-alike stays 0; any other character
// returns 1 only if the kana table lists it.
int MayBeWrongAnswer(OCR_CHAR* c, int language, int* similar)
{
    int ignored = 0;
    int* out = similar ? similar : &ignored;
    *out = 0;
    int doubtful = 0;
    if (!c || get_attribute(OCR_ATTR_DOUBTFUL, c->attri, &doubtful) != 1 || doubtful == 0)
        return 0;
    if (c->nType == kIdeograph) {
        GetSimilarCode(language, c->Code[0], out);
        return 1;
    }
    if (language != 2)
        return 0;
    // The table holds kana numbers, not stored codes, so the code is converted back first; number
    // 154, for example, yields 1736.
    const int kana = IndexReversePatch(2, c->Code[0]);
    for (auto [number, kanji] : kKanaKanji)
        if (number == kana) {
            *out = kanji;
            return 1;
        }
    return 0;
}

int RecheckSuspensiveCharacterByGeometry(OCR_SUBBLOCK* sblk, OCR_PAGE_IMAGE* image, char language, char mode)
{
    if (!sblk)
        return 1;
    const AVG_PARA& a = sblk->AvgPara;
    // Half the average size, or half the sub-block's character size when no valid averages exist.
    const int w = (a.valid ? a.avg_width : sblk->nCharSize) / 2;
    const int h = (a.valid ? a.avg_height : sblk->nCharSize) / 2;
    // With averages of 40 by 40, w and h are 20, the area limit is 400, the tighter area limit 800
    // / 3 = 266 and the tighter width 40 / 3 = 13.
    Geometry g{sblk, image, language, w, h, w * h, 2 * w * h / 3, 2 * w / 3, sblk->nKind == OCR_DIR_HORIZONTAL};
    // A bit left over from earlier would make eachLine skip that line.
    ResetFlagUsedByMarkEnglishLine(sblk);
    MarkEnglishLine(sblk);
    g.run(static_cast<unsigned char>(mode));
    ResetFlagUsedByMarkEnglishLine(sblk);
    return 1;
}

// Visits only doubtful characters and tries the evidence in order: agreement of both neighbours,
// then the look-alike confirmed by one neighbour, and last the second classifier if neither
// changed anything.
int RecheckSuspensiveCharacterByNeighborhood(OCR_SUBBLOCK* sblk, OCR_PAGE_IMAGE* image, char language)
{
    if (!sblk)
        return 1;
    ListBuffer left, right;
    // Without its two list buffers the pass cannot ask the neighbours.
    if (!left.data || !right.data)
        return 1;
    const bool jis = language == 2;
    for (OCR_LINE* line = sblk->lpLine; line; line = line->lpNext) {
        OCR_CHAR* p = nullptr;
        for (OCR_CHAR* c = line->lpChar; c; p = c, c = c->lpNext) {
            // The last character of a line looks ahead to the start of the next line, but the
            // first one does not look back to the line before.
            OCR_CHAR* n = c->lpNext ? c->lpNext : (line->lpNext ? line->lpNext->lpChar : nullptr);
            int s = 0;
            if (MayBeWrongAnswer(c, language, &s) != 1)
                continue;
            // Each side is asked alone, so the two answers are independent and their agreement
            // means something.
            const int l0 = p ? firstOf(p, nullptr, c, image, &left.data) : 0;
            const int r0 = n ? firstOf(nullptr, n, c, image, &right.data) : 0;
            bool changed = false;
            if (l0 && r0) {
                // Equal codes, or the small and full forms of one kana, are no reason to replace
                // the reading. When both sides answer but differ, the look-alike is not tried
                // either.
                if (jis && l0 == r0 && BeTheSameCategory(language, c->Code[0], r0) == 0) {
                    putInFront(c, l0, kGeometryTag);
                    changed = true;
                }
            } else if (s > 0 && ((r0 && r0 == s) || (l0 && l0 == s))) {
                putInFront(c, s, kOneNeighbourTag);
                changed = true;
            }
            const auto pure = recog_engines()->recognize_chinese_character_by_pure_Tfeat;
            if (!changed && pure && MustRerecognize(c, language) == 1) {
                // Re-read on a copy, so the first two readings of the character remain available
                // for comparison.
                OCR_CHAR copy = *c;
                copy.recog_method = 1;
                pure(image, &copy);
                const int t0 = IndexPatch(language, copy.Code[0]);
                const int t1 = IndexPatch(language, copy.Code[1]);
                const int c0 = c->Code[0];
                const int c1 = c->Code[1];
                const auto among = [&](int t, int other) { return (l0 && t == l0) || (r0 && t == r0) || t == other; };
                // The classifier's second code goes first only when its first has no support and
                // the second has. With readings 500 and 600, a re-read of 700 and 500 and no
                // answer from the neighbours, 500 is supported by the old first reading, so the
                // list begins 500, 700.
                const bool second = !among(t0, c1) && among(t1, c0);
                // The classifier confirms the first reading, so only its runner-up is added behind
                // it and the character is not marked as changed.
                if (t0 == c0) {
                    OCR_InsertCandidate(c->Code, 1, 2, t1, kPureAgreesTag, 0);
                } else if (const int front = second ? t1 : t0;
                           front == c0 || recheck::rereadMayReplace(image, c, language, front)) {
                    if (second)
                        OCR_InsertCandidate(c->Code, 0, 2, t1, t0, kPureSecondTag);
                    else
                        OCR_InsertCandidate(c->Code, 0, 2, t0, t1, kPureFirstTag);
                    // Keeps the former first reading, which was saved before the insertion.
                    c->recheck_code = c0;
                    changed = true;
                }
            }
            if (changed)
                c->recheck_mark = 1;
        }
    }
    return 1;
}

} // extern "C"
