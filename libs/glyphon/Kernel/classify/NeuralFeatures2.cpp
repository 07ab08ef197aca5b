// The neural classifier's second extractor: one-pixel breaks closed, every
// closed contour traced and given one of eight directions per pixel, and the
// character sampled on an 80 x 80 grid placed by line density, where the
// background pixels count their distance to the nearest contour along rows
// and columns and the directions of the contours around them.
#include "libs/glyphon/Kernel/classify/NeuralFeatures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Turns one character's pixels into 384 numbers, the image, its contour directions and the
// sampling grid passing from step to step. Filling comes first, since it changes the outline;
// border marks are then added to the pixel values, and tracing uses them up as it records closed
// contours. The directions of those contours go into a second plane, where zero means no traced
// contour. Two maps of 80 columns and 80 rows then choose the pixels sampled by both the distance
// and the direction features. From the marking on, ink is tested as non-zero, so marks still
// standing do not disturb later steps.
constexpr int kSide = NEURAL_IMAGE_SIDE;
// What one character may need; tracing stops once either is full.
constexpr int kMaxPoints = 40000;
constexpr int kMaxContours = 500;

// Both ends belong to the box, hence the + 1 in the sizes. The four numbers come as left, right,
// top, bottom, and they have to lie within the kSide square, because px() checks no range.
struct Box {
    int left, right, top, bottom;
    explicit Box(const int32_t* b) : left(b[0]), right(b[1]), top(b[2]), bottom(b[3]) {}
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool inside(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

inline uint8_t& px(uint8_t* image, int x, int y) { return image[y * kSide + x]; }
inline uint8_t px(const uint8_t* image, int x, int y) { return image[y * kSide + x]; }

// Neighbour steps (y grows downward), twice over so that a search may run
// over eight consecutive codes from any start.
constexpr int kMove[16][2] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1},
                              {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};
// The code of the step back from the new pixel, by (dx + 1) * 3 + (dy + 1).
constexpr int kMoveRev[9] = {3, 4, 5, 2, -1, 6, 1, 0, 7};

// Whole degrees of (dx, dy), rounded down, for 0..64 each.
const std::array<std::array<int16_t, 65>, 65>& angleTable()
{
    // Built on the first call and kept. The 1e-9 stops an exact angle such as 45 from being
    // rounded down to 44 when the floating-point result falls a hair short.
    static const auto table = [] {
        std::array<std::array<int16_t, 65>, 65> t{};
        for (int dx = 0; dx <= 64; ++dx)
            for (int dy = 0; dy <= 64; ++dy)
                t[dx][dy] = (dx == 0 && dy == 0)
                                ? 0
                                : static_cast<int16_t>(std::floor(std::atan2(dy, dx) * 180.0 / M_PI + 1e-9));
        return t;
    }();
    return table;
}

// Indices into the shared point list. The point at closing repeats the one at first, so a contour
// has closing - first steps and loops over it stop before closing.
struct Contour {
    int first, closing;
};

// Needs the marks of boundary_point(): a value above 1 is a border pixel not yet traced. Each
// round traces from one such pixel and sets what it passed back to 1, the start included, so the
// search runs out of starts. Contours are appended to points one after another, and dropped ones
// leave no points behind.
int boundary_following(uint8_t* image, const Box& box, std::vector<std::array<int, 2>>& points,
                       std::vector<Contour>& contours)
{
    int searchRow = box.top;
    // Pixels outside the box count as white, so a trace never leaves it even when a neighbouring
    // character touches.
    auto black = [&](int x, int y) { return box.inside(x, y) && px(image, x, y) != 0; };
    auto resetFrom = [&](size_t start) {
        for (size_t k = start; k < points.size(); ++k)
            px(image, points[k][0], points[k][1]) = 1;
    };
    for (;;) {
        int ox = -1, oy = -1;
        for (int y = searchRow; y <= box.bottom && ox < 0; ++y)
            for (int x = box.left; x <= box.right; ++x)
                if (px(image, x, y) > 1) {
                    ox = x;
                    oy = y;
                    break;
                }
        if (ox < 0)
            break;
        // Starts at the right end of the marked run. With a top border the search begins to the
        // left, so an outer contour runs left along its top and down its left side; without one,
        // as above a hole, it begins downward.
        while (ox < box.right && px(image, ox + 1, oy) > 1)
            ++ox;
        // Rows above hold no marks any more: the scan would have met them first, and tracing only
        // removes marks.
        searchRow = oy;
        int d = (px(image, ox, oy) & 16) ? 0 : 2;
        const size_t start = points.size();
        points.push_back({ox, oy});
        int cx = ox, cy = oy;
        bool closed = false, full = false;
        for (;;) {
            int step = -1;
            // d is at most 7, so k reaches 14 at most and stays within the doubled table.
            for (int k = d; k < d + 8; ++k)
                if (black(cx + kMove[k][0], cy + kMove[k][1])) {
                    step = k;
                    break;
                }
            if (step < 0)
                break; // an isolated pixel
            const int dx = kMove[step][0], dy = kMove[step][1];
            if (points.size() >= static_cast<size_t>(kMaxPoints)) {
                full = true;
                break;
            }
            cx += dx;
            cy += dy;
            points.push_back({cx, cy});
            if (cx == ox && cy == oy) {
                closed = true;
                break;
            }
            // The search resumes one code after the way back, which makes the pixel just left the
            // last one tried. After a step left (code 0) the way back is 4, so codes 5, 6, 7, 0,
            // 1, 2, 3 are tried before 4. A line one pixel wide is thus followed to its tip and
            // back.
            d = (kMoveRev[(dx + 1) * 3 + (dy + 1)] + 1) % 8;
        }
        // Done for dropped contours too; otherwise the same start would be found again for ever.
        resetFrom(start);
        // Nine points are eight steps plus the repeated start. Smaller outlines are dropped and
        // get no direction.
        if (closed && points.size() - start >= 9 && contours.size() < static_cast<size_t>(kMaxContours)) {
            contours.push_back({static_cast<int>(start), static_cast<int>(points.size() - 1)});
            if (contours.size() == static_cast<size_t>(kMaxContours))
                break;
            continue;
        }
        points.resize(start);
        if (full)
            break;
    }
    return static_cast<int>(contours.size());
}

void contour_direction(uint8_t* dir, const std::vector<std::array<int, 2>>& points, const std::vector<Contour>& contours)
{
    for (const Contour& c : contours) {
        const int f = c.first, e = c.closing;
        for (int k = f; k < e; ++k) {
            // The direction at a point is taken from two steps before to two steps after, wrapping
            // round the contour. With first 0 and closing 8, point 0 uses points 6 and 2, and
            // point 7 uses 5 and 1.
            int prev = k - 2, next = k + 2;
            if (prev < f)
                prev = prev - f + e;
            if (next > e - 1)
                next = next - e + f;
            // Stored as 1 to 8 so that 0 can mean no direction. A pixel passed more than once
            // keeps the direction written last.
            px(dir, points[k][0], points[k][1]) = static_cast<uint8_t>(
                segment_direction(points[prev][0], points[prev][1], points[k][0], points[k][1], points[next][0],
                                  points[next][1]) +
                1);
        }
    }
}

// Distances of the white pixels of one line to the nearest stop (the line's
// ends and its contour points).
template <class IsStop, class Put>
void lineDistances(int lo, int hi, IsStop isStop, Put put)
{
    int a = lo;
    for (int b = lo + 1; b <= hi; ++b) {
        if (b != hi && !isStop(b))
            continue;
        for (int x = a + 1; x < b; ++x)
            put(x, std::min(x - a, b - x));
        a = b;
    }
}

void pixel_distance_xy_length(const uint8_t* image, const Box& box, const uint8_t* dir, const int32_t* mapX,
                              const int32_t* mapY, float* out)
{
    std::vector<int> dist(kSide * kSide, 0);
    std::array<int64_t, 64> hsum{}, vsum{};
    // Adds the distances at the white samples into 8 x 8 cells of 10 x 10 samples, numbered column
    // by column. In a small box several samples may fall on the same pixel, and each counts.
    auto sample = [&](std::array<int64_t, 64>& sums) {
        for (int i = 0; i < 80; ++i)
            for (int j = 0; j < 80; ++j)
                if (!px(image, mapX[j], mapY[i]))
                    sums[8 * (j / 10) + (i / 10)] += dist[mapY[i] * kSide + mapX[j]];
    };
    for (int y = box.top; y <= box.bottom; ++y) {
        std::fill_n(dist.begin() + y * kSide + box.left, box.width(), 0);
        lineDistances(box.left, box.right, [&](int x) { return px(dir, x, y) != 0; },
                      [&](int x, int d) { dist[y * kSide + x] = px(image, x, y) ? 0 : d; });
    }
    sample(hsum);
    // The row distances must go first: lineDistances() skips the stops, which would otherwise keep
    // their values from the row pass.
    for (int y = box.top; y <= box.bottom; ++y)
        std::fill_n(dist.begin() + y * kSide + box.left, box.width(), 0);
    for (int x = box.left; x <= box.right; ++x)
        lineDistances(box.top, box.bottom, [&](int y) { return px(dir, x, y) != 0; },
                      [&](int y, int d) { dist[y * kSide + x] = px(image, x, y) ? 0 : d; });
    sample(vsum);
    const int64_t area = static_cast<int64_t>(box.width()) * box.height();
    for (int c = 0; c < 64; ++c) {
        // Scaled by the box's area and capped at 255, row and column values alternating. A sum of
        // 500 in a 40 x 40 box gives 500 * 640 / 1600 = 200. The box must not be empty, as its
        // area is the divisor.
        out[2 * c] = static_cast<float>(std::min<int64_t>(255, hsum[c] * 640 / area));
        out[2 * c + 1] = static_cast<float>(std::min<int64_t>(255, vsum[c] * 640 / area));
    }
}

// Type values of one line: the directions of the stroke ends on either side
// of each background pixel, packed as two digits (a digit above 7: none).
template <class Pixel, class Direction, class Set>
void lineTypes(int lo, int hi, Pixel pixel, Direction direction, Set set)
{
    struct Span {
        int start, end;
    };
    // A span opens at a black pixel with a direction and closes at a white one only if the pixel
    // before it has a direction. A stroke whose far edge was not traced therefore stays open
    // across the gap behind it, and that gap keeps 99.
    std::vector<Span> spans;
    bool inside = false;
    int s = 0;
    for (int x = lo; x <= hi; ++x) {
        if (!inside) {
            if (pixel(x) && direction(x)) {
                inside = true;
                s = x;
            }
        } else if (!pixel(x) && x > lo && direction(x - 1)) {
            spans.push_back({s, x - 1});
            inside = false;
        }
    }
    if (inside)
        spans.push_back({s, hi});
    for (int x = lo; x <= hi; ++x)
        set(x, 99);
    if (spans.empty())
        return;
    // Directions are stored from 1, digits count from 0. Before the first span the value is 90 +
    // (direction - 1), so a stored 3 gives 92: nothing on the left, 2 on the right.
    for (int x = lo; x < spans.front().start; ++x)
        set(x, direction(spans.front().start) + 89);
    // The mirror case: 10 * (direction - 1) + 9, so a stored 3 gives 29.
    for (int x = spans.back().end + 1; x <= hi; ++x)
        set(x, 10 * direction(spans.back().end) - 1);
    // Both sides known: stored 3 on the left and 7 on the right give 30 + 7 - 11 = 26, digits 2
    // and 6.
    for (size_t k = 0; k + 1 < spans.size(); ++k)
        for (int x = spans[k].end + 1; x < spans[k + 1].start; ++x)
            set(x, 10 * direction(spans[k].end) + direction(spans[k + 1].start) - 11);
}

// The digit 9 of an open side becomes -1, which matches no rule below.
int digit(int d) { return d < 0 || d > 7 ? -1 : d; }

void structure_direction_type(const uint8_t* image, const Box& box, const uint8_t* dir, const int32_t* mapX,
                              const int32_t* mapY, float* out)
{
    std::vector<int> htype(kSide * kSide, 99), vtype(kSide * kSide, 99);
    for (int y = box.top; y <= box.bottom; ++y)
        lineTypes(
            box.left, box.right, [&](int x) -> int { return px(image, x, y) != 0; },
            [&](int x) -> int { return px(dir, x, y); }, [&](int x, int t) { htype[y * kSide + x] = t; });
    for (int x = box.left; x <= box.right; ++x)
        lineTypes(
            box.top, box.bottom, [&](int y) -> int { return px(image, x, y) != 0; },
            [&](int y) -> int { return px(dir, x, y); }, [&](int y, int t) { vtype[y * kSide + x] = t; });
    // Counters A..D, then K, L, M, N, O, P, E, F, G, Q, S, T; 16 cells each.
    std::array<std::array<int, 16>, 16> count{};
    for (int i = 0; i < 80; ++i)
        for (int j = 0; j < 80; ++j) {
            const int x = mapX[j], y = mapY[i];
            if (px(image, x, y))
                continue;
            // Cells of 20 x 20 samples, numbered column by column: column 45, row 70 falls in 4 *
            // 2 + 3 = 11.
            const int cell = 4 * (j / 20) + (i / 20);
            const int h = htype[y * kSide + x], v = vtype[y * kSide + x];
            const int hl = digit(h / 10), hr = digit(h % 10), vu = digit(v / 10), vd = digit(v % 10);
            const bool up = vu == 0 || vu == 1 || vu == 7, down = vd == 3 || vd == 4 || vd == 5;
            // The rules overlap, and one pixel may raise several counters. Contours keep their ink
            // on the same side, so a pixel enclosed by an upright box usually sees 2 on its left,
            // 6 on its right, 0 above and 4 below.
            const bool rules[16] = {hl == 2 && up, (hl == 2 && down) || (hl == 3 && vd == 4), hr == 6 && up,
                                    (hr == 6 && down) || (hr == 5 && vd == 4), vu == 0, vu == 1, vu == 7, vd == 4,
                                    vd == 5, vd == 3, hl == 2, hl == 3, hl == 1, hr == 6, hr == 7, hr == 5};
            for (int g = 0; g < 16; ++g)
                count[g][cell] += rules[g];
        }
    for (int g = 0; g < 16; ++g)
        for (int cell = 0; cell < 16; ++cell) {
            // A cell has 400 samples, so a count can pass 255 and is capped. The first four groups
            // fill places 0 to 63, the other twelve 192 to 383; the distance features lie between
            // them.
            const float v = static_cast<float>(std::min(255, count[g][cell]));
            if (g < 4)
                out[16 * g + cell] = v;
            else
                out[192 + 16 * (g - 4) + cell] = v;
        }
}

} // namespace

// Angle of the line from the first point to the second, in whole degrees counted anticlockwise,
// with up as 90. The result runs from 0 to 360 inclusive: a slope just below level, such as dx 63
// and dy -1, gives 360 - 0. Equal points give 0.
int theta_tab_reverse(int x1, int y1, int x3, int y3)
{
    int dy = y1 - y3, dx = x3 - x1;
    // Both differences are halved together, which roughly keeps their ratio and brings them within
    // the table.
    while (std::abs(dy) > 63 || std::abs(dx) > 63) {
        dy /= 2;
        dx /= 2;
    }
    const auto& a = angleTable();
    if (dx > 0)
        return dy >= 0 ? a[dx][dy] : 360 - a[dx][-dy];
    if (dx < 0)
        return dy >= 0 ? 180 - a[-dx][dy] : 180 + a[-dx][-dy];
    return dy > 0 ? 90 : dy < 0 ? 270 : 0;
}

// Eight sectors of about 45 degrees, 0 pointing right, 2 up, 4 left and 6 down. The middle point
// plays no part. From (10, 20) to (10, 16) the angle is 90, hence 2.
int segment_direction(int x1, int y1, int, int, int x3, int y3)
{
    const int t = theta_tab_reverse(x1, y1, x3, y3);
    if (t <= 22 || t >= 338)
        return 0;
    if (t <= 66)
        return 1;
    if (t <= 111)
        return 2;
    if (t <= 157)
        return 3;
    if (t <= 201)
        return 4;
    if (t <= 247)
        return 5;
    if (t <= 291)
        return 6;
    return 7;
}

// A black pixel whose black neighbours form two or more separate groups gets a white neighbour
// filled to join them. Thin lines are thickened by this as well: inside a level line one pixel
// wide, left and right are two groups, and the pixel above is set.
void fill_unconnect_point(uint8_t* image, const int32_t* b)
{
    const Box box(b);
    // Pixels are only ever added, so the passes come to an end. The outermost rows and columns are
    // not examined, which keeps all eight neighbours inside the box.
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = box.top + 1; y < box.bottom; ++y)
            for (int x = box.left + 1; x < box.right; ++x) {
                if (!px(image, x, y))
                    continue;
                auto on = [&](int dx, int dy) { return px(image, x + dx, y + dy) != 0; };
                const bool p1 = on(-1, -1), p2 = on(0, -1), p3 = on(1, -1), p4 = on(1, 0), p5 = on(1, 1),
                           p6 = on(0, 1), p7 = on(-1, 1), p8 = on(-1, 0);
                // Counts the groups clockwise from the upper left, each neighbour counting only if
                // none before it touches it. Side neighbours also touch round a corner, so p4 does
                // not count beside p2.
                int c = p1 + (p2 && !p1) + (p3 && !p2) + (p4 && !p2 && !p3) + (p5 && !p4) + (p6 && !p5 && !p4) +
                        (p7 && !p6) + (p8 && !p7 && !p6);
                // The circle closes here: p8 touches p1 and p2, so the last group and the first
                // are one.
                if (c > 1 && p8 && (p1 || p2))
                    --c;
                if (c < 2)
                    continue;
                // The default serves diagonals. With only p1 and p5 black no rule applies and p2
                // is set; on the next pass the second rule sets p4, and the groups are joined.
                int fx = 0, fy = -1; // p2 unless a rule below applies
                if (!p2 && (p1 || p8) && (p3 || p4)) {
                    fx = 0, fy = -1;
                } else if (!p4 && (p2 || p3) && (p5 || p6)) {
                    fx = 1, fy = 0;
                } else if (!p6 && (p4 || p5) && (p7 || p8)) {
                    fx = 0, fy = 1;
                } else if (!p8 && (p2 || p1) && (p6 || p7)) {
                    fx = -1, fy = 0;
                }
                // The chosen neighbour may already be black when no rule applied; counting that as
                // a change would keep the loop running for ever.
                if (!px(image, x + fx, y + fy)) {
                    px(image, x + fx, y + fy) = 1;
                    changed = true;
                }
            }
    }
}

// Adds to each black pixel 4, 2, 16 or 8 for white on its left, right, top or bottom, the box's
// edge counting as white. Pixels must come in as 0 or 1: inner ones stay 1, and anything above 1
// is later taken for a border. A lone pixel becomes 31.
void boundary_point(uint8_t* image, const int32_t* b)
{
    const Box box(b);
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            if (!px(image, x, y))
                continue;
            if (x == box.left || !px(image, x - 1, y))
                px(image, x, y) |= 4;
            if (x == box.right || !px(image, x + 1, y))
                px(image, x, y) |= 2;
        }
    for (int x = box.left; x <= box.right; ++x)
        for (int y = box.top; y <= box.bottom; ++y) {
            if (!px(image, x, y))
                continue;
            if (y == box.top || !px(image, x, y - 1))
                px(image, x, y) |= 16;
            if (y == box.bottom || !px(image, x, y + 1))
                px(image, x, y) |= 8;
        }
}

void do_nonlinear_yamada(const uint8_t* image, const int32_t* b, int32_t* mapX, int32_t* mapY)
{
    const Box box(b);
    const int W = box.width(), H = box.height();
    std::vector<int> Lx(kSide * kSide, 0), Ly(kSide * kSide, 0);
    // Spacing of one line: how far apart the strokes around each pixel are.
    auto spacing = [](int lo, int hi, int whole, auto black, auto put) {
        std::vector<std::array<int, 2>> runs;
        for (int x = lo; x <= hi; ++x)
            if (black(x) && (x == lo || !black(x - 1))) {
                int e = x;
                while (e < hi && black(e + 1))
                    ++e;
                runs.push_back({x, e});
            }
        const int n = static_cast<int>(runs.size());
        if (n == 0) {
            for (int x = lo; x <= hi; ++x)
                put(x, 4 * whole);
            return;
        }
        for (int x = lo; x < runs[0][0]; ++x)
            put(x, 2 * whole);
        for (int x = runs[n - 1][1] + 1; x <= hi; ++x)
            put(x, 2 * whole);
        // In a gap the spacing is the distance between the centres of the strokes on either side.
        // Strokes at 2..3 and 8..9 give (8 + 9 - 2 - 3) / 2 = 6.
        for (int k = 0; k + 1 < n; ++k)
            for (int x = runs[k][1] + 1; x < runs[k + 1][0]; ++x)
                put(x, (runs[k + 1][0] + runs[k + 1][1] - runs[k][0] - runs[k][1]) / 2);
        // On an inner stroke it is the distance between the middles of the two gaps beside it. The
        // outer strokes have one neighbour only: the first measures start to start, the last end
        // to end.
        for (int k = 0; k < n; ++k) {
            int v;
            if (n == 1)
                v = 2 * whole;
            else if (k == 0)
                v = runs[1][0] - runs[0][0];
            else if (k == n - 1)
                v = runs[n - 1][1] - runs[n - 2][1];
            else
                v = (runs[k][1] + runs[k + 1][0] - runs[k][0] - runs[k - 1][1]) / 2;
            for (int x = runs[k][0]; x <= runs[k][1]; ++x)
                put(x, v);
        }
    };
    for (int y = box.top; y <= box.bottom; ++y)
        spacing(box.left, box.right, W, [&](int x) { return px(image, x, y) != 0; },
                [&](int x, int v) { Lx[y * kSide + x] = static_cast<int16_t>(v); });
    for (int x = box.left; x <= box.right; ++x)
        spacing(box.top, box.bottom, H, [&](int y) { return px(image, x, y) != 0; },
                [&](int y, int v) { Ly[y * kSide + x] = static_cast<int16_t>(v); });
    std::array<float, kSide> hx{}, hy{};
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            const int lx = Lx[y * kSide + x], ly = Ly[y * kSide + x];
            // Leaves out pixels with almost nothing around them. In a square box an empty row
            // gives 4 * W and a margin in the column 2 * W, which together reach the limit; two
            // margins, 4 * W, still count.
            if (lx + ly >= 6 * W || lx <= 0 || ly <= 0)
                continue;
            // The closer spacing of the two directions decides: a margin gives 0.5, strokes half a
            // box apart give 2.
            const float rho = std::max(static_cast<float>(W) / static_cast<float>(lx),
                                       static_cast<float>(H) / static_cast<float>(ly));
            hx[x] += rho;
            hy[y] += rho;
        }
    auto place = [](const std::array<float, kSide>& h, int lo, int hi, int32_t* map) {
        float sum = 0.0f;
        for (int x = lo; x <= hi; ++x)
            sum += h[x];
        // Each of the 80 samples stands for an equal share of the density, so crowded columns or
        // rows are sampled more often and sparse ones may be skipped. The first sample is always
        // lo, and the positions never decrease.
        const float q = sum / 80.0f;
        // No density at all, as in a blank square box: the samples are spread evenly. The 0.001
        // keeps a product just under a whole number from losing a pixel.
        if (q == 0.0f) {
            const float step = static_cast<float>(hi - lo + 1) / 80.0f;
            for (int i = 0; i < 80; ++i)
                map[i] = lo + static_cast<int32_t>(static_cast<float>(i) * step + 0.001);
            return;
        }
        float acc = 0.0f;
        int i = 0;
        for (int x = lo; x <= hi && i < 80; ++x) {
            acc += h[x];
            // One position can take several samples: where a column adds three shares at once,
            // about three indices point to it.
            while (i < 80 && static_cast<double>(acc) >= static_cast<double>(static_cast<float>(i) * q) - 0.001)
                map[i++] = x;
        }
        for (; i < 80; ++i) // rounding can leave the last index short of the sum
            map[i] = hi;
    };
    place(hx, box.left, box.right, mapX);
    place(hy, box.top, box.bottom, mapY);
}

// Changes the image in place and writes 384 floats to out: 64 of the direction types, 128
// distances, then the other 192 types. The order of the calls matters, as each step reads what the
// earlier ones left in the image or the direction plane.
void feature_extraction_exp2(uint8_t* image, const int32_t* b, float* out)
{
    const Box box(b);
    fill_unconnect_point(image, b);
    boundary_point(image, b);
    std::vector<std::array<int, 2>> points;
    std::vector<Contour> contours;
    points.reserve(1024);
    boundary_following(image, box, points, contours);
    std::vector<uint8_t> dir(kSide * kSide, 0);
    contour_direction(dir.data(), points, contours);
    std::array<int32_t, kSide> mapX{}, mapY{};
    do_nonlinear_yamada(image, b, mapX.data(), mapY.data());
    pixel_distance_xy_length(image, box, dir.data(), mapX.data(), mapY.data(), out + 64);
    structure_direction_type(image, box, dir.data(), mapX.data(), mapY.data(), out);
}
