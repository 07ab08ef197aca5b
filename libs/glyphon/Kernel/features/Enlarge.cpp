// Smoothed enlargement of small character images: each source pixel becomes
// a k x k cell, and small triangles are cut from the convex corners of black
// cells and added to the concave corners of white cells, so that slanted
// strokes come out as slanted edges instead of stairs.
#include "libs/glyphon/Kernel/features/CharImage.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Drawing state of one smoothing pass.
struct Drawing {
    const uint8_t* pSrcImg = nullptr;
    int SrcWidth = 0;
    uint8_t* pDstImg = nullptr;
    int DstWidth = 0;
    int gcolor = 0;
    int x = 0, y = 0;
    int buffx1 = 0, buffx2 = 0, buffy1 = 0, buffy2 = 0;
    int corner = 0;
    // Leg lengths, truncated: t, s and u along the row (h) and the column (v).
    int th = 0, sh = 0, uh = 0, tv = 0, sv = 0, uv = 0;
    // Cell extents for a general scale.
    float m = 1, n = 1, ul = 0, vl = 0;
};

Drawing g;

int dot(int x, int y) { return g.pSrcImg[y * g.SrcWidth + x]; }
void setcolor(int colour) { g.gcolor = colour; }
int getcolor() { return g.gcolor; }
void putpixel(int x, int y, int colour) { g.pDstImg[y * g.DstWidth + x] = static_cast<uint8_t>(colour); }
void putpixel_(int x, int y) { putpixel(x, y, getcolor()); }

void bar(int x1, int y1, int x2, int y2)
{
    for (int yy = y1; yy <= y2; ++yy)
        std::memset(g.pDstImg + yy * g.DstWidth + x1, getcolor(), static_cast<size_t>(x2 - x1 + 1));
}

// Only horizontal lines are drawn.
void line(int x1, int y1, int x2, int y2)
{
    if (y1 != y2)
        return;
    const int a = x1 < x2 ? x1 : x2, b = x1 < x2 ? x2 : x1;
    for (int xx = a; xx <= b; ++xx)
        putpixel_(xx, y1);
}

// Fills the triangle between (xa, ya), (xb, yb) and the cell side of the corner.
int sdelta(int xa, int ya, int xb, int yb, int corner)
{
    if (xa == xb && ya != yb) {
        const int a = ya < yb ? ya : yb, b = ya < yb ? yb : ya;
        for (int yy = a; yy <= b; ++yy)
            putpixel_(xa, yy);
        return 1;
    }
    if (ya == yb && xa != xb) {
        line(xa, ya, xb, yb);
        return 2;
    }
    if (xa == xb && ya == yb) {
        putpixel_(xa, ya);
        return 0;
    }
    const bool leftSide = corner == 0 || corner == 3;
    const int xe = leftSide ? (xa < xb ? xa : xb) : (xa > xb ? xa : xb);
    const int sx = xb > xa ? 1 : -1, sy = yb > ya ? 1 : -1;
    const int dx = std::abs(xb - xa), dy = std::abs(yb - ya);
    const bool xMajor = dy <= dx;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int e = 2 * minor - major;
    int cx = xa, cy = ya;
    for (int i = 0; i <= major; ++i) {
        line(cx, cy, xe, cy);
        while (e >= 0) {
            if (xMajor)
                cy += sy;
            else
                cx += sx;
            e -= 2 * major;
        }
        if (xMajor)
            cx += sx;
        else
            cy += sy;
        e += 2 * minor;
    }
    return 0;
}

// Maps a point of the current corner's frame to the target.
void framePoint(int X, int Y, int& tx, int& ty)
{
    switch (g.corner) {
    case 0: tx = g.buffx1 + X; ty = g.buffy1 + Y; break;
    case 1: tx = g.buffx2 - X; ty = g.buffy1 + Y; break;
    case 2: tx = g.buffx2 - X; ty = g.buffy2 - Y; break;
    default: tx = g.buffx1 + X; ty = g.buffy2 - Y; break;
    }
}

void triangle(int X1, int Y1, int X2, int Y2)
{
    int xa, ya, xb, yb;
    framePoint(X1, Y1, xa, ya);
    framePoint(X2, Y2, xb, yb);
    sdelta(xa, ya, xb, yb, g.corner);
}
void cut(int X1, int Y1, int X2, int Y2)
{
    setcolor(0);
    triangle(X1, Y1, X2, Y2);
}
void pat(int X1, int Y1, int X2, int Y2)
{
    setcolor(1);
    triangle(X1, Y1, X2, Y2);
}

// Neighbour of the current pixel in the current corner's frame.
int dx_, dy_;
int N(int i, int j) { return dot(g.x + i * dx_, g.y + j * dy_); }

void black(int ddx, int ddy)
{
    dx_ = ddx;
    dy_ = ddy;
    if (N(1, 0) || N(0, 1) || N(1, 1))
        return;
    const int A = N(-1, 1), B = N(1, -1);
    if (A == B)
        cut(g.th, 0, 0, g.tv);
    else if (A)
        cut(g.th, 0, 0, g.uv);
    else
        cut(g.uh, 0, 0, g.tv);
}

void white(int ddx, int ddy)
{
    dx_ = ddx;
    dy_ = ddy;
    if (!N(1, 0) || !N(0, 1))
        return;
    if (!N(0, -1) && !N(0, -2) && !N(1, -2) && N(1, -1) && N(2, -2))
        pat(g.th, 0, 0, g.uv);
    else if (!N(-1, 0) && !N(-2, 0) && !N(-2, 1) && N(-1, 1) && N(-2, 2))
        pat(0, g.tv, g.uh, 0);
    else if (!N(-1, 0) && !N(-1, 1) && N(-1, 2))
        pat(g.sh, 0, 0, g.sv);
    else if (!N(0, -1) && !N(1, -1) && N(2, -1))
        pat(g.sh, 0, 0, g.sv);
    else if (!N(-1, 0) && !N(-1, 1) && !N(0, -1) && !N(1, -1))
        pat(g.sh, 0, 0, g.sv);
    else if (!N(-1, 0) && !N(-1, 1) && !N(-1, 2))
        pat(g.th, 0, 0, g.uv);
    else if (!N(0, -1) && !N(1, -1) && !N(2, -1))
        pat(0, g.tv, g.uh, 0);
}

const int kCornerDirs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

void b()
{
    setcolor(1);
    bar(g.buffx1, g.buffy1, g.buffx2, g.buffy2);
    for (g.corner = 0; g.corner < 4; ++g.corner)
        black(kCornerDirs[g.corner][0], kCornerDirs[g.corner][1]);
}

void w()
{
    for (g.corner = 0; g.corner < 4; ++g.corner)
        white(kCornerDirs[g.corner][0], kCornerDirs[g.corner][1]);
}

// Leg lengths of one axis from its scale.
void legs(float scale, int& t, int& s, int& u)
{
    const float ul = scale - 1;
    const float l = (scale - 1) / 2;
    const float t1 = (static_cast<int>(scale) % 2 == 1) ? l - 1 : l;
    const float t11 = (t1 == l && scale > 2) ? t1 - 1 : t1;
    t = static_cast<int>(t1);
    s = static_cast<int>(t11);
    u = static_cast<int>(ul - 1);
}

} // namespace

extern "C" {

void Smooth_Edge(const uint8_t* src, int srcWidth, int srcRows, uint8_t* dst, int dstWidth, int dstRows)
{
    g = Drawing{};
    g.pSrcImg = src;
    g.SrcWidth = srcWidth;
    g.pDstImg = dst;
    g.DstWidth = dstWidth;
    g.m = static_cast<float>(dstWidth) / static_cast<float>(srcWidth);
    g.n = static_cast<float>(dstRows) / static_cast<float>(srcRows);
    g.ul = g.m - 1;
    g.vl = g.n - 1;
    legs(g.m, g.th, g.sh, g.uh);
    legs(g.n, g.tv, g.sv, g.uv);
    for (g.x = 2; g.x <= srcWidth - 3; ++g.x) {
        for (g.y = 2; g.y <= srcRows - 3; ++g.y) {
            // A white pixel is only patched at a corner between a black
            // neighbour across and one down: without both it stays white.
            const bool black = dot(g.x, g.y) != 0;
            if (!black && !((dot(g.x - 1, g.y) || dot(g.x + 1, g.y)) && (dot(g.x, g.y - 1) || dot(g.x, g.y + 1))))
                continue;
            g.buffx1 = static_cast<int>(static_cast<float>(g.x) * g.m);
            g.buffx2 = static_cast<int>(static_cast<float>(g.x) * g.m + g.ul);
            g.buffy1 = static_cast<int>(static_cast<float>(g.y) * g.n);
            g.buffy2 = static_cast<int>(static_cast<float>(g.y) * g.n + g.vl);
            if (black)
                b();
            else
                w();
        }
    }
}

int get_enlarged_image(const OCR_PAGE_IMAGE* page, int left, int top, int right, int bottom, int k,
                       OCR_CHAR_IMAGE* image)
{
    auto fail = [image](int code) {
        std::memset(image->bits, 0, OCR_CHAR_IMAGE_BYTES);
        image->coord = OCR_COORDINATE{0, 0, 0, 0};
        image->row_bytes = 1;
        image->col_bytes = 1;
        return code;
    };
    if (!page || !image)
        return -2;
    if (k < 2 || k > 4 || right < left || bottom < top || left < 0 || top < 0)
        return fail(-2);
    const int lb = left / 8, rb = right / 8;
    const int nb = rb - lb + 1;
    const int h = bottom - top + 1;
    const int W = 8 * nb + 4;
    const int H = 8 * ((h - 1) / 8 + 1) + 4;
    // The result has k*h rows plus 8 padding rows of at most k*W pixels.
    if ((k * h + 8) * ((k * W) / 8 + 1) > OCR_CHAR_IMAGE_BYTES)
        return fail(-2);
    auto* src = static_cast<uint8_t*>(OCR_malloc(W * H));
    auto* dst = static_cast<uint8_t*>(OCR_malloc(k * W * k * H));
    if (!src || !dst) {
        OCR_free(src);
        OCR_free(dst);
        return fail(-1);
    }
    std::memset(src, 0, static_cast<size_t>(W * H));
    for (int i = 0; i < h; ++i) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(page->nBinHandle, top + i, nullptr, 1));
        if (!row)
            continue;
        uint8_t* out = src + (2 + i) * W + 2;
        for (int byte = lb; byte <= rb; ++byte) {
            uint8_t v = byte < page->nWidthByte ? row[byte] : 0;
            if (byte == lb)
                v &= L_mask[left % 8];
            if (byte == rb)
                v &= R_mask[right % 8];
            std::memcpy(out + 8 * (byte - lb), img_transfer_map[v], 8);
        }
    }
    const int DW = k * W, DH = k * H;
    std::memset(dst, 0, static_cast<size_t>(DW * DH));
    Smooth_Edge(src, W, H, dst, DW, DH);

    // The first and last columns holding black in the character's rows,
    // the rows gone through in the order they lie.
    std::vector<uint8_t> columnBlack(static_cast<size_t>(DW), 0);
    for (int r = 2 * k; r < 2 * k + k * h; ++r) {
        const uint8_t* line = dst + r * DW;
        for (int c = 0; c < DW; ++c)
            columnBlack[static_cast<size_t>(c)] |= line[c];
    }
    int first = -1, last = -1;
    for (int c = 0; c < DW; ++c)
        if (columnBlack[static_cast<size_t>(c)]) {
            if (first < 0)
                first = c;
            last = c;
        }
    if (first < 0 || first >= last) {
        OCR_free(src);
        OCR_free(dst);
        return fail(-2);
    }
    std::memset(image->bits, 0, OCR_CHAR_IMAGE_BYTES);
    const int rowBytes = (last - first) / 8 + 1;
    for (int r = 0; r < k * h; ++r) {
        const uint8_t* line = dst + (2 * k + r) * DW;
        uint8_t* out = image->bits + r * rowBytes;
        for (int c = first; c <= last; ++c)
            if (line[c])
                out[(c - first) >> 3] |= static_cast<uint8_t>(0x80 >> ((c - first) & 7));
    }
    image->coord = OCR_COORDINATE{0, 0, last - first, k * h - 1};
    image->row_bytes = rowBytes;
    image->col_bytes = (k * h - 1) / 8 + 1;
    OCR_free(src);
    OCR_free(dst);
    return 1;
}

} // extern "C"
