// Loops, bays and black parts: white regions grown from the enclosed white
// runs and filed by where they meet the outside, with the patch stage's
// closing of short leaks; and the eight-connected black parts.
//
// The pending stacks grow as needed: a fixed stack that refused pushes
// would leave runs labelled but unexplored and split or lose regions and
// parts of large images; whenever 128 entries suffice the result is the same.
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Turns a character image, held as white runs per row, into white regions and connected black
// parts. The white scan seeds a region at each unlabelled inner run, and its contacts with the
// margins, top and bottom decide whether it is filed as a loop, bay or kern, or dropped. Labels in
// the shared run table mark what is already taken, so they are cleared before a scan. In the patch
// stage the growth may also blacken pixels to close a leak, changing rows while it walks them.
// Black parts use a separate table derived from the white runs and end up ordered by area.
constexpr int16_t kUnreached = -1; // 0xFFFF in the black-run table
constexpr int kFileUp = 0, kFileDown = 1;
// White of one page row narrower than this many page pixels is a speck of
// the scan.
constexpr int kSpeckWidth = 3;
// A closed hole narrower than kSlitWidth and shallower than kSlitRows page
// pixels is a slit between strokes, not a loop.
constexpr int kSlitWidth = 2, kSlitRows = 4;

struct Entry {
    int row, run;
};

// The end is inclusive, so a run of length 0 ends one column before its start. Comparisons that
// use this value must allow for that.
int runEnd(const FRE_RUN& r) { return r.start + r.length - 1; }

// True when two runs have a column in common. An empty run lying inside the other also passes,
// because its end is start - 1; the region scans therefore test the length as well.
bool shares(const FRE_RUN& a, const FRE_RUN& b) { return a.start <= runEnd(b) && b.start <= runEnd(a); }

// Only the high byte of the tag counts: 0x0213 is the patch stage, 0x0313 is not.
bool inPatch(const FRE_CHAR_STATE* s) { return (s->pass_tag & 0xFF00) == 0x200; }

// Files a region into a list; false when the list is full.
bool fileInto(FRE_REGION_LIST* list, const FRE_REGION& r)
{
    // A full list is reported rather than ignored. The region search passes the failure on as 0,
    // and FRE_coll_center then stops without computing a key.
    if (list->count >= FRE_MAX_REGIONS)
        return false;
    list->regions[list->count++] = r;
    return true;
}

// Needs final first and last rows and the region's labels still in the table, because
// gravity_center finds the region's runs by label n. When it finds none, mid_left and mid_right
// keep the values they had.
void setGravity(FRE_CHAR_STATE* s, FRE_REGION& R, int n)
{
    R.mid_row = static_cast<int16_t>((R.first_row + R.last_row) / 2);
    R.gravity_col = static_cast<int16_t>(gravity_center(s->gap_table, R.mid_row, n, &R.mid_left, &R.mid_right));
}

// Kerns are the regions joining two or more openings, such as top and bottom, or a side and the
// bottom. The centre is set before the copy, since the stored region is not touched again here.
bool fileKern(FRE_CHAR_STATE* s, FRE_REGION& R, int n)
{
    setGravity(s, R, n);
    if (s->kern_count >= FRE_MAX_KERNS)
        return false;
    s->kern_regions[s->kern_count++] = R;
    return true;
}

// The labels of every run of a row cleared, the rest of the row kept. Every
// search for loops and bays starts from cleared labels; they lie three
// 16-bit fields apart, so the row is masked sixteen bytes at a time rather
// than cleared a field at a time.
void clearLabels(FRE_GAP_ROW& row)
{
#if defined(__SSE2__)
    // The mask below is built for exactly this layout. A field added to the row or the run must
    // stop the build, because the masking would otherwise wipe starts or lengths instead of
    // labels.
    static_assert(sizeof(FRE_GAP_ROW) == 152 && offsetof(FRE_GAP_ROW, runs) == 2 && sizeof(FRE_RUN) == 6 &&
                  offsetof(FRE_RUN, label) == 4);
    constexpr size_t kRowBytes = sizeof(FRE_GAP_ROW), kVectorBytes = 16, kTailBytes = 8;
    static_assert(kRowBytes == 9 * kVectorBytes + kTailBytes);
    // 0 on the labels' bytes, ones on every other byte of the row
    static const std::array<uint8_t, kRowBytes> kKeep = [] {
        std::array<uint8_t, kRowBytes> keep;
        keep.fill(0xFF);
        for (size_t k = 0; k < FRE_MAX_RUNS; ++k) {
            // With runs at byte 2 and the label 4 bytes into each 6-byte run, the cleared pairs
            // are bytes 6-7, 12-13, 18-19 and so on.
            const size_t at = offsetof(FRE_GAP_ROW, runs) + k * sizeof(FRE_RUN) + offsetof(FRE_RUN, label);
            keep[at] = keep[at + 1] = 0;
        }
        return keep;
    }();
    auto* bytes = reinterpret_cast<uint8_t*>(&row);
    size_t at = 0;
    for (; at + kVectorBytes <= kRowBytes; at += kVectorBytes) {
        // Unaligned loads are needed: rows are 152 bytes apart, which is not a multiple of 16, so
        // neighbouring rows cannot all start on a 16-byte boundary.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep.data() + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + at), _mm_and_si128(v, keep));
    }
    // Nine vectors cover bytes 0 to 143. The last 8 bytes go through a 64-bit integer, as a tenth
    // vector would write into the next row.
    uint64_t tail = 0, keep = 0;
    std::memcpy(&tail, bytes + at, kTailBytes);
    std::memcpy(&keep, kKeep.data() + at, kTailBytes);
    tail &= keep;
    std::memcpy(bytes + at, &tail, kTailBytes);
#else
    for (FRE_RUN& run : row.runs)
        run.label = 0;
#endif
}

} // namespace

extern "C" {

// Clears the filed regions and the labels, but not kern_count, which the caller sets to 0 itself.
// Labels left from an earlier scan would make FRE_coll_center skip those runs as already taken.
void FRE_reset_center_feature(FRE_CHAR_STATE* s)
{
    std::memset(s->kern_regions, 0, sizeof(FRE_REGION) * FRE_MAX_KERNS);
    for (FRE_REGION_LIST* l : {s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays,
                               s->left_bays, s->right_bays, s->loops})
        std::memset(l, 0, sizeof(FRE_REGION_LIST));
    for (int r = 0; r < s->height; ++r)
        clearLabels(s->gap_table[r]);
}

void FRE_reset_other_feature(FRE_CHAR_STATE* s)
{
    std::memset(s->black_parts, 0, sizeof(FRE_BLACK_PARTS));
    // 0xFFFF marks an unused place in the order. The places stay that way if the collection fails
    // before its sort.
    for (auto& o : s->black_parts->order)
        o = 0xFFFF;
}

// Number of columns two runs share, never negative: columns 3 to 8 against 6 to 12 give 8 - 6 + 1
// = 3.
int overlap(const FRE_GAP_ROW* g, int ra, int ka, int rb, int kb)
{
    const FRE_RUN& a = g[ra].runs[ka];
    const FRE_RUN& b = g[rb].runs[kb];
    const int n = std::min(runEnd(a), runEnd(b)) - std::max(a.start, b.start) + 1;
    return std::max(n, 0);
}

// Middle column of region n in one row, or -1 when the row has no inner run or none with that
// label. On -1, left and right are not written.
int gravity_center(const FRE_GAP_ROW* g, int row, int n, int16_t* left, int16_t* right)
{
    const FRE_GAP_ROW& r = g[row];
    if (r.count < 3)
        return -1;
    // With three runs the middle one is the sole inner run, so it is taken without looking at its
    // label.
    if (r.count == 3) {
        *left = r.runs[1].start;
        *right = static_cast<int16_t>(runEnd(r.runs[1]));
        return r.runs[1].start + r.runs[1].length / 2;
    }
    // Spans from the first to the last run labelled n, including any black or other runs between
    // them. Branches at columns 4 to 6 and 10 to 13 give (4 + 13 + 1) / 2 = 9.
    int first = -1, last = -1;
    for (int k = 0; k < r.count; ++k)
        if (r.runs[k].label == n) {
            if (first < 0)
                first = k;
            last = k;
        }
    if (first < 0)
        return -1;
    *left = r.runs[first].start;
    *right = static_cast<int16_t>(runEnd(r.runs[last]));
    return (*left + *right + 1) / 2;
}

// Tests whether the black stroke between white runs j and j + 1 carries on for three row steps in
// the given direction, with each row reached still holding at least four white runs. Returns 1
// only if all three steps succeed.
int FRE_single_bay(FRE_CHAR_STATE* s, int row, int j, int direction)
{
    const int H = s->height;
    if (row < 1 || row > H - 1 || j < 0 || j + 1 >= s->gap_table[row].count)
        return 0;
    // Three steps from an accepted row end inside the image and short of its edge row: with H =
    // 20, the last start downward is row 15, which reaches row 18; upward, row 4 reaches row 1.
    if (direction == kFileDown ? row > H - 5 : row < 4)
        return 0;
    const int step = direction == kFileDown ? 1 : -1;
    for (int i = 0; i < 3; ++i) {
        const int t = row + i * step, u = t + step;
        if (t < 0 || t >= H || u < 0 || u >= H)
            return 0;
        const FRE_GAP_ROW& T = s->gap_table[t];
        const FRE_GAP_ROW& U = s->gap_table[u];
        if (U.count < 4 || j + 1 >= T.count)
            return 0;
        bool found = false;
        // The stroke between U's runs m and m + 1 must meet the columns of the stroke after T's
        // run j. The index j is not carried along: each step applies the same j to its own row.
        for (int m = 1; m <= U.count - 2 && !found; ++m)
            found = runEnd(U.runs[m]) <= T.runs[j + 1].start && runEnd(T.runs[j]) <= U.runs[m + 1].start;
        if (!found)
            return 0;
    }
    return 1;
}

// Both branches of a fork must have a lasting stroke on their right, so a short nick in the
// outline does not count as a division of the bay.
int FRE_subbay_detect(FRE_CHAR_STATE* s, int row, int a, int b, int direction)
{
    return FRE_single_bay(s, row, a, direction) && FRE_single_bay(s, row, b, direction);
}

// Draws a black line between two points and rebuilds the runs of each row it crosses. Run indices
// and copies taken from those rows beforehand may no longer match the table.
int FRE_patch_gap_tab(FRE_CHAR_STATE* s, int ra, int ca, int rb, int cb)
{
    // The drawing loop goes downward, so the upper point must come first. Column and row are
    // swapped together.
    if (ra > rb) {
        std::swap(ra, rb);
        std::swap(ca, cb);
    }
    const int H = s->height, W = s->width;
    const int rows = rb - ra + 1;
    // Enough columns per row to arrive by the last one. From column 5 to 11 over 3 rows this is 7
    // / 3 + 1 = 3: columns 5-7, then 8-10, then 11.
    const int advance = (std::abs(ca - cb) + 1) / rows + 1;
    const int dir = cb >= ca ? 1 : -1;
    int col = ca;
    for (int r = ra; r <= rb; ++r) {
        if (r < 0 || r >= H)
            continue;
        for (int k = 0; k < advance; ++k) {
            if (col >= 0 && col < W)
                s->pixel_map[static_cast<size_t>(r) * W + col] = 1;
            // Stops before stepping past the target, so any rows left each get a pixel in column
            // cb.
            if (col == cb)
                break;
            col += dir;
        }
        // The pixel map and the run table must agree, so a row is rebuilt as soon as it has been
        // drawn on. A failure here ends the whole region search.
        uint16_t black = 0;
        if (!FRE_create_line_gap(s, W, &black, r, r, 0))
            return 0;
    }
    return 1;
}

// Looks past a margin contact for a place where the leak can be closed. The return value 0 means
// that a patch failed; found tells whether the contact may be ignored, and outRow and outRun name
// a run to continue from, or stay -1.
int FRE_next_overlap(FRE_CHAR_STATE* s, int* found, int* outRow, int* outRun, int r, int k, int direction,
                     int leftSide)
{
    *found = 0;
    *outRow = *outRun = -1;
    const int lvl = s->patch_level;
    // The neighbouring row was already examined by the caller, so the search starts two rows away,
    // and this minimum ensures at least one row is tried.
    const int limit = std::max(lvl + s->patch_slack_small, 2);
    const int step = direction == kFileDown ? 1 : -1;
    const int a = r + step;
    // Copied by value because a patch may rewrite table rows while these columns are still needed.
    const FRE_RUN K = s->gap_table[r].runs[k];
    const int16_t* hl = s->height_ladder;
    for (int t = 2; t <= limit; ++t) {
        const int q = r + t * step;
        if (q < 0 || q >= s->height)
            return 1;
        const FRE_GAP_ROW& Q = s->gap_table[q];
        int mi = -1;
        for (int m = 0; m < Q.count; ++m)
            if (shares(Q.runs[m], K)) {
                mi = m;
                break;
            }
        // No white in this row meets the run, so black already closes the way. The contact is
        // dismissed without a patch and with no run to continue from.
        if (mi < 0) {
            *found = 1;
            return 1;
        }
        const FRE_RUN M = Q.runs[mi];
        int r1 = -1, c1 = 0, c2 = 0;
        // For an inner run the right ends must lie close together before the two strokes are
        // joined. For a margin run the test is instead how few columns it shares with K.
        if (mi > 0 && mi < Q.count - 1) {
            if (std::abs((M.start + M.length) - (K.start + K.length)) <= lvl + s->patch_slack_mid) {
                r1 = q;
                if (leftSide) {
                    c1 = M.start;
                    c2 = K.start;
                } else {
                    c1 = M.start + M.length;
                    c2 = K.start + K.length;
                }
            }
        } else {
            const int allowance = (q > hl[2] && q < hl[20]) ? lvl + s->patch_slack_small : lvl + s->patch_slack_mid;
            FRE_GAP_ROW pair[2] = {Q, s->gap_table[r]};
            if (overlap(pair, 0, mi, 1, k) <= allowance) {
                r1 = q;
                if (mi == Q.count - 1) {
                    c1 = M.start;
                    c2 = K.start + K.length;
                } else {
                    c1 = M.start + M.length;
                    c2 = K.start;
                }
            }
        }
        if (r1 < 0)
            continue;
        if (!FRE_patch_gap_tab(s, q, c1, a, c2))
            return 0;
        *found = 1;
        *outRow = a;
        *outRun = k;
        return 1;
    }
    return 1;
}

// Grows one region from a run the caller has already labelled n, then files it by its openings.
// Returning 1 means the scan may go on, also when the region was dropped as too small; 0 stops the
// scan.
int FRE_loop_bay_detect(int r0, int k0, int n, FRE_CHAR_STATE* s)
{
    const int H = s->height;
    const int16_t* hl = s->height_ladder;
    const bool patch = inPatch(s);
    const int lvl = s->patch_level, s1 = s->patch_slack_small, s2 = s->patch_slack_mid,
              s3 = s->patch_slack_large;
    // Depth of the bands at top and bottom where a margin contact counts as opening upward or
    // downward instead of sideways. It is at least 3 rows: with H = 40 and D = 3, the bottom band
    // starts at row 37.
    const int D = std::max(static_cast<int>(hl[2]), 3);
    const int bottomBand = H - D;
    FRE_GAP_ROW* g = s->gap_table;
    const FRE_RUN start = g[r0].runs[k0];

    FRE_REGION R;
    std::memset(&R, 0xFF, sizeof R); // every field -1
    R.kind = 0;
    R.reserved = 0;
    R.single_bay = 0;
    R.first_row = R.last_row = static_cast<int16_t>(r0);
    R.first_start = R.last_start = start.start;
    R.first_end = R.last_end = static_cast<int16_t>(runEnd(start));
    R.wide_len = -1;
    bool opensTop = false, opensBottom = false;
    int sides = 0;
    bool forkUp = false, forkDown = false, forkUpSingle = false, forkDownSingle = false;
    int forkUpRow = -1, forkUpRun = -1, forkDownRow = -1, forkDownRun = -1, forkUpSingleRow = -1,
        forkDownSingleRow = -1;
    int narrowest = 999;
    auto opening = [&](int st, int en, int row) {
        R.open_start = static_cast<int16_t>(st);
        R.open_end = static_cast<int16_t>(en);
        R.open_row = static_cast<int16_t>(row);
    };
    // Nothing lies above row 0, so an inner run there is open to the top at once. In the patch
    // stage a short one is taken for a nick and dropped.
    if (r0 == 0) {
        if (patch && start.length <= lvl + s3)
            return 1;
        opensTop = true;
        opening(start.start, runEnd(start), 0);
    }
    std::vector<Entry> stack{{r0, k0}};
    // Runs are labelled when pushed, not when popped, so a run reached from two sides is stacked
    // once. Label 0 means free, which is why region numbers start at 1.
    auto reach = [&](int row, int run) {
        FRE_RUN& m = g[row].runs[run];
        if (m.label == 0) {
            m.label = static_cast<int16_t>(n);
            stack.push_back({row, run});
        }
    };
    // Bounds the walk on very ragged images: 40 rows allow 400 entries. When the limit is hit, the
    // region is judged by what has been seen so far.
    const long long cap = 10LL * H;
    long long processed = 0;
    bool brokeOut = false;
    while (!stack.empty() && processed < cap) {
        // A run in the last row can end the search at once by filing a kern, so it is put behind
        // the entry below it to let that branch extend the region first.
        if (stack.back().row >= H - 1 && stack.size() > 1)
            std::swap(stack[stack.size() - 1], stack[stack.size() - 2]);
        const Entry e = stack.back();
        stack.pop_back();
        const int r = e.row, k = e.run;
        // A patch may have changed a row while its entries were waiting, so the index is checked
        // again before use.
        if (k < 0 || k >= g[r].count) {
            ++processed;
            continue;
        }
        const FRE_RUN cur = g[r].runs[k];
        const int cs = cur.start, ce = runEnd(cur), cl = cur.length;
        if (r > R.last_row) {
            R.last_row = static_cast<int16_t>(r);
            R.last_start = static_cast<int16_t>(cs);
            R.last_end = static_cast<int16_t>(ce);
        }
        if (r < R.first_row) {
            R.first_row = static_cast<int16_t>(r);
            R.first_start = static_cast<int16_t>(cs);
            R.first_end = static_cast<int16_t>(ce);
        }
        if (cl > R.wide_len) {
            R.wide_len = static_cast<int16_t>(cl);
            R.wide_row = static_cast<int16_t>(r);
        }
        // The narrowest place is sought only between two rungs of the height ladder, so tapering
        // ends outside them do not decide it. On equal widths the first one visited stays.
        if (r >= hl[7] && r <= hl[15] && cl < narrowest) {
            narrowest = cl;
            R.narrow_row = static_cast<int16_t>(r);
            R.narrow_start = static_cast<int16_t>(cs);
            R.narrow_end = static_cast<int16_t>(ce);
        }
        // upward scan
        if (r > 0 && !(patch && r == r0 && start.length <= lvl + s3)) {
            // Counts the inner runs above that touch this one and remembers the first two. Two or
            // more mean the region forks here.
            int counted = 0, rem[2] = {-1, -1};
            const int a = r - 1;
            for (int m = 0; m < g[a].count; ++m) {
                const FRE_RUN M = g[a].runs[m];
                if (patch && M.length <= (r <= 2 ? lvl + s3 : lvl + s2))
                    continue;
                // The length test is needed besides shares, which can accept an empty margin run.
                if (M.length <= 0 || !shares(M, cur))
                    continue;
                if (patch && overlap(g, a, m, r, k) <= (r <= 2 ? lvl + s2 : lvl + s1))
                    continue;
                // The first and last runs of a row are the margins. Touching one means the region
                // leaks to the outside, so margins are never pushed from here.
                const bool outside = m == 0 || m == g[a].count - 1;
                if (!outside) {
                    if (counted < 2)
                        rem[counted] = m;
                    ++counted;
                    reach(a, m);
                    continue;
                }
                // Once a side opening has set the kind, later contacts no longer replace the
                // recorded opening.
                if (R.kind == 0)
                    opening(cs, ce, r);
                if (patch) {
                    int found = 0, orow = -1, orun = -1;
                    if (!FRE_next_overlap(s, &found, &orow, &orun, r, k, kFileUp, m == 0))
                        return 0;
                    if (found) {
                        if (orow >= 0 && orun >= 0 && orun < g[orow].count)
                            reach(orow, orun);
                        continue;
                    }
                }
                // bands[0] is used as a count and the entry at twice that index as a row: with 2
                // there, bands[4] is read, and contacts less than D rows below it still count as
                // the top.
                const int16_t* bands = s->blank_bands;
                if (a <= r0 && a <= D)
                    opensTop = true;
                else if (bands[0] > 0 && r < bands[2 * bands[0]] + D)
                    opensTop = true;
                else {
                    // The kind records side and direction of the leak: 2 is right and 8 left when
                    // met going up, 4 is right and 6 left when met going down.
                    R.kind = static_cast<int16_t>(m == g[a].count - 1 ? 2 : 8);
                    ++sides;
                }
            }
            if (counted == 2 && FRE_subbay_detect(s, a, rem[0], rem[1], kFileUp)) {
                if (forkUpSingle)
                    s->defect_mark = 1;
                forkUpSingle = true;
                forkUpSingleRow = r;
                R.single_bay = 1;
            }
            if (counted >= 2) {
                forkUp = true;
                forkUpRow = r;
                forkUpRun = k;
            }
        }
        // The last row has no row below. A region that already has another opening becomes a kern
        // or is refused here; otherwise it is open at the bottom and the walk goes on.
        if (r >= H - 1) {
            if (patch && R.last_row - R.first_row > 1 && cl <= lvl + s3) {
                --R.last_row;
                brokeOut = true;
                break;
            }
            if (opensTop) {
                if (R.single_bay)
                    s->defect_mark = 1;
                return fileKern(s, R, n) ? 1 : 0;
            }
            if (sides > 1) {
                s->defect_mark = 1;
                return 0;
            }
            if (sides == 1)
                return fileKern(s, R, n) ? 1 : 0;
            opensBottom = true;
            opening(cs, ce, r);
        } else {
            int counted = 0, rem[2] = {-1, -1};
            const int b = r + 1;
            for (int m = 0; m < g[b].count; ++m) {
                const FRE_RUN M = g[b].runs[m];
                if (patch && M.length <= lvl + s2)
                    continue;
                if (M.length <= 0 || !shares(M, cur))
                    continue;
                // Unlike the upward scan, inner runs are followed here before any overlap test;
                // only margin contacts can be dismissed for sharing too few columns.
                const bool outside = m == 0 || m == g[b].count - 1;
                if (!outside) {
                    if (counted < 2)
                        rem[counted] = m;
                    ++counted;
                    reach(b, m);
                    continue;
                }
                if (patch && overlap(g, b, m, r, k) <= lvl + s1)
                    continue;
                if (patch) {
                    int found = 0, orow = -1, orun = -1;
                    if (!FRE_next_overlap(s, &found, &orow, &orun, r, k, kFileDown, m == 0))
                        return 0;
                    if (found) {
                        if (orow >= 0 && orun >= 0 && orun < g[orow].count)
                            reach(orow, orun);
                        continue;
                    }
                }
                if (R.kind == 0)
                    opening(cs, ce, r);
                if (b >= r0 && b >= bottomBand)
                    opensBottom = true;
                else {
                    R.kind = static_cast<int16_t>(m == g[b].count - 1 ? 4 : 6);
                    ++sides;
                }
            }
            if (counted == 2 && FRE_subbay_detect(s, b, rem[0], rem[1], kFileDown)) {
                forkDownSingle = true;
                forkDownSingleRow = r;
                R.single_bay = 1;
            }
            if (counted >= 2) {
                forkDown = true;
                forkDownRow = r;
                forkDownRun = k;
            }
        }
        ++processed;
    }
    (void)brokeOut;

    // In the patch stage a narrow mouth at the bottom is treated as closed, so the region may go
    // on to be filed as a loop.
    if (patch && opensBottom && R.last_row - R.first_row > 1 && R.open_end - R.open_start <= lvl + s2)
        opensBottom = false;
    // Exactly two side openings make a plain kern; more also set the defect mark.
    if (sides > 1) {
        if (sides != 2)
            s->defect_mark = 1;
        return fileKern(s, R, n) ? 1 : 0;
    }
    if (opensTop && opensBottom) {
        s->defect_mark = 1;
        return fileKern(s, R, n) ? 1 : 0;
    }
    if (R.last_row == R.first_row && R.wide_len < kSpeckWidth)
        return 1;
    // Must come before the bay cases below, which assume that a region has a single way out.
    if (sides == 1 && (opensTop || opensBottom))
        return fileKern(s, R, n) ? 1 : 0;
    // Done before the trimming below, so the centre refers to the full extent of the region, not
    // the shortened one.
    setGravity(s, R, n);
    const int depth = R.last_row - R.first_row;
    if (sides == 0 && opensBottom) {
        if (forkDownSingle && R.last_row - forkDownSingleRow > 4)
            s->defect_mark = 1;
        if (depth == 0)
            return 1;
        // Depth is last row minus first row. With D = 3, a bay of two or three rows is shallow and
        // one of four rows is deep.
        if (depth < D)
            return fileInto(s->shallow_bottom_bays, R) ? 1 : 0;
        if (s->deep_bottom_bays->count >= FRE_MAX_REGIONS) {
            s->defect_mark = 1;
            return 0;
        }
        if (forkUp) {
            // If the branches above the fork are a single row high, the bay is taken to begin at
            // the fork. The run index is checked because patching may have altered that row.
            if (forkUpRow - R.first_row <= 1 && forkUpRun < g[forkUpRow].count) {
                R.first_row = static_cast<int16_t>(forkUpRow);
                R.first_start = g[forkUpRow].runs[forkUpRun].start;
                R.first_end = static_cast<int16_t>(runEnd(g[forkUpRow].runs[forkUpRun]));
            }
            // Looks three rows into the branches when the fork lies in the lower half. For rows 10
            // to 30 with a fork at 24, 6 < 10 holds and row 21 is probed.
            const int probe = forkUpRow - 3;
            if (R.last_row - forkUpRow < (R.last_row - R.first_row) / 2 && probe >= R.first_row &&
                g[probe].count >= 4 && R.single_bay == 0)
                R.single_bay = static_cast<int16_t>(FRE_single_bay(s, probe, 1, kFileUp));
        }
        return fileInto(s->deep_bottom_bays, R) ? 1 : 0;
    }
    // Mirror image of the bottom case, except that a lasting upward fork more than 4 rows below
    // the top stops the scan instead of only marking a defect.
    if (sides == 0 && opensTop) {
        if (forkUpSingle && forkUpSingleRow - R.first_row > 4) {
            s->defect_mark = 1;
            return 0;
        }
        if (depth == 0)
            return 1;
        if (depth < D)
            return fileInto(s->shallow_top_bays, R) ? 1 : 0;
        if (s->deep_top_bays->count >= FRE_MAX_REGIONS) {
            s->defect_mark = 1;
            return 0;
        }
        if (forkDown) {
            if (R.last_row - forkDownRow <= 1 && forkDownRun < g[forkDownRow].count) {
                R.last_row = static_cast<int16_t>(forkDownRow);
                R.last_start = g[forkDownRow].runs[forkDownRun].start;
                R.last_end = static_cast<int16_t>(runEnd(g[forkDownRow].runs[forkDownRun]));
            }
            const int probe = forkDownRow + 3;
            if (forkDownRow - R.first_row < R.mid_row && probe <= R.last_row && probe < H &&
                g[probe].count >= 4 && R.single_bay == 0)
                R.single_bay = static_cast<int16_t>(FRE_single_bay(s, probe, 1, kFileDown));
        }
        return fileInto(s->deep_top_bays, R) ? 1 : 0;
    }
    if (sides == 0) {
        // A loop's specks are measured in pixels of the page: an image
        // enlarged from a small line shows each page pixel as a square of
        // scale x scale, and a pinhole where a small 6's top stroke meets its
        // bowl, or a flipped pixel on its edge, became a second loop there
        // (the 6 read g, 9 or 4) though the page-size image has none.
        const int scale = std::max<int>(1, s->image_scale);
        // At scale 4 a hole of 4 rows has depth 3 and is dropped if under 12 columns wide; a fifth
        // row is enough to get past this test.
        if (depth < scale && R.wide_len < kSpeckWidth * scale)
            return 1;
        // At scale 4 this drops holes up to 7 columns wide and 16 rows high, since 16 rows give
        // depth 15. A width of 8 is kept.
        if (R.wide_len < kSlitWidth * scale && depth < kSlitRows * scale)
            return 1;
        if (s->loops->count >= FRE_MAX_REGIONS)
            return 0;
        if (patch && depth <= 1)
            return 1;
        return fileInto(s->loops, R) ? 1 : 0;
    }
    if (depth == 0)
        return 1;
    // Exactly one side opening remains here, so the kind is 2, 4, 6 or 8, and the left kinds are 6
    // and 8.
    FRE_REGION_LIST* list = (R.kind == 6 || R.kind == 8) ? s->left_bays : s->right_bays;
    return fileInto(list, R) ? 1 : 0;
}

// Scans the inner runs from the top row down, growing a region from each one not yet labelled, and
// then derives the key from the filed regions. Returns 0 if a table is absent or any region fails;
// out may be null for this function's own write.
int FRE_coll_center(FRE_CHAR_STATE* s, int16_t* out)
{
    if (out)
        *out = 0;
    if (!s || !s->gap_table || !s->loops)
        return 0;
    FRE_reset_center_feature(s);
    s->kern_count = 0;
    const bool patch = inPatch(s);
    int n = 1;
    for (int r = 0; r < s->height; ++r) {
        // Margins are never seeds, so a row with fewer than three runs has none. The count is read
        // again on each turn because a patch can alter the row being scanned.
        for (int k = 1; k <= s->gap_table[r].count - 2; ++k) {
            FRE_RUN& run = s->gap_table[r].runs[k];
            if (patch && run.length <= s->patch_level + s->patch_slack_small)
                continue;
            if (run.label != 0)
                continue;
            // The seed is labelled here because the search labels only the runs it reaches from
            // it. The label stays even if the region is dropped, so its runs do not seed another.
            run.label = static_cast<int16_t>(n);
            if (!FRE_loop_bay_detect(r, k, n, s))
                return 0;
            ++n;
        }
    }
    return FRE_center_key(s, out);
}

// Black runs are the gaps between neighbouring white ones. White at 0 (length 3), 7 (length 2) and
// 12 (length 4) gives black at 3 (length 4) and 9 (length 3). An empty left margin lets black
// start at column 0.
void FRE_gap_tab_convert(const FRE_GAP_ROW* white, FRE_GAP_ROW* black, int rows)
{
    for (int r = 0; r < rows; ++r) {
        const FRE_GAP_ROW& w = white[r];
        FRE_GAP_ROW& b = black[r];
        // The table is reused between characters, so the whole row is reset; runs of a previous
        // character would otherwise remain behind the new ones.
        b = FRE_GAP_ROW{};
        const int n = std::max(0, w.count - 1);
        for (int k = 0; k < n; ++k) {
            b.runs[k].start = static_cast<int16_t>(w.runs[k].start + w.runs[k].length);
            b.runs[k].length = static_cast<int16_t>(w.runs[k + 1].start - b.runs[k].start);
            b.runs[k].label = kUnreached;
        }
        b.count = static_cast<int16_t>(n);
    }
}

// Walks one black part from a run already labelled p, adding up its area and noting where it
// reaches furthest in each direction. On ties the run visited first is kept, and its middle column
// stands for the top and bottom positions.
int FRE_find_cc(FRE_CHAR_STATE* s, FRE_GAP_ROW* t, int r0, int k0, int p)
{
    FRE_BLACK_PART part{};
    part.left_col = part.top_col = part.bottom_col = part.right_col = -1;
    bool first = true;
    std::vector<Entry> stack{{r0, k0}};
    int area = 0;
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        const FRE_RUN run = t[e.row].runs[e.run];
        const int st = run.start, en = runEnd(run);
        area += run.length;
        if (first || e.row < part.top_row) {
            part.top_row = static_cast<int16_t>(e.row);
            part.top_col = static_cast<int16_t>(st + run.length / 2);
        }
        if (first || e.row > part.bottom_row) {
            part.bottom_row = static_cast<int16_t>(e.row);
            part.bottom_col = static_cast<int16_t>(st + run.length / 2);
        }
        if (first || st < part.left_col) {
            part.left_col = static_cast<int16_t>(st);
            part.left_row = static_cast<int16_t>(e.row);
        }
        if (first || en > part.right_col) {
            part.right_col = static_cast<int16_t>(en);
            part.right_row = static_cast<int16_t>(e.row);
        }
        first = false;
        for (int row : {e.row - 1, e.row + 1}) {
            if (row < 0 || row >= s->height)
                continue;
            for (int m = 0; m < t[row].count; ++m) {
                FRE_RUN& o = t[row].runs[m];
                const int s2 = o.start, e2 = runEnd(o);
                // The one-column allowance makes diagonal contact count: a run at columns 5 to 8
                // touches one that ends at 4 or starts at 9 in the next row.
                if (!(e2 >= st - 1 && en >= s2 - 1))
                    continue;
                if (o.label == kUnreached)
                    stack.push_back({row, m});
                // A touching run is either unreached or already in this part, since earlier parts
                // were walked to their end. Setting the label again therefore changes nothing.
                o.label = static_cast<int16_t>(p);
            }
        }
    }
    // Tested before the store, so an image with too many parts fails instead of writing past the
    // array.
    if (p > FRE_MAX_PARTS - 1)
        return 0;
    part.area = static_cast<int16_t>(area);
    s->black_parts->parts[p] = part;
    ++s->black_parts->count;
    return 1;
}

int FRE_coll_black_part(FRE_CHAR_STATE* s)
{
    if (!s || !s->gap_table || !s->black_parts || s->height <= 0)
        return 0;
    // The black runs' table is kept on the thread from one character to the
    // next: the parts are collected for most images a pass reads, and the
    // conversion writes each of the character's rows whole before any is
    // read, so a fresh cleared table per character cost its clearing for
    // nothing.
    thread_local std::vector<FRE_GAP_ROW> blackRuns;
    try {
        // The table only grows, so a small character after a large one reuses its rows; the rows
        // beyond the current height are stale and must not be read.
        if (blackRuns.size() < static_cast<size_t>(s->height))
            blackRuns.resize(static_cast<size_t>(s->height));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    FRE_GAP_ROW* table = blackRuns.data();
    FRE_reset_other_feature(s);
    FRE_gap_tab_convert(s->gap_table, table, s->height);
    int p = 0;
    for (int r = 0; r < s->height; ++r)
        for (int k = 0; k < table[r].count; ++k) {
            if (table[r].runs[k].label != kUnreached)
                continue;
            table[r].runs[k].label = static_cast<int16_t>(p);
            if (!FRE_find_cc(s, table, r, k, p))
                return 0;
            ++p;
        }
    FRE_BLACK_PARTS* bp = s->black_parts;
    std::vector<int> idx(static_cast<size_t>(bp->count));
    for (int i = 0; i < bp->count; ++i)
        idx[static_cast<size_t>(i)] = i;
    // Smallest area first, with ties kept in the order the parts were found. Areas 40, 6 and 40
    // give the order 1, 0, 2. The parts stay in place and only their indices are sorted.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return bp->parts[a].area < bp->parts[b].area; });
    for (int i = 0; i < bp->count; ++i)
        bp->order[i] = static_cast<uint16_t>(idx[static_cast<size_t>(i)]);
    return 1;
}

} // extern "C"
