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
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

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

// A strict vote turns a page only where the turned reading is clearly better
// than the page as it lies. Each component's score in the turn less its score
// as it lies is one piece of evidence; were the page read as well either way,
// the sum of these leads would scatter about nought by the square root of
// their summed squares. A turn is taken when its lead is more than this many
// times that scatter (a page read as well either way passes about once in
// 160 votes). Where the detection set matches a face's small type poorly,
// nearly every component goes unread in every turn and a dozen of them, read
// near the set's rejection, decide: the upright page of a 9 pt old-style face
// read 2 to 1 upside down, a lead of 1.7 times its scatter, and turned over
// on a few pixels' change. Pages truly turned led by 3 to 11 times theirs,
// the least a Chinese page by 2.85 on all its components (at 3 it stayed).
constexpr double kTurnLeadScatters = 2.5;

// The summed leads of one turn over the page as it lies, and their squares.
struct TurnLead {
    int64_t sum = 0;
    int64_t squares = 0;
    void add(int lead)
    {
        sum += lead;
        squares += static_cast<int64_t>(lead) * lead;
    }
    bool clear() const
    {
        return sum > 0 && static_cast<double>(sum) > kTurnLeadScatters * std::sqrt(static_cast<double>(squares));
    }
};

// The linked engine's vote counts, which its reading of a component adds to.
constexpr int kVoteCounts = 9;
std::array<int32_t*, kVoteCounts> voteCounts()
{
    return {&ChineseToTop,  &ChineseToRight,  &ChineseToBottom,  &ChineseToLeft, &EnglishToTop,
            &EnglishToRight, &EnglishToBottom, &EnglishToLeft, &TotalComponent};
}

// What the linked engine answered for one component read in four
// directions, and what the reading added to its vote counts.
struct FourDirectionReading {
    bool kept = false;
    int32_t box[4] = {};
    int32_t pixels = 0;
    int scores[4] = {};
    int codePage = 0;
    int unsure = 0;
    int read = 0;
    int32_t added[kVoteCounts] = {};
};

// The readings of one page's votes, by the component's place in the page's
// list. The larger samples of a page's later votes hold every component of
// its smaller ones that lies at a multiple of both steps: the linked
// engine's answer for a component depends on nothing but the component
// and the page, so it is read once and its answer given again.
class FourDirectionReadings {
public:
    // Reads the component at `place` of the list, or gives the answer kept
    // for it when it is the same component (its box and pixels). `bits` and
    // `unsure` come in as 0.
    int read(const SEG_LD_ENGINE& e, OCR_PAGE_IMAGE* image, seg_component* c, size_t place, int s[4], int* bits,
             int* unsure)
    {
        const bool linked = e.recognize_component_in_four_direction == recognize_component_in_four_direction;
        if (!linked)
            return e.recognize_component_in_four_direction
                       ? e.recognize_component_in_four_direction(image, c, &s[0], &s[1], &s[2], &s[3], bits, unsure)
                       : 0;
        if (place >= kept_.size())
            kept_.resize(place + 1);
        FourDirectionReading& k = kept_[place];
        const int32_t box[4] = {c->ox1, c->oy1, c->ox2, c->oy2};
        const auto counts = voteCounts();
        if (k.kept && std::equal(box, box + 4, k.box) && k.pixels == c->nPixel) {
            std::copy(k.scores, k.scores + 4, s);
            *bits = k.codePage;
            *unsure = k.unsure;
            for (int i = 0; i < kVoteCounts; ++i)
                *counts[static_cast<size_t>(i)] += k.added[i];
            return k.read;
        }
        int32_t before[kVoteCounts];
        for (int i = 0; i < kVoteCounts; ++i)
            before[i] = *counts[static_cast<size_t>(i)];
        k.read = e.recognize_component_in_four_direction(image, c, &s[0], &s[1], &s[2], &s[3], bits, unsure);
        k.kept = true;
        std::copy(box, box + 4, k.box);
        k.pixels = c->nPixel;
        std::copy(s, s + 4, k.scores);
        k.codePage = *bits;
        k.unsure = *unsure;
        for (int i = 0; i < kVoteCounts; ++i)
            k.added[i] = *counts[static_cast<size_t>(i)] - before[i];
        return k.read;
    }

private:
    std::vector<FourDirectionReading> kept_;
};

// One vote on a sample of the page's components; `readings` holds the
// answers of the page's earlier votes.
int voteOnSample(PAGEINFO* page, int strict, int sampleSize, int* orientation, int* codePage, int* sampled,
                 FourDirectionReadings& readings);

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
    FourDirectionReadings readings;
    return voteOnSample(page, strict, sampleSize, orientation, codePage, sampled, readings);
}

int CalOrientationAndCodePageOfImage(PAGEINFO* page, int strict, int* orientation, int* codePage)
{
    int result = -2;
    FourDirectionReadings readings;
    for (int k = 1; k <= 4; ++k) {
        int sampled = 0;
        int found = -1;
        result = voteOnSample(page, strict, 200 * k, &found, codePage, &sampled, readings);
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

namespace {

int voteOnSample(PAGEINFO* page, int strict, int sampleSize, int* orientation, int* codePage, int* sampled,
                 FourDirectionReadings& readings)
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
    TurnLead leads[4];
    int32_t mainPages[32] = {};
    int32_t secondPages[32] = {};
    int examined = 0, successes = 0, walked = 0;
    for (seg_component* c = block->lpCpnt[OCR_BLK_CPNT]; usable(c); c = c->lpNext) {
        const size_t place = static_cast<size_t>(walked);
        ++walked;
        if (leftOut(c))
            continue;
        int s[4] = {};
        int bits = 0;
        int unsure = 0;
        const int read = readings.read(e, &image, c, place, s, &bits, &unsure);
        for (int d = 0; d < 4; ++d) {
            score[d] += s[d];
            leads[d].add(s[d] - s[0]);
        }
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
    // Strict, a turn must besides lead the page as it lies clearly.
    const bool clearTurn = bestIndex == 0 || leads[bestIndex].clear();
    if (total > 0 && (!strict || (margin > 20 && share > 50 && success > 1 && clearTurn)))
        found = bestIndex;
    if (orientation)
        *orientation = found;
    if (codePage)
        *codePage = GetCodePageFromAccumulateor(mainPages, secondPages);
    std::snprintf(ExtraInformation, sizeof ExtraInformation, " ( %4d / %4d ) --> ", examined, walked);
    return 1;
}

} // namespace
