// Inline English through the Latin engine: every CJK sub-block of a page is
// read a second time by the Latin engine, the two readings are weighed, and
// the sub-block keeps the better one patched with the confident parts of the
// other.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/Post/PostConnect.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/LatinInCjk.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/TwoReadings.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/latin/LatinGlue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// Single-byte characters are stored as negated codes: the small i, 105, stands as -105. Code that
// needs the plain value negates it again, as DoubleCheckSpaceBetween_ll does.
constexpr int kBlank = -32;
constexpr int kHyphen = -45;
constexpr int kSmallI = -105;
constexpr int kBlackCircle = -10;
constexpr int kFullStop = -46;
constexpr int kLatinDataType = 7;
constexpr int kLatinSubBlockType = 3;
constexpr int kInlinePhase = 25;
constexpr int kVotingRejected = 64;
constexpr int kLatinEngineWithCaseFixups = 5;
// In radians, since it is compared with a difference of atan2 results; about 0.006 degrees.
constexpr float kNoSkew = 0.0001f;

int attr(const uint8_t* block, int number) { return get_attribute(number, block, nullptr); }

void percent(int current, int total, int phase)
{
    if (DudoShowPercent)
        DudoShowPercent(current, total, phase);
}


// Grows r to the union of both boxes. Callers start from an inverted box (32767 to -32767), which
// the first call replaces entirely.
void widen(OCR_COORDINATE& r, const OCR_COORDINATE& by)
{
    r.left = std::min(r.left, by.left);
    r.top = std::min(r.top, by.top);
    r.right = std::max(r.right, by.right);
    r.bottom = std::max(r.bottom, by.bottom);
}

// The working buffers of one reading, freed with the reading.
struct Reading {
    WORK_CHAR* chars = nullptr;
    WORK_WORD* words = nullptr;
    int count = 0;
    int nwords = 0;
    Reading() = default;
    // A copy would share the two buffers and free them a second time, so copying is ruled out.
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    ~Reading()
    {
        if (chars)
            OCR_free(chars);
        if (words)
            OCR_free(words);
    }
    // On false, one of the two buffers may still have been made; the destructor frees it. nwords
    // stays 0 until a dictionary check fills it.
    bool make(OCR_SUBBLOCK* sblk)
    {
        PrepareWorkingBufferForRecognitionResult(sblk, &chars, &words);
        if (!chars || !words)
            return false;
        RecordRecognitionResultToWorkingBuffer(sblk, chars, &count);
        return true;
    }
};

// The order matters: the dictionary check is handed words and the address of nwords, and both
// tagging steps then work from them.
void gatherEvidence(Reading& r)
{
    SpellingCheckByEnglishTrigram(r.chars, r.count);
    SpellingCheckByEnglishDictionary(r.chars, r.count, r.words, &r.nwords);
    TaggingByEnglishSpellingCheck(r.chars, r.count, r.words, r.nwords);
    TaggingDigitArea(r.chars, r.count, r.words, r.nwords);
}

} // namespace

extern "C" {

int InlineEnglishDecision(int chineseScore, int englishScore)
{
    // The decision is the geometric mean of the doubt about the Chinese reading and the score of
    // the English one. Scores of 20 and 80 give sqrt(80 * 80) = 80; 50 and 90 give sqrt(4500), cut
    // to 67. A product of zero or below, such as from a Chinese score of 100, gives 0 and keeps
    // the square root off negative numbers.
    const long product = static_cast<long>(100 - chineseScore) * englishScore;
    return product <= 0 ? 0 : static_cast<int>(std::sqrt(static_cast<double>(product)));
}

int RemarkRecognitionResultByAsianNLP(PAGEINFO* page, char codePage)
{
    if (!page)
        return 0;
    // The index patch is in force for the two marking steps only and is reversed before the
    // conversion to single-byte English, so a new marking step belongs between the two calls.
    patch_index_for_AP(page->lpBlock);
    SpellingMarkPage(page, 4);
    unmarkcharacter_by_connection_table(page->lpBlock, codePage, 0);
    reverse_patch_index_for_AP(page->lpBlock);
    ConvertDoubleByteEnglishToSingleByte(page->lpBlock);
    return 1;
}

int PrepareWorkingBufferForEnglishSubblock(OCR_SUBBLOCK* sblk, OCR_SUBBLOCK* copy, OCR_COORDINATE* area)
{
    if (!sblk || !copy)
        return 0;
    *copy = *sblk;
    // The structure copy also took over the original's lists and its place in the chain. Clearing
    // them keeps each list with a single owner, so freeing the copy later cannot reach the lines
    // or components of the original.
    copy->lpLine = nullptr;
    copy->lpNext = nullptr;
    copy->nState = 0;
    copy->lpWord = nullptr;
    copy->lpSmallCpnt = nullptr;
    copy->lpWord2 = nullptr;
    copy->lpCpnt = nullptr;
    set_attribute(OCR_ATTR_DATA_TYPE, copy->attri, kLatinDataType);
    if (area) {
        // The area is the union of the non-blank characters in image coordinates. With nothing but
        // blanks it stays inverted, left 32767 against right -32767, which
        // RerecognizeByEnglishEngine takes as nothing to read.
        OCR_COORDINATE u{32767, 32767, -32767, -32767};
        for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
            for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
                if (c->Code[0] != kBlank)
                    widen(u, c->ori_coord);
        *area = u;
    }
    return 1;
}

int DoubleCheckMissRecognitionOf_i(OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0;
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        OCR_CHAR* p = l->lpChar;
        while (p && p->lpNext) {
            OCR_CHAR* q = p->lpNext;
            // The two must touch or overlap horizontally: a hyphen ending at 20 and an i starting
            // at 18 are joined, while an i starting at 21 is left alone.
            if (q->Code[0] == kSmallI && p->Code[0] == kHyphen && q->ori_coord.left <= p->ori_coord.right) {
                // The hyphen was the dot of the i.
                widen(p->ori_coord, q->ori_coord);
                p->Code[0] = kSmallI;
                p->lpNext = q->lpNext;
                char_free(q);
                // p stays in place so that it is paired with its new follower. It is an i now, so
                // the test fails and the walk moves on.
                continue;
            }
            p = q;
        }
    }
    return 1;
}

int DoubleCheckSpaceBetween_ll(OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0;
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        OCR_CHAR* prev = nullptr;
        OCR_CHAR* c = l->lpChar;
        while (c) {
            if (c->Code[0] == kBlank && prev) {
                OCR_CHAR* next = c->lpNext;
                if (!next)
                    break; // a blank that ends the line ends the walk
                // Undoes the negation; the range test below then lets through just the single-byte
                // codes 1 to 127. Two l, stored as -108, with a blank between them lose the blank
                // and become neighbours. A blank that opens the line has no predecessor and is
                // kept.
                const int a = -prev->Code[0], b = -next->Code[0];
                if (a > 0 && a < 128 && b > 0 && b < 128 && BeThinEnglish(a) && BeThinEnglish(b)) {
                    prev->lpNext = next;
                    char_free(c);
                    c = next;
                    continue;
                }
            }
            prev = c;
            c = c->lpNext;
        }
    }
    return 1;
}

int FixRecognitionResultByEnglishEngine(OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0;
    DoubleCheckMissRecognitionOf_i(sblk);
    DoubleCheckSpaceBetween_ll(sblk);
    return 1;
}

// Compares the direction of the block centre, seen from the page origin, in logical and in image
// coordinates. Image centre (1000, 1000) and logical centre (1010, 990) give about -0.01 radians.
// Equal centres give exactly 0, which the caller treats as no skew.
float GetSkewedAngleOfSubblock(OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0.0f;
    const int xo = (sblk->ori_coord.left + sblk->ori_coord.right) / 2;
    const int yo = (sblk->ori_coord.top + sblk->ori_coord.bottom) / 2;
    const int xw = (sblk->coord.left + sblk->coord.right) / 2;
    const int yw = (sblk->coord.top + sblk->coord.bottom) / 2;
    if (xo == xw && yo == yw)
        return 0.0f;
    return static_cast<float>(std::atan2(static_cast<double>(yw), static_cast<double>(xw)) -
                              std::atan2(static_cast<double>(yo), static_cast<double>(xo)));
}

// Turns the centre of the image box and works out the size of the upright character inside it. The
// box of a turned w by h rectangle is w*cos + h*sin wide and w*sin + h*cos high; the two divisions
// solve this for w and h. It reads ori_coord and writes coord, so repeating it does not add up
// errors.
int RotateSingleCharacter(float cosA, float sinA, float cosAbs, float sinAbs, float denom, OCR_CHAR* ch)
{
    if (!ch)
        return 0;
    const OCR_COORDINATE& o = ch->ori_coord;
    const float x = static_cast<float>((o.left + o.right) / 2);
    const float y = static_cast<float>((o.top + o.bottom) / 2);
    const float W = static_cast<float>(o.right - o.left + 1);
    const float H = static_cast<float>(o.bottom - o.top + 1);
    int hw = 0, hh = 0;
    // At 45 degrees sine and cosine are equal and the equations have no single solution; the half
    // sizes then stay 0 and the box shrinks to its centre.
    if (denom != 0.0f) {
        hw = std::abs(static_cast<int>(static_cast<int>((H * sinAbs - W * cosAbs) / denom) / 2));
        hh = std::abs(static_cast<int>(static_cast<int>((W * sinAbs - H * cosAbs) / denom) / 2));
    }
    const int nx = static_cast<int>(x * cosA - y * sinA);
    const int ny = static_cast<int>(y * cosA + x * sinA);
    // The result reaches equally far to both sides, so its width is odd. With no rotation,
    // 100..120 has centre 110 and half width 10 and comes back unchanged, while 100..119 has
    // centre 109 and half width 10 and becomes 99..119.
    ch->coord = OCR_COORDINATE{nx - hw, ny - hh, nx + hw, ny + hh};
    ch->nWidth = ch->coord.right - ch->coord.left + 1;
    ch->nHeight = ch->coord.bottom - ch->coord.top + 1;
    return 1;
}

int CalculateLogicCoordinateByDeskew(OCR_SUBBLOCK* sblk, float angle)
{
    if (!sblk)
        return 0;
    // These starting values describe no rotation: with cosine 1, sine 0 and denominator -1 the
    // size formula returns the box's own width and height.
    float cosA = 1, sinA = 0, cosAbs = 1, sinAbs = 0, denom = -1;
    get_sin_cos_parameter(&angle, &cosA, &sinA, &cosAbs, &sinAbs, &denom);
    bool anyLine = false;
    OCR_COORDINATE block{32767, 32767, -32767, -32767};
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        // A line without characters keeps its old box; its inverted start box would otherwise be
        // stored as a coordinate.
        if (!l->lpChar)
            continue;
        OCR_COORDINATE line{32767, 32767, -32767, -32767};
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
            RotateSingleCharacter(cosA, sinA, cosAbs, sinAbs, denom, c);
            widen(line, c->coord);
        }
        l->coord = line;
        widen(block, line);
        anyLine = true;
    }
    // Boxes are rebuilt from characters to lines to sub-block. If no line had a character, the
    // sub-block keeps the box it had.
    if (anyLine)
        sblk->coord = block;
    return 1;
}

// Fills copy with the Latin engine's reading of sblk, whose own lines stay as they are. The answer
// 1 does not promise any text: with nothing to read, copy simply comes back without lines.
int RerecognizeByEnglishEngine(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_SUBBLOCK* copy)
{
    if (!sblk || !page || !copy)
        return 0;
    OCR_COORDINATE area{};
    PrepareWorkingBufferForEnglishSubblock(sblk, copy, &area);
    if (area.left > area.right || area.top > area.bottom)
        return 1; // nothing of the sub-block to read
    // Adds one pixel of margin on each side, but not beyond the image: a right edge already at
    // wWidth - 1 stays there.
    if (area.left > 0)
        area.left -= 1;
    if (area.top > 0)
        area.top -= 1;
    if (area.right < page->PageImg.wWidth - 1)
        area.right += 1;
    if (area.bottom < page->PageImg.wHeight - 1)
        area.bottom += 1;
    if (sblk->nKind != OCR_DIR_HORIZONTAL) {
        // Read line by line, each line turned; sized by the lines there are now.
        std::vector<OCR_COORDINATE> rects;
        for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
            try {
                rects.push_back(l->ori_coord);
            } catch (const std::bad_alloc&) {
                // Running out of memory drops the whole list, so the sub-block is not read in
                // part, and the exception does not leave this C function. The engine is then not
                // called and copy keeps no lines.
                rects.clear();
                break;
            }
        }
        if (!rects.empty())
            RecogEngLineRegions(page, copy, sblk, rects.data(), static_cast<int>(rects.size()), 0, 90);
    } else {
        RecogEngSubBlock(page, copy, &area);
    }
    // Has to come before the deskew: joining a dot to its i widens ori_coord, and the deskew
    // derives coord from ori_coord.
    FixRecognitionResultByEnglishEngine(copy);
    const float angle = GetSkewedAngleOfSubblock(sblk);
    if (std::fabs(angle) > kNoSkew)
        CalculateLogicCoordinateByDeskew(copy, -angle);
    return 1;
}

int process_inline_English_character_per_sblk(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_PAGE_IMAGE* view)
{
    // Only data types above the Latin one are read again; a sub-block already marked Latin, or one
    // without characters, is left alone. Every way out answers 1, so the result says nothing about
    // which reading was kept.
    if (!sblk || !page || attr(sblk->attri, OCR_ATTR_DATA_TYPE) <= kLatinDataType ||
        GetNumberOfCharacterInSubblock(sblk) < 1)
        return 1;
    // The blanks must be in the lines before the working buffers are recorded from them, and the
    // error exits below take them out again.
    AddBlankCharacterForSpellingCheck(sblk);
    Reading C;
    if (!C.make(sblk)) {
        RemoveBlankCharacterForSpellingCheck(sblk);
        return 1;
    }
    if (BePureChineseSubBlock(C.chars, C.count))
        return 1; // the page pass removes the temporary blanks

    // The sub-block for the English reading belongs to this function and is freed on each later
    // exit. The buffers of C and L free themselves.
    OCR_SUBBLOCK* E = subblock_alloc();
    if (OCR_ALLOC_FAILED(E)) {
        RemoveBlankCharacterForSpellingCheck(sblk);
        return 1;
    }
    *E = OCR_SUBBLOCK{};
    RerecognizeByEnglishEngine(sblk, page, E);
    AddBlankCharacterForSpellingCheck(E);
    Reading L;
    if (!L.make(E)) {
        RemoveBlankCharacterForSpellingCheck(sblk);
        subblock_free(E);
        return 1;
    }
    // Fills L.words and L.nwords, which the marking of long words on the next line needs.
    SpellingCheckByEnglishDictionary(L.chars, L.count, L.words, &L.nwords);
    MarkLongEnglishWordByEnglishEnglish(L.chars, L.count, L.words, L.nwords, 6);
    FindClones(C.chars, C.count, L.chars, L.count);
    TaggingEnglishResultByChineseResult(C.chars, C.count, L.chars, L.count);
    gatherEvidence(C);
    gatherEvidence(L);
    // Both readings must carry their spelling and digit tags by now, because this step weighs one
    // against the other; the analyses and scores that follow build on its outcome.
    DoubleCheckByInterchangeOpinions(L.chars, L.count, L.words, L.nwords, C.chars, C.count, view);
    AnalyseEnglishResult(L.chars, L.count);
    AnalyseChineseResult(C.chars, C.count);
    int chinese = 0, english = 0;
    GetAttributeOfRecognitionResult(C.chars, C.count, L.chars, L.count, &chinese, &english);
    // At 75 or more the English reading wins, and below that the Chinese one stays. Scores 20 and
    // 80 give 80: English, patched from the Chinese reading. Scores 0 and 95 give 97: English,
    // taken unpatched. Scores 50 and 90 give 67: Chinese, patched with English parts. Below 6 with
    // no English score, the Chinese reading is not patched at all.
    const int D = InlineEnglishDecision(chinese, english);
    if (D >= 75) {
        if (D < 95 || chinese > 0)
            RepareEnglishResult(C.chars, C.count, C.words, C.nwords, L.chars, L.count);
        // Exchanging the lists keeps one owner for each: the Chinese lines now hang on E and leave
        // the page with it.
        std::swap(sblk->lpLine, E->lpLine);
        set_attribute(OCR_ATTR_TYPE, sblk->attri, kLatinSubBlockType);
    } else if (!(D < 6 && english < 1)) {
        RepareChineseResult(L.chars, L.count, L.words, L.nwords, C.chars, C.count);
    }
    // Both sub-blocks received blanks, and after a swap each holds the other's lines, so both are
    // cleaned. This comes before the redundancy check and the update, which should not see the
    // temporary blanks.
    RemoveBlankCharacterForSpellingCheck(sblk);
    RemoveBlankCharacterForSpellingCheck(E);
    RemoveRedundantResult(sblk);
    UpdateInformationInSubblock(sblk);
    subblock_free(E);
    return 1;
}

int recognize_multiple_digits(PAGEINFO* page, OCR_PAGE_IMAGE* view, OCR_CHAR* before, OCR_CHAR* cell, OCR_CHAR* after,
                              int /*direction*/)
{
    // The predecessor is required because the new digits are linked in behind it; the caller
    // supplies a dummy one for the first character of a line.
    if (!cell || !before)
        return 1;
    const int h = cell->coord.bottom - cell->coord.top + 1;
    int bad = 0;
    for (seg_component* p = cell->lpCpnt; p; p = p->lpNext) {
        const int height = p->y2 - p->y1 + 1, width = p->x2 - p->x1 + 1;
        // Tests only parts that are tall and not too slim. In a cell 30 high, parts of 20 or less
        // are skipped, and so is one of 24 by 8, as narrow as a 1 may be; one of 24 by 10 is
        // tested.
        if (height <= 2 * h / 3 || height >= 3 * width)
            continue;
        OCR_CHAR part;
        prepare_char_buffer(&part, p);
        const int v = recognize_english_by_voting(view, &part, 0, 1, nullptr);
        if (v == kVotingRejected || ValidComposition(v) == 0)
            ++bad;
    }
    // One part that fails to read as a valid character is tolerated; from two on the cell is left
    // as it was.
    if (bad >= 2)
        return 1;
    // Gives the digit reading one pixel more on each side. The change is made to the cell itself,
    // not to a copy.
    cell->ori_coord.left -= 1;
    cell->ori_coord.top -= 1;
    cell->ori_coord.right += 1;
    cell->ori_coord.bottom += 1;
    recheck::readCellAsDigits(page, before, cell, after);
    return 1;
}

int process_multiple_digits_per_subblock(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_PAGE_IMAGE* view)
{
    if (!sblk)
        return 1;
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        // A dummy head gives the first character a predecessor too, so a cell at the start of the
        // line can be replaced like any other.
        OCR_CHAR head{};
        head.lpNext = l->lpChar;
        OCR_CHAR* prev = &head;
        for (OCR_CHAR* c = head.lpNext; c;) {
            if (c->nType == 1 && multi_digit_hor(c)) {
                recognize_multiple_digits(page, view, prev, c, c->lpNext, l->nDirection);
                // The walk goes on after whatever now follows the predecessor's run.
                OCR_CHAR* now = prev->lpNext;
                if (!now)
                    break;
                // Stepping past the character that now follows guarantees progress: a cell that
                // was left unchanged would otherwise be tried again forever.
                prev = now;
                c = now->lpNext;
                continue;
            }
            prev = c;
            c = c->lpNext;
        }
        // The first character may have been replaced, so the line takes its start back from the
        // dummy head.
        l->lpChar = head.lpNext;
    }
    return 1;
}

int RecheckSymbolBySize(OCR_SUBBLOCK* sblk, int limit)
{
    if (!sblk)
        return 0;
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            if (c->Code[0] == kBlackCircle && std::max(c->nWidth, c->nHeight) < limit)
                c->Code[0] = kFullStop;
    return 1;
}

int RemoveTemporarySpaceCharactersPerSblk(OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return 1;
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        // Walks by the address of the link, so removing the first character of a line needs no
        // special case.
        OCR_CHAR** link = &l->lpChar;
        while (*link) {
            OCR_CHAR* c = *link;
            const OCR_COORDINATE& o = c->ori_coord;
            // A temporary blank is told from a real one by its image box, whose four sides are all
            // below 1. A blank with a place in the image is kept.
            if (c->Code[0] == kBlank && o.left < 1 && o.top < 1 && o.right < 1 && o.bottom < 1) {
                *link = c->lpNext;
                char_free(c);
                continue;
            }
            link = &c->lpNext;
        }
    }
    return 1;
}

// Runs the second reading over all sub-blocks of the page. The Latin engine's own progress reports
// are off meanwhile, as this function reports by lines done. Switching them off and starting the
// spelling check are undone in reverse order at the end, so an early return added in between would
// have to undo both.
int recheck_inline_English_by_Latin_engine(PAGEINFO* page, int /*reserved*/)
{
    if (!page)
        return 1;
    DisableLatinPercentCallbackFunc();
    InitSpellingCheck();
    OCR_PAGE_IMAGE view = recheck::latinView(page);
    int done = 0;
    const int total = static_cast<int16_t>(get_total_line_number(page->lpBlock));
    percent(0, 0, kInlinePhase);
    // Done once for the page before the loop, so the sub-blocks enter the comparison with their
    // marks already revised.
    RemarkRecognitionResultByAsianNLP(page, static_cast<char>(nDudoLanguage));
    for (OCR_BLOCK* b = page->lpBlock; b; b = b->lpNext) {
        // Half of the block's own parameter entry, so the size below which a circle counts as a
        // full stop can differ from block to block.
        const int limit = b->PageParam.entry[2] / 2;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            // The order matters: the temporary blanks must be there while the two readings are
            // compared and gone before the size check and the digit pass walk the lines. Removing
            // them here also covers the early exits of the comparison.
            InsertTemporarySpaceCharactersPerSblk(s);
            process_inline_English_character_per_sblk(s, page, &view);
            RemoveTemporarySpaceCharactersPerSblk(s);
            RecheckSymbolBySize(s, limit);
            // Digits set side by side in one cell are looked for in vertical text only.
            if (s->nKind == OCR_DIR_VERTICAL)
                process_multiple_digits_per_subblock(s, page, &view);
            done += static_cast<int16_t>(s->nLineCount);
            if (DudoShowPercent)
                DudoShowPercent(done, total, 0);
        }
    }
    if (Get_LatinEngine() == kLatinEngineWithCaseFixups) {
        // Through the service table, as the page flow calls its fix-ups: a
        // host (or a bench) may leave either out.
        const OCR_KERNEL_SERVICES& services = *OCR_KernelServices();
        if (services.process_capital_and_small_english)
            services.process_capital_and_small_english(page->lpBlock);
        if (services.process_alpha_numeric)
            services.process_alpha_numeric(&view, page->lpBlock);
    }
    TermSpellingCheck();
    EnableLatinPercentCallbackFunc();
    return 1;
}

} // extern "C"
