// Page fix-ups of single look-alikes: I, l, 1 and T among ideographs,
// question marks and parentheses, Latin letters standing alone between
// ideographs, unread strokes, and the yen sign in Japanese tables.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Single-byte characters are stored as the negated byte. The Latin engine's own answer for an
// unread character is 64, so -64 here and the test for 64 further down mean the same thing.
constexpr int kReject = -64;

// Two mask bits for each byte. Bit 1 marks what may stand in a numeric line, bit 2 what can be a
// digit itself, look-alike letters included. '7' and 'l' hold 3, while '-' and 'I' hold only 1, so
// they count towards a numeric line but do not pass as its digit.
constexpr std::array<uint8_t, 128> makeBeDigit()
{
    std::array<uint8_t, 128> t{};
    for (char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'O', 'S', 'Z', 'l', 'o', 's', 'z'})
        t[static_cast<unsigned char>(c)] = 3;
    for (char c : {' ', '$', '%', '(', ')', '+', ',', '-', '.', ':', ';', 'I', '[', ']'})
        t[static_cast<unsigned char>(c)] = 1;
    return t;
}
constexpr auto BeDigit = makeBeDigit();

bool among(int code, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), code) != list.end();
}

bool tableBlock(const OCR_BLOCK* b)
{
    int v = 0;
    return get_attribute(OCR_ATTR_TABLE, b->attri, &v) == 1 && v == 1;
}

// Both ends are included, and the range is meaningful only when nDudoLanguage is 2; the one caller
// checks that first.
bool isKana(int code) { return code >= 112 && code <= 280; }

// The byte a neighbour reads as ('A' when there is none).
int byteOf(const OCR_CHAR* c) { return c ? -c->Code[0] : 'A'; }
// A missing neighbour arrives from byteOf as 'A', so the edge of a line passes as a capital. An
// ideograph's positive code arrives as a negative number and passes neither this test nor
// letter().
bool capital(int b) { return b >= 'A' && b <= 'Z'; }
bool letter(int b) { return capital(b) || (b >= 'a' && b <= 'z'); }

// Takes one to three codes: the first is read unconditionally and absent ones are passed as 0.
// With first 1 and two codes the slots named are 1 to 2, which leaves slot 0 out of the range.
void insert(OCR_CHAR* c, int first, std::initializer_list<int> codes)
{
    const int* v = codes.begin();
    const int n = static_cast<int>(codes.size());
    OCR_InsertCandidate(c->Code, first, first + n - 1, v[0], n > 1 ? v[1] : 0, n > 2 ? v[2] : 0);
}

// The code goes first; the count rises when below 10.
void putFirst(OCR_CHAR* c, int code)
{
    // The count goes up before the shift so that the old last code gets a slot: with 3 candidates,
    // slots 0 to 2 move to 1 to 3. At 10 the last code is dropped instead.
    if (c->nCandidate < 10)
        ++c->nCandidate;
    for (int i = std::clamp(c->nCandidate, 1, 10) - 1; i > 0; --i)
        c->Code[i] = c->Code[i - 1];
    c->Code[0] = code;
}

int componentCount(const OCR_CHAR* c)
{
    int n = 0;
    for (const seg_component* p = c->lpCpnt; p; p = p->lpNext)
        ++n;
    return n;
}

// Works on each line by itself, with prev starting empty. The left neighbour has already been
// through the loop, so its byte is the corrected one, while the right neighbour still has its old
// reading.
void errorReadingOfI(OCR_SUBBLOCK* s)
{
    const int ah = std::max(1, s->AvgPara.avg_height);
    const bool narrow = s->AvgPara.avg_width * 100 / ah < 80;
    const int low = narrow ? 55 : 66;
    const int high = narrow ? 66 : 75;
    const int language = nDudoLanguage;
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        OCR_CHAR* prev = nullptr;
        for (OCR_CHAR* c = l->lpChar; c; prev = c, c = c->lpNext) {
            const int bp = byteOf(prev);
            const int bn = byteOf(c->lpNext);
            if (similar_to_I(c->Code[0], language)) {
                const int r = c->nWidth * 100 / std::max(1, c->nHeight);
                if (r < low)
                    insert(c, 0, {-'I', -'1'});
                else if (r < high)
                    insert(c, 1, {-'I', -'1'});
            } else if (c->Code[0] == -'l' && c->lpCpnt) {
                const seg_component* p = c->lpCpnt;
                const int h = p->oy2 - p->oy1 + 1;
                // An empty height would divide by zero in the test for a solid bar.
                if (h < 1)
                    continue;
                // Black pixels per row as wide as the stroke: a solid bar.
                const bool solid =
                    static_cast<long>(static_cast<unsigned>(p->nPixel) / static_cast<unsigned>(h)) >= p->ox2 - p->ox1 - 1;
                // Line edges count as capitals here, so a solid bar at the start of a line needs
                // only a capital after it. The other branch wants both neighbours below 32, which
                // ideographs are, but a blank (32) or a line edge (65) is not.
                if (solid && capital(bp) && capital(bn))
                    insert(c, 0, {-'I', -'l', -'1'});
                else if (bp < 32 && bn < 32)
                    insert(c, 0, {-'1', -'l', -'I'});
            } else if (similar_to_T(c->Code[0], static_cast<unsigned char>(language))) {
                // The left side may be a blank, a capital or the line's start, the right side a
                // letter of either case or the line's end.
                if ((bp == ' ' || capital(bp)) && letter(bn))
                    insert(c, 0, {-'T'});
            }
        }
    }
}

} // namespace

extern "C" {

// The same number is a different character in each code page, hence one list per page. For any
// page but 0 to 2 the answer is 0, as in similar_to_T, and errorReadingOfI is left with its test
// of 'l' alone.
int similar_to_I(int code, int codepage)
{
    switch (codepage) {
    case 0:
        return code == 54;
    case 1:
        return code == 850;
    case 2:
        return among(code, {201, 202, 263, 264, 1135}) ? 1 : 0;
    default:
        return 0;
    }
}

int similar_to_T(int code, unsigned char codepage)
{
    switch (codepage) {
    case 0:
        return among(code, {3, 7, 22}) ? 1 : 0;
    case 1:
        return among(code, {565, 1641, 2948}) ? 1 : 0;
    case 2:
        return among(code, {496, 2156, 3127}) ? 1 : 0;
    default:
        return 0;
    }
}

// Answers the mask bits themselves, not just 0 or 1: -'l' with mask 2 gives 2, -'$' with mask 2
// gives 0. Positive codes become negative bytes and are turned away before the table is indexed.
int valid_digit(int code, char mask)
{
    const int b = -code;
    if (b < 0 || b > 126)
        return 0;
    return BeDigit[b] & mask;
}

// Only horizontal sub-blocks qualify, since the tests compare widths with heights and take the
// previous and next characters as left and right neighbours.
int process_error_reading_of_I(OCR_BLOCK* blocks)
{
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) {
        if (s->nKind == OCR_DIR_HORIZONTAL && !ChineseOnly(s) && !BePureEnglish(s))
            errorReadingOfI(s);
    });
    return 1;
}

int recheck_parenthesis(OCR_PAGE_IMAGE* view, OCR_BLOCK* blocks)
{
    const auto latin = recog_engines()->recognize_english_character;
    recheck::forEachSubBlock(blocks, [&](OCR_SUBBLOCK* s) {
        if (BePureEnglish(s))
            return;
        // Starting at 1 lets the first character qualify as if one of type 1 stood before it. The
        // value is carried from line to line within the sub-block.
        int prevType = 1;
        recheck::forEachChar(s, [&](OCR_CHAR* c) {
            const bool singleByte = c->Code[0] <= -32 && c->Code[0] >= -127;
            if (singleByte && c->nType == 1 && prevType == 1 && latin && latin(view, c, 0, 0) == '?') {
                // Unlike putFirst, this keeps the count as it is, so the last candidate drops out:
                // three readings a, b, c become ?, a, b.
                for (int i = std::clamp(c->nCandidate, 1, 10) - 1; i > 0; --i)
                    c->Code[i] = c->Code[i - 1];
                c->Code[0] = -'?';
            }
            prevType = c->nType;
        });
        // Leaves only this sub-block; the walk over the others goes on. What follows looks for
        // parentheses in vertical text.
        if (s->nKind != OCR_DIR_VERTICAL)
            return;
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
                if (!among(c->Code[0], {-'=', 134, 167, 241, 250, 270}))
                    continue;
                if (componentCount(c) != 1)
                    break; // the rest of the line is left as it is
                // The kana reader writes into a copy, so the character keeps its own readings
                // unless the answer is a parenthesis. The copy still points to the same component
                // list.
                OCR_CHAR copy = *c;
                recognize_kana_character(view, &copy, 1, 14, 1);
                if (copy.Code[0] == -'(' || copy.Code[0] == -')')
                    putFirst(c, copy.Code[0]);
            }
    });
    return 1;
}

// Rewrites the candidates of an upright stroke. A character in one piece keeps what
// OCR_RecordVerLineInformation gave it; one in several pieces is ranked as '!', ':' or ';' by
// comparing the heights of its upper and lower parts.
int ReRecognizeVerLine(OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    OCR_RecordVerLineInformation(ch);
    if (componentCount(ch) < 2)
        return 1;
    // The upper part is the one with the smallest top, the lower one the
    // lowest-starting of the others.
    const seg_component* upper = ch->lpCpnt;
    for (const seg_component* p = ch->lpCpnt; p; p = p->lpNext)
        if (p->y1 < upper->y1)
            upper = p;
    const seg_component* lower = nullptr;
    for (const seg_component* p = ch->lpCpnt; p; p = p->lpNext)
        if (p != upper && (!lower || p->y1 > lower->y1))
            lower = p;
    const int hu = upper->y2 - upper->y1 + 1;
    const int hl = lower->y2 - lower->y1 + 1;
    // The upper height in percent of the lower: 30 over 10 gives 300 and puts '!' first, 11 over
    // 10 gives 110 and ':' before '!', 10 over 10 gives 100 and ':' before ';', 8 over 10 gives 80
    // and ';' first. A lower part without height counts as 200, thus '!'.
    const int ratio = hl < 1 ? 200 : hu * 100 / hl;
    if (ratio >= 121)
        insert(ch, 0, {-'!', -':'});
    else if (ratio >= 101)
        insert(ch, 0, {-':', -'!'});
    else if (ratio >= 81)
        insert(ch, 0, {-':', -';'});
    else
        insert(ch, 0, {-';', -':'});
    return 1;
}

int BeLonelyEnglish(OCR_CHAR* prev, OCR_CHAR* ch, OCR_CHAR* next, int vertical)
{
    if (!ch)
        return 0;
    const int b = -ch->Code[0];
    // Bytes 91 to 96 lie between 'Z' and 'a' and are no letters. Vertical text excludes only 94 to
    // 96, so the brackets and the backslash are let through there.
    if (b < 'A' || b > 'z' || (vertical ? (b >= 94 && b <= 96) : (b >= 91 && b <= 96)))
        return 0;
    const auto nonLatin = [vertical](const OCR_CHAR* n) {
        if (!n || n->Code[0] >= 0)
            return true;
        // A single-byte neighbour still counts as non-Latin when it is a bar along the line, at
        // least four times as long as thick: 40 wide and 10 high in horizontal text.
        return vertical ? n->nWidth * 4 <= n->nHeight : n->nHeight * 4 <= n->nWidth;
    };
    return nonLatin(prev) && nonLatin(next) ? 1 : 0;
}

int BeLongToneAfterKana(OCR_CHAR* prev, OCR_CHAR* ch, int vertical)
{
    if (nDudoLanguage != 2 || !ch)
        return 0;
    const bool longBar = vertical ? ch->nHeight >= 3 * ch->nWidth : ch->nWidth >= 3 * ch->nHeight;
    // When the character before is not kana in its first reading, its second candidate may still
    // vouch for it. With kana before, or nothing at all, the bar's shape decides alone.
    if (prev && !isKana(prev->Code[0]))
        return prev->nCandidate >= 2 && isKana(prev->Code[1]) && longBar ? 1 : 0;
    return longBar ? 1 : 0;
}

int recheck_pure_english_per_sblk(OCR_PAGE_IMAGE* view, OCR_SUBBLOCK* sblk)
{
    if (!sblk || BePureEnglish(sblk))
        return 1;
    // The lowest code taken for an ideograph. For language 2 it follows directly on the last code
    // isKana accepts.
    const int firstKanji = nDudoLanguage == 2 ? 281 : nDudoLanguage == 3 ? 1411 : 1;
    const auto latin = recog_engines()->recognize_english_character;
    // Kept across lines, just as next looks into the following line, so a letter at a line's end
    // is judged by its neighbours in the running text.
    OCR_CHAR* prev = nullptr;
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        const int vertical = l->nDirection == OCR_DIR_VERTICAL;
        for (OCR_CHAR* c = l->lpChar; c; prev = c, c = c->lpNext) {
            // Settled characters, such as those marked 32 by compare_recognition_result, are not
            // changed but still serve as neighbours.
            if (c->cMark >= 32)
                continue;
            OCR_CHAR* next = c->lpNext ? c->lpNext : (l->lpNext ? l->lpNext->lpChar : nullptr);
            if (c->Code[0] == kReject) {
                // Height in percent of width; a zero width counts as 600. A box of 10 by 40 (400)
                // is offered to the Latin engine first, 10 by 70 (700) goes straight to the stroke
                // rules, 40 by 10 (25) is recorded as a horizontal line, and 26 to 299 stays
                // unread.
                const int r = c->nWidth ? c->nHeight * 100 / c->nWidth : 600;
                if (r >= 300) {
                    const int b = r < 600 && latin ? latin(view, c, 1, 0) : 64;
                    if (b != 64) {
                        c->Code[0] = -b;
                        c->nCandidate = 1;
                        c->nType = 4;
                    } else {
                        ReRecognizeVerLine(c);
                    }
                } else if (r < 26) {
                    OCR_RecordHorLineInformation(c);
                }
            }
            // Comes after the step for unread characters, so a letter found there a moment ago is
            // tested for its neighbours as well.
            if (BeLonelyEnglish(prev, c, next, vertical)) {
                if (BeLongToneAfterKana(prev, c, vertical)) {
                    c->nType = 3;
                    c->Code[0] = vertical ? -23 : -7;
                    c->nCandidate = 1;
                } else {
                    c->nType = 1;
                    recognize_one_character(view, c, 0);
                }
            }
            // Type 4 is what a Latin reading gets above. An ideograph's code under that type is
            // read again as type 1.
            if (c->nType == 4 && c->Code[0] >= firstKanji) {
                c->nType = 1;
                recognize_one_character(view, c, 0);
            }
        }
    }
    return 1;
}

int recheck_pure_english(OCR_PAGE_IMAGE* view, OCR_BLOCK* blocks)
{
    recheck::forEachSubBlock(blocks, [view](OCR_SUBBLOCK* s) { recheck_pure_english_per_sblk(view, s); });
    return 1;
}

int process_En_in_table(OCR_BLOCK* blocks)
{
    if (nDudoLanguage != 2)
        return 1;
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext) {
        if (!tableBlock(b))
            continue;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            if (BePureEnglish(s))
                continue;
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
                int all = 0, digits = 0;
                for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
                    ++all;
                    digits += valid_digit(c->Code[0], 1) ? 1 : 0;
                }
                // At least half of the characters must be numeric: 5 of 9 will do, 4 of 9 will
                // not. The test for an empty line also guarantees the first character that is used
                // further down.
                if (all == 0 || 2 * digits < all)
                    continue;
                for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
                    if (c->Code[0] != -'Y')
                        continue;
                    OCR_CHAR* n = c->lpNext;
                    while (n && n->Code[0] == -' ')
                        n = n->lpNext;
                    if (!n)
                        break;
                    // Mask 2 asks for a digit or its look-alike, so a Y before '-' or '$' stays a
                    // letter. Blanks between the two have been skipped.
                    if (valid_digit(n->Code[0], 2))
                        c->Code[0] = 6708;
                    c = n; // the walk goes on after the examined character
                }
                // Looks at the line after the loop above: a leading Y that was just replaced has a
                // positive code and is no longer numeric, so the swap is then left out. Swapping
                // keeps the old reading as second candidate.
                if (valid_digit(l->lpChar->Code[0], 1))
                    for (OCR_CHAR* c = l->lpChar->lpNext; c; c = c->lpNext)
                        if (c->Code[1] == 437)
                            std::swap(c->Code[0], c->Code[1]);
            }
        }
    }
    return 1;
}

} // extern "C"
