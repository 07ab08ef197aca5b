#include "libs/glyphon/Kernel/preprocess/GrayImage.h"

#include "libs/glyphon/Kernel/preprocess/BinarizerInternal.h"

#include "libs/glyphon/Kernel/MemBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace binarizer {

// The rows of a bank that are really there, with their byte size; false when
// the handle names no bank.
bool bankExtent(int handle, int& rowBytes, int& rows)
{
    if (handle <= 0 || handle == MEM_BANK_RESERVED_HANDLE || handle >= MEM_BANK_HANDLES
        || AllocatedHandle[handle] != 1)
        return false;
    const MEM_BANK_INFO* info = mem_bank_info(handle);
    if (!info || !info->lpChunkTable)
        return false;
    rowBytes = info->nRecordSize;
    rows = info->nRecordCount;
    return rowBytes > 0 && rows > 0;
}

uint8_t* bankRow(int handle, int row)
{
    return static_cast<uint8_t*>(mem_get_bank(handle, row, nullptr, 1));
}

bool clipRect(const TF_COORD* rect, int width, int height, int& left, int& top, int& right, int& bottom)
{
    left = rect ? std::max(rect->left, 0) : 0;
    top = rect ? std::max(rect->top, 0) : 0;
    right = rect ? std::min(rect->right, width - 1) : width - 1;
    bottom = rect ? std::min(rect->bottom, height - 1) : height - 1;
    return left <= right && top <= bottom;
}

RoundedDivider::RoundedDivider(int c)
    : count(c)
{
    // floor(n / d) == (n * m) >> 40 with m = ceil(2^40 / d) holds while
    // n * d < 2^40; here n <= 511 count and d = 2 count.
    exact = count > 0 && count < 32768;
    if (exact) {
        uint64_t d = 2ull * static_cast<uint64_t>(count);
        multiplier = ((1ull << 40) + d - 1) / d;
    }
}

FloatRoundedDivider::FloatRoundedDivider(int c)
    : count(c)
{
    exact = count > 0 && count <= kMostFloatDividedCount;
    if (exact)
        reciprocal = std::nextafter(1.0f / static_cast<float>(2 * count), 1.0f);
}

DoubleRoundedDivider::DoubleRoundedDivider(int c)
    : count(c)
{
    exact = c > 0 && c <= kMostDoubleDividedCount;
    if (exact)
        reciprocal = std::nextafter(1.0 / (2.0 * c), 1.0);
}

uint8_t zeroBytesAsBits(const uint8_t* bytes)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    // Multiplied by this, the lowest bit of byte i of a word goes to bit
    // 63 - i, and no two products overlap there.
    constexpr uint64_t kGather = 0x8040201008040201ull;
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    // Top bit of each byte set where the byte is zero: adding 0x7F to its
    // low seven bits reaches the top bit unless all are clear, and the
    // byte's own top bit is taken in beside it.
    const uint64_t zero = ~(((word & kLow7) + kLow7) | word | kLow7);
    return static_cast<uint8_t>(((zero >> 7) * kGather) >> 56);
}

namespace {

// The rounded mean of a window of `count` pixels, for a row of window sums:
// the cheapest exact division the count allows, one chosen for all.
class WindowMean {
public:
    explicit WindowMean(int count)
        : count_(count), divide_(count), divideFloat_(count), divideDouble_(count)
    {
    }
    void operator()(const int32_t* sums, uint8_t* out, int n) const
    {
        if (divideFloat_.exact) {
            for (int x = 0; x < n; ++x)
                out[x] = divideFloat_(sums[x]);
        } else if (divideDouble_.exact) {
            for (int x = 0; x < n; ++x)
                out[x] = divideDouble_(sums[x]);
        } else if (divide_.exact) {
            for (int x = 0; x < n; ++x)
                out[x] = divide_(sums[x]);
        } else {
            for (int x = 0; x < n; ++x)
                out[x] = Average(sums[x], count_);
        }
    }

private:
    int count_;
    RoundedDivider divide_;
    FloatRoundedDivider divideFloat_;
    DoubleRoundedDivider divideDouble_;
};

#if defined(__SSE2__)
// The window sums of eight windows in turn: each the one before it plus its
// difference (eight 16-bit lanes, entering less leaving), written to `out`
// as 32-bit sums; `sum` holds the last sum before them in every lane and
// then the last of them. The same integer sums as adding one at a time.
inline void addRunningSums(__m128i differences, __m128i& sum, int32_t* out)
{
    auto runningOf = [&sum](__m128i four) {
        four = _mm_add_epi32(four, _mm_slli_si128(four, 4));
        four = _mm_add_epi32(four, _mm_slli_si128(four, 8));
        four = _mm_add_epi32(four, sum);
        sum = _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 3));
        return four;
    };
    // Sign-extended to 32 bits: each 16-bit lane doubled, shifted back.
    const __m128i low = runningOf(_mm_srai_epi32(_mm_unpacklo_epi16(differences, differences), 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
    const __m128i high = runningOf(_mm_srai_epi32(_mm_unpackhi_epi16(differences, differences), 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), high);
}

// The sums of the pairs of bytes at `at` (eight pairs) as 16-bit lanes.
inline __m128i pairSums(const uint8_t* at)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_add_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(v, 8));
}
#endif

} // namespace

bool SmoothEvenSamples(uint8_t** source, int width, int height, int window, uint8_t** target)
{
    if (!source || !target || width <= 0 || height <= 0 || window <= 0 || (window & 1) == 0)
        return false;
    const int margin = window / 2;
    const int samples = (width + 1) / 2;
    std::vector<int> rowIndex(static_cast<size_t>(height) + 2 * static_cast<size_t>(margin));
    PrepareIndexArray(rowIndex.data(), height, margin);
    // A source row with its edge pixels repeated `margin` times on each side;
    // the window of sample X starts at padded pixel 2 X.
    std::vector<uint8_t> padded(static_cast<size_t>(width) + 2 * static_cast<size_t>(margin));
    // Horizontal sums at the samples of the last `window` padded rows, slot p % window.
    std::vector<int32_t> ring(static_cast<size_t>(samples) * static_cast<size_t>(window));
    std::vector<int32_t> columnSum(static_cast<size_t>(samples), 0);
    std::vector<uint8_t> means(static_cast<size_t>(samples));

    // The window moves two pixels from one sample to the next: two enter,
    // two leave. The last sample's window ends on the padded row's last pixel.
    auto horizontalSums = [&](int row, int32_t* out) {
        const uint8_t* src = source[row];
        std::memset(padded.data(), src[0], static_cast<size_t>(margin));
        std::memcpy(padded.data() + margin, src, static_cast<size_t>(width));
        std::memset(padded.data() + margin + width, src[width - 1], static_cast<size_t>(margin));
        const uint8_t* p = padded.data();
        int32_t s = 0;
        for (int k = 0; k < window; ++k)
            s += p[k];
        out[0] = s;
        int X = 1;
#if defined(__SSE2__)
        // Eight samples at a time: the pairs that enter and leave their
        // windows, the running sum carried across lanes.
        constexpr int kSamplesAtOnce = 8;
        __m128i sum = _mm_set1_epi32(s);
        for (; X + kSamplesAtOnce <= samples; X += kSamplesAtOnce)
            addRunningSums(_mm_sub_epi16(pairSums(p + 2 * X + window - 2), pairSums(p + 2 * X - 2)), sum, out + X);
        s = _mm_cvtsi128_si32(sum);
#endif
        for (; X < samples; ++X) {
            const int x = 2 * X;
            s += p[x + window - 2] + p[x + window - 1] - p[x - 2] - p[x - 1];
            out[X] = s;
        }
    };

    for (int p = 0; p < window; ++p) {
        int32_t* slot = ring.data() + static_cast<size_t>(p) * samples;
        horizontalSums(rowIndex[p], slot);
        for (int X = 0; X < samples; ++X)
            columnSum[X] += slot[X];
    }
    const WindowMean mean(window * window);
    for (int y = 0;; ++y) {
        if (y % 2 == 0) {
            mean(columnSum.data(), means.data(), samples);
            uint8_t* out = target[y];
            for (int X = 0; X < samples; ++X)
                out[2 * X] = means[X];
        }
        if (y + 1 >= height)
            break;
        // Slide the vertical window: padded row y leaves, y + window enters.
        int32_t* slot = ring.data() + static_cast<size_t>(y % window) * samples;
        for (int X = 0; X < samples; ++X)
            columnSum[X] -= slot[X];
        horizontalSums(rowIndex[y + window], slot);
        for (int X = 0; X < samples; ++X)
            columnSum[X] += slot[X];
    }
    return true;
}

} // namespace binarizer

using namespace binarizer;

extern "C" {

namespace {

// A colour pixel's grey: its three bytes weighed, over the weights' sum.
constexpr unsigned kBlueWeight = 11, kGreenWeight = 59, kRedWeight = 30;
constexpr unsigned kWeightSum = kBlueWeight + kGreenWeight + kRedWeight;

#if defined(__SSE2__)
// The weighed sum is at most 255 * kWeightSum, within 16 bits, where
// (sum * kHundredthScale) >> kHundredthShift is sum / kWeightSum exactly
// (every sum checked by the tests).
constexpr int kHundredthScale = 20972, kHundredthShift = 21;
static_assert(kWeightSum == 100 && 255 * kWeightSum < (1 << 15));

// The grey of the row's pixels four at a time, eight while two fours fit,
// as far as 16 bytes can be read from each four's first; the count converted.
int convertColourPixelsByFours(const uint8_t* source, uint8_t* target, int stride, int count)
{
    constexpr int kFour = 4, kEight = 8, kLoadBytes = 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_setr_epi16(kBlueWeight, kGreenWeight, kRedWeight, 0, kBlueWeight, kGreenWeight,
                                           kRedWeight, 0);
    const __m128i scale = _mm_set1_epi16(static_cast<short>(kHundredthScale));
    const long long rowBytes = static_cast<long long>(count) * stride;
    // The weighed sums of the four pixels from `at`, in 32-bit lanes.
    auto sumsOfFour = [&](const uint8_t* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Each pixel's bytes at the start of a 32-bit lane of its own.
        __m128i pixels = bytes;
        if (stride == 3)
            pixels = _mm_unpacklo_epi64(_mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3)),
                                        _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9)));
        // Pairs (blue and green, red and nothing) weighed, then added.
        const __m128i first = _mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), weights);
        const __m128i second = _mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), weights);
        const __m128i firstSums = _mm_add_epi32(first, _mm_srli_epi64(first, 32));
        const __m128i secondSums = _mm_add_epi32(second, _mm_srli_epi64(second, 32));
        return _mm_unpacklo_epi64(_mm_shuffle_epi32(firstSums, _MM_SHUFFLE(3, 1, 2, 0)),
                                  _mm_shuffle_epi32(secondSums, _MM_SHUFFLE(3, 1, 2, 0)));
    };
    // The sums (at most 16 bits each) over a hundred, as bytes.
    auto greyOf = [&](__m128i sums16) {
        const __m128i grey = _mm_srli_epi16(_mm_mulhi_epu16(sums16, scale), kHundredthShift - 16);
        return _mm_packus_epi16(grey, grey);
    };
    const size_t step = static_cast<size_t>(stride);
    int x = 0;
    for (; static_cast<long long>(x + kFour) * stride + kLoadBytes <= rowBytes; x += kEight) {
        const uint8_t* at = source + static_cast<size_t>(x) * step;
        const __m128i sums = _mm_packs_epi32(sumsOfFour(at), sumsOfFour(at + kFour * step));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + x), greyOf(sums));
    }
    for (; static_cast<long long>(x) * stride + kLoadBytes <= rowBytes; x += kFour) {
        const __m128i sums = sumsOfFour(source + static_cast<size_t>(x) * step);
        const int four = _mm_cvtsi128_si32(greyOf(_mm_packs_epi32(sums, sums)));
        std::memcpy(target + x, &four, kFour);
    }
    return x;
}

// The grey of the records' pixels eight at a time (four bytes each: pad,
// red, green, blue, each record's bytes at the start of a 32-bit lane), as
// far as whole eights go; the count converted. The pairs (pad and red,
// green and blue) weighed in 32-bit lanes fit 16 bits; packed, a second
// weighing by ones adds each pixel's pair: the same sums as above.
int convertRecordsByEights(const uint8_t* records, uint8_t* target, int count)
{
    constexpr int kEight = 8, kRecordBytes = 4;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_setr_epi16(0, kRedWeight, kGreenWeight, kBlueWeight, 0, kRedWeight, kGreenWeight,
                                           kBlueWeight);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i scale = _mm_set1_epi16(static_cast<short>(kHundredthScale));
    // The weighed sums of the four records from `at`, in 32-bit lanes.
    auto sumsOfFour = [&](const uint8_t* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weights),
                                              _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weights));
        return _mm_madd_epi16(pairs, ones);
    };
    int x = 0;
    for (; x + kEight <= count; x += kEight) {
        const uint8_t* at = records + static_cast<size_t>(x) * kRecordBytes;
        const __m128i sums = _mm_packs_epi32(sumsOfFour(at), sumsOfFour(at + 4 * kRecordBytes));
        const __m128i grey = _mm_srli_epi16(_mm_mulhi_epu16(sums, scale), kHundredthShift - 16);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + x), _mm_packus_epi16(grey, grey));
    }
    return x;
}
#endif

} // namespace

int ConvertColorRecordsToGray(const uint8_t* padRedGreenBlue, uint8_t* target, int count)
{
    if (!padRedGreenBlue || !target || count <= 0)
        return 0;
    constexpr size_t kRecordBytes = 4;
    int x = 0;
#if defined(__SSE2__)
    x = convertRecordsByEights(padRedGreenBlue, target, count);
#endif
    for (; x < count; ++x) {
        const uint8_t* record = padRedGreenBlue + static_cast<size_t>(x) * kRecordBytes;
        const unsigned v = kBlueWeight * record[3] + kGreenWeight * record[2] + kRedWeight * record[1];
        target[x] = static_cast<uint8_t>(v / kWeightSum);
    }
    return 1;
}

int ConvertColorImageToGray(const uint8_t* source, uint8_t* target, int bitsPerPixel, int count)
{
    if (!source || !target || count <= 0)
        return 0;
    if (bitsPerPixel == 8) {
        std::memcpy(target, source, static_cast<size_t>(count));
        return 1;
    }
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return 0;
    const int stride = bitsPerPixel / 8;
    int x = 0;
#if defined(__SSE2__)
    x = convertColourPixelsByFours(source, target, stride, count);
    source += static_cast<size_t>(x) * static_cast<size_t>(stride);
#endif
    for (; x < count; ++x, source += stride) {
        unsigned v = kBlueWeight * source[0] + kGreenWeight * source[1] + kRedWeight * source[2];
        target[x] = static_cast<uint8_t>(v / kWeightSum);
    }
    return 1;
}

int CountGreyLevels(const uint8_t* row, int count, uint64_t* levels)
{
    if (!row || !levels || count < 0)
        return 0;
    // A text page is mostly paper of a level or two: counted into one table,
    // each pixel would wait for the count the one before it stored. Tables
    // taken in turn keep that many counts going at once.
    constexpr int kTables = 4, kLevels = 256;
    std::array<std::array<uint32_t, kLevels>, kTables> tables{};
    int x = 0;
#if defined(__SSE2__)
    // The paper's flat stretches, sixteen pixels of one level, are counted
    // at once (a blurred or resampled one-bit page is one level away from
    // its ink); other stretches a pixel at a time, as below.
    constexpr int kRunPixels = 16;
    constexpr int kAllSame = (1 << kRunPixels) - 1;
    for (; x + kRunPixels <= count; x += kRunPixels) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i first = _mm_set1_epi8(static_cast<char>(row[x]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, first)) == kAllSame) {
            tables[0][row[x]] += kRunPixels;
            continue;
        }
        for (int k = 0; k < kRunPixels; k += kTables)
            for (int t = 0; t < kTables; ++t)
                ++tables[static_cast<size_t>(t)][row[x + k + t]];
    }
#endif
    for (; x + kTables <= count; x += kTables)
        for (int t = 0; t < kTables; ++t)
            ++tables[static_cast<size_t>(t)][row[x + t]];
    for (; x < count; ++x)
        ++tables[0][row[x]];
    for (int level = 0; level < kLevels; ++level) {
        uint64_t sum = 0;
        for (const auto& table : tables)
            sum += table[static_cast<size_t>(level)];
        levels[level] += sum;
    }
    return 1;
}

namespace {

constexpr int kWordPixels = 64, kComparedPixels = 16;

// The word's bits in the opposite order: a vector compare gives the first
// pixel in the lowest bit, a one-bit row holds it in the highest.
uint64_t reversedWord(uint64_t w)
{
    w = __builtin_bswap64(w);
    w = ((w >> 1) & 0x5555555555555555u) | ((w & 0x5555555555555555u) << 1);
    w = ((w >> 2) & 0x3333333333333333u) | ((w & 0x3333333333333333u) << 2);
    return ((w >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((w & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

} // namespace

int PackAtOrBelow(const uint8_t* row, int count, int level, uint64_t* words)
{
    if (!row || !words || count < 0)
        return 0;
    constexpr int kWhite = 255;
    level = std::min(level, kWhite);
    int x = 0;
    size_t w = 0;
#if defined(__SSE2__)
    if (level >= 0) {
        // At or below the level: the lesser of the two is the pixel.
        const __m128i cut = _mm_set1_epi8(static_cast<char>(level));
        for (; x + kWordPixels <= count; x += kWordPixels, ++w) {
            uint64_t firstLowest = 0;
            for (int k = 0; k < kWordPixels; k += kComparedPixels) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + k));
                const auto at = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, cut), v)));
                firstLowest |= uint64_t{at} << k;
            }
            words[w] = reversedWord(firstLowest);
        }
    }
#endif
    for (; x < count; x += kWordPixels, ++w) {
        const int end = std::min(count, x + kWordPixels);
        uint64_t word = 0;
        for (int i = x; i < end; ++i)
            word |= uint64_t{row[i] <= level} << (kWordPixels - 1 - (i - x));
        words[w] = word;
    }
    return 1;
}

int PrepareGrayImage(const PAGEIMG* page, uint8_t** gray)
{
    if (!page || !gray)
        return 0;
    int bits = page->bFiBit;
    if (bits != 8 && bits != 24 && bits != 32)
        return 0;
    int width = page->wWidth;
    int height = page->wHeight;
    int rowBytes = 0;
    int rows = 0;
    if (!bankExtent(page->nRawHandle, rowBytes, rows))
        return 0;
    // A raw bank narrower or shorter than the page would be read past its end.
    if (static_cast<long long>(rowBytes) < static_cast<long long>(width) * (bits / 8) || rows < height)
        return 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bankRow(page->nRawHandle, y);
        if (!row || !ConvertColorImageToGray(row, gray[y], bits, width))
            return 0;
    }
    return 1;
}

int ImageComplement(uint8_t** matrix, int height, int width, const TF_COORD* rect)
{
    if (!matrix)
        return 0;
    int left, top, right, bottom;
    if (!clipRect(rect, width, height, left, top, right, bottom))
        return 1;
    for (int y = top; y <= bottom; ++y) {
        uint8_t* row = matrix[y];
        for (int x = left; x <= right; ++x)
            row[x] = static_cast<uint8_t>(255 - row[x]);
    }
    return 1;
}

#if defined(__SSE2__)
namespace {

// Each byte with its bits in the opposite order: a vector compare gives the
// first pixel in the lowest bit, a one-bit row holds it in the highest.
constexpr std::array<uint8_t, 256> kReversedBits = [] {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b >> i & 1)
                table[static_cast<size_t>(b)] |= static_cast<uint8_t>(0x80 >> i);
    return table;
}();
constexpr int kWidePixels = 16;

} // namespace
#endif

int TransferGrayBufferToBinaryBank(const PAGEIMG* page, uint8_t** matrix, const TF_COORD* rect, int T)
{
    if (!page || page->nBinHandle == 0)
        return 0;
    if (!matrix)
        return 0;
    int rowBytes = 0;
    int rows = 0;
    if (!bankExtent(page->nBinHandle, rowBytes, rows))
        return 0;
    // Never write past the bank: its rows bound the page's.
    int width = std::min(static_cast<int>(page->wWidth), rowBytes * 8);
    int height = std::min(static_cast<int>(page->wHeight), rows);
    int left, top, right, bottom;
    if (!clipRect(rect, width, height, left, top, right, bottom))
        return 1;
    for (int y = top; y <= bottom; ++y) {
        uint8_t* bits = bankRow(page->nBinHandle, y);
        const uint8_t* gray = matrix[y];
        int x = left;
        // Leading part of a byte, bit by bit.
        for (; x <= right && (x & 7) != 0; ++x) {
            uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
            if (gray[x] < T)
                bits[x >> 3] |= mask;
            else
                bits[x >> 3] &= static_cast<uint8_t>(~mask);
        }
        // Whole bytes; eight at a time when black is exactly 0, as the
        // binarizer hands its pages over.
        if (T == 1) {
#if defined(__SSE2__)
            // Sixteen pixels, two bytes of bits, per vector compare.
            for (; x + kWidePixels - 1 <= right; x += kWidePixels) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gray + x));
                const auto zero = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
                bits[x >> 3] = kReversedBits[zero & 0xFFu];
                bits[(x >> 3) + 1] = kReversedBits[zero >> 8];
            }
#endif
            for (; x + 7 <= right; x += 8)
                bits[x >> 3] = zeroBytesAsBits(gray + x);
        }
        for (; x + 7 <= right; x += 8) {
            const uint8_t* g = gray + x;
            unsigned b = 0;
            for (int k = 0; k < 8; ++k)
                b = (b << 1) | (g[k] < T ? 1u : 0u);
            bits[x >> 3] = static_cast<uint8_t>(b);
        }
        for (; x <= right; ++x) {
            uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
            if (gray[x] < T)
                bits[x >> 3] |= mask;
            else
                bits[x >> 3] &= static_cast<uint8_t>(~mask);
        }
    }
    return 1;
}

int PrepareIndexArray(int* index, int n, int margin)
{
    if (!index)
        return 0;
    int k = 0;
    for (int i = 0; i < margin; ++i)
        index[k++] = 0;
    for (int i = 0; i < n; ++i)
        index[k++] = i;
    for (int i = 0; i < margin; ++i)
        index[k++] = n - 1;
    return 1;
}

uint8_t Average(int sum, int count)
{
    double v = std::trunc(static_cast<double>(sum) / count + 0.5);
    return static_cast<uint8_t>(static_cast<long long>(v) & 0xFF);
}

int Round(double value)
{
    return static_cast<int>(std::round(value));
}

int SmoothBySimpleBlur(uint8_t** source, int width, int height, int windowWidth, int windowHeight, uint8_t** target)
{
    if (!source || !target || width <= 0 || height <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return 0;
    if ((windowWidth & 1) == 0 || (windowHeight & 1) == 0)
        return 0;
    const int mx = windowWidth / 2;
    const int my = windowHeight / 2;
    std::vector<int> rowIndex(static_cast<size_t>(height) + 2 * static_cast<size_t>(my));
    PrepareIndexArray(rowIndex.data(), height, my);

    // A source row with its edge pixels repeated mx times on each side.
    std::vector<uint8_t> padded(static_cast<size_t>(width) + 2 * static_cast<size_t>(mx));
    // Horizontal sums of the last windowHeight padded rows, slot p % windowHeight.
    std::vector<int32_t> ring(static_cast<size_t>(width) * static_cast<size_t>(windowHeight));
    std::vector<int32_t> columnSum(static_cast<size_t>(width), 0);

    auto horizontalSums = [&](int row, int32_t* out) {
        const uint8_t* src = source[row];
        std::memset(padded.data(), src[0], static_cast<size_t>(mx));
        std::memcpy(padded.data() + mx, src, static_cast<size_t>(width));
        std::memset(padded.data() + mx + width, src[width - 1], static_cast<size_t>(mx));
        const uint8_t* p = padded.data();
        int32_t s = 0;
        for (int k = 0; k < windowWidth; ++k)
            s += p[k];
        out[0] = s;
        int x = 1;
#if defined(__SSE2__)
        // Eight pixels at a time: the pixels that enter and leave their
        // windows, the running sum carried across lanes.
        constexpr int kPixelsAtOnce = 8;
        const __m128i none = _mm_setzero_si128();
        __m128i sum = _mm_set1_epi32(s);
        for (; x + kPixelsAtOnce <= width; x += kPixelsAtOnce) {
            const __m128i entering =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + x + windowWidth - 1)), none);
            const __m128i leaving = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + x - 1)), none);
            binarizer::addRunningSums(_mm_sub_epi16(entering, leaving), sum, out + x);
        }
        s = _mm_cvtsi128_si32(sum);
#endif
        for (; x < width; ++x) {
            s += p[x + windowWidth - 1] - p[x - 1];
            out[x] = s;
        }
    };

    for (int p = 0; p < windowHeight; ++p) {
        int32_t* slot = ring.data() + static_cast<size_t>(p) * width;
        horizontalSums(rowIndex[p], slot);
        for (int x = 0; x < width; ++x)
            columnSum[x] += slot[x];
    }

    const WindowMean mean(windowWidth * windowHeight);
    for (int y = 0;; ++y) {
        mean(columnSum.data(), target[y], width);
        if (y + 1 >= height)
            break;
        // Slide the vertical window: padded row y leaves, y + windowHeight enters.
        int32_t* slot = ring.data() + static_cast<size_t>(y % windowHeight) * width;
        for (int x = 0; x < width; ++x)
            columnSum[x] -= slot[x];
        horizontalSums(rowIndex[y + windowHeight], slot);
        for (int x = 0; x < width; ++x)
            columnSum[x] += slot[x];
    }
    return 1;
}

uint8_t GetGlobalMean(uint8_t** matrix, int width, int height, int x, int y, int xStep, int yStep, int k)
{
    long long sum = 0;
    int n = 0;
    for (int dy = -k; dy <= k; ++dy) {
        int r = std::clamp(y + dy * yStep, 0, height - 1);
        for (int dx = -k; dx <= k; ++dx) {
            int c = std::clamp(x + dx * xStep, 0, width - 1);
            sum += matrix[r][c];
            ++n;
        }
    }
    return static_cast<uint8_t>((sum / n) & 0xFF);
}

int Despeckle(uint8_t** matrix, int width, int height)
{
    if (!matrix || width < 3 || height < 3)
        return 1;
    // The pass decides on the image as it was: keep the unmodified rows y - 1
    // and y while row y is rewritten. A white pixel none of whose eight
    // neighbours is white turns black, a black one all of whose neighbours
    // are white turns white; the rest keep their value. Every pixel of a row
    // is decided the same branch-free way.
    constexpr uint8_t kWhite = 255, kBlack = 0;
    std::vector<uint8_t> above(matrix[0], matrix[0] + width);
    std::vector<uint8_t> current(static_cast<size_t>(width));
    for (int y = 1; y < height - 1; ++y) {
        uint8_t* row = matrix[y];
        std::memcpy(current.data(), row, static_cast<size_t>(width));
        const uint8_t* up = above.data();
        const uint8_t* mid = current.data();
        const uint8_t* down = matrix[y + 1];
        int x = 1;
#if defined(__SSE2__)
        // Sixteen pixels at a time, each lane the rule below; a stretch
        // whose pixels and neighbours are all white (most of a page) keeps
        // its pixels as they are.
        constexpr int kPixelsAtOnce = 16, kAllLanes = 0xFFFF;
        const __m128i white = _mm_set1_epi8(static_cast<char>(kWhite));
        const __m128i black = _mm_setzero_si128();
        auto at = [](const uint8_t* from, int i) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        };
        for (; x + kPixelsAtOnce < width; x += kPixelsAtOnce) {
            const __m128i v = at(mid, x);
            const __m128i upLeft = at(up, x - 1), upMid = at(up, x), upRight = at(up, x + 1);
            const __m128i left = at(mid, x - 1), right = at(mid, x + 1);
            const __m128i downLeft = at(down, x - 1), downMid = at(down, x), downRight = at(down, x + 1);
            const __m128i all =
                _mm_and_si128(_mm_and_si128(_mm_and_si128(upLeft, upMid), _mm_and_si128(upRight, left)),
                              _mm_and_si128(_mm_and_si128(right, downLeft), _mm_and_si128(downMid, downRight)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(all, v), white)) == kAllLanes)
                continue;
            auto isWhite = [&white](__m128i a) { return _mm_cmpeq_epi8(a, white); };
            const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(isWhite(upLeft), isWhite(upMid)),
                                                          _mm_or_si128(isWhite(upRight), isWhite(left))),
                                             _mm_or_si128(_mm_or_si128(isWhite(right), isWhite(downLeft)),
                                                          _mm_or_si128(isWhite(downMid), isWhite(downRight))));
            const __m128i allWhite = _mm_cmpeq_epi8(all, white);
            const __m128i toWhite = _mm_and_si128(_mm_cmpeq_epi8(v, black), allWhite);
            const __m128i toBlack = _mm_andnot_si128(any, _mm_cmpeq_epi8(v, white));
            if (_mm_movemask_epi8(_mm_or_si128(toWhite, toBlack)) == 0)
                continue;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                             _mm_or_si128(_mm_andnot_si128(_mm_or_si128(toWhite, toBlack), v), toWhite));
        }
#endif
        for (; x < width - 1; ++x) {
            const uint8_t v = mid[x];
            const bool allWhite = (up[x - 1] & up[x] & up[x + 1] & mid[x - 1] & mid[x + 1] & down[x - 1] & down[x]
                                   & down[x + 1])
                                  == kWhite;
            const bool noneWhite = (up[x - 1] != kWhite) & (up[x] != kWhite) & (up[x + 1] != kWhite)
                                   & (mid[x - 1] != kWhite) & (mid[x + 1] != kWhite) & (down[x - 1] != kWhite)
                                   & (down[x] != kWhite) & (down[x + 1] != kWhite);
            row[x] = v == kWhite && noneWhite ? kBlack : v == kBlack && allWhite ? kWhite : v;
        }
        above.swap(current);
    }
    return 1;
}

} // extern "C"
