// Image quality class of a character: broken or noisy (1), normal (2), heavy
// (3) or very heavy strokes (4), from the relative stroke thickness in the
// middle of the character and the share of small components.
#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include "libs/glyphon/Kernel/Attribute.h"

#include <algorithm>

namespace {

// Scans from the highest bit, the leftmost pixel, and counts each change from white to black. For
// b = 0xB0 the result is 2 after a white pixel, but 1 after a black one, because the first run
// then merely continues.
constexpr uint8_t runsIn(int previous, int b)
{
    int runs = 0;
    int before = previous;
    for (int p = 7; p >= 0; --p) {
        const int bit = (b >> p) & 1;
        if (bit && !before)
            ++runs;
        before = bit;
    }
    return static_cast<uint8_t>(runs);
}

// Black runs of one packed row over bytes 0..lastByte.
int rowRuns(const uint8_t* row, int lastByte)
{
    int runs = 0, previous = 0;
    for (int i = 0; i <= lastByte; ++i) {
        runs += CNT1[previous * 256 + row[i]];
        // The lowest bit is the last pixel of this byte; carrying it over keeps a run that crosses
        // the byte border from being counted twice.
        previous = row[i] & 1;
    }
    return runs;
}

int popcount8(uint8_t b) { return __builtin_popcount(b); }

} // namespace

extern "C" {

// These macros list b = 0..255 in order, first for a white and then for a black preceding pixel,
// which is the order that the index p * 256 + b expects.
#define CIMG_C4(p, b) runsIn(p, b), runsIn(p, (b) + 1), runsIn(p, (b) + 2), runsIn(p, (b) + 3)
#define CIMG_C16(p, b) CIMG_C4(p, b), CIMG_C4(p, (b) + 4), CIMG_C4(p, (b) + 8), CIMG_C4(p, (b) + 12)
#define CIMG_C64(p, b) CIMG_C16(p, b), CIMG_C16(p, (b) + 16), CIMG_C16(p, (b) + 32), CIMG_C16(p, (b) + 48)
const uint8_t CNT1[512] = {CIMG_C64(0, 0), CIMG_C64(0, 64), CIMG_C64(0, 128), CIMG_C64(0, 192),
                           CIMG_C64(1, 0), CIMG_C64(1, 64), CIMG_C64(1, 128), CIMG_C64(1, 192)};
#undef CIMG_C64
#undef CIMG_C16
#undef CIMG_C4

// Overwritten for each band, so after a full measurement they hold the crossing counts of the last
// band; the early returns of get_image_quality leave them unchanged.
float xCross, yCross;

// Averages the runs over rows that contain any black, so blank rows do not dilute the result: rows
// with 2, 0 and 4 runs give 3.0. If all rows are blank or the range is empty, *out is 0.
int Mid_get_cross_cnt_V(const uint8_t* bits, int firstRow, int lastRow, int rowBytes, int lastByte, float* out)
{
    int total = 0, rows = 0, empty = 0;
    lastByte = std::min(lastByte, rowBytes - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        const int runs = rowRuns(bits + y * rowBytes, lastByte);
        total += runs;
        ++rows;
        if (runs == 0)
            ++empty;
    }
    *out = rows > empty ? static_cast<float>(total) / static_cast<float>(rows - empty) : 0.0f;
    return 1;
}

// Counts black pixels over the full row width, whereas Mid_get_cross_cnt_V stops at lastByte.
int get_profile(int firstRow, int lastRow, const uint8_t* bits, int rowBytes)
{
    int count = 0;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int i = 0; i < rowBytes; ++i)
            count += popcount8(bits[y * rowBytes + i]);
    return count;
}

// Decides in two stages. Stroke thickness in the middle bands is examined first and can give 3 or
// 4; only characters that do not pass that gate go on to the component test, which can give 1.
int get_image_quality(const OCR_CHAR* ch, const OCR_CHAR_IMAGE* image, const uint8_t* turned)
{
    if (recog_pure_T)
        return 2;
    if (!glyphon::features::boxInMaps(image)) // not an image of the decoders
        return 2;
    const int a = get_attribute(15, ch->attri, nullptr);
    const int left = image->coord.left, right = image->coord.right, bottom = image->coord.bottom;
    // The height is counted from row 0, not from coord.top, and Y below starts at 0 accordingly.
    const int w = right - left + 1, h = bottom + 1;
    if (h < 10 || w < 10)
        return 2;
    // Fifths of the box, of which the loops use only the three inner ones. With left 0 and right
    // 49 the edges are 0, 10, 20, 29, 39, 49, and the bands measured are 10..20, 20..29 and
    // 29..39.
    const int X[6] = {left, left + w / 5, left + 2 * (w / 5), right - 2 * (w / 5), right - w / 5, right};
    const int Y[6] = {0, h / 5, 2 * (h / 5), bottom - 2 * (h / 5), bottom - h / 5, bottom};
    int q[6] = {};
    float sX = 0, sY = 0;
    for (int i = 0; i < 3; ++i) {
        float c = 0;
        Mid_get_cross_cnt_V(image->bits, Y[i + 1], Y[i + 2], image->row_bytes, right / 8, &c);
        xCross = c;
        if (c <= 0)
            continue;
        c = c * static_cast<float>(w);
        const float p = static_cast<float>(get_profile(Y[i + 1], Y[i + 2], image->bits, image->row_bytes));
        const float f = p / static_cast<float>(Y[i + 2] - Y[i + 1] + 1);
        sX = sX + f / static_cast<float>(w);
        // Mean stroke width as a percentage of the box width: 20 black pixels per row in 2 runs
        // are 10 per stroke, and with w = 50 that gives 20.
        q[i] = static_cast<int>(f * 100.0f / c);
    }
    for (int i = 0; i < 3; ++i) {
        float c = 0;
        // The turned bitmap stores columns as rows of col_bytes bytes, so the same helpers now
        // measure along columns.
        Mid_get_cross_cnt_V(turned, X[i + 1], X[i + 2], image->col_bytes, bottom / 8, &c);
        yCross = c;
        if (c <= 0)
            continue;
        c = c * static_cast<float>(h);
        const float p = static_cast<float>(get_profile(X[i + 1], X[i + 2], turned, image->col_bytes));
        const float f = p / static_cast<float>(X[i + 2] - X[i + 1] + 1);
        sY = sY + f / static_cast<float>(h);
        q[3 + i] = static_cast<int>(f * 100.0f / c);
    }
    if (std::min(q[1], q[4]) >= 20 && sX + sY > 0.8f) {
        // With u and v at least 40 and both middle values at least 20, the mean m is at least 20.
        // Six values of 25 give m = 25 and class 3; six of 40 give class 4.
        const int u = q[0] + q[2], v = q[3] + q[5];
        if (std::min(u, v) > 39) {
            const int m = (u + v + q[1] + q[4]) / 6;
            return m > 39 ? 4 : (m > 19 ? 3 : 2);
        }
        return 2;
    }
    if (a != 1 && a != 3)
        return 2;

    int n = 0;
    for (const seg_component* c = ch->lpCpnt; c; c = c->lpNext)
        ++n;
    const bool positionTest = a == 1;
    const int limit = positionTest ? 1 : 3;
    const int T1 = positionTest ? 60 : 85;
    const int T2 = positionTest ? 25 : 50;
    if (n <= limit)
        return 2;
    const int A = ch->nWidth * ch->nHeight;
    // Components above a sixth of the character area count as regular parts, those up to a
    // twenty-fifth as specks. For 60 x 50 the limits are 500 and 120.
    const int big = A / 6, tiny = A / 25;
    const int k = ch->nHeight / 4;
    const int topLimit = ch->coord.top + k, bottomLimit = ch->coord.bottom - k;
    int total = 0, S = 0, small = 0;
    for (const seg_component* c = ch->lpCpnt; c; c = c->lpNext) {
        const int cw = c->x2 - c->x1 + 1, chh = c->y2 - c->y1 + 1;
        const int area = cw * chh, p = c->nPixel;
        // Added before the size test, so that S is later compared with the ink of all components,
        // large ones included.
        total += p;
        if (area > big)
            continue;
        ++small;
        const int weight = area <= tiny ? 2 * p : p;
        if (positionTest) {
            S += weight;
            // A small component lying wholly in the top or bottom quarter weighs extra: a speck of
            // 10 pixels adds 20 above and 20 here. The ratio r1 can therefore exceed 100.
            if (c->y2 < topLimit || c->y1 > bottomLimit)
                S += 2 * p;
        } else if (2 * chh > cw) {
            // Components at least twice as wide as tall add nothing to S, although they are
            // already included in small.
            S += weight;
        }
    }
    const int r1 = total > 0 ? S * 100 / total : total;
    const int r2 = small * 100 / n;
    if (r1 >= T1)
        return 1;
    if (r2 < T2)
        return 2;
    const int d = A > 0 ? total * 100 / A : 100;
    // The threshold falls for sparse characters and for a high share of small components, and
    // rises by one per component. With T1 = 60, d = 30, r2 = 70 and n = 10 it is 30.
    const int t = T1 - (30 - d) - (r2 - 70) / 2 + n - 40;
    return r1 >= t ? 1 : 2;
}

} // extern "C"
