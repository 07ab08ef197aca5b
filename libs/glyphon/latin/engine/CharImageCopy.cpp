// Character images cut from the page: the plain copy of a box, the copy of a
// character's own components, packing into bits and the edge-smoothing
// enlargement both copies share.
#include "libs/glyphon/latin/engine/CharImageCopy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

namespace {

constexpr int kRowAlign = 32;
// A target more than this many times the box is enlarged with smoothing.
constexpr float kSmoothAbove = 1.5f;
// A pixel whose neighbourhood scores this or less is cleared by the filter.
constexpr int kWeakScore = 12;

int align32(int v) { return (v + kRowAlign - 1) / kRowAlign * kRowAlign; }

constexpr int kBitsPerByte = 8;
// Bytes of a page row spread at a time when a box is copied.
constexpr int kSpreadBytes = 64;
// The eight pixels of a byte of a one-bit row, 1 for ink, leftmost first.
constexpr auto kPixelsOfByte = [] {
    std::array<std::array<uint8_t, kBitsPerByte>, 256> t{};
    for (int v = 0; v < 256; ++v)
        for (int b = 0; b < kBitsPerByte; ++b)
            t[static_cast<size_t>(v)][static_cast<size_t>(b)] = static_cast<uint8_t>(v >> (kBitsPerByte - 1 - b) & 1);
    return t;
}();

// The state of one smoothing: source, destination, scales and wedge sizes.
struct Smoother {
    const uint8_t* src;
    int sw, sh;
    uint8_t* dst;
    int dw, dh;
    float m, n, ul, vl, t1, t11, t2, t22;
    int bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;

    int S(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= sw || y >= sh)
            return 0;
        return src[static_cast<size_t>(y) * sw + x] ? 1 : 0;
    }
    void put(int x, int y, uint8_t color)
    {
        if (x >= 0 && y >= 0 && x < dw && y < dh)
            dst[static_cast<size_t>(y) * dw + x] = color;
    }
    void segment(int y, int xa, int xb, uint8_t color)
    {
        for (int x = std::min(xa, xb); x <= std::max(xa, xb); ++x)
            put(x, y, color);
    }
    // Paints the triangle between the block side at the corner and the line
    // (x1, y1)-(x2, y2).
    void sdelta(int x1, int y1, int x2, int y2, int corner, uint8_t color)
    {
        if (x1 == x2 && y1 == y2) {
            put(x1, y1, color);
            return;
        }
        if (x1 == x2) {
            for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
                put(x1, y, color);
            return;
        }
        if (y1 == y2) {
            segment(y1, x1, x2, color);
            return;
        }
        const int xe = (corner == 0 || corner == 3) ? std::min(x1, x2) : std::max(x1, x2);
        const int adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
        const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
        const bool xMajor = ady <= adx;
        const int major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
        int err = 2 * minor - major;
        int x = x1, y = y1;
        for (int i = 0; i <= major; ++i) {
            segment(y, xe, x, color);
            while (err >= 0) {
                if (xMajor)
                    y += sy;
                else
                    x += sx;
                err -= 2 * major;
            }
            if (xMajor)
                x += sx;
            else
                y += sy;
            err += 2 * minor;
        }
    }
    void wedge(float X1, float Y1, float X2, float Y2, int corner, uint8_t color)
    {
        auto map = [&](float X, float Y, int& x, int& y) {
            const int ix = static_cast<int>(X), iy = static_cast<int>(Y);
            x = (corner == 0 || corner == 3) ? bx1 + ix : bx2 - ix;
            y = (corner == 0 || corner == 1) ? by1 + iy : by2 - iy;
        };
        int x1, y1, x2, y2;
        map(X1, Y1, x1, y1);
        map(X2, Y2, x2, y2);
        sdelta(x1, y1, x2, y2, corner, color);
    }
    static constexpr int kDx[4] = {-1, 1, 1, -1};
    static constexpr int kDy[4] = {-1, -1, 1, 1};

    void black(int x, int y)
    {
        for (int yy = by1; yy <= by2; ++yy)
            for (int xx = bx1; xx <= bx2; ++xx)
                put(xx, yy, 1);
        for (int corner = 0; corner < 4; ++corner) {
            const int dx = kDx[corner], dy = kDy[corner];
            if (S(x + dx, y) || S(x, y + dy) || S(x + dx, y + dy))
                continue;
            const int d = S(x - dx, y + dy) - S(x + dx, y - dy);
            if (d == 0)
                wedge(t1, 0, 0, t2, corner, 0);
            else if (d == 1)
                wedge(t1, 0, 0, vl - 1, corner, 0);
            else
                wedge(ul - 1, 0, 0, t2, corner, 0);
        }
    }
    void white(int x, int y)
    {
        for (int corner = 0; corner < 4; ++corner) {
            const int dx = kDx[corner], dy = kDy[corner];
            if (!S(x + dx, y) || !S(x, y + dy))
                continue;
            const bool Ov = !S(x, y - dy), Oh = !S(x - dx, y); // true: white
            auto W = [&](int a, int b) { return !S(a, b); };
            auto B = [&](int a, int b) { return S(a, b) != 0; };
            if (Ov && W(x, y - 2 * dy) && W(x + dx, y - 2 * dy) && B(x + dx, y - dy) &&
                B(x + 2 * dx, y - 2 * dy))
                wedge(t1, 0, 0, vl - 1, corner, 1);
            else if (Oh && W(x - 2 * dx, y) && W(x - 2 * dx, y + dy) && B(x - dx, y + dy) &&
                     B(x - 2 * dx, y + 2 * dy))
                wedge(0, t1, vl - 1, 0, corner, 1);
            else if (Oh && W(x - dx, y + dy) && B(x - dx, y + 2 * dy))
                wedge(t11, 0, 0, t22, corner, 1);
            else if (Ov && W(x + dx, y - dy) && B(x + 2 * dx, y - dy))
                wedge(t11, 0, 0, t22, corner, 1);
            else if (Oh && W(x - dx, y + dy) && Ov && W(x + dx, y - dy))
                wedge(t11, 0, 0, t22, corner, 1);
            else if (Oh && W(x - dx, y + dy) && W(x - dx, y + 2 * dy))
                wedge(t1, 0, 0, vl - 1, corner, 1);
            else if (Ov && W(x + dx, y - dy) && W(x + 2 * dx, y - dy))
                wedge(0, t1, vl - 1, 0, corner, 1);
        }
    }
};

void wedgeSizes(float scale, float& u, float& t, float& tt)
{
    u = scale - 1;
    const float half = u * 0.5f;
    const int whole = static_cast<int>(scale);
    t = (whole % 2 == 1) ? half - 1 : half;
    tt = (whole % 2 == 0 && scale > 2) ? t - 1 : t;
}

// The box image B (w x h at stride `stride`) drawn into the character image:
// enlarged with smoothing when the image is well above the box, packed or
// copied at the image's depth.
bool drawInto(const std::vector<uint8_t>& B, int w, int h, int stride, OCN_CHAR_IMAGE* img)
{
    const int width = img->width, height = img->height;
    if (width <= 0 || height <= 0 || w <= 0 || h <= 0)
        return false;
    const float sx = static_cast<float>(width) / static_cast<float>(w);
    const float sy = static_cast<float>(height) / static_cast<float>(h);
    std::vector<uint8_t> scaled;
    const std::vector<uint8_t>* result = &B;
    int resultStride = stride, resultRows = h;
    if (sx > kSmoothAbove || sy > kSmoothAbove) {
        const int fx = static_cast<int>(sx), fy = static_cast<int>(sy);
        const int mw = w + 4, mh = h + 4;
        std::vector<uint8_t> margin(static_cast<size_t>(mw) * mh, 0);
        for (int r = 0; r < h; ++r)
            std::memcpy(&margin[static_cast<size_t>(r + 2) * mw + 2], &B[static_cast<size_t>(r) * stride],
                        static_cast<size_t>(w));
        const int dw = width + 4 * fx, dh = height + 4 * fy;
        std::vector<uint8_t> big(static_cast<size_t>(dw) * dh, 0);
        CPNT_ocn_Smooth_Edge(margin.data(), mw, mh, big.data(), dw, dh);
        resultStride = align32(width);
        resultRows = height;
        scaled.assign(static_cast<size_t>(resultStride) * height, 0);
        for (int r = 0; r < height; ++r)
            std::memcpy(&scaled[static_cast<size_t>(r) * resultStride],
                        &big[static_cast<size_t>(r + 2 * fy) * dw + 2 * fx], static_cast<size_t>(width));
        result = &scaled;
    }
    const int rows = std::min(resultRows, height);
    if (img->bits == 1) {
        const int pixels = std::min((width + 7) / 8 * 8, resultStride);
        cp_ByteToBit(result->data(), pixels, rows, resultStride, img->pixels, img->row_bytes);
    } else {
        const int n = std::min<int>(resultStride, img->row_bytes);
        for (int r = 0; r < rows; ++r)
            std::memcpy(img->pixels + static_cast<size_t>(r) * img->row_bytes,
                        &(*result)[static_cast<size_t>(r) * resultStride], static_cast<size_t>(n));
    }
    return true;
}

bool usable(const OCN_IMAGE* page, const OCN_CHAR_IMAGE* img)
{
    return page && page->pixels && img && img->pixels && (img->bits == 1 || img->bits == 8) &&
           img->box.right >= img->box.left && img->box.bottom >= img->box.top &&
           img->row_bytes >= (img->bits == 1 ? (img->width + 7) / 8 : img->width);
}

// Row y of the page from column left on, count pixels, into out: 1 for ink,
// 0 for paper and for every pixel outside the page (or past its row's
// bytes). Every character image is copied from the page this way, a row at
// a time, the row's bounds worked out once for all its pixels.
void rowPixels(const OCN_IMAGE* page, int y, int left, int count, uint8_t* out)
{
    std::fill(out, out + count, uint8_t{0});
    if (y < 0 || y >= page->height)
        return;
    const int end = std::min<int>(page->width, page->row_bytes * 8);
    const int from = std::max(left, 0), to = std::min(left + count, end);
    const uint8_t* row = page->pixels + static_cast<size_t>(y) * page->row_bytes;
    // The row's bytes spread eight pixels at a time into a chunk, then the
    // chunk's pixels of the box copied out.
    std::array<uint8_t, kSpreadBytes * kBitsPerByte> spread;
    for (int x = from; x < to;) {
        const int firstByte = x / kBitsPerByte;
        const int lastByte = std::min((to - 1) / kBitsPerByte, firstByte + kSpreadBytes - 1);
        for (int b = firstByte; b <= lastByte; ++b)
            std::memcpy(spread.data() + static_cast<size_t>(b - firstByte) * kBitsPerByte, kPixelsOfByte[row[b]].data(),
                        kBitsPerByte);
        const int chunkEnd = std::min(to, (lastByte + 1) * kBitsPerByte);
        std::memcpy(out + (x - left), spread.data() + (x - firstByte * kBitsPerByte), static_cast<size_t>(chunkEnd - x));
        x = chunkEnd;
    }
}

} // namespace

extern "C" {

void cp_ByteToBit(const uint8_t* src, int pixels, int rows, int stride, uint8_t* dst, int dstRowBytes)
{
    if (!src || !dst)
        return;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* s = src + static_cast<size_t>(r) * stride;
        uint8_t* d = dst + static_cast<size_t>(r) * dstRowBytes;
        for (int k = 0; k + 8 <= pixels && k / 8 < dstRowBytes; k += 8) {
            uint8_t v = 0;
            for (int b = 0; b < 8; ++b)
                if (s[k + b])
                    v = static_cast<uint8_t>(v | (0x80 >> b));
            d[k / 8] = v;
        }
    }
}

int ImgDataByteToBit(const uint8_t* src, int width, int height, int srcRowBytes, uint8_t* dst,
                     int dstRowBytes)
{
    if (!src || !dst)
        return 0;
    const int pixels = std::min((width + 7) / 8 * 8, srcRowBytes);
    cp_ByteToBit(src, pixels, height, srcRowBytes, dst, dstRowBytes);
    return 1;
}

void CPNT_ocn_Smooth_Edge(const uint8_t* src, int W, int H, uint8_t* dst, int DW, int DH)
{
    if (!src || !dst || W <= 0 || H <= 0 || DW <= 0 || DH <= 0)
        return;
    Smoother s{src, W, H, dst, DW, DH, 0, 0, 0, 0, 0, 0, 0, 0};
    s.m = static_cast<float>(DW) / static_cast<float>(W);
    s.n = static_cast<float>(DH) / static_cast<float>(H);
    wedgeSizes(s.m, s.ul, s.t1, s.t11);
    wedgeSizes(s.n, s.vl, s.t2, s.t22);
    // A white pixel paints a corner only where ink lies beside it and above
    // or below it: most of a page's white pixels paint nothing and are
    // passed over without their block (the pixels looked at lie inside the
    // source, within its two-pixel margin).
    auto paints = [&](int x, int y) {
        const uint8_t* at = src + static_cast<size_t>(y) * W + x;
        return (at[-1] || at[1]) && (at[-W] || at[W]);
    };
    // Nor does a column paint whose neighbours and itself hold no ink in the
    // rows the pixels looked at reach: such columns (the margins, the gaps
    // between columns of type) are passed over whole.
    std::vector<uint8_t> columnInk(static_cast<size_t>(W), 0);
    for (int y = 1; y <= H - 2; ++y) {
        const uint8_t* row = src + static_cast<size_t>(y) * W;
        for (int x = 0; x < W; ++x)
            columnInk[static_cast<size_t>(x)] |= row[x];
    }
    for (int x = 2; x <= W - 3; ++x) {
        if (!columnInk[static_cast<size_t>(x) - 1] && !columnInk[static_cast<size_t>(x)] &&
            !columnInk[static_cast<size_t>(x) + 1])
            continue;
        for (int y = 2; y <= H - 3; ++y) {
            const bool ink = src[static_cast<size_t>(y) * W + x] != 0;
            if (!ink && !paints(x, y))
                continue;
            s.bx1 = static_cast<int>(static_cast<float>(x) * s.m);
            s.bx2 = static_cast<int>(static_cast<float>(x) * s.m + s.ul);
            s.by1 = static_cast<int>(static_cast<float>(y) * s.n);
            s.by2 = static_cast<int>(static_cast<float>(y) * s.n + s.vl);
            if (ink)
                s.black(x, y);
            else
                s.white(x, y);
        }
    }
}

static int copyBox(const OCN_IMAGE* page, OCN_CHAR_IMAGE* img, int filter);

int CopyImageDataToBuffer(const OCN_IMAGE* page, OCN_CHAR_IMAGE* img, int filter)
{
    if (!usable(page, img))
        return 0;
    // A work image that cannot be had answers 0 with the image unchanged.
    try {
        return copyBox(page, img, filter);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int copyBox(const OCN_IMAGE* page, OCN_CHAR_IMAGE* img, int filter)
{
    const OCN_RECT box = img->box;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    const int S = align32(w);
    std::vector<uint8_t> B(static_cast<size_t>(S) * h, 0);
    for (int r = 0; r < h; ++r)
        rowPixels(page, box.top + r, box.left, w, &B[static_cast<size_t>(r) * S]);
    if (filter == 1) {
        auto at = [&](int r, int c) {
            return r >= 0 && r < h && c >= 0 && c < S && B[static_cast<size_t>(r) * S + c];
        };
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < S; ++c) {
                if (!at(r, c))
                    continue;
                const int score = 2 * (at(r, c - 1) + at(r, c + 1)) + 4 * (at(r + 1, c) + at(r + 2, c)) +
                                  at(r + 1, c - 1) + at(r + 1, c + 1) + at(r + 2, c - 1) + at(r + 2, c + 1);
                if (score <= kWeakScore)
                    B[static_cast<size_t>(r) * S + c] = 0;
            }
    }
    drawInto(B, w, h, S, img);
    return 1;
}

int CopyImageDataByConnectedRunList(const OCN_IMAGE* page, OCN_CHAR_IMAGE* img)
{
    if (!img || !img->cpnt_list)
        return 0;
    if (!usable(page, img))
        return 0;
    const OCN_RECT box = img->box;
    struct Run {
        int left, right, row;
    };
    try {
        // runs of every row of the box, in page columns
        std::vector<Run> runs;
        std::vector<size_t> rowStart;
        std::vector<uint8_t> row(static_cast<size_t>(box.right - box.left + 1));
        for (int y = box.top; y <= box.bottom; ++y) {
            rowStart.push_back(runs.size());
            rowPixels(page, y, box.left, static_cast<int>(row.size()), row.data());
            int open = -1;
            for (int x = box.left; x <= box.right; ++x) {
                const bool b = row[static_cast<size_t>(x - box.left)] != 0;
                if (b && open < 0)
                    open = x;
                if (!b && open >= 0) {
                    runs.push_back({open, x - 1, y});
                    open = -1;
                }
            }
            if (open >= 0)
                runs.push_back({open, box.right, y});
        }
        rowStart.push_back(runs.size());
        // runs that touch (overlap or meet diagonally) share a label
        std::vector<size_t> parent(runs.size());
        std::iota(parent.begin(), parent.end(), size_t{0});
        auto find = [&](size_t a) {
            while (parent[a] != a)
                a = parent[a] = parent[parent[a]];
            return a;
        };
        for (size_t r = 1; r + 1 < rowStart.size(); ++r)
            for (size_t i = rowStart[r]; i < rowStart[r + 1]; ++i)
                for (size_t j = rowStart[r - 1]; j < rowStart[r]; ++j)
                    if (std::min(runs[i].right, runs[j].right) - std::max(runs[i].left, runs[j].left) >= -1)
                        parent[find(i)] = find(j);
        std::vector<OCN_RECT> labelBox(runs.size(), OCN_RECT{32767, 32767, -32768, -32768});
        for (size_t i = 0; i < runs.size(); ++i) {
            OCN_RECT& b = labelBox[find(i)];
            b.left = static_cast<int16_t>(std::min<int>(b.left, runs[i].left));
            b.right = static_cast<int16_t>(std::max<int>(b.right, runs[i].right));
            b.top = static_cast<int16_t>(std::min<int>(b.top, runs[i].row));
            b.bottom = static_cast<int16_t>(std::max<int>(b.bottom, runs[i].row));
        }
        std::vector<char> keep(runs.size(), 0);
        bool any = false;
        for (size_t i = 0; i < runs.size(); ++i) {
            if (find(i) != i)
                continue;
            const OCN_RECT& l = labelBox[i];
            for (const OCN_CPNT* c = img->cpnt_list; c; c = c->next) {
                if (std::abs(l.left - c->box.left) < 2 && std::abs(l.right - c->box.right) < 2 &&
                    c->box.top <= l.top && l.bottom <= c->box.bottom) {
                    keep[i] = 1;
                    any = true;
                    break;
                }
            }
        }
        if (!any)
            return 0;
        const int w = box.right - box.left, h = box.bottom - box.top;
        const int S = (w + 32) / 32 * 32;
        std::vector<uint8_t> scratch(static_cast<size_t>(S) * (h + 1), 0);
        for (const Run& r : runs) {
            if (!keep[find(static_cast<size_t>(&r - runs.data()))])
                continue;
            for (int x = r.left; x <= r.right; ++x)
                scratch[static_cast<size_t>(r.row - box.top) * S + (x - box.left)] = 1;
        }
        drawInto(scratch, w + 1, h + 1, S, img);
        return 1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

} // extern "C"
