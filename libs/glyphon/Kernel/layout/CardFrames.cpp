// Business-card frames: light cards laid on a dark background and scanned at
// once are found from projection profiles of black or white pixels, either
// in a fixed grid of four rows by two columns of card places or between
// bands of dark background, and each card becomes a text sub-block.
//
// Profile positions are limited to 8191: a wider or taller scan is read up
// to that position only.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxPosition = 8191;
// Bit 7 is the leftmost pixel of a byte, so the entry for x1 % 8 clears the pixels left of x1: for
// x1 = 10 the index is 2, and 0x3f drops columns 8 and 9.
constexpr uint8_t kFirstMask[8] = {0xff, 0x7f, 0x3f, 0x1f, 0x0f, 0x07, 0x03, 0x01};
constexpr uint8_t kLastMask[8] = {0xff, 0x80, 0xc0, 0xe0, 0xf0, 0xf8, 0xfc, 0xfe};

bool usable(const void* p) { return !OCR_ALLOC_FAILED(p); }

// Grows an OCR_malloc array of i32 to n entries; false when memory fails.
bool resize(int32_t** array, int n)
{
    // Asking for at least one entry avoids a request of zero bytes. The caller's pointer changes
    // only on success, so after a failure it still owns the old array and must free it.
    auto* grown = static_cast<int32_t*>(OCR_realloc(*array, std::max(n, 1) * static_cast<int>(sizeof(int32_t))));
    if (!grown)
        return false;
    *array = grown;
    return true;
}

} // namespace

extern "C" {

// Counts black or white pixels per row for letter 'h' and per column otherwise, then turns the
// counts into start and end positions. Modes 0, 2 and 3 give exactly one pair, so callers may read
// entry 0 without testing count; any other mode gives zero or more pairs. The arrays are grown in
// place and stay the caller's. Returns 0 for bad arguments or when memory fails, otherwise 1.
int get_card_profile(const uint8_t* image, int width, int x1, int x2, int y1, int y2, int32_t** starts,
                     int32_t** ends, int32_t* count, int letter, int threshold, int mode, int invert)
{
    if (!image || !starts || !ends || !count || width <= 0)
        return 0;
    // Rows are packed one bit per pixel without further padding: 13 pixels take 2 bytes.
    const int rowBytes = (width + 7) / 8;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min({x2, width - 1, kMaxPosition});
    // The image height is not known here, so y2 is held only to the profile limit; the caller must
    // pass a y2 that lies inside the image.
    y2 = std::min(y2, kMaxPosition);
    const bool rows = letter == 'h';
    const int first = rows ? y1 : x1;
    const int last = rows ? y2 : x2;
    // One entry beyond last is kept and stays zero. Loops that run to last + 1 read it, which
    // closes a run that reaches the edge of the range.
    std::vector<int64_t> profile(static_cast<size_t>(std::max(last, 0)) + 2, 0);
    if (x1 <= x2 && y1 <= y2) {
        const int b1 = x1 / 8, b2 = x2 / 8;
        for (int y = y1; y <= y2; ++y) {
            const uint8_t* row = image + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
            for (int b = b1; b <= b2; ++b) {
                uint8_t v = row[b];
                if (b == b1)
                    v &= kFirstMask[x1 % 8];
                else if (b == b2)
                    v &= kLastMask[x2 % 8];
                if (invert)
                    v = static_cast<uint8_t>(~v);
                if (rows) {
                    profile[static_cast<size_t>(y)] += std::popcount(v);
                    continue;
                }
                for (int k = 0; k < 8; ++k) {
                    const int column = 8 * b + k;
                    // The last byte can cover columns past x2, which the profile has no room for:
                    // with x2 = 9 it has entries 0 to 10, while byte 1 covers columns 8 to 15.
                    if (column > x2)
                        break;
                    if (v & (0x80 >> k))
                        ++profile[static_cast<size_t>(column)];
                }
            }
        }
    }
    // Positions outside the profile read as zero, so the scans need no bounds tests of their own.
    auto at = [&](int p) { return p >= 0 && p < static_cast<int>(profile.size()) ? profile[static_cast<size_t>(p)] : 0; };
    std::vector<int32_t> runStart, runEnd;

    if (mode == 3) {
        // Mode 3 looks for one main extent and treats a sixth of the range as the margin where
        // short runs are noise.
        const int d = rows ? (y2 - y1) / 6 : (x2 - x1) / 6;
        int start = -1, end = -1, previousEnd = -1;
        bool open = false;
        int64_t sum = 0;
        for (int p = first; p <= last; ++p) {
            const int64_t v = at(p);
            if (v <= threshold) {
                if (open)
                    end = p;
                open = false;
            } else if (!open) {
                open = true;
                previousEnd = end;
                // Each run that opens within the first d positions replaces the start, so specks
                // at the near edge are skipped; later runs set it only if there is none. With
                // first = 0 and d = 99, runs opening at 10, 60 and 550 give start 60.
                if (p - first < d || start < 0)
                    start = p;
            }
            sum += v;
        }
        // A last run that ends less than d after the one before is taken as noise at the far edge:
        // with d = 99, ends at 500 and then 560 give 500.
        if (end - previousEnd < d)
            end = previousEnd;
        // A range one pixel thin has no area to share: it is empty.
        const int64_t area = static_cast<int64_t>(x2 - x1) * (y2 - y1);
        // At least 30 percent of the area must be counted pixels. With differences of 400 and 200
        // the area is 80000, so a sum below 24000 gives -1 for both, an extent of zero length that
        // the caller rejects.
        if (area <= 0 || static_cast<double>(sum) / static_cast<double>(area) < 0.3)
            start = end = -1;
        runStart.push_back(start);
        runEnd.push_back(end);
    } else if (mode == 2) {
        // Mode 2 uses the threshold twice, as the pixel count a position must exceed and as the
        // length a run must exceed. With 30, a run opened at 40 does not close at a dip at 60,
        // because 20 is not above 30.
        const int d = threshold;
        int start = 0, end = 0;
        bool open = false;
        for (int p = first; p <= last + 1; ++p) {
            const int64_t v = at(p);
            if (v > threshold) {
                if (!open && last - p > d) {
                    open = true;
                    // Every opening moves the start, so when several runs qualify the later one
                    // replaces the earlier.
                    start = p;
                }
            } else if ((open || invert) && p - start > d) {
                end = p;
                open = false;
            }
        }
        runStart.push_back(start);
        runEnd.push_back(end);
    } else {
        // The number of runs is capped at half the range. For positions 0 to 9 the cap is 4, so a
        // fifth run is not stored; the size test at its end then keeps starts and ends paired.
        const size_t capacity = static_cast<size_t>(std::max((last - first) / 2, 1));
        bool open = false;
        for (int p = first; p <= last + 1; ++p) {
            const int64_t v = at(p);
            if (v > threshold && !open) {
                open = true;
                if (runStart.size() < capacity)
                    runStart.push_back(p);
            } else if (v <= threshold && open) {
                open = false;
                if (runEnd.size() < runStart.size())
                    runEnd.push_back(p);
            }
        }
        // A start whose run never closed has no end and is dropped. With a threshold of zero or
        // more this does not arise, as the zero entry at last + 1 closes the run.
        runStart.resize(runEnd.size());
        if (mode == 0) {
            // A range without ink keeps its own extent.
            const int32_t s = runStart.empty() ? first : runStart.front();
            const int32_t e = runEnd.empty() ? last : runEnd.back();
            runStart.assign(1, s);
            runEnd.assign(1, e);
        } else {
            // The merging distance follows from the threshold: a row threshold of 600 gives 100, a
            // column threshold of 600 gives 150.
            const int d = rows ? threshold / 6 : threshold / 4;
            size_t i = 0;
            while (i + 1 < runStart.size()) {
                const int32_t ns = runStart[i + 1], ne = runEnd[i + 1];
                // Two runs whose starts and ends both lie closer than d count as one band. Its
                // start moves to the highest count between the two starts, the last one on a tie,
                // and its end to the lowest count between the two ends, the first one on a tie.
                if (ns - runStart[i] < d && ne - runEnd[i] < d) {
                    int32_t best = runStart[i];
                    for (int32_t p = runStart[i]; p <= ns; ++p)
                        if (at(p) >= at(best))
                            best = p;
                    int32_t least = runEnd[i];
                    for (int32_t p = runEnd[i]; p <= ne; ++p)
                        if (at(p) < at(least))
                            least = p;
                    runStart[i] = best;
                    runEnd[i] = least;
                    runStart.erase(runStart.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                    runEnd.erase(runEnd.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                } else if (ns - runEnd[i] < d) {
                    // Taken as one run: the earlier keeps its own end.
                    runStart.erase(runStart.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                    runEnd.erase(runEnd.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                }
                // The index advances after a merge too, so a merged run is not compared with the
                // run that follows it.
                ++i;
            }
            // The result is the gaps between successive runs.
            std::vector<int32_t> gapStart, gapEnd;
            // A gap needs a band on both sides: bands 0 to 50, 300 to 340 and 600 to 650 give gaps
            // 50 to 300 and 340 to 600, while a single band gives none.
            for (size_t k = 0; k + 1 < runStart.size(); ++k) {
                gapStart.push_back(runEnd[k]);
                gapEnd.push_back(runStart[k + 1]);
            }
            runStart.swap(gapStart);
            runEnd.swap(gapEnd);
        }
    }
    const int n = static_cast<int>(runStart.size());
    int32_t* s = *starts;
    int32_t* e = *ends;
    // Each new pointer must be handed back before the next step can fail, because the old one is
    // dead once the array has moved.
    if (!resize(&s, n + 1)) {
        return 0;
    }
    *starts = s;
    if (!resize(&e, n + 1))
        return 0;
    *ends = e;
    std::copy(runStart.begin(), runStart.end(), s);
    std::copy(runEnd.begin(), runEnd.end(), e);
    *count = n;
    return 1;
}

// Finds the dark area first, then the card places in it, and stores the card rectangles in an
// array grown from *rects, which the caller frees. The return value is 1 in all cases, so only
// count tells the result; it must be set to zero beforehand, since an early exit leaves it
// untouched.
int get_card_frame_rect(const uint8_t* image, int16_t width, int16_t height, OCR_RECT** rects, int16_t* count,
                        int16_t way)
{
    if (!image || !rects || !count || width <= 0 || height <= 0)
        return 1;
    const int W = width, H = height;
    int32_t* starts = nullptr;
    int32_t* ends = nullptr;
    int32_t n = 0;
    auto finish = [&]() {
        OCR_free(starts);
        OCR_free(ends);
        return 1;
    };
    // All searches share starts, ends and n, so each call overwrites the result before it; values
    // needed later must be copied out first.
    auto profile = [&](int x1, int x2, int y1, int y2, int letter, int threshold, int mode, int invert) {
        return get_card_profile(image, W, x1, x2, y1, y2, &starts, &ends, &n, letter, threshold, mode, invert) == 1;
    };
    int left = 0, right = W - 1, top = 0, bottom = H - 1;
    if (!profile(0, W - 1, 0, H - 1, 'h', (W - 1) / 30, 2, 0))
        return finish();
    const int t = starts[0], b = ends[0];
    if (!profile(0, W - 1, 0, H - 1, 'v', (H - 1) / 30, 2, 0))
        return finish();
    left = std::max(starts[0], 0);
    right = std::min(ends[0], W - 1);
    top = std::max(t, 0);
    bottom = std::min(b, H - 1);
    if (!profile(left, right, top, bottom, 'v', (bottom - top) / 2, 2, 1))
        return finish();
    // The search may only narrow the range. It reports start 0 when no run opens and an end one
    // past the range when a run reaches the edge, and the max and min absorb both.
    left = std::max(starts[0], left);
    right = std::min(ends[0], right);

    std::vector<std::pair<int, int>> cardRows, cardColumns;
    if (way == 2) {
        // The division drops the remainder at the bottom and right: top 0 and bottom 1403 give
        // rows of 350 that stop at 1400. Neighbouring places share their border position.
        const int rh = (bottom - top) / 4, cw = (right - left) / 2;
        for (int i = 0; i < 4; ++i)
            cardRows.emplace_back(top + i * rh, top + (i + 1) * rh);
        for (int j = 0; j < 2; ++j)
            cardColumns.emplace_back(left + j * cw, left + (j + 1) * cw);
    } else {
        // Rows that are black over more than three quarters of the width count as background
        // bands, and mode 1 returns the gaps between them as card rows.
        if (!profile(left, right, top, bottom, 'h', 3 * (right - left) / 4, 1, 0))
            return finish();
        for (int i = 0; i < n; ++i)
            cardRows.emplace_back(starts[i], ends[i]);
        if (!profile(left, right, top, bottom, 'v', 3 * (bottom - top) / 5, 1, 0))
            return finish();
        for (int i = 0; i < n; ++i)
            cardColumns.emplace_back(starts[i], ends[i]);
    }
    *count = 0;
    if (cardRows.empty() || cardColumns.empty())
        return finish();
    std::vector<OCR_RECT> found;
    // Cells are visited row by row and left to right within a row, which fixes the order of the
    // rectangles found.
    for (const auto& [rowStart, rowEnd] : cardRows)
        for (const auto& [columnStart, columnEnd] : cardColumns) {
            // Run ends may lie one past the range: cells stay on the image.
            auto clamp = [&](OCR_RECT& r) {
                r.left = std::clamp(r.left, 0, W - 1);
                r.right = std::clamp(r.right, 0, W - 1);
                r.top = std::clamp(r.top, 0, H - 1);
                r.bottom = std::clamp(r.bottom, 0, H - 1);
            };
            OCR_RECT cell{columnStart, rowStart, columnEnd, rowEnd};
            clamp(cell);
            if (way == 2) {
                // Inside a place the card is light, so white pixels are counted: a row needs more
                // than half the cell width, a column more than a third of its height.
                if (!profile(cell.left, cell.right, cell.top, cell.bottom, 'h', (cell.right - cell.left) / 2, 3, 1))
                    return finish();
                const int rs = starts[0], re = ends[0];
                if (!profile(cell.left, cell.right, cell.top, cell.bottom, 'v', (cell.bottom - cell.top) / 3, 3, 1))
                    return finish();
                const int cs = starts[0], ce = ends[0];
                const double rw = cell.right > cell.left ? static_cast<double>(ce - cs) / (cell.right - cell.left) : 0;
                const double rh = cell.bottom > cell.top ? static_cast<double>(re - rs) / (cell.bottom - cell.top) : 0;
                // The card must fill at least 30 percent of its place both ways: 300 by 105 in a
                // place of 1000 by 350. A rejected search returned -1 twice, which gives a share
                // of 0.
                if (rw >= 0.3 && rh >= 0.3)
                    found.push_back({cs, rs, ce, re});
                continue;
            }
            // The rows are trimmed to the ink first, so that the columns are then measured over
            // those rows only.
            if (!profile(cell.left, cell.right, cell.top, cell.bottom, 'h', 0, 0, 0))
                return finish();
            cell.top = starts[0];
            cell.bottom = ends[0];
            // The trimmed bottom can be H, and the next call uses it as y2; unclamped, it would
            // read a row past the image.
            clamp(cell);
            if (!profile(cell.left, cell.right, cell.top, cell.bottom, 'v', 0, 0, 0))
                return finish();
            cell.left = starts[0];
            cell.right = ends[0];
            clamp(cell);
            found.push_back(cell);
        }
    if (!found.empty()) {
        auto* grown = static_cast<OCR_RECT*>(
            OCR_realloc(*rects, static_cast<int>(found.size() * sizeof(OCR_RECT))));
        // When memory fails, count is already zero and *rects still holds the caller's old array.
        if (!grown)
            return finish();
        *rects = grown;
        std::copy(found.begin(), found.end(), grown);
    }
    *count = static_cast<int16_t>(found.size());
    return finish();
}

// Copies the page's rows into one bitmap, searches it and puts the cards at the head of the
// block's sub-block list. Returns -2 for unusable input or when the bitmap cannot be had,
// otherwise 1, even if no card was found.
int seg_image_to_card(const OCR_PAGE_IMAGE* page, OCR_BLOCK** block)
{
    if (!page || !block || !usable(*block) || page->nWidthByte <= 0 || page->nHeight <= 0)
        return -2;
    // The search works on 16-bit sizes: a larger scan is read to that size.
    const int rowBytes = std::min(page->nWidthByte, 32767 / 8);
    const int height = std::min(page->nHeight, 32767);
    // The profile code finds a row by multiplying, so the rows must lie one after another. The
    // caps keep the size within an int: 4095 bytes by 32767 rows is about 134 million.
    auto* packed = static_cast<uint8_t*>(OCR_malloc(rowBytes * height));
    if (!packed)
        return -2;
    for (int y = 0; y < height; ++y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(page->nBinHandle, y, nullptr, 1));
        if (row)
            std::memcpy(packed + static_cast<size_t>(y) * rowBytes, row, static_cast<size_t>(rowBytes));
    }
    auto* rects = static_cast<OCR_RECT*>(OCR_malloc(static_cast<int>(sizeof(OCR_RECT))));
    int16_t count = 0;
    if (rects)
        get_card_frame_rect(packed, static_cast<int16_t>(8 * rowBytes), static_cast<int16_t>(height), &rects, &count,
                            2);
    OCR_free(packed);
    OCR_SUBBLOCK* first = nullptr;
    OCR_SUBBLOCK* tail = nullptr;
    for (int i = 0; i < count; ++i) {
        OCR_SUBBLOCK* s = subblock_alloc();
        // Cards already linked are kept when a record cannot be had.
        if (!usable(s))
            break;
        s->ori_coord = s->coord = rects[i];
        set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
        set_attribute(OCR_ATTR_TYPE, s->attri, 1);
        (tail ? tail->lpNext : first) = s;
        tail = s;
    }
    // Sub-blocks the block already had follow the cards (none is lost).
    if (first) {
        tail->lpNext = usable((*block)->lpSubBlock) ? (*block)->lpSubBlock : nullptr;
        (*block)->lpSubBlock = first;
    }
    OCR_free(rects);
    return 1;
}

} // extern "C"
