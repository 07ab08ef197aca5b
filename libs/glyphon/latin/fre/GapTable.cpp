// Gap table, size ladders and image cleaning: the pixel map and the white
// runs of every row that all features are computed from, the two ladders of
// fractions of the height and width, the white-run edits, the row trimming,
// the gap bridging of the patch passes and the removal of fax-style noise.
#include "libs/glyphon/latin/fre/Fre.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The size bounds keep row and column indexes inside the allocated map and table. Most entry
// points below ask this first; a state that parameter() has emptied (height and width 0) fails it.
bool stateUsable(const FRE_CHAR_STATE* s)
{
    return s && s->pixel_map && s->gap_table && s->blank_bands && s->height > 0 &&
           s->width > 0 && s->height <= s->alloc_height && s->width <= s->alloc_width;
}

// Last column of a run. An empty run gives the column before its start, so {0, 0} ends at -1; code
// that uses the end must allow for that.
int runEnd(const FRE_RUN& r) { return r.start + r.length - 1; }

// A row with ink has at least two white runs, because the left and right margins are stored even
// when they are empty. One run therefore means no ink.
bool rowBlank(const FRE_GAP_ROW& row) { return row.count == 1; }

// Builds one gap row from `width` pixels; the pixels are only read. Answers
// the number of black pixels, or -1 when the row needs a 26th run.
template <typename IsBlack>
int buildRow(FRE_GAP_ROW& row, int width, IsBlack isBlack)
{
    // Layout the whole file relies on: white runs from left to right, margins included, so black
    // run j lies between white runs j and j + 1. Width 8 with ink in columns 0, 1 and 5 gives
    // {0,0}, {2,3}, {6,2} and a count of 3.
    row = FRE_GAP_ROW{};
    row.count = 1;
    int black = 0;
    bool prevBlack = false;
    int whiteStart = 0;
    for (int c = 0; c < width; ++c) {
        if (isBlack(c)) {
            ++black;
            if (!prevBlack) // closes the open white run
                row.runs[row.count - 1].length = static_cast<int16_t>(c - whiteStart);
            prevBlack = true;
        } else {
            if (prevBlack) {
                if (row.count >= FRE_MAX_RUNS)
                    return -1;
                row.runs[row.count] = FRE_RUN{static_cast<int16_t>(c), 0, 0};
                ++row.count;
                whiteStart = c;
            }
            prevBlack = false;
        }
    }
    // Ink that reaches the right side still gets a right margin, of length 0 starting at the
    // width. Without it the last black run would have no white run after it and blackAfter could
    // not find it.
    if (prevBlack) {
        if (row.count >= FRE_MAX_RUNS)
            return -1;
        row.runs[row.count] = FRE_RUN{static_cast<int16_t>(width), 0, 0};
        ++row.count;
    } else {
        row.runs[row.count - 1].length = static_cast<int16_t>(width - whiteStart);
    }
    return black;
}

// A byte image's row as ink bits (pixel c is bit c % 64 of word c / 64), so
// that its runs are found from the places where ink turns to paper and back:
// most of a character's row is paper or one stroke, and every image the
// recogniser reads passes here. Rows wider than this many words take the
// pixel-by-pixel path.
constexpr int kInkWords = 64;
using InkBits = std::array<uint64_t, kInkWords>;

// The row's ink bits, none past the width; the bytes past the width are
// never read.
bool inkBitsOf(const uint8_t* src, int width, InkBits& words)
{
    if (width > kInkWords * 64)
        return false;
    const int count = (width + 63) / 64;
    // Only the words the width covers are cleared; the rest of the array stays as it was and must
    // not be read.
    std::fill_n(words.begin(), count, uint64_t{0});
    int c = 0;
#if defined(__SSE2__)
    // sixteen pixels at a time: c stays a multiple of 16, so the sixteen
    // bits never straddle two words but for the last sixteen, which end at
    // the width and may cover some pixels again
    constexpr int kAtOnce = 16;
    constexpr unsigned kLanes = 0xFFFF;
    const __m128i paper = _mm_setzero_si128();
    auto inkOf = [&](int at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        return static_cast<uint64_t>(~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, paper))) & kLanes);
    };
    for (; c + kAtOnce <= width; c += kAtOnce)
        words[static_cast<size_t>(c / 64)] |= inkOf(c) << (c % 64);
    // The tail is read as the last sixteen pixels of the row. For width 70 the loop ends at 64 and
    // this load starts at 54: ten bits go into word 0 and the other six, shifted right by 10, into
    // word 1. Bits set twice are harmless because they are ORed.
    if (c < width && width >= kAtOnce) {
        const int at = width - kAtOnce, shift = at % 64;
        const uint64_t ink = inkOf(at);
        words[static_cast<size_t>(at / 64)] |= ink << shift;
        // Skipped when the sixteen bits fit in one word, which also avoids a shift by 64 when
        // shift is 0 and a write to a word beyond the row.
        if (shift > 64 - kAtOnce)
            words[static_cast<size_t>(at / 64 + 1)] |= ink >> (64 - shift);
        c = width;
    }
#endif
    for (; c < width; ++c)
        if (src[c] != 0)
            words[static_cast<size_t>(c / 64)] |= uint64_t{1} << (c % 64);
    return true;
}

// buildRow's row from a row's ink bits, one step at each column where ink
// and paper change. False when the row needs a 26th run: buildRow then
// builds (and refuses) the row as it does.
bool buildRowOfInk(FRE_GAP_ROW& row, int width, const InkBits& words, int& black)
{
    row = FRE_GAP_ROW{};
    row.count = 1;
    black = 0;
    int whiteStart = 0, inkStart = 0;
    bool inInk = false;
    // Starting with paper makes ink in column 0 a change, which closes the left margin with length
    // 0.
    uint64_t before = 0; // the ink bit of the column before the word
    const int count = (width + 63) / 64;
    for (int i = 0; i < count; ++i) {
        const uint64_t m = words[static_cast<size_t>(i)];
        // A bit is set where a pixel differs from its left neighbour. Ink in columns 1 and 2 is
        // 0110; shifted it is 1100, and the XOR 1010 marks columns 1 and 3, the start of the ink
        // and the first paper after it. The loop clears the lowest set bit each time, so changes
        // come from left to right.
        for (uint64_t turns = m ^ ((m << 1) | before); turns != 0; turns &= turns - 1) {
            const int c = i * 64 + std::countr_zero(turns);
            inInk = !inInk;
            if (inInk) { // the open white run ends
                row.runs[row.count - 1].length = static_cast<int16_t>(c - whiteStart);
                inkStart = c;
                continue;
            }
            black += c - inkStart;
            if (row.count >= FRE_MAX_RUNS)
                return false;
            row.runs[row.count] = FRE_RUN{static_cast<int16_t>(c), 0, 0};
            ++row.count;
            whiteStart = c;
        }
        // Carries column 63 of this word over, so a stroke crossing into the next word is not seen
        // as a new one.
        before = m >> 63;
    }
    if (inInk) { // the row ends in ink (a turn at the width itself is never seen)
        black += width - inkStart;
        if (row.count >= FRE_MAX_RUNS)
            return false;
        row.runs[row.count] = FRE_RUN{static_cast<int16_t>(width), 0, 0};
        ++row.count;
    } else {
        // This branch also serves ink up to a width that is no multiple of 64: for width 70 the
        // zero bit at 70 counts as a change, the new run starts at 70 and gets length 0, the same
        // margin as the branch above stores.
        row.runs[row.count - 1].length = static_cast<int16_t>(width - whiteStart);
    }
    return true;
}

// The pixel map's row of a byte image: 1 for ink, 0 for paper.
void copyInk(const uint8_t* src, uint8_t* dst, int width)
{
    int c = 0;
#if defined(__SSE2__)
    constexpr int kAtOnce = 16;
    if (width >= kAtOnce) {
        const __m128i one = _mm_set1_epi8(1);
        auto sixteen = [&](int at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
            // The unsigned minimum with 1 turns any non-zero byte into 1 and leaves 0 alone.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), _mm_min_epu8(v, one));
        };
        for (; c + kAtOnce <= width; c += kAtOnce)
            sixteen(c);
        if (c < width) // the last sixteen, over some already written
            sixteen(width - kAtOnce);
        return;
    }
#endif
    for (; c < width; ++c)
        dst[c] = src[c] != 0 ? 1 : 0;
}

// Blank-band bookkeeping shared by the image build and the rebuild.
struct BandTracker {
    // Entry 0 is the number of closed bands, followed by pairs of first and last row. Blank rows 4
    // and 5 as the first band give {1, 4, 5}. A band is written when ink follows it, so blank rows
    // at the very bottom leave no entry.
    int16_t* bands;
    int open = -1;
    // false when a fifth band would open
    bool row(int r, bool blank, bool prevBlank)
    {
        if (blank && !prevBlank) {
            if (bands[0] >= FRE_MAX_BANDS)
                return false;
            open = r;
        } else if (!blank && prevBlank && open >= 0) {
            const int k = bands[0];
            bands[1 + 2 * k] = static_cast<int16_t>(open);
            bands[2 + 2 * k] = static_cast<int16_t>(r - 1);
            ++bands[0];
            open = -1;
        }
        return true;
    }
};

bool overlaps(const FRE_RUN& a, const FRE_RUN& b)
{
    // Runs must share a column: 2..4 and 4..6 overlap, 2..4 and 5..7 do not. White is thus joined
    // vertically and not across corners.
    return a.length > 0 && b.length > 0 && a.start <= runEnd(b) && b.start <= runEnd(a);
}

// Black run between white runs j and j + 1 of a row.
struct BlackRun {
    int first, last;
};
BlackRun blackAfter(const FRE_GAP_ROW& row, int j)
{
    // Needs j + 1 < count. The result is empty, with last below first, when the two white runs
    // touch.
    return {row.runs[j].start + row.runs[j].length, row.runs[j + 1].start - 1};
}

// Follows white runs from row to row in one direction until the edge row and answers 1 if it gets
// there. Each visited run is labelled yes or no, so a run reached again by another branch is not
// searched twice. The path never turns back, so white that leaves the shape only by a detour the
// other way counts as closed. The recursion is at most as deep as the image is high.
int entrySearch(FRE_CHAR_STATE* s, int row, int j, int step, int16_t yes, int16_t no)
{
    const int edge = step < 0 ? 0 : s->height - 1;
    if (row == edge)
        return 1;
    FRE_GAP_ROW& here = s->gap_table[row];
    if (j < 0 || j >= here.count || here.runs[j].length == 0)
        return 0;
    const FRE_GAP_ROW& next = s->gap_table[row + step];
    int found = 0;
    for (int k = 0; k < next.count && !found; ++k) {
        const FRE_RUN& r = next.runs[k];
        if (!overlaps(r, here.runs[j]))
            continue;
        if (r.label == yes)
            found = 1;
        else if (r.label != no)
            found = entrySearch(s, row + step, k, step, yes, no);
    }
    here.runs[j].label = found ? yes : no;
    return found;
}

} // namespace

extern "C" {

// Fills 23 fractions of each size, rising from 1 to the size less 1. For H = 24, slots 1 to 7 are
// 2, 3, 4, 5, 6, 7 and 8, slot 11 is 12, slot 17 is 18 and slot 22 is 23. Run it again whenever
// the height or width changes, as FRE_restruct_image_gap_tab does.
void FRE_HW_feature(FRE_CHAR_STATE* s)
{
    if (!s)
        return;
    const int H = s->height, W = s->width;
    auto at1 = [](int v) { return static_cast<int16_t>(std::max(v, 1)); };
    int16_t* hl = s->height_ladder;
    int16_t* wl = s->width_ladder;
    hl[0] = 1;
    hl[1] = at1(H / 12);
    hl[2] = at1(H / 8);
    hl[3] = at1(H / 6);
    hl[4] = at1((5 * H) / 24);
    // From here the height fractions are not raised to 1, unlike those of the width: a height of 2
    // gives 0 in slots 5 to 7. Code using these slots has to expect row 0.
    hl[5] = static_cast<int16_t>(H / 4);
    hl[6] = static_cast<int16_t>((7 * H) / 24);
    hl[7] = static_cast<int16_t>(H / 3);
    hl[8] = static_cast<int16_t>(H / 3 + 1);
    hl[9] = static_cast<int16_t>(H / 3 + hl[1]);
    hl[10] = static_cast<int16_t>(H / 3 + hl[2]);
    hl[11] = static_cast<int16_t>(H / 2);
    hl[12] = static_cast<int16_t>(H / 2 + 1);
    hl[13] = static_cast<int16_t>(H / 2 + hl[1]);
    hl[14] = static_cast<int16_t>(H / 2 + hl[2]);
    hl[15] = static_cast<int16_t>(H / 2 + hl[3]);
    hl[16] = static_cast<int16_t>(H / 2 + hl[4]);
    hl[17] = static_cast<int16_t>(H / 2 + H / 4);
    hl[18] = static_cast<int16_t>(H / 2 + (7 * H) / 24);
    hl[19] = static_cast<int16_t>(H / 2 + H / 3);
    hl[20] = static_cast<int16_t>(H - hl[2]);
    hl[21] = static_cast<int16_t>(H - hl[1]);
    hl[22] = static_cast<int16_t>(H - 1);

    wl[0] = 1;
    wl[1] = at1(W / 12);
    wl[2] = at1(W / 8);
    wl[3] = at1(W / 6);
    wl[4] = at1((5 * W) / 24);
    wl[5] = at1(W / 4);
    wl[6] = at1((7 * W) / 24);
    wl[7] = at1(W / 3);
    wl[8] = static_cast<int16_t>(wl[7] + 1);
    wl[9] = static_cast<int16_t>(wl[7] + wl[1]);
    wl[10] = static_cast<int16_t>(wl[7] + wl[2]);
    wl[11] = static_cast<int16_t>(W / 2);
    wl[12] = static_cast<int16_t>(W / 2 + 1);
    // Half the width plus slots 1 to 7. For W = 24 that is 14 to 20; because the added slots are
    // at least 1, each of these lies beyond the half.
    for (int i = 13; i <= 19; ++i)
        wl[i] = static_cast<int16_t>(W / 2 + wl[i - 12]);
    wl[20] = static_cast<int16_t>(W - wl[2]);
    wl[21] = static_cast<int16_t>(W - wl[1]);
    wl[22] = static_cast<int16_t>(W - 1);
}

// Builds the pixel map, gap table, blank bands and black count from an image of 1 or 8 bits per
// pixel. It answers 1 on success, 0 when a row has too many runs or the image too many blank
// bands, and -1 for unusable input or a blank first row. The image must have the size already set
// in the state. After 0 or -1 the state may be half filled and should not be read.
int32_t FRE_bit_to_gap(const OCN_CHAR_IMAGE* image, FRE_CHAR_STATE* s)
{
    if (!image || !image->pixels || (image->bits != 1 && image->bits != 8) || !stateUsable(s))
        return -1;
    const int W = image->width, H = image->height;
    const int minBytes = image->bits == 1 ? (W + 7) / 8 : W;
    if (W <= 0 || H <= 0 || image->row_bytes < minBytes || W != s->width || H != s->height)
        return -1;
    s->blank_bands[0] = 0;
    s->black_count = 0;
    BandTracker bands{s->blank_bands};
    bool prevBlank = false;
    InkBits ink;
    for (int r = 0; r < H; ++r) {
        const uint8_t* src = image->pixels + static_cast<size_t>(r) * image->row_bytes;
        uint8_t* dst = s->pixel_map + static_cast<size_t>(r) * W;
        // The test also writes the pixel map, so buildRow fills the map and the runs in one pass.
        // Packed pixels are read from the highest bit of each byte down.
        auto isBlack = [&](int c) {
            const bool b = image->bits == 8 ? src[c] != 0 : (src[c / 8] & (0x80 >> (c % 8))) != 0;
            dst[c] = b ? 1 : 0;
            return b;
        };
        int black = 0;
        // When the quick path gives up, through a row too wide or with too many runs, buildRow
        // does the row afresh and its -1 decides.
        if (image->bits == 8 && inkBitsOf(src, W, ink) && buildRowOfInk(s->gap_table[r], W, ink, black))
            copyInk(src, dst, W);
        else
            black = buildRow(s->gap_table[r], W, isBlack);
        if (black < 0)
            return 0;
        s->black_count += static_cast<uint32_t>(black);
        const bool blank = rowBlank(s->gap_table[r]);
        // The image is expected to be trimmed at the top; FRE_create_image_gap, in contrast,
        // accepts a blank first row and opens a band for it.
        if (blank && r == 0)
            return -1;
        if (!bands.row(r, blank, prevBlank))
            return 0;
        prevBlank = blank;
    }
    return 1;
}

// Rebuilds one gap row from pixels already in the map. The source may lie at another row, column
// or stride than the target, which lets a part of a larger image be read in place. On failure
// black is left unwritten.
int32_t FRE_create_line_gap(FRE_CHAR_STATE* s, int rowBytes, uint16_t* black, int row,
                            int sourceRow, int sourceOffset)
{
    if (!stateUsable(s) || row < 0 || row >= s->height)
        return 0;
    // Computed in 64 bits so that a large row or stride cannot overflow before the comparison with
    // the size of the map.
    const long long begin = static_cast<long long>(sourceRow) * rowBytes + sourceOffset;
    const long long mapBytes = static_cast<long long>(s->alloc_height) * s->alloc_width;
    if (rowBytes < 0 || sourceRow < 0 || sourceOffset < 0 || begin + s->width > mapBytes)
        return 0;
    const uint8_t* src = s->pixel_map + begin;
    const int n = buildRow(s->gap_table[row], s->width, [&](int c) { return src[c] != 0; });
    if (n < 0)
        return 0;
    if (black)
        *black = static_cast<uint16_t>(n);
    return 1;
}

// Rebuilds the table for a window of the map. The pixels are not moved, so rows of the map stay at
// the given stride and offset while the table counts from 0. The black count is stored after the
// last row, so a failed call keeps the old one.
int32_t FRE_create_image_gap(FRE_CHAR_STATE* s, int rowBytes, int firstSourceRow,
                             int sourceOffset)
{
    if (!stateUsable(s))
        return 0;
    s->blank_bands[0] = 0;
    BandTracker bands{s->blank_bands};
    bool prevBlank = false;
    uint16_t sum = 0;
    for (int r = 0; r < s->height; ++r) {
        uint16_t black = 0;
        if (!FRE_create_line_gap(s, rowBytes, &black, r, firstSourceRow + r, sourceOffset))
            return 0;
        sum = static_cast<uint16_t>(sum + black);
        const bool blank = rowBlank(s->gap_table[r]);
        // a blank first row opens a band here
        if (!bands.row(r, blank, r == 0 ? false : prevBlank))
            return 0;
        prevBlank = blank;
    }
    s->black_count = sum;
    return 1;
}

// Keeps rows first to last, both included, and makes them rows 0 and up in table and map. With
// first 2, last 9 and top_offset 5 the height becomes 8 and top_offset 7, so the position on the
// line is kept. Answers 0 and changes nothing for a bad range.
uint32_t FRE_restruct_image_gap_tab(FRE_CHAR_STATE* s, int first, int last)
{
    if (!stateUsable(s) || last < first || first < 0 || last >= s->height)
        return 0;
    const int W = s->width;
    if (first > 0) {
        // The old and new places overlap, so this has to be memmove.
        std::memmove(s->gap_table, s->gap_table + first,
                     sizeof(FRE_GAP_ROW) * static_cast<size_t>(last - first + 1));
        std::memmove(s->pixel_map, s->pixel_map + static_cast<size_t>(first) * W,
                     static_cast<size_t>(last - first + 1) * W);
        s->top_offset = static_cast<int16_t>(s->top_offset + first);
    }
    s->height = static_cast<int16_t>(last - first + 1);
    FRE_HW_feature(s);
    return 1;
}

// Unpacks bits to one byte per pixel, starting at firstBit in each row, with rows written back to
// back. The caller provides width * height bytes in out. A width of 10 from bit 3 needs (3 + 10 +
// 7) / 8 = 2 source bytes per row.
int32_t bitbyte(const uint8_t* packed, uint8_t* out, int width, int height, int firstBit,
                int rowBytes, int /*trim: every caller passes 0*/)
{
    if (!packed || !out || width <= 0 || height <= 0 || firstBit < 0 || firstBit > 7 ||
        rowBytes < (firstBit + width + 7) / 8)
        return 0;
    for (int r = 0; r < height; ++r) {
        const uint8_t* src = packed + static_cast<size_t>(r) * rowBytes;
        for (int c = 0; c < width; ++c) {
            const int bit = firstBit + c;
            out[static_cast<size_t>(r) * width + c] = (src[bit / 8] & (0x80 >> (bit % 8))) ? 1 : 0;
        }
    }
    return 1;
}

// Writes the image as bytes of 0 and 1 without row padding, whichever of the two depths it has;
// other depths answer 0 and leave out untouched.
uint32_t reload_char_img(const OCN_CHAR_IMAGE* image, uint8_t* out, int trim)
{
    if (!image || !image->pixels || !out || image->width <= 0 || image->height <= 0)
        return 0;
    const int W = image->width, H = image->height;
    if (image->bits == 1)
        return bitbyte(image->pixels, out, W, H, 0, image->row_bytes, trim) ? 1 : 0;
    if (image->bits != 8 || image->row_bytes < W)
        return 0;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            out[static_cast<size_t>(r) * W + c] =
                image->pixels[static_cast<size_t>(r) * image->row_bytes + c] ? 1 : 0;
    return 1;
}

// Trims specks, small outer blocks and blank outer rows from the pixel map. It answers 1 in every
// case, so a caller learns the outcome from height, width and top_offset. Only the map is changed:
// the gap table and ladders still describe the old rows and must be rebuilt afterwards, for
// instance with FRE_create_image_gap.
uint32_t parameter(FRE_CHAR_STATE* s, int stride, int cutTop, int cutBottom)
{
    if (!stateUsable(s) || stride < s->width)
        return 1;
    const int H = s->height, W = s->width;
    if (static_cast<long long>(H) * stride > static_cast<long long>(s->alloc_height) * s->alloc_width)
        return 1;
    uint8_t* map = s->pixel_map;
    auto px = [&](int r, int c) -> uint8_t& { return map[static_cast<size_t>(r) * stride + c]; };
    std::vector<char> marked(static_cast<size_t>(H), 0);
    auto rowHasBlack = [&](int r) {
        for (int c = 0; c < W; ++c)
            if (px(r, c))
                return true;
        return false;
    };
    // 1. mark the rows, erasing blocks of one or two rows whose first black
    //    run is narrower than 3 columns (specks).
    int blockStart = -1;
    for (int r = 0; r < H; ++r) {
        marked[r] = rowHasBlack(r);
        if (marked[r]) {
            if (blockStart < 0)
                blockStart = r;
            continue;
        }
        // Reached when a blank row ends a block, so a block that touches the last row is not
        // examined here; step 2 looks at that one.
        if (blockStart >= 0 && r - blockStart <= 2) {
            const int a = blockStart, b = r - 1;
            int first = -1, last = -1;
            for (int c = 0; c < W; ++c) {
                // Both rows of the block are taken together, so a speck with its pixels on a
                // diagonal counts as one run two columns wide. For a block of one row a and b are
                // the same.
                const bool on = px(a, c) || px(b, c);
                if (on && first < 0)
                    first = c;
                if (first >= 0) {
                    if (!on)
                        break;
                    last = c;
                }
            }
            if (first >= 0 && last - first + 1 < 3) {
                for (int rr = a; rr <= b; ++rr) {
                    for (int c = first; c <= last; ++c)
                        px(rr, c) = 0;
                    marked[rr] = 0;
                }
            }
        }
        blockStart = -1;
    }
    // 2. a last block in the bottom two rows of a narrow image is no row of ink
    int lastBlock = -1;
    for (int r = H - 1; r >= 0; --r) {
        if (marked[r]) {
            int a = r;
            while (a > 0 && marked[a - 1])
                --a;
            lastBlock = a;
            break;
        }
    }
    if (lastBlock >= 0 && lastBlock >= H - 2 && W < 6) {
        // An image of one row has no row H - 2.
        if (H == 1)
            marked[0] = 0;
        else
            marked[H - 2] = marked[H - 1] = 0;
    }
    // 3. nothing left
    if (std::find(marked.begin(), marked.end(), 1) == marked.end()) {
        // A size of 0 by 0 tells the caller that no character is left, and the functions that
        // check stateUsable refuse the state from then on.
        s->height = 0;
        s->width = 0;
        return 1;
    }
    // 4. cut a small first block or a small rest
    for (;;) {
        // a and z are the blank rows at top and bottom, f the height of the first block, g the gap
        // after it, and rest everything from there to the last marked row, inner gaps included.
        // Ink in rows 0 to 1 and 3 to 9 gives f = 2, g = 1 and rest = 7, so cutTop drops rows 0
        // and 1.
        int a = 0;
        while (a < H && !marked[a])
            ++a;
        int z = 0;
        while (z < H && !marked[H - 1 - z])
            ++z;
        int f = 0;
        while (a + f < H && marked[a + f])
            ++f;
        int g = 0;
        while (a + f + g < H - z && !marked[a + f + g])
            ++g;
        const int restBegin = a + f + g;
        const int rest = std::max(0, H - z - restBegin);
        // After a cut the rows are measured again, so several small blocks can go one after
        // another. Each cut unmarks at least one row and leaves the larger part, so the loop ends
        // with something kept; equal heights are not cut.
        if (cutTop && f > 0 && f < rest) {
            for (int r = a; r < a + f; ++r)
                marked[r] = 0;
            continue;
        }
        if (cutBottom && f > rest && rest >= 1) {
            for (int r = restBegin; r < H - z; ++r)
                marked[r] = 0;
            continue;
        }
        // 5. keep rows a .. H - z - 1
        const int keep = H - z - a;
        if (a > 0)
            std::memmove(map, map + static_cast<size_t>(a) * stride, static_cast<size_t>(keep) * stride);
        s->height = static_cast<int16_t>(keep);
        s->top_offset = static_cast<int16_t>(s->top_offset + a);
        return 1;
    }
}

// Draws a straight line of ink, both ends included. It does not check the ends against the map, so
// the caller must pass points inside it.
int fill(uint8_t* map, int stride, int r1, int c1, int r2, int c2)
{
    if (!map)
        return 1;
    auto set = [&](int r, int c) { map[static_cast<size_t>(r) * stride + c] = 1; };
    if (r1 == r2) {
        if (c1 == c2)
            return 1;
        if (c1 > c2) {
            set(r1, c2);
            return 1;
        }
        for (int c = c1; c <= c2; ++c)
            set(r1, c);
        return 1;
    }
    if (c1 == c2) {
        for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
            set(r, c1);
        return 1;
    }
    // Steps along the longer axis so that the line has no holes. From (0,0) to (1,4) the rows are
    // 0, 0, 0, 0 and 1. The equal cases were handled above, so len is at least 1 in both
    // divisions.
    if (std::abs(r2 - r1) < std::abs(c2 - c1)) {
        if (c1 > c2) {
            std::swap(c1, c2);
            std::swap(r1, r2);
        }
        const int len = c2 - c1;
        for (int k = 0; k <= len; ++k)
            set(r1 + (r2 - r1) * k / len, c1 + k);
    } else {
        if (r1 > r2) {
            std::swap(c1, c2);
            std::swap(r1, r2);
        }
        const int len = r2 - r1;
        for (int k = 0; k <= len; ++k)
            set(r1 + k, c1 + (c2 - c1) * k / len);
    }
    return 1;
}

// Joins broken strokes: from each black pixel with white to its left or above, it looks for the
// facing end of another stroke and draws a line to it. hl and vl bound the gap, while gaps of hs
// or vs or less are not searched. The map is changed during the scan, so lines already drawn count
// as ink for the pixels that follow. The answer is 0 whether or not anything was joined.
int FRE_fill_gap(int hl, int vl, int hs, int vs, int /*flag*/, int W, int H, uint8_t* map)
{
    if (!map || W <= 0 || H <= 0)
        return 0;
    auto at = [&](int r, int c) { return map[static_cast<size_t>(r) * W + c]; };
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            if (!at(r, c))
                continue;
            // 1. horizontal
            if (c > 0 && !at(r, c - 1)) {
                bool done = false;
                // Nearest columns are tried first and the first end found wins. Since d stays
                // below c, an end in column 0 is not considered.
                for (int d = hs + 1; !done && d < c && d <= hl + 2; ++d) {
                    // The farther away, the less the rows may differ. With hl = 4, a distance of 3
                    // allows 4 - 2 + 1 = 3 rows up or down, a distance of 4 still 3, and a
                    // distance of 5, where the search stops, just the same row.
                    const int t = 2 * d / 3;
                    const int reach = hl - t + 1;
                    const int col = c - d;
                    // The right end of a stroke: ink with paper after it.
                    auto end = [&](int rr) { return at(rr, col) && !at(rr, col + 1); };
                    for (int k = 0; k <= std::min(r, reach); ++k) {
                        if (end(r - k)) {
                            fill(map, W, r - k, col, r, c);
                            done = true;
                            break;
                        }
                        if (d == hl + 1) { // the search ends before k = 1
                            done = true;
                            break;
                        }
                    }
                    for (int k = 1; !done && k <= reach && r + k < H; ++k) {
                        if (end(r + k)) {
                            fill(map, W, r + k, col, r, c);
                            done = true;
                        }
                    }
                }
            }
            // 2. vertical
            if (r > 0 && !at(r - 1, c)) {
                bool done = false;
                // The same search turned upwards: ends are black pixels with white below them, and
                // the sideways reach shrinks as the distance grows. Here the full reach is tried
                // at every distance, columns to the left before those to the right.
                for (int e = vs + 1; !done && e < r && e <= vl + 1; ++e) {
                    const int t = 2 * e / 3;
                    const int reach = vl - t + 1;
                    const int row = r - e;
                    auto end = [&](int cc) { return at(row, cc) && !at(row + 1, cc); };
                    for (int k = 0; k <= std::min(c, reach); ++k) {
                        if (end(c - k)) {
                            fill(map, W, row, c - k, r, c);
                            done = true;
                            break;
                        }
                    }
                    for (int k = 1; !done && k <= reach && c + k < W; ++k) {
                        if (end(c + k)) {
                            fill(map, W, row, c + k, r, c);
                            done = true;
                        }
                    }
                }
            }
        }
    }
    return 0;
}

int32_t FRE_white_entry_up_search(FRE_CHAR_STATE* s, int row, int run)
{
    if (!stateUsable(s) || row < 0 || row >= s->height)
        return 0;
    // The upward search labels with -1 and -2, the downward one with -3 and -4. Keeping them apart
    // stops one search from taking the other's result for its own. On the edge row itself the
    // answer is 1 for any run number.
    return entrySearch(s, row, run, -1, -1, -2);
}

int32_t FRE_white_entry_down_search(FRE_CHAR_STATE* s, int row, int run)
{
    if (!stateUsable(s) || row < 0 || row >= s->height)
        return 0;
    return entrySearch(s, row, run, +1, -3, -4);
}

// Removes white run j, which joins the black runs beside it. From {0,2}, {4,1}, {8,2} without the
// middle run, one black run from 2 to 7 remains. With paint set the pixels are blackened as well,
// so that map and table agree. Later runs move down one index, and the black count is not
// adjusted.
int FRE_eliminate_white_entry(FRE_CHAR_STATE* s, int row, int j, int paint)
{
    if (!stateUsable(s) || row < 0 || row >= s->height)
        return 1;
    FRE_GAP_ROW& g = s->gap_table[row];
    if (j < 0 || j >= g.count)
        return 1;
    const FRE_RUN run = g.runs[j];
    for (int k = j; k + 1 < g.count; ++k)
        g.runs[k] = g.runs[k + 1];
    --g.count;
    g.runs[g.count] = FRE_RUN{};
    // Uses the saved copy, as slot j already holds the next run.
    if (paint) {
        uint8_t* m = s->pixel_map + static_cast<size_t>(row) * s->width;
        for (int c = std::max(0, static_cast<int>(run.start));
             c < std::min<int>(s->width, run.start + run.length); ++c)
            m[c] = 1;
    }
    return 1;
}

// Erases the black run between white runs j and j + 1 in map and table. With {0,2} and {3,5} the
// length becomes 3 + 5 - 0 = 8: one run over the whole row, which then counts as blank. Nothing
// happens when no run follows j.
int FRE_combine_white_entry(FRE_CHAR_STATE* s, int row, int j)
{
    if (j < 0 || !stateUsable(s) || row < 0 || row >= s->height)
        return 1;
    FRE_GAP_ROW& g = s->gap_table[row];
    if (j + 1 >= g.count)
        return 1;
    const BlackRun b = blackAfter(g, j);
    uint8_t* m = s->pixel_map + static_cast<size_t>(row) * s->width;
    for (int c = std::max(0, b.first); c <= std::min<int>(s->width - 1, b.last); ++c)
        m[c] = 0;
    g.runs[j].length = static_cast<int16_t>(g.runs[j + 1].start + g.runs[j + 1].length - g.runs[j].start);
    for (int k = j + 1; k + 1 < g.count; ++k)
        g.runs[k] = g.runs[k + 1];
    --g.count;
    g.runs[g.count] = FRE_RUN{};
    return 1;
}

// Compares columns c1 to c2 with the runs of one row. For white, the first run that meets them
// decides: 2 for the same columns, 1 for an overlap. For black, 2 is the same columns, 3 a run
// that covers them, 1 a partial contact, and -1 more than one run in contact. 0 means none. For
// black, outRun is the white run before the ink.
int32_t FRE_connected_entry_check(FRE_CHAR_STATE* s, int c1, int c2, int row, int black,
                                  int* outRun, int* outLength)
{
    if (!stateUsable(s) || row < 0 || row >= s->height)
        return 0;
    const FRE_GAP_ROW& g = s->gap_table[row];
    if (!black) {
        for (int k = 0; k < g.count; ++k) {
            const FRE_RUN& r = g.runs[k];
            if (r.length <= 0)
                continue;
            const int result = (r.start == c1 && runEnd(r) == c2) ? 2
                               : (r.start <= c2 && runEnd(r) >= c1) ? 1
                                                                     : 0;
            if (result) {
                if (outRun)
                    *outRun = k;
                if (outLength)
                    *outLength = r.length;
                return result;
            }
        }
        return 0;
    }
    int found = 0, result = 0;
    for (int j = 0; j + 1 < g.count; ++j) {
        const BlackRun b = blackAfter(g, j);
        if (b.last < b.first)
            continue;
        int r = 0;
        if (b.first == c1 && b.last == c2)
            r = 2;
        else if (b.first <= c1 && b.last >= c2)
            r = 3;
        else if (b.last >= c1 - 1 && b.first <= c2 + 1)
            r = c1 != c2 ? 1 : 3;
        if (!r)
            continue;
        ++found;
        result = r;
        if (outRun)
            *outRun = j;
        if (outLength)
            *outLength = b.last - b.first + 1;
    }
    if (found == 0)
        return 0;
    return found == 1 ? result : -1;
}

// Answers the height, 1 or 2, of a white speck that may be filled, or 0 to leave it. For height 2
// the outputs name the run in the second row; for height 1 they are not written.
int32_t FRE_check_white_noise_height(FRE_CHAR_STATE* s, int c1, int c2, int row, int* outRow,
                                     int* outRun)
{
    if (!stateUsable(s) || row < 0 || row >= s->height)
        return 0;
    int a = 0, b = 0, run = 0, len = 0;
    if (row > 0) {
        const int r = FRE_connected_entry_check(s, c1, c2, row - 1, 0, &run, &len);
        // The same columns are white in the row above, so the speck began there and is not judged
        // a second time from its lower row.
        if (r == 2)
            return 0;
        a = r == 1 ? len : 0;
    }
    int height = 1, cur = row;
    for (int i = 0; i < 2; ++i) {
        if (cur >= s->height - 1) {
            b = 0;
            break;
        }
        const int r = FRE_connected_entry_check(s, c1, c2, cur + 1, 0, &run, &len);
        if (r == 2) {
            // A third row with the same columns makes it a white slit rather than a speck.
            if (height == 2)
                return 0;
            height = 2;
            ++cur;
            if (outRow)
                *outRow = cur;
            if (outRun)
                *outRun = run;
            continue;
        }
        b = r == 1 ? len : 0;
        break;
    }
    // A white neighbour of more than two columns above or below marks a nick on the border of a
    // larger white area. Neighbours of 1 or 2 columns refuse the fill; with none at all, just the
    // outer two rows at top and bottom allow it.
    if (a > 2 || b > 2)
        return height;
    if (a || b)
        return 0;
    if (row < 2 || row >= s->height - 2)
        return height;
    return 0;
}

int32_t FRE_fax_white_noise_eliminate(FRE_CHAR_STATE* s)
{
    if (!stateUsable(s))
        return 0;
    const int H = s->height;
    int any = 0;
    for (int r = 0; r < H; ++r) {
        // Starts at 1 and stops before the last run, so the margins are not candidates.
        for (int j = 1; j + 1 < s->gap_table[r].count; ++j) {
            const FRE_RUN run = s->gap_table[r].runs[j];
            if (run.length != 1)
                continue;
            int r2 = -1, k2 = -1;
            const int h = FRE_check_white_noise_height(s, run.start, run.start, r, &r2, &k2);
            if (!h)
                continue;
            const int up = FRE_white_entry_up_search(s, r, j);
            const int down = FRE_white_entry_down_search(s, r, j);
            bool fillIt;
            // On row 0 the upward search succeeds trivially, so it is left out of the decision; in
            // the last two rows the downward one is left out. Elsewhere white with a path to
            // either edge stays open.
            if (r == 0)
                fillIt = !down;
            else if (r <= H - 3)
                fillIt = !up && !down;
            else
                fillIt = !up;
            if (!fillIt)
                continue;
            FRE_eliminate_white_entry(s, r, j, 1);
            // The second row of the speck is a different table row, so removing run j above has
            // not shifted k2.
            if (h == 2 && r2 > r)
                FRE_eliminate_white_entry(s, r2, k2, 1);
            any = 1;
            --j; // the next run moved into slot j
        }
    }
    return any;
}

// Answers the height, 1 or 2, of a black speck to erase, or 0 to keep it. a and b describe the ink
// above and below: 0 for none, 1 for a partial contact, otherwise the length of the covering run.
// Ink that meets more than one run in a neighbouring row is a joint of strokes and is kept.
int32_t FRE_check_black_noise_height(FRE_CHAR_STATE* s, int c1, int c2, int row, int* outRow,
                                     int* outRun, int strict)
{
    if (!stateUsable(s) || row < 0 || row >= s->height)
        return 0;
    const int H = s->height;
    const int L = c2 - c1 + 1;
    int a = 0, b = 0, run = 0, len = 0;
    if (row > 0) {
        const int r = FRE_connected_entry_check(s, c1, c2, row - 1, 1, &run, &len);
        if (r == -1 || r == 2)
            return 0;
        a = r == 0 ? 0 : r == 1 ? 1 : len;
    }
    int height = 1, cur = row;
    for (int i = 0; i < 2; ++i) {
        if (cur >= H - 1) {
            b = 0;
            break;
        }
        const int r = FRE_connected_entry_check(s, c1, c2, cur + 1, 1, &run, &len);
        if (r == -1)
            return 0;
        if (r == 2) {
            if (height == 2)
                return 0;
            height = 2;
            ++cur;
            if (outRow)
                *outRow = cur;
            if (outRun)
                *outRun = run;
            continue;
        }
        b = r == 0 ? 0 : r == 1 ? 1 : len;
        break;
    }
    bool toFive = false;
    if (strict) {
        if (row >= H - 2)
            return height;
        if (row < 2 && s->gap_table[row].count > 2)
            return height;
        // A single pixel on one side of a run of three or more columns, with nothing opposite, is
        // a bump on a stroke.
        if (L == 1 && ((a > 2 && b == 0) || (b > 2 && a == 0))) {
            if (row > 0)
                return height;
            toFive = true;
        }
    }
    if (L > 1 && !toFive) {
        // A wider speck goes when it is attached on one side to a run more than three times its
        // width, so at width 2 the run needs 7 columns. With ink on both sides, or with none, it
        // stays.
        if (a == 0 && b > 3 * L)
            return height;
        if (b != 0)
            return 0;
        if (a <= 3 * L)
            return 0;
        return height;
    }
    // The single pixel that is left: it goes when attached to a run of at least 6 columns on one
    // side and either free or equally attached on the other. Entirely isolated pixels go in strict
    // mode only.
    if (a < 6 && b < 6)
        return (a == 0 && b == 0 && strict) ? height : 0;
    if (a < 6)
        return a == 0 ? height : 0;
    return (b == 0 || b >= 6) ? height : 0;
}

int32_t FRE_fax_black_noise_eliminate(FRE_CHAR_STATE* s)
{
    if (!stateUsable(s))
        return 0;
    const int H = s->height;
    int any = 0;
    for (int r = 0; r < H; ++r) {
        int remembered = 0, memRun = -1, memRow2 = -1, memRun2 = -1;
        for (int j = 0; j + 1 < s->gap_table[r].count; ++j) {
            const FRE_GAP_ROW& g = s->gap_table[r];
            const BlackRun b = blackAfter(g, j);
            const int L = b.last - b.first + 1;
            // Two-pixel runs count as specks when at least two white columns lie on each side.
            const bool two = L == 2 && g.runs[j].length >= 2 && g.runs[j + 1].length >= 2;
            if (L != 1 && !two)
                continue;
            int r2 = -1, k2 = -1;
            const int h = FRE_check_black_noise_height(s, b.first, b.last, r, &r2, &k2, 1);
            if (!h)
                continue;
            // Inside the image such runs are held back until the row is done, and erased if the
            // row had exactly one; two or more may be parts of thin strokes.
            if (L == 2 && r >= 1 && r <= H - 3) {
                ++remembered;
                memRun = j;
                memRow2 = h == 2 ? r2 : -1;
                memRun2 = k2;
                continue;
            }
            FRE_combine_white_entry(s, r, j);
            if (h == 2 && r2 > r)
                FRE_combine_white_entry(s, r2, k2);
            any = 1;
            // The merged run now sits at j and may be followed by another speck, so the same index
            // is looked at again.
            --j;
        }
        if (remembered == 1) {
            // memRun is still right: whatever was erased after it in this row lay further to the
            // right.
            FRE_combine_white_entry(s, r, memRun);
            if (memRow2 > r)
                FRE_combine_white_entry(s, memRow2, memRun2);
            any = 1;
        }
    }
    return any;
}

// Cleans single pixels in the two outer rows at top and bottom and answers how many specks it
// erased. Strict is 0 here, so an isolated pixel stays and one attached to a long run goes.
int32_t FRE_eliminate_top_bot_noise(FRE_CHAR_STATE* s)
{
    if (!stateUsable(s))
        return 0;
    const int H = s->height;
    int rows[4] = {0, 1, H - 2, H - 1};
    int erased = 0;
    for (int i = 0; i < 4; ++i) {
        const int r = rows[i];
        // Low images name a row twice or name one that does not exist: a height of 3 gives 0, 1,
        // 1, 2, and a height of 1 gives 0, 1, -1, 0.
        if (r < 0 || r >= H || (i > 0 && std::find(rows, rows + i, r) != rows + i))
            continue;
        for (int j = 0; j + 1 < s->gap_table[r].count; ++j) {
            const BlackRun b = blackAfter(s->gap_table[r], j);
            if (b.last != b.first)
                continue;
            int r2 = -1, k2 = -1;
            const int h = FRE_check_black_noise_height(s, b.first, b.last, r, &r2, &k2, 0);
            if (!h)
                continue;
            FRE_combine_white_entry(s, r, j);
            if (h == 2 && r2 > r)
                FRE_combine_white_entry(s, r2, k2);
            ++erased;
            --j;
        }
    }
    return erased;
}

// Removes noise and then cuts rows that became blank at the top and bottom. A result of 0 means
// nothing was erased and the image is as before; otherwise the height, top_offset and ladders may
// have changed, and features computed earlier no longer match.
int32_t FRE_fax_low_quality_convert(FRE_CHAR_STATE* s, int edgesOnly)
{
    if (!stateUsable(s) || s->height < 4)
        return 0;
    int removed = edgesOnly ? FRE_eliminate_top_bot_noise(s)
                            : FRE_fax_white_noise_eliminate(s) + FRE_fax_black_noise_eliminate(s);
    if (!removed)
        return 0;
    const int H = s->height, W = s->width;
    auto blank = [&](int r) {
        const FRE_GAP_ROW& g = s->gap_table[r];
        return g.count == 1 && g.runs[0].length == W;
    };
    int first = 0, last = H - 1;
    while (first < H && blank(first))
        ++first;
    // Stops at first, so last is not below it. If every row is blank, first reaches H and the cut
    // is skipped, which leaves the height unchanged.
    while (last > first && blank(last))
        --last;
    if (first < H && (first > 0 || last < H - 1))
        FRE_restruct_image_gap_tab(s, first, last);
    return removed;
}

} // extern "C"
