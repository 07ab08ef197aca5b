/*
 * Turns an 8-bit grey page into a one-bit image, window by window. For the histogram method it
 * samples grey levels and Laplacians into 64 bins, smooths them, finds peaks, and derives a dark
 * and a light band; pixels outside the bands are settled by grey level alone, those between by
 * their Laplacian. The other accepted methods go to AutoThresholdByQuadeMathod. The analysis steps
 * pass their results through namespace-level arrays instead of arguments, so they must run in the
 * order bin_analysis_thresholding gives them, and two pages cannot be processed at the same time.
 */
#include "libs/glyphon/Kernel/preprocess/Binarizer.h"

#include "libs/glyphon/Kernel/preprocess/BinarizerInternal.h"
#include "libs/glyphon/Kernel/preprocess/QuadeThreshold.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace binarizer {

// Bin i counts the sampled pixels of grey levels 4i to 4i + 3, so level 130 falls in bin 32.
float histogram[64];
float modify_histogram[64];
// Per bin, the sum of its four grey levels' mean Laplacians, each scaled by 100.
int32_t LapHito[64];
int32_t modify_LapHito[64];
// Entry L + 30 counts samples whose Laplacian is L, for L from -30 to 29.
int32_t LAP_acc[60];
uint8_t max_flag[64];
// Set to 2 when the sampled Laplacians are widely spread and to 3 when they gather round one
// value; bin_get_Twhite places the light band by it.
int32_t background = 2;
int32_t bClaerImageRegion = 0;
int32_t bCreateSolidImage = 0;

namespace {

std::vector<TF_COORD> bin_img_win;
int32_t bin_img_win_no = 0;
std::vector<uint8_t> bin_data_mask; // one row, page width; empty without picture regions
int32_t bin_win_no = 0;
int32_t bin_cur_pos = 0;
int32_t bin_cur_height = 1;
int32_t OriginalRate = 0;
IMG_PERCENT_CALLBACK ImgShowPercent = nullptr;
IMG_PERCENT_CALLBACK ImgShowPercentBackup = nullptr;

// Bin -k reads bin k, bin 63 + k reads bin 63 - k.
inline int reflect(int i)
{
    return i < 0 ? -i : i > 63 ? 126 - i : i;
}

// Phase 0 (sampling) supplies the first 25 points of a window's progress and phase 1 (writing) the
// other 75, both divided by the window count. For the second of two windows, starting at row 0
// with height 100, row 40 reports 40 * 25 / 100 / 2 + 50 = 55 in phase 0 and (30 + 25) / 2 + 50 =
// 77 in phase 1.
void MyShowPercent(int y, int phase)
{
    if (bin_win_no == 0)
        return;
    int value = phase == 0 ? y * 25 / bin_cur_height / bin_win_no + bin_cur_pos
                           : ((y * 75 + 75) / bin_cur_height + 25) / bin_win_no + bin_cur_pos;
    // Integer percentages repeat over many rows, so the callback is called only when the value
    // changes.
    if (value != OriginalRate) {
        OriginalRate = value;
        ShowPercent(value, 100, 0);
    }
}

// Columns of row y outside every picture region are 1, inside 0 (a region
// that covers a single column of from..to leaves it valid). Null without a
// mask buffer.
const uint8_t* bin_get_mask_of_valid_interval(int y, int from, int to)
{
    if (bin_data_mask.empty())
        return nullptr;
    // The one row buffer is refilled on each call, so a returned mask holds only until the next
    // call.
    std::fill(bin_data_mask.begin(), bin_data_mask.end(), 1);
    const int last = static_cast<int>(bin_data_mask.size()) - 1;
    for (int k = 0; k < bin_img_win_no; ++k) {
        const TF_COORD& r = bin_img_win[static_cast<size_t>(k)];
        if (y < r.top || y > r.bottom)
            continue;
        int a = std::max({r.left, from, 0});
        int b = std::min({r.right, to, last});
        if (a < b)
            std::fill(bin_data_mask.begin() + a, bin_data_mask.begin() + b + 1, 0);
    }
    return bin_data_mask.data();
}

// The mask buffer is allocated exactly when there are regions, which is why
// bin_get_mask_of_valid_interval can take an empty buffer to mean that nothing is masked. A null
// list or a count below 1 clears whatever an earlier page left.
void setRegions(const TF_COORD* regions, int count, int width)
{
    bin_img_win.clear();
    bin_data_mask.clear();
    bin_img_win_no = regions && count > 0 ? count : 0;
    if (bin_img_win_no > 0) {
        bin_img_win.assign(regions, regions + count);
        bin_data_mask.assign(static_cast<size_t>(std::max(width, 1)), 1);
    }
}

void freeRegions()
{
    bin_img_win.clear();
    bin_img_win.shrink_to_fit();
    bin_img_win_no = 0;
    bin_data_mask.clear();
    bin_data_mask.shrink_to_fit();
}

// Positive where the pixel is darker than its four neighbours on average: 100 among four pixels of
// 110 gives 440 - 400 = 40. The caller must keep x and y at least one pixel inside the image.
inline int laplacian(uint8_t** g, int x, int y)
{
    return g[y - 1][x] + g[y + 1][x] + g[y][x - 1] + g[y][x + 1] - 4 * g[y][x];
}

// Largest h over lo..hi, the later bin on ties.
int bin_get_mountain(int lo, int hi)
{
    int best = lo;
    for (int i = lo; i <= hi; ++i)
        if (modify_histogram[i] >= modify_histogram[best])
            best = i;
    return best;
}

// Smallest h over [lo, hi), the later bin on ties; lo for an empty range.
int bin_get_valley(int lo, int hi)
{
    int best = lo;
    for (int i = lo; i < hi; ++i)
        if (modify_histogram[i] <= modify_histogram[best])
            best = i;
    return best;
}

int nextFlagAfter(int i)
{
    for (int j = i + 1; j <= 63; ++j)
        if (max_flag[j])
            return j;
    return -1;
}

int flagAtOrBelow(int i)
{
    for (int j = std::min(i, 63); j >= 0; --j)
        if (max_flag[j])
            return j;
    return -1;
}

int flagAtOrAbove(int i)
{
    for (int j = std::max(i, 0); j <= 63; ++j)
        if (max_flag[j])
            return j;
    return -1;
}

// Limits in histogram bins; bin_get_gray_threshold multiplies them by 4 to get grey levels.
struct Band {
    int low, high;
};

// Walks from the dark peak lo toward lighter bins until the height is within an eighth of the
// peak-to-valley drop, then takes the first third of that flank. With a peak of 40 and a valley of
// 8 the walk stops at 12 or lower; if that is 9 bins on, the band is lo to lo + 3.
Band bin_get_Tblack(int lo, int hi)
{
    const float* h = modify_histogram;
    int v = bin_get_valley(lo, hi);
    int c = lo;
    while (c < 63 && h[c] > h[v] + (h[lo] - h[v]) / 8)
        ++c;
    return {lo, lo + (c - lo) / 3};
}

// For pages without a separate dark peak: the band is the second sixth of the way from the first
// filled bin to hi. A first filled bin of 4 and hi = 40 give d = 6 and the band 10 to 16.
Band bin_get_Tblack_without_hill(int lo, int hi)
{
    int i = lo;
    while (i <= hi && !(modify_histogram[i] > 0))
        ++i;
    int d = (hi - i) / 6;
    return {i + d, i + 2 * d};
}

// Finds the dark-side foot b of the light peak and the light-side foot c of the dark peak, then
// centres the band between them, or only a quarter of the way back from b for solid images or a
// concentrated Laplacian. With a = 45, b = 41 and c = 17, half is 2; the centre is 29 in the first
// case and 41 - 6 = 35 in the second.
Band bin_get_Twhite(int lo, int hi)
{
    const float* h = modify_histogram;
    int v = bin_get_valley(lo, hi);
    int a = hi;
    while (a > 0 && h[a] > h[v] + (h[hi] - h[v]) / 4)
        --a;
    int b = hi;
    while (b > 0 && h[b] > h[v] + (h[hi] - h[v]) / 8)
        --b;
    int c = lo;
    while (c < 63 && h[c] > h[v] + (h[lo] - h[v]) / 8)
        ++c;
    // A half width of at least 1 keeps the band from collapsing when the flank is so steep that a
    // and b meet.
    int half = std::max(1, (a - b) / 2);
    int centre = (background == 2 && !bCreateSolidImage) ? (b + c) / 2 : b - (b - c) / 4;
    return {centre - half, centre + half};
}

// Boundary between foreground and background on the Laplacian profile; A and
// B are the bins of its largest and smallest values.
int bin_get_assumed_foreground_boundary(int* maxBin = nullptr, int* minBin = nullptr)
{
    const int32_t* P = modify_LapHito;
    int A = 0, B = 0;
    int32_t hi = -32767, lo = 32767;
    for (int i = 0; i < 64; ++i) {
        if (P[i] > hi) {
            hi = P[i];
            A = i;
        }
        if (P[i] < lo) {
            lo = P[i];
            B = i;
        }
    }
    if (maxBin)
        *maxBin = A;
    if (minBin)
        *minBin = B;
    // The search runs from the lighter extreme down to the darker one and returns the upper bin of
    // the first sign change, so the crossing nearest the light side wins. The order of the
    // extremes decides which direction of change counts. Without a crossing, as on a flat profile,
    // the result is 0.
    if (A < B) {
        for (int i = B; i >= A; --i)
            if (i >= 1 && P[i] <= 0 && P[i - 1] >= 0)
                return i;
    } else {
        for (int i = A; i >= B; --i)
            if (i >= 1 && P[i] >= 0 && P[i - 1] <= 0)
                return i;
    }
    return 0;
}

// Chooses which of two peaks below the main peak M stands for the foreground: 1 selects p2, 0
// selects p1. The second is taken when it is lower than the first, when it lies far from M without
// clearly outnumbering p1, or when it is still on the dark side of the Laplacian boundary. For the
// distance test, p1 = 10, p2 = 16 and M = 40 pass, since 24 > 18.
int bin_get_mountain_type(int p1, int p2, int M)
{
    const float* h = modify_histogram;
    if (h[p2] < h[p1])
        return 1;
    if (M - p2 > 3 * (p2 - p1) && histogram[p2] < 2 * histogram[p1])
        return 1;
    if (p2 < bin_get_assumed_foreground_boundary())
        return 1;
    return 0;
}

// The raw histogram smoothed (not divided): its largest bin, the later on ties.
int GetGlobalMaximumFromHistogram()
{
    int best = 0;
    float bestValue = -1;
    for (int i = 0; i < 64; ++i) {
        float v = 0.5f * histogram[reflect(i - 2)] + histogram[reflect(i - 1)] + 2 * histogram[i]
                  + histogram[reflect(i + 1)] + 0.5f * histogram[reflect(i + 2)];
        if (v >= bestValue) {
            bestValue = v;
            best = i;
        }
    }
    return best;
}

// The weights add up to 5 but the divisor is 2.5, so a flat input of 10 comes out as 20. Limits
// compared with modify_histogram, such as the 1.0 in find_local_max, apply to this doubled scale.
void smoothWeights(const float* in, float* out)
{
    for (int i = 0; i < 64; ++i)
        out[i] = (0.5f * in[reflect(i - 2)] + in[reflect(i - 1)] + 2 * in[i] + in[reflect(i + 1)]
                  + 0.5f * in[reflect(i + 2)])
                 / 2.5f;
}

// Zero counts as falling, so a run filled by bin_modify_slop never stays zero.
inline int sign(int v)
{
    return v > 0 ? 1 : -1;
}

// Replaces runs of zero slope by +1 or -1 so that a flat-topped peak still shows one change from
// rising to falling. An inner run is split in the middle between its neighbours' signs: slopes 3,
// 0, 0, 0, -2 become 3, 1, -1, -1, -2. A run at either end has one neighbour to copy. Entries 0
// and 63 are left as they are.
void bin_modify_slop(int* s)
{
    int i = 1;
    while (i < 63) {
        if (s[i] != 0) {
            ++i;
            continue;
        }
        int a = i;
        int b = a;
        while (b < 63 && s[b] == 0)
            ++b;
        if (a == 1) {
            std::fill(s + a, s + b, sign(s[b]));
        } else if (b == 63) {
            std::fill(s + a, s + b, sign(s[a - 1]));
        } else {
            int m = (a + b) / 2;
            int left = sign(s[a - 1]);
            int right = sign(s[b]);
            std::fill(s + a, s + m, left);
            std::fill(s + m, s + b, right);
        }
        i = b;
    }
}

} // namespace

void ShowPercent(int a, int b, int c)
{
    if (ImgShowPercent)
        ImgShowPercent(a, b, c);
}

// Samples one row in four and one column in four. The loop limits leave out the image's border
// because the Laplacian reads the neighbouring rows and columns; left must already be 0 or more.
void bin_get_histogram(uint8_t** gray, int width, int height, int left, int top, int right, int bottom)
{
    std::fill(std::begin(LAP_acc), std::end(LAP_acc), 0);
    std::fill(std::begin(histogram), std::end(histogram), 0.0f);
    std::fill(std::begin(LapHito), std::end(LapHito), 0);
    long long count[256] = {};
    long long lapSum[256] = {};

    const bool regions = bin_img_win_no > 0;
    const int phase = regions ? 2 : 1;
    bottom = std::min(bottom, height - 1);
    right = std::min(right, width - 1);
    for (int y = std::max(top, 1); y < bottom; ++y) {
        if (y % 4 != phase)
            continue;
        const uint8_t* mask = nullptr;
        if (regions) {
            mask = bin_get_mask_of_valid_interval(y, left, right);
            if (!mask)
                continue;
        }
        for (int x = left + 1; x < right - 1; x += 4) {
            if (mask && !mask[x])
                continue;
            int g = gray[y][x];
            int L = laplacian(gray, x, y);
            ++count[g];
            lapSum[g] += L;
            // Stronger Laplacians are left out of this profile, but their pixels still count in
            // the grey histogram.
            if (L + 30 >= 0 && L + 30 <= 59)
                ++LAP_acc[L + 30];
        }
        MyShowPercent(y, 0);
    }
    for (int i = 0; i < 64; ++i) {
        long long n = 0;
        long long lap = 0;
        for (int g = 4 * i; g < 4 * i + 4; ++g) {
            n += count[g];
            // Averaging per grey level before adding gives each level in the bin equal weight
            // however many pixels it has. Two samples with a Laplacian sum of 30 contribute 30 *
            // 100 / 2 = 1500.
            if (count[g] > 0)
                lap += lapSum[g] * 100 / count[g];
        }
        histogram[i] = static_cast<float>(n);
        LapHito[i] = static_cast<int32_t>(lap);
    }
}

// Replaces counts by 10 * ln(percentage + 1), then smooths. The logarithm keeps a small text peak
// visible beside a dominant paper peak: a bin with 50% of the samples becomes about 39.3 and one
// with 1% about 6.9, a ratio of under 6 instead of 50.
void bin_modify_histogram()
{
    double total = 0;
    for (float v : histogram)
        total += v;
    float lg[64];
    for (int i = 0; i < 64; ++i)
        // An empty sample has no distribution: its log histogram is flat 0
        // instead of the log of a division by zero.
        lg[i] = total > 0 ? static_cast<float>(10.0 * std::log(100.0 * histogram[i] / total + 1.0)) : 0.0f;
    smoothWeights(lg, modify_histogram);
}

void bin_modify_LapHito()
{
    const int32_t* L = LapHito;
    for (int i = 0; i < 64; ++i)
        modify_LapHito[i] =
            (L[reflect(i - 2)] + 2 * L[reflect(i - 1)] + 4 * L[i] + 2 * L[reflect(i + 1)] + L[reflect(i + 2)]) / 10;
}

void find_local_max()
{
    const float* h = modify_histogram;
    int s[64];
    // The cast drops fractions, so a height difference below 1 counts as flat and small ripples
    // raise no peaks.
    for (int i = 1; i <= 62; ++i)
        s[i] = static_cast<int>(h[i + 1] - h[i - 1]);
    s[0] = static_cast<int>(h[1] - h[0]);
    s[63] = static_cast<int>(h[63] - h[62]);
    bin_modify_slop(s);

    std::fill(std::begin(max_flag), std::end(max_flag), 0);
    // The end bins have no outer neighbour to give a slope change, so they are compared directly
    // with the two bins beside them.
    if (h[0] >= 1.0f && !(h[1] > h[0]) && !(h[2] > h[0]))
        max_flag[0] = 1;
    if (h[63] >= 1.0f && !(h[61] > h[63]) && !(h[62] > h[63]))
        max_flag[63] = 1;
    for (int i = 1; i <= 62; ++i) {
        // The slope change only locates the crest roughly; the highest bin within two on either
        // side gets the flag. Two nearby crests can therefore end up flagging the same bin.
        if (s[i] >= 0 && s[i - 1] > 0 && s[i + 1] < 0) {
            int lo = std::max(i - 2, 0), hi = std::min(i + 2, 63);
            int best = lo;
            for (int j = lo; j <= hi; ++j)
                if (h[j] >= h[best])
                    best = j;
            max_flag[best] = 1;
        }
    }
    // The loop needs a bin that is not falling between a rising and a falling one, so a crest that
    // turns directly between bins 0 and 1 is caught here.
    if (s[0] > 0 && s[1] < 0)
        max_flag[1] = 1;
    if (s[62] > 0 && s[63] < 0)
        max_flag[62] = 1;
}

// Finds the commonest Laplacian and widens a symmetric interval round it until 68% of the counted
// samples are inside. How dominant that value is, and for middling shares how wide the interval
// is, sets background, which must happen before bin_get_gray_threshold runs. The stored threshold
// is the commonest value's distance from zero: entry 33 gives 3.
void bin_get_lap_threshold(TF_THRESHOLD* threshold)
{
    int p = 0;
    long long total = 0;
    for (int i = 0; i < 60; ++i) {
        total += LAP_acc[i];
        if (LAP_acc[i] >= LAP_acc[p])
            p = i;
    }
    const long long target = static_cast<long long>(0.68 * static_cast<double>(total));
    long long covered = LAP_acc[p];
    int k = 0;
    while (covered < target && k < 60) {
        ++k;
        if (p - k >= 0)
            covered += LAP_acc[p - k];
        if (p + k <= 59)
            covered += LAP_acc[p + k];
    }
    const int width = 2 * k + 1;
    const long long share = total > 0 ? LAP_acc[p] * 100LL / total : 0;
    if (share <= 9)
        background = 2;
    else if (share <= 39)
        background = width > 20 ? 2 : 3;
    else
        background = 3;
    threshold->cLaplacian = static_cast<int8_t>(std::abs(p - 30));
}

// Reports a page whose main mass is dark with a long tail toward light. Three things must hold:
// the strongest peak is also the global maximum g, the mean is not darker than g, and the filled
// range is shorter on the dark side. With g = 10, filled bins 4 to 60 and a mean of 18, dl = 6 and
// dr = 50, so it returns 1 if bin 10 also has the best score.
int bin_Be_Reverse_Image()
{
    const int g = GetGlobalMaximumFromHistogram();
    double total = 0;
    double weighted = 0;
    for (int i = 0; i < 64; ++i) {
        total += histogram[i];
        weighted += i * static_cast<double>(histogram[i]);
    }
    const int mean = total > 0 ? static_cast<int>(weighted / total) : 0;
    int dl = 0;
    for (int i = 0; i <= g; ++i)
        if (histogram[i] > 0) {
            dl = g - i;
            break;
        }
    int dr = 0;
    for (int i = 63; i >= g; --i)
        if (histogram[i] > 0) {
            dr = i - g;
            break;
        }
    int best = -1;
    double bestScore = 0;
    for (int i = 0; i < 64; ++i) {
        // Peaks holding no more than 1/128 of the samples are ignored; on an empty sample none
        // qualifies, best stays -1 and the page is not reversed.
        if (!max_flag[i] || !(histogram[i] > total / 128))
            continue;
        const float peak = histogram[i];
        // A peak's mass includes adjoining bins as long as they hold between a quarter and all of
        // its count, so a broad hill can outscore a narrow spike.
        double sum = peak;
        for (int j = i - 1; j >= 0 && histogram[j] >= peak / 4 && histogram[j] <= peak; --j)
            sum += histogram[j];
        for (int j = i + 1; j <= 63 && histogram[j] >= peak / 4 && histogram[j] <= peak; ++j)
            sum += histogram[j];
        double score = sum * modify_histogram[i];
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best == g && mean >= g && dl < dr;
}

void bin_set_bands(TF_THRESHOLD* threshold, int darkLow, int darkHigh, int lightLow, int lightHigh)
{
    const int w = std::max(darkHigh - darkLow, lightHigh - lightLow);
    // When the gap between the bands exceeds seven times the wider one, the dark band is moved up
    // and tripled in width. Dark 40 to 52 and light 170 to 186 leave a gap of 118 > 112, so with d
    // = 12 the dark band becomes 64 to 100. darkLow has to be computed first, as it needs the old
    // darkHigh.
    if (bCreateSolidImage || lightLow - darkHigh > 7 * w) {
        const int d = darkHigh - darkLow;
        darkLow = darkHigh + d;
        darkHigh = darkHigh + 4 * d;
    }
    // Bounds past either end of the grey scale stay at that end: wrapping
    // would turn a band above white into one near black.
    auto level = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    threshold->bDarkLow = level(darkLow);
    threshold->bDarkHigh = level(darkHigh);
    threshold->bLightLow = level(lightLow);
    threshold->bLightHigh = level(lightHigh);
}

// Picks the main peak M, counts the flagged peaks up to it, and selects the two peaks between
// which the bands are laid. Returns 1 with the bands set, or 3 without touching them when the
// reverse test succeeds.
int bin_get_gray_threshold(TF_THRESHOLD* threshold, int reverseTest)
{
    int M = bin_get_mountain(0, 63);
    if (reverseTest && bin_Be_Reverse_Image())
        return 3;
    int after = 0;
    for (int i = M + 1; i <= 63; ++i)
        after += max_flag[i] != 0;
    // With two or more peaks lighter than M, M is probably not the paper, so the highest bin from
    // the next peak upward takes its place.
    if (after > 1)
        M = bin_get_mountain(nextFlagAfter(M), 63);

    int n = 0;
    for (int i = 0; i <= M; ++i)
        n += max_flag[i] != 0;
    int first = std::max(flagAtOrAbove(0), 0);

    Band dark{}, light{};
    // A single peak leaves no dark hill to measure from, so the extremes and the sign change of
    // the Laplacian profile take its place.
    if (n == 1) {
        int A = 0;
        int fb = bin_get_assumed_foreground_boundary(&A);
        dark = bin_get_Tblack_without_hill(0, A);
        light = bin_get_Twhite(fb, M);
    } else if (n == 2) {
        dark = bin_get_Tblack(first, M);
        light = bin_get_Twhite(first, M);
    } else if (n == 3) {
        int second = nextFlagAfter(first);
        if (bin_get_mountain_type(first, second, M) == 1) {
            dark = bin_get_Tblack(second, M);
            light = bin_get_Twhite(second, M);
        } else {
            dark = bin_get_Tblack(first, second);
            light = bin_get_Twhite(first, second);
        }
    } else {
        // Reached with four or more peaks, and also with none: the nearest peaks on either side of
        // the Laplacian boundary become the dark and the light one.
        int fb = bin_get_assumed_foreground_boundary();
        int l = flagAtOrBelow(fb);
        int r = flagAtOrAbove(fb);
        if (l >= 0 && r >= 0) {
            dark = bin_get_Tblack(l, r);
            light = bin_get_Twhite(l, r);
        } else {
            // Missing peaks fall back on the page's own: the main peak for a
            // second dark one, the first peak for one below the main peak.
            int next = nextFlagAfter(first);
            int below = flagAtOrBelow(M - 1);
            dark = bin_get_Tblack(first, next >= 0 ? next : M);
            light = bin_get_Twhite(below >= 0 ? below : first, M);
        }
    }
    bin_set_bands(threshold, 4 * dark.low, 4 * dark.high, 4 * light.low, 4 * light.high);
    return 1;
}

int bin_analysis_thresholding(uint8_t** gray, int width, int height, int left, int top, int right, int bottom,
                              TF_THRESHOLD* threshold, int reverseTest)
{
    bin_get_histogram(gray, width, height, left, top, right, bottom);
    bin_modify_histogram();
    bin_modify_LapHito();
    find_local_max();
    bin_get_lap_threshold(threshold);
    return bin_get_gray_threshold(threshold, reverseTest);
}

// Levels above W2 are white, below D1 black, and the rest are black when their Laplacian exceeds
// the zone value. The window's outermost pixels are not decided because their neighbours may lie
// outside the image.
void bin_get_binary_image(const PAGEIMG* page, uint8_t** gray, int left, int top, int right, int bottom,
                          const TF_THRESHOLD* threshold, int smoothing)
{
    const int x0 = left + 1, x1 = right - 1;
    const int y0 = top + 1, y1 = bottom - 1;
    if (x0 > x1 || y0 > y1)
        return;
    const int span = x1 - x0 + 1;
    const int T0 = threshold->cLaplacian;
    const int D1 = threshold->bDarkLow, D2 = threshold->bDarkHigh;
    const int W1 = threshold->bLightLow, W2 = threshold->bLightHigh;
    const bool zones = !bCreateSolidImage && T0 > 0;
    // Laplacian threshold by grey level over the undecided range.
    int zone[256];
    // With D1 = 40, D2 = 60, W1 = 120, W2 = 140 and T0 = 3, a flat area of level 50 is black since
    // 0 > -8, level 90 needs a Laplacian of at least 4 and level 130 at least 9. Solid images, or
    // T0 = 0, use 0 throughout.
    for (int g = 0; g < 256; ++g)
        zone[g] = !zones ? 0 : g < D2 ? -8 : g <= W1 ? T0 : 8;

    // Decisions before smoothing for rows y - 1, y, y + 1; rows outside the
    // written area stay white (0).
    std::vector<uint8_t> rows(3 * static_cast<size_t>(span + 2), 0);
    // A ring of three rows: deciding row y + 1 overwrites row y - 2, which smoothing no longer
    // needs. Smoothing must read these raw decisions, so its output goes to a separate buffer.
    auto rowOf = [&](int y) { return &rows[static_cast<size_t>((y - y0 + 3) % 3) * (span + 2) + 1]; };
    auto decide = [&](int y, uint8_t* out) {
        const uint8_t* g = gray[y];
        const uint8_t* up = gray[y - 1];
        const uint8_t* down = gray[y + 1];
        for (int x = x0; x <= x1; ++x) {
            int v = g[x];
            uint8_t black;
            if (v > W2)
                black = 0;
            else if (v < D1)
                black = 1;
            else
                black = up[x] + down[x] + g[x - 1] + g[x + 1] - 4 * v > zone[v];
            out[x - x0] = black;
        }
    };
    std::vector<uint8_t> blank(static_cast<size_t>(span + 2), 0);
    std::vector<uint8_t> result(static_cast<size_t>(span));

    decide(y0, rowOf(y0));
    for (int y = y0; y <= y1; ++y) {
        if (y + 1 <= y1)
            decide(y + 1, rowOf(y + 1));
        MyShowPercent(y, 1);
        const uint8_t* cur = rowOf(y);
        const uint8_t* up = y - 1 >= y0 ? rowOf(y - 1) : blank.data() + 1;
        const uint8_t* down = y + 1 <= y1 ? rowOf(y + 1) : blank.data() + 1;
        if (smoothing) {
            for (int i = 0; i < span; ++i) {
                int n = up[i] + down[i] + (i > 0 ? cur[i - 1] : 0) + (i + 1 < span ? cur[i + 1] : 0);
                // A black pixel needs two black neighbours to stay and a white one needs three to
                // turn black. Single specks vanish and one-pixel holes fill; the end pixel of a
                // one-pixel line, with one neighbour, is removed.
                result[static_cast<size_t>(i)] = cur[i] ? n >= 2 : n >= 3;
            }
        } else {
            std::copy(cur, cur + span, result.begin());
        }
        // Clearing follows smoothing so that black pixels beside a region cannot fill pixels back
        // in inside it.
        if (bClaerImageRegion) {
            if (const uint8_t* mask = bin_get_mask_of_valid_interval(y, x0, x1))
                for (int i = 0; i < span; ++i)
                    if (!mask[x0 + i])
                        result[static_cast<size_t>(i)] = 0;
        }
        uint8_t* bits = bankRow(page->nBinHandle, y);
        if (!bits)
            continue;
        // The loop below only sets bits, so old content has to be cleared first, in whole bytes:
        // x0 = 1 and x1 = 98 clear bytes 0 to 12.
        std::memset(bits + x0 / 8, 0, static_cast<size_t>(x1 / 8 - x0 / 8 + 1));
        for (int i = 0; i < span; ++i)
            if (result[static_cast<size_t>(i)]) {
                int x = x0 + i;
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                bits[x >> 3] |= static_cast<uint8_t>(0x80u >> (x & 7));
            }
    }
}

} // namespace binarizer

using namespace binarizer;

extern "C" {

int RegisterImgPercentCallbackFunc(IMG_PERCENT_CALLBACK callback)
{
    ImgShowPercent = callback;
    // The second copy lets EnableImgPercentCallbackFunc restore the callback after it has been
    // disabled.
    ImgShowPercentBackup = callback;
    return 1;
}

int DisableImgPercentCallbackFunc(void)
{
    ImgShowPercent = nullptr;
    return 1;
}

int EnableImgPercentCallbackFunc(void)
{
    ImgShowPercent = ImgShowPercentBackup;
    return 1;
}

int BeAuthorizedMethod(int method)
{
    return method == BIN_METHOD_HISTOGRAM || method == BIN_METHOD_SCANNER || method == BIN_METHOD_WEBCAM
           || method == BIN_METHOD_ADAPTIVE_WEBCAM;
}

// Returns 0 for a null page, a page kind other than 4, a missing binary bank, an empty size or a
// failed allocation, and 1 otherwise, even if windows were skipped as too small. Without a window
// list the whole page is one window.
int ImgOpenGrayImage(const char* /*path*/, PAGEIMG* page, TF_COORD* windows, int windowCount, TF_COORD* regions,
                     int regionCount, int clearFlag, int solidFlag)
{
    if (!page)
        return 0;
    ShowPercent(0, 0, 16);
    TF_THRESHOLD threshold{};
    if (page->nImageKind != 4) {
        ErrorMessage("Only pages held in memory banks can be binarized. (kind: %d)", page->nImageKind);
        return 0;
    }
    // The binary bank bounds what can be written.
    int rowBytes = 0, bankRows = 0;
    if (!bankExtent(page->nBinHandle, rowBytes, bankRows)) {
        ErrorMessage("Not allocated handle. (hd=%d)", page->nBinHandle);
        return 0;
    }
    // The page header may claim more than the bank holds, so the smaller extent limits every later
    // write.
    const int width = std::min(static_cast<int>(page->wWidth), rowBytes * 8);
    const int height = std::min(static_cast<int>(page->wHeight), bankRows);
    if (width <= 0 || height <= 0)
        return 0;

    setRegions(regions, regionCount, width);
    // Depends on setRegions having run, because it reads the region count set there.
    bClaerImageRegion = clearFlag != 0 && bin_img_win_no > 0;
    bCreateSolidImage = solidFlag;

    std::vector<TF_COORD> list;
    if (windows && windowCount > 0)
        list.assign(windows, windows + windowCount);
    else
        list.push_back({0, 0, width - 1, height - 1});
    bin_win_no = static_cast<int32_t>(list.size());

    MatrixHolder<uint8_t> gray(page->wHeight, page->wWidth);
    if (!gray) {
        ErrorMessage("Not enough memory for the grey page. (%d x %d)", page->wWidth, page->wHeight);
        freeRegions();
        return 0;
    }
    PrepareGrayImage(page, gray.get());

    const int count = static_cast<int>(list.size());
    for (int k = 0; k < count; ++k) {
        int left = std::max(list[static_cast<size_t>(k)].left, 0);
        int right = std::min(list[static_cast<size_t>(k)].right, width - 1);
        int bottom = std::min(list[static_cast<size_t>(k)].bottom, height - 1);
        // The top row is rounded down to a multiple of 3, so 10 becomes 9.
        int top = std::max(list[static_cast<size_t>(k)].top, 0) / 3 * 3;
        if (!(right - left > 2 && bottom - top > 2))
            continue;
        bin_cur_pos = k * 100 / count;
        bin_cur_height = bottom - top + 1;
        // Result 3 means the grey values must be complemented first. The histogram and peaks then
        // describe the old values, so the analysis is repeated, with the reverse test off so that
        // it cannot return 3 again.
        if (bin_analysis_thresholding(gray.get(), width, height, left, top, right, bottom, &threshold, 1) == 3) {
            ImageComplement(gray.get(), page->wHeight, page->wWidth, nullptr);
            bin_analysis_thresholding(gray.get(), width, height, left, top, right, bottom, &threshold, 0);
        }
        bin_get_binary_image(page, gray.get(), left, top, right, bottom, &threshold, 1);
    }
    freeRegions();
    return 1;
}

int ImgCalculateBinaryImage(PAGEIMG* page, int method, int clearFlag, TF_PARAM* param)
{
    if (!page || !param)
        return 0;
    if (!BeAuthorizedMethod(method)) {
        ErrorMessage("Unauthorized auto-thresholding method. (method: %x)", method);
        return 0;
    }
    ShowPercent(0, 0, 16);
    bClaerImageRegion = clearFlag;
    bCreateSolidImage = param->nSolid;

    std::vector<TF_COORD> windows;
    if (param->lpWindow && param->nWindow > 0)
        windows.assign(param->lpWindow, param->lpWindow + param->nWindow);
    else
        windows.push_back({0, 0, page->wWidth - 1, page->wHeight - 1});

    // The caller's own window list is passed on, since ImgOpenGrayImage supplies its own
    // whole-page default; the local list serves the other methods.
    if (method == BIN_METHOD_HISTOGRAM)
        return ImgOpenGrayImage(nullptr, page, param->lpWindow, param->nWindow, param->lpImgWin, param->nImgWin,
                                clearFlag, param->nSolid);
    return AutoThresholdByQuadeMathod(page, clearFlag, windows.data(), static_cast<int>(windows.size()), method);
}

// Writes the arrays of the latest analysis, one labelled line each, so it is meaningful only after
// an analysis has run. The name argument is ignored.
int SaveInternalInformationToFile(const char* /*name*/, const TF_THRESHOLD* threshold)
{
    if (!threshold)
        return 0;
    // Never follow a link planted at the fixed name.
    std::string path = std::string(P_tmpdir) + "/profile.csv";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    FILE* f = fdopen(fd, "w");
    if (!f) {
        // Once fdopen succeeds, the stream owns the descriptor and fclose closes it; only on this
        // path must it be closed by hand.
        close(fd);
        return 0;
    }
    for (int i = 0; i < 64; ++i)
        std::fprintf(f, "%8d,   ", i);
    std::fputs("     Index\n", f);
    for (float v : histogram)
        std::fprintf(f, "%8.1f,   ", static_cast<double>(v));
    std::fputs(" Histogram\n", f);
    for (float v : modify_histogram)
        std::fprintf(f, "%8.1f,   ", static_cast<double>(v));
    std::fputs("   MdyHito\n", f);
    for (int i = 0; i < 64; ++i)
        std::fprintf(f, "%8.1f,   ", max_flag[i] ? static_cast<double>(modify_histogram[i]) : 0.0);
    std::fputs("  LocalMax\n", f);
    for (int v : LAP_acc)
        std::fprintf(f, "%8d,   ", v);
    std::fputs(" Laplacian\n", f);
    // Grey levels are turned back into bins so that each band limit lines up with its histogram
    // column.
    const int bounds[4] = {threshold->bDarkLow / 4, threshold->bDarkHigh / 4, threshold->bLightLow / 4,
                           threshold->bLightHigh / 4};
    for (int i = 0; i < 60; ++i) {
        bool marked = std::find(std::begin(bounds), std::end(bounds), i) != std::end(bounds);
        std::fprintf(f, "%8.1f,   ", marked ? static_cast<double>(modify_histogram[i]) : 0.0);
    }
    std::fputs(" Threshold\n", f);
    for (int v : modify_LapHito)
        std::fprintf(f, "%8d,   ", v);
    std::fputs("   LapHito\n", f);
    // Buffered output may not reach the disk until the stream is closed, so a failure there also
    // gives 0.
    return std::fclose(f) == 0 ? 1 : 0;
}

} // extern "C"
