// The English checker: topology trace, contour features, matching against
// the loaded statistics and the rules that separate look-alike answers.
#include "libs/glyphon/Kernel/classify/EnglishChecker.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/ClassifierStartup.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ocr::oecr {

namespace {

// The loaded statistics (empty while the checker is off).
struct Tables {
    bool loaded = false;
    FeatureSet set;
};

// Built on first use, so it exists before whichever function asks for it first.
Tables& tables()
{
    static Tables t;
    return t;
}

// Working state of one check, named as the checker's developers named it.
struct Check {
    const OCR_CHAR_IMAGE* img = nullptr; // cch_oecr_img
    // L and R are the first and last pixel columns and B the last row, all inclusive; W is R - L,
    // one less than the width in pixels.
    int L = 0, R = 0, B = 0, W = 0;
    // Yes/no features, numbered from 1 as cut_char_match reads them. Their meaning depends on the
    // cluster.
    int contour[OECR_ROW_BYTES] = {};
    // A negative cluster means the shape was refused and has no answer.
    int cluster = -1, two_part = 0;
    // Set to 1 where a trace stayed inside the image: 1 upper left, 3 upper right, 4 lower left, 6
    // lower right. Entries 2 and 5 tell that ink was met straight below A and straight above B.
    int loci[8] = {};
    int Ax = 0, Ay = 0, Bx = 0, By = 0;
    int upper_bar = 0, center_bar = 0, lower_bar = 0;
    int Median_pt = 0, Uempty = 0, Lempty = 0;
    int cch_gap_NW = 0, cch_gap_NE = 0, cch_gap_Ay = 0, cch_G_mark = 0;

    // Byte map pixel; everything outside the image is white.
    bool black(int c, int r) const
    {
        if (c < L || c > R || r < 0 || r > B)
            return false;
        return recog_image[RECOG_MAP_STRIDE * r + c] != 0;
    }
    const uint8_t* row(int r) const { return img->bits + static_cast<long>(r) * img->row_bytes; }
    int lastByte() const { return R / 8; }

    int gap_L(int r) const
    {
        // White pixels before the first ink of a row. The highest bit is the leftmost pixel: with
        // L = 2, a first set byte 0x20 at index 1 means column 10 and a gap of 8. An empty row
        // gives a value larger than W.
        const int empty = 8 * (R / 8 + 1) - L;
        if (r < 0 || r > B)
            return empty;
        const uint8_t* p = row(r);
        for (int i = 0; i <= lastByte(); ++i)
            if (p[i])
                return 8 * i + std::countl_zero(p[i]) - L;
        return empty;
    }
    int gap_R(int r) const
    {
        if (r < 0 || r > B)
            return R + 1;
        // Mirror of gap_L: with R = 20, the byte 0x20 at index 2 puts the last ink in column 18, a
        // gap of 2.
        const uint8_t* p = row(r);
        for (int i = lastByte(); i >= 0; --i)
            if (p[i])
                return R - (8 * i + 7 - std::countr_zero(p[i]));
        return R + 1;
    }
    int H_crossing_count(int r, int c0, int c1) const
    {
        // Counts black runs: one for a black start, plus one for each change from white to black.
        int n = black(c0, r) ? 1 : 0;
        for (int c = c0; c < c1; ++c)
            if (!black(c, r) && black(c + 1, r))
                ++n;
        return n;
    }
    int V_crossing_count(int c, int r0, int r1) const
    {
        int n = black(c, r0) ? 1 : 0;
        for (int r = r0; r < r1; ++r)
            if (!black(c, r) && black(c, r + 1))
                ++n;
        return n;
    }
    int max_H_CNT(int m0, std::initializer_list<int> rows)
    {
        // m0 is the least result. The three flags form a scale, so a maximum of 3 sets 22 and 23
        // but not 21.
        int M = m0;
        for (int r : rows)
            M = std::max(M, H_crossing_count(r, L, R));
        contour[21] = M >= 4;
        contour[22] = M >= 3;
        contour[23] = M >= 2;
        return M;
    }
    void contour_oriention(int d, int i, int t)
    {
        // Two flags hold three cases: with t = 1, a difference of 3 gives 1 and 1, a difference of
        // 0 gives 0 and 1, and -3 gives 0 and 0.
        contour[i] = d > t;
        contour[i + 1] = d >= -t;
    }

    int cut_partition();
    void cut_char_loci();
    void set_point_A(int a, int g);
    void set_point_B(int a, int g);
    void threeRuns(int r, int& e1, int& s2, int& s3) const;
    void cut_char_contour();
    void calculate_contour(int s);
    void other_cluster();
    int cut_char_match(int symbolsOff, int tolerance, int& answer) const;
    int cut_separate_fuzzy_set(int answer) const;
    int check_hk() const;
    int tailTest(int answer) const;
    int stemTest() const;
    int peakTest() const;
    void shape();
};

// Looks for a band of empty rows that splits the image. Bit 2 says the band starts in the upper
// half, bit 1 that ink resumes at or below the middle. With B = 20, ink in rows 0 to 3 and 7 to 20
// gives 2, while ink in rows 0 to 12 and 16 to 20 gives 1. No band gives 0.
int Check::cut_partition()
{
    Uempty = Lempty = 0;
    int result = 0;
    const int h = B / 2;
    auto empty = [&](int r) {
        const uint8_t* p = row(r);
        for (int i = 0; i <= lastByte(); ++i)
            if (p[i])
                return false;
        return true;
    };
    int r0 = 0;
    while (r0 <= B && !empty(r0))
        ++r0;
    if (r0 > B)
        return 0;
    if (r0 <= h)
        result += 2;
    // Last ink row of the upper part; it is -1 when row 0 is empty, which cut_char_contour clamps
    // later.
    Uempty = r0 - 1;
    if (r0 >= B)
        return result;
    int r1 = r0;
    while (r1 <= B && empty(r1))
        ++r1;
    if (r1 > B)
        return result;
    if (r1 >= h)
        result += 1;
    Lempty = r1;
    return result;
}

// Columns of the first three black runs of row r from L (R where missing).
void Check::threeRuns(int r, int& e1, int& s2, int& s3) const
{
    // The scans stop at R, so a run beginning only in that column counts as missing.
    int c = L;
    while (c < R && !black(c, r))
        ++c;
    while (c < R && black(c, r))
        ++c;
    e1 = c;
    while (c < R && !black(c, r))
        ++c;
    s2 = c;
    while (c < R && black(c, r))
        ++c;
    while (c < R && !black(c, r))
        ++c;
    s3 = c;
}

// Places A in the white space under the top stroke, where a is the first row at the centre column
// that is no longer ink. Ay = 0 means there is no such space and no upper trace is made.
void Check::set_point_A(int a, int g)
{
    if (a < B / 2) {
        Ay = std::min(a + g, B);
        if (black(Ax, Ay))
            Ay = 0;
    } else if (a < (2 * B) / 3) {
        // The centre stroke reaches below the middle, so a row a quarter down is examined instead.
        // Two runs there put A between them; one run means a plain stem without an inside.
        int e1 = 0, s2 = 0, s3 = 0;
        threeRuns(B / 4, e1, s2, s3);
        if (s2 == R) {
            Ax = (L + R) / 2;
            Ay = 0;
        } else if (s3 == R) {
            Ax = (e1 + s2) / 2;
            Ay = B / 4;
        } else {
            Ax = (L + R) / 2;
            Ay = std::min(a + g, B);
            if (black(Ax, Ay))
                Ay = 0;
        }
    } else {
        Ax = (L + R) / 2;
        Ay = 0;
    }
}

// Mirror of set_point_A from the bottom edge; here By = B is the mark for no lower trace.
void Check::set_point_B(int a, int g)
{
    if (a > B / 2) {
        By = std::max(a - g, 0);
        if (black(Bx, By))
            By = B;
    } else if (a > B / 3) {
        int e1 = 0, s2 = 0, s3 = 0;
        threeRuns(B - B / 4, e1, s2, s3);
        if (s2 == R) {
            Bx = (L + R) / 2;
            By = B;
        } else if (s3 == R) {
            Bx = (e1 + s2) / 2;
            By = B - B / 4;
        } else {
            Bx = (L + R) / 2;
            By = std::max(a - g, 0);
            if (black(Bx, By))
                By = B;
        }
    } else {
        Bx = (L + R) / 2;
        By = B;
    }
}

// Classifies a one-piece shape. From A and B it follows the inner contour to the left and right,
// towards the other point, and notes whether each trace is held by ink or escapes at the image
// edge. The four results and the bars form the cluster number.
void Check::cut_char_loci()
{
    const int h = B / 2, B3 = B / 3, B5 = B / 5, g = B >= 26 ? 1 : 0;
    Ax = Bx = (L + R) / 2;
    std::fill(std::begin(loci), std::end(loci), 0);
    upper_bar = lower_bar = center_bar = 0;
    cch_G_mark = 0;

    // 1. Upper point.
    int t = 0;
    while (t < B && !black(Ax, t))
        ++t;
    // Ink within the top fifth counts as an upper bar and A goes below it. Otherwise the top is
    // open and A is put halfway to the first ink: with B = 20 and ink at row 10, Ay is 5.
    if (t < B5) {
        int a = t;
        while (a < B && black(Ax, a))
            ++a;
        set_point_A(a, g);
        upper_bar = 1;
    } else {
        Ay = t <= B - B3 ? t / 2 : B3;
    }
    // 2. Lower point.
    int u = B;
    while (u > 0 && !black(Bx, u))
        --u;
    if (u > B - B5) {
        int a = u;
        while (a > 0 && black(Bx, a))
            --a;
        set_point_B(a, g);
        lower_bar = 1;
    } else {
        By = u >= B3 ? (u + B) / 2 : B - B3;
    }

    // The l values are the distance of a trace's last row from the middle row, positive above it.
    // c1 and c2 are the ink rows met from A and from B.
    int lNW = 0, lNE = 0, lSW = 0, lSE = 0, c1 = 0, c2 = B;
    // 3. Upper traces.
    if (Ay != 0) {
        int c = Ax;
        while (c >= L && !black(c, Ay))
            --c;
        cch_gap_NW = c;
        int last = Ay;
        // Row by row, the trace slides left through white until ink stops it, or steps back right
        // when it lands in ink. Reaching L means the side is open. Passing more than two further
        // black pixels in one row means a stroke crosses the path, so the trace ends as closed.
        if (Ay < B)
            for (int r = Ay + 1; r <= B; ++r) {
                int moves = 0;
                if (!black(c, r)) {
                    while (c > L && !black(c, r))
                        --c;
                } else if (c < R) {
                    while (c < R) {
                        ++c;
                        if (!black(c, r))
                            break;
                        ++moves;
                    }
                }
                last = r;
                if (c <= L || moves > 2 || r >= By)
                    break;
            }
        loci[1] = c > L;
        lNW = h - last;

        // Looks straight down from A for a bar between the two points.
        c1 = 0;
        for (int r = Ay; r <= By; ++r)
            if (black(Ax, r)) {
                loci[2] = 1;
                c1 = r;
                break;
            }

        c = Ax;
        while (c <= R && !black(c, Ay))
            ++c;
        cch_gap_NE = c;
        last = Ay;
        if (Ay < B)
            for (int r = Ay + 1; r <= B; ++r) {
                int moves = 0;
                if (!black(c, r)) {
                    while (c < R && !black(c, r))
                        ++c;
                } else if (c > L) {
                    while (c > L) {
                        --c;
                        if (!black(c, r))
                            break;
                        ++moves;
                    }
                }
                last = r;
                if (c >= R || moves > 2 || r >= By)
                    break;
            }
        loci[3] = c < R;
        lNE = h - last;
    }
    // 4. Lower traces.
    if (By != B) {
        int c = Bx;
        while (c >= L && !black(c, By))
            --c;
        int last = By;
        if (By > 0)
            for (int r = By - 1; r >= 0; --r) {
                int moves = 0;
                if (black(c, r)) {
                    while (c < R) {
                        ++c;
                        if (!black(c, r))
                            break;
                        ++moves;
                    }
                } else if (c > L) {
                    do
                        --c;
                    while (c > L && !black(c, r));
                }
                last = r;
                if (c <= L || moves > 2 || r <= Ay)
                    break;
            }
        loci[4] = c > L;
        lSW = h - last;

        c2 = 0;
        for (int r = By; r >= Ay + 1; --r)
            if (black(Bx, r)) {
                loci[5] = 1;
                c2 = r;
                break;
            }

        c = Bx;
        while (c <= R && !black(c, By))
            ++c;
        last = By;
        if (By > 0)
            for (int r = By - 1; r >= 0; --r) {
                int moves = 0;
                if (black(c, r)) {
                    while (c > L) {
                        --c;
                        if (!black(c, r))
                            break;
                        ++moves;
                    }
                } else if (c < R) {
                    do
                        ++c;
                    while (c < R && !black(c, r));
                }
                // Sums the inward steps through ink on the lower right; cut_separate_fuzzy_set
                // uses the total to tell C from G.
                cch_G_mark += moves;
                last = r;
                if (c >= R || moves > 2 || r <= Ay)
                    break;
            }
        loci[6] = c < R;
        lSE = h - last;
    }
    // 5. Centre bar and median.
    center_bar = loci[2] || loci[5];
    // The median divides upper from lower measurements. Without one of the points it is derived
    // from the other; with a centre bar it is the mean of the bar's two edges, so edges at rows 9
    // and 11 give 10.
    if (Ay == 0)
        Median_pt = 2 * By - B;
    else if (By == B)
        Median_pt = 2 * Ay;
    else if (center_bar)
        Median_pt = (c1 + c2) / 2;
    else
        Median_pt = B / 2;
    // 6, 7. Code and refusals.
    const int k = W > 5 ? 8 * loci[1] + 4 * loci[3] + 2 * loci[4] + loci[6] : 0;
    // The traces contradict each other when a bar has both of its sides open, or when the upper
    // and lower trace leave the same side within the same half of the image.
    bool refused = k != 0 && ((upper_bar && !loci[1] && !loci[3]) || (lower_bar && !loci[4] && !loci[6]) ||
                              (!loci[1] && !loci[4] && lNW * lSW > 0) || (!loci[3] && !loci[6] && lNE * lSE > 0));
    // 8. Crossings.
    const int m0 = std::max(loci[1] + loci[3], loci[4] + loci[6]);
    int M = m0;
    // Strokes are counted at three heights for these codes only; the others clear the three count
    // flags.
    if (k == 0 || k == 5 || k == 6 || k == 15) {
        M = max_H_CNT(m0, {B / 4, h, B - B / 4});
    } else {
        contour[21] = contour[22] = contour[23] = 0;
    }
    if (M > 4)
        refused = true;
    // 9. Cluster.
    if (k != 0) {
        // A ring with upper and lower bar gives 8 * 15 + 2 + 1 = 123. Nonzero codes therefore
        // start at 8, leaving 0 to 4 for the other cases.
        cluster = 8 * k + 4 * center_bar + 2 * upper_bar + lower_bar;
    } else if (M > 1) {
        // Several strokes without a usable trace code become cluster 4. Marking all four sides
        // closed makes other_cluster measure the outline on each of them.
        cluster = 4;
        Median_pt = B / 2;
        loci[1] = loci[3] = loci[4] = loci[6] = 1;
        upper_bar = center_bar = lower_bar = 0;
    } else {
        cluster = 0;
    }
    // 10, 11. Bar count.
    int n = 0;
    // Takes the fuller of two columns a quarter in from the edges; one crossing there is not
    // counted as a bar.
    if (cluster == 4) {
        n = std::max(V_crossing_count(L + W / 4, 0, B), V_crossing_count(R - W / 4, 0, B)) - 1;
    } else if (cluster > 3 && center_bar) {
        int a = c1;
        while (a < B && black(Ax, a))
            ++a;
        int b = c2;
        while (b > 0 && black(Ax, b))
            --b;
        // A single bar in rows 9 to 11 gives a = 12 and b = 8, which cross over, so it counts
        // once. Bars in rows 6 to 7 and 12 to 13 give a = 8 and b = 11, so they count as two.
        n = a > b ? 1 : 2;
    }
    contour[17] = n >= 2;
    contour[18] = n > 0;
    cch_gap_Ay = Ay;
    // The refusal is applied last so that it overrides any cluster number chosen above.
    if (refused)
        cluster = -1;
}

// Describes one outline of an undivided shape; s is the first flag written, 1 for the left side
// and 9 for the right. It finds a typical depth a, then marks where the outline comes nearer to
// the edge than that.
void Check::calculate_contour(int s)
{
    auto gap = [&](int r) { return s == 1 ? gap_L(r) : gap_R(r); };
    const int q = W / 4, far = W - q;
    long nearSum = 0, midSum = 0;
    int nearCount = 0, midCount = 0;
    for (int r = 1; r <= B - 1; ++r) {
        // With W = 12, gaps below 3 are near and gaps from 3 to 8 middle; from 9 on the row is
        // left out of the average.
        const int gr = gap(r);
        if (gr < q) {
            nearSum += gr;
            ++nearCount;
        } else if (gr < far) {
            midSum += gr;
            ++midCount;
        }
    }
    long a = far;
    if (midCount > B / 3)
        a = midSum / midCount;
    else if (nearCount + midCount > 0)
        a = (nearSum + midSum) / (nearCount + midCount);
    for (int i = s; i < s + 8; ++i)
        contour[i] = 0;
    // A narrow image or an outline hugging the edge has no meaningful bulges, so its eight flags
    // stay 0.
    if (W < 6 || a < 2)
        return;
    int i = 1;
    // The outline begins close to the edge: the flag is set and i moves down to where it has
    // receded. The same is done from the bottom with j.
    if (std::min(gap(1), gap(2)) < a) {
        contour[s] = 1;
        i = 3;
        while (i < B - 1 && gap(i) < a)
            ++i;
    } else {
        contour[s + 6] = gap(1) > a;
    }
    int j = B - 1;
    if (std::min(gap(B - 1), gap(B - 2)) < a) {
        contour[s + 2] = 1;
        j = B - 3;
        while (j > 1 && gap(j) < a)
            --j;
    } else {
        contour[s + 7] = gap(B - 1) > a;
    }
    // Stands in when no bulge is found, so the two position flags below are then derived from j.
    // The search keeps two rows away from both end strokes.
    int k = j - 1;
    for (int r = i + 2; r <= j - 2; ++r)
        if (gap(r) < a) {
            k = r;
            contour[s + 1] = 1;
            break;
        }
    contour[s + 3] = k > (2 * B) / 3;
    contour[s + 4] = k >= B / 3;
}

void Check::cut_char_contour()
{
    if (W > 5) {
        const int t = W < 11 ? 2 : 3;
        auto sides = [&](int r) { return gap_L(r) + gap_R(r); };
        // Compares the white beside the top rows with that beside the bottom rows, taking the
        // fuller of two rows at each end so that one thin outer row does not decide. Flags 17 and
        // 18 are both set for a shape wider at the top, both clear for one wider at the bottom.
        int sT = sides(0);
        if (sides(2) <= sT)
            sT = sides(2);
        int sB = sides(B);
        if (sides(B - 2) <= sB)
            sB = sides(B - 2);
        const int d = sT - sB;
        contour[17] = d < t;
        contour[18] = d <= -t;
    } else {
        contour[17] = 0;
        contour[18] = 1;
    }
    // A one-column image has W = 0, so its height is used to avoid dividing by zero.
    const float q = W <= 0 ? static_cast<float>(B) : static_cast<float>(B) / static_cast<float>(W);
    contour[19] = q >= 1.5;
    // The values serve as row numbers below, and an empty top row has left Uempty at -1.
    Uempty = std::clamp(Uempty, 0, B);
    Lempty = std::clamp(Lempty, 0, B);
    const int t1 = W < 11 ? 1 : 2;
    switch (cluster) {
    case 0:
        calculate_contour(1);
        calculate_contour(9);
        break;
    // The larger part is above the band, so slopes are taken between three rows of that part and
    // the lower flags stay 0.
    case 1: {
        const int m = Uempty / 2;
        contour_oriention(gap_L(m) - gap_L(1), 1, t1);
        contour_oriention(gap_L(Uempty) - gap_L(m), 3, t1);
        contour_oriention(gap_R(m) - gap_R(1), 9, t1);
        contour_oriention(gap_R(Uempty) - gap_R(m), 11, t1);
        max_H_CNT(1, {1, m, Uempty});
        break;
    }
    // The larger part is below the band; the slopes go to the lower flag numbers.
    case 2: {
        const int m = (Lempty + B) / 2;
        contour_oriention(gap_L(m) - gap_L(Lempty), 5, t1);
        contour_oriention(gap_L(B - 1) - gap_L(m), 7, t1);
        contour_oriention(gap_R(m) - gap_R(Lempty), 13, t1);
        contour_oriention(gap_R(B - 1) - gap_R(m), 15, t1);
        contour[20] = gap_L(m) - gap_R(m) < 0.2 * W;
        max_H_CNT(1, {Lempty, m, B - 1});
        break;
    }
    default:
        // Compares the heights of the two parts, Uempty and B - Lempty: with B = 20, parts ending
        // at row 4 and starting at row 15 differ by 1 and leave the flag clear.
        contour[1] = std::abs(B - Lempty - Uempty) > 2;
        max_H_CNT(1, {Uempty / 2, Lempty, (Lempty + B) / 2});
        break;
    }
}

void Check::other_cluster()
{
    const int q5 = W / 5, cl = L + q5, cr = R - q5;
    // The middle rows of the upper and lower half, with the median as the border between the
    // halves.
    const int mU = (Median_pt + 1) / 2, mL = (Median_pt + B - 1) / 2;
    const int t = W < 25 ? 1 : 2;
    auto anyBlack = [&](int c, int r0, int r1) {
        for (int r = r0; r <= r1; ++r)
            if (black(c, r))
                return true;
        return false;
    };
    // A closed side has a real outline, so its slopes are measured. An open side gets fixed values
    // plus a test for ink a fifth of the width inside, which shows a stroke end there. The other
    // three quarters follow the same plan.
    if (loci[1]) {
        contour_oriention(gap_L(mU) - gap_L(1), 1, t);
        contour_oriention(gap_L(Median_pt) - gap_L(mU), 3, t);
    } else {
        contour[1] = anyBlack(cl, 1, mU - 2);
        contour[2] = 1;
        contour[3] = 0;
        contour[4] = !center_bar;
    }
    if (loci[4]) {
        contour_oriention(gap_L(mL) - gap_L(Median_pt), 5, t);
        contour_oriention(gap_L(B - 1) - gap_L(mL), 7, t);
    } else {
        contour[5] = center_bar;
        contour[6] = 1;
        contour[7] = 0;
        contour[8] = !anyBlack(cl, mL + 2, B - 1);
    }
    if (loci[3]) {
        contour_oriention(gap_R(mU) - gap_R(1), 9, t);
        contour_oriention(gap_R(Median_pt) - gap_R(mU), 11, t);
    } else {
        contour[9] = 0;
        contour[10] = !anyBlack(cr, 1, mU - 2);
        contour[11] = center_bar;
        contour[12] = 1;
    }
    if (loci[6]) {
        contour_oriention(gap_R(mL) - gap_R(Median_pt), 13, t);
        contour_oriention(gap_R(B - 1) - gap_R(mL), 15, t);
    } else {
        contour[13] = 0;
        contour[14] = !center_bar;
        contour[15] = anyBlack(cr, mL + 2, B - 1);
        contour[16] = 1;
    }
    const float q = W <= 0 ? static_cast<float>(B) : static_cast<float>(B) / static_cast<float>(W);
    // Height against width in three steps: a ratio of 2.5 sets both flags, 1.5 only flag 20, and
    // 0.5 neither.
    contour[19] = q >= 2.1;
    contour[20] = q > 0.8;
}

// Runs the whole measurement for the image given to begin. The byte map has to be decoded before
// anything calls black(), while the gap methods read the packed rows directly.
void Check::shape()
{
    std::fill(std::begin(contour), std::end(contour), 0);
    cluster = -1;
    cut_decode(img, recog_image);
    two_part = cut_partition();
    // Two-part images get clusters 1 to 3, and a very wide one is 3 whatever its band position:
    // with B = 10 that starts at W = 16. One-piece images are left to cut_char_loci.
    if (two_part != 0)
        cluster = W > (3 * B) / 2 ? 3 : two_part;
    else
        cut_char_loci();
    if (cluster < 0)
        return;
    if (cluster <= 3)
        cut_char_contour();
    else
        other_cluster();
}

// Adds up one table value for each feature, from logP when the flag is set and from logP1 when it
// is clear, and picks the cluster's entry with the smallest sum. The sum is returned; answer stays
// OECR_NO_ANSWER when nothing fits.
int Check::cut_char_match(int symbolsOff, int tolerance, int& answer) const
{
    const FeatureSet& s = tables().set;
    answer = OECR_NO_ANSWER;
    int best = 1000, chosen = 0;
    const int entries = s.classNumAl[static_cast<size_t>(cluster)];
    for (int e = 0; e < entries; ++e) {
        const size_t at = static_cast<size_t>(cluster) * OECR_ENTRIES + static_cast<size_t>(e);
        const size_t rowStart = static_cast<size_t>(s.feaSet[at]) * OECR_ROW_BYTES;
        int sum = 0;
        for (int i = 1; i <= s.featNum; ++i)
            sum += contour[i] ? s.logP[rowStart + static_cast<size_t>(i)] : s.logP1[rowStart + static_cast<size_t>(i)];
        // On equal sums the later entry wins. A sum above 1000 is never taken, and exactly 1000 is
        // dropped by the test after the loop.
        if (sum <= best) {
            best = sum;
            chosen = e;
        }
    }
    if (best >= 1000)
        return best;
    const size_t at = static_cast<size_t>(cluster) * OECR_ENTRIES + static_cast<size_t>(chosen);
    // With the tolerance test on, an entry whose own limit is below its sum is rejected.
    if (tolerance && s.tolerance[at] < best)
        return best;
    answer = s.oecrClass[at] % 128;
    if (symbolsOff)
        for (int sym : {33, 35, 36, 37, 38, 42, 47, 58, 63})
            if (answer == sym)
                answer = OECR_NO_ANSWER;
    return best;
}

// Finds the first and last row whose ink reaches into the right half, then the deepest notch
// between them on every second row. A notch deeper than both ends means k: gaps of 1, 4 and 0 from
// top to bottom give k, while 2, 1 and 0 give h.
int Check::check_hk() const
{
    const int hw = W / 2;
    int top = 0;
    while (top < B && gap_R(top) >= hw)
        ++top;
    int bot = B;
    while (bot > 0 && gap_R(bot) >= hw)
        --bot;
    int G = 0;
    for (int r = top + 1; r < bot; r += 2)
        G = std::max(G, gap_R(r));
    return gap_R(bot) < G && gap_R(top) < G ? 'k' : 'h';
}

int Check::tailTest(int answer) const
{
    // Q must be proved by a tail, so it starts as O; the other answers come back unchanged when no
    // tail is found.
    if (answer == 'Q')
        answer = 'O';
    const int e = (3 * B) / 4;
    int previous = 0;
    for (int r = B; r >= e + 2; --r) {
        // Positive when the right outline moves outward on the way down. A round bottom moves
        // inward, so a jump of two pixels, or one pixel in two successive comparisons, shows a
        // tail.
        const int d = gap_R(r - 2) - gap_R(r);
        if (d > 1)
            return 'Q';
        if (d == 1 && previous == 1)
            return 'Q';
        previous = d == 1 ? 1 : 0;
    }
    return answer;
}

// Follows the right outline up from the foot. A straight stem that lasts above two thirds of the
// height is a Y; otherwise it depends on how soon the outline has moved out by two pixels. With B
// = 24, moving out at row 18 and by two at row 16 gives V, since 16 is not above the limit of 15.
int Check::stemTest() const
{
    const int g0 = gap_R(B - 2), limit = B / 4;
    int r = B - 3;
    while (r > limit && gap_R(r) >= g0)
        --r;
    if (r < (2 * B) / 3)
        return 'Y';
    int s = r - 1;
    while (s > limit && g0 - gap_R(s) <= 1)
        --s;
    return s >= (5 * B) / 8 ? 'V' : 'Y';
}

int Check::peakTest() const
{
    const int t = B > 25 ? 3 : 2, m = (L + R) / 2;
    // Columns halfway between the centre and the walls found by the upper traces. The callers'
    // group 31 has both upper sides closed, so those traces have set these values for the present
    // image.
    const int cols[3] = {(cch_gap_NW + m) / 2, m, (cch_gap_NE + m) / 2};
    int y[3];
    for (int i = 0; i < 3; ++i) {
        int r = cch_gap_Ay + 1;
        while (r <= B && !black(cols[i], r))
            ++r;
        // A column without ink below the trace row gives no opinion.
        if (r > B)
            return OECR_NO_ANSWER;
        y[i] = r;
    }
    // Depths of 10, 18 and 11 give differences of 8 and -7, the lowest point in the centre, hence
    // M. The reverse is W, a steady descent N, and nearly level depths H. Other patterns have no
    // answer.
    const int d1 = y[1] - y[0], d2 = y[2] - y[1];
    if (std::abs(d1) <= t && std::abs(d2) <= t)
        return 'H';
    if (d1 > 0 && d2 < 0)
        return 'M';
    if (d1 < 0 && d2 > 0)
        return 'W';
    if (d1 > 0 && d2 > 0)
        return 'N';
    return OECR_NO_ANSWER;
}

int Check::cut_separate_fuzzy_set(int a) const
{
    // Dropping the upper and lower bar bits puts variants of a shape in one group: clusters 120 to
    // 123 all become 30. An answer outside the sets tested for its group passes through unchanged.
    const int group = cluster / 4;
    auto is = [a](std::initializer_list<int> set) { return std::find(set.begin(), set.end(), a) != set.end(); };
    switch (group) {
    case 0:
    case 4:
        // A centred stem leaves similar gaps on both sides at mid-height; a clearly larger right
        // gap means r.
        if (is({'T', 'r'}))
            return gap_R(B / 2) > 1.2 * gap_L(B / 2) ? 'r' : 'T';
        break;
    case 10:
        if (is({')', ']'}))
            return !black(R - 1, 2) && !black(R - 1, B - 2) ? ')' : ']';
        break;
    case 13:
        if (is({'Z', 'z', '2'}))
            return gap_R(1) <= gap_R(3) ? 'z' : '2';
        break;
    case 19:
        if (is({'S', 's', '$'}))
            return W / 4 >= W - gap_L(2) - gap_R(2) ? '$' : 'S';
        break;
    case 20:
        if (is({'C', 'G', 'c', 't'})) {
            // Near the top, C and G are about evenly indented on both sides, while t has its stem
            // to the left and a far larger right gap.
            if ((3 * gap_L(1)) / 2 >= gap_R(1))
                return cch_G_mark < 2 ? 'C' : 'G';
            return 't';
        }
        if (is({'(', '['}))
            return !black(L + 1, 2) && !black(L + 1, B - 2) ? '(' : '[';
        break;
    case 23:
        if (is({'h', 'k'}))
            return check_hk();
        break;
    case 24:
    case 25:
    case 30:
        if (is({'0', 'O', 'Q', 'o'}))
            return tailTest(a);
        if (is({'V', 'Y', 'v'}))
            return stemTest();
        break;
    case 31:
        if (is({'H', 'M', 'N', 'W', 'w'}))
            return peakTest();
        if (is({'h', 'k'}))
            return check_hk();
        break;
    default:
        break;
    }
    return a;
}

// One state shared by measure and check_English, so a new call overwrites the features of the last
// and the two cannot run at the same time.
Check& state()
{
    static Check c;
    return c;
}

bool measurable(const OCR_CHAR_IMAGE* image)
{
    if (!image)
        return false;
    const OCR_COORDINATE& k = image->coord;
    // The byte map holds 200 x 200 pixels; a record that claims more, or a
    // row layout that does not fit the packed buffer, has no answer.
    return k.left >= 0 && k.left <= 7 && k.right >= k.left && k.right < RECOG_MAP_STRIDE && k.bottom >= 0 &&
           k.bottom < RECOG_MAP_ROWS && k.right - k.left <= 200 && image->row_bytes == k.right / 8 + 1 &&
           static_cast<long>(image->row_bytes) * (k.bottom + 1) <= OCR_CHAR_IMAGE_BYTES;
}

void begin(Check& c, const OCR_CHAR_IMAGE* image)
{
    // Only the pointer is kept, so the image must stay valid until the look-alike rules have
    // finished reading its rows.
    c.img = image;
    c.L = image->coord.left;
    c.R = image->coord.right;
    c.B = image->coord.bottom;
    c.W = c.R - c.L;
}

} // namespace

// The tables are flat: entry e of cluster c is at c * OECR_ENTRIES + e, the index cut_char_match
// uses.
FeatureSet::FeatureSet()
    : classNumDb(OECR_CLUSTERS, 0), classNumAl(OECR_CLUSTERS, 0), oecrClass(OECR_CLUSTERS * OECR_ENTRIES, 0),
      sampleNum(OECR_CLUSTERS * OECR_ENTRIES, 0), feaSet(OECR_CLUSTERS * OECR_ENTRIES, 0),
      tolerance(OECR_CLUSTERS * OECR_ENTRIES, 0)
{
}

// Gives the features without matching, so it works while no statistics are loaded. An image that
// cannot be measured returns the default Shape.
Shape measure(const OCR_CHAR_IMAGE& image)
{
    Shape out;
    if (!measurable(&image))
        return out;
    Check& c = state();
    begin(c, &image);
    c.shape();
    out.cluster = c.cluster;
    std::copy(std::begin(c.contour), std::end(c.contour), out.contour);
    return out;
}

int loaded() { return tables().loaded ? 1 : 0; }

} // namespace ocr::oecr

using namespace ocr::oecr;

extern "C" {

int init_oecr_system(OCR_DBS_CTRL* ctrl)
{
    Tables& t = tables();
    // Switched off and emptied first, so a failed restart does not leave the previous statistics
    // in use.
    t.loaded = false;
    t.set = FeatureSet{};
    if (!ctrl)
        return -1;
    // The length is bounded because the field may be filled without a terminator. The file name is
    // simply appended, so the folder must end in its separator.
    const std::string folder(ctrl->szCommonPath, strnlen(ctrl->szCommonPath, sizeof ctrl->szCommonPath));
    if (read_feature_set(folder + "feature.set", t.set) != 1) {
        // The checker stays off: every check answers 64.
        t.set = FeatureSet{};
        recog_message("\ncannot open file feature.set");
        return -1;
    }
    t.loaded = true;
    return 1;
}

int close_oecr_system(void)
{
    tables().loaded = false;
    tables().set = FeatureSet{};
    return 0;
}

// Measures the image, finds the nearest entry of its cluster and lets the look-alike rules settle
// or change that answer. A bad record, a refused shape, missing statistics or no match gives
// OECR_NO_ANSWER.
int check_English(int symbolsOff, int tolerance, OCR_CHAR_IMAGE* image)
{
    if (!measurable(image))
        return OECR_NO_ANSWER;
    if (image->coord.bottom > 200 || image->coord.right - image->coord.left > 200)
        return OECR_NO_ANSWER;
    Check& c = state();
    begin(c, image);
    c.shape();
    if (c.cluster < 0 || !tables().loaded)
        return OECR_NO_ANSWER;
    int answer = OECR_NO_ANSWER;
    c.cut_char_match(symbolsOff, tolerance, answer);
    if (answer == OECR_NO_ANSWER)
        return answer;
    return c.cut_separate_fuzzy_set(answer);
}

} // extern "C"
