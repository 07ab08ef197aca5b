// Capital against small Latin letters by size and position in the line,
// single against double corner brackets by stroke runs, I against l by the
// neighbours' case, and a line-final 'o' against the ideographic full stop.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace {

// Height and size histograms share this bin count. A value indexes them directly, so it has to lie
// in 0..199, and the smoothing loops stop at 197 so that their neighbours stay inside the array.
constexpr int kBins = 200;

// Builds a lookup table at compile time from pairs of character list and value. A character in no
// list keeps 0, which the callers read as "no class", and one listed twice would take the later
// value. Only characters below 128 may be listed, because they index the array directly.
template <class T>
constexpr std::array<T, 128> classTable(std::initializer_list<std::pair<std::string_view, int>> classes)
{
    std::array<T, 128> t{};
    for (const auto& [chars, value] : classes)
        for (char c : chars)
            t[static_cast<unsigned char>(c)] = static_cast<T>(value);
    return t;
}

// Reference letters: 1 x-height, 2 full height.
constexpr auto ref_hight_table = classTable<uint8_t>({{"emnr", 1}, {"!1346789?ABDEFGHIJKLMNPQRTY[]bfghiklpqy{}", 2}});
// Where a glyph's top lies: 1 x-height, 2 full height.
constexpr auto TopTable = classTable<int>(
    {{"acemnopqrsuvwxyz", 1}, {"!$%&()0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ[]bdfhijklt{|}", 2}});
// Where its bottom lies: 2 below the baseline, 1 on it.
constexpr auto LowTable = classTable<int>(
    {{"gjpqy", 2}, {"!$%&()0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ[]abcdefhiklmnorstuvwxz{|}", 1}});
// How strongly a neighbour suggests a capital.
constexpr auto CST = classTable<int8_t>(
    {{"ABDEFGHJKLMNQRTUY", 4}, {"COPSVWXZ", 2}, {"coswvxz", -2}, {"abdefghijklmnpqrtuy", -4}});

// The byte of a single-byte first code (1..127), else 0.
int byteOf(const OCR_CHAR* c)
{
    // Single-byte characters are stored negated, so 'A' is held as -65 and comes back as 65.
    // Positive codes, 0 and a null pointer give 0. The bound of -127 keeps the result a valid
    // index into the 128-entry tables.
    const int code = c ? c->Code[0] : 0;
    return code <= -1 && code >= -127 ? -code : 0;
}

// Both edges belong to the glyph, hence the + 1: top 100 and bottom 129 make a height of 30.
int heightOf(const OCR_CHAR* c) { return c->coord.bottom - c->coord.top + 1; }

// Collects glyph heights in two histograms, one per reference class, and finds the commonest
// height of each. The counts hold the number of glyphs, not their weights, and callers must check
// them first, since a peak is returned even from an empty histogram.
struct HeightPeaks {
    std::array<int, kBins> capital{}, small{};
    int capitalCount = 0, smallCount = 0;

    void add(const OCR_CHAR* c)
    {
        const int b = byteOf(c);
        const int h = heightOf(c);
        if (b < 32 || h < 0 || h >= kBins)
            return;
        const int weight = c->nType == 1 ? 1 : 2;
        // None of the characters that process_english_by_size can switch between cases has a class
        // here, so a doubtful case never feeds the threshold that decides it.
        if (ref_hight_table[static_cast<size_t>(b)] == 1) {
            small[static_cast<size_t>(h)] += weight;
            ++smallCount;
        } else if (ref_hight_table[static_cast<size_t>(b)] == 2) {
            capital[static_cast<size_t>(h)] += weight;
            ++capitalCount;
        }
    }
    void add(const OCR_LINE* l)
    {
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            add(c);
    }
    void add(const OCR_SUBBLOCK* s)
    {
        for (const OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            add(l);
    }
    // Smooths with weights 1-2-1, so neighbouring heights support each other. With weight 2 at
    // both 20 and 21, each scores 6 and the strict comparison keeps the smaller, 20. An empty
    // histogram gives 2, the first height tried.
    static int peak(const std::array<int, kBins>& h)
    {
        int best = -32768, at = 2;
        for (int i = 2; i <= 197; ++i) {
            const int v = h[i - 1] + 2 * h[i] + h[i + 1];
            if (v > best) {
                best = v;
                at = i;
            }
        }
        return at;
    }
    int capitalPeak() const { return peak(capital); }
    int smallPeak() const { return peak(small); }
};

// Missing capital or small references are derived from the other kind.
void deriveFromEachOther(int capitalCount, int& capital, int smallCount, int& small)
{
    // Fewer than three samples are too few for a peak. With a small peak of 20 and one capital,
    // the capital height becomes 30. Both callers require more than 8 glyphs in total, so at most
    // one of the two kinds can be short and the other is a measured value.
    if (capitalCount < 3)
        capital = small * 3 / 2;
    if (smallCount < 3)
        small = capital * 2 / 3;
}

// Finds the character size covering most line area in the block and returns 1 only if the sizes
// gather closely around it. The outputs are written only in that case, so a caller must not rely
// on them after 0.
int get_capital_and_small_height_per_blk(const OCR_BLOCK* block, int* dominant, int* capitalCount, int* capital,
                                         int* smallCount, int* small)
{
    std::array<int64_t, kBins> area{};
    int64_t total = 0;
    for (const OCR_SUBBLOCK* s = block->lpSubBlock; s; s = s->lpNext) {
        if (s->nCharSize < 1 || s->nCharSize >= kBins)
            continue;
        for (const OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
            const int64_t a = int64_t{l->coord.right - l->coord.left + 1} * (l->coord.bottom - l->coord.top + 1);
            area[static_cast<size_t>(s->nCharSize)] += a;
            total += a;
        }
    }
    if (total == 0)
        return 0;
    int64_t best = INT64_MIN;
    int peak = 2;
    for (int i = 2; i <= 197; ++i) {
        // The 1-2-4-2-1 weights let sub-blocks whose sizes differ by a pixel or two count as one
        // size.
        const int64_t v = area[i - 2] + 2 * area[i - 1] + 4 * area[i] + 2 * area[i + 1] + area[i + 2];
        if (v > best) {
            best = v;
            peak = i;
        }
    }
    int64_t spread = area[static_cast<size_t>(peak)];
    // Keeps peak - k and peak + k inside the histogram while the window widens.
    const int limit = std::min(peak, kBins - peak);
    int k = 1;
    for (; k < limit; ++k) {
        spread += area[static_cast<size_t>(peak - k)] + area[static_cast<size_t>(peak + k)];
        // The window grows until it holds at least 67 percent of the area, and k is then its half
        // width.
        if (100 * spread / total > 66)
            break;
    }
    // Rejects a block with widely scattered sizes. For a peak of 30, a half width of 6 passes
    // because 30 / 6 is 5, while 7 gives 4 and fails.
    if (k == 0 || peak / k <= 4)
        return 0;
    HeightPeaks peaks;
    for (const OCR_SUBBLOCK* s = block->lpSubBlock; s; s = s->lpNext)
        peaks.add(s);
    *dominant = peak;
    *capitalCount = peaks.capitalCount;
    *capital = peaks.capitalPeak();
    *smallCount = peaks.smallCount;
    *small = peaks.smallPeak();
    return 1;
}

// Returns the midpoint between the line's own capital and small heights, or -1 when either kind
// has fewer than three samples. The caller then falls back on the line's stored threshold.
int calculate_capital_size_of_hor_line(const OCR_LINE* line)
{
    HeightPeaks peaks;
    peaks.add(line);
    if (peaks.capitalCount < 3 || peaks.smallCount < 3 || peaks.capitalCount + peaks.smallCount < 6)
        return -1;
    const int threshold = (peaks.capitalPeak() + peaks.smallPeak()) / 2;
    return (line->coord.bottom - line->coord.top + 1) >> 1 > threshold ? -1 : threshold;
}

// Settles letters whose two cases share one shape, so that only size tells them apart. A height
// equal to the threshold counts as small. Only the first code is rewritten, and other characters
// are left alone.
void process_english_by_size(OCR_CHAR* c, int threshold)
{
    const bool big = heightOf(c) > threshold;
    int to = 0;
    switch (byteOf(c)) {
    // A small zero becomes 'o', but neither 'o' nor 'O' ever turns into a zero here.
    case '0': to = big ? '0' : 'o'; break;
    case 'C': case 'c': to = big ? 'C' : 'c'; break;
    case 'O': case 'o': to = big ? 'O' : 'o'; break;
    case 'S': case 's': to = big ? 'S' : 's'; break;
    case 'U': case 'u': to = big ? 'U' : 'u'; break;
    case 'V': case 'v': to = big ? 'V' : 'v'; break;
    case 'W': case 'w': to = big ? 'W' : 'w'; break;
    case 'Z': case 'z': to = big ? 'Z' : 'z'; break;
    default: return;
    }
    c->Code[0] = -to;
}

// The first positive reference among the two neighbours on each side.
bool GetReferanceHeight(const int* refs, int count, int index, int* out)
{
    // Nearest neighbours come first, and the left one before the right at equal distance. The
    // glyph's own entry is not consulted, because its reading is the one in doubt.
    for (int d : {-1, 1, -2, 2}) {
        const int k = index + d;
        if (k >= 0 && k < count && refs[k] > 0) {
            *out = refs[k];
            return true;
        }
    }
    return false;
}

// Bracket codes of the code page.
struct Brackets {
    int open, close, whiteOpen, whiteClose, vOpen, vClose, vWhiteOpen, vWhiteClose;
    explicit Brackets(int language)
        : open(IndexPatch(language, -11)), close(IndexPatch(language, -12)), whiteOpen(IndexPatch(language, -13)),
          whiteClose(IndexPatch(language, -14)), vOpen(IndexPatch(language, -17)), vClose(IndexPatch(language, -18)),
          vWhiteOpen(IndexPatch(language, -19)), vWhiteClose(IndexPatch(language, -20))
    {
    }
};

int lineLength(const OCR_LINE* l)
{
    int n = 0;
    for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
        ++n;
    return n;
}

// p/P and r/「 by the top against the neighbours' reference line.
void decideByPosition(OCR_LINE* line, const Brackets& br)
{
    const int n = lineLength(line);
    int* refs = static_cast<int*>(OCR_malloc((n + 3) * static_cast<int>(sizeof(int))));
    if (!refs)
        return;
    int size = calculate_capital_size_of_hor_line(line);
    if (size < 0)
        size = line->cap_threshold;
    int i = 0;
    for (const OCR_CHAR* c = line->lpChar; c; c = c->lpNext, ++i) {
        const int b = byteOf(c);
        if (b == 0)
            continue;
        const int k = 16 * TopTable[static_cast<size_t>(b)] + LowTable[static_cast<size_t>(b)];
        const int h = heightOf(c);
        // For a glyph on the baseline this is the row lying size above it. With size 25, an 'a' at
        // 110..129 gives 110 + (20 - 25) = 105, and a capital at 100..129 gives 100 + (30 - 25) =
        // 105, so both kinds agree.
        if (k == 17 || k == 33)
            refs[i] = c->coord.top + (h - size);
        else if (k == 18)
            refs[i] = c->coord.top - (h - size);
    }
    i = 0;
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext, ++i) {
        const int code = c->Code[0];
        const bool pLike = code == -'p' || code == -'P';
        const bool rLike = code == -'r' || code == br.open || code == br.whiteOpen;
        int ref = 0;
        if ((!pLike && !rLike) || !GetReferanceHeight(refs, n, i, &ref))
            continue;
        // Height cannot separate 'p' from 'P', since the descender makes up for the lower top.
        // Rows count downwards, so with a reference of 105 a top at 100 means 'P' and one at 110
        // means 'p'.
        if (pLike)
            c->Code[0] = c->coord.top < ref ? -'P' : -'p';
        else if (c->coord.top > ref)
            c->Code[0] = -'r';
        else if (code == -'r')
            c->Code[0] = br.open;
    }
    OCR_free(refs);
}

// Double strokes: many runs per row make a white bracket.
void decideDoubleStrokes(OCR_LINE* line, const Brackets& br)
{
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        if (c->nType == 10 || c->nHeight <= 0)
            continue;
        const int code = c->Code[0];
        int to = 0;
        if (code == -'r' || code == br.open)
            to = br.whiteOpen;
        else if (code == -'J' || code == br.close)
            to = br.whiteClose;
        else if (code == br.vOpen)
            to = br.vWhiteOpen;
        else if (code == br.vClose)
            to = br.vWhiteClose;
        else
            continue;
        long runs = 0;
        for (const seg_component* p = c->lpCpnt; p; p = p->lpNext)
            runs += p->nRun;
        // One stroke gives about one run per row and two strokes about two, so the limit lies at
        // one and a half. At height 40, 61 runs give 152 and pass, while 60 give exactly 150 and
        // do not.
        if (100 * runs / c->nHeight > 150)
            c->Code[0] = to;
    }
}

int neighbourScore(const OCR_CHAR* c)
{
    const int b = byteOf(c);
    return b ? CST[static_cast<size_t>(b)] : 0;
}

void decideIAgainstL(OCR_LINE* line)
{
    const OCR_CHAR* prev = nullptr;
    for (OCR_CHAR* c = line->lpChar; c; prev = c, c = c->lpNext) {
        const int code = c->Code[0];
        if (c->nType == 10 || (code != -'I' && code != -'l'))
            continue;
        // The sum lies in -8..8, and 0 keeps the present reading. An 'l' between 'A' and 'o'
        // scores 4 - 2 = 2 and becomes 'I'. The left neighbour is read after its own correction,
        // and as 'I' has no score, an 'l' changed to 'I' no longer pulls towards small letters.
        const int score = neighbourScore(prev) + neighbourScore(c->lpNext);
        if (code == -'l' && score > 0) {
            c->Code[0] = -'I';
            c->Code[1] = -'l';
        } else if (code == -'I' && score < 0) {
            c->Code[0] = -'l';
            c->Code[1] = -'I';
        } else {
            continue;
        }
        // The former reading stays as second candidate and '1' becomes the third, so the candidate
        // count is raised to cover them.
        c->Code[2] = -'1';
        if (c->nCandidate <= 2)
            c->nCandidate = 3;
    }
}

void decideLastO(OCR_LINE* line)
{
    OCR_CHAR* prev = nullptr;
    OCR_CHAR* last = line->lpChar;
    if (!last)
        return;
    while (last->lpNext) {
        prev = last;
        last = last->lpNext;
    }
    // On a line of one character prev is null, which not_a_english_char reports as not English, so
    // a lone 'o' is replaced as well.
    if (last->Code[0] == -'o' && not_a_english_char(prev))
        last->Code[0] = -1;
}

} // namespace

extern "C" {

// Returns 1 for null and for codes of 0 or above. A negative code counts as English only with type
// 0, 4 or 10.
int not_a_english_char(OCR_CHAR* c)
{
    if (!c || c->Code[0] >= 0)
        return 1;
    return c->nType == 0 || c->nType == 4 || c->nType == 10 ? 0 : 1;
}

// Returns the height midway between capitals and small letters. With more than 8 samples a missing
// kind is derived from the other; with fewer, the nominal character size stands in, so a size of
// 40 without samples gives (40 + 20) / 2 = 30.
int calculate_capital_height(OCR_SUBBLOCK* subBlock)
{
    if (!subBlock)
        return 0;
    HeightPeaks peaks;
    peaks.add(subBlock);
    int capital = peaks.capitalPeak(), small = peaks.smallPeak();
    if (peaks.capitalCount + peaks.smallCount > 8) {
        deriveFromEachOther(peaks.capitalCount, capital, peaks.smallCount, small);
    } else {
        if (peaks.capitalCount < 3)
            capital = subBlock->nCharSize;
        if (peaks.smallCount < 3)
            small = subBlock->nCharSize / 2;
    }
    return (capital + small) >> 1;
}

// Returns 0 when the block has no dominant size. With 14 samples or fewer it takes two thirds of
// that size, for example 20 for a size of 30.
int calculate_capital_height_per_table_blk(OCR_BLOCK* block)
{
    int dominant = 0, capitalCount = 0, capital = 0, smallCount = 0, small = 0;
    if (!block || !get_capital_and_small_height_per_blk(block, &dominant, &capitalCount, &capital, &smallCount, &small))
        return 0;
    if (capitalCount + smallCount > 14) {
        deriveFromEachOther(capitalCount, capital, smallCount, small);
        return (capital + small) / 2;
    }
    return dominant * 2 / 3;
}

int process_capital_english_per_sblk(OCR_SUBBLOCK* subBlock, char language)
{
    if (!subBlock)
        return 1;
    const Brackets br(language);
    // Taken once before the loop, because the loop rewrites the codes from which the height would
    // be measured.
    const int threshold = subBlock->cap_threshold > 0 ? subBlock->cap_threshold : calculate_capital_height(subBlock);
    for (OCR_LINE* l = subBlock->lpLine; l; l = l->lpNext) {
        // A line whose height was never measured gives no scale to judge by.
        if (l->nPresentHigh <= 0)
            continue;
        const int ratio = subBlock->nCharSize > 0 ? 100 * l->nPresentHigh / subBlock->nCharSize : 100;
        // Lines between half and one and a half times the nominal size share the threshold, and
        // others scale it: at ratio 200 a threshold of 25 becomes 50. It must be stored before
        // decideByPosition, which falls back on it.
        l->cap_threshold = ratio >= 50 && ratio <= 150 ? threshold : threshold * ratio / 100;
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            process_english_by_size(c, l->cap_threshold);
        if (l->nDirection == OCR_DIR_HORIZONTAL) {
            decideByPosition(l, br);
            decideDoubleStrokes(l, br);
        }
        // Comes after the size step because it scores the neighbours by their case, which that
        // step may have just corrected.
        decideIAgainstL(l);
        // Needs the settled case too: only an 'o' that was judged small can be taken for a full
        // stop.
        decideLastO(l);
    }
    return 1;
}

} // extern "C"
