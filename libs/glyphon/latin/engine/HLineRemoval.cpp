// The image is cut into strips 32 columns wide that overlap by half; each
// strip row gets a byte describing its run pattern, and the codes of a strip
// are run-length encoded. A line is a run of rows black across the strip at
// the top or the bottom of many strips: the first pass finds it, the second
// erases it strip by strip.
#include "libs/glyphon/latin/engine/HLineRemoval.h"

#include <algorithm>
#include <new>

namespace hline {
namespace {

// rowCode multiplies the result by 16, so the classes 0 to 6 land above the four-bit change count.
// A margin of 9 columns is class 3 and adds 48.
int marginClass(int x)
{
    if (x <= 2)
        return 0;
    if (x <= 4)
        return 1;
    if (x <= 7)
        return 2;
    if (x <= 10)
        return 3;
    if (x <= 14)
        return 4;
    if (x <= 18)
        return 5;
    return 6;
}

enum : unsigned { FIRST = 1, LAST = 2, UD_STOPPED = 4, TP_STOPPED = 8 };

// tp_pos and tp_last are heights in rows from the top edge, ud_pos and ud_last from the bottom
// edge. The flag pointers may refer to locals of find_h_line, so the state must not outlive that
// call.
struct hline_state {
    int row_bytes = 0, strip_width = 0, height = 0, width = 0, cursor = 0, max_thick = 0;
    int erase_prev1 = 0, erase_prev2 = 0, tp_pos = 0, ud_pos = 0, ud_count = 0, tp_count = 0;
    int ud_last = 0, tp_last = 0, bottom_white = 0, top_white = 0;
    uint8_t* ud_flag = nullptr;
    uint8_t* tp_flag = nullptr;
    uint8_t* pixels = nullptr;
    int strips = 0; // N
    unsigned strip_flags = 0;
    std::vector<uint8_t> strip, profile;
    std::vector<Run> runs;
};

void mov_word(hline_state& st, int s)
{
    std::fill(st.strip.begin(), st.strip.end(), 0);
    const int n = std::clamp(std::min(st.strip_width, st.width - s), 0, st.strip_width);
    for (int y = 0; y < st.height; ++y)
        std::copy_n(st.pixels + static_cast<size_t>(y) * st.row_bytes + s, n,
                    st.strip.begin() + static_cast<ptrdiff_t>(y) * st.strip_width);
}

void codeStrip(hline_state& st, int s)
{
    mov_word(st, s);
    // cursor limits how many of the copied columns are coded, so a row can count as black across
    // on fewer columns than the strip holds.
    const int n = std::clamp(std::min(st.strip_width, st.cursor), 0, st.strip_width);
    for (int y = 0; y < st.height; ++y)
        st.profile[static_cast<size_t>(y)] = rowCode(&st.strip[static_cast<size_t>(y) * st.strip_width], n);
    st.runs = runsOf(st.profile);
    st.top_white = !st.runs.empty() && st.runs.front().code == 0 ? st.runs.front().length : 0;
    // The two-run minimum keeps an all-white strip from being counted at both ends. Its height
    // goes to top_white alone, and the ink height in the finders comes to 0 instead of going
    // negative.
    st.bottom_white = st.runs.size() >= 2 && st.runs.back().code == 0 ? st.runs.back().length : 0;
}

// A strip ends in one of three ways: the flag is set, the search for a top line stops for the
// whole image, or neither happens and the next strip adds its evidence to tp_pos and tp_count.
void find_tp_ln(hline_state& st)
{
    const auto& r = st.runs;
    const int c = static_cast<int>(r.size());
    const int ink = st.height - st.top_white - st.bottom_white;
    auto stop = [&] {
        st.strip_flags |= TP_STOPPED;
        *st.tp_flag = 0;
    };
    if (c == 0)
        return stop();
    int acc = 0, i = 0;
    for (;; ++i) {
        if (i == c) {
            st.tp_pos = st.top_white;
            return;
        }
        acc += r[static_cast<size_t>(i)].length;
        if (r[static_cast<size_t>(i)].code == 128)
            break;
        // The black run must be among the first five runs, and the runs above it may not exceed
        // max_thick together. The black run itself is tested first, so its own length cannot cause
        // a stop here.
        if (acc > st.max_thick || i == 4)
            return stop();
    }
    bool separated = false;
    int sum = 0, g = 0;
    for (int j = i + 1; j < c; ++j) {
        g = r[static_cast<size_t>(j)].length;
        // White reached before three rows of other ink means the band stands clear of the text. g
        // is then the height of that white gap; otherwise it is the last run examined, or 0 when
        // the band is the lowest run.
        if (r[static_cast<size_t>(j)].code == 0) {
            separated = true;
            break;
        }
        sum += g;
        if (sum >= 3)
            break;
    }
    const bool first = st.strip_flags & FIRST, last = st.strip_flags & LAST;
    if (!separated) {
        // In a narrow image a band that ends over 3 rows lower than the last one is taken as
        // letter strokes, not a line. The first strip is exempt because tp_pos is still 0 there.
        if (!first && st.strips < 7 && acc > st.tp_pos + 3) {
            st.tp_count = 0;
            return stop();
        }
        st.tp_pos = acc;
        // A band that touches the text needs more proof than a separate one: six strips only raise
        // the count, and the seventh may set the flag.
        if (st.tp_count < 6) {
            ++st.tp_count;
            return;
        }
        if (ink < 29 && g < ink / 2)
            return;
        *st.tp_flag = 1;
        return;
    }
    // Both bits are set only when the image has a single strip to examine. No other strip can
    // confirm the line then, so a wide gap beside little ink is not accepted.
    if (first && last && g > ink / 4)
        return;
    st.tp_pos = acc;
    *st.tp_flag = 1;
}

void find_ud_ln(hline_state& st)
{
    const auto& r = st.runs;
    const int c = static_cast<int>(r.size());
    const int ink = st.height - st.top_white - st.bottom_white;
    const bool first = st.strip_flags & FIRST, last = st.strip_flags & LAST;
    auto stop = [&] {
        st.strip_flags |= UD_STOPPED;
        *st.ud_flag = 0;
    };
    auto separated = [&](int below, int g) {
        if (first && last && g > ink / 4)
            return;
        st.ud_pos = below;
        *st.ud_flag = 1;
    };
    if (c == 0)
        return stop();
    int acc = 0, i = c - 1;
    for (;; --i) {
        if (i < 0) {
            st.ud_pos = st.bottom_white;
            return;
        }
        const Run& run = r[static_cast<size_t>(i)];
        // White above ink that is not black across may mean a broken line. The first such gap only
        // counts as evidence; once ud_count is above 0, a gap settles it without any black run.
        if (run.code == 0 && i != c - 1) {
            if (st.ud_count > 0)
                return separated(acc, run.length);
            ++st.ud_count;
        }
        acc += run.length;
        if (run.code == 128)
            break;
        // With more than 25 strips, one strip with thick ink at the bottom is passed over and the
        // search goes on; in narrower images it ends the search.
        if (acc > st.max_thick) {
            if (st.strips > 25)
                return;
            return stop();
        }
    }
    const int top = acc;
    int sum = 0;
    for (int j = i - 1; j >= 0; --j) {
        const Run& run = r[static_cast<size_t>(j)];
        if (run.code == 0)
            return separated(top, run.length);
        sum += run.length;
        if (sum > 3)
            break;
    }
    if (!first && st.strips < 7 && top > st.ud_pos + 3) {
        st.ud_count = 0;
        return stop();
    }
    st.ud_pos = top;
    if (st.ud_count < 3) {
        ++st.ud_count;
        return;
    }
    *st.ud_flag = 1;
}

// Clears rows [from, to) of the strip's erase window, first repairing the
// row above the band where a stroke spread its foot along the line.
void erase_line(hline_state& st, int s, int from, int to, bool repair)
{
    const bool first = st.strip_flags & FIRST, last = st.strip_flags & LAST;
    const int x0 = std::max(s - 16, 0);
    // With 32-column strips the next strip starts at s + 16, so stopping at s + 15 leaves its
    // pixels intact until codeStrip has read them. The last strip has no successor and clears to
    // the right edge.
    const int x1 = last ? st.width - 1 : std::min(s + 15, st.width - 1);
    from = std::max(from, 0);
    to = std::min(to, st.height);
    auto px = [&](int x, int y) -> uint8_t& { return st.pixels[static_cast<size_t>(y) * st.row_bytes + x]; };
    // The repair looks two rows above the band, so it needs from to be at least 2. It must run
    // before the rows below are cleared only in reading order; it touches row from - 1 alone.
    if (repair && from >= 2) {
        const int r0 = first ? 0 : s;
        const int r1 = std::min(last ? s + 47 : s + 15, st.width - 1);
        for (int x = r0; x <= r1; ++x)
            if (!px(x, from - 2))
                px(x, from - 1) = 0;
    }
    for (int y = from; y < to; ++y)
        for (int x = x0; x <= x1; ++x)
            px(x, y) = 0;
}

// The history keeps the measured h, not the enlarged e, so a tall strip affects only the next two.
// Heights 9, 7, 8, 6 erase 9, 9, 9 and 8 rows.
void shiftErase(hline_state& st, int h, int& e)
{
    e = std::max({h, st.erase_prev1, st.erase_prev2});
    st.erase_prev2 = st.erase_prev1;
    st.erase_prev1 = h;
}

void erase_tp_ln(hline_state& st, int s)
{
    const auto& r = st.runs;
    const int c = static_cast<int>(r.size());
    if (c == 0)
        return;
    int acc = 0, i = 0, h = 0;
    bool found = false;
    for (; i < c; ++i) {
        acc += r[static_cast<size_t>(i)].length;
        if (r[static_cast<size_t>(i)].code == 128) {
            found = true;
            break;
        }
        if (acc > st.max_thick || i == 4 || i == c - 1)
            break;
    }
    if (!found) {
        if (st.strip_flags & FIRST)
            return;
        // A strip where the line is broken borrows the height of the strip before it; the first
        // strip has none to borrow and is left alone.
        h = st.tp_last;
    } else {
        h = acc;
        int sum = 0;
        for (int j = i + 1; j < c; ++j) {
            if (r[static_cast<size_t>(j)].code == 0) {
                // Up to two rows of ragged ink between the band and the white go with it: a band
                // ending at 9 rows plus 2 such rows erases 11.
                h = acc + sum;
                break;
            }
            sum += r[static_cast<size_t>(j)].length;
            if (sum >= 3)
                break;
        }
    }
    st.tp_last = h;
    int e;
    shiftErase(st, h, e);
    erase_line(st, s, 0, e, false);
}

void erase_ud_ln(hline_state& st, int s)
{
    const auto& r = st.runs;
    const int c = static_cast<int>(r.size());
    if (c == 0)
        return;
    int acc = 0, i = c - 1, h = 0;
    bool repair = false, decided = false;
    for (; i >= 0; --i) {
        const Run& run = r[static_cast<size_t>(i)];
        // Ink cut off from the text by white is erased whole, even when none of its rows is black
        // across.
        if (run.code == 0 && i != c - 1) {
            h = acc;
            decided = true;
            break;
        }
        acc += run.length;
        if (run.code == 128)
            break;
        if (acc > st.max_thick || i == 0) {
            if (st.strip_flags & FIRST)
                return;
            h = st.ud_last;
            if (h == 0)
                return;
            decided = true;
            break;
        }
    }
    if (!decided) {
        const int top = acc;
        int sum = 0;
        h = top;
        // Repair stays on only if no white turns up within 3 rows above the band, meaning strokes
        // run into the line and must keep their feet.
        repair = true;
        for (int j = i - 1; j >= 0; --j) {
            const Run& run = r[static_cast<size_t>(j)];
            if (run.code == 0) {
                h = top + sum;
                repair = false;
                break;
            }
            if (sum + run.length > 3)
                break;
            sum += run.length;
        }
    }
    st.ud_last = h;
    if (h > st.height)
        return;
    int e;
    shiftErase(st, h, e);
    erase_line(st, s, st.height - e, st.height, repair);
}

} // namespace

uint8_t rowCode(const uint8_t* row, int n)
{
    if (n <= 0)
        return 0;
    const bool startBlack = row[0] != 0, endBlack = row[n - 1] != 0;
    int changes = 0;
    for (int x = 1; x < n; ++x)
        changes += (row[x] != 0) != (row[x - 1] != 0);
    int L = 0;
    while (L < n && !row[L])
        ++L;
    int T = 0;
    while (T < n && !row[n - 1 - T])
        ++T;
    // The remainder keeps the count in the low four bits, leaving bit 7 for a black start. An
    // unbroken black row gives 128, an all-white one 0.
    const int b = (startBlack ? 128 : 0) + changes % 16;
    // With white at both ends the change count is even, so an odd offset marks a separate case.
    // Negative values wrap in the final mask: for n = 32 and 2 changes, margins of 5 and 5 give
    // -13, stored as 243, and margins of 14 and 14 give 242.
    int code;
    if (b == 0)
        code = 0;
    else if (!startBlack) {
        if (endBlack || T <= 2)
            code = b + 16 * marginClass(L);
        else if (L <= 2)
            code = b + 128 + 16 * marginClass(T);
        else if (T - L > 4)
            code = b + 112;
        else if (L - T > 4)
            code = b + 113;
        else
            code = n - L - T > (L + T) / 2 ? b - 15 : b - 16;
    } else
        code = (endBlack || T <= 2) ? b : b + 16 * marginClass(T);
    return static_cast<uint8_t>(code & 0xFF);
}

std::vector<Run> runsOf(std::span<const uint8_t> codes)
{
    std::vector<Run> raw;
    for (uint8_t c : codes) {
        if (!raw.empty() && raw.back().code == c && raw.back().length < 0xFFFF)
            ++raw.back().length;
        else
            raw.push_back({c, 1});
    }
    std::vector<Run> out;
    auto store = [&](Run r) {
        if (!out.empty() && out.back().code == r.code)
            out.back().length = static_cast<uint16_t>(out.back().length + r.length);
        else
            out.push_back(r);
    };
    std::vector<Run> held;
    // Settles the held-back noise rows before `next` (null at the end).
    auto settle = [&](Run* next) {
        if (held.size() >= 2) {
            for (const Run& h : held)
                store(h);
        } else if (held.size() == 1) {
            // A lone odd row is kept if it touches ink on either side and folded only into white.
            // White 5, noise 1, white 4 becomes one white run of 10. At the very end it joins
            // whatever run precedes it.
            const bool previousInk = !out.empty() && out.back().code != 0;
            if (next && (previousInk || next->code != 0))
                store(held.front());
            else if (!out.empty())
                ++out.back().length;
            else if (next)
                ++next->length;
            else
                store(held.front());
        }
        held.clear();
    };
    for (Run r : raw) {
        if (r.length == 1 && r.code != 128) {
            held.push_back(r);
            continue;
        }
        // Settling must come before storing, since it may lengthen r itself when the noise row is
        // the topmost one.
        settle(&r);
        store(r);
    }
    settle(nullptr);
    return out;
}

} // namespace hline

extern "C" void find_h_line(uint8_t* pixels, int height, int width, int row_bytes, uint8_t* ud_flag,
                            uint8_t* tp_flag, int strip_size)
{
    using namespace hline;
    uint8_t udDummy = 0, tpDummy = 0;
    ud_flag = ud_flag ? ud_flag : &udDummy;
    tp_flag = tp_flag ? tp_flag : &tpDummy;
    *ud_flag = 0;
    *tp_flag = 0;
    if (!pixels || width < 32 || strip_size <= 0 || height <= 0 || row_bytes < width)
        return;
    hline_state st;
    st.strip_width = (strip_size + 1) / 2 * 2;
    const int half = st.strip_width / 2;
    // A width of 320 with 32-column strips gives 19 here, and the loops visit 18 strips, starting
    // at columns 16 to 288.
    st.strips = width / half - 1;
    if (st.strips < 2)
        return;
    st.row_bytes = row_bytes;
    st.height = height;
    st.width = width;
    st.pixels = pixels;
    st.ud_flag = ud_flag;
    st.tp_flag = tp_flag;
    st.max_thick = st.strips > 24 ? height / 2 : height / 3;
    try {
        st.strip.assign(static_cast<size_t>(st.strip_width) * height, 0);
        st.profile.assign(static_cast<size_t>(height), 0);
        st.runs.reserve(static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return; // image unchanged, both flags 0
    }
    const int lastStrip = st.strips - 2;
    st.strip_flags = FIRST;
    for (int k = 0; k <= lastStrip; ++k) {
        const int s = half * (k + 1);
        if (k == lastStrip)
            st.strip_flags |= LAST;
        // For that width the last strip is judged on its first 16 columns only, while the erasing
        // pass codes all 32.
        st.cursor = width - s - (k == lastStrip ? 16 : 0);
        codeStrip(st, s);
        // Leaving at the first flag, here or right after find_tp_ln, keeps both from being set;
        // within one strip a top line wins.
        if (*ud_flag || *tp_flag)
            break;
        if (!(st.strip_flags & TP_STOPPED)) {
            find_tp_ln(st);
            if (*tp_flag)
                break;
        }
        if (!(st.strip_flags & UD_STOPPED))
            find_ud_ln(st);
        st.strip_flags &= ~FIRST;
    }
    if (!*ud_flag && !*tp_flag)
        return;
    // The search may have ended on any strip, so the position bits are set afresh for a pass that
    // starts again at the left.
    st.strip_flags = (st.strip_flags & ~(FIRST | LAST)) | FIRST;
    st.erase_prev1 = st.erase_prev2 = 0;
    for (int k = 0; k <= lastStrip; ++k) {
        const int s = half * (k + 1);
        if (k == lastStrip)
            st.strip_flags |= LAST;
        st.cursor = width - s + 16 - (k == lastStrip ? 16 : 0);
        codeStrip(st, s);
        if (*tp_flag == 1)
            erase_tp_ln(st, s);
        else if (*ud_flag == 1)
            erase_ud_ln(st, s);
        st.strip_flags &= ~FIRST;
    }
}
