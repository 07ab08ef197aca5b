// Latin words and numbers inside CJK text, found by the character attribute
// decision and read again by the Latin engine: a horizontal sub-block that
// is almost all English is read afresh as a Latin sub-block, otherwise each
// English run is read as a small line region and merged back into its line;
// vertical lines also get their upright digit groups read.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/recheck/WorkingBuffers.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/latin/LatinGlue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kLatinSubBlockType = 3;
// Data type a sub-block carries while the Latin engine reads it whole; readWhole puts the old one
// back on failure.
constexpr int kLatinDataType = 7;
constexpr int kBlankType = 9;
constexpr int kSymbolType = 2;
// Only class 4 forms runs to be read again, though BeEnglishSubBlock counts class 3 as English
// too.
constexpr int kEnglish = 4;
constexpr int kInlinePhase = 25;

int attr(const uint8_t* block, int number) { return get_attribute(number, block, nullptr); }

} // namespace

// The view takes over the page's image handle without copying pixels, so it is usable only as long
// as the page keeps its image. The width is given in bytes, eight pixels each.
OCR_PAGE_IMAGE recheck::latinView(const PAGEINFO* page)
{
    OCR_PAGE_IMAGE view{};
    view.nResolution = GetImageResolution(&page->PageImg);
    view.nBinHandle = page->PageImg.nBinHandle;
    view.nWidthByte = page->PageImg.wWidthByte;
    view.nHeight = page->PageImg.wHeight;
    return view;
}

namespace {

void percent(int current, int total, int phase)
{
    if (DudoShowPercent)
        DudoShowPercent(current, total, phase);
}

// Has to run before anything counts or collects English characters, as those steps go by
// lang_class.
void decideLines(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_PAGE_IMAGE* image, int typical, int spread)
{
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
        determine_character_attribute(l, page, image, typical, spread, &sblk->AvgPara);
}

void freeLines(OCR_LINE* lines)
{
    while (lines) {
        // The link is read before the line that holds it is freed.
        OCR_LINE* next = lines->lpNext;
        line_free(lines);
        lines = next;
    }
}

// Reads the English runs of the sub-block as line regions and merges them
// into their lines; angle 90 turns the regions of vertical text.
void mergeRegions(OCR_SUBBLOCK* holder, OCR_SUBBLOCK* sblk, const OCR_COORDINATE* rects, const SDK_BOUNDARY* runs,
                  int count, char vertical);

// englishCount is a sufficient size for both arrays: every run that is kept has at least one
// counted character of class 4.
void readRuns(OCR_SUBBLOCK* sblk, PAGEINFO* page, int englishCount, int angle)
{
    if (englishCount <= 0)
        return;
    std::vector<OCR_COORDINATE> rects;
    std::vector<SDK_BOUNDARY> runs;
    try {
        rects.resize(static_cast<size_t>(englishCount));
        runs.resize(static_cast<size_t>(englishCount));
    } catch (const std::bad_alloc&) {
        return;
    }
    // count goes in as the room of the arrays and comes back as the number of runs found.
    int count = englishCount;
    GetEnglishRegionInSubblock(sblk, rects.data(), runs.data(), &count);
    if (count <= 0)
        return;
    // The new readings go into a temporary sub-block, so the original lines stay whole until the
    // merge. It is freed on success and failure alike.
    OCR_SUBBLOCK* holder = subblock_alloc();
    if (OCR_ALLOC_FAILED(holder))
        return;
    if (RecogEngLineRegions(page, holder, sblk, rects.data(), count, 1, angle) == 1)
        CompareEngLineRegions(holder, sblk, rects.data(), runs.data(), count, angle == 90 ? 1 : 0);
    subblock_free(holder);
}

// Reads a sub-block that is almost all English afresh with the Latin engine.
// Its old lines and data type stay unless the engine answered.
void readWhole(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_PAGE_IMAGE* image, int table, int wide)
{
    OCR_COORDINATE boundary{};
    // Must come before the lines are detached below, since for a table the boundary is drawn from
    // their characters. An empty boundary leaves the sub-block as it was.
    GetBoundaryOfEnglishSubBlock(sblk, image, table, wide, &boundary);
    if (boundary.left >= boundary.right || boundary.top >= boundary.bottom)
        return;
    const int oldType = attr(sblk->attri, OCR_ATTR_DATA_TYPE);
    OCR_LINE* old = sblk->lpLine;
    const int oldCount = sblk->nLineCount;
    // The engine gets a sub-block without lines, so whatever hangs there afterwards is its own and
    // can be freed on failure without touching the old lines.
    sblk->lpLine = nullptr;
    set_attribute(OCR_ATTR_DATA_TYPE, sblk->attri, kLatinDataType);
    if (RecogEngSubBlock(page, sblk, &boundary) == 1) {
        CompareWithOrigionalResult(sblk, old, 0);
        freeLines(old);
        return;
    }
    // A failed request: whatever the engine left goes, the kernel's reading stays.
    freeLines(sblk->lpLine);
    sblk->lpLine = old;
    sblk->nLineCount = oldCount;
    // A negative old type is no value to restore and is not written back.
    if (oldType >= 0)
        set_attribute(OCR_ATTR_DATA_TYPE, sblk->attri, oldType);
}

} // namespace

extern "C" {

// Finds the usual recognition error of the ideographs, to the hundred, and how far around it two
// thirds of them lie. Errors 0 to 4999 fall into 50 bins of 100.
int get_average_error_count(OCR_BLOCK* blocks, int* typical, int* spread)
{
    std::array<int, 50> bin{};
    int n = 0;
    recheck::forEachSubBlock(blocks, [&](OCR_SUBBLOCK* s) {
        recheck::forEachChar(s, [&](const OCR_CHAR* c) {
            const int error = c->Distance[0];
            // Negative distances are no errors and have no bin.
            if (c->cMark == 32 || c->nType != OCR_CHAR_TYPE_IDEOGRAPH || error < 0 || error >= 5000)
                return;
            ++bin[static_cast<size_t>(error / 100)];
            ++n;
        });
    });
    // With 31 samples or fewer there is no usable peak, and the result stays at 5000 with spread
    // 0.
    int t = 5000, k = 0;
    if (n > 31) {
        int peak = 1, best = -1;
        for (int i = 1; i <= 48; ++i) {
            // A bin counts double and its neighbours once, so a lone spike weighs less than a
            // broad hill. Bins 0 and 49 cannot be the peak because they lack a neighbour; on a tie
            // the lower bin stays.
            const int score = bin[i - 1] + 2 * bin[i] + bin[i + 1];
            if (score > best) {
                best = score;
                peak = i;
            }
        }
        auto at = [&](int i) { return i >= 0 && i < 50 ? bin[static_cast<size_t>(i)] : 0; };
        int s = bin[static_cast<size_t>(peak)];
        // The window grows by one bin on both sides and must end, as it finally covers all n
        // samples. With 60 samples, 20 in peak bin 12 and 12 and 10 beside it, one step gives 42
        // of the 40 needed: typical 1200, spread 100.
        while (s < 2 * n / 3) {
            ++k;
            s += at(peak - k) + at(peak + k);
        }
        t = 100 * peak;
        k *= 100;
    }
    if (typical)
        *typical = t;
    if (spread)
        *spread = k;
    return 1;
}

// Gives each line the error level of its surroundings: one level for all of a table block, one per
// sub-block elsewhere. Pure English sub-blocks keep what they have, and outside tables so does any
// that is neither horizontal nor vertical.
int calculate_average_error_for_Recore(OCR_BLOCK* blocks)
{
    auto write = [](OCR_SUBBLOCK* s, int level) {
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            l->error_level = level;
    };
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext) {
        if (attr(b->attri, OCR_ATTR_TABLE) == 1) {
            int level = 0;
            get_average_error_count_per_block(b, &level);
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                if (!BePureEnglish(s))
                    write(s, level);
            continue;
        }
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            if (BePureEnglish(s) || (s->nKind != OCR_DIR_HORIZONTAL && s->nKind != OCR_DIR_VERTICAL))
                continue;
            int level = 0;
            get_average_error_count_per_sblk(s, &level);
            write(s, level);
        }
    }
    return 1;
}

int get_total_line_number(OCR_BLOCK* blocks)
{
    int n = 0;
    recheck::forEachSubBlock(blocks, [&](OCR_SUBBLOCK* s) {
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            ++n;
    });
    // Cut to 16 bits like the running count in process_inline_English_character, so that both wrap
    // alike.
    return static_cast<uint16_t>(n);
}

// 1 means skip: no sub-block, no lines, already a Latin sub-block, or a data type with none of its
// low three bits set.
int skip_inline_English(OCR_SUBBLOCK* sblk)
{
    if (!sblk || !sblk->lpLine || attr(sblk->attri, OCR_ATTR_TYPE) == kLatinSubBlockType)
        return 1;
    return (recheck::dataType(sblk->attri) & 7) != 0 ? 0 : 1;
}

// Blanks count on neither side. The percentage is cut to a whole number and must reach 91: 10 of
// 11 gives 90 and fails, 11 of 12 gives 91 and passes. Without characters all results are 0.
int BeEnglishSubBlock(OCR_SUBBLOCK* sblk, int* mark, int* english_count)
{
    int n = 0, e = 0;
    recheck::forEachChar(sblk, [&](const OCR_CHAR* c) {
        if (c->nType == kBlankType)
            return;
        ++n;
        e += c->lang_class == 3 || c->lang_class == 4;
    });
    const int p = n > 0 ? 100 * e / n : 0;
    if (mark)
        *mark = n > 0 ? (p < 91 ? 24 : 32) : 0;
    if (english_count)
        *english_count = n > 0 ? e : 0;
    return p >= 91 ? 1 : 0;
}

int GetBoundaryOfEnglishSubBlock(OCR_SUBBLOCK* sblk, OCR_PAGE_IMAGE* image, int table, int wide, OCR_COORDINATE* out)
{
    if (!sblk || !image || !out)
        return -2;
    // Last valid pixel positions. For an empty image they are -1, hence the max with 0 below:
    // clamp needs an upper limit not under the lower one.
    const int W = 8 * image->nWidthByte - 1, H = image->nHeight - 1;
    auto widen = [&](OCR_COORDINATE r) {
        return OCR_COORDINATE{std::clamp(r.left - 16, 0, std::max(W, 0)), std::clamp(r.top - 4, 0, std::max(H, 0)),
                              std::clamp(r.right + 4, 0, std::max(W, 0)), std::clamp(r.bottom + 4, 0, std::max(H, 0))};
    };
    if (!table) {
        *out = widen(sblk->ori_coord);
        return 1;
    }
    // A table cell with nothing in it gives an empty rectangle, at which readWhole stops.
    if (attr(sblk->attri, OCR_ATTR_LATIN_BRIDGE) == 0 && !sblk->lpLine && !sblk->lpCpnt) {
        *out = OCR_COORDINATE{0, 0, 0, 0};
        return 1;
    }
    // Starts crossed, so the first character's box sets all sides.
    OCR_COORDINATE r{W, H, 0, 0};
    recheck::forEachChar(sblk, [&](const OCR_CHAR* c) { find_rectangle_boundary(&r, &c->ori_coord); });
    if (wide) {
        *out = widen(r);
        return 1;
    }
    const OCR_COORDINATE& s = sblk->ori_coord;
    // Left and right are drawn out to within 3 pixels of the cell's sides, but never pulled in.
    // With the cell at 100, text starting at 120 gives 103 and text starting at 101 stays. Top and
    // bottom grow by 3 only if that stays inside the cell.
    if (r.left >= s.left + 3)
        r.left = s.left + 3;
    if (r.right <= s.right - 3)
        r.right = s.right - 3;
    if (r.top - 3 >= s.top)
        r.top -= 3;
    if (r.bottom + 3 <= s.bottom)
        r.bottom += 3;
    *out = r;
    return 1;
}

// Looks at the new characters only: each gets class 4, or 0 if it was rejected. The old lines are
// not touched and remain the caller's to free.
int CompareWithOrigionalResult(OCR_SUBBLOCK* sblk, OCR_LINE* /*oldLines*/, int /*reserved*/)
{
    recheck::forEachChar(sblk,
                         [](OCR_CHAR* c) { c->lang_class = c->Code[0] == OCR_CODE_REJECT ? 0 : kEnglish; });
    return 1;
}

// Collects the stretches of class 4 characters, none of which crosses a line. runs points into the
// live lines, so it holds only while those characters exist.
int GetEnglishRegionInSubblock(OCR_SUBBLOCK* sblk, OCR_COORDINATE* rects, SDK_BOUNDARY* runs, int* count)
{
    // A missing, zero or negative count means no limit.
    const int room = count && *count > 0 ? *count : INT32_MAX;
    int found = 0;
    if (!rects || !sblk) {
        if (count)
            *count = 0;
        return 1;
    }
    for (OCR_LINE* l = sblk->lpLine; l && found < room; l = l->lpNext) {
        for (OCR_CHAR* c = l->lpChar; c && found < room;) {
            if (c->lang_class != kEnglish) {
                c = c->lpNext;
                continue;
            }
            OCR_COORDINATE box = c->ori_coord;
            OCR_CHAR* last = c;
            int length = 0;
            bool text = false;
            for (OCR_CHAR* m = c; m && m->lang_class == kEnglish; m = m->lpNext) {
                find_rectangle_boundary(&box, &m->ori_coord);
                text = text || (m->nType != kBlankType && m->nType != kSymbolType);
                last = m;
                ++length;
            }
            // A run of nothing but blanks and symbols is dropped; inside a run with text they stay
            // part of its box and length.
            if (text) {
                rects[found] = box;
                if (runs)
                    runs[found] = SDK_BOUNDARY{c, last, length};
                ++found;
            }
            // The character after the run is never of class 4.
            c = last->lpNext ? last->lpNext->lpNext : nullptr;
        }
    }
    if (count)
        *count = found;
    return 1;
}

int CompareEngLineRegions(OCR_SUBBLOCK* holder, OCR_SUBBLOCK* sblk, OCR_COORDINATE* rects, SDK_BOUNDARY* runs,
                          int count, char vertical)
{
    if (!holder || !sblk || !rects || !runs || count <= 0)
        return 1;
    // The merge allocates, and an exception must not leave a function with C linkage. Regions
    // merged before it was thrown stay merged.
    try {
        mergeRegions(holder, sblk, rects, runs, count, vertical);
    } catch (const std::bad_alloc&) {
        // Without room for the copies the remaining regions keep the kernel's reading.
    }
    return 1;
}

} // extern "C"

namespace {

void mergeRegions(OCR_SUBBLOCK* holder, OCR_SUBBLOCK* sblk, const OCR_COORDINATE* rects, const SDK_BOUNDARY* runs,
                  int count, char vertical)
{
    std::vector<OCR_CHAR> copies;
    for (int i = 0; i < count; ++i) {
        const OCR_COORDINATE& region = rects[i];
        // Emptied for each region. The characters are copied because the holder is freed after the
        // merge.
        copies.clear();
        for (OCR_LINE* nl = holder->lpLine; nl; nl = nl->lpNext) {
            if (!RectangleOverlap(&nl->ori_coord, &region))
                continue;
            for (OCR_CHAR* c = nl->lpChar; c; c = c->lpNext)
                if (RectangleOverlap(&c->ori_coord, &region))
                    copies.push_back(*c);
        }
        OCR_LINE* line = sblk->lpLine;
        // Takes the first line that overlaps the region. If the run does not start in it, the
        // search below ends with no next character and the region is left alone.
        while (line && !RectangleOverlap(&line->ori_coord, &region))
            line = line->lpNext;
        if (!line)
            continue;
        OCR_CHAR head{};
        head.lpNext = line->lpChar;
        OCR_CHAR* before = &head;
        while (before->lpNext && before->lpNext != runs[i].first)
            before = before->lpNext;
        if (before->lpNext && !copies.empty()) {
            OCR_CHAR* after = runs[i].last ? runs[i].last->lpNext : nullptr;
            compare_recognition_result(before, after, runs[i].count, static_cast<int>(copies.size()), copies.data(),
                                       0, vertical);
        }
        line->lpChar = head.lpNext;
    }
}

} // namespace

extern "C" {

// Takes one of two ways: from 91 percent English the sub-block is read afresh, below that only its
// runs are.
int process_hor_inline_English_per_sblk(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_PAGE_IMAGE* image, int typical,
                                        int spread, int table, int wide)
{
    if (!sblk)
        return 1;
    decideLines(sblk, page, image, typical, spread);
    int mark = 0, english = 0;
    if (BeEnglishSubBlock(sblk, &mark, &english) == 1)
        readWhole(sblk, page, image, table, wide);
    else
        readRuns(sblk, page, english, 0);
    return 1;
}

// Vertical text is never read afresh whole, however much of it is English; its runs are read
// turned by 90 degrees.
int process_ver_inline_English_per_sblk(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_PAGE_IMAGE* image, int typical,
                                        int spread, int /*table*/, int /*wide*/)
{
    if (!sblk)
        return 1;
    decideLines(sblk, page, image, typical, spread);
    int mark = 0, english = 0;
    BeEnglishSubBlock(sblk, &mark, &english);
    readRuns(sblk, page, english, 90);
    // Comes after the merge, so the upright digit groups are sought in the lines as they stand
    // then.
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
        if (be_chinese_line(l))
            process_multiple_digit_in_VerLine(l, page, image, typical, spread);
    return 1;
}

int process_inline_English_character(PAGEINFO* page)
{
    if (!page)
        return 1;
    OCR_PAGE_IMAGE view = recheck::latinView(page);
    OCR_BLOCK* blocks = page->lpBlock;
    // Error levels and page-wide figures are taken before any sub-block is read again. The loop
    // replaces characters, so later figures would depend on how far it had come.
    calculate_average_error_for_Recore(blocks);
    int typical = 0, spread = 0;
    get_average_error_count(blocks, &typical, &spread);
    const int total = get_total_line_number(blocks);
    int done = 0;
    percent(0, 0, kInlinePhase);
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext) {
        const int table = attr(b->attri, OCR_ATTR_TABLE) == 1 ? 1 : 0;
        const int wide = attr(b->attri, OCR_ATTR_LAYOUT_STYLE) == 4 ? 1 : 0;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            // Added before the reading, which can change nLineCount, and for skipped sub-blocks
            // too, since the total includes their lines.
            done = static_cast<uint16_t>(done + s->nLineCount);
            if (skip_inline_English(s) == 0) {
                if (s->nKind == OCR_DIR_HORIZONTAL)
                    process_hor_inline_English_per_sblk(s, page, &view, typical, spread, table, wide);
                else if (s->nKind == OCR_DIR_VERTICAL)
                    process_ver_inline_English_per_sblk(s, page, &view, typical, spread, table, wide);
            }
            percent(done, total, 0);
        }
    }
    return 1;
}

} // extern "C"
