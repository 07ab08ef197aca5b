// Features of the template recogniser: black-run counts per band (SDF), the
// background seen from the four sides (CLL) and 8-bin stroke directions per
// cell (T), each weighted by its raw position and clamped to a byte.
#include "libs/glyphon/latin/engine/peng/Peng.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace peng {

FeatureState& features()
{
    static FeatureState state;
    return state;
}

namespace {

// Number of black runs starting inside a byte; entry 256 + v when the pixel
// before the byte is black (a run continuing from it is not counted).
const std::array<uint8_t, 512> ocn_CNT1 = [] {
    std::array<uint8_t, 512> t{};
    for (int before = 0; before < 2; ++before)
        for (int v = 0; v < 256; ++v) {
            int prev = before, n = 0;
            for (int b = 7; b >= 0; --b) {
                int px = (v >> b) & 1;
                n += px && !prev;
                prev = px;
            }
            t[static_cast<size_t>(before * 256 + v)] = static_cast<uint8_t>(n);
        }
    return t;
}();

// Pixels of each byte value, most significant bit first.
const std::array<std::array<uint8_t, 8>, 256> ocn_img_transfer_map = [] {
    std::array<std::array<uint8_t, 8>, 256> t{};
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < 8; ++k)
            t[static_cast<size_t>(v)][static_cast<size_t>(k)] = static_cast<uint8_t>((v >> (7 - k)) & 1);
    return t;
}();

// Gradient length and direction (units of 45 degrees) by (gx + 3) * 7 + (gy + 3).
struct GradientTables {
    std::array<float, 49> lengt{};
    std::array<int, 49> diron{};
};
const GradientTables gradient = [] {
    GradientTables t;
    for (int gx = -3; gx <= 3; ++gx)
        for (int gy = -3; gy <= 3; ++gy) {
            const size_t i = static_cast<size_t>((gx + 3) * 7 + (gy + 3));
            if (gx == 0 && gy == 0)
                continue;
            t.lengt[i] = std::sqrt(static_cast<float>(gx * gx + gy * gy));
            const double a = std::atan2(static_cast<double>(gy), static_cast<double>(gx)) / (M_PI / 4);
            t.diron[i] = ((static_cast<int>(std::lround(a)) % 8) + 8) % 8;
        }
    return t;
}();

// A pixel whose eight neighbours hold fewer than kLeastNeighbours or more
// than kMostNeighbours ink has no stroke direction: it lies off the strokes
// or inside one.
constexpr int kLeastNeighbours = 2, kMostNeighbours = 6;
constexpr uint8_t kNoGradient = 0xFF;
// The gradient (its index in the tables above) of a pixel by its 3 x 3
// neighbourhood, nine bits: the left column in bits 0-2, the middle in 3-5,
// the right in 6-8, each column's top pixel in its lowest bit (the pixel
// itself, bit 4, counts for nothing); kNoGradient where it has none.
const std::array<uint8_t, 512> kGradientOfNeighbours = [] {
    std::array<uint8_t, 512> t{};
    for (unsigned v = 0; v < t.size(); ++v) {
        auto at = [v](int dx, int dy) { return static_cast<int>(v >> (3 * (dx + 1) + (dy + 1)) & 1); };
        const int left = at(-1, -1) + at(-1, 0) + at(-1, 1);
        const int right = at(1, -1) + at(1, 0) + at(1, 1);
        const int top = at(-1, -1) + at(0, -1) + at(1, -1);
        const int bottom = at(-1, 1) + at(0, 1) + at(1, 1);
        const int k = left + right + at(0, -1) + at(0, 1);
        t[v] = k < kLeastNeighbours || k > kMostNeighbours
                   ? kNoGradient
                   : static_cast<uint8_t>((right - left + 3) * 7 + (top - bottom + 3));
    }
    return t;
}();

// Weighted value to a byte: negative, NaN and huge values cannot leak into
// an integer conversion.
uint8_t toByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(static_cast<int>(v));
}

void put(float value)
{
    FeatureState& s = features();
    if (s.fin >= PENG_MAX_DIM)
        return;
    const size_t f = static_cast<size_t>(s.fin);
    s.ori[f] = toByte(value * s.weights[f]);
    ++s.fin;
}

int runsOfRow(const uint8_t* row, int bytes)
{
    int n = 0, before = 0;
    for (int b = 0; b < bytes; ++b) {
        n += ocn_CNT1[static_cast<size_t>(before * 256 + row[b])];
        before = row[b] & 1;
    }
    return n;
}

} // namespace

int featureCount(const Grids& g)
{
    int n = 0;
    if (g.sdf_h > 0 && g.sdf_v > 0)
        n += g.sdf_h + g.sdf_v;
    if (g.cll_h > 0 && g.cll_v > 0)
        n += 4 * (g.cll_v / 2) + 8 + 2 * g.cll_v + 2 * g.cll_h;
    if (g.t_h > 0 && g.t_v > 0)
        n += g.t_h * g.t_v * 8;
    return n;
}

bool gridsValid(const Grids& g)
{
    for (int c : {g.sdf_h, g.sdf_v, g.cll_h, g.cll_v, g.t_h, g.t_v})
        if (c < 0 || c >= PENG_MAX_CUTS)
            return false;
    // The column double bands of the outlines use cuts 0, 2 and 4.
    if (g.cll_h > 0 && g.cll_v > 0 && g.cll_h < 4)
        return false;
    return featureCount(g) <= PENG_MAX_DIM;
}

bool measureRaw(const uint8_t* pixels, int width, int height, int row_bytes, const Grids& g,
                std::span<const float, PENG_MAX_DIM> weights, std::array<uint8_t, PENG_MAX_DIM>& raw)
{
    if (!pixels || width < PENG_MIN_SIDE || height < PENG_MIN_SIDE || width > PENG_MAX_SIDE ||
        height > PENG_MAX_SIDE || row_bytes < (width + 7) / 8 || !gridsValid(g))
        return false;
    FeatureState& s = features();
    if (s.P.size() < static_cast<size_t>(PENG_MAX_SIDE) * PENG_P_STRIDE)
        s.P.assign(static_cast<size_t>(PENG_MAX_SIDE) * PENG_P_STRIDE, 0);
    std::copy(weights.begin(), weights.end(), s.weights.begin());
    s.os.fill(0.0f);
    s.ori.fill(0);
    s.fin = 0;
    const int last_x = width - 1, last_y = height - 1, turned = (height - 1) / 8 + 1;
    // The byte image is written over every pixel the features read (rows
    // 0 .. last_y, whole bytes up to last_x), so it needs no clearing; the
    // transposed image is or-ed into and read only in its first rows, one
    // for each source column carried over.
    const int turnedRows = std::min(row_bytes * 8, int{PENG_T_ROWS});
    std::fill_n(s.T.begin(), static_cast<size_t>(turnedRows) * PENG_T_STRIDE, uint8_t{0});
    ocn_transfer_image(pixels, last_x, last_y, row_bytes, turned, s.T.data());
    ocn_cut_decode(pixels, last_x, last_y, row_bytes, s.P.data());
    if (g.sdf_h > 0 && g.sdf_v > 0) {
        ocn_eng_uniform_segm(g.sdf_h, g.sdf_v, last_x, last_y);
        ocn_eng_SDF_cal_feat_by_LUT(pixels, last_x, last_y, row_bytes, turned);
    }
    if (g.cll_h > 0 && g.cll_v > 0) {
        ocn_eng_uniform_segm(g.cll_h, g.cll_v, last_x, last_y);
        ocn_eng_CLL_cal_feat(last_x, last_y, s.P.data());
    }
    if (g.t_h > 0 && g.t_v > 0) {
        ocn_eng_uniform_segm(g.t_h, g.t_v, last_x, last_y);
        ocn_eng_T_cal_feat(last_x, last_y, s.P.data());
    }
    raw = s.ori;
    return true;
}

} // namespace peng

using peng::features;

void ocn_transfer_image(const uint8_t* pixels, int last_x, int last_y, int row_bytes, int turned_row_bytes,
                        uint8_t* turned)
{
    (void)last_x;
    // The last source row is not carried over; a stride wider than the
    // largest image reaches no row past the transposed buffer.
    const int columns = std::min(row_bytes * 8, int{PENG_T_ROWS});
    turned_row_bytes = std::clamp(turned_row_bytes, 0, int{PENG_T_STRIDE});
    const int rows = std::min(last_y, 8 * turned_row_bytes);
    // Eight rows by eight columns at a time: the block's bytes, the first
    // row's in the top byte, turned over their diagonal (each step swaps
    // the off-diagonal halves of blocks of 2, 4 and 8 bits) give the eight
    // columns' bytes, the first column's in the top byte, its first row in
    // its top bit.
    constexpr int kBlock = 8;
    for (int r0 = 0; r0 < rows; r0 += kBlock) {
        const int inBlock = std::min(kBlock, rows - r0);
        for (int b = 0; b * kBlock < columns; ++b) {
            uint64_t block = 0;
            for (int i = 0; i < inBlock; ++i)
                block |= static_cast<uint64_t>(pixels[static_cast<size_t>(r0 + i) * row_bytes + b])
                         << (8 * (kBlock - 1 - i));
            // (a white block carries nothing over: a letter's rows are mostly white)
            if (block == 0)
                continue;
            uint64_t t = (block ^ (block >> 7)) & 0x00AA00AA00AA00AAull;
            block ^= t ^ (t << 7);
            t = (block ^ (block >> 14)) & 0x0000CCCC0000CCCCull;
            block ^= t ^ (t << 14);
            t = (block ^ (block >> 28)) & 0x00000000F0F0F0F0ull;
            block ^= t ^ (t << 28);
            for (int j = 0; j < kBlock; ++j)
                turned[static_cast<size_t>(b * kBlock + j) * PENG_T_STRIDE + r0 / kBlock] |=
                    static_cast<uint8_t>(block >> (8 * (kBlock - 1 - j)));
        }
    }
}

void ocn_cut_decode(const uint8_t* pixels, int last_x, int last_y, int row_bytes, uint8_t* byte_image)
{
    // Rows are read at the caller's stride (equal to the packed width for the
    // engine's callers, and the only correct reading for any other).
    const int bytes = std::min(last_x / 8 + 1, PENG_P_STRIDE / 8);
    for (int y = 0; y <= last_y && y < PENG_MAX_SIDE; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * row_bytes;
        uint8_t* out = byte_image + static_cast<size_t>(y) * PENG_P_STRIDE;
        for (int b = 0; b < bytes; ++b)
            std::memcpy(out + b * 8, peng::ocn_img_transfer_map[row[b]].data(), 8);
    }
}

void ocn_eng_uniform_segm(int columns, int rows, int last_x, int last_y)
{
    auto& s = features();
    auto cut = [](std::array<uint8_t, PENG_MAX_CUTS>& c, int n, int last) {
        n = std::clamp(n, 1, PENG_MAX_CUTS - 1);
        c.fill(0);
        const float step = static_cast<float>(last + 1) / static_cast<float>(n);
        for (int i = 1; i < n; ++i)
            c[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<int>(step * static_cast<float>(i)));
        c[static_cast<size_t>(n)] = static_cast<uint8_t>(last & 0xFF);
        return n;
    };
    s.hor_length = cut(s.hor, columns, last_x);
    s.ver_length = cut(s.ver, rows, last_y);
}

void ocn_eng_SDF_cal_feat_by_LUT(const uint8_t* pixels, int last_x, int last_y, int row_bytes,
                                 int turned_row_bytes)
{
    (void)last_x;
    (void)last_y;
    auto& s = features();
    for (int i = 0; i < s.ver_length; ++i) {
        const int a = s.ver[static_cast<size_t>(i)], b = s.ver[static_cast<size_t>(i + 1)];
        int sum = 0;
        for (int y = a; y <= b; ++y)
            sum += peng::runsOfRow(pixels + static_cast<size_t>(y) * row_bytes, row_bytes);
        peng::put(static_cast<float>(sum) / static_cast<float>(b - a + 1));
    }
    turned_row_bytes = std::clamp(turned_row_bytes, 0, int{PENG_T_STRIDE});
    for (int j = 0; j < s.hor_length; ++j) {
        const int a = s.hor[static_cast<size_t>(j)], b = s.hor[static_cast<size_t>(j + 1)];
        int sum = 0;
        for (int x = a; x <= b; ++x)
            sum += peng::runsOfRow(s.T.data() + static_cast<size_t>(x) * PENG_T_STRIDE, turned_row_bytes);
        peng::put(static_cast<float>(sum) / static_cast<float>(b - a + 1));
    }
}

void ocn_eng_CLL_cal_feat(int last_x, int last_y, const uint8_t* P)
{
    (void)last_x;
    (void)last_y;
    auto& s = features();
    const int H = s.hor_length, V = s.ver_length;
    const int x0 = s.hor[0], x1 = s.hor[static_cast<size_t>(H)], xm = s.hor[static_cast<size_t>(H / 2)];
    const int y0 = s.ver[0], y1 = s.ver[static_cast<size_t>(V)], ym = s.ver[static_cast<size_t>(V / 2)];
    auto px = [&](int x, int y) { return P[static_cast<size_t>(y) * PENG_P_STRIDE + x]; };
    std::array<int, 256> L{}, R{}, Tp{}, Bt{};
    for (int y = y0; y <= y1; ++y) {
        int n = 0;
        while (n < xm - x0 && !px(x0 + n, y))
            ++n;
        L[static_cast<size_t>(y)] = n;
        n = 0;
        while (n < x1 - xm && !px(x1 - n, y))
            ++n;
        R[static_cast<size_t>(y)] = n;
    }
    for (int x = x0; x <= x1; ++x) {
        int n = 0;
        while (n < ym - y0 && !px(x, y0 + n))
            ++n;
        Tp[static_cast<size_t>(x)] = n;
        n = 0;
        while (n < y1 - ym && !px(x, y1 - n))
            ++n;
        Bt[static_cast<size_t>(x)] = n;
    }
    // Ups and downs of a depth profile over one double band.
    auto variation = [&](const std::array<int, 256>& d, int from, int to, float& down, float& up) {
        int dn = 0, upv = 0;
        for (int k = from + 1; k <= to; ++k) {
            const int delta = d[static_cast<size_t>(k)] - d[static_cast<size_t>(k - 1)];
            (delta < 0 ? dn : upv) += delta < 0 ? -delta : delta;
        }
        down = static_cast<float>(dn);
        up = static_cast<float>(upv);
    };
    auto putRatio = [](float sum, int q) {
        auto& st = features();
        if (st.fin >= PENG_MAX_DIM)
            return;
        const float w = st.weights[static_cast<size_t>(st.fin)];
        st.ori[static_cast<size_t>(st.fin)] = peng::toByte(sum * w / static_cast<float>(q));
        ++st.fin;
    };
    // Four ups-and-downs features of two depth profiles over one double band.
    auto doubleBand = [&](const std::array<int, 256>& first, const std::array<int, 256>& second, int a, int b,
                          int across) {
        const int q = across / 4 + (b - a) + 1;
        float fd, fu, sd, su;
        variation(first, a, b, fd, fu);
        variation(second, a, b, sd, su);
        for (float v : {fd, fu, sd, su})
            putRatio(v, q);
    };
    for (int j = 0; j < V / 2; ++j)
        doubleBand(L, R, s.ver[static_cast<size_t>(2 * j)], s.ver[static_cast<size_t>(2 * j + 2)], x1 - x0 + 1);
    for (int j = 0; j < 2; ++j)
        doubleBand(Tp, Bt, s.hor[static_cast<size_t>(2 * j)], s.hor[static_cast<size_t>(2 * j + 2)], y1 - y0 + 1);
    auto mean = [](const std::array<int, 256>& d, int a, int b, int across) {
        int sum = 0;
        for (int k = a; k <= b; ++k)
            sum += d[static_cast<size_t>(k)];
        const int div = ((b - a + 1) * across) / 2;
        return div > 0 ? static_cast<float>(sum) / static_cast<float>(div) : 0.0f;
    };
    for (int i = 0; i < V; ++i) {
        const int a = s.ver[static_cast<size_t>(i)], b = s.ver[static_cast<size_t>(i + 1)];
        peng::put(mean(L, a, b, x1 - x0 + 1));
        peng::put(mean(R, a, b, x1 - x0 + 1));
    }
    for (int j = 0; j < H; ++j) {
        const int a = s.hor[static_cast<size_t>(j)], b = s.hor[static_cast<size_t>(j + 1)];
        peng::put(mean(Tp, a, b, y1 - y0 + 1));
        peng::put(mean(Bt, a, b, y1 - y0 + 1));
    }
}

void ocn_eng_T_cal_feat(int last_x, int last_y, const uint8_t* P)
{
    auto& s = features();
    const int width = last_x + 1, height = last_y + 1;
    // Each pixel's gradient (or none) is found once from its eight
    // neighbours (peng::kGradientOfNeighbours) before the cells are summed:
    // a cell's border pixels are shared with the next cell, and every
    // pixel's neighbours were otherwise read one by one.
    if (s.gradients.size() < static_cast<size_t>(PENG_MAX_SIDE) * PENG_P_STRIDE)
        s.gradients.assign(static_cast<size_t>(PENG_MAX_SIDE) * PENG_P_STRIDE, peng::kNoGradient);
    const int lastRow = std::min(height - 2, PENG_MAX_SIDE - 2), lastColumn = std::min(width - 2, PENG_P_STRIDE - 2);
    for (int y = 1; y <= lastRow; ++y) {
        const uint8_t* up = P + static_cast<size_t>(y - 1) * PENG_P_STRIDE;
        const uint8_t* mid = up + PENG_P_STRIDE;
        const uint8_t* down = mid + PENG_P_STRIDE;
        uint8_t* out = s.gradients.data() + static_cast<size_t>(y) * PENG_P_STRIDE;
        // The three pixels of a column, the top one in the lowest bit.
        auto column = [&](int x) { return (up[x] & 1) | (mid[x] & 1) << 1 | (down[x] & 1) << 2; };
        unsigned around = static_cast<unsigned>(column(0) << 3 | column(1) << 6);
        for (int x = 1; x <= lastColumn; ++x) {
            around = around >> 3 | static_cast<unsigned>(column(x + 1)) << 6;
            out[x] = peng::kGradientOfNeighbours[around];
        }
    }
    std::array<float, PENG_MAX_DIM> values{};
    int count = 0;
    float total = 0.0f;
    for (int i = 0; i < s.ver_length; ++i)
        for (int j = 0; j < s.hor_length; ++j) {
            s.os.fill(0.0f);
            const int ya = std::max<int>(s.ver[static_cast<size_t>(i)], 1);
            const int yb = std::min<int>(s.ver[static_cast<size_t>(i + 1)], lastRow);
            const int xa = std::max<int>(s.hor[static_cast<size_t>(j)], 1);
            const int xb = std::min<int>(s.hor[static_cast<size_t>(j + 1)], lastColumn);
            for (int y = ya; y <= yb; ++y) {
                const uint8_t* row = s.gradients.data() + static_cast<size_t>(y) * PENG_P_STRIDE;
                for (int x = xa; x <= xb; ++x)
                    if (const uint8_t t = row[x]; t != peng::kNoGradient)
                        s.os[static_cast<size_t>(peng::gradient.diron[t])] += peng::gradient.lengt[t];
            }
            const float h = static_cast<float>(s.ver[static_cast<size_t>(i + 1)] - s.ver[static_cast<size_t>(i)] + 1);
            const float w = static_cast<float>(s.hor[static_cast<size_t>(j + 1)] - s.hor[static_cast<size_t>(j)] + 1);
            for (int b = 0; b < 8; ++b) {
                const float div = (b == 0 || b == 4) ? h : (b == 2 || b == 6) ? w : (h + w) * 0.5f;
                const float v = s.os[static_cast<size_t>(b)] / div;
                if (count < PENG_MAX_DIM)
                    values[static_cast<size_t>(count++)] = v;
                total += v;
            }
        }
    if (total < 0.0001f)
        total = 1000000.0f;
    for (int k = 0; k < count && s.fin < PENG_MAX_DIM; ++k) {
        const size_t f = static_cast<size_t>(s.fin);
        s.ori[f] = peng::toByte(values[static_cast<size_t>(k)] * s.weights[f] / total);
        ++s.fin;
    }
}
