// Line split by profile: in ideograph text, characters that touch come out
// of the first stage as one over-long character. Those clearly longer than
// the expected pitch are cut where the projection profile and two pitch
// walks (one from each end) agree.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/Profile.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Counts from the top bit down, stopping at the first set bit: 0x28 gives 2.
constexpr std::array<int8_t, 256> makeLeading()
{
    std::array<int8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int n = 0;
        while (n < 8 && !(v & (0x80 >> n)))
            ++n;
        t[static_cast<size_t>(v)] = static_cast<int8_t>(n);
    }
    return t;
}

// Counts from the bottom bit up: 0x28 gives 3.
constexpr std::array<int8_t, 256> makeTrailing()
{
    std::array<int8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int n = 0;
        while (n < 8 && !(v & (1 << n)))
            ++n;
        t[static_cast<size_t>(v)] = static_cast<int8_t>(n);
    }
    return t;
}

// Leading zero bits of a byte from bit 7, and trailing ones from bit 0; 8
// for the byte 0.
constexpr auto LBA = makeLeading();
constexpr auto RBA = makeTrailing();

// Recognised characters are not split by this pass, and as neighbours they are taken to be
// complete.
bool recognised(const OCR_CHAR* c) { return c->cMark >= 32; }

int startOf(const OCR_COORDINATE& r, int vertical) { return vertical ? r.top : r.left; }
int endOf(const OCR_COORDINATE& r, int vertical) { return vertical ? r.bottom : r.right; }
int alongExtent(const OCR_CHAR* c, int vertical) { return vertical ? c->nHeight : c->nWidth; }

// Marks of the profile's cut points inside the rectangle, by offset from its
// along-line start (n + 8 bytes, as the walks read them).
std::vector<uint8_t> cutMarks(const OCR_PROFILE_RESULT* profile, int base, int n)
{
    // A negative n still yields a small zeroed array. Cut points come as page positions and are
    // turned into offsets here: with base 200, a cut at 236 marks entry 36. Points outside the
    // rectangle are dropped, and a null profile leaves no marks.
    std::vector<uint8_t> marks(static_cast<size_t>(std::max(n, 0)) + 8, 0);
    for (int i = 0; profile && i < profile->count; ++i) {
        const int p = profile->lpPos[i] - base;
        if (p >= 0 && p < n)
            marks[static_cast<size_t>(p)] = 1;
    }
    return marks;
}

// Totals of one walk: the cuts found and the sum of their distances from where the pitch expected
// them.
struct Walk {
    int count = 0;
    long distance = 0;
};

// One pitch walk: from x, each found cut is recorded when accepted and the
// walk goes on a pitch further; stop(p) ends it at the first cut refused.
template <typename Stop, typename Step>
Walk walk(const std::vector<uint8_t>& marks, int n, int x, int pitch, int base, Stop stop, Step step,
          std::vector<int32_t>& positions)
{
    Walk w;
    int p = 0, d = 0;
    while (FindNearestCutPoint(marks.data(), n, x, pitch, &p, &d)) {
        // The refused cut is counted too, so arriving at a border improves or worsens the score
        // without adding a position.
        ++w.count;
        w.distance += d;
        if (stop(p))
            break;
        positions.push_back(base + p);
        // The next step starts from the cut actually found, not from the expected place, so small
        // misses do not add up along the character.
        x = step(p);
    }
    return w;
}

// The pitch less the average miss, rounded down: pitch 40 with misses 2 and 5 gives 37. A miss is
// at most a third of the pitch, so a walk that found anything scores above 0, and 0 means no cut.
int walkScore(const Walk& w, int pitch) { return w.count ? pitch - static_cast<int>(w.distance / w.count) : 0; }

void giveOut(const std::vector<int32_t>& found, int32_t* positions, int capacity, int* count)
{
    // Positions beyond capacity are dropped, and count tells how many were written.
    const int n = std::min(static_cast<int>(found.size()), capacity);
    std::copy_n(found.begin(), n, positions);
    *count = n;
}

// A band of the character for a one-cut profile: along-line from `from` to
// `to`, across as the character's page rectangle.
OCR_COORDINATE band(const OCR_CHAR* c, int vertical, int from, int to)
{
    OCR_COORDINATE r = c->ori_coord;
    if (vertical) {
        r.top = from;
        r.bottom = to;
    } else {
        r.left = from;
        r.right = to;
    }
    return r;
}

// The optimum cut of a band, split there; whether a cut was found.
bool splitAtOptimum(OCR_CHAR* cur, const OCR_COORDINATE& r, int direction, int pitch, OCR_PROFILE_RESULT& profile)
{
    // The caller's profile buffers are reused, so an old count must be cleared before the new cut
    // is looked for.
    profile.count = 0;
    // The profile direction is the opposite of the line direction, as it is for the background
    // profile in line_split_by_profile.
    const int profileDirection = direction == OCR_DIR_HORIZONTAL ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL;
    binimg_profile(cch_bin_img, &r, profileDirection, OCR_PROFILE_OPTIMUM, &profile, pitch, 0);
    if (profile.count <= 0)
        return false;
    SplitCharacterIntoTwoPart(cch_bin_img, cur, profile.lpPos[0], direction);
    return true;
}

} // namespace

// An empty line counts as such a line, which makes the caller leave it alone. Unrecognised
// characters count in the total only, so of 8 characters at least 6 must be recognised with a code
// of -32 or lower.
int LikeAEnglishLine(const OCR_LINE* line)
{
    int total = 0, latin = 0;
    for (const OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        ++total;
        if (recognised(c) && c->Code[0] <= -32)
            ++latin;
    }
    return total == 0 || latin * 100 >= 75 * total ? 1 : 0;
}

// Tells whether an over-long character can be cut into equal parts on its own, without regard to
// broken pieces beside it. Each neighbour must be missing, recognised, within 5 per cent of E, or
// more than two average gaps away. For E at 40, an extent of 38 to 42 passes.
int BeWhollyConnectedCharacter(const OCR_CHAR* prev, const OCR_CHAR* cur, const OCR_CHAR* next, int direction,
                               int E, int G)
{
    const int vertical = direction == OCR_DIR_HORIZONTAL ? 0 : 1;
    const int lo = (E * 95) / 100, hi = (E * 105) / 100;
    auto acceptable = [&](const OCR_CHAR* n, int gap) {
        if (!n || recognised(n))
            return true;
        const int ext = alongExtent(n, vertical);
        return (ext >= lo && ext <= hi) || gap > 2 * G;
    };
    const bool before =
        acceptable(prev, prev ? startOf(cur->coord, vertical) - endOf(prev->coord, vertical) : 0);
    const bool after = acceptable(next, next ? startOf(next->coord, vertical) - endOf(cur->coord, vertical) : 0);
    return before && after ? 1 : 0;
}

// Looks for neighbours that may be fragments of the same touching group and gives their outer
// edges as extra starting points for the walks. In a and b, -1 means no help from that side and -2
// means that cur is at that end of the line, which the walks treat differently.
int GetAuxBasePosition(const OCR_CHAR* prev, const OCR_CHAR* cur, const OCR_CHAR* next, int vertical, int E, int* a,
                       int* b)
{
    *a = *b = -1;
    if (!cur)
        return 1;
    // A neighbour serves only if it adds less than 0.8 of E beyond the edge of cur; one that adds
    // more is large enough to be a character itself.
    const int d = (E * 8) / 10;
    if (!prev)
        *a = -2;
    else if (!recognised(prev) && startOf(cur->coord, vertical) - startOf(prev->coord, vertical) < d)
        *a = startOf(prev->coord, vertical);
    if (!next) {
        *b = -2;
    } else if (!recognised(next) && endOf(next->coord, vertical) - endOf(cur->coord, vertical) < d) {
        const int cx = (std::min(cur->coord.left, next->coord.left) + std::max(cur->coord.right, next->coord.right)) >> 1;
        const int cy = (std::min(cur->coord.top, next->coord.top) + std::max(cur->coord.bottom, next->coord.bottom)) >> 1;
        // A next piece lying wholly in the lower right quarter of the joint box is not used as a
        // base.
        if (!(next->coord.left > cx && next->coord.top > cy))
            *b = endOf(next->coord, vertical);
    }
    return 1;
}

// Looks for the marked offset nearest to x, up to a third of E away. With E at 40 and x at 50 it
// covers 37 to 62, because the upper limit is exclusive. Marks at 46 and 54 are equally near, and
// the later one wins. An x outside the rectangle returns 0, which is how a walk ends when it runs
// off the character.
int FindNearestCutPoint(const uint8_t* marks, int n, int x, int E, int* position, int* distance)
{
    if (x < 0 || x >= n)
        return 0;
    const int r = E / 3;
    int down = -1, up = -1;
    for (int p = x; p >= std::max(x - r, 0); --p)
        if (marks[p]) {
            down = p;
            break;
        }
    for (int p = x; p < std::min(x + r, n); ++p)
        if (marks[p]) {
            up = p;
            break;
        }
    if (down < 0 && up < 0)
        return 0;
    const int dl = down >= 0 ? x - down : -1;
    const int du = up >= 0 ? up - x : -1;
    if (down >= 0 && (up < 0 || dl < du)) {
        *position = down;
        *distance = dl;
    } else {
        *position = up;
        *distance = du;
    }
    return 1;
}

// Walks from the right or lower end towards the start, a pitch at a time. With n at 120, E at 40
// and marks at 78 and 41, it starts at 80, finds 78, then looks at 38 and finds 41; the misses 2
// and 3 average 2, so the score is 38.
int GetSplitPostionFromRight(const OCR_PROFILE_RESULT* profile, const OCR_COORDINATE* rect, int a, int b,
                             int vertical, int E, int32_t* positions, int capacity, int* count, int* score)
{
    const int base = startOf(*rect, vertical);
    const int n = endOf(*rect, vertical) - base + 1;
    const auto marks = cutMarks(profile, base, n);
    // With no character before this one, a cut in the first third is refused, so no short piece is
    // left at the start of the line.
    const int lim = a == -2 ? n / 3 : 0;
    std::vector<int32_t> found;
    auto stop = [&](int p) { return p <= lim || p >= n - 1; };
    auto step = [&](int p) { return p - E; };
    const int s1 = walkScore(walk(marks, n, n - E, E, base, stop, step, found), E);
    // The second walk starts a pitch before the end of the next fragment, as if the last character
    // reached that far. Both walks add to the same list, so a cut found by both is listed twice
    // and later gets two votes.
    const int s2 = b >= 0 ? walkScore(walk(marks, n, (b - base) - E, E, base, stop, step, found), E) : 0;
    giveOut(found, positions, capacity, count);
    *score = std::max(s1, s2);
    return 1;
}

// The mirror walk from the left or upper end, with the end limits exchanged.
int GetSplitPostionFromLeft(const OCR_PROFILE_RESULT* profile, const OCR_COORDINATE* rect, int a, int b,
                            int vertical, int E, int32_t* positions, int capacity, int* count, int* score)
{
    const int base = startOf(*rect, vertical);
    const int n = endOf(*rect, vertical) - base + 1;
    auto marks = cutMarks(profile, base, n);
    if (n > 0) {
        // Both ends are marked so that a walk arriving near the far end is scored for its fit,
        // although stop refuses the end as a cut. With n at 80, E at 40 and one cut at 39, the
        // walk goes on to 79 and meets the end exactly, for a score of 40.
        marks[0] = 1;
        marks[static_cast<size_t>(n - 1)] = 1;
    }
    const int lim = b == -2 ? n - n / 3 : n - 1;
    std::vector<int32_t> found;
    auto stop = [&](int p) { return p < 1 || p >= lim; };
    auto step = [&](int p) { return p + E; };
    const int s1 = walkScore(walk(marks, n, E, E, base, stop, step, found), E);
    // Counts the pitch from the start of the previous fragment: with base 200, a at 188 and E at
    // 40, the first cut is expected at offset 28.
    const int s2 = a >= 0 ? walkScore(walk(marks, n, E - (base - a), E, base, stop, step, found), E) : 0;
    giveOut(found, positions, capacity, count);
    *score = std::max(s1, s2);
    return 1;
}

// Shrinks the page rectangle of x to its black pixels, clips the components to it, and rebuilds
// the working box from them. splite_char relies on this, since it hands both halves rough
// rectangles and shares out components that cross the cut.
void Relocate_Boundary(OCR_CHAR* x)
{
    if (!cch_bin_img)
        return;
    const OCR_PAGE_IMAGE& page = *cch_bin_img;
    const OCR_COORDINATE old = x->ori_coord;
    // Only the page's own rows and bytes are read.
    const int l = std::max(old.left, 0);
    const int r = std::min(old.right, page.nWidthByte * 8 - 1);
    const int t = std::max(old.top, 0);
    const int b = std::min(old.bottom, page.nHeight - 1);
    if (r < l || b < t)
        return;
    const int b0 = l >> 3, b1 = r >> 3;
    // The masks hide pixels of the first and last byte that lie outside the rectangle and may
    // belong to a neighbour. If both ends fall in one byte, both masks apply to it together.
    const uint8_t lm = L_mask[l % 8], rm = R_mask[r % 8];
    auto row = [&](int y) { return static_cast<const uint8_t*>(mem_get_bank(page.nBinHandle, y, nullptr, 1)); };
    auto black = [&](int y) {
        const uint8_t* p = row(y);
        if (!p)
            return false;
        if (b0 == b1)
            return (p[b0] & lm & rm) != 0;
        if (p[b0] & lm || p[b1] & rm)
            return true;
        return std::any_of(p + b0 + 1, p + b1, [](uint8_t v) { return v != 0; });
    };
    int top = t;
    while (top <= b && !black(top))
        ++top;
    int bottom = b;
    while (bottom >= top && !black(bottom))
        --bottom;
    OCR_COORDINATE fresh{};
    bool found = false;
    if (bottom >= top) {
        // Rows are combined with OR into one row, so its first and last set bits are the outermost
        // black columns of the whole height.
        std::vector<uint8_t> acc(static_cast<size_t>(b1 - b0 + 1), 0);
        for (int y = top; y <= bottom; ++y)
            if (const uint8_t* p = row(y))
                for (int i = b0; i <= b1; ++i)
                    acc[static_cast<size_t>(i - b0)] |= p[i];
        acc.front() &= lm;
        acc.back() &= rm;
        const auto first = std::find_if(acc.begin(), acc.end(), [](uint8_t v) { return v != 0; });
        const auto last = std::find_if(acc.rbegin(), acc.rend(), [](uint8_t v) { return v != 0; });
        if (first != acc.end()) {
            const int lead = static_cast<int>(first - acc.begin());
            const int trail = static_cast<int>(last - acc.rbegin());
            // With b0 at 5, one empty byte in front and the next byte 0x20, the left edge is 40 +
            // 8 + 2 = 50.
            fresh.left = 8 * b0 + 8 * lead + LBA[*first];
            fresh.right = 8 * (b1 + 1) - 1 - 8 * trail - RBA[*last];
            fresh.top = top;
            fresh.bottom = bottom;
            found = fresh.right > fresh.left && fresh.bottom > fresh.top;
        }
    }
    // Without black pixels, or with a box only one pixel wide or high, the rectangle shrinks to
    // the centre point of the old one.
    if (!found)
        fresh = {(old.left + old.right) / 2, (old.top + old.bottom) / 2, (old.left + old.right) / 2,
                 (old.top + old.bottom) / 2};
    x->ori_coord = fresh;

    float angle = cch_skew_angle;
    float cosv = 0, sinv = 0, cosAbs = 0, sinAbs = 0, denominator = 0;
    get_sin_cos_parameter(&angle, &cosv, &sinv, &cosAbs, &sinAbs, &denominator);
    // link points at the pointer that leads to the current component, so the first one can be
    // unlinked in the same way as the others.
    seg_component** link = &x->lpCpnt;
    while (seg_component* c = *link) {
        const OCR_COORDINATE page{c->ox1, c->oy1, c->ox2, c->oy2};
        OCR_COORDINATE clip{};
        if (OCR_IntersectRect(&clip, &page, &fresh)) {
            c->ox1 = clip.left;
            c->oy1 = clip.top;
            c->ox2 = clip.right;
            c->oy2 = clip.bottom;
            // Turns the clipped page box into working coordinates again; the box built below reads
            // x1 to y2 and would otherwise use the values from before the clipping.
            rotate_single_component(c, cosv, sinv, cosAbs, sinAbs, denominator);
            link = &c->lpNext;
        } else {
            *link = c->lpNext;
            c->lpNext = c->lpNext2 = nullptr;
            cpnt_free(c);
        }
    }
    // With no component left, coord, nWidth and nHeight keep their earlier values.
    if (!x->lpCpnt)
        return;
    OCR_COORDINATE work{32767, 32767, -32767, -32767};
    for (seg_component* c = x->lpCpnt; c; c = c->lpNext) {
        c->lpNext2 = c->lpNext;
        work.left = std::min(work.left, c->x1);
        work.top = std::min(work.top, c->y1);
        work.right = std::max(work.right, c->x2);
        work.bottom = std::max(work.bottom, c->y2);
    }
    x->coord = work;
    x->nWidth = work.right - work.left + 1;
    x->nHeight = work.bottom - work.top + 1;
}

// Cuts x at the page position pos: x keeps the part before it, and a new character behind x in the
// list takes the rest. It returns 1 even if no character could be allocated, so a caller must
// compare lpNext to learn whether the cut was made.
int splite_char(int pos, OCR_CHAR* x, int vertical)
{
    // The components are detached first, so that copying x into y does not leave both characters
    // owning one list.
    seg_component* parts = x->lpCpnt;
    x->lpCpnt = nullptr;
    OCR_CHAR* y = char_alloc();
    if (OCR_ALLOC_FAILED(y)) {
        x->lpCpnt = parts;
        return 1;
    }
    x->nType = 1;
    *y = *x;
    // Must follow the copy, through which y has taken over the old successor of x; linking first
    // would make y point to itself.
    x->lpNext = y;
    if (vertical) {
        x->ori_coord.bottom = pos;
        y->ori_coord.top = pos;
    } else {
        x->ori_coord.right = pos;
        y->ori_coord.left = pos;
    }
    seg_component** xTail = &x->lpCpnt;
    seg_component** yTail = &y->lpCpnt;
    auto append = [](seg_component**& tail, seg_component* c) {
        c->lpNext = c->lpNext2 = nullptr;
        *tail = c;
        tail = &c->lpNext;
    };
    while (parts) {
        seg_component* c = parts;
        // The successor is fetched before append clears the link of c.
        parts = parts->lpNext;
        const int first = vertical ? c->oy1 : c->ox1;
        const int last = vertical ? c->oy2 : c->ox2;
        // With pos at 120, a component from 100 to 120 goes to x, one from 120 to 140 to y, and
        // one from 110 to 130 to both, as original and copy. Relocate_Boundary then clips each to
        // its own side.
        if (last <= pos) {
            append(xTail, c);
        } else if (first < pos) {
            seg_component* copy = cpnt_alloc();
            if (!OCR_ALLOC_FAILED(copy)) {
                *copy = *c;
                append(yTail, copy);
            }
            append(xTail, c);
        } else {
            append(yTail, c);
        }
    }
    set_attribute(OCR_ATTR_SPLIT, x->attri, 1);
    set_attribute(OCR_ATTR_SPLIT, y->attri, 1);
    Relocate_Boundary(x);
    Relocate_Boundary(y);
    return 1;
}

// Works out the expected pitch E and the length T above which a character is suspect. Each suspect
// is first tried as two or three equal characters, then by votes from the profile and the walks.
// New pieces stand behind cur in the list, so the loop reaches them next and can cut one that is
// still too long.
int line_split_by_profile(OCR_LINE* line, const AVG_PARA* avg)
{
    if (!line || OCR_ALLOC_FAILED(line) || !avg || LikeAEnglishLine(line))
        return 1;
    const int M = avg->line_size;
    const int L = line->nPresentHigh;
    // The measured line height and the paragraph's line size must agree to better than 80 per
    // cent: 40 against 48 gives 83 and goes on, 38 gives 79 and stops.
    if (std::max(M, L) <= 0 || std::min(M, L) * 100 / std::max(M, L) <= 80)
        return 1;
    const bool horizontal = line->nDirection == OCR_DIR_HORIZONTAL;
    const int vertical = horizontal ? 0 : 1;
    const int s = horizontal ? avg->avg_width : avg->avg_height;
    const int sc = horizontal ? avg->width_conf : avg->height_conf;
    const int G = avg->avg_gap, P = avg->avg_pitch, pc = avg->pitch_conf;
    auto weight = [](int conf) { return conf > 0 ? 4 : conf == 0 ? 2 : 1; };
    const int wp = weight(pc), ws = weight(sc);
    const int r = M < 1 ? 100 : s * 100 / M;
    int E = 0, T = 0;
    if (r <= 80) {
        // A size well below the line size is doubtful, so the line size joins the average, with
        // more weight the lower the confidences are. For s 30, G 4, P 36, M 40 and both
        // confidences 1, E is (136 + 144 + 80) / 10 = 36 and T is 43.
        const int m = std::max(pc, sc);
        const int wl = m > 0 ? 2 : m == 0 ? 4 : 8;
        E = ((s + G) * ws + wp * P + wl * M) / (ws + wp + wl);
        T = (E * 12) / 10;
    } else {
        E = ((s + G) * ws + wp * P) / (ws + wp);
        // Here the limit comes from the average pitch itself, not from E.
        T = (P * 12) / 10;
    }
    if (E <= 0)
        return 1;

    OCR_PROFILE_RESULT profile{};
    profile.lpPos = static_cast<int16_t*>(OCR_malloc(16 * static_cast<int>(sizeof(int16_t))));
    profile.lpKind = static_cast<int16_t*>(OCR_malloc(16 * static_cast<int>(sizeof(int16_t))));
    if (!profile.lpPos || !profile.lpKind) {
        OCR_free(profile.lpPos);
        OCR_free(profile.lpKind);
        return 1;
    }
    const int profileDirection = horizontal ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL;
    OCR_CHAR* prev = nullptr;
    for (OCR_CHAR* cur = line->lpChar; cur; prev = cur, cur = cur->lpNext) {
        const int ext = alongExtent(cur, vertical);
        if (ext <= T || recognised(cur))
            continue;
        const int n = static_cast<int>(static_cast<long>(ext) * 100 / E);
        // n is the length in per cent of E. For E at 40, a length of 78 gives 195 and is tried as
        // two characters, and 118 gives 295 and is tried as three. Other lengths go straight to
        // the votes.
        int k = n >= 188 && n <= 210 ? 2 : n >= 285 && n <= 310 ? 3 : 0;
        if (k && !BeWhollyConnectedCharacter(prev, cur, cur->lpNext, line->nDirection, E, G))
            k = 0;
        if (k == 2) {
            // The cut is sought only in the middle third, where two equal characters would meet.
            const int t = ext / 3;
            const OCR_COORDINATE& o = cur->ori_coord;
            const OCR_COORDINATE r2 = band(cur, vertical, startOf(o, vertical) + t, endOf(o, vertical) - t);
            if (splitAtOptimum(cur, r2, line->nDirection, E, profile))
                continue;
        } else if (k == 3) {
            // Each band runs from two ninths to four ninths of the length, measured from its end,
            // and so surrounds a third: for 118 it covers 26 to 52 around 39.
            const int t = (2 * ext) / 9;
            const OCR_COORDINATE far =
                band(cur, vertical, endOf(cur->ori_coord, vertical) - 2 * t, endOf(cur->ori_coord, vertical) - t);
            const bool first = splitAtOptimum(cur, far, line->nDirection, E, profile);
            const OCR_COORDINATE near = band(cur, vertical, startOf(cur->ori_coord, vertical) + t,
                                             startOf(cur->ori_coord, vertical) + 2 * t);
            const bool second = splitAtOptimum(cur, near, line->nDirection, E, profile);
            // One successful cut is enough; a piece that is still too long is met again by the
            // loop.
            if (first || second)
                continue;
        }

        profile.count = 0;
        binimg_profile(cch_bin_img, &cur->ori_coord, profileDirection, OCR_PROFILE_BACKGROUND, &profile, E, 0);
        int a = -1, b = -1;
        GetAuxBasePosition(prev, cur, cur->lpNext, vertical, E, &a, &b);
        const int span = endOf(cur->ori_coord, vertical) - startOf(cur->ori_coord, vertical) + 1;
        // Leaves room for the two walks that each of the functions below may add to its list.
        const int capacity = 2 * (std::max(span, 0) + 8);
        std::vector<int32_t> left(static_cast<size_t>(capacity)), right(static_cast<size_t>(capacity));
        int nl = 0, nr = 0, SL = 0, SR = 0;
        GetSplitPostionFromLeft(&profile, &cur->ori_coord, a, b, vertical, E, left.data(), capacity, &nl, &SL);
        GetSplitPostionFromRight(&profile, &cur->ori_coord, a, b, vertical, E, right.data(), capacity, &nr, &SR);

        // Votes are indexed by page position from the character's page
        // start, but sized from its working extent: on a turned page the two
        // differ, so every vote is checked against the array.
        const int base = startOf(cur->ori_coord, vertical);
        std::vector<uint8_t> votes(static_cast<size_t>(ext) + 32, 0);
        // Ignores zero weights, so weak profile points and a walk without a score leave no trace.
        auto vote = [&](int position, int weight) {
            const long i = static_cast<long>(position) - base;
            if (weight > 0 && i >= 0 && i < static_cast<long>(votes.size()))
                votes[static_cast<size_t>(i)] = static_cast<uint8_t>(votes[static_cast<size_t>(i)] + weight);
        };
        for (int i = 0; i < profile.count; ++i) {
            const int kind = profile.lpKind[i];
            // A point of kind 32 or more gets 6 votes and is cut even if no walk comes near it;
            // weaker kinds need the walks to agree.
            vote(profile.lpPos[i], kind >= 32 ? 6 : kind >= 24 ? 2 : kind >= 16 ? 1 : 0);
        }
        int leftWeight = 2, rightWeight = 2;
        // The better walk gets more weight, and all of it when the other found nothing. A kind 16
        // point found by the better walk alone reaches 1 + 3 = 4 and is cut; found only by the
        // other it stays at 2. With equal scores and both walks meeting there it reaches 5.
        if (SL > SR) {
            leftWeight = SR == 0 ? 4 : 3;
            rightWeight = SR == 0 ? 0 : 1;
        } else if (SL < SR) {
            rightWeight = SL == 0 ? 4 : 3;
            leftWeight = SL == 0 ? 0 : 1;
        }
        for (int i = 0; i < nl; ++i)
            vote(left[static_cast<size_t>(i)], leftWeight);
        for (int i = 0; i < nr; ++i)
            vote(right[static_cast<size_t>(i)], rightWeight);

        bool split = false;
        // Goes from the far end back, because splite_char leaves the front part in cur: the
        // earlier positions still lie in cur, and base stays valid for them.
        for (int i = std::min(ext, static_cast<int>(votes.size()) - 1); i >= 0; --i) {
            const int v = votes[static_cast<size_t>(i)];
            if (v <= 3)
                continue;
            // The votes also set the strength of the boundary before the new piece, from
            // cch_wsm_huge for a bare 4 up to a full wall from 7.
            const int8_t score = v >= 7 ? cch_wsp_create_wall : v == 6 ? cch_wsp_huge : v == 5 ? cch_wsp_many
                                                                                               : cch_wsm_huge;
            OCR_CHAR* before = cur->lpNext;
            splite_char(base + i, cur, vertical);
            // The link changes only if the cut was made, which the return value would not show.
            if (cur->lpNext != before) {
                cur->lpNext->nType = -1;
                cur->lpNext->cWall = score;
                split = true;
            }
        }
        if (split) {
            cur->nType = -1;
            // The boundary in front of the first piece is set anew: firm behind a recognised
            // character, neutral otherwise.
            cur->cWall = prev && recognised(prev) ? cch_wsp_create_wall : cch_ws_zero;
        }
    }
    OCR_free(profile.lpPos);
    OCR_free(profile.lpKind);
    return 1;
}
