// The block parameter table, the present height of a component list, the
// statistics of a sub-block, the working box of a block and the clean-up of a
// sub-block chain.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Entries 0..16 for the classes 600, 400, 300, 200.
constexpr std::array<std::array<int16_t, 17>, 4> kParams = {{
    {18000, 900, 52, 40, 154, 74, 122, 12, 12, 120, 1050, 24, 200, 60, 10, 4, 8},
    {12000, 600, 35, 28, 105, 49, 82, 8, 8, 80, 700, 20, 200, 60, 10, 4, 8},
    {9000, 450, 26, 20, 77, 37, 61, 6, 6, 60, 525, 14, 200, 60, 10, 4, 8},
    {6000, 300, 16, 13, 48, 25, 41, 4, 4, 40, 350, 13, 200, 60, 10, 4, 8},
}};

// Index of the largest non-zero counter of [0, end), the later one on ties; 0 when none.
template <typename H>
int peakIndex(const H& h, int end)
{
    // The running value starts at 0, so a counter with a negative sum cannot win, and >= lets the
    // later of two equal counters replace the earlier.
    int best = 0;
    int64_t value = 0;
    for (int i = 0; i < end; ++i)
        if (h[i] != 0 && h[i] >= value) {
            value = h[i];
            best = i;
        }
    return best;
}

// Most common height (bottom - top) of the boxes, area-weighted, with half
// weights on the neighbours; boxes with a negative height are skipped when
// skipNegative, else counted at 0.
template <typename Each>
int16_t commonHeight(ocn::Counters<int64_t>& h, int rows, bool skipNegative, Each each)
{
    h.clear();
    each([&](const OCN_RECT& b) {
        int d = b.bottom - b.top;
        if (d < 0 && skipNegative)
            return;
        // The area uses the height before it is raised to 0, so an inverted box that is not
        // skipped adds a negative amount to counter 0 and cannot make 0 the peak by itself. A box
        // 10 wide and 20 high adds 200 at 20 and 100 each at 19 and 21.
        int64_t a = static_cast<int64_t>(b.right - b.left) * d;
        d = std::max(d, 0);
        // Counters past rows are not used, so a box taller than the sub-block is left out instead
        // of written beyond the range.
        if (d > rows)
            return;
        h[d] += a;
        if (d > 0)
            h[d - 1] += a / 2;
        if (d < rows)
            h[d + 1] += a / 2;
    });
    return static_cast<int16_t>(peakIndex(h, rows));
}

} // namespace

// Snaps the resolution to one of four classes, writes the class back through dpi_field and fills
// param from that class's row. Each class falls in its own range, so a second call on the same
// field picks the same row. On -1 (a null pointer, or less than 75 dpi) both the field and the
// table are left as they were.
int InitialBlockParam(uint16_t* dpi_field, int width, int height, int16_t* param)
{
    if (!dpi_field || !param)
        return -1;
    int dpi = *dpi_field;
    int row;
    int cls;
    if (dpi >= 600) {
        row = 0;
        cls = 600;
    } else if (dpi >= 375) {
        row = 1;
        cls = 400;
    } else if (dpi >= 225) {
        row = 2;
        cls = 300;
    } else if (dpi >= 75) {
        row = 3;
        cls = 200;
    } else {
        return -1;
    }
    *dpi_field = static_cast<uint16_t>(cls);
    std::copy(kParams[row].begin(), kParams[row].end(), param);
    // A page that reaches 30 inches at the class resolution gets a cap taken from its longer side:
    // class 300 gives 9000, but a page 10000 wide gives 10512. The cap is stored after the row is
    // copied, as the copy would overwrite it.
    int cap = 30 * cls;
    if (!(cap > width && cap > height))
        cap = std::max(width, height) + 512;
    // The table is 16-bit and sizes histograms: a huge page must not wrap it negative.
    param[ocn_param::size_cap] = static_cast<int16_t>(std::min(cap, 32767));
    return 1;
}

// Picks the typical character size from a histogram of each component's longer side, weighted by
// its pixels. The peak near the expected size is preferred, and the later steps replace it when it
// is weak beside the rest. 0 means no size was found.
int16_t GetPresentHeightList(OCN_CPNT* list, const int16_t* param)
{
    if (!param)
        return 0;
    int cap = param[ocn_param::size_cap];
    if (cap <= 0)
        return 0;
    // Sizes are held to 0..cap and each also adds to the counter above it, so index cap + 1 must
    // exist.
    ocn::Counters<uint32_t> h(static_cast<long long>(cap) + 2);
    if (!h.ok())
        return 0;
    h.clear();
    int smin = cap + 1;
    int smax = -1;
    for (OCN_CPNT* c = list; c; c = c->next) {
        int w = c->deskew_box.right - c->deskew_box.left + 1;
        int ht = c->deskew_box.bottom - c->deskew_box.top + 1;
        int s = std::clamp(std::max(w, ht), 0, cap);
        h[s] += c->pixels;
        // A third of the weight goes to each neighbour, so sizes a pixel apart support each other:
        // 90 pixels at size 20 add 90 there and 30 at 19 and at 21.
        if (s > 0)
            h[s - 1] += c->pixels / 3;
        h[s + 1] += c->pixels / 3;
        smin = std::min(smin, s);
        smax = std::max(smax, s);
    }
    if (smax < 0)
        return 0;

    // The strongest size overall, the larger one on ties; it serves only to judge the peak found
    // near the expected size.
    uint32_t G = 0;
    int g = 0;
    for (int s = smin; s <= smax; ++s)
        if (h[s] != 0 && h[s] >= G) {
            G = h[s];
            g = s;
        }

    // The window reaches twice as far below the expected size as above it: a size of 40 with a pad
    // of 6 searches 28..46.
    int P = param[ocn_param::char_size];
    int D = param[ocn_param::size_pad];
    int lo = static_cast<int16_t>(P - 2 * D);
    int hi = static_cast<int16_t>(P + D);
    uint32_t B = 0;
    int b = 0;
    for (int s = std::max(lo, 0); s <= std::min(hi, cap + 1); ++s)
        if (h[s] != 0 && h[s] >= B) {
            B = h[s];
            b = s;
        }
    // A window peak under a third of the overall one is dropped, unless the overall peak is at
    // half the expected size or less, where specks would outweigh real characters. The product is
    // taken in 64 bits so it cannot wrap.
    if (3ull * B < G && g > P / 2) {
        B = 0;
        b = 0;
    }
    // A peak on the window's lower edge may be just the slope of a larger peak below it, so the
    // whole range is searched; the new peak must be more than five times as strong to take over.
    if (b == lo) {
        uint32_t M = 0;
        int m = 0;
        for (int s = 0; s <= smax; ++s)
            if (h[s] != 0 && h[s] >= M) {
                M = h[s];
                m = s;
            }
        if (5ull * B < M) {
            B = M;
            b = m;
        }
    }
    // With no size chosen yet, a smoothed search runs over the full range. The two ends are scored
    // as pairs, the sizes between with half of each neighbour: counters 4, 10, 6 score 2 + 10 + 3
    // = 15. smax above 1 keeps h[smax - 1] and the loop in range.
    if (b == 0 && smax > 1) {
        int r = 0;
        uint32_t s01 = h[0] + h[1];
        if (s01 != 0 && s01 >= B)
            B = s01;
        uint32_t sE = h[smax] + h[smax - 1];
        if (sE != 0 && sE >= B) {
            B = sE;
            r = smax;
        } else {
            r = 0;
        }
        for (int i = 1; i <= smax - 1; ++i) {
            uint32_t t = h[i - 1] / 2 + h[i] + h[i + 1] / 2;
            if (t != 0 && t >= B) {
                B = t;
                r = i;
            }
        }
        b = r;
    }
    return static_cast<int16_t>(b);
}

// Refreshes the counts and common heights after the lines have changed. A box of one row or less
// returns 0 with the old counts kept; if the histogram cannot be allocated, the counts are new but
// both heights are still the old ones.
int obtain_sblk_info(OCN_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0;
    int rows = sblk->box.bottom - sblk->box.top + 1;
    if (rows <= 1)
        return 0;
    ocn::Counters<int64_t> h(static_cast<long long>(rows) + 64);
    sblk->line_count = 0;
    sblk->char_count = 0;
    for (OCN_LINE* l = sblk->line_list; l; l = l->next) {
        ++sblk->line_count;
        for (OCN_CHAR* c = l->char_list; c; c = c->next)
            ++sblk->char_count;
    }
    if (!h.ok())
        return 0;
    // Inverted character boxes are counted at height 0 while inverted line boxes are skipped; the
    // same histogram serves both, cleared at the start of each pass.
    sblk->char_height = commonHeight(h, rows, false, [&](auto add) {
        for (OCN_LINE* l = sblk->line_list; l; l = l->next)
            for (OCN_CHAR* c = l->char_list; c; c = c->next)
                add(c->box);
    });
    sblk->line_height = commonHeight(h, rows, true, [&](auto add) {
        for (OCN_LINE* l = sblk->line_list; l; l = l->next)
            add(l->box);
    });
    return 1;
}

// The box is rebuilt from nothing, not widened, so it shrinks when parts have gone; a block with
// no sub-blocks or components ends with the empty rectangle.
int CalculateBlockCoord(OCN_BLOCK* block)
{
    if (!block)
        return 1;
    OCN_RECT r = ocn::emptyRect();
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        ocn::unite(r, s->deskew_box);
    for (OCN_CPNT* list : {block->small_list, block->large_list, block->cpnt_list})
        for (OCN_CPNT* c = list; c; c = c->next)
            ocn::unite(r, ocn::pageRect(c->deskew_box));
    block->deskew_box = r;
    block->type = 1;
    return 1;
}

// head is a sentinel that is not examined or freed itself, so the first real sub-block can be
// removed like any other; the caller takes the new first one from head->next.
int FreeEmptySblk(OCN_SUBBLOCK* head)
{
    if (!head)
        return 1;
    OCN_SUBBLOCK* prev = head;
    for (OCN_SUBBLOCK* s = head->next; s;) {
        OCN_SUBBLOCK* next = s->next;
        if (!s->line_list) {
            // prev stays where it is after a removal, so a run of empty sub-blocks closes up: A,
            // empty, empty, B becomes A, B.
            prev->next = next;
            s->next = nullptr;
            ocn_subblock_free(s);
        } else {
            // Sorting may put another line first, so the list goes through a temporary head and
            // its new start is stored back.
            OCN_LINE lineHead{};
            lineHead.next = s->line_list;
            LineSort(&lineHead);
            s->line_list = lineHead.next;
            obtain_sblk_info(s);
            prev = s;
        }
        s = next;
    }
    return 1;
}
