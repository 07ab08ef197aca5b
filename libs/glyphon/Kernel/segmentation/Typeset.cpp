// Typesetting merge: windows of one state that line up as the pieces of one
// typeset row (or column) — tops (lefts) in the same 0.1-inch band, sizes
// across the text alike, no long gaps between them — become one window.
//
// The nodes are a table of MAXWINDOWS entries of the call's own; the size
// clusters of a band hold 20 entries, a further cluster joining the nearest.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using seg::usable;

constexpr int kClusters = 20;
// Flag added to the state of a window that heads a merge. With it the state no longer equals the
// one typeset looks for, until recheck_typeset clears it.
constexpr int kTaken = 128;
// Stands for a band in which no size cluster has two members; the size filter is then skipped.
constexpr int kNoMode = 32767;

// One window in a band's chain. The size is the inclusive extent across the text: height for rows,
// width for columns. Links are indexes into the node table, and valid drops to 0 when the size
// strays from the band's mode.
struct Node {
    OCR_COORDINATE rect;
    int size;
    int valid;
    OCR_SUBBLOCK* window;
    int next; // index of the next node of the chain, -1 none
};

// A chain of nodes. The later steps judge emptiness by count alone, so a dropped band may keep old
// indexes until it is relinked.
struct Band {
    OCR_COORDINATE rect;
    int mode_size;
    int count;
    int first, last; // node indexes, -1 none
};

// The table comes from OCR_malloc, so every field has to be set. Plain zeroing would not do,
// because 0 is a valid node index.
void emptyBand(Band& b)
{
    b = Band{};
    seg::setEmpty(b.rect);
    b.first = b.last = -1;
}

// Integer ratio of two sides; a side that is not positive never takes part.
bool tooLong(int64_t along, int64_t across) { return across <= 0 || along <= 0 || along / across > 1; }

// True only for rectangles lying diagonally to each other, sharing neither a column nor a row of
// pixels.
bool apart(const OCR_COORDINATE& a, const OCR_COORDINATE& b)
{
    const bool xOverlap = a.left <= b.right && b.left <= a.right;
    const bool yOverlap = a.top <= b.bottom && b.top <= a.bottom;
    return !xOverlap && !yOverlap;
}

// Finds the most frequent size of a band, which must hold at least one node. With tolerance 5,
// sizes 20, 22 and 40 give a cluster of two at 21 and one at 40, so the answer is 21.
int modeSize(const std::vector<Node>& nodes, const Band& band, int tolerance)
{
    if (band.count == 1)
        return nodes[static_cast<size_t>(band.first)].size;
    int value[kClusters] = {};
    int count[kClusters] = {};
    int used = 0;
    for (int i = band.first; i >= 0; i = nodes[static_cast<size_t>(i)].next) {
        const int size = nodes[static_cast<size_t>(i)].size;
        int join = -1;
        // The first cluster within tolerance is taken, even if a later one is nearer.
        for (int k = 0; k < used && join < 0; ++k)
            if (std::abs(size - value[k]) < tolerance)
                join = k;
        if (join < 0 && used < kClusters) {
            value[used] = size;
            count[used++] = 1;
            continue;
        }
        if (join < 0) // the table is full: the nearest entry takes it
            for (int k = 0; k < used; ++k)
                if (join < 0 || std::abs(size - value[k]) < std::abs(size - value[join]))
                    join = k;
        ++count[join];
        // The value moves halfway to each newcomer, so recent sizes weigh more than in a true
        // mean. The sum is 64-bit so that it cannot overflow.
        value[join] = static_cast<int>((static_cast<int64_t>(value[join]) + size) / 2);
    }
    int best = 0;
    // The >= lets the later of two equally full clusters win.
    for (int k = 1; k < used; ++k)
        if (count[k] >= count[best])
            best = k;
    return count[best] == 1 ? kNoMode : value[best];
}

// Merges C into A (A must have words): A's rectangle grows and takes C's words.
bool takeWindow(OCR_SUBBLOCK* A, OCR_SUBBLOCK* C)
{
    // Tested before anything changes, so a refusal leaves both windows as they were.
    if (!usable(A->lpWord))
        return false;
    seg::grow(A->coord, C->coord);
    seg::appendWords(A, C);
    // C stays linked in the block's list, so callers walking that list can go on from it.
    C->nState = 5;
    return true;
}

} // namespace

extern "C" {

// Lets each merged window swallow the windows its grown rectangle now covers, whatever their state
// except 5. Swallowing one clears the flag, which puts the window back to its plain state; one
// that swallows nothing keeps the flag.
int recheck_typeset(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    for (OCR_SUBBLOCK* A = block->lpSubBlock; usable(A); A = A->lpNext) {
        if (A->nState == 5 || !(A->nState & kTaken))
            continue;
        const int am = A->PageParam.size_margin;
        for (OCR_SUBBLOCK* C = block->lpSubBlock; usable(C); C = C->lpNext) {
            if (C == A || C->nState == 5)
                continue;
            const int cm = C->PageParam.size_margin;
            // Left and top are eased by C's margin, right and bottom by A's. With am = 5 and A
            // ending at 100, a C ending at 104 still counts as inside.
            if (A->coord.left <= C->coord.left + cm && A->coord.right + am >= C->coord.right &&
                A->coord.top <= C->coord.top + cm && A->coord.bottom + am >= C->coord.bottom) {
                if (!takeWindow(A, C))
                    return -1;
                A->nState &= ~kTaken;
            }
        }
    }
    return 1;
}

// Direction 0 merges rows and 1 columns. Windows are put in bands by position, neighbouring bands
// joined, chains sorted and cut at long gaps, and only then merged. Answers 1, or -1 on failure,
// which can leave merges already made in place.
int typeset(int state, int direction, OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    const OCR_PAGE_PARAM& p = block->PageParam;
    const int bandHeight = p.len_0_1in_a;
    // The band height is a divisor below.
    if (bandHeight <= 0)
        return -1;
    int64_t farthest = 0;
    bool any = false;
    for (const OCR_SUBBLOCK* w = block->lpSubBlock; usable(w); w = w->lpNext)
        if (w->nState == state) {
            // Taking the larger of left and top gives a count of bands that suits either
            // direction.
            const int64_t v = std::max(w->coord.left, w->coord.top);
            farthest = any ? std::max(farthest, v) : v;
            any = true;
        }
    // With the farthest window at 6000 and a band height of 30 this gives 200 + 32 = 232 bands.
    // The extra 32 leave empty bands for the chains cut off later.
    const int64_t lendiff = std::max<int64_t>(150, farthest / bandHeight) + 32;
    // The byte count is handed over as an int, so it is capped well before the cast could
    // overflow.
    if (lendiff > (int64_t{1} << 30) / static_cast<int64_t>(sizeof(Band)))
        return -1;
    auto* bands = static_cast<Band*>(OCR_malloc(static_cast<int>(lendiff * static_cast<int64_t>(sizeof(Band)))));
    if (!bands)
        return -1;
    const int bandCount = static_cast<int>(lendiff);
    for (int i = 0; i < bandCount; ++i)
        emptyBand(bands[i]);
    // The bands are raw memory without an owner, so every exit from here on must go through this
    // helper.
    auto release = [&](int result) {
        OCR_free(bands);
        return result;
    };

    // Bucketing.
    std::vector<Node> nodes;
    nodes.reserve(static_cast<size_t>(MAXWINDOWS));
    for (OCR_SUBBLOCK* w = block->lpSubBlock; usable(w); w = w->lpNext) {
        if (w->nState != state)
            continue;
        const int64_t width = static_cast<int64_t>(w->coord.right) - w->coord.left + 1;
        const int64_t height = static_cast<int64_t>(w->coord.bottom) - w->coord.top + 1;
        // Integer division drops a window only once its side along the tested direction is at
        // least twice the other: 59 by 30 stays, 60 by 30 goes.
        if (direction == 1 ? tooLong(width, height) : tooLong(height, width))
            continue;
        const int at = direction == 0 ? w->coord.top : w->coord.left;
        // With a band height of 30, a top of 95 falls in band 3. Negative positions go to band 0,
        // and the last band is the upper limit.
        const int index = std::min<int64_t>(at < 0 ? 0 : at / bandHeight, bandCount - 1);
        // No window has been altered yet, so failing here leaves the block as it was.
        if (static_cast<int>(nodes.size()) >= MAXWINDOWS)
            return release(-1);
        const int n = static_cast<int>(nodes.size());
        nodes.push_back(Node{w->coord, static_cast<int>(direction == 0 ? height : width), 1, w, -1});
        Band& b = bands[index];
        if (b.last >= 0)
            nodes[static_cast<size_t>(b.last)].next = n;
        else
            b.first = n;
        b.last = n;
        ++b.count;
        seg::grow(b.rect, w->coord);
    }

    // Joining bands with the previous one (or the one before an empty one).
    for (int i = bandCount - 1; i >= 1; --i) {
        Band& b = bands[i];
        if (b.count == 0)
            continue;
        Band* prev = &bands[i - 1];
        if (prev->count == 0) {
            prev = nullptr;
            // One empty band may be bridged, but only towards a band whose extent is within an
            // inch each way.
            if (i >= 2 && bands[i - 2].count > 0) {
                const Band& two = bands[i - 2];
                const int64_t h = static_cast<int64_t>(two.rect.bottom) - two.rect.top;
                const int64_t wd = static_cast<int64_t>(two.rect.right) - two.rect.left;
                if (h <= p.len_1in_b && wd <= p.len_1in_a)
                    prev = &bands[i - 2];
            }
        }
        if (!prev)
            continue;
        if (direction == 0 ? prev->rect.bottom < b.rect.top : prev->rect.right < b.rect.left)
            continue;
        // The chain is spliced before b is emptied, since its indexes are still needed; emptying
        // it keeps its nodes from being handled twice.
        nodes[static_cast<size_t>(prev->last)].next = b.first;
        prev->last = b.last;
        prev->count += b.count;
        seg::grow(prev->rect, b.rect);
        emptyBand(b);
    }

    // Ordering each chain by its left (rows) or top (columns), stably.
    auto chainOf = [&](const Band& b) {
        std::vector<int> v;
        for (int i = b.first; i >= 0; i = nodes[static_cast<size_t>(i)].next)
            v.push_back(i);
        return v;
    };
    // Rewrites count, ends and links from the list, but not the rectangle, which no step after the
    // joining reads.
    auto relink = [&](Band& b, const std::vector<int>& v) {
        b.count = static_cast<int>(v.size());
        b.first = v.empty() ? -1 : v.front();
        b.last = v.empty() ? -1 : v.back();
        for (size_t k = 0; k < v.size(); ++k)
            nodes[static_cast<size_t>(v[k])].next = k + 1 < v.size() ? v[k + 1] : -1;
    };
    for (int i = 0; i < bandCount; ++i) {
        if (bands[i].count < 2)
            continue;
        std::vector<int> v = chainOf(bands[i]);
        // Joined bands are chained one after another, so positions are mixed; the gap test below
        // needs true neighbours side by side.
        std::stable_sort(v.begin(), v.end(), [&](int a, int b) {
            const OCR_COORDINATE& ra = nodes[static_cast<size_t>(a)].rect;
            const OCR_COORDINATE& rb = nodes[static_cast<size_t>(b)].rect;
            return direction == 0 ? ra.left < rb.left : ra.top < rb.top;
        });
        relink(bands[i], v);
    }

    // Cutting at long gaps.
    for (int i = 0; i < bandCount; ++i) {
        Band& b = bands[i];
        if (b.count == 0)
            continue;
        std::vector<int> v = chainOf(b);
        // Such a pair is no row or column. Zeroing the count leaves both windows unmerged and
        // frees the band for a cut-off chain.
        if (v.size() == 2 && apart(nodes[static_cast<size_t>(v[0])].rect, nodes[static_cast<size_t>(v[1])].rect)) {
            b.count = 0;
            continue;
        }
        for (size_t k = 0; k + 1 < v.size(); ++k) {
            const Node& a = nodes[static_cast<size_t>(v[k])];
            const Node& s = nodes[static_cast<size_t>(v[k + 1])];
            const int64_t gap = direction == 0 ? static_cast<int64_t>(s.rect.left) - a.rect.right + 1
                                               : static_cast<int64_t>(s.rect.top) - a.rect.bottom + 1;
            // For a node of size 20 the limit is 80: with a right edge at 100, a successor
            // starting at 182 has gap 83 and is cut off.
            if (gap <= 4 * static_cast<int64_t>(a.size))
                continue;
            // Cutting a pair would leave two single windows with nothing to merge, so the band is
            // dropped instead.
            if (v.size() == 2) {
                b.count = 0;
                break;
            }
            int free = -1;
            for (int j = 0; j < bandCount && free < 0; ++j)
                if (bands[j].count == 0)
                    free = j;
            if (free < 0)
                break;
            // With five nodes and the gap after the second, b keeps two and the free band takes
            // three. Both calls read the copy v, so rewriting the links does not disturb it.
            relink(bands[free], std::vector<int>(v.begin() + static_cast<std::ptrdiff_t>(k) + 1, v.end()));
            relink(b, std::vector<int>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k) + 1));
            break;
        }
    }

    // Mode size, filtering and merging.
    for (int i = 0; i < bandCount; ++i) {
        Band& b = bands[i];
        if (b.count == 0)
            continue;
        b.mode_size = modeSize(nodes, b, p.len_0_1in_b);
        if (b.count < 2)
            continue;
        // Without a mode (every size its own cluster) no node is filtered.
        for (int k = b.first; k >= 0 && b.mode_size != kNoMode; k = nodes[static_cast<size_t>(k)].next) {
            Node& n = nodes[static_cast<size_t>(k)];
            // A mode of 30 allows a difference of 10, so sizes 20 to 40 stay and 41 is left out of
            // the merge.
            if (std::abs(static_cast<int64_t>(n.size) - b.mode_size) > b.mode_size / 3)
                n.valid = 0;
        }
        OCR_SUBBLOCK* first = nullptr;
        for (int k = b.first; k >= 0; k = nodes[static_cast<size_t>(k)].next) {
            Node& n = nodes[static_cast<size_t>(k)];
            if (!n.valid)
                continue;
            if (!first) {
                // The chain is sorted, so the leftmost or topmost valid window carries the merge
                // and the others' words are appended in reading position.
                first = n.window;
                first->nState = state | kTaken;
                continue;
            }
            if (!takeWindow(first, n.window))
                return release(-1);
        }
    }
    // The recheck runs after all bands are merged, because it compares the final rectangles. It
    // has finished by the time release frees the bands.
    return release(recheck_typeset(block) == -1 ? -1 : 1);
}

// Runs both directions, columns first when order is not zero. The second run sees only windows
// whose state is exactly 1024, so those still flagged or used up by the first are left out.
int sblk_typeset(int order, OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    const int firstDirection = order != 0 ? 1 : 0;
    if (typeset(1024, firstDirection, block) == -1)
        return -1;
    return typeset(1024, 1 - firstDirection, block) == -1 ? -1 : 1;
}

} // extern "C"
