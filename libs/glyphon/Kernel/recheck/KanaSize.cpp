// Small against normal kana by size: per sub-block (or per table block) the
// typical width, height and size of every small/normal pair's characters,
// and every such character's two readings ordered by whether it is at least
// as large as those.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kFirstKana = 112;
constexpr int kLastKana = 280;
// Group 0 collects all kana, 1 to 20 are the regular pairs and 25 is the ka pair; 21 to 24 stay
// empty.
constexpr int kGroups = 26;
constexpr int kBins = 200;
// The ka pair needs a mark of its own because its codes, 279 and 205, are not adjacent, so one
// cannot be computed from the other. Regular entries end at 202, so 255 is free.
constexpr uint8_t kSmallKa = 255; // the small/normal ka pair, group 25
constexpr int kSmallKaCode = 279;
constexpr int kNormalKaCode = 205;

// Per kana (code - 112): group * 10 + 1 for the small, + 2 for the normal
// member of a pair; 255 for small ka and ka; 0 for any other kana.
constexpr std::array<uint8_t, kLastKana - kFirstKana + 1> makeKanaSizeTab()
{
    std::array<uint8_t, kLastKana - kFirstKana + 1> t{};
    // The small member's code of each group 1..20.
    constexpr int smalls[20] = {112, 114, 116, 118, 120, 146, 178, 180, 182, 189,
                                195, 197, 199, 201, 203, 229, 261, 263, 265, 272};
    // In these groups the normal member directly follows the small one: in group 6, code 146 gets
    // 61 and 147 gets 62.
    for (int g = 1; g <= 20; ++g) {
        t[smalls[g - 1] - kFirstKana] = static_cast<uint8_t>(g * 10 + 1);
        t[smalls[g - 1] + 1 - kFirstKana] = static_cast<uint8_t>(g * 10 + 2);
    }
    t[kSmallKaCode - kFirstKana] = kSmallKa;
    t[kNormalKaCode - kFirstKana] = kSmallKa;
    return t;
}
constexpr auto KanaSizeTab = makeKanaSizeTab();

int truncatedRoot(long v) { return v > 0 ? static_cast<int>(std::sqrt(static_cast<double>(v))) : 0; }

// Width, height and size histograms of the 26 groups.
struct Histograms {
    // One flat array of 3 measures (width, height, size) by 26 groups by 200 bins. Height bins of
    // group 6, for example, start at (26 + 6) * 200 = 6400.
    std::vector<uint16_t> bins = std::vector<uint16_t>(3 * kGroups * kBins, 0);
    int paired = 0;

    uint16_t* of(int measure, int group) { return bins.data() + (measure * kGroups + group) * kBins; }
    void count(OCR_CHAR* c)
    {
        int w = 0, h = 0, s = 0, isPaired = 0, small = 0, normal = 0, g = 0;
        Get_Size_Property_of_character(c, &w, &h, &s, &isPaired, &small, &normal, &g);
        const int code = c->Code[0];
        if (code < kFirstKana || code > kLastKana)
            return; // only kana are measured
        const int values[3] = {w, h, s};
        for (int m = 0; m < 3; ++m) {
            // Each measure is dropped on its own: a kana 210 wide and 50 high is missing from the
            // widths but still counted by height and size.
            if (values[m] >= kBins)
                continue;
            ++of(m, 0)[values[m]];
            if (isPaired)
                ++of(m, g)[values[m]];
        }
        // Counted even if a measure was too large for the bins; zero tells the callers that there
        // is nothing to compare.
        paired += isPaired;
    }
    void countSubBlock(OCR_SUBBLOCK* s)
    {
        recheck::forEachChar(s, [&](OCR_CHAR* c) { count(c); });
    }
};

void clear(int* widths, int* heights, int* sizes)
{
    for (int g = 0; g < kGroups; ++g)
        widths[g] = heights[g] = sizes[g] = 0;
}

} // namespace

extern "C" {

// Fills all outputs for any input: a code that is not kana gives zeros, with small and normal both
// set to the code itself. The result is 1 only for kana whose three measures fit the bins. Size is
// the truncated root of the area, so 20 by 30 gives 24.
int Get_Size_Property_of_character(OCR_CHAR* c, int* width, int* height, int* size, int* paired, int* small,
                                   int* normal, int* group)
{
    const int code = c ? c->Code[0] : 0;
    *width = *height = *size = *paired = *group = 0;
    *small = *normal = code;
    if (code < kFirstKana || code > kLastKana)
        return 0;
    *width = std::max(0, c->coord.right - c->coord.left + 1);
    *height = std::max(0, c->coord.bottom - c->coord.top + 1);
    *size = truncatedRoot(static_cast<long>(*width) * *height);
    const uint8_t v = KanaSizeTab[code - kFirstKana];
    if (v == kSmallKa) {
        *paired = 1;
        *small = kSmallKaCode;
        *normal = kNormalKaCode;
        *group = 25;
    } else if (v) {
        *paired = 1;
        *small = code - v % 10 + 1;
        *normal = *small + 1;
        *group = v / 10;
    }
    return *width < kBins && *height < kBins && *size < kBins ? 1 : 0;
}

// Replaces the zero slopes at 1 to 198 by 1 or -1, so that a flat top has one clear change of
// sign. Zeros at 5 to 8 between a rise and a fall are split at (5 + 9) / 2 = 7: 5 and 6 rise, 7
// and 8 fall. A run at the start takes the sign after it, one at the end the sign before it, and
// an entirely flat curve falls.
int kana_modify_slop(int* d)
{
    int i = 1;
    while (i <= 198) {
        if (d[i] != 0) {
            ++i;
            continue;
        }
        const int start = i;
        int end = start;
        while (end <= 198 && d[end] == 0)
            ++end;
        const auto sign = [](int v) { return v > 0 ? 1 : -1; };
        if (start == 1) {
            const int v = end <= 198 ? sign(d[end]) : -1;
            for (int k = start; k < end; ++k)
                d[k] = v;
        } else if (end > 198) {
            const int v = sign(d[start - 1]);
            for (int k = start; k < end; ++k)
                d[k] = v;
        } else {
            const int mid = (start + end) / 2;
            const int before = sign(d[start - 1]);
            const int after = sign(d[end]);
            for (int k = start; k < end; ++k)
                d[k] = k < mid ? before : after;
        }
        i = end;
    }
    return 1;
}

int kana_find_local_maximum(unsigned short* s, char* peaks)
{
    int d[kBins] = {};
    for (int i = 1; i <= 198; ++i)
        d[i] = s[i + 1] - s[i - 1];
    kana_modify_slop(d);
    for (int i = 0; i < kBins; ++i)
        peaks[i] = 0;
    for (int i = 1; i < 199;) {
        // A peak needs two rising slopes followed by a falling one. The tallest bin within two of
        // it is marked, the leftmost on ties, and the search jumps ahead by three so the same top
        // is not marked twice.
        if (d[i] >= 0 && d[i - 1] > 0 && d[i + 1] < 0) {
            int best = std::max(0, i - 2);
            for (int k = best + 1; k <= std::min(kBins - 1, i + 2); ++k)
                if (s[k] > s[best])
                    best = k;
            peaks[best] = 1;
            i += 3;
        } else {
            ++i;
        }
    }
    return 0;
}

// Smooths the histogram and averages the positions of its peaks, which gives the dividing line
// between small and normal. Peaks at 24 and 36 give 30; no peak gives 0, which any measure
// reaches.
int kana_get_average_from_array(unsigned short* h, int base)
{
    unsigned short s[kBins] = {};
    // Each shift truncates by itself, so a lone count does not spread to its neighbours but still
    // forms a peak in its own bin.
    for (int i = 2; i <= 197; ++i)
        s[i] = static_cast<unsigned short>((h[i - 2] >> 2) + (h[i - 1] >> 1) + h[i] + (h[i + 1] >> 1) + (h[i + 2] >> 2));
    char peaks[kBins];
    kana_find_local_maximum(s, peaks);
    int k = 0, p = 0;
    for (int i = 1; i <= 198; ++i)
        if (peaks[i]) {
            ++k;
            p += i;
        }
    if (k == 0)
        return 0;
    // One peak cannot show whether it is the small or the normal size, so it is averaged with four
    // fifths of the base: peak 30 and base 40 give (32 + 30) / 2 = 31.
    if (k == 1)
        return (4 * base / 5 + p) / 2;
    return p / k;
}

int kana_get_present_size_per_subblock(OCR_SUBBLOCK* sblk, int* widths, int* heights, int* sizes)
{
    Histograms hist;
    if (sblk)
        hist.countSubBlock(sblk);
    if (hist.paired == 0) {
        clear(widths, heights, sizes);
        return 1;
    }
    // sblk cannot be null here, as paired characters are counted only from an existing sub-block.
    const int aw = sblk->AvgPara.avg_width;
    const int ah = sblk->AvgPara.avg_height;
    const int as = truncatedRoot(static_cast<long>(aw) * ah);
    for (int g = 0; g < kGroups; ++g) {
        widths[g] = kana_get_average_from_array(hist.of(0, g), aw);
        heights[g] = kana_get_average_from_array(hist.of(1, g), ah);
        sizes[g] = kana_get_average_from_array(hist.of(2, g), as);
    }
    return 1;
}

int kana_get_present_size_per_block(OCR_BLOCK* block, int* widths, int* heights, int* sizes)
{
    Histograms hist;
    for (OCR_SUBBLOCK* s = block ? block->lpSubBlock : nullptr; s; s = s->lpNext)
        hist.countSubBlock(s);
    if (hist.paired == 0) {
        clear(widths, heights, sizes);
        return 1;
    }
    const int bw = kana_get_average_from_array(hist.of(0, 0), 0);
    const int bh = kana_get_average_from_array(hist.of(1, 0), 0);
    const int bs = kana_get_average_from_array(hist.of(2, 0), 0);
    // Entry 0 is not written on this route. Pairs have groups from 1 up, so the comparison never
    // reads it.
    for (int g = 1; g < kGroups; ++g) {
        widths[g] = kana_get_average_from_array(hist.of(0, g), bw);
        heights[g] = kana_get_average_from_array(hist.of(1, g), bh);
        sizes[g] = kana_get_average_from_array(hist.of(2, g), bs);
    }
    return 1;
}

int Distinguish_KANA_By_Size_Per_Sblk(OCR_SUBBLOCK* sblk, int* widths, int* heights, int* sizes, int use_given)
{
    if (!sblk)
        return 1;
    std::array<int, kGroups> w{}, h{}, s{};
    // The given values are used only if all three arrays are there; otherwise the sub-block is
    // measured by itself.
    if (use_given && widths && heights && sizes) {
        std::copy(widths, widths + kGroups, w.begin());
        std::copy(heights, heights + kGroups, h.begin());
        std::copy(sizes, sizes + kGroups, s.begin());
    } else {
        kana_get_present_size_per_subblock(sblk, w.data(), h.data(), s.data());
    }
    recheck::forEachChar(sblk, [&](OCR_CHAR* c) {
        int cw = 0, ch = 0, cs = 0, paired = 0, small = 0, normal = 0, g = 0;
        Get_Size_Property_of_character(c, &cw, &ch, &cs, &paired, &small, &normal, &g);
        if (!paired)
            return;
        // Three votes of 1 or -1 cannot cancel out, so two of three decide, and equality counts as
        // large. A kana of 30 by 27, size 28, against 28, 29 and 28 gets 1 - 1 + 1 = 1: normal
        // first, small second.
        const int vote = (cw >= w[g] ? 1 : -1) + (ch >= h[g] ? 1 : -1) + (cs >= s[g] ? 1 : -1);
        if (vote >= 0)
            OCR_InsertCandidate(c->Code, 0, 1, normal, small, 0);
        else
            OCR_InsertCandidate(c->Code, 0, 1, small, normal, 0);
    });
    return 1;
}

int Distinguish_KANA_By_Size(OCR_BLOCK* blocks)
{
    if (nDudoLanguage != 2)
        return 0;
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext) {
        int table = 0;
        std::array<int, kGroups> w{}, h{}, s{};
        // The sub-blocks of a table block share values measured over the whole block, since a
        // single cell may hold too few kana. Elsewhere the arrays are passed as well, but the 0
        // makes each sub-block measure its own.
        const bool shared = get_attribute(OCR_ATTR_TABLE, b->attri, &table) == 1 && table == 1;
        if (shared)
            kana_get_present_size_per_block(b, w.data(), h.data(), s.data());
        for (OCR_SUBBLOCK* sb = b->lpSubBlock; sb; sb = sb->lpNext)
            Distinguish_KANA_By_Size_Per_Sblk(sb, w.data(), h.data(), s.data(), shared ? 1 : 0);
    }
    return 1;
}

} // extern "C"
