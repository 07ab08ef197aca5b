// Skew of text measured from its words: long words that continue each other
// on one line are joined, a line is fitted through the component centres of
// every long word, and the angles vote in histograms of tenths of a degree.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

int32_t angle_h[SEG_ANGLE_BINS];
int32_t angle_v[SEG_ANGLE_BINS];
const uint8_t WTmask[17] = {0, 1, 1, 1, 3, 3, 1, 1, 1, 3, 3, 1, 3, 2, 4, 0, 2};

namespace {

bool usable(const void* p) { return !OCR_ALLOC_FAILED(p); }

// Start and end points of a word along its reading direction.
void endPoints(const seg_Word* w, bool horizontal, DCPOINT* start, DCPOINT* end)
{
    const seg_component* first = nullptr;
    const seg_component* last = nullptr;
    for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
        if (horizontal) {
            if (!first || c->x1 < first->x1)
                first = c;
            if (!last || c->x2 > last->x2)
                last = c;
        } else {
            if (!first || c->y1 < first->y1)
                first = c;
            if (!last || c->y2 > last->y2)
                last = c;
        }
    }
    if (!first) {
        *start = *end = DCPOINT{0, 0};
        return;
    }
    if (horizontal) {
        *start = DCPOINT{first->x1, (first->y1 + first->y2) / 2};
        *end = DCPOINT{last->x2, (last->y1 + last->y2) / 2};
    } else {
        *start = DCPOINT{(first->x1 + first->x2) / 2, first->y1};
        *end = DCPOINT{(last->x1 + last->x2) / 2, last->y2};
    }
}

int typeByShape(int w, int h)
{
    const bool horizontal = w > h;
    const double r = horizontal ? static_cast<double>(w) / h : static_cast<double>(h) / std::max(w, 1);
    int step = r >= 12 ? 0 : r >= 8 ? 1 : r >= 4 ? 2 : r >= 2 ? 3 : 4;
    return (horizontal ? 1 : 6) + step;
}

// One word's angle (degrees) into its histogram: twice its weight at its
// counter, its weight at the two beside it.
void voteAngle(float angle, int wt, bool horizontal)
{
    const int whole = static_cast<int>(angle);
    if (whole < -43 || whole > 43)
        return;
    const int i = static_cast<int>(angle * 10 + 450);
    int32_t* hist = horizontal ? angle_h : angle_v;
    if (i >= 1 && i <= SEG_ANGLE_BINS - 2) {
        hist[i] += 2 * wt;
        hist[i - 1] += wt;
        hist[i + 1] += wt;
    }
}

// A word's vote: long words vote more; words under four times as long as
// thick (one to three characters) and words of no direction none.
int voteWeight(const seg_Word* w)
{
    switch (w->nWordType) {
    case 1: case 6: return 3;
    case 2: case 7: return 2;
    case 3: case 8: return 1;
    default: return 0;
    }
}

// A word is a few characters of one line: the centres of their ink lean
// across the line by a pixel or two from one glyph to the next (a vowel
// stroke at the right, a final consonant below), as much as a degree of turn
// over so short a span, and in a language whose words end alike (다, 는, 에
// in Korean) the leaning is the same in every word, so a straight page read
// as turned and every line was cut across. The words that follow each other
// along one line (down one column), each beginning within a word's thickness
// after the one before and overlapping it across by half its thickness, are
// fitted together as that line, and each word votes the line's angle with its
// own weight. Vertical words lie further apart down a column than words along
// a line (a column's words are often a character or two).
constexpr int kColumnGapWidths = 2;
constexpr int kLineGapHeights = 1;
// Word types of each direction: 1 to 3 (6 to 8) vote, 4 and 5 (9 and 10:
// under four times as long as thick, one to three characters) do not but
// hold their line together.
constexpr int kFirstHorizontalType = 1, kLastHorizontalType = 5;
constexpr int kFirstVerticalType = 6, kLastVerticalType = 10;

bool continuesLine(const seg_Word* before, const seg_Word* after, bool horizontal)
{
    if (horizontal) {
        const int height = std::min(before->y2 - before->y1 + 1, after->y2 - after->y1 + 1);
        const int overlap = std::min(before->y2, after->y2) - std::max(before->y1, after->y1) + 1;
        const int gap = after->x1 - before->x2;
        return 2 * overlap >= height && gap >= -height / 2 && gap <= kLineGapHeights * height;
    }
    const int width = std::min(before->x2 - before->x1 + 1, after->x2 - after->x1 + 1);
    const int overlap = std::min(before->x2, after->x2) - std::max(before->x1, after->x1) + 1;
    const int gap = after->y1 - before->y2;
    return 2 * overlap >= width && gap >= -width / 2 && gap <= kColumnGapWidths * width;
}

// Area-weighted sums over the centres of the first cpnt_count components of
// words, for a straight-line fit through them.
struct CentreMoments {
    float S = 0, Sx = 0, Sy = 0, Sxy = 0, Sxx = 0, Syy = 0;

    void add(const seg_Word* w)
    {
        int n = 0;
        for (const seg_component* c = w->lpCpnt; usable(c) && n < w->nCpntCount; c = c->lpNext, ++n) {
            const float cx = (c->x1 + c->x2) / 2.0f;
            const float cy = (c->y1 + c->y2) / 2.0f;
            const float a = static_cast<float>(c->x2 - c->x1 + 1) * static_cast<float>(c->y2 - c->y1 + 1);
            S += a;
            Sx += a * cx;
            Sy += a * cy;
            Sxy += a * cx * cy;
            Sxx += a * cx * cx;
            Syy += a * cy * cy;
        }
    }

    // y against x for a horizontal fit, x against y for a vertical one; false
    // when the centres give no slope.
    bool slope(bool horizontal, float* out) const
    {
        const float den = horizontal ? S * Sxx - Sx * Sx : S * Syy - Sy * Sy;
        if (!(std::fabs(den) > 0))
            return false;
        *out = (S * Sxy - Sx * Sy) / den;
        return true;
    }
};

// Area-weighted fit through the first cpnt_count components of every word of
// a line (y against x) or a column (x against y); false when it has no slope.
bool lineSlope(const std::vector<const seg_Word*>& line, bool horizontal, float* slope)
{
    CentreMoments m;
    for (const seg_Word* w : line)
        m.add(w);
    return m.slope(horizontal, slope);
}

// The words of one direction gathered into lines (left to right) or columns
// (top to bottom).
std::vector<std::vector<const seg_Word*>> linesOf(const seg_Word* first, bool horizontal)
{
    const int lo = horizontal ? kFirstHorizontalType : kFirstVerticalType;
    const int hi = horizontal ? kLastHorizontalType : kLastVerticalType;
    std::vector<const seg_Word*> words;
    for (const seg_Word* w = first; usable(w); w = w->lpNext)
        if (w->nWordType >= lo && w->nWordType <= hi)
            words.push_back(w);
    std::sort(words.begin(), words.end(), [&](const seg_Word* a, const seg_Word* b) {
        return horizontal ? a->x1 < b->x1 : a->y1 < b->y1;
    });
    std::vector<std::vector<const seg_Word*>> lines;
    for (const seg_Word* w : words) {
        std::vector<const seg_Word*>* best = nullptr;
        for (auto& line : lines) {
            const seg_Word* last = line.back();
            const int end = horizontal ? last->x2 : last->y2;
            if (continuesLine(last, w, horizontal) &&
                (!best || end > (horizontal ? best->back()->x2 : best->back()->y2)))
                best = &line;
        }
        if (best)
            best->push_back(w);
        else
            lines.push_back({w});
    }
    return lines;
}

} // namespace

int get_equation_point_horizontal(const seg_Word* a, const seg_Word* b, DCPOINT* p1, DCPOINT* p2, DCPOINT* p3,
                                  DCPOINT* p4)
{
    DCPOINT as, ae, bs, be;
    endPoints(a, true, &as, &ae);
    endPoints(b, true, &bs, &be);
    if (as.x < bs.x) {
        *p1 = as, *p2 = ae, *p3 = bs, *p4 = be;
    } else {
        *p1 = bs, *p2 = be, *p3 = as, *p4 = ae;
    }
    return 1;
}

int get_equation_point_vertical(const seg_Word* a, const seg_Word* b, DCPOINT* p1, DCPOINT* p2, DCPOINT* p3,
                                DCPOINT* p4)
{
    DCPOINT as, ae, bs, be;
    endPoints(a, false, &as, &ae);
    endPoints(b, false, &bs, &be);
    if (as.y < bs.y) {
        *p1 = as, *p2 = ae, *p3 = bs, *p4 = be;
    } else {
        *p1 = bs, *p2 = be, *p3 = as, *p4 = ae;
    }
    return 1;
}

int WordBeSameLine(const seg_Word* a, const seg_Word* b, int gap, int distance, int direction)
{
    if (!usable(a) || !usable(b) || (direction != 1 && direction != 2))
        return 0;
    DCPOINT p[4];
    if (direction == 1)
        get_equation_point_horizontal(a, b, &p[0], &p[1], &p[2], &p[3]);
    else
        get_equation_point_vertical(a, b, &p[0], &p[1], &p[2], &p[3]);
    const int g = direction == 1 ? p[2].x - p[1].x : p[2].y - p[1].y;
    if (g < 0 || g > gap)
        return 0;
    const double dx = p[3].x - p[0].x, dy = p[3].y - p[0].y;
    const double L = std::sqrt(dx * dx + dy * dy);
    if (L == 0)
        return 0;
    double worst = 0;
    for (int k = 1; k <= 2; ++k) {
        const double twice = std::fabs(static_cast<double>(p[k].y - p[3].y) * p[0].x +
                                       static_cast<double>(p[3].y - p[0].y) * p[k].x +
                                       static_cast<double>(p[0].y - p[k].y) * p[3].x);
        worst = std::max(worst, twice);
    }
    return static_cast<int>(worst / L) <= distance ? 1 : 0;
}

int merge_word_of_sameline(seg_Word* a, seg_Word* b, const OCR_PAGE_PARAM* param)
{
    a->x1 = std::min(a->x1, b->x1);
    a->x2 = std::max(a->x2, b->x2);
    a->y1 = std::min(a->y1, b->y1);
    a->y2 = std::max(a->y2, b->y2);
    a->nCpntCount += b->nCpntCount;
    seg_component* tail = a->lpCpnt;
    if (usable(tail)) {
        while (usable(tail->lpNext))
            tail = tail->lpNext;
        tail->lpNext = tail->lpNext2 = b->lpCpnt;
    } else {
        a->lpCpnt = b->lpCpnt;
    }
    a->nSize = get_present_high(a->lpCpnt, param);
    b->nState = 5;
    b->lpCpnt = nullptr;
    a->nWordType = typeByShape(a->x2 - a->x1 + 1, a->y2 - a->y1 + 1);
    return 1;
}

int Check_and_Merge_word_be_sameline(Word* words, int count, const OCR_PAGE_PARAM* param)
{
    auto alive = [](const Word& e) { return e.word && e.word->nState != 5 && e.flag; };
    for (int i = 0; i < count; ++i) {
        if (!alive(words[i]))
            continue;
        for (int j = 0; j < count; ++j) {
            if (j == i || !alive(words[j]) || words[j].direction != words[i].direction)
                continue;
            const int ci = words[i].word_class, cj = words[j].word_class;
            const bool pair = (ci == 1 && cj == 3) || (ci == 3 && cj == 1) || (ci == 3 && cj == 3);
            if (pair && WordBeSameLine(words[i].word, words[j].word, 150, 2, words[i].direction) == 1)
                merge_word_of_sameline(words[i].word, words[j].word, param);
        }
    }
    return 1;
}

int Check_word_be_coline(OCR_BLOCK* block, int count, const OCR_PAGE_PARAM* param)
{
    std::vector<Word> entries;
    entries.reserve(static_cast<size_t>(std::max(count, 0)));
    seg_Word* w = block->lpWord;
    for (int i = 0; i < count && usable(w); ++i) {
        seg_Word* next = w->lpNext;
        w->lpNext = nullptr;
        Word e{w, 0, 4, 0, 0};
        const int t = w->nWordType;
        if (t >= 1 && t <= 3)
            e = Word{w, 3, 1, 1, 0};
        else if (t == 4 || t == 5)
            e = Word{w, 1, 1, 1, 0};
        else if (t >= 6 && t <= 8)
            e = Word{w, 3, 2, 1, 0};
        else if (t == 9 || t == 10)
            e = Word{w, 1, 2, 1, 0};
        entries.push_back(e);
        w = next;
    }
    // Words beyond the count (if the count was short) stay behind the rebuilt list.
    seg_Word* rest = w;
    block->lpWord = nullptr;
    Check_and_Merge_word_be_sameline(entries.data(), static_cast<int>(entries.size()), param);
    seg_Word* list = rest;
    for (Word& e : entries) {
        if (e.word->nState == 5) {
            e.word->lpCpnt = nullptr;
            word_free(e.word);
            continue;
        }
        e.word->lpNext = list;
        list = e.word;
    }
    block->lpWord = list;
    return 1;
}

int AnalysisWordTypeForDeskew(const OCR_BLOCK* block, int* direction)
{
    double area[17] = {};
    for (const seg_Word* w = block->lpWord; usable(w); w = w->lpNext) {
        if (w->nWordType < 0 || w->nWordType > 16)
            continue;
        for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext)
            area[w->nWordType] += static_cast<double>(c->ox2 - c->ox1 + 1) * (c->oy2 - c->oy1 + 1);
    }
    const double H = 4 * area[1] + 3 * area[2] + 2 * area[3] + area[4];
    const double V = 4 * area[6] + 3 * area[7] + 2 * area[8] + area[9];
    int dir = 4;
    if (H + V > 0) {
        const long long pct = static_cast<long long>(H * 100 / (H + V));
        if (pct > 60)
            dir = 1;
        else if (pct < 40)
            dir = 2;
    }
    if (direction)
        *direction = dir;
    double S1 = 0, S2 = 0, S4 = 0;
    for (int t = 0; t <= 16; ++t) {
        if (WTmask[t] & 1)
            S1 += area[t];
        if (WTmask[t] & 2)
            S2 += area[t];
        if (WTmask[t] & 4)
            S4 += area[t];
    }
    if (S1 >= S2 && S1 >= S4)
        return 1;
    if (S2 >= S1 && S2 >= S4)
        return 2;
    if (S4 >= S1 && S4 >= S2)
        return 4;
    return 0;
}

int statistics_of_word_skew_angle(const seg_Word* w, int* weight, const OCR_PAGE_PARAM* /*param*/)
{
    int wt;
    bool horizontal;
    switch (w->nWordType) {
    case 1: wt = 3, horizontal = true; break;
    case 2: wt = 2, horizontal = true; break;
    case 3: wt = 1, horizontal = true; break;
    case 6: wt = 3, horizontal = false; break;
    case 7: wt = 2, horizontal = false; break;
    case 8: wt = 1, horizontal = false; break;
    default: return 1;
    }
    *weight += wt;
    CentreMoments m;
    m.add(w);
    float slope = 0;
    if (!m.slope(horizontal, &slope))
        return wt;
    voteAngle(std::atan(slope) * 57.296f, wt, horizontal);
    return wt;
}

int calculate_skew_angle(const int32_t* histogram, float* angle, int threshold)
{
    int peak = 0;
    for (int i = 1; i < SEG_ANGLE_BINS; ++i)
        if (histogram[i] > histogram[peak])
            peak = i;
    if (histogram[peak] <= 0) {
        *angle = 0;
        return 1;
    }
    int lo = peak, hi = peak;
    long long sum = histogram[peak];
    while (sum < threshold && lo > 1 && hi <= 897) {
        --lo;
        ++hi;
        sum += histogram[lo] + histogram[hi];
    }
    float weighted = 0, total = 0;
    for (int i = lo; i <= hi; ++i) {
        weighted += static_cast<float>(i) * static_cast<float>(histogram[i]);
        total += static_cast<float>(histogram[i]);
    }
    *angle = total < 0.1f ? 0.0f : (weighted / total - 450.0f) / 10.0f;
    return 0;
}

int get_skew_angle_of_interested_area(int total, int used, float* angle, int* letter)
{
    if (used > 10 && 10 * used >= total) {
        long long h = 0, v = 0;
        for (int i = 0; i < SEG_ANGLE_BINS; ++i) {
            h += angle_h[i];
            v += angle_v[i];
        }
        float a = 0;
        if (h > v) {
            calculate_skew_angle(angle_h, &a, used);
            *letter = OCR_DIR_HORIZONTAL;
        } else {
            calculate_skew_angle(angle_v, &a, used);
            a = -a;
            *letter = OCR_DIR_VERTICAL;
        }
        *angle = a;
        return 100;
    }
    *angle = 0;
    *letter = 'x';
    return 0;
}

int word_detect_skew_angle_of_paper(float* angle, const seg_Word* first, const OCR_PAGE_PARAM* param)
{
    std::memset(angle_h, 0, sizeof angle_h);
    std::memset(angle_v, 0, sizeof angle_v);
    int used = 0, total = 0;
    // Words that cannot vote still count in the share of the words that did.
    for (const seg_Word* w = first; usable(w); w = w->lpNext)
        if (voteWeight(w) == 0)
            total += statistics_of_word_skew_angle(w, &used, param);
    for (bool horizontal : {true, false})
        for (const auto& line : linesOf(first, horizontal)) {
            if (line.size() == 1) {
                if (voteWeight(line.front()) > 0)
                    total += statistics_of_word_skew_angle(line.front(), &used, param);
                continue;
            }
            float slope = 0;
            const bool fitted = lineSlope(line, horizontal, &slope);
            for (const seg_Word* w : line) {
                const int wt = voteWeight(w);
                if (wt == 0)
                    continue;
                used += wt;
                total += wt;
                if (fitted)
                    voteAngle(std::atan(slope) * 57.296f, wt, horizontal);
            }
        }
    int letter = 0;
    float a = 0;
    const int r = get_skew_angle_of_interested_area(total, used, &a, &letter);
    *angle = a;
    return r;
}

int GetRegionSkewAngle(const OCR_PAGE_IMAGE* image, const OCR_COORDINATE* rect, const OCR_PAGE_PARAM* param,
                       float* angle, int mode)
{
    if (SegShowPercent)
        SegShowPercent(0, 0, 26);
    if (!image || !rect || !param || !angle)
        return -2;
    SegTotalLines = rect->bottom - rect->top + 1;
    *angle = 0;
    OCR_BLOCK* block = block_alloc();
    if (OCR_ALLOC_FAILED(block))
        return -1;
    seg_component* head = adjacent(image, rect->left, rect->top, rect->right, rect->bottom, param, 1, 0);
    block->coord = *rect;
    block->PageParam = *param;
    if (SEG_FAILED(head)) {
        free_seg_data(block);
        return head == SEG_RESULT_FAIL ? -1 : -2;
    }
    // The block owns the labelled components from here on.
    auto release = [&]() {
        seg_free_cpnt_list(head->lpNext);
        head->lpNext = head->lpNext2 = nullptr;
        free_seg_data(block);
    };
    block->lpCpnt[OCR_BLK_LINE_CAND] = cpnt_pre_splite_line(head);
    if (cpnt_splite_line(block) == -1) {
        release();
        return -1;
    }
    block->lpCpnt[OCR_BLK_SMALL_CPNT] = cpnt_splite_small(head, &block->PageParam);
    analysis_cpnt(head->lpNext, &block->PageParam);
    block->lpCpnt[OCR_BLK_LARGE_CPNT] =
        cpnt_splite_large(head, static_cast<int>(1.5 * block->PageParam.present_high));
    // Left-over rule candidates that cpnt_splite_line put back follow the text.
    seg_prepend_rest_to_block(block, head);
    if (mode == 2)
        block->PageParam.seg_width_diff = 0;
    else if (mode == 1)
        block->PageParam.seg_high_diff = 0;
    int dir = 0;
    if (get_proper_word(&dir, block) == -1) {
        free_seg_data(block);
        return -2;
    }
    int count = 0;
    for (seg_Word* w = block->lpWord; usable(w); w = w->lpNext)
        ++count;
    Check_word_be_coline(block, count, &block->PageParam);
    int wordDir = 0;
    const int cls = AnalysisWordTypeForDeskew(block, &wordDir);
    int r = 0;
    if (cls == 1) {
        change_for_skew(block->lpWord);
        float degrees = 0;
        r = word_detect_skew_angle_of_paper(&degrees, block->lpWord, &block->PageParam);
        *angle = degrees / 57.296f;
    }
    free_seg_data(block);
    return r == 100 ? 1 : -2;
}

int comp_rotate_component_in_paper(float* angle, OCR_BLOCK* block)
{
    float cosv = 0, sinv = 0, ca = 0, sa = 0, div = 0;
    get_sin_cos_parameter(angle, &cosv, &sinv, &ca, &sa, &div);
    seg_component* chainHead = nullptr;
    seg_component* chainTail = nullptr;
    seg_Word* w = block->lpWord;
    while (usable(w)) {
        seg_Word* next = w->lpNext;
        seg_component* c = w->lpCpnt;
        while (usable(c)) {
            seg_component* cn = c->lpNext;
            rotate_single_component(c, cosv, sinv, ca, sa, div);
            c->lpNext = c->lpNext2 = nullptr;
            if (chainTail)
                chainTail->lpNext = chainTail->lpNext2 = c;
            else
                chainHead = c;
            chainTail = c;
            c = cn;
        }
        w->lpCpnt = nullptr;
        word_free(w);
        w = next;
    }
    block->lpWord = nullptr;
    block->lpCpnt[OCR_BLK_CPNT] = chainHead;
    static constexpr int kOthers[] = {OCR_BLK_SMALL_CPNT, OCR_BLK_LARGE_CPNT, OCR_BLK_LINE_CAND, OCR_BLK_HLINE,
                                      OCR_BLK_VLINE};
    for (int list : kOthers)
        for (seg_component* c = block->lpCpnt[list]; usable(c); c = c->lpNext)
            rotate_single_component(c, cosv, sinv, ca, sa, div);
    int minX = 32767, minY = 32767;
    auto track = [&](int list) {
        for (seg_component* c = block->lpCpnt[list]; usable(c); c = c->lpNext) {
            minX = std::min(minX, c->x1);
            minY = std::min(minY, c->y1);
        }
    };
    track(OCR_BLK_CPNT);
    for (int list : kOthers)
        track(list);
    if (minX < 0 || minY < 0) {
        const int dx = minX < 0 ? -minX : 0;
        const int dy = minY < 0 ? -minY : 0;
        auto shift = [&](int list) {
            for (seg_component* c = block->lpCpnt[list]; usable(c); c = c->lpNext) {
                c->x1 += dx;
                c->x2 += dx;
                c->y1 += dy;
                c->y2 += dy;
            }
        };
        shift(OCR_BLK_CPNT);
        for (int list : kOthers)
            shift(list);
    }
    return 0;
}
