// Character shape tests and their pixel toolbox.
#include "libs/glyphon/Kernel/classify/ShapeTests.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/SymbolRules.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Running total: the fills only add to it, so whoever wants the count of one fill sets it to 0
// first, as get_local_area does.
int NumberOfConnectivePixel = 0;

namespace {

constexpr int kSide = RECOG_MAP_STRIDE; // 200 rows and columns

bool inside(int row, int column) { return row >= 0 && row < kSide && column >= 0 && column < kSide; }

uint8_t& at(uint8_t* image, int row, int column) { return image[row * kSide + column]; }

// Reads outside the area answer 0, and put drops writes there, so scans may step past an edge
// without a check of their own.
uint8_t pixel(const uint8_t* image, int row, int column)
{
    return inside(row, column) ? image[row * kSide + column] : 0;
}

void put(uint8_t* image, int row, int column, uint8_t value)
{
    if (inside(row, column))
        at(image, row, column) = value;
}

// Depth-first fill with an explicit work list: each frame remembers which of
// its neighbours comes next, so pixels are visited in the order a recursive
// fill would visit them, without a call per pixel.
template <size_t N>
void fill(uint8_t* image, int row, int column, const int (&steps)[N][2])
{
    // A start that is outside, white or already cleared leaves image and counter as they are,
    // which is how get_local_area comes to answer 0.
    if (!inside(row, column) || at(image, row, column) != 1)
        return;
    struct Frame {
        int row, column;
        size_t next;
    };
    std::vector<Frame> work;
    work.reserve(256);
    ++NumberOfConnectivePixel;
    // A pixel is cleared when it is pushed, not when it is popped, so no neighbour can push it
    // again. The list thus holds at most one frame per pixel, 40000 in all, and the count is
    // exact.
    at(image, row, column) = 0;
    work.push_back({row, column, 0});
    while (!work.empty()) {
        Frame& f = work.back();
        if (f.next == N) {
            work.pop_back();
            continue;
        }
        const int r = f.row + steps[f.next][0], c = f.column + steps[f.next][1];
        // The frame moves on before the push_back below, since growing the vector can invalidate
        // f; after the push f is not touched again.
        ++f.next;
        if (!inside(r, c) || at(image, r, c) != 1)
            continue;
        ++NumberOfConnectivePixel;
        at(image, r, c) = 0;
        work.push_back({r, c, 0});
    }
}

constexpr int kFour[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr int kEight[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// A 200 x 200 expanded image.
struct Expanded {
    // Starts all 0, so pixels the decoding does not write read as white. Assigning px copies the
    // pixels, which lets a test keep an untouched map beside one that its fills use up.
    std::vector<uint8_t> px = std::vector<uint8_t>(RECOG_MAP_BYTES, 0);
    uint8_t* data() { return px.data(); }
};

// Box of a freshly decoded work image.
struct Box {
    int L, T, R, B;
};

// Decodes a page rectangle at its own size into image; false when the
// decoding refuses it or gives an image the expanded area cannot hold.
bool decodeRect(OCR_PAGE_IMAGE* page, int left, int top, int right, int bottom, OCR_CHAR_IMAGE* image)
{
    if (seg_rectangle_decode(page, left, top, right, bottom, image, 0) != 1)
        return false;
    const OCR_COORDINATE& c = image->coord;
    // Row 199 must stay free: remove_noise_around_image moves the last row one down, so a box
    // ending at row 198 is the lowest that keeps all its rows.
    return c.left >= 0 && c.left <= c.right && c.bottom >= 0 && c.right < kSide - 1 && c.bottom < kSide - 1;
}

Box expand(const OCR_CHAR_IMAGE* image, Expanded& into)
{
    cut_decode(image, into.data());
    return {image->coord.left, 0, image->coord.right, image->coord.bottom};
}

// Page box checks shared by the slash tests: a thin stroke of about one run a row.
bool thinStroke(const seg_component* c)
{
    const int H = c->oy2 - c->oy1 + 1, W = c->ox2 - c->ox1 + 1;
    // Percentages round down: 24 runs on 20 rows give 120 and pass, 25 give 125 and fail. An empty
    // box passes here with 100 but is rejected by its density of 100.
    const long long runsPerHeight = H < 1 ? 100 : static_cast<long long>(c->nRun) * 100 / H;
    const long long density = (H < 1 || W < 1) ? 100 : static_cast<long long>(c->nPixel) * 100 / (static_cast<long long>(H) * W);
    return runsPerHeight <= 120 && density <= 50;
}

bool slashIn(OCR_PAGE_IMAGE* page, int left, int top, int right, int bottom)
{
    OCR_CHAR_IMAGE image{};
    if (!decodeRect(page, left, top, right, bottom, &image))
        return false;
    int pattern = 0;
    DetectSlashPattern(&image, &pattern);
    return pattern == 1;
}

// White pixels from (row, from) stepping by `step` up to the first black
// pixel or the end of the box [L, R].
int whiteRun(const uint8_t* image, int row, int from, int step, int L, int R)
{
    // An all-white row runs to the far side and gives the full box width; 0 means black right at
    // the start.
    int n = 0;
    for (int c = from; c >= L && c <= R && pixel(image, row, c) == 0; c += step)
        ++n;
    return n;
}

} // namespace

extern "C" {

// Any non-zero byte becomes 0 and only 0 becomes 1. Pixels outside the box keep their value, so a
// margin that was 0 stays 0 and a later fill of the background cannot leave the box.
void invert_expanded_image(uint8_t* image, int L, int T, int R, int B)
{
    for (int r = std::max(T, 0); r <= std::min(B, kSide - 1); ++r)
        for (int c = std::max(L, 0); c <= std::min(R, kSide - 1); ++c)
            at(image, r, c) = at(image, r, c) == 0 ? 1 : 0;
}

void mark_4_connective_pixel(uint8_t* image, int row, int column) { fill(image, row, column, kFour); }

void mark_8_connective_pixel(uint8_t* image, int row, int column) { fill(image, row, column, kEight); }

int get_local_area(uint8_t* image, int row, int column)
{
    NumberOfConnectivePixel = 0;
    mark_4_connective_pixel(image, row, column);
    return NumberOfConnectivePixel;
}

// Relies on a box decoded with one spare column at its left: ink 4-connected to that column
// reaches in from outside and is wiped before the column is dropped. B is not changed although the
// last row now lies at B + 1, so a caller without a spare row at the bottom adds the one itself,
// as DetectSlashPattern does.
void remove_noise_around_image(uint8_t* image, int* L, int* T, int* R, int* B)
{
    (void)R;
    NumberOfConnectivePixel = 0;
    for (int r = *T; r <= *B; ++r)
        mark_4_connective_pixel(image, r, *L);
    // The last row moves into the row after the box; at the area's edge it
    // has nowhere to go and is dropped.
    const int first = std::max(*T, 0);
    // Bottom row first, as each copy overwrites the row below; going downwards would smear the top
    // row over the whole box.
    for (int r = std::min(*B, kSide - 2); r >= first; --r)
        std::memcpy(image + (r + 1) * kSide, image + r * kSide, kSide);
    if (inside(*T, 0))
        std::memset(image + *T * kSide, 0, kSide);
    *L += 1;
    *T += 1;
}

// Uses up the image unless it returns early: the box is inverted, the mask is cut into it and the
// hole is filled away. Pass a copy if the pixels are needed later.
int get_area_of_hole_by_mask(uint8_t* image, int L, int T, int R, int B)
{
    const int cx = (L + R) / 2, cy = (T + B) / 2;
    for (int r = cy - 1; r <= cy + 1; ++r)
        for (int c = cx - 1; c <= cx + 1; ++c)
            if (pixel(image, r, c) == 1)
                return 0;
    invert_expanded_image(image, L, T, R, B);
    const int W = R - L + 1, H = B - T + 1, m = std::min(W, H) / 2;
    for (int c = L; c <= R; ++c) {
        put(image, T, c, 0);
        put(image, B, c, 0);
    }
    for (int r = T + m; r <= B - m; ++r) {
        put(image, r, L, 0);
        put(image, r, R, 0);
    }
    // The diagonals cut off the four corners: in an 11 x 11 box m is 5 and the first runs from row
    // 5, column 0 to row 0, column 5. Their zeros touch only at corners, which stops a 4-connected
    // fill but would not stop an 8-connected one.
    for (int k = 0; k <= m; ++k) {
        put(image, T + m - k, L + k, 0);
        put(image, T + m - k, R - k, 0);
        put(image, B - m + k, L + k, 0);
        put(image, B - m + k, R - k, 0);
    }
    return get_local_area(image, cy, cx);
}

// Scores ring against ticks, mostly from the white areas of the box. The larger total wins and a
// tie goes to the ticks; sure means that one side got no point at all. The results are written
// only when the return is 1, and either pointer may be null.
int distinguish_circle_from_quote(OCR_PAGE_IMAGE* page, const OCR_COORDINATE* rect, int* isCircle, int* isSure)
{
    if (!rect || rect->right - rect->left <= 2 || rect->bottom - rect->top <= 2)
        return 0;
    OCR_CHAR_IMAGE image{};
    // The extra column at the left gives noise removal its starting edge; the extra row below is
    // where the downward move puts the mark's last row.
    if (!decodeRect(page, rect->left - 1, rect->top, rect->right, rect->bottom + 1, &image))
        return 0;
    Expanded first, second;
    Box x = expand(&image, first);
    remove_noise_around_image(first.data(), &x.L, &x.T, &x.R, &x.B);
    second.px = first.px;
    invert_expanded_image(second.data(), x.L, x.T, x.R, x.B);

    const int cx = (x.L + x.R) / 2, cy = (x.T + x.B) / 2;
    const bool centreWhite = pixel(second.data(), cy, cx) == 1;
    // Each fill clears what it counts, so white shared by several corners goes to the first one
    // asked and the others get 0. The centre is asked last: a count above 0 there means that no
    // corner reached it, so it is enclosed.
    const int a = get_local_area(second.data(), x.T, x.L);
    const int b = get_local_area(second.data(), x.B, x.R);
    const int c = get_local_area(second.data(), x.B, x.L);
    const int d = get_local_area(second.data(), x.T, x.R);
    int h = get_local_area(second.data(), cy, cx);
    if (centreWhite && h <= 0) { // an open ring: its inside leaks to a corner
        // The corner fills have used up second, so the mask gets a fresh copy of first, not
        // inverted, because get_area_of_hole_by_mask inverts it itself.
        second.px = first.px;
        h = get_area_of_hole_by_mask(second.data(), x.L, x.T, x.R, x.B);
    }

    int circle = 0, quote = 0;
    const int W = x.R - x.L + 1, H = x.B - x.T + 1, area = W * H;
    // Sides of 8 and 12 give exactly 150 and no points; 8 and 13 give 162 and two for the ticks.
    if (std::max(W, H) * 100 / std::min(W, H) > 150)
        quote += 2;
    const int p = a + b, q = c + d;
    (p < q ? circle : quote) += 1;
    (std::abs(p - q) * 100 / std::max(p + q, 1) <= 9 ? circle : quote) += 2;
    ((a + b + c + d) * 100 / area <= 24 ? circle : quote) += 2;
    if (h > 0) {
        const int hole = h * 100 / area;
        // The ticks can collect at most 2 + 1 + 2 + 2 = 7, so a hole over 15 percent, worth 8,
        // decides for the ring whatever else was found.
        circle += hole > 15 ? 8 : hole > 10 ? 6 : hole > 5 ? 4 : 2;
    }
    if (isCircle)
        *isCircle = circle > quote ? 1 : 0;
    if (isSure)
        *isSure = (circle == 0 || quote == 0) ? 1 : 0;
    return 1;
}

int calculate_background_information(OCR_PAGE_IMAGE* page, const OCR_COORDINATE* rect, int out[4])
{
    if (!rect || !out || rect->right - rect->left <= 2 || rect->bottom - rect->top <= 2)
        return 0;
    OCR_CHAR_IMAGE image{};
    if (!decodeRect(page, rect->left - 1, rect->top, rect->right, rect->bottom + 1, &image))
        return 0;
    Expanded map;
    const Box x = expand(&image, map);
    invert_expanded_image(map.data(), x.L, x.T, x.R, x.B);
    const int boxArea = (x.R - x.L + 1) * (x.B - x.T + 1);
    int regions = 0, sum = 0, largest = 0;
    for (int r = x.T; r <= x.B; ++r)
        for (int c = x.L; c <= x.R; ++c)
            if (pixel(map.data(), r, c) == 1) {
                // The fill clears the region it measures, so the scan meets each region only once.
                const int area = get_local_area(map.data(), r, c);
                ++regions;
                sum += area;
                largest = std::max(largest, area);
            }
    // A box of 100 pixels with white regions of 30 and 10 gives 2, 40, 20 and 30. Without any
    // white all four are 0, and the mean skips its division by the region count.
    out[0] = regions;
    out[1] = sum * 100 / boxArea;
    out[2] = regions ? sum * 100 / (regions * boxArea) : 0;
    out[3] = largest * 100 / boxArea;
    return 1;
}

void DetectSlashPattern(const OCR_CHAR_IMAGE* image, int* pattern)
{
    *pattern = 0;
    const OCR_COORDINATE& k = image->coord;
    if (k.left < 0 || k.left > k.right || k.bottom < 0 || k.right >= kSide || k.bottom >= kSide - 1)
        return;
    Expanded map;
    Box x = expand(image, map);
    remove_noise_around_image(map.data(), &x.L, &x.T, &x.R, &x.B);
    // Follows the last row, which noise removal has just moved down by one.
    x.B += 1;
    const uint8_t* m = map.data();

    // The stroke must reach the rightmost column in the upper third and, in the next search, the
    // leftmost column in the lower third. With x.B at 30, rows 0 to 9 and 21 to 30 qualify.
    int top = -1;
    for (int r = 0; r <= x.B / 3; ++r)
        if (pixel(m, r, x.R) == 1) {
            top = r;
            break;
        }
    if (top < 0 || top >= x.B / 3)
        return;
    int bottom = -1;
    for (int r = x.B; r >= x.B - x.B / 3; --r)
        if (pixel(m, r, x.L) == 1) {
            bottom = r;
            break;
        }
    if (bottom < 0 || bottom <= x.B - x.B / 3)
        return;

    const int mid = (top + bottom) / 2;
    // For a stroke rising to the right, the white at the left shrinks from top to middle and the
    // white at the right shrinks from bottom to middle. Both must still be above 0 in the middle
    // row, so a stroke touching a side there fails.
    const int lTop = whiteRun(m, top, x.L, 1, x.L, x.R);
    const int lMid = whiteRun(m, mid, x.L, 1, x.L, x.R);
    const int rMid = whiteRun(m, mid, x.R, -1, x.L, x.R);
    const int rBot = whiteRun(m, bottom, x.R, -1, x.L, x.R);
    // Refuses a middle row that hugs one side: with W of 20 the limits are 5 and 12, so 4 white
    // pixels on one side and 13 on the other end the test.
    const int W = x.R - x.L + 1, quarter = W / 4, threeFifths = 3 * W / 5;
    if ((lMid < quarter && rMid > threeFifths) || (rMid < quarter && lMid > threeFifths))
        return;
    *pattern = (lTop > lMid && lMid > 0 && rBot > rMid && rMid > 0) ? 1 : 0;
}

int BeSlashCharacter(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    // Only a character made of exactly one component goes on, and the cheap count test comes
    // before the decoding.
    if (!ch || !ch->lpCpnt || ch->lpCpnt->lpNext)
        return 0;
    if (!thinStroke(ch->lpCpnt))
        return 0;
    const OCR_COORDINATE& r = ch->ori_coord;
    if (r.right - r.left <= 2 || r.bottom - r.top <= 2)
        return 0;
    return slashIn(page, r.left - 1, r.top, r.right, r.bottom) ? 1 : 0;
}

int BeSlashComponent(OCR_PAGE_IMAGE* page, seg_component* component)
{
    if (!component || component->ox2 - component->ox1 <= 2 || component->oy2 - component->oy1 <= 2)
        return 0;
    if (!thinStroke(component))
        return 0;
    // The extra column at the left is the one that noise removal in DetectSlashPattern starts from
    // and then drops.
    return slashIn(page, component->ox1 - 1, component->oy1, component->ox2, component->oy2) ? 1 : 0;
}

int Detect_Il1(OCR_PAGE_IMAGE* page, const OCR_COORDINATE* rect)
{
    if (!rect || rect->right - rect->left <= 2 || rect->bottom - rect->top <= 2)
        return 0;
    OCR_CHAR_IMAGE image{};
    if (!decodeRect(page, rect->left - 1, rect->top, rect->right, rect->bottom, &image))
        return 0;
    const int cy = (image.coord.top + image.coord.bottom) / 2;
    const int W = image.coord.right - image.coord.left + 1;
    // Row cy - 1 is read next and would otherwise lie above the image.
    if (cy < 1)
        return 0;
    const int rMax = std::max(get_right_PBA(cy - 1, &image), get_right_PBA(cy + 1, &image));
    int minL = W, minR = W;
    for (int r = 0; r < cy; ++r) {
        minL = std::min(minL, get_left_PBA(r, &image));
        minR = std::min(minR, get_right_PBA(r, &image));
    }
    // Tested first, so 49 wins when both conditions hold. With rMax 9 the half is 4: minR 5
    // answers 49, minR 4 goes on to the next test.
    if (rMax / 2 < minR)
        return 49;
    // For W of 24 the limit is 4, so minL + minR may be 3 at most.
    if (minL + minR < W / 6)
        return 73;
    return 0;
}

int BeColonCharacter(void* unused, const OCR_CHAR* ch)
{
    (void)unused;
    if (!ch)
        return 0;
    const int w = ch->nWidth, h = ch->nHeight;
    if (2 * h < 3 * w)
        return 0;
    const seg_component* one = ch->lpCpnt;
    if (!one || !one->lpNext || one->lpNext->lpNext)
        return 0;
    const seg_component* upper = one;
    const seg_component* lower = one->lpNext;
    // The component list is not taken to run from top to bottom, so the two are put in order by
    // their upper edge.
    if (lower->y1 < upper->y1)
        std::swap(upper, lower);
    const int mid = (ch->coord.top + ch->coord.bottom) / 2;
    if (upper->y2 > mid || lower->y1 < mid)
        return 0;
    // For w of 10 and h of 30 the two dots may differ by at most 3 in width and 5 in height.
    if (std::abs((upper->x2 - upper->x1) - (lower->x2 - lower->x1)) > w / 3)
        return 0;
    return std::abs((upper->y2 - upper->y1) - (lower->y2 - lower->y1)) <= h / 6 ? 1 : 0;
}

int GetCheckPoints(const int* A, const int* B, int first, int last, int points[5])
{
    if (first > last)
        return 0;
    const int minA = *std::min_element(A + first, A + last + 1);
    // Both loops end without a bound check because minA occurs in the range. Their middle is the
    // bow's centre: first and last minimum at rows 12 and 18 give 15.
    int s = first;
    while (A[s] > minA)
        ++s;
    int e = last;
    while (A[e] > minA)
        --e;
    const int c = (s + e) / 2;
    // For rows 0 to 30 t is 10: c must lie in rows 10 to 20, p1 in 0 to 10 and p2 in 20 to 30.
    const int t = (last - first) / 3;
    if (c < first + t || c > last - t)
        return 0;
    int p1 = c;
    // Equal values move p1 on, so it ends at the minimum farthest from c; p2 does the same
    // downwards.
    for (int r = c; r >= first; --r)
        if (B[r] <= B[p1])
            p1 = r;
    if (p1 > first + t)
        return 0;
    int p2 = c;
    for (int r = c; r <= last; ++r)
        if (B[r] <= B[p2])
            p2 = r;
    if (p2 < last - t)
        return 0;
    // The in-between rows step one row further out; on a profile of a few
    // rows that step would leave it, so they stay on its ends.
    points[0] = p1;
    // With p1 at 0, c at 15 and p2 at 30 the five rows are 0, 6, 15, 23 and 30.
    points[1] = std::max((p1 + c) / 2 - 1, first);
    points[2] = c;
    points[3] = std::min((c + p2) / 2 + 1, last);
    points[4] = p2;
    return 1;
}

// Samples both side profiles at five rows and accepts a single long stroke whose sides bend the
// same way. The value in kind has a meaning only when the return is 1.
int BeParenthesisCharacter(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int* kind)
{
    if (!ch || !kind)
        return 0;
    const int h = ch->nHeight, w = ch->nWidth;
    if (h <= 0 || w <= 0 || 2 * std::max(h, w) < 3 * std::min(h, w))
        return 0;
    const seg_component* c = ch->lpCpnt;
    if (!c || c->lpNext)
        return 0;
    const bool lying = h <= w;
    if (!lying && c->nRun * 100 / h > 110)
        return 0;
    OCR_CHAR_IMAGE image{};
    const OCR_COORDINATE& r = ch->ori_coord;
    if (!decodeRect(page, r.left - 1, r.top, r.right, r.bottom, &image))
        return 0;
    if (lying) {
        // A lying shape is turned upright so that one set of profile checks serves both; from here
        // on only h and w tell them apart.
        if (cch_rotate_image(CCH_ROTATE_CCW, &image) != 1)
            return 0;
        float runs = 0.0f;
        Mid_get_cross_cnt_V(image.bits, 0, image.coord.bottom, image.row_bytes, image.coord.right / 8, &runs);
        if (runs > 1.1f)
            return 0;
    }
    *kind = -1;
    // The profiles below have 200 entries, so the last row is held to index 199.
    const int top = image.coord.top, bottom = std::min(image.coord.bottom, kSide - 1);
    int PL[kSide] = {}, PR[kSide] = {};
    for (int y = top; y <= bottom; ++y) {
        PL[y] = get_left_PBA(y, &image);
        PR[y] = get_right_PBA(y, &image);
    }
    const int m = (top + bottom) / 2;
    int p[5];
    // Steps between sample rows must not grow from the end of the bow to its middle: values 6, 2,
    // 0 give steps 4 and 2 and pass, while 6, 4, 0 give 2 and 4 and fail.
    const auto pairHolds = [](int first, int second, bool strictSecond) {
        return first > 0 && (strictSecond ? second > 0 : second >= 0) && first >= second;
    };
    // A smaller left value in the middle row makes the left profile the bow, for kind 1 upright or
    // 0 lying. The other branch swaps the profiles, gives 3 or 2, and also accepts an inner step
    // of 0.
    if (PL[m] < PR[m]) {
        if (GetCheckPoints(PL, PR, top, bottom, p)) {
            const int l0 = PL[p[0]], l1 = PL[p[1]], l2 = PL[p[2]], l3 = PL[p[3]], l4 = PL[p[4]];
            const int r0 = PR[p[0]], r1 = PR[p[1]], r2 = PR[p[2]], r3 = PR[p[3]], r4 = PR[p[4]];
            if (pairHolds(l0 - l1, l1 - l2, true) && pairHolds(l4 - l3, l3 - l2, true) &&
                pairHolds(r1 - r0, r2 - r1, true) && pairHolds(r3 - r4, r2 - r3, true))
                *kind = h >= w ? 1 : 0;
        }
    } else if (GetCheckPoints(PR, PL, top, bottom, p)) {
        const int l0 = PL[p[0]], l1 = PL[p[1]], l2 = PL[p[2]], l3 = PL[p[3]], l4 = PL[p[4]];
        const int r0 = PR[p[0]], r1 = PR[p[1]], r2 = PR[p[2]], r3 = PR[p[3]], r4 = PR[p[4]];
        if (pairHolds(l1 - l0, l2 - l1, false) && pairHolds(l3 - l4, l2 - l3, false) &&
            pairHolds(r0 - r1, r1 - r2, false) && pairHolds(r4 - r3, r3 - r2, false))
            *kind = h < w ? 2 : 3;
    }
    return *kind >= 0 ? 1 : 0;
}

void Display_Image_by_ASCII(const uint8_t* image, int L, int T, int R, int B, const OCR_COORDINATE* rect,
                            int isCircle)
{
    std::string text;
    // Prints from the area's corner to one row and column past the box, with 'x' for white outside
    // the box and '.' for white inside it.
    for (int r = 0; r <= std::min(B + 1, kSide - 1); ++r) {
        for (int c = 0; c <= std::min(R + 1, kSide - 1); ++c) {
            const bool inBox = r >= T && r <= B && c >= L && c <= R;
            text += pixel(image, r, c) == 1 ? (isCircle ? 'O' : '@') : (inBox ? '.' : 'x');
        }
        text += "\r\n";
    }
    text += "\r\n";
    if (rect) {
        char tail[96];
        std::snprintf(tail, sizeof tail, "(%4d, %4d)\n(%4d, %4d)\n%s", rect->left, rect->top, rect->right,
                      rect->bottom, isCircle ? "Circle" : "Quote");
        text += tail;
    }
    ErrorMessage(" Image \n %s", text.c_str());
}

void display_character_image_by_ASCII(const OCR_CHAR_IMAGE* image, const OCR_COORDINATE* rect)
{
    const OCR_COORDINATE& k = image->coord;
    // A box may end at row 199 here, as no row gets moved.
    if (k.left < 0 || k.left > k.right || k.bottom < 0 || k.right >= kSide || k.bottom >= kSide)
        return;
    Expanded map;
    const Box x = expand(image, map);
    Display_Image_by_ASCII(map.data(), x.L, x.T, x.R, x.B, rect, 1);
}

} // extern "C"
