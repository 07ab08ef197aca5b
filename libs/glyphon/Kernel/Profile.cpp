// Projection profiles and cut points.
//
// Profiles sit on the hot path of segmentation and character cutting, so the
// counting works on whole bytes and words: rows by 64-bit popcount, columns
// by adding a per-byte "spread" (each bit widened to its own byte lane of a
// 64-bit word) into lane accumulators that are flushed before a lane can
// overflow. The arithmetic of the methods themselves is exactly the plain
// per-position rule.
#include "libs/glyphon/Kernel/Profile.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Indexed by the pixel's place in its byte. A left edge at place 3 gives 31, which clears three
// pixels; a right edge at place 3 gives 240, which keeps places 0 to 3, the edge itself included.
constexpr uint8_t kFirstByteMask[8] = {255, 127, 63, 31, 15, 7, 3, 1};
constexpr uint8_t kLastByteMask[8] = {128, 192, 224, 240, 248, 252, 254, 255};
constexpr int kMaxCuts = 100;
// Zeroed entries after the last position. The slope scan of the background method runs on into
// them, so a peak close to the far edge still has a falling side.
constexpr int kArraySlack = 32;

// Lane k (bits 8k..8k+7) of kSpread[b] is pixel k of byte b (pixel 0 being
// the most significant bit).
constexpr std::array<uint64_t, 256> makeSpread()
{
    // Example: byte 0x81 has pixels 0 and 7 set, so its entry has a 1 in lane 0 and a 1 in lane 7.
    // Adding entries therefore counts eight columns at once.
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b & (0x80 >> k))
                t[b] |= uint64_t{1} << (8 * k);
    return t;
}
constexpr std::array<uint64_t, 256> kSpread = makeSpread();

// The words are loaded with memcpy because rows need not be aligned; byte order does not matter to
// a bit count.
int popcountBytes(const uint8_t* p, int n)
{
    int count = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        count += std::popcount(w);
    }
    for (; i < n; ++i)
        count += std::popcount(p[i]);
    return count;
}

// The rectangle packed into whole bytes, edge bytes masked.
struct Packed {
    int rowBytes = 0;
    int rows = 0;
    int left = 0;  // left' = left mod 8
    int right = 0; // right' = left' + (right - left)
    std::vector<uint8_t> data;
    const uint8_t* row(int r) const { return data.data() + static_cast<size_t>(r) * rowBytes; }
};

// Positions stay relative to the packed copy until storeCuts adds the page offset.
struct Cut {
    int pos; // buffer position
    int kind;
};

// --- Plain profile ---------------------------------------------------------

bool plainProfile(const Packed& b, bool vertical, int p, std::vector<Cut>& cuts, bool& anyRun)
{
    // A false return means the profile could not be allocated. When the range is blank or no run
    // is found, the result is true with anyRun false, and the caller then stores nothing.
    const int positions = vertical ? b.rowBytes * 8 : b.rows;
    std::vector<int32_t> prof;
    try {
        prof.assign(static_cast<size_t>(positions) + kArraySlack, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (vertical)
        GetProfileDataVertically(b.data.data(), b.rowBytes, b.rows, prof.data());
    else
        GetProfileDataHorizontally(b.data.data(), b.rowBytes, b.rows, prof.data());
    const int start = vertical ? b.left : 0;
    const int end = vertical ? b.right : b.rows - 1;

    long long total = 0;
    int M = 0;
    for (int i = start; i <= end; ++i) {
        total += prof[i];
        M = std::max(M, prof[i]);
    }
    anyRun = false;
    // Leaving here on a blank range also keeps total and M from being zero divisors below.
    if (total == 0)
        return true;
    // Clip the peak so that a few very dark positions do not flatten the rest.
    int t = M / 2;
    // Raises t halfway towards M until the positions at or below t hold 95 percent of the ink.
    // With 39 positions of 10 and one of 20, t = 10 holds 390 of 410 and becomes the new peak.
    // Rounding up lets t reach M, where the share is 1, so the loop ends; t = 0 holds no ink, so M
    // stays at least 1.
    for (;;) {
        long long held = 0;
        for (int i = start; i <= end; ++i)
            if (prof[i] <= t)
                held += prof[i];
        if (static_cast<double>(held) / static_cast<double>(total) >= 0.95)
            break;
        t = (t + M + 1) / 2;
    }
    if (t < M)
        M = t;
    // Percent of the clipped peak. Positions above the clip exceed 100, such as 200 for the 20 in
    // a profile clipped at 10.
    for (int i = start; i <= end; ++i)
        prof[i] = static_cast<int32_t>(static_cast<long long>(prof[i]) * 100 / M);

    std::vector<std::pair<int, int>> runs; // [first high, first low after it]
    int runStart = -1;
    // With p = 20, the values 0 50 50 5 0 5 60 0 give the runs [1, 3) and [6, 7). The gap search
    // then covers 3 to 6 and puts the cut at 4.
    for (int i = start; i <= end; ++i) {
        if (runStart < 0) {
            if (prof[i] >= p)
                runStart = i;
        } else if (prof[i] < p) {
            runs.emplace_back(runStart, i);
            runStart = -1;
        }
    }
    if (runs.empty())
        return true;
    // A single run yields no cut but still counts as a finding, so the caller stores a count of 0.
    anyRun = true;
    for (size_t r = 0; r + 1 < runs.size(); ++r) {
        int best = runs[r].second;
        // The strict comparison keeps the leftmost of equal minima.
        for (int i = runs[r].second; i <= runs[r + 1].first; ++i)
            if (prof[i] < prof[best])
                best = i;
        cuts.push_back({best, 0});
    }
    return true;
}

// --- Background methods ----------------------------------------------------

int sign(int v) { return v > 0 ? 1 : -1; }

// Gives each run of zero slopes the sign of its neighbours, so that flat tops
// still show as maxima.
void prof_modify_slop(std::vector<int>& d, int n)
{
    // Slopes 3 0 0 0 -2 at positions 1 to 5 become 3 1 -1 -1 -2: the flat part is split at its
    // middle, so the sign change falls at position 2. Entries 0 and n - 1 are not slopes and stay
    // 0.
    int i = 1;
    while (i < n - 1) {
        if (d[i] != 0) {
            ++i;
            continue;
        }
        const int a = i;
        int b = a;
        while (b < n - 1 && d[b] == 0)
            ++b;
        // There is no slope to the left of position 1, so the run takes the sign on its right. An
        // array that is flat throughout gets sign(0), which is -1, and so shows no maximum.
        if (a == 1) {
            const int s = sign(d[b]);
            for (int k = a; k < b; ++k)
                d[k] = s;
        } else if (b == n - 1) {
            // The run reaches the end of the array, so the left neighbour alone decides. That
            // neighbour is nonzero, since earlier runs have already been filled.
            const int s = sign(d[a - 1]);
            for (int k = a; k < b; ++k)
                d[k] = s;
        } else {
            const int m = (a + b) / 2;
            const int s1 = sign(d[a - 1]);
            const int s2 = sign(d[b]);
            for (int k = a; k < m; ++k)
                d[k] = s1;
            for (int k = m; k < b; ++k)
                d[k] = s2;
        }
        i = b;
    }
}

// Flags the local maxima of B over the whole working array.
void prof_find_local_maximum(const std::vector<int>& B, int n, std::vector<uint8_t>& flags)
{
    std::vector<int> d(static_cast<size_t>(n), 0);
    for (int i = 1; i <= n - 2; ++i)
        d[i] = B[i + 1] - B[i - 1];
    prof_modify_slop(d, n);
    for (int i = 1; i <= n - 2; ++i) {
        // A maximum lies where rising turns into falling. The slope at i compares its two
        // neighbours, so the true peak may sit beside i; the highest of the five positions around
        // it is flagged, the leftmost on a tie.
        if (d[i] >= 0 && d[i - 1] > 0 && d[i + 1] < 0) {
            const int lo = std::max(0, i - 2);
            const int hi = std::min(n - 1, i + 2);
            int best = lo;
            for (int k = lo + 1; k <= hi; ++k)
                if (B[k] > B[best])
                    best = k;
            flags[best] = 1;
        }
    }
}

// Trims leading and trailing positions whose profile is at most limit, at most
// w + 1 of them at each end.
void GetValidBoundary(const std::vector<int32_t>& P, int start, int end, int limit, int w, int& s, int& e)
{
    // With w = 2 and limit 3, a profile beginning 0 1 2 3 9 loses three positions although the
    // fourth is also within the limit. The two ends are trimmed independently, so s can pass e on
    // a nearly empty range and callers must cope with that.
    s = start;
    for (int k = 0; k <= w && s < end && P[s] <= limit; ++k)
        ++s;
    e = end;
    for (int k = 0; k <= w && e > start && P[e] <= limit; ++k)
        --e;
}

bool backgroundProfile(const Packed& b, bool vertical, int method, int param, std::vector<Cut>& cuts, bool& written)
{
    // Tells the caller whether there is an outcome to store, even one without cuts. It stays false
    // when method 3 gets a range of one position.
    written = false;
    const int positions = vertical ? b.rowBytes * 8 : b.rows;
    const int n = positions + kArraySlack;
    const int start = vertical ? b.left : 0;
    const int end = vertical ? b.right : b.rows - 1;
    // The most ink one position can hold: the height for a column, the width for a row.
    const int L = vertical ? b.rows : b.right - b.left + 1;
    const int height = b.rows;
    std::vector<int32_t> P, aux;
    std::vector<int> E, T, B;
    try {
        P.assign(n, 0);
        E.assign(n, 0);
        T.assign(n, 0);
        B.assign(n, 0);
        if (!vertical)
            aux.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }

    // 1. Profile.
    if (vertical) {
        GetProfileDataVertically(b.data.data(), b.rowBytes, b.rows, P.data());
    } else {
        GetProfileDataHorizontally(b.data.data(), b.rowBytes, b.rows, P.data());
        GetAuxProfileDataHorizontally(b.data.data(), b.rowBytes, b.rows, aux.data());
        // Drops rows where no black pixel continues both above and below, such as thin horizontal
        // rules. A three-row bar with white around it keeps just its middle row.
        for (int r = 0; r < b.rows; ++r)
            if (aux[r] == 0)
                P[r] = 0;
    }

    // 2. Peripheral area in tenths.
    if (vertical) {
        // First and last black row of every column, found a byte at a time.
        std::vector<int> first(positions, -1), last(positions, -1);
        std::vector<uint8_t> seen(b.rowBytes, 0);
        for (int r = 0; r < b.rows; ++r) {
            const uint8_t* row = b.row(r);
            for (int j = 0; j < b.rowBytes; ++j) {
                // Pixels black here for the first time going down. Since seen collects all ink met
                // so far, each column gets its first row exactly once.
                unsigned fresh = row[j] & ~seen[j] & 0xFFu;
                while (fresh) {
                    const int bit = std::countl_zero(static_cast<uint8_t>(fresh));
                    first[j * 8 + bit] = r;
                    fresh &= ~(0x80u >> bit);
                }
                seen[j] |= row[j];
            }
        }
        // The second pass starts afresh from the bottom, so the first black pixel met in a column
        // is now its lowest.
        std::fill(seen.begin(), seen.end(), 0);
        for (int r = b.rows - 1; r >= 0; --r) {
            const uint8_t* row = b.row(r);
            for (int j = 0; j < b.rowBytes; ++j) {
                unsigned fresh = row[j] & ~seen[j] & 0xFFu;
                while (fresh) {
                    const int bit = std::countl_zero(static_cast<uint8_t>(fresh));
                    last[j * 8 + bit] = r;
                    fresh &= ~(0x80u >> bit);
                }
                seen[j] |= row[j];
            }
        }
        for (int i = start; i <= end; ++i) {
            // White above plus white below the ink. In a height of 20, ink from row 4 to row 15
            // leaves 4 + 4 = 8 rows, or 4 tenths. A blank column, marked by -1, is clipped to the
            // full 10.
            const int white = first[i] < 0 ? 2 * height : first[i] + (height - 1 - last[i]);
            E[i] = std::min(white, height) * 10 / height;
        }
    } else {
        const int bits = b.rowBytes * 8;
        for (int r = 0; r < b.rows; ++r) {
            const uint8_t* row = b.row(r);
            int lead = 0, j = 0;
            while (j < b.rowBytes && row[j] == 0) {
                lead += 8;
                ++j;
            }
            if (j < b.rowBytes)
                lead += std::countl_zero(row[j]);
            int trail = 0;
            j = b.rowBytes - 1;
            while (j >= 0 && row[j] == 0) {
                trail += 8;
                --j;
            }
            if (j >= 0)
                trail += std::countr_zero(row[j]);
            const int white = lead + trail - (b.left + (bits - b.right));
            E[r] = std::min(white, height) * 10 / height;
        }
    }

    // 3. Background measure.
    for (int i = start + 1; i < end; ++i) {
        // Multiplies the blank share in tenths by the widest margin among three neighbours. With L
        // = 20, P = 5 and a margin of 4, that is 7 * 4 = 28; a blank column surrounded by blanks
        // scores 100. Both end positions lack a neighbour and stay 0.
        const int e3 = std::max({E[i - 1], E[i], E[i + 1]});
        T[i] = ((L - P[i]) * 10 / L) * e3;
    }
    // Smooths with weights 1/4, 1/2, 1, 1/2, 1/4, so a wide blank gap peaks at 250. Starting three
    // positions in keeps all five terms inside the part of T that was computed.
    for (int i = start + 3; i <= end - 3; ++i)
        B[i] = T[i - 2] / 4 + T[i - 1] / 2 + T[i] + T[i + 1] / 2 + T[i + 2] / 4;

    long long sum = 0;
    for (int i = start; i <= end; ++i)
        sum += P[i];
    const int mean = static_cast<int>(sum / (end - start + 1));
    const int w = param / 5;

    if (method == OCR_PROFILE_BACKGROUND) {
        int s, e;
        GetValidBoundary(P, start, end, mean, w, s, e);
        std::vector<uint8_t> flags(static_cast<size_t>(n), 0);
        prof_find_local_maximum(B, n, flags);
        // Set before the range check, so a range trimmed to nothing still stores a count of 0.
        written = true;
        if (s > e)
            return true;
        int peakPos = s;
        for (int i = s + 1; i <= e; ++i)
            if (B[i] > B[peakPos])
                peakPos = i;
        // Cuts must beat 80 percent of the best measure: 200 for a peak of 250. Without a peak
        // position the bound is 32767, which B cannot reach.
        const int threshold = peakPos > 0 ? B[peakPos] * 8 / 10 : 32767;
        for (int i = s; i <= e && static_cast<int>(cuts.size()) < kMaxCuts; ++i) {
            if (!flags[i])
                continue;
            // A strong peak without ink is clean. With ink, the ratio decides: B = 220 over P = 30
            // gives 7 and is weak, over P = 10 it gives 22 and cuts through ink.
            if (B[i] > threshold) {
                int kind = OCR_CUT_CLEAN;
                if (P[i] > 0)
                    kind = B[i] / P[i] < 11 ? OCR_CUT_WEAK : OCR_CUT_THROUGH_INK;
                cuts.push_back({i, kind});
            } else if (P[i] <= mean / 2) {
                cuts.push_back({i, OCR_CUT_WEAK});
            }
        }
        return true;
    }

    // Method 3: the single weighted minimum; the middle is preferred.
    if (end <= start)
        return true;
    std::vector<int> W(static_cast<size_t>(n), 0);
    const int c = (start + end) / 2;
    const int h = (end - start + 1) / 2;
    const int step = 50 / h;
    W[c] = 100;
    // Weights grow with distance from the middle. For positions 0 to 19, c = 9, h = 10 and step =
    // 5, so positions 8 and 10 weigh 105 and position 18 weighs 145.
    for (int k = 1; k < h; ++k) {
        if (c - k >= 0)
            W[c - k] = 100 + k * step;
        if (c + k < n)
            W[c + k] = 100 + k * step;
    }
    // Set apart from the loop, which does not reach both ends.
    W[start] = W[end] = 150;
    int s, e;
    GetValidBoundary(P, start, end, mean / 2, w, s, e);
    int best = 32767;
    int pos = 0;
    for (int i = s; i <= e; ++i) {
        const long long v = static_cast<long long>(P[i]) * W[i];
        // A position without ink scores 0 whatever its weight, so the first blank one wins; the
        // weights matter among inked positions. The strict comparison also settles ties to the
        // left.
        if (v < best) {
            best = static_cast<int>(v);
            pos = i;
        }
    }
    written = true;
    // A pos of 0 stands for no minimum found; the caller then stores a count of 0.
    if (pos > 0)
        cuts.push_back({pos, P[pos] != 0 ? OCR_CUT_THROUGH_INK : OCR_CUT_CLEAN});
    return true;
}

bool packRectangle(const OCR_PAGE_IMAGE* image, const OCR_COORDINATE& r, Packed& out)
{
    // Example: left 13 and right 30 take bytes 1 to 3, so rowBytes is 3, left' is 5 and right' is
    // 22. Both edges are inclusive.
    out.rowBytes = r.right / 8 - r.left / 8 + 1;
    out.rows = r.bottom - r.top + 1;
    out.left = r.left % 8;
    out.right = out.left + (r.right - r.left);
    try {
        out.data.assign(static_cast<size_t>(out.rowBytes) * out.rows, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int firstByte = r.left / 8;
    for (int y = 0; y < out.rows; ++y) {
        // Rows are fetched one by one and copied, so the later steps work on one contiguous buffer
        // and need no further access to the bank.
        const auto* src = static_cast<const uint8_t*>(mem_get_bank(image->nBinHandle, r.top + y, nullptr, 1));
        if (!src)
            return false;
        uint8_t* dst = out.data.data() + static_cast<size_t>(y) * out.rowBytes;
        std::memcpy(dst, src + firstByte, out.rowBytes);
        // Clears the pixels outside the rectangle that share its edge bytes. Without this they
        // would be counted by the row profiles.
        dst[0] &= kFirstByteMask[r.left & 7];
        dst[out.rowBytes - 1] &= kLastByteMask[r.right & 7];
    }
    return true;
}

// Writes count, positions and (optionally) kinds; false (count untouched)
// when the arrays cannot grow.
bool storeCuts(OCR_PROFILE_RESULT* result, const std::vector<Cut>& cuts, int offset, bool kinds)
{
    // The count is written last, so a failed growth leaves the old count in force. With no cuts
    // the arrays are left alone and the count becomes 0.
    const int count = static_cast<int>(cuts.size());
    if (count > 0) {
        auto* pos = static_cast<int16_t*>(OCR_realloc(result->lpPos, count * static_cast<int>(sizeof(int16_t))));
        if (!pos)
            return false;
        // Stored at once, before the second array is grown: the old block may have moved, and a
        // failure below must still leave lpPos valid.
        result->lpPos = pos;
        if (kinds) {
            auto* kind = static_cast<int16_t*>(OCR_realloc(result->lpKind, count * static_cast<int>(sizeof(int16_t))));
            if (!kind)
                return false;
            result->lpKind = kind;
        }
        for (int i = 0; i < count; ++i) {
            result->lpPos[i] = static_cast<int16_t>(cuts[i].pos + offset);
            if (kinds)
                result->lpKind[i] = static_cast<int16_t>(cuts[i].kind);
        }
    }
    result->count = static_cast<int16_t>(count);
    return true;
}

} // namespace

// The caller provides rowBytes * 8 entries in columns; they are cleared here, so nothing carries
// over from earlier use.
void GetProfileDataVertically(const uint8_t* buffer, int rowBytes, int rows, int32_t* columns)
{
    std::fill(columns, columns + static_cast<size_t>(rowBytes) * 8, 0);
    std::vector<uint64_t> acc(static_cast<size_t>(rowBytes), 0);
    // Adds the eight lanes of each word to their column counts and empties the words. It runs
    // after every 255 rows and once more for the remainder.
    auto flush = [&] {
        for (int j = 0; j < rowBytes; ++j) {
            uint64_t a = acc[j];
            if (!a)
                continue;
            for (int k = 0; k < 8; ++k)
                columns[j * 8 + k] += static_cast<int32_t>((a >> (8 * k)) & 0xFF);
            acc[j] = 0;
        }
    };
    int pending = 0;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = buffer + static_cast<size_t>(r) * rowBytes;
        for (int j = 0; j < rowBytes; ++j)
            acc[j] += kSpread[row[j]];
        // A lane holds at most 255 before it would carry into its neighbour.
        if (++pending == 255) {
            flush();
            pending = 0;
        }
    }
    flush();
}

void GetProfileDataHorizontally(const uint8_t* buffer, int rowBytes, int rows, int32_t* perRow)
{
    for (int r = 0; r < rows; ++r)
        perRow[r] = popcountBytes(buffer + static_cast<size_t>(r) * rowBytes, rowBytes);
}

void GetAuxProfileDataHorizontally(const uint8_t* buffer, int rowBytes, int rows, int32_t* perRow)
{
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = buffer + static_cast<size_t>(r) * rowBytes;
        const uint8_t* above = r > 0 ? row - rowBytes : nullptr;
        const uint8_t* below = r + 1 < rows ? row + rowBytes : nullptr;
        int count = 0;
        int j = 0;
        for (; j + 8 <= rowBytes; j += 8) {
            // A missing neighbour is treated as all black, so the AND leaves the row's own pixels
            // unchanged at the top and bottom. A buffer of a single row thus gives its plain pixel
            // count.
            uint64_t w, a = ~uint64_t{0}, b = ~uint64_t{0};
            std::memcpy(&w, row + j, 8);
            if (above)
                std::memcpy(&a, above + j, 8);
            if (below)
                std::memcpy(&b, below + j, 8);
            count += std::popcount(w & a & b);
        }
        for (; j < rowBytes; ++j) {
            const uint8_t a = above ? above[j] : 0xFF;
            const uint8_t b = below ? below[j] : 0xFF;
            count += std::popcount(static_cast<uint8_t>(row[j] & a & b));
        }
        perRow[r] = count;
    }
}

// Checks the rectangle, packs it, runs the chosen method on the copy and converts the cuts to page
// positions. A blank rectangle under method 1 leaves result as the caller passed it, yet the
// return value is still 1.
int binimg_profile(const OCR_PAGE_IMAGE* image, const OCR_COORDINATE* rect, int direction, int method,
                   OCR_PROFILE_RESULT* result, int param, int /*flag*/)
{
    if (!image || !rect || !result)
        return 0;
    const OCR_COORDINATE r = *rect;
    if (!(r.right - r.left > 8) || r.left < 0 || r.right / 8 >= image->nWidthByte)
        return 0;
    // Rows outside the page's bank are refused as well.
    const MEM_BANK_INFO* bank = mem_bank_info(image->nBinHandle);
    // The copy reads straight from the bank's records, so the rectangle must fit the record count
    // and record size as well as the image width.
    if (!bank || r.top < 0 || r.bottom < r.top || r.bottom >= bank->nRecordCount || r.right / 8 >= bank->nRecordSize)
        return 0;
    if (method != OCR_PROFILE_PLAIN && method != OCR_PROFILE_BACKGROUND && method != OCR_PROFILE_OPTIMUM) {
        result->count = 0;
        return 1;
    }
    Packed packed;
    if (!packRectangle(image, r, packed))
        return 0;
    const bool vertical = direction == OCR_DIR_VERTICAL;
    const int rangeStart = vertical ? packed.left : 0;
    // Turns buffer positions into page positions. With left 13 the buffer range starts at 5, so
    // the offset is 8 and buffer column 22 is page column 30. Rows are packed from 0, so their
    // offset is simply top.
    const int offset = (vertical ? r.left : r.top) - rangeStart;
    std::vector<Cut> cuts;
    if (method == OCR_PROFILE_PLAIN) {
        bool anyRun = false;
        if (plainProfile(packed, vertical, param, cuts, anyRun) && anyRun)
            storeCuts(result, cuts, offset, false);
    } else {
        bool written = false;
        if (backgroundProfile(packed, vertical, method, param, cuts, written) && written)
            storeCuts(result, cuts, offset, true);
    }
    return 1;
}
