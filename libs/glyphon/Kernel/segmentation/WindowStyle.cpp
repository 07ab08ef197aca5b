// Window style analysis: horizontal or vertical text, titles, undecided
// direction or picture, from word types, word measurements and the row and
// column projections of a window's components.
#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"

#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <cmath>
#include <new>
#include <vector>

using seg::attr;
using seg::usable;

int32_t weight[17];
// Word type histogram of analysis_style_of_window; judgement_text_sblk scales it in place, so it
// holds raw counts just up to that call.
int32_t WT_acc[17];

namespace {

// Indexed by word type; types 0 and 11 weigh nothing. In the judgement below, types 1 to 5 speak
// for horizontal and 6 to 10 for vertical text.
constexpr int32_t kWeights[17] = {0, 6, 6, 3, 3, 1, 6, 6, 3, 3, 1, 0, 4, 2, 4, 2, 1};

bool wide(const OCR_SUBBLOCK* s) { return s->coord.right - s->coord.left > s->coord.bottom - s->coord.top; }

int wordType(const seg_Word* w) { return w->nWordType >= 0 && w->nWordType <= 16 ? w->nWordType : -1; }

} // namespace

// Codes outside 1 to 6, such as 7, 8 and -1, give 4 for both. Either pointer may be null.
void seg_style_attributes(int style, int* direction, int* regionType)
{
    int d = 4, r = 4;
    switch (style) {
    case 1: d = 1; r = 1; break;
    case 2: d = 2; r = 1; break;
    case 3: d = 3; r = 1; break;
    case 4: d = 1; r = 2; break;
    case 5: d = 2; r = 2; break;
    case 6: d = 3; r = 2; break;
    default: break;
    }
    if (direction)
        *direction = d;
    if (regionType)
        *regionType = r;
}

// Scales the counts in place, so a caller that still needs them must pass a copy. Text types are
// tried first, then the title share, then character size, then shape; the result is 1, 2, 4 or 5.
// With no weight at all the shares are 0 and size and shape decide.
int judgement_text_sblk(const OCR_SUBBLOCK* s, int32_t* counts, int height)
{
    int64_t total = 0;
    for (int i = 0; i < 17; ++i) {
        weight[i] = kWeights[i];
        counts[i] *= weight[i];
        total += counts[i];
    }
    const int64_t horizontal = int64_t{counts[1]} + counts[2] + counts[3] + counts[4] + counts[5];
    const int64_t vertical = int64_t{counts[6]} + counts[7] + counts[8] + counts[9] + counts[10];
    auto pct = [&](int64_t part) {
        return total == 0 ? 0 : static_cast<int>(100.0f * static_cast<float>(part) / static_cast<float>(total));
    };
    const int p1 = pct(int64_t{counts[14]} + counts[16]);
    const int p2 = pct(horizontal + vertical + counts[12]);
    const int p3 = pct(int64_t{counts[14]} + counts[12]);
    const bool w = wide(s);
    // Ten words of type 1, two of type 6 and one of type 14 weigh 60, 12 and 4: p1 is 5, p2 94 and
    // p3 5, so the result is 1.
    if (p1 < 15 && p2 >= 60 && p2 >= p3) {
        if (std::max(horizontal, vertical) > 1 && horizontal != vertical)
            return horizontal > vertical ? 1 : 2;
        return w ? 1 : 2;
    }
    // Nine words of type 14 and one of type 1 weigh 36 and 6: a p1 of 85 rules out the text case
    // above, and a p3 of 85 makes a title.
    if (p3 > 70)
        return w ? 4 : 5;
    if (static_cast<double>(s->nCharSize) > 1.2 * height)
        return w ? 4 : 5;
    return w ? 1 : 2;
}

// Returns 1 for a picture, else 0, from the mean of the run-to-pixel ratios and the scatter of
// widths, heights and ratios relative to their means. The limits differ for up to 4, 5 to 9, and
// 10 or more words. With n at 0 the result is 1, as the mean ratio stays below 0.02.
int judgement_image_sblk(const OCR_SUBBLOCK* s, int n, const int32_t* widths, const int32_t* heights,
                         const double* ratios, int minCharSize)
{
    double mw = 0, mh = 0, mr = 0;
    for (int i = 0; i < n; ++i) {
        mw += widths[i];
        mh += heights[i];
        mr += ratios[i];
    }
    if (n > 0) {
        mw /= n;
        mh /= n;
        mr /= n;
    }
    if (n == 1 && (mr > 0.5 || mr < 0.04))
        return 1;
    double sw = 0, sh = 0, sr = 0;
    for (int i = 0; i < n; ++i) {
        sw += (widths[i] - mw) * (widths[i] - mw);
        sh += (heights[i] - mh) * (heights[i] - mh);
        sr += (ratios[i] - mr) * (ratios[i] - mr);
    }
    if (n > 1) {
        sw = std::sqrt(sw / (n - 1));
        sh = std::sqrt(sh / (n - 1));
        sr = std::sqrt(sr / (n - 1));
    } else {
        sw = sh = sr = 0;
    }
    const double cw = mw != 0 ? sw / mw : 0;
    const double ch = mh != 0 ? sh / mh : 0;
    const double cr = mr != 0 ? sr / mr : 0;
    const double half = minCharSize / 2.0;
    auto finalRule = [&] { return mr >= 0.5 ? 1 : (cr >= 0.3 ? 1 : 0); };
    if (n > 9) {
        // Unless widths and heights both scatter strongly, it takes a high and uneven ratio to
        // make a picture: a mean of 0.5 with scatter 0.6 does, with scatter 0.4 it does not.
        if (!(cw > 0.8 && ch > 0.8))
            return mr > 0.45 && cr > 0.52 ? 1 : 0;
        if (mr < 0.3 && cr < 0.42)
            return 0;
        return finalRule();
    }
    if (n <= 4) {
        // With so few words any one of these signs is enough. For a minCharSize of 12, a mean
        // width or height below 6 is one of them.
        if ((cw > 0.75 && ch > 0.75 && mr > 0.22) || mr > 0.5 || mw < half || mh < half ||
            (mr > 0.29 && (s->nState & 0x400)) || (cw > 1.13 && ch > 1.13))
            return 1;
        return mr < 0.02 ? 1 : 0;
    }
    if (!(cw > 0.65 && ch > 0.65))
        return mr > 0.4 && cr > 0.5 ? 1 : 0;
    if (mr < 0.3 && cr < 0.4)
        return 0;
    return finalRule();
}

// The picture test comes before the given direction, so a window can still become 8 when the
// caller asks for 1 or 2. After that a single line goes by its shape, and the rest by word types.
int analysis_style_of_window(OCR_SUBBLOCK* s, int direction, int /*unused*/)
{
    std::fill(WT_acc, WT_acc + 17, 0);
    if (!usable(s))
        return 8;
    if (!usable(s->lpWord))
        return 8;
    // Measurements sized to the window's words, however many.
    std::vector<int32_t> widths, heights;
    std::vector<double> ratios;
    try {
        for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
            const int type = wordType(w);
            if (type >= 0)
                ++WT_acc[type];
            // Type 15 words are counted but not measured; a window made of them alone reaches the
            // picture test with n at 0 and becomes 8.
            if (type == 15)
                continue;
            int64_t runs = 0, pixels = 0;
            for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
                runs += c->nRun;
                pixels += static_cast<uint32_t>(c->nPixel);
            }
            widths.push_back(w->x2 - w->x1 + 1);
            heights.push_back(w->y2 - w->y1 + 1);
            ratios.push_back(pixels == 0 ? 0.0 : static_cast<double>(runs) / static_cast<double>(pixels));
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (judgement_image_sblk(s, static_cast<int>(widths.size()), widths.data(), heights.data(), ratios.data(),
                             s->PageParam.min_char_size) == 1)
        return 8;
    if (direction == 1 || direction == 2)
        return direction;
    if (s->nLineCount == 1)
        return s->coord.right - s->coord.left > s->coord.bottom - s->coord.top ? 1 : 2;
    return judgement_text_sblk(s, WT_acc, s->PageParam.present_high);
}

namespace {

struct WindowStats {
    int32_t counts[17] = {};
    float area[17] = {};
    int words = 0;     // every counted word
    int usedWords = 0; // words whose components are measured
    double runRatio = 0;
    float hAreaPct = 0, vAreaPct = 0;
    int nonTextPct = 0, hWordPct = 0, vWordPct = 0;
};

// Type 15 words stay out of the measurements unless the window's state is 1024.
bool usedWord(const OCR_SUBBLOCK* s, const seg_Word* w) { return w->nWordType != 15 || s->nState == 1024; }

WindowStats measure(const OCR_SUBBLOCK* s)
{
    WindowStats st;
    int64_t runs = 0, pixels = 0;
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        const int type = wordType(w);
        if (type >= 0)
            ++st.counts[type];
        ++st.words;
        if (!usedWord(s, w))
            continue;
        ++st.usedWords;
        for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
            if (type >= 0)
                st.area[type] += static_cast<float>(c->x2 - c->x1) * static_cast<float>(c->y2 - c->y1);
            runs += c->nRun;
            pixels += static_cast<uint32_t>(c->nPixel);
        }
    }
    st.runRatio = pixels == 0 ? 0.0 : static_cast<double>(runs) / static_cast<double>(pixels);
    float areaTotal = 0;
    for (float a : st.area)
        areaTotal += a;
    if (areaTotal != 0) {
        const bool table = attr(s->attri, 7) == 1 && s->nLineCount > 1;
        // In the table case types 4, 5, 9 and 10 speak for neither direction, yet their area stays
        // in the total and lowers both percentages.
        const int last = table ? 3 : 5;
        float h = 0, v = 0;
        for (int i = 1; i <= last; ++i) {
            h += st.area[i];
            v += st.area[i + 5];
        }
        st.hAreaPct = 100.0f * h / areaTotal;
        st.vAreaPct = 100.0f * v / areaTotal;
    }
    if (st.words != 0) {
        // Type 15 counts here from five words on: two words of type 13 and one of type 15 give 60
        // among five words, but 50 among four.
        const int c = st.counts[16] + st.counts[13] + (st.words <= 4 ? 0 : st.counts[15]);
        st.nonTextPct = 100 * c / st.words;
        int h = 0, v = 0;
        for (int i = 1; i <= 5; ++i) {
            h += st.counts[i];
            v += st.counts[i + 5];
        }
        st.hWordPct = 100 * h / st.words;
        st.vWordPct = 100 * v / st.words;
    }
    return st;
}

// One projection pass. rows: lines that run horizontally (profile along y).
// Sets style to the title code (4 rows / 5 columns) or 3, and variation.
// Returns false when the profile cannot be had.
bool projectionPass(const OCR_SUBBLOCK* s, const WindowStats& st, bool rows, int& style, int& variation,
                    int& rowVariation)
{
    const int ph = s->nCharSize;
    const OCR_COORDINATE& r = s->coord;
    const int lo = rows ? r.top : r.left;
    const int hi = rows ? r.bottom : r.right;
    const int across = rows ? r.right - r.left : r.bottom - r.top;
    const int title = rows ? 4 : 5;
    // Components may reach past the window, so the furthest edge sizes the profile. Starting from
    // hi keeps the later loops over lo to hi inside it.
    int reach = hi;
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext)
        if (usedWord(s, w))
            for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext)
                reach = std::max(reach, rows ? c->y2 : c->x2);
    if (reach < 0 || lo < 0)
        return true; // nothing of the window lies on the page
    std::vector<int64_t> wide;
    std::vector<int32_t> profile;
    try {
        wide.assign(static_cast<size_t>(reach) + 20, 0);
        profile.assign(wide.size(), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto add = [&](int i, int64_t v) {
        if (i >= 0 && i < static_cast<int>(wide.size()))
            wide[static_cast<size_t>(i)] += v;
    };
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        if (!usedWord(s, w))
            continue;
        for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
            const int a = rows ? c->y1 : c->x1, b = rows ? c->y2 : c->x2;
            const int64_t len = rows ? c->x2 - c->x1 : c->y2 - c->y1;
            // A component from 10 to 13 with len 8 adds 12, 16, 16 and 12 at positions 10 to 13.
            // Its extent along the profile is a factor in the middle, so tall components weigh
            // more.
            add(a, len);
            for (int y = a + 1; y < b; ++y) {
                add(y - 1, len >> 1);
                add(y, (static_cast<int64_t>(b - a) * len) / 2);
                add(y + 1, len >> 1);
            }
            add(b, len);
        }
    }
    for (size_t i = 0; i < wide.size(); ++i)
        profile[i] = static_cast<int32_t>(std::clamp<int64_t>(wide[i], INT32_MIN, INT32_MAX));
    // For a character size of 20 the threshold is 30 in a window at least 40 across, and 10 in a
    // narrower one.
    const int threshold = across >= 2 * ph ? (3 * ph) / 2 : ph >> 1;
    std::vector<int32_t> starts(SEG_BLANK_ENTRIES), ends(SEG_BLANK_ENTRIES);
    // A single measured word counts as one band without a search. A negative result leaves the
    // caller's style and variation as they were.
    const int n = st.usedWords == 1 ? 0 : cut_get_blanks(lo, hi, profile.data(), threshold, starts.data(), ends.data());
    if (n < 0)
        return true;
    const bool inRatio = st.runRatio > 0.02 && st.runRatio < 0.5;
    const bool single = s->nState == 1024;
    const float areaPct = rows ? st.hAreaPct : st.vAreaPct;
    // A title found by the column pass also puts the row variation back to 100, so that even rows
    // do not outvote it in the caller. State 1024 is exempt.
    auto setTitle = [&] {
        style = title;
        if (!rows && !single)
            rowVariation = 100;
    };
    if (n == 0) {
        // Without a blank run the window is one band. For a character size of 20 an extent below
        // 40 is a title and one below 200 gives 3, provided the run ratio is in range.
        if (hi - lo < 10 * ph && inRatio) {
            if (hi - lo < 2 * ph)
                setTitle();
            else if (!single)
                style = 3;
        } else if (single && areaPct > 70) {
            style = title;
        }
        return true;
    }
    int64_t total = 0;
    for (int y = lo; y <= hi; ++y)
        total += profile[static_cast<size_t>(y)];
    int f = hi;
    for (int y = lo; y <= hi; ++y)
        if (profile[static_cast<size_t>(y)] > threshold) {
            f = y;
            break;
        }
    // The closing entry turns n blank runs into n + 1 bands: with f at 2, one run from 20 to 25
    // and hi at 45, the bands are 2 to 20 and 25 to 45.
    starts[static_cast<size_t>(n)] = hi;
    int64_t S = 0, sumLS = 0;
    double sumL2S = 0;
    int contentLines = 0, extentLo = INT32_MAX, extentHi = INT32_MIN;
    for (int k = 0; k <= n; ++k) {
        const int a = k == 0 ? f : ends[static_cast<size_t>(k - 1)];
        const int b = starts[static_cast<size_t>(k)];
        int64_t sum = 0;
        for (int y = std::max(a, 0); y <= b; ++y)
            sum += profile[static_cast<size_t>(y)];
        // Cut to whole percent, so a band with less than 1 percent of the profile drops out of the
        // line count, the extent and the averages.
        const uint32_t share = total == 0 ? 0 : static_cast<uint32_t>(100 * sum / total);
        if (share != 0) {
            ++contentLines;
            extentLo = std::min(extentLo, k == 0 ? lo : ends[static_cast<size_t>(k - 1)]);
            extentHi = std::max(extentHi, b);
        }
        const int64_t length = b - a;
        S += share;
        sumLS += length * share;
        sumL2S += static_cast<double>(length) * static_cast<double>(length) * share;
    }
    if (S == 0)
        return true;
    // Lengths are weighted by share: 18 and 20 with shares 48 and 51 give 1884 / 99, cut to 19.
    const int64_t mean = sumLS / S;
    const double variance = sumL2S / static_cast<double>(S) - static_cast<double>(mean) * static_cast<double>(mean);
    const double deviation = std::sqrt(std::max(variance, 0.0));
    const float relative = ph != 0 ? static_cast<float>(mean) / static_cast<float>(ph) : INFINITY;
    const int extent = extentHi - extentLo;
    if (contentLines == 1 && extent < 10 * ph && inRatio) {
        if (single) {
            if (extent < ph + s->PageParam.small_size)
                style = title;
        } else if (extent < 2 * ph) {
            setTitle();
        } else {
            style = 3;
        }
    } else if (contentLines > 1 && relative < 2.0f && mean > 0) {
        // In that example the deviation is about 1.47 and the variation 7, well under the caller's
        // limit of 20. Bands averaging two character sizes or more keep the caller's 100.
        variation = static_cast<int>(100.0 * deviation / static_cast<double>(mean));
    }
    return true;
}

} // namespace

int analysis_style_of_window_method(OCR_SUBBLOCK* s, int direction, int percentage)
{
    if (!usable(s))
        return 8;
    const WindowStats st = measure(s);
    // This percentage skips the projections and ignores the given direction: one direction must
    // have over twice the words of the other, else the answer is 3.
    if (percentage == 100) {
        if (st.hAreaPct < 60 && st.vAreaPct < 60)
            return 3;
        if (2 * st.vWordPct < st.hWordPct)
            return 1;
        if (2 * st.hWordPct < st.vWordPct)
            return 2;
        return 3;
    }
    if (st.nonTextPct > 75)
        return 8;
    // These values mean that a pass found neither a title nor even lines, so a pass that gives up
    // early counts as no evidence.
    int rowStyle = 8, colStyle = 8, rowVar = 100, colVar = 100;
    if (!projectionPass(s, st, true, rowStyle, rowVar, rowVar))
        return -1;
    if (!projectionPass(s, st, false, colStyle, colVar, rowVar))
        return -1;
    const OCR_COORDINATE& r = s->coord;
    const float a = static_cast<float>(r.right - r.left) / static_cast<float>(r.bottom - r.top);
    const float a1 = static_cast<float>(r.right - r.left) / static_cast<float>(r.bottom - r.top + 1);
    const float pct = static_cast<float>(percentage);
    if (direction == 1) {
        if (rowStyle == 4)
            return 4;
        // Either the word share or the area share above the percentage is enough; otherwise the
        // requested direction is refused with 8.
        return static_cast<float>(st.hWordPct) > pct || pct < st.hAreaPct ? 1 : 8;
    }
    if (direction == 2) {
        if (colStyle == 5)
            return 5;
        return static_cast<float>(st.vWordPct) > pct || pct < st.vAreaPct ? 2 : 8;
    }
    if (rowVar < 20 && colVar < 20) {
        // Copied because the judgement scales its counts in place and st is const.
        int32_t counts[17];
        std::copy(st.counts, st.counts + 17, counts);
        return judgement_text_sblk(s, counts, s->PageParam.present_high);
    }
    if (rowVar < 20) {
        if (rowStyle == 3)
            return 8;
        if (2 * st.vAreaPct < st.hAreaPct)
            return 1;
        // Reached with a column title just for state 1024, since otherwise setTitle has put rowVar
        // back to 100.
        if (colStyle == 5)
            return a < 0.5f ? 5 : 6;
        return 8;
    }
    if (colVar < 20) {
        if (colStyle == 3)
            return 8;
        if (2 * st.hAreaPct < st.vAreaPct)
            return 2;
        if (rowStyle == 4)
            return a > 2.0f ? 4 : 6;
        return 8;
    }
    // Both passes see a title, so the shape decides: 300 by 100 gives about 2.97 and style 4,
    // while 100 by 100 gives 0.99 and style 6.
    if (rowStyle == 4 && colStyle == 5)
        return a1 > 2.0f ? 4 : (a1 < 0.5f ? 5 : 6);
    if (rowStyle == 4)
        return a1 > 2.0f ? 4 : 6;
    if (colStyle == 5)
        return a1 < 0.5f ? 5 : 6;
    // Without a title, a looser variation limit is accepted if over 60 percent of the area backs
    // the same direction; rows are asked first.
    if (rowVar < 30 && st.hAreaPct > 60)
        return 1;
    if (colVar < 30 && st.vAreaPct > 60)
        return 2;
    return 8;
}
