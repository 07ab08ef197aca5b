// Orientation and code page of a page: the text components of the whole page,
// less those that cannot tell anything, sampled down to a few hundred, are
// read by the language-detection engine in four quarter turns; the scores
// are summed per orientation and the code page is voted from the engine's
// guesses.
//
// The engine is reached through a table (the classifier's language
// detection, or one a test puts in place). Without an engine start-up
// answers -1 and every vote ends undecided with code page 0.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/classify/LanguageDetection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
char ExtraInformation[SEG_EXTRA_INFORMATION_SIZE] = {};
}

namespace {

bool usable(const void* p) { return !OCR_ALLOC_FAILED(p); }

SEG_LD_ENGINE linkedEngine()
{
    return {init_LD_eng, term_LD_eng, reset_bonus_system_of_RCIFD, get_bonus_from_of_RCIFD,
            recognize_component_in_four_direction};
}

SEG_LD_ENGINE& engine()
{
    static SEG_LD_ENGINE table = linkedEngine();
    return table;
}

bool leftOut(const seg_component* c) { return (c->nLineFlag & SEG_CPNT_NO_VOTE) != 0; }

} // namespace

extern "C" {

const SEG_LD_ENGINE* SegLanguageDetector(void) { return &engine(); }

void SegSetLanguageDetector(const SEG_LD_ENGINE* table) { engine() = table ? *table : linkedEngine(); }

int InitOrientationAndCodePageSystem(int languageSet, const char* folder)
{
    return engine().init_LD_eng ? engine().init_LD_eng(languageSet, folder) : -1;
}

int TermOrientationAndCodePageSystem(void) { return engine().term_LD_eng ? engine().term_LD_eng() : 1; }

int get_active_cpnt_cnt(const seg_component* first)
{
    int n = 0;
    for (const seg_component* c = first; usable(c); c = c->lpNext)
        n += !leftOut(c);
    return n;
}

int sampling_necessary_components(OCR_BLOCK* block, const OCR_PAGE_PARAM* param, int sampleSize, int* sampled)
{
    if (!usable(block) || !param)
        return 0;
    if (sampled)
        *sampled = 0;
    for (seg_component* c = block->lpCpnt[OCR_BLK_CPNT]; usable(c); c = c->lpNext) {
        const int64_t w = static_cast<int64_t>(c->ox2) - c->ox1 + 1;
        const int64_t h = static_cast<int64_t>(c->oy2) - c->oy1 + 1;
        const int64_t longer = std::max(w, h);
        const int64_t shorter = std::min(w, h);
        const bool small = longer < 16;
        const bool elongated = shorter <= 0 || longer * 100 / shorter > 300;
        const bool solid = !elongated && static_cast<uint64_t>(static_cast<uint32_t>(c->nPixel)) * 100 /
                                                 static_cast<uint64_t>(w * h) >
                                             90;
        if (small || elongated || solid)
            c->nLineFlag |= SEG_CPNT_NO_VOTE;
    }
    const int k = sampleSize > 0 ? get_active_cpnt_cnt(block->lpCpnt[OCR_BLK_CPNT]) / sampleSize : 0;
    if (k > 1) {
        if (sampled)
            *sampled = 1;
        int i = 0;
        for (seg_component* c = block->lpCpnt[OCR_BLK_CPNT]; usable(c); c = c->lpNext) {
            if (leftOut(c))
                continue;
            if (i % k != 0)
                c->nLineFlag |= SEG_CPNT_NO_VOTE;
            ++i;
        }
    }
    return 1;
}

int AccumulateCpntCodePage(int codePage, int32_t* accumulator)
{
    for (int bit = 1; bit <= 16; bit <<= 1)
        if (codePage & bit)
            ++accumulator[bit];
    return 1;
}

int GetCodePageFromAccumulateor(const int32_t* main, const int32_t* second)
{
    int best = 0;
    int64_t bestValue = 0;
    bool mainCounted = false;
    for (int i = 0; i < 16; ++i) {
        const int64_t v = 3 * static_cast<int64_t>(main[i]) + second[i];
        if (v > bestValue) {
            bestValue = v;
            best = i;
        }
        mainCounted |= main[i] > 0;
    }
    if (!mainCounted && 3 * static_cast<int64_t>(main[16]) + second[16] > bestValue)
        best = 16;
    return best;
}

int CalculateOrientationAndCodePage(PAGEINFO* page, int strict, int sampleSize, int* orientation, int* codePage,
                                    int* sampled)
{
    if (!page)
        return -2;
    OCR_PAGE_IMAGE image{};
    OCR_PAGE_PARAM param{};
    if (seg_region_of_page(&page->PageImg, &image, &param) != 1)
        return -2;
    const OCR_COORDINATE rect{0, 0, page->PageImg.wWidth, page->PageImg.wHeight - 1};
    OCR_BLOCK* block = block_alloc();
    if (!usable(block))
        return -1;
    const int extracted = GetTextComponentOfImage(&image, &rect, &param, block, 0);
    if (extracted != 1) {
        free_seg_data(block);
        return extracted;
    }
    const SEG_LD_ENGINE& e = engine();
    if (e.reset_bonus_system_of_RCIFD)
        e.reset_bonus_system_of_RCIFD();
    sampling_necessary_components(block, &param, sampleSize, sampled);

    int64_t score[4] = {};
    int32_t mainPages[32] = {};
    int32_t secondPages[32] = {};
    int examined = 0, successes = 0, walked = 0;
    for (seg_component* c = block->lpCpnt[OCR_BLK_CPNT]; usable(c); c = c->lpNext) {
        ++walked;
        if (leftOut(c))
            continue;
        int s[4] = {};
        int bits = 0;
        int unsure = 0;
        const int read = e.recognize_component_in_four_direction
                             ? e.recognize_component_in_four_direction(&image, c, &s[0], &s[1], &s[2], &s[3], &bits,
                                                                       &unsure)
                             : 0;
        for (int d = 0; d < 4; ++d)
            score[d] += s[d];
        ++examined;
        successes += read != 0;
        AccumulateCpntCodePage(bits, unsure == 0 ? mainPages : secondPages);
    }
    free_seg_data(block);

    int flags[4] = {};
    if (e.get_bonus_from_of_RCIFD)
        e.get_bonus_from_of_RCIFD(&flags[0], &flags[1], &flags[2], &flags[3]);
    int64_t bonus[4];
    for (int d = 0; d < 4; ++d)
        bonus[d] = flags[d] ? score[(d + 1) % 4] : 0;
    for (int d = 0; d < 4; ++d)
        score[d] += bonus[d];

    int64_t best = 0, second = 0, total = 0;
    int bestIndex = 0;
    for (int d = 0; d < 4; ++d) {
        total += score[d];
        if (score[d] >= best) {
            second = best;
            best = score[d];
            bestIndex = d;
        } else if (score[d] >= second) {
            second = score[d];
        }
    }
    const int64_t margin = best > 0 ? (best - second) * 100 / best : 0;
    const int64_t share = total > 0 ? best * 100 / total : 0;
    const int64_t success = examined > 0 ? static_cast<int64_t>(successes) * 100 / examined : 0;

    // A vote without a single point decides nothing (the tie rule would
    // otherwise name the last orientation).
    int found = -1;
    if (total > 0 && (!strict || (margin > 20 && share > 50 && success > 1)))
        found = bestIndex;
    if (orientation)
        *orientation = found;
    if (codePage)
        *codePage = GetCodePageFromAccumulateor(mainPages, secondPages);
    std::snprintf(ExtraInformation, sizeof ExtraInformation, " ( %4d / %4d ) --> ", examined, walked);
    return 1;
}

int CalOrientationAndCodePageOfImage(PAGEINFO* page, int strict, int* orientation, int* codePage)
{
    int result = -2;
    for (int k = 1; k <= 4; ++k) {
        int sampled = 0;
        int found = -1;
        result = CalculateOrientationAndCodePage(page, strict, 200 * k, &found, codePage, &sampled);
        if (result == 1 && orientation)
            *orientation = found;
        if (result != 1 || !sampled || found != -1)
            break;
    }
    return result;
}

int GetExtraInformationOfOrientation(char* text)
{
    if (!text)
        return 0;
    std::strcpy(text, ExtraInformation);
    return 1;
}

} // extern "C"
