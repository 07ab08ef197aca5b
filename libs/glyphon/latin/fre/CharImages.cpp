// Character images and line metrics: a character's image cut from the page
// and cropped to its ink (foreign pixels of overlapping neighbours removed),
// the overlap marks of a line, the character type against the line, the
// line's x-height, tall height and baseline from its characters and their
// update after each recognised character, and the column splitting of a
// one-bit line image.
#include "libs/glyphon/latin/engine/CharImageCopy.h"
#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Serves both as the multiple for working row lengths and as the spare bytes added to pixel
// buffers.
constexpr int kRowAlign = 32;
// Characters further apart than this (original columns) end the collection
// of a line's heights once one pair is held.
constexpr int kFarGap = 149;
constexpr int kMinPairWidth = 4;     // wider than this
constexpr int kMinPairHeight = 9;    // taller than this
constexpr int kMaxPairHeight = 64;   // shorter than this
constexpr int kWideWidth = 50;       // a wide character: wider than this
constexpr int kWideExcess = 10;      // and this much wider than high
// Largest distance between the mean of a group and that of the next bin for FRE_pack_buf to join
// them.
constexpr int kBinDistance = 3;
constexpr int kBaselineFirstPairs = 15;
constexpr int kBaselineWidePairs = 10;
constexpr int kBaselineWideCount = 4;
constexpr int kBaselineNear = 4;     // rows
constexpr int kBaselineLow = 26;
// Width ratios under this are taken as no enlargement at all.
constexpr float kAdjustRatioFloor = 2.0f;

// Rectangle edges are inclusive, hence the + 1: top 10 and bottom 10 make a height of 1.
int rectHeight(const OCN_RECT& r) { return r.bottom - r.top + 1; }
int rectWidth(const OCN_RECT& r) { return r.right - r.left + 1; }

// Bins are three units wide and start at 9: 9 to 11 fall in bin 0, 12 to 14 in bin 1. Values below
// 9 give a negative number, which binValues drops.
int binOf(int v) { return v / 3 - 3; }

// Makes a histogram of either the heights or the bottoms, with the rounded mean of each bin. Pairs
// blanked to zero by coll_char_HtBaseLineInfo drop out here, and used counts only the values that
// found a bin.
void binValues(FRE_HT_BIN* bins, const FRE_HT_PAIR* pairs, int n, bool heights, int* used)
{
    std::memset(bins, 0, sizeof(FRE_HT_BIN) * FRE_HT_BINS);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int v = heights ? pairs[i].height : pairs[i].bottom;
        const int k = binOf(v);
        if (v <= 0 || k < 0 || k >= FRE_HT_BINS)
            continue;
        ++bins[k].count;
        bins[k].sum = static_cast<int16_t>(bins[k].sum + v);
        ++count;
    }
    // Adding half the count rounds to the nearest: three values summing to 41 give 14. Empty bins
    // are skipped, which also avoids dividing by zero.
    for (int k = 0; k < FRE_HT_BINS; ++k)
        if (bins[k].count)
            bins[k].mean = static_cast<int16_t>((bins[k].sum + bins[k].count / 2) / bins[k].count);
    if (used)
        *used = count;
}

// Boxes that share just one column or row of pixels count as overlapping.
bool overlapInclusive(const OCN_RECT& a, const OCN_RECT& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The first and last inked column of a row, -1 both when it has none.
struct InkSpan {
    int first = -1, last = -1;
};

// Bytes of a byte row looked at at once.
constexpr int kByteLanes = 16;

// The paper bytes among the kByteLanes bytes from p, a bit each (the first
// byte in the lowest bit).
unsigned paperOf(const uint8_t* p)
{
#if defined(__SSE2__)
    // Compares 16 bytes with zero and gathers one bit for each. The load needs no alignment, but
    // all 16 bytes must be readable, so callers stay inside the row.
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128())));
#else
    unsigned paper = 0;
    for (int k = 0; k < kByteLanes; ++k)
        paper |= (p[k] == 0 ? 1u : 0u) << k;
    return paper;
#endif
}

// Returns the ends of the ink without reading what lies between them. A row of paper gives -1 for
// both.
InkSpan byteRowInk(const uint8_t* row, int width)
{
    constexpr unsigned kAllPaper = (1u << kByteLanes) - 1;
    InkSpan s;
    // From the left, then from the right, kByteLanes bytes at a time while
    // they lie inside the row (a row of paper is read once).
    int c = 0;
    // The run of set bits from the lowest up is the number of paper bytes before the ink: if only
    // bits 0 to 2 are set there, first is c + 3.
    for (; c + kByteLanes <= width; c += kByteLanes)
        if (const unsigned paper = paperOf(row + c); paper != kAllPaper) {
            s.first = c + std::countr_one(paper);
            break;
        }
    // Reads the last bytes, fewer than a block, and does nothing once first is known.
    for (; s.first < 0 && c < width; ++c)
        if (row[c] != 0)
            s.first = c;
    if (s.first < 0)
        return s;
    int end = width;
    // A block is read only if it starts at or after the first ink. The shift moves the block's
    // last byte to the top bit, so the leading ones count the paper at its end: two paper bytes
    // there give last = end - 3.
    for (; end - kByteLanes >= s.first; end -= kByteLanes)
        if (const unsigned paper = paperOf(row + end - kByteLanes); paper != kAllPaper) {
            s.last = end - 1 - std::countl_one(paper << (32 - kByteLanes));
            return s;
        }
    // Needs no lower bound, since the ink at s.first lies before end and stops it.
    for (int k = end - 1;; --k)
        if (row[k] != 0) {
            s.last = k;
            return s;
        }
}

// A row one bit a pixel, most significant first; the bits past width in its
// last byte are not the row's.
InkSpan bitRowInk(const uint8_t* row, int width)
{
    constexpr int kBitsPerByte = 8;
    const int bytes = (width + kBitsPerByte - 1) / kBitsPerByte;
    // Number of valid bits in the last byte, 1 to 8: width 10 gives 2 bytes and 2 bits, so the
    // mask is 0xC0; width 16 gives 8 bits and a full mask.
    const int lastBits = width - (bytes - 1) * kBitsPerByte;
    auto byteAt = [&](int i) {
        return i == bytes - 1 ? static_cast<uint8_t>(row[i] & (0xFF << (kBitsPerByte - lastBits))) : row[i];
    };
    InkSpan s;
    for (int i = 0; i < bytes; ++i)
        if (const uint8_t b = byteAt(i)) {
            // Leading zeros are the paper before the first ink, as the leftmost pixel is the
            // highest bit.
            s.first = i * kBitsPerByte + std::countl_zero(b);
            break;
        }
    if (s.first < 0)
        return s;
    for (int i = bytes - 1;; --i)
        if (const uint8_t b = byteAt(i)) {
            // Trailing zeros are the paper after the last ink: 00010100 has two, so last is the
            // byte's column 5.
            s.last = i * kBitsPerByte + kBitsPerByte - 1 - std::countr_zero(b);
            return s;
        }
}

} // namespace

extern "C" {

// Intersects two rectangles. The return value is 1 in every case; the answer is in valid, which is
// cleared when they do not meet and otherwise left alone, so the caller must set it to 1
// beforehand.
int ClacRectLapCoord(const OCN_RECT* a, const OCN_RECT* b, OCN_RECT* out, int* valid)
{
    if (!a || !b || !out || !valid)
        return 1;
    out->left = std::max(a->left, b->left);
    out->top = std::max(a->top, b->top);
    out->right = std::min(a->right, b->right);
    out->bottom = std::min(a->bottom, b->bottom);
    if (out->left > out->right || out->top > out->bottom)
        *valid = 0;
    return 1;
}

// Crops an image to its ink and writes a new one with one byte a pixel, 0 or 1, whatever the input
// depth. On 1 the caller owns out->pixels, allocated with DUVAD_malloc. On 0 width and height are
// -1; a blank image is such a case. A given record has its boxes moved to the crop.
uint32_t AdjustCharData(const OCN_CHAR_IMAGE* image, OCN_CHAR_IMAGE* out, OCN_CHAR* record)
{
    if (!out)
        return 0;
    out->width = out->height = -1;
    // A row must hold at least the bytes its width needs: 10 pixels take 2 bytes at one bit and 10
    // at eight.
    if (!image || !image->pixels || (image->bits != 1 && image->bits != 8) || image->width <= 0 ||
        image->height <= 0 || image->row_bytes < (image->bits == 1 ? (image->width + 7) / 8 : image->width))
        return 0;
    const int W = image->width, H = image->height;
    auto rowOf = [&](int r) { return image->pixels + static_cast<size_t>(r) * image->row_bytes; };
    // Every character read is cropped here: each row's first and last ink
    // are looked for from its ends (a one-bit row a byte at a time).
    int top = H, bottom = -1, left = W, right = -1;
    for (int r = 0; r < H; ++r) {
        const InkSpan ink = image->bits == 8 ? byteRowInk(rowOf(r), W) : bitRowInk(rowOf(r), W);
        if (ink.first < 0)
            continue;
        top = std::min(top, r);
        bottom = r;
        left = std::min(left, ink.first);
        right = std::max(right, ink.last);
    }
    if (bottom < 0)
        return 0;
    const int w = right - left + 1, h = bottom - top + 1;
    auto* pixels = static_cast<uint8_t*>(DUVAD_malloc(w * h + kRowAlign));
    if (!pixels)
        return 0;
    for (int r = 0; r < h; ++r) {
        const uint8_t* row = rowOf(top + r);
        uint8_t* to = pixels + static_cast<size_t>(r) * w;
        if (image->bits == 8) {
            int c = 0;
#if defined(__SSE2__)
            // Any ink byte to 1: the lesser of it and 1.
            const __m128i one = _mm_set1_epi8(1);
            // Whole blocks only while they fit in the cropped width; the loop after it finishes
            // the row, or does all of it without SSE2.
            for (; c + kByteLanes <= w; c += kByteLanes)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + c),
                                 _mm_min_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + left + c)), one));
#endif
            for (; c < w; ++c)
                to[c] = row[left + c] != 0 ? 1 : 0;
        } else {
            for (int c = 0; c < w; ++c)
                to[c] = static_cast<uint8_t>(row[(left + c) / 8] >> (7 - (left + c) % 8) & 1);
        }
    }
    out->pixels = pixels;
    out->bits = 8;
    out->row_bytes = static_cast<int16_t>(w);
    out->width = static_cast<int16_t>(w);
    out->height = static_cast<int16_t>(h);
    out->cpnt_list = nullptr;
    if (record) {
        OCN_RECT& b = record->box;
        const int recW = b.right - b.left + 1;
        // The image may be an enlargement of the box, so crop offsets are divided by the ratio
        // before they are added to page coordinates. A width of 40 for a box of 20 gives 2; 25 for
        // 20 gives 1.25 and is treated as 1.
        float ratio = recW == 0 ? 1.0f : static_cast<float>(W) / static_cast<float>(recW);
        if (ratio < kAdjustRatioFloor)
            ratio = 1.0f;
        // The new corner is kept in locals until the far edges are derived from it. With box left
        // 100, crop columns 6 to 33 and ratio 2, L is 103 and right is 103 + 13.5, cut to 116.
        const auto L = static_cast<int16_t>(static_cast<float>(b.left) + static_cast<float>(left) / ratio);
        const auto T = static_cast<int16_t>(static_cast<float>(b.top) + static_cast<float>(top) / ratio);
        b.right = static_cast<int16_t>(static_cast<float>(L) + static_cast<float>(right - left) / ratio);
        b.bottom = static_cast<int16_t>(static_cast<float>(T) + static_cast<float>(bottom - top) / ratio);
        b.left = L;
        b.top = T;
        // Only the vertical edges of the deskewed box follow the crop; its left and right stay as
        // they were.
        OCN_RECT& o = record->deskew_box;
        const auto OT = static_cast<int16_t>(static_cast<float>(o.top) + static_cast<float>(top) / ratio);
        o.bottom = static_cast<int16_t>(static_cast<float>(OT) + static_cast<float>(bottom - top) / ratio);
        o.top = OT;
    }
    return 1;
}

// Cleans the areas a character's box shares with its direct neighbours. The character is drawn
// again from its own component list into a second buffer, and inside the shared rectangles the
// image takes its pixels from there. Outside them the image is unchanged.
int EraseSpilthImgData(const OCN_IMAGE* page, OCN_CHAR_IMAGE* image, OCN_CHAR* record, OCN_CHAR* previous)
{
    if (!page || !image || !image->pixels || !record || record->overlap == 0)
        return 1;
    OCN_RECT rects[2];
    int count = 0;
    auto add = [&](const OCN_CHAR* other) {
        if (!other || other->overlap == 0)
            return;
        // Must start at 1, as ClacRectLapCoord only clears it. A rectangle that proves empty is
        // overwritten by the next call because count does not move.
        int valid = 1;
        ClacRectLapCoord(&other->box, &record->box, &rects[count], &valid);
        if (valid)
            ++count;
    };
    add(previous);
    add(record->next);
    if (!count)
        return 1;
    // Zeroed and laid out like the image, so the same offset addresses the same pixel in both.
    std::vector<uint8_t> own(static_cast<size_t>(image->row_bytes) * image->height + kRowAlign, 0);
    OCN_CHAR_IMAGE second = *image;
    second.pixels = own.data();
    second.cpnt_list = record->cpnt_list;
    // If the redraw fails, the shared areas are blanked completely.
    const bool drawn = CopyImageDataByConnectedRunList(page, &second) == 1;
    // An image enlarged from the box (scale 2) gets its rectangles enlarged.
    const int recW = rectWidth(record->box), recH = rectHeight(record->box);
    const int sx = std::max(1, image->width / std::max(1, recW));
    const int sy = std::max(1, image->height / std::max(1, recH));
    for (int k = 0; k < count; ++k) {
        const OCN_RECT& r = rects[k];
        const int r0 = std::max(0, (r.top - record->box.top) * sy);
        // The last row is the start of the next source row less one, so enlarged pixels are
        // covered whole: box rows 3 to 5 at scale 2 become 6 to 11.
        const int r1 = std::min<int>(image->height - 1, (r.bottom - record->box.top + 1) * sy - 1);
        const int c0 = std::max(0, (r.left - record->box.left) * sx);
        const int c1 = std::min<int>(image->width - 1, (r.right - record->box.left + 1) * sx - 1);
        for (int y = r0; y <= r1; ++y) {
            for (int x = c0; x <= c1; ++x) {
                if (image->bits == 8) {
                    const size_t at = static_cast<size_t>(y) * image->row_bytes + x;
                    image->pixels[at] = drawn ? own[at] : 0;
                } else {
                    const size_t at = static_cast<size_t>(y) * image->row_bytes + x / 8;
                    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
                    const bool on = drawn && (own[at] & bit);
                    // Only the one bit is set or cleared, since its byte also holds pixels outside
                    // the rectangle.
                    image->pixels[at] = static_cast<uint8_t>(on ? image->pixels[at] | bit : image->pixels[at] & ~bit);
                }
            }
        }
    }
    return 1;
}

// Runs the whole path for one character: copy the box from the page at the given scale, remove the
// neighbours' ink, crop. The order matters, because foreign ink left in place would widen the crop
// and with it the box written back to the record. The caller frees out->pixels after a nonzero
// return.
int32_t GetRecogCharData(const OCN_IMAGE* page, OCN_CHAR_IMAGE* out, OCN_CHAR* record, OCN_CHAR* previous,
                         int32_t scale)
{
    if (!page || !page->pixels || !out || !record || (scale != 1 && scale != 2))
        return 0;
    const OCN_RECT& b = record->box;
    if (b.left > b.right || b.top > b.bottom || b.left < 0 || b.top < 0 || b.right >= page->width ||
        b.bottom >= page->height)
        return 0;
    OCN_CHAR_IMAGE work{};
    work.bits = 8;
    work.box = b;
    work.cpnt_list = record->cpnt_list;
    work.width = static_cast<int16_t>(scale * rectWidth(b));
    work.height = static_cast<int16_t>(scale * rectHeight(b));
    // Rounds the row length up to a multiple of 32: a width of 45 gives 64.
    work.row_bytes = static_cast<int16_t>((work.width + kRowAlign - 1) / kRowAlign * kRowAlign);
    work.pixels = static_cast<uint8_t*>(DUVAD_malloc(work.row_bytes * work.height + kRowAlign));
    if (!work.pixels)
        return 0;
    CopyImageDataToBuffer(page, &work, 0);
    if (record->overlap)
        EraseSpilthImgData(page, &work, record, previous);
    work.cpnt_list = nullptr;
    const uint32_t r = AdjustCharData(&work, out, record);
    // Only the working copy is released; AdjustCharData put its result in a buffer of its own.
    DUVAD_free(work.pixels);
    return static_cast<int32_t>(r);
}

// Marks overlapping characters with 1, which makes GetRecogCharData remove foreign ink. A
// character that arrives here with mark 2 is reset to 0 and starts no comparison itself.
int DecideCharImageProcessMode(OCN_LINE* line)
{
    if (!line)
        return 1;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->overlap == 2) {
            c->overlap = 0;
            continue;
        }
        for (OCN_CHAR* d = c->next; d; d = d->next)
            if (overlapInclusive(c->box, d->box)) {
                c->overlap = d->overlap = 1;
                break;
            }
    }
    return 1;
}

// Classifies a character by height and position, given x-height, tall height, baseline, and its
// top and height. The tests are ordered and later ones rely on earlier ones having failed. With x
// = 20, t = 30, b = 30, a character at top 0 and height 30 gives 5, while top 10 and height 28
// ends at 38, well under the baseline, and gives 4.
int32_t FRE_char_type(int x, int t, int b, int top, int h)
{
    const int bottom = top + h;
    const int xl = b - x;
    if (h < 3)
        return 0;
    // True when the height is nearer to x than to t: for 20 and 30, a height of 24 passes (6
    // against 4) and 26 does not (4 against 6).
    if (t > h && t - h >= h - x) {
        const int v = std::min(3 * x / 4, t / 2);
        const int up = xl > top ? 1 : 0;
        // Small marks: the result is 1 if the mark starts above the x-height line and 0 if not.
        if (h < v)
            return up;
        if (h >= 10 && h <= 14 && top > 2 * b / 3 && t >= 3 * x)
            return 0;
        if (t > 2 * h && top >= xl + 2 && t + 1 >= 5 * x / 2)
            return 0;
        // The character ends above the middle of the x-height zone. LineHtAdjust ignores
        // characters of this type 7.
        if (bottom < b - x / 2)
            return 7;
        const bool s = x - h >= 4;
        const bool s2 = s || h < 16;
        if (b - top >= x / 2) {
            if (bottom - b >= x / 4 && 3 * x / 4 > b - top)
                return s2 ? 0 : 2;
            return (!s || h > 10) ? 2 : up;
        }
        return s2 ? 0 : 2;
    }
    // Half the difference between tall and x-height, rounded up, used as the tolerance around the
    // tall line. Above 3 it means the two heights are at least 7 apart, enough to judge by the top
    // edge.
    const int a = (t - x + 1) / 2;
    const int tl = b - t;
    if (std::max(a, 5) + t < h)
        return 6;
    if (tl + a > top && bottom > b + h / 6 && t + a < h)
        return 6;
    if (a > 3 && tl + a < top && bottom >= b + h / 6)
        return 4;
    if (xl - (a + 2) / 4 <= top && bottom >= b + (h + 5) / 10)
        return 4;
    if (a > 3)
        return 5;
    // With the two heights close together, the decision rests on how far the bottom passes the
    // baseline, or on the top being near the tall line.
    if (bottom < b + (h + 4 < 32 ? 3 : (h + 4) / 8) || a / 2 + tl >= top)
        return 5;
    return 4;
}

// Measures a character relative to its line, using the deskewed boxes. A gap of more than kFarGap
// to the previous character sets far and leaves p zeroed, though the return is still 1.
int32_t Get_a_char_param(int* far, FRE_CHAR_PARAM* p, OCN_LINE* line, OCN_CHAR* c, OCN_CHAR* previous)
{
    if (p)
        *p = FRE_CHAR_PARAM{};
    if (far)
        *far = 0;
    if (!c || !line || !p)
        return -1;
    if (previous && c->deskew_box.left - previous->deskew_box.right > kFarGap) {
        if (far)
            *far = 1;
        return 1;
    }
    const OCN_RECT& o = c->deskew_box;
    p->width = static_cast<int16_t>(rectWidth(o));
    p->height = static_cast<int16_t>(rectHeight(o));
    p->top_offset = static_cast<int16_t>(o.top - line->deskew_box.top);
    // One past the last inked row, counted from the line's top: top offset 10 and height 20 give
    // 30.
    p->bottom = static_cast<int16_t>(p->top_offset + p->height);
    p->bottom_space = static_cast<int16_t>(line->deskew_box.bottom - o.bottom);
    return 1;
}

// Collects height and bottom of the characters of usable size, at most FRE_HT_PAIRS of them, and
// counts the wide ones. Heights far below the mean are then blanked but keep their slot, so the
// returned n includes them.
int32_t coll_char_HtBaseLineInfo(FRE_HT_PAIR* pairs, int* wide, OCN_LINE* line)
{
    if (wide)
        *wide = 0;
    if (!pairs || !line)
        return 0;
    int n = 0;
    OCN_CHAR* prev = nullptr;
    for (OCN_CHAR* c = line->char_list; c && n < FRE_HT_PAIRS; prev = c, c = c->next) {
        int far = 0;
        FRE_CHAR_PARAM p{};
        Get_a_char_param(&far, &p, line, c, prev);
        // Wide gaps are skipped until a pair is held; after that the first one ends the
        // collection. prev still advances on continue, as that is done in the loop header.
        if (far) {
            if (n > 0)
                break;
            continue;
        }
        if (p.width > kMinPairWidth && p.height > kMinPairHeight && p.height < kMaxPairHeight) {
            pairs[n++] = FRE_HT_PAIR{p.height, p.bottom};
            if (p.width > kWideWidth && p.width - p.height > kWideExcess && wide)
                ++*wide;
        }
    }
    if (n == 0)
        return 0;
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += pairs[i].height;
    const int m = sum / n;
    for (int i = 0; i < n; ++i) {
        const int h = pairs[i].height;
        // Drops heights of at most two thirds of the mean: with m = 24, 16 goes and 17 stays.
        if (h <= m - 1 && h <= 2 * (m - h))
            pairs[i] = FRE_HT_PAIR{0, 0};
    }
    return n;
}

// Joins neighbouring bins into groups and ranks the three fullest. Groups keep the ascending order
// of the bins, which LineHeightAnalysis depends on. groups must have room for binCount entries,
// and best holds -1 where there are fewer than three groups.
int FRE_pack_buf(int* best, FRE_HT_BIN* groups, FRE_HT_BIN* bins, int binCount, int distance, int minimum)
{
    int ng = 0;
    bool open = false;
    for (int k = 0; k < binCount; ++k) {
        FRE_HT_BIN& bin = bins[k];
        if (bin.count == 0)
            continue;
        if (open) {
            FRE_HT_BIN& g = groups[ng - 1];
            // The distance is taken from the group's running mean: 5 values of 20 and 3 of 22 make
            // a group of mean 21, so a next bin of mean 25 is 4 away and opens a new one.
            if (bin.mean - g.mean <= distance && g.count + bin.count > minimum) {
                g.count = static_cast<int16_t>(g.count + bin.count);
                g.sum = static_cast<int16_t>(g.sum + bin.sum);
                g.mean = static_cast<int16_t>((g.sum + g.count / 2) / g.count);
                bin.mean = 0;
                continue;
            }
            open = false;
        }
        if (bin.count > minimum) {
            groups[ng++] = bin;
            open = true;
        }
    }
    std::vector<char> chosen(static_cast<size_t>(ng), 0);
    for (int pick = 0; pick < 3; ++pick) {
        int b = -1;
        for (int g = 0; g < ng; ++g)
            if (!chosen[g] && (b < 0 || groups[g].count >= groups[b].count))
                b = g;
        best[pick] = b;
        if (b >= 0)
            chosen[b] = 1;
    }
    return ng;
}

// Takes the fullest group of character bottoms as the baseline, then draws it towards the nearer
// of the first two characters if that is within 4 rows. With b = 40 and bottoms 43 and 47 the
// result is 41. Below 26 the group's mean is used as it is.
int32_t Calc_Baseline(const FRE_HT_PAIR* pairs, int n, int wide)
{
    if (!pairs || n <= 0)
        return 0;
    int k = std::min(n, kBaselineFirstPairs);
    // Many wide characters shorten the sample to at most 10 pairs, and further by half their
    // number.
    if (wide > kBaselineWideCount)
        k = std::max(0, std::min(n - wide / 2, kBaselineWidePairs));
    FRE_HT_BIN bins[FRE_HT_BINS], groups[FRE_HT_BINS];
    binValues(bins, pairs, k, false, nullptr);
    int best[3];
    const int ng = FRE_pack_buf(best, groups, bins, FRE_HT_BINS, kBinDistance, 0);
    const int b = ng > 0 ? groups[best[0]].mean : 0;
    const int first = pairs[0].bottom, second = pairs[n > 1 ? 1 : 0].bottom;
    const int d1 = std::abs(b - first), d2 = std::abs(b - second);
    if (d1 > d2)
        return (d2 > kBaselineNear || b < kBaselineLow) ? b : (b + second) / 2;
    return (d1 > kBaselineNear || b < kBaselineLow) ? b : (b + first) / 2;
}

int Coll_height(int* best, FRE_HT_BIN* bins, int* used, FRE_HT_BIN* groups, const FRE_HT_PAIR* pairs, int n)
{
    binValues(bins, pairs, n, true, used);
    return FRE_pack_buf(best, groups, bins, FRE_HT_BINS, kBinDistance, 0);
}

// Estimates the tall height from an x-height by steps, 20 giving 27. FRE_get_short_height goes the
// other way, but the two are not exact inverses: 30 gives 42, and 42 gives back 32.
int32_t FRE_get_tall_height(int x)
{
    if (x < 18) return x + 5;
    if (x <= 20) return x + 7;
    if (x <= 23) return x + 8;
    if (x <= 26) return x + 9;
    if (x <= 29) return x + 10;
    if (x <= 32) return x + 12;
    if (x <= 35) return x + 13;
    return x + 15;
}

int32_t FRE_get_short_height(int t)
{
    if (t < 22) return t - 5;
    if (t <= 26) return t - 6;
    if (t <= 31) return t - 7;
    if (t <= 37) return t - 8;
    if (t <= 40) return t - 9;
    if (t <= 44) return t - 10;
    if (t <= 49) return t - 12;
    return t - 23;
}

// Derives x-height, tall height and baseline from the groups of character heights. On 0 both
// heights are left at 0 and the baseline is not touched. The loop runs at most twice: a second
// pass comes only after reducing to one group, and that case always breaks.
uint32_t LineHeightAnalysis(OCN_LINE* line)
{
    if (!line)
        return 0;
    line->x_height = 0;
    line->cap_height = 0;
    FRE_HT_PAIR pairs[FRE_HT_PAIRS]{};
    int wide = 0;
    const int n = coll_char_HtBaseLineInfo(pairs, &wide, line);
    if (n == 0)
        return 0;
    const int base = Calc_Baseline(pairs, n, wide);
    FRE_HT_BIN bins[FRE_HT_BINS]{}, G[FRE_HT_BINS]{};
    int p[3] = {-1, -1, -1}, used = 0;
    int g = Coll_height(p, bins, &used, G, pairs, n);
    if (g == 0)
        return 0;
    int t = 0, x = 0, lo = 0, hi = 0;
    for (;;) {
        const int p0 = p[0], p1 = p[1], p2 = p[2];
        // One common height is read as the tall one, and the x-height is estimated from it.
        if (g == 1) {
            t = G[0].mean;
            x = FRE_get_short_height(t);
            break;
        }
        if (g == 2) {
            // Two groups normally give x-height and tall height. If the lower one outnumbers the
            // other at least 12 to 1, for example 24 to 2, it is taken as the tall height itself
            // and the few others are ignored.
            if ((G[0].count >= 12 * G[1].count && G[0].count > 5 && G[0].mean > 17) ||
                (G[0].count >= 14 * G[1].count && G[0].count > 11 && G[0].mean > 13)) {
                t = G[0].mean;
                x = FRE_get_short_height(t);
            } else {
                t = G[1].mean;
                x = G[0].mean;
            }
            lo = 0;
            hi = 1;
        } else {
            const FRE_HT_BIN& P = G[p0];
            // One group holds nearly all characters, so it is the tall height; the x-height comes
            // from a well-filled lower group if there is one.
            if (P.count >= 14 * (used - P.count) && P.count >= 12 && P.mean >= 16) {
                t = P.mean;
                hi = p0;
                lo = p0;
                if (p1 < p0) {
                    x = G[p1].mean;
                    lo = p1;
                } else if (p2 >= 0 && p2 < p0) {
                    x = G[p2].mean;
                    lo = p2;
                } else {
                    x = FRE_get_short_height(t);
                }
            } else {
                lo = std::min(p0, p1);
                hi = std::max(p0, p1);
                // The third group replaces the lower choice when it lies lower still and is almost
                // as full as the second.
                if (p2 >= 0 && p2 < lo && G[p2].mean > 11 && G[p2].count + 2 > G[p1].count) {
                    lo = p2;
                    hi = p0;
                }
                // With groups lying between the two, the one next to the fullest is preferred
                // unless the chosen one leads by 2 or more. With the fullest at 3, lo = 0 with 4
                // members loses to group 2 with 3.
                if (hi - lo > 1) {
                    if (hi == p0 && G[lo].count < G[hi - 1].count + 2)
                        lo = hi - 1;
                    if (lo == p0 && G[hi].count < G[lo + 1].count + 2)
                        hi = lo + 1;
                }
                t = G[hi].mean;
                x = G[lo].mean;
            }
        }
        // checks (g >= 2)
        if (t >= 28 && t - x <= t / 7) {
            const FRE_HT_BIN merged{static_cast<int16_t>(G[p0].count + G[p1].count), G[p0].sum, G[p0].mean};
            t = x = 0;
            g = 1;
            G[0] = merged;
            p[0] = 0;
            p[1] = p[2] = -1;
            continue;
        }
        // Accepts the pair if the type is small or the tall height is at most 7/4 of the x-height:
        // for x = 20, up to 35.
        if (t < 18 || 7 * x / 4 >= t)
            break;
        if (G[p0].count >= 3 * G[p1].count && G[p0].count > 5) {
            // Copied first, because G[0] is overwritten just below.
            const FRE_HT_BIN only = G[p0];
            t = x = 0;
            g = 1;
            G[0] = only;
            p[0] = 0;
            p[1] = p[2] = -1;
            continue;
        }
        // The heights are too far apart and no group dominates. The x-height is estimated, or
        // taken from the group just under the tall one, or both heights move up by one group.
        if (g <= 2) {
            x = FRE_get_short_height(t);
        } else if (lo + 1 < hi) {
            x = G[hi - 1].mean;
        } else if (hi < g - 1) {
            t = G[hi + 1].mean;
            x = G[hi].mean;
        }
        break;
    }
    line->x_height = static_cast<int16_t>(x);
    line->cap_height = static_cast<int16_t>(t);
    line->baseline = static_cast<int16_t>(base);
    return 1;
}

// Corrects the line's heights from a recognised character of height h. A high character sets the
// tall height, a short one the x-height, and the other is estimated again only if it is off by 2
// or more. With t = 27, x = 20 and h = 30, t becomes 30 and x becomes 23.
uint32_t FRE_LowHigh_adjust(uint16_t code, int16_t* x, int16_t* t, int h)
{
    if (!x || !t || !isbasechar(code) || ispunc(code) || iscasec(code) || isxlong(code))
        return 0;
    // These four digits are not used as evidence of the tall height.
    if (ishigh(code) && code != '0' && code != '8' && code != '5' && code != '2') {
        if (std::abs(*t - h) < 2)
            return 0;
        *t = static_cast<int16_t>(h);
        const int s = FRE_get_short_height(h);
        if (std::abs(s - *x) >= 2)
            *x = static_cast<int16_t>(s);
        return 1;
    }
    if (isshort(code)) {
        if (std::abs(h - *x) < 2)
            return 0;
        *x = static_cast<int16_t>(h);
        const int tall = FRE_get_tall_height(h);
        if (std::abs(tall - *t) >= 2)
            *t = static_cast<int16_t>(tall);
        return 1;
    }
    return 1;
}

// Moves the baseline to the bottom of a recognised character if its height is within 3 of what its
// class should have. A baseline of 0 means not set yet and takes the first suitable character's
// bottom without that check.
int32_t FRE_base_adjust(uint16_t code, int x, int t, int16_t* base, int h, int top)
{
    if (!base || !isbasechar(code) || ispunc(code) || !isabovebaseline(code))
        return 0;
    const int bottom = h + top;
    if (*base == 0) {
        *base = static_cast<int16_t>(bottom);
        return 1;
    }
    if (isTallHigh(code)) {
        if (std::abs(h - t) > 3)
            return 0;
        *base = static_cast<int16_t>(bottom);
        return 1;
    }
    if (isshort(code)) {
        if (std::abs(h - x) > 3)
            return 0;
        *base = static_cast<int16_t>(bottom);
        return 1;
    }
    // A tall character reaching below the baseline gives it through its top: top 10, height 30, t
    // = 30 and x = 20 put it at 20 + 40 - 30 = 30.
    if (isTallLow(code) && std::abs(h - t) <= 3) {
        *base = static_cast<int16_t>(x + bottom - t);
        return 1;
    }
    return 0;
}

// Measures the line again without its brackets, on a copied list, so the line's own characters
// keep their links. With nothing but brackets both heights become 0 and the baseline stays.
int FRE_Ht_Readjust(OCN_LINE* line)
{
    if (!line)
        return 1;
    // The copies live on this frame: nothing is taken from the pools.
    std::vector<OCN_CHAR> copies;
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        if (!isBracket(c->codes[0]))
            copies.push_back(*c);
    OCN_LINE copy = *line;
    copy.char_list = nullptr;
    if (!copies.empty()) {
        copy.box = copies[0].box;
        copy.deskew_box = copies[0].deskew_box;
        // Linked only after the vector is full, since growing it would move the copies and leave
        // the pointers dangling.
        for (size_t i = 0; i < copies.size(); ++i) {
            copies[i].next = i + 1 < copies.size() ? &copies[i + 1] : nullptr;
            auto unite = [](OCN_RECT& a, const OCN_RECT& b) {
                a.left = std::min(a.left, b.left);
                a.top = std::min(a.top, b.top);
                a.right = std::max(a.right, b.right);
                a.bottom = std::max(a.bottom, b.bottom);
            };
            unite(copy.box, copies[i].box);
            unite(copy.deskew_box, copies[i].deskew_box);
        }
        copy.char_list = copies.data();
    }
    LineHeightAnalysis(&copy);
    line->x_height = copy.x_height;
    line->cap_height = copy.cap_height;
    line->baseline = copy.baseline;
    // The new baseline counts from the top of the reduced box. If brackets reached higher, it is
    // shifted back: tops of 105 and 100 turn 30 into 35.
    if (copy.deskew_box.top > line->deskew_box.top)
        line->baseline = static_cast<int16_t>(line->baseline + copy.deskew_box.top - line->deskew_box.top);
    return 1;
}

// Updates the line after a recognised character. a and b are the caller's counters and must
// persist over the line: a counts accepted baselines that moved down by no more than 2 rows, b the
// larger downward jumps.
int LineHtAdjust(OCN_LINE* line, OCN_CHAR* c, int* a, int* b)
{
    if (!line || !c || !a || !b)
        return 1;
    if (c->char_type == 7)
        return 1;
    const uint16_t code = c->codes[0];
    if (isBracket(code)) {
        FRE_Ht_Readjust(line);
        return 1;
    }
    const int h = rectHeight(c->deskew_box);
    const int top = c->deskew_box.top - line->deskew_box.top;
    // The heights come first, because the baseline check compares the character with them.
    FRE_LowHigh_adjust(code, &line->x_height, &line->cap_height, h);
    const int16_t old = line->baseline;
    if (FRE_base_adjust(code, line->x_height, line->cap_height, &line->baseline, h, top) == 1) {
        if (line->baseline - old > 2) {
            ++*b;
            // A jump is undone while the steady readings outweigh it: with a = 5 the first jump
            // makes b 1 and the old value returns. A third jump is believed, as b has then reached
            // 3.
            if (*a > *b + 2 && *b < 3)
                line->baseline = old;
        } else {
            ++*a;
            if (*a > *b + 2)
                *b = 0;
        }
    }
    return 1;
}

// Turns a row of column bits into a list: list[0] is the number of entries, then for each run its
// start with the high bit set and its end, exclusive, and at last the column count with the high
// bit. The byte 00111000 gives 3, 0x8002, 5, 0x8008. The read position is set back for Get_a_char.
int Cut_a_Line(const uint8_t* bits, int byteCount, FRE_CUT_CONTEXT* ctx)
{
    if (!ctx || !ctx->list || ctx->capacity < 2)
        return 1;
    uint16_t* list = ctx->list;
    // the caller's list bounds the entries as much as the format's limit does
    const int maxEntries = std::min<int>(FRE_CUT_MAX_ENTRIES, ctx->capacity - 1);
    int n = 0;
    auto push = [&](int v) { list[1 + n++] = static_cast<uint16_t>(v); };
    bool inRun = false;
    int start = 0;
    const int columns = bits && byteCount > 0 ? byteCount * 8 : 0;
    for (int col = 0; col < columns; ++col) {
        const bool set = bits[col / 8] & (0x80 >> (col % 8));
        if (set && !inRun) {
            if (n + 3 > maxEntries) // a start needs room for its end and the terminator
                break;
            push(col | 0x8000);
            inRun = true;
            start = col;
        }
        const bool lastBit = col == columns - 1;
        if (inRun && (!set || lastBit)) {
            // A run that reaches the last column has no paper column after it, so its end is one
            // further.
            const int end = set ? col + 1 : col;
            // Runs one column wide are treated as noise.
            if (end - start < 2)
                n -= 1; // drop the start again
            else
                push(end);
            inRun = false;
        }
    }
    if (inRun) { // stopped inside a run: its start is dropped
        n -= 1;
    }
    if (n + 1 <= maxEntries)
        push(columns | 0x8000);
    list[0] = static_cast<uint16_t>(n);
    ctx->read = 1;
    return 1;
}

// Strips the flag and turns the exclusive end into an inclusive last column: 0x8002 and 5 give
// columns 2 to 4 and width 3.
void cal_row_param(FRE_COL_SEGMENT* seg, FRE_CHAR_PARAM* p, uint16_t start, uint16_t end)
{
    seg->first = static_cast<int16_t>(start & 0x7FFF);
    seg->last = static_cast<int16_t>((end & 0x7FFF) - 1);
    seg->width = static_cast<int16_t>((end & 0x7FFF) - (start & 0x7FFF));
    p->width = seg->width;
}

// Returns the next segment of the list written by Cut_a_Line and moves the read position, so
// repeated calls walk the line. It gives -1 when the list is used up, with seg unchanged and p
// zeroed.
int32_t Get_a_char(FRE_CHAR_PARAM* p, FRE_COL_SEGMENT* seg, FRE_CUT_CONTEXT* ctx)
{
    if (!p || !seg || !ctx || !ctx->list)
        return -1;
    *p = FRE_CHAR_PARAM{};
    const int count = ctx->list[0];
    if (count < 2)
        return -1;
    const int end = std::min(count, ctx->capacity - 1); // entries are list[1..end]
    while (ctx->read <= end) {
        const uint16_t e = ctx->list[ctx->read++];
        if (!(e & 0x8000))
            continue;
        // A flagged entry with nothing after it is the terminator, not a start.
        if (ctx->read > end)
            return -1;
        const uint16_t stop = ctx->list[ctx->read++];
        cal_row_param(seg, p, e, stop);
        return 1;
    }
    return -1;
}

// Finds the vertical extent of the ink in a segment's columns. p->width must already be set by
// Get_a_char, since segments under 2 columns are left alone.
void coll_param(FRE_CHAR_PARAM* p, const FRE_COL_SEGMENT* seg, const uint8_t* bits, int rowBytes, int rows,
                int limit)
{
    if (!p || !seg || !bits || p->width < 2 || rows <= 0 || seg->first < 0 || seg->last < seg->first)
        return;
    int firstByte = seg->first / 8;
    int lastByte = seg->last / 8;
    // With limit 1 at most ten bytes of each row are looked at.
    if (limit == 1)
        lastByte = std::min(lastByte, firstByte + 9);
    lastByte = std::min(lastByte, rowBytes - 1);
    if (firstByte > lastByte)
        return;
    const bool maskRight = limit != 1;
    auto rowHas = [&](int r) {
        const uint8_t* row = bits + static_cast<size_t>(r) * rowBytes;
        for (int k = firstByte; k <= lastByte; ++k) {
            uint8_t v = row[k];
            // The masks keep neighbouring columns out of the shared bytes: for columns 10 to 12,
            // 0x3F and 0xF8 leave 0x38.
            if (k == firstByte)
                v &= static_cast<uint8_t>(0xFF >> (seg->first % 8));
            if (k == lastByte && maskRight && k == seg->last / 8)
                v &= static_cast<uint8_t>(0xFF << (7 - seg->last % 8));
            if (v)
                return true;
        }
        return false;
    };
    int top = 0;
    while (top < rows && !rowHas(top))
        ++top;
    int bottom = 0;
    // Bounded by the rows left under top, so a blank segment ends with top = rows, bottom = 0 and
    // height 0.
    while (bottom < rows - top && !rowHas(rows - 1 - bottom))
        ++bottom;
    p->top_offset = static_cast<int16_t>(top);
    p->bottom_space = static_cast<int16_t>(bottom);
    p->height = static_cast<int16_t>(rows - top - bottom);
}

// ORs all rows into one, so a bit is set if its column has ink in any row; this is the form of
// input Cut_a_Line reads. out must hold rowBytes bytes and is cleared first.
int SetupColBitmapBuffer(const uint8_t* pixels, uint8_t* out, int rows, int rowBytes)
{
    if (!pixels || !out || rows <= 0 || rowBytes <= 0)
        return 1;
    std::memset(out, 0, static_cast<size_t>(rowBytes));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < rowBytes; ++c)
            out[c] |= pixels[static_cast<size_t>(r) * rowBytes + c];
    return 1;
}

} // extern "C"
