// Card sub-block word cutting: a card sub-block holding lines of different
// sizes (a large name over small title lines) is cut across its lines at the
// blank bands that follow line bands of unusual width. Whole words move to
// the pieces, which are linked right after the sub-block.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using seg::attr;
using seg::usable;

// The blank bands of the last cut and their count.
int32_t UP[SEG_BLANK_ENTRIES];
int32_t DOWN[SEG_BLANK_ENTRIES];
int line_no = 0;

// Both boxes come from the words alone; without words they stay empty.
void rebuild(OCR_SUBBLOCK* s)
{
    seg::setEmpty(s->coord);
    seg::setEmpty(s->ori_coord);
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        seg::growWork(s->coord, w);
        seg::growPage(s->ori_coord, w);
    }
}

} // namespace

extern "C" int cut_card_sblk_word(OCR_SUBBLOCK* S)
{
    if (!usable(S))
        return -2;
    if (!usable(S->lpWord) && !usable(S->lpCpnt)) {
        S->nState = 5;
        return -2;
    }
    const int dir = attr(S->attri, OCR_ATTR_DIRECTION);
    if (dir != 1 && dir != 2)
        return 1;
    const bool h = dir == 1;
    const int lo = h ? S->coord.top : S->coord.left;
    const int hi = h ? S->coord.bottom : S->coord.right;
    // The bounds become profile indices and hi sets the profile's size, so negative values and
    // anything above 2^24 end the call with the sub-block unchanged.
    if (hi < 0 || lo < 0 || hi > (1 << 24))
        return 1;
    std::vector<int32_t> profile;
    profile.resize(static_cast<size_t>(hi) + 20, 0);

    // 1. Profile across the lines, word by word.
    for (const seg_Word* w = S->lpWord; usable(w); w = w->lpNext) {
        if (h) {
            const int64_t W = static_cast<int64_t>(w->x2) - w->x1;
            const int64_t cy = (static_cast<int64_t>(w->y1) + w->y2) / 2;
            const int64_t L = cy - w->y1 + 1;
            if (L <= 0)
                continue;
            // The weight is a triangle peaking at the word's centre row, which keeps the rows
            // where neighbouring lines meet low. For y1 = 10, y2 = 20 and W = 60, cy is 15 and L
            // is 6: row 15 gets 60 - 60/6 = 50, row 12 gets 60 - 4*60/6 = 20 and row 10 gets 0.
            auto v = [&](int64_t y) { return W - ((std::llabs(y - cy) + 1) * W) / L; };
            seg::addToProfile(profile, w->y1, v(w->y1));
            for (int64_t y = static_cast<int64_t>(w->y1) + 1; y < w->y2; ++y) {
                const int64_t value = v(y);
                seg::addToProfile(profile, y - 1, value >> 1);
                seg::addToProfile(profile, y, value);
                seg::addToProfile(profile, y + 1, value >> 1);
            }
            seg::addToProfile(profile, w->y2, v(w->y2));
        } else {
            // Vertical text gets a flat weight, the word's height, across its width instead of a
            // triangle; inner positions still spread half to both neighbours.
            const int64_t c = static_cast<int64_t>(w->y2) - w->y1;
            seg::addToProfile(profile, w->x1, c);
            for (int64_t x = static_cast<int64_t>(w->x1) + 1; x < w->x2; ++x) {
                seg::addToProfile(profile, x - 1, c >> 1);
                seg::addToProfile(profile, x, c);
                seg::addToProfile(profile, x + 1, c >> 1);
            }
            seg::addToProfile(profile, w->x2, c);
        }
    }

    // 2. Blank bands and the line bands between them.
    std::fill(std::begin(UP), std::end(UP), 0);
    std::fill(std::begin(DOWN), std::end(DOWN), 0);
    const int ph = S->nCharSize;
    int n = cut_get_blanks(lo, hi, profile.data(), ph, UP, DOWN);
    line_no = n;
    if (n <= 0)
        return 1;
    std::vector<int64_t> width(static_cast<size_t>(n) + 1, 0), sum(static_cast<size_t>(n) + 1, 0);
    for (int j = 0; j <= n; ++j) {
        int from, to;
        if (h) {
            from = j == 0 ? lo : DOWN[j - 1];
            to = j == n ? hi : UP[j];
        } else {
            from = j == 0 ? lo : UP[j - 1];
            to = j == n ? hi : DOWN[j];
        }
        width[static_cast<size_t>(j)] = to - from;
        for (int k = std::max(from, 0); k <= to && k < static_cast<int>(profile.size()); ++k)
            sum[static_cast<size_t>(j)] += profile[static_cast<size_t>(k)];
    }
    int64_t total = 0, weighted = 0;
    for (int j = 0; j <= n; ++j) {
        total += sum[static_cast<size_t>(j)];
        weighted += width[static_cast<size_t>(j)] * sum[static_cast<size_t>(j)];
    }
    // m is the mean band width weighted by ink, so faint bands count little. Widths 40, 20, 20
    // with sums 1000, 2000, 2000 give 120000 / 5000 = 24: the first band is 1.67 times that and
    // unusual, the others are 0.83 times and typical, so only blank 0 stays.
    const int64_t m = total ? weighted / total : 0;
    auto typical = [](int64_t a, int64_t b) {
        if (b == 0)
            return false;
        const float r = static_cast<float>(a) / static_cast<float>(b);
        return r > 0.75 && r < 1.25;
    };

    // 3. Only blanks after bands of unusual width are kept.
    if (n == 1) {
        // With one blank the two bands are compared with each other instead of with m; similar
        // ones still get cut when the blank is at least one and a half times ph, 30 for ph = 20.
        if (typical(width[0], width[1]) && DOWN[0] - UP[0] < (3 * ph) / 2)
            n = 0;
    } else {
        int j = 0;
        while (j < n) {
            if (!typical(width[static_cast<size_t>(j)], m)) {
                ++j;
                continue;
            }
            // The width moves down with its blank to keep the pairing, and j stays put because the
            // next blank now sits at j.
            for (int k = j; k < n; ++k) {
                UP[k] = UP[k + 1];
                DOWN[k] = DOWN[k + 1];
                width[static_cast<size_t>(k)] = width[static_cast<size_t>(k) + 1];
            }
            --n;
        }
    }
    line_no = n;
    if (n <= 0)
        return 1;

    // 4. The pieces, each from the middle of its blank to the next one.
    seg_Word* work = S->lpWord;
    // The words hang on work while the pieces pick from them; those before the middle of the first
    // blank match no piece and return to S at the end.
    S->lpWord = nullptr;
    OCR_SUBBLOCK* first = nullptr;
    OCR_SUBBLOCK* last = nullptr;
    for (int i = 0; i < n; ++i) {
        OCR_SUBBLOCK* N = subblock_alloc();
        if (!usable(N))
            break; // the words not taken stay with S
        if (S->nState == 3)
            N->nState = 3;
        N->coord = S->coord;
        const int low = (UP[i] + DOWN[i]) / 2;
        const int high = i + 1 < n ? (UP[i + 1] + DOWN[i + 1]) / 2 : (h ? S->coord.bottom : S->coord.right);
        (h ? N->coord.top : N->coord.left) = low;
        (h ? N->coord.bottom : N->coord.right) = high;
        N->PageParam = S->PageParam;
        seg_Word** link = &work;
        while (usable(*link)) {
            seg_Word* w = *link;
            const int64_t cx = (static_cast<int64_t>(w->x1) + w->x2) / 2;
            const int64_t cy = (static_cast<int64_t>(w->y1) + w->y2) / 2;
            // Both ends are inclusive, so a centre on the cut between two pieces goes to the
            // earlier one, which has already taken it off work. Pushing at the front reverses the
            // words' order.
            if (cx >= N->coord.left && cx <= N->coord.right && cy >= N->coord.top && cy <= N->coord.bottom) {
                *link = usable(w->lpNext) ? w->lpNext : nullptr;
                w->lpNext = usable(N->lpWord) ? N->lpWord : nullptr;
                N->lpWord = w;
            } else {
                link = &w->lpNext;
            }
        }
        rebuild(N);
        if (!usable(N->lpWord))
            N->nState = 5;
        set_attribute(OCR_ATTR_DIRECTION, N->attri, h ? 1 : 2);
        (last ? last->lpNext : first) = N;
        last = N;
    }
    S->lpWord = usable(work) ? work : nullptr;
    if (first) {
        last->lpNext = usable(S->lpNext) ? S->lpNext : nullptr;
        S->lpNext = first;
    }
    // S's box has to keep its old extent until here, since the pieces copy it and the last one
    // ends at its far side.
    rebuild(S);
    return 1;
}
