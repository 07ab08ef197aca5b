// Character-size statistics of a sub-block.
#include "libs/glyphon/Kernel/CharSizeStat.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int kBins = OCR_SIZE_HISTOGRAM_BINS;
using Histogram = std::array<int32_t, kBins>;

void vote(Histogram& h, int bin, int weight)
{
    // Saturating: heavy weights of a large page never wrap a bin.
    if (bin >= 0 && bin < kBins)
        h[bin] = static_cast<int32_t>(std::min<long long>(INT32_MAX, static_cast<long long>(h[bin]) + weight));
}

int width(const OCR_CHAR* c) { return c->coord.right - c->coord.left + 1; }
int height(const OCR_CHAR* c) { return c->coord.bottom - c->coord.top + 1; }

bool isVertical(const OCR_SUBBLOCK* s) { return s->nKind == OCR_DIR_VERTICAL; }

int referenceSize(const OCR_SUBBLOCK* s) { return s->nCharSize; }

// Sizes are counted in units of scale pixels so that large print still fits
// the 200 bins.
int scaleOf(int ref) { return std::max(1, ref / 64 + 1); }

int peak(const Histogram& h, int* value, int* confidence, char letter)
{
    return get_average_from_histogram(h.data(), value, confidence, letter);
}

// Recheck of split ideographs: when the typical width (height) is far below
// the height (width) and some character is clearly wider, vote the extents of
// neighbouring pairs taken together.
void recheck_average_chinese_size_of_subblock(const OCR_SUBBLOCK* sblk, AVG_PARA* avg)
{
    const bool vertical = isVertical(sblk);
    const int along = vertical ? avg->avg_height : avg->avg_width;
    const int across = vertical ? avg->avg_width : avg->avg_height;
    if (!(along < 3 * across / 4))
        return;
    bool wide = false;
    for (const OCR_LINE* l = sblk->lpLine; l && !wide; l = l->lpNext)
        for (const OCR_CHAR* c = l->lpChar; c && !wide; c = c->lpNext)
            wide = (vertical ? c->nHeight : c->nWidth) > 6 * along / 5;
    if (!wide)
        return;
    const int ref = (avg->avg_width + avg->avg_height) / 2;
    Histogram h{};
    for (const OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        for (const OCR_CHAR* a = l->lpChar; a && a->lpNext; a = a->lpNext) {
            const OCR_CHAR* b = a->lpNext;
            const int ea = vertical ? height(a) : width(a);
            const int eb = vertical ? height(b) : width(b);
            if (ea <= ref && eb < ref) {
                const int pair = vertical ? b->coord.bottom - a->coord.top + 1 : b->coord.right - a->coord.left + 1;
                vote(h, pair, AccumulateValue(pair, ref));
            } else if (ea > ref) {
                vote(h, ea, AccumulateValue(ea, ref));
            }
        }
    }
    if (vertical)
        peak(h, &avg->avg_height, &avg->height_conf, 'H');
    else
        peak(h, &avg->avg_width, &avg->width_conf, 'W');
}

int kanjiSize(const OCR_SUBBLOCK* sblk, int codePage, bool wantHeight)
{
    if (!sblk)
        return 0;
    const int firstIdeograph = codePage == 2 ? 281 : codePage == 3 ? 1411 : 1;
    const int scale = scaleOf(referenceSize(sblk));
    Histogram h{};
    for (const OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            if (like_kanji_char(c, firstIdeograph, codePage)) {
                const int weight = get_attribute(OCR_ATTR_DOUBTFUL, c->attri, nullptr) == 1 ? 1 : 2;
                vote(h, (wantHeight ? height(c) : width(c)) / scale, weight);
            }
    int value = 0, confidence = 0;
    peak(h, &value, &confidence, wantHeight ? 'H' : 'W');
    return value * scale;
}

} // namespace

int AccumulateValue(int v, int ref)
{
    if (v < ref / 2)
        return 1;
    if (v < ref - 3)
        return 2;
    if (v < ref + 3)
        return 3;
    if (v < 3 * ref / 2)
        return 4;
    if (v < 2 * ref)
        return 2;
    return 1;
}

int get_average_from_histogram(const int32_t* h, int* value, int* confidence, char /*letter*/)
{
    if (!h)
        return -2;
    auto at = [h](int i) -> long long {
        if (i < 0)
            i = -i;
        if (i > kBins - 1)
            i = 2 * (kBins - 1) - i;
        return h[i];
    };
    std::array<long long, kBins> s{};
    long long all = 0;
    int best = 0;
    for (int i = 0; i < kBins; ++i) {
        s[i] = at(i - 2) + 2 * (at(i - 1) + at(i) + at(i + 1)) + at(i + 2);
        all += s[i];
        // The smoothing spreads a lone bin over three equal sums; on a tie
        // the bin that holds more votes itself wins (then the first), so
        // text of one size answers its own size, not one bin below it.
        if (s[i] > s[best] || (s[i] == s[best] && h[i] > h[best]))
            best = i;
    }
    long long near = 0;
    for (int k = best - 2; k <= best + 2; ++k)
        near += s[std::clamp(k, 0, kBins - 1)];
    const long long share = all > 0 ? near * 100 / all : 0;
    if (value)
        *value = best;
    if (confidence)
        *confidence = share >= 76 ? 1 : share <= 50 ? -1 : 0;
    return s[best] < 4 ? -2 : 1;
}

int like_chinese_char(const OCR_CHAR* ch, int minSize)
{
    if (!ch)
        return 0;
    if (ch->nType == 1 || ch->nType == 11)
        return 1;
    const int w = width(ch);
    const int h = height(ch);
    if (w < minSize && h < minSize)
        return 0;
    if (w < 1)
        return 0;
    const long long r = static_cast<long long>(h) * 100 / w;
    return r > 57 && r < 175;
}

int like_kanji_char(const OCR_CHAR* ch, int firstIdeograph, int codePage)
{
    if (!ch || ch->nType != OCR_CHAR_TYPE_IDEOGRAPH)
        return 0;
    return IndexReversePatch(codePage, ch->Code[0]) >= firstIdeograph;
}

int get_average_chinese_size_of_subblock(const OCR_SUBBLOCK* sblk, AVG_PARA* avg, int mode)
{
    if (!sblk || !avg)
        return 0;
    const bool vertical = isVertical(sblk);
    const int ref = referenceSize(sblk);
    const int scale = scaleOf(ref);
    const int unitRef = ref / scale;
    Histogram W{}, H{}, P{};
    for (const OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        const OCR_CHAR* p = nullptr;
        for (const OCR_CHAR* c = l->lpChar; c; p = c, c = c->lpNext) {
            if (like_chinese_char(c, ref)) {
                const int weight = (c->cMark == 32 && c->Code[0] > 0) ? 3 : 1;
                const int w = width(c) / scale;
                const int h = height(c) / scale;
                vote(W, w, weight * AccumulateValue(w, unitRef));
                vote(H, h, weight * AccumulateValue(h, unitRef));
                if (p && like_chinese_char(p, ref)) {
                    const int pitch = vertical ? (c->coord.top + c->coord.bottom - p->coord.top - p->coord.bottom) / 2 / scale
                                               : (c->coord.left + c->coord.right - p->coord.left - p->coord.right) / 2 / scale;
                    int v = weight * AccumulateValue(pitch, unitRef);
                    if (c->nType == OCR_CHAR_TYPE_IDEOGRAPH && p->nType == OCR_CHAR_TYPE_IDEOGRAPH)
                        v *= 2;
                    vote(P, pitch, v);
                }
            } else if (!vertical) {
                // A half-width piece: it may be half of an ideograph.
                const int w = width(c) / scale;
                const int h = height(c) / scale;
                const int r = h > 0 ? w * 100 / h : 0;
                if (r > 33 && r < 66) {
                    vote(W, w, AccumulateValue(w, unitRef));
                    vote(W, 2 * w, AccumulateValue(2 * w, unitRef));
                    if (p) {
                        const int pitch = (c->coord.right - p->coord.left) / scale;
                        vote(P, pitch, AccumulateValue(pitch, unitRef));
                    }
                }
            }
        }
    }
    peak(W, &avg->avg_width, &avg->width_conf, 'W');
    peak(H, &avg->avg_height, &avg->height_conf, 'H');
    peak(P, &avg->avg_pitch, &avg->pitch_conf, 'P');
    avg->avg_width *= scale;
    avg->avg_height *= scale;
    avg->avg_pitch *= scale;
    avg->direction = sblk->nKind;

    if (mode == 0 || mode == 1)
        recheck_average_chinese_size_of_subblock(sblk, avg);

    const int along = vertical ? avg->avg_height : avg->avg_width;
    const int alongConf = vertical ? avg->height_conf : avg->width_conf;
    if (avg->avg_pitch < along && avg->pitch_conf == -1 && avg->pitch_conf < alongConf)
        avg->avg_pitch = along;

    long long thickness = 0;
    int lines = 0;
    for (const OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        int largest = 0;
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            largest = std::max(largest, vertical ? width(c) : height(c));
        thickness += largest;
        ++lines;
    }
    avg->line_size = lines > 0 ? static_cast<int>(thickness / lines) : 0;
    avg->valid = 1;
    return 1;
}

int get_average_gap_of_subblock(const OCR_SUBBLOCK* sblk, AVG_PARA* avg, int /*mode*/)
{
    if (!sblk || !avg)
        return 0;
    const bool vertical = isVertical(sblk);
    const int ref = referenceSize(sblk);
    auto gapOf = [vertical](const OCR_CHAR* a, const OCR_CHAR* b) {
        return vertical ? b->coord.top - a->coord.bottom : b->coord.left - a->coord.right;
    };
    Histogram G{}, Lg{}, Rg{}, All{};
    for (const OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        const OCR_CHAR* p = nullptr;
        for (const OCR_CHAR* c = l->lpChar; c; p = c, c = c->lpNext) {
            const OCR_CHAR* n = c->lpNext;
            if (like_chinese_char(c, ref)) {
                if (n && like_chinese_char(n, ref))
                    vote(G, gapOf(c, n), 1);
            } else if (c->nType == 2) {
                if (n)
                    vote(Rg, gapOf(c, n), 1);
                if (p)
                    vote(Lg, gapOf(p, c), 1);
            }
            if (n) {
                const long long weight =
                    vertical ? static_cast<long long>(c->nWidth) * c->nHeight + static_cast<long long>(n->nWidth) * n->nHeight
                             : 1;
                vote(All, gapOf(c, n), static_cast<int>(std::clamp<long long>(weight, INT32_MIN, INT32_MAX)));
            }
        }
    }
    int gap = 0, confidence = 0;
    peak(G, &gap, &confidence, 'G');
    int second = 0;
    if (peak(All, &second, &confidence, 'G') != -2)
        gap = second;
    avg->avg_gap = gap;
    peak(Lg, &avg->gap_before_symbol, &confidence, 'L');
    for (int i = 0; i <= std::min(gap, kBins - 1); ++i)
        Rg[i] /= 2;
    const int answer = peak(Rg, &avg->gap_after_symbol, &confidence, 'R');
    avg->direction = sblk->nKind;
    avg->line_flag = 0;
    return answer;
}

int get_parameter_of_subblock(const OCR_SUBBLOCK* sblk, AVG_PARA* avg, int mode)
{
    get_average_chinese_size_of_subblock(sblk, avg, mode);
    return get_average_gap_of_subblock(sblk, avg, mode);
}

int get_kanji_height_of_subblock(const OCR_SUBBLOCK* sblk, int codePage) { return kanjiSize(sblk, codePage, true); }
int get_kanji_width_of_subblock(const OCR_SUBBLOCK* sblk, int codePage) { return kanjiSize(sblk, codePage, false); }
