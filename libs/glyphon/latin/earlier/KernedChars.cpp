// Kerned images: white regions open on more than one side (shape key -1).
// One recogniser per through-region layout accepts the few characters that
// form such regions (%, r, k, a, the pair i + t, « »); what none accepts is
// retried as a stack of overlapping parts.
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/earlier/Earlier.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::earlier;

namespace {

bool twoParts(const FRE_CHAR_STATE* s) { return s->black_parts->count == 2; }

constexpr int kMaxNoise = 4;      // noise parts the check lists
// Compared with last_row - first_row, so a region of 16 rows (difference 15) is the tallest that
// passes.
constexpr int kTallThrough = 16;  // a percent's through region is lower than this
// This and the next two values go into s->defect_mark, which holds one at a time: a later note
// replaces an earlier one.
constexpr int kRetryCut = 2;      // a cut between two characters is proposed
constexpr int kRetryNoise = 4;    // noise parts were found
constexpr int kRetryPercent = 8;  // a percent mark drawn as three parts

// One less than the number of rows: a part on rows 3 to 7 gives 4. FRE_kern_noise_check() counts
// the rows in full, so the two measures must not be mixed.
int partHeight(const FRE_BLACK_PART& p) { return p.bottom_row - p.top_row; }

} // namespace

extern "C" {

// Returns 1 when a character was accepted. The recogniser for the region layout goes first, then
// the noise and cut checks may leave a note, and the overlap reader comes last. A 0 can therefore
// come with a mark in s->defect_mark.
int FRE_kern_char_recog(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    const int n = s->kern_count;
    if (n > 3)
        return 0;
    // Cleared before the recognisers run, since they and the checks below may set it. With more
    // than three regions the function has already returned and the mark keeps its former value.
    s->defect_mark = 0;
    if (n <= 0)
        return 0;
    if (n == 1) {
        int (*recogniser)(FRE_CHAR_STATE*) = nullptr;
        // The kind of the single region selects the recogniser. An unlisted kind returns at once
        // and gets neither the checks nor the overlap reading.
        switch (s->kern_regions[0].kind) {
        case 0: recogniser = FRE_center_kern; break;
        case 2: recogniser = FRE_right_up_kern; break;
        case 4: recogniser = FRE_right_down_kern; break;
        case 6: recogniser = FRE_left_down_kern; break;
        case 8: recogniser = FRE_left_up_kern; break;
        default: return 0;
        }
        if (handOff(s, recogniser) == 1)
            return 1;
    } else if (n == 2 && handOff(s, FRE_kern_two) == 1) {
        return 1;
    }
    // Three regions arrive here without a first try. The order of the two checks matters: the cut
    // check runs second, so its mark replaces the noise mark. A cut mark that is already set skips
    // both.
    if (s->defect_mark != kRetryCut) {
        int16_t noise[kMaxNoise];
        // The list of part numbers is not read afterwards; what counts here is the mark the call
        // may set.
        FRE_kern_noise_check(s, noise, kMaxNoise);
        FRE_kern_safe_patch(s);
    }
    if (s->black_parts->count < 2 || s->kern_count < 1)
        return 0;
    return FRE_Overlap_Char_Eng(s, m0, m1, m2) != 0 ? 1 : 0;
}

int FRE_center_kern(FRE_CHAR_STATE* s)
{
    if (!twoParts(s) || s->language_mask == 1)
        return 0;
    if (handOff(s, FRE_left_double_arrow) == 1)
        return 1;
    return handOff(s, FRE_right_double_arrow) == 1 ? 1 : 0;
}

int FRE_right_up_kern(FRE_CHAR_STATE* s)
{
    if (!twoParts(s))
        return 0;
    const Shape f(s);
    const auto& q = f.q;
    const auto &LP = f.LP, &LB = f.LB, &T = f.T;
    const FRE_REGION& K = s->kern_regions[0];
    const FRE_BLACK_PART &P0 = s->black_parts->parts[0], &P1 = s->black_parts->parts[1];
    const int h = f.h, ct = charType(s);
    if ((ct == 4 || ct == 5) && f.nT == 0 && f.nB == 0 && (f.nLP == 2 || f.nLP == 3) && f.nLB == 1 && LB.kind == 6 &&
        f.nRB == 0) {
        // The step from LP to the last loop must go both right and down: with q.w3 at 10 and q.h3
        // at 12, a move from column 6, row 8 to column 22, row 26 passes (16 and 18).
        const FRE_REGION& last = fre::verify::lastReg(s->loops);
        if (last.gravity_col - LP.gravity_col >= q.w3 && last.mid_row - LP.mid_row >= q.h3)
            return accept(s, '%', 32);
    }
    const int sl0 = f.SL.row(0), sr0 = f.SR.row(0);
    // One loop is enough here because the parts supply the rest: P0 runs from near the top left
    // almost to the bottom and past the centre, and P1 starts right of P0's foot, no higher than
    // the loop's end. P0 must be the larger of the two.
    if (ct > 3 && f.nLP == 1 && f.nLB == 1 && LB.kind == 6 && LB.first_end - LB.first_start + 1 >= q.w8 &&
        LB.mid_left > LP.mid_right && LB.mid_right < q.w2 + q.w12 && q.h4 < LP.last_row &&
        LP.last_row < LB.last_row && LB.last_row <= q.h2 && P0.top_row < 3 && P0.bottom_row >= (h - 1) - 2 &&
        P0.left_col < 3 && P0.right_col > q.w2 && LP.last_row <= P1.top_row && P0.bottom_col < P1.left_col &&
        q.w2 < P1.left_col && P1.left_col < P0.right_col && P1.bottom_row >= (h - 1) - 4 && P0.area > P1.area &&
        f.SL.count() == 1 && (f.SR.count() == 1 || f.SR.count() == 2) && f.SL.size(0) > q.w4 && f.SR.size(0) > q.w4 && sl0 < 0 &&
        sr0 > 0 && LB.last_row <= std::abs(sl0) && std::abs(sl0) <= q.h2 && LP.last_row <= sr0 && sr0 <= P1.top_row)
        return accept(s, '%', 1);
    // An r with a small second part at its foot: P1 starts at two thirds of the height or lower
    // and ends on one of the last two rows. P0 needs more than five times its area, so 12 pixels
    // in P1 call for at least 61.
    if (f.nT == 1 && T.last_row <= q.h3 && f.nLP == 0 && f.nB == 0 && f.nST == 0 && f.nSB == 0 && T.last_end < q.w2 &&
        f.SL.count() == 1 && sl0 > q.h2 + q.h6 && f.SR.count() == 2 && f.SR.row(1) > q.h2 + q.h6 && sr0 < 0 &&
        std::abs(sr0) <= T.last_row && P0.area > 5 * P1.area && P1.left_col >= T.last_start &&
        P1.top_row >= q.h2 + q.h6 && P1.bottom_row >= (h - 1) - 1 && f.lines(-2, 1) && mouth(K) <= 1)
        return accept(s, 'r', 1);
    return 0;
}

int FRE_right_down_kern(FRE_CHAR_STATE* s)
{
    if (!twoParts(s))
        return 0;
    const Shape f(s);
    const auto& q = f.q;
    const auto &B = f.B, &RB = f.RB;
    const FRE_REGION& K = s->kern_regions[0];
    const FRE_BLACK_PART& po0 = fre::verify::partByArea(s->black_parts, 0);
    // The regions must keep their order from top to bottom: K starts below q.h4 and ends above B,
    // and a right bay, if there is one, ends above B too. footTL() and footBL() may differ by 2 at
    // most.
    if ((f.leftLine() == 1 || f.leftLine() == 2) && (s->inner_line_run == -3 || B.mid_right - B.first_end >= q.w8) &&
        f.nLB == 0 && f.nLP == 0 && f.nT == 0 && f.nST == 0 && f.nSB == 0 && f.nB == 1 &&
        B.first_row >= q.h2 + q.h6 && (f.nRB == 0 || (f.nRB == 1 && RB.kind == 2 && RB.last_row < B.first_row)) &&
        s->kern_count == 1 && K.kind == 4 && K.first_row > q.h4 && K.last_row < B.first_row &&
        K.last_row - K.first_row >= 3 && K.open_end >= B.gravity_col && po0.top_row <= q.h2 && f.footTL() >= 0 &&
        f.footBL() >= 0 && std::abs(f.footTL() - f.footBL()) <= 2)
        return accept(s, 'k', 1);
    return 0;
}

int FRE_left_down_kern(FRE_CHAR_STATE* s)
{
    if (!twoParts(s))
        return 0;
    const Shape f(s);
    const auto& q = f.q;
    const auto &B = f.B, &LB = f.LB, &RB = f.RB, &RB2 = f.RB2, &LP = f.LP;
    const FRE_REGION& K = s->kern_regions[0];
    const FRE_BLACK_PART &P0 = s->black_parts->parts[0], &P1 = s->black_parts->parts[1];
    const FRE_BLACK_PART& po0 = fre::verify::partByArea(s->black_parts, 0);
    const FRE_BLACK_PART& po1 = fre::verify::partByArea(s->black_parts, 1);
    const int ct = charType(s);
    if ((ct == 4 || ct == 5) && f.nT == 0 && f.nB == 0 && f.nLP == 0 && f.nLB == 0 && f.nRB == 2 && RB.kind == 2 &&
        RB2.kind == 4 && K.last_row < q.h2 && s->top_offset < 4 && K.last_row - K.first_row < kTallThrough)
        return accept(s, '%', 32);
    if (f.nLP == 0) {
        const int sl0 = f.SL.row(0), sl1 = f.SL.row(1);
        // Reads two letters at once. P0 is the dot of the i: on row 0, under a quarter of P1's
        // area, yet at least 17 pixels and four rows by four columns, so a speck does not pass. B
        // is the narrow gap between the stems, and the dot may not reach beyond its gravity
        // column, which puts the i first.
        if (f.nT == 0 && f.nST == 0 && f.nSB == 0 &&
            (f.nLB == 0 ||
             (f.nLB == 1 && LB.kind == 8 && LB.last_row <= B.first_row && LB.first_row > K.last_row)) &&
            f.nRB == 0 && f.nB == 1 && B.first_row < q.h2 && B.mid_right - B.mid_left <= 3 && f.lines(-1, 1) &&
            s->inner_line_code == 1 && f.footBL() == 0 && f.footBR() >= q.w8 && f.innerBL() == 0 &&
            f.innerBR() == 0 && P0.top_row == 0 && P0.area < P1.area / 4 && P1.top_row >= 2 &&
            f.leftWingRow() == 0 && P0.bottom_row < f.rightWingRow() && f.rightWingRow() <= B.first_row &&
            B.gravity_col >= P0.right_col && f.SL.count() == 2 && sl0 < 0 && sl1 >= 1 && P0.area >= 17 &&
            B.first_row >= sl1 && std::abs(sl0) >= P0.bottom_row && P0.right_col - P0.left_col >= 3 &&
            P0.bottom_row >= 3)
            return acceptPair(s, 'i', 't');
        // The a below is built on LP, so a glyph without it has nothing left to try.
        return 0;
    }
    // An a whose upper stroke end is a part of its own: K separates it from the loop, which starts
    // below q.h3. The part has to begin in the top three rows; row 3 is allowed for fewer than 5
    // pixels.
    if (f.nLP == 1 && f.nLB == 0 && f.nSB < 2 && f.nT == 0 && f.nB == 0 && f.nST == 0 && f.footBL() < 2 &&
        f.footTR() == 0 && f.PR.jumps() == 0 && LP.first_row > q.h3 && K.last_row < LP.first_row &&
        f.rightWaistRow() == 0 && po0.left_col < q.w3 && po0.area > 2 && po1.left_col <= po0.left_col &&
        po0.right_col <= LP.mid_right && LP.mid_right < po1.right_col &&
        (po0.top_row < 3 || (po0.top_row == 3 && po0.area < 5))) {
        // a nearly square speck at the left is a dot, not the a's stroke end
        if (within(partHeight(po0) - (po0.right_col - po0.left_col), 1) && po0.right_col <= q.w3)
            return 0;
        return accept(s, 'a', 1);
    }
    return 0;
}

// Refuses whatever it is given, so a region of kind 8 goes straight on to the checks and the
// overlap reading in FRE_kern_char_recog().
int FRE_left_up_kern(FRE_CHAR_STATE*) { return 0; }

int FRE_kern_two(FRE_CHAR_STATE* s)
{
    const FRE_BLACK_PARTS* bp = s->black_parts;
    if (bp->count != 3 || charType(s) < 4)
        return 0;
    const Shape f(s);
    const auto& q = f.q;
    const int h = f.h, w = f.w;
    // Starting guesses by index. The loop replaces them by position, and the last part that fits a
    // role keeps it. A role that no part fits retains its guess and may name the same part as
    // another, so the ring-and-slash test compares left and right with middle.
    int left = 0, middle = 1, right = 2;
    for (int i = 0; i < 3; ++i) {
        const FRE_BLACK_PART& p = bp->parts[i];
        if (p.top_row < 3 && p.bottom_row >= (h - 1) - 2 && p.left_col < q.w2 && q.w2 < p.right_col)
            middle = i;
        if (p.left_col < 3 && p.right_col < q.w2)
            left = i;
        if (p.left_col > q.w2 && p.right_col >= (w - 1) - 2)
            right = i;
    }
    const FRE_BLACK_PART &L = bp->parts[left], &M = bp->parts[middle], &R = bp->parts[right];
    const FRE_REGION &K0 = s->kern_regions[0], &K1 = s->kern_regions[1];
    const auto &LP = f.LP, &LP2 = f.LP2;
    const int H0 = K0.last_row - K0.first_row, H1 = K1.last_row - K1.first_row, D = K1.mid_row - K0.mid_row;
    const bool leftRight = K0.kind == 6 && K1.kind == 2;
    bool toB = false;
    if (f.nT == 0 && f.nB == 0) {
        if (f.nLB == 0 && f.nRB == 0 && leftRight && std::abs(H0 - H1) < q.h524 && D >= q.h3) {
            // Without loops the regions must keep apart by row: with h at 48, K0 ends by row 20
            // (16 + 4) and K1 starts at row 30 (24 + 6) or later.
            if (f.nLP == 0 && K0.last_row <= q.h3 + q.h12 && K1.first_row >= q.h2 + q.h8)
                return accept(s, '%', 32);
            if (f.nLP == 2 && LP2.gravity_col - LP.gravity_col >= q.w3 && LP2.mid_row - LP.mid_row >= q.h3)
                return accept(s, '%', 32);
        }
        bool toA4 = false;
        if (leftRight && std::abs(H0 - H1) < q.h524 &&
            (f.nLP == 0 || (f.nLP == 1 && LP.last_row < K0.last_row && LP.first_row > K0.first_row)) && H0 <= 15 &&
            H1 <= 15 && D >= q.h3) {
            if (f.nLB != 0)
                toB = true;
            else if (f.nRB == 0 && s->top_offset < 4)
                return accept(s, '%', 32);
            else
                toA4 = true;
        }
        if (!toB && !toA4 && f.nLB != 0)
            toB = true;
        // Both regions are of kind 6 here, so no leftRight glyph gets in. The distances between
        // the loops are looser than above: q.w6 and q.h4 in place of q.w3 and q.h3.
        if (!toB && f.nRB == 0 && K0.kind == 6 && K1.kind == 6 && D >= q.h6 && H0 <= q.h3 && H1 <= q.h3 &&
            f.nLP == 2 && LP2.gravity_col - LP.gravity_col >= q.w6 && LP2.mid_row - LP.mid_row >= q.h4)
            return accept(s, '%', 32);
    }
    // A percent split into its two rings and the slash.
    if (left != middle && right != middle && f.nLB == 0 && f.nRB == 0 && leftRight && D >= q.h3 &&
        K0.last_row <= q.h2 && K1.first_row >= K0.last_row && L.area > M.area && R.area > M.area && L.left_col < 3 &&
        L.right_col < q.w2 && R.left_col > q.w2 && R.right_col >= (w - 1) - 2 && M.top_row <= 2 &&
        M.bottom_row >= (h - 1) - 2 && L.left_col < M.left_col && R.right_col > M.right_col && M.left_col < q.w2 &&
        q.w2 < M.right_col && L.bottom_row <= q.h2 && L.bottom_row <= R.top_row)
        return accept(s, '%', 1);
    // A percent mark drawn as three parts: a later recogniser reads the note.
    if (std::abs(h / 2 - w / 2) <= 2 && M.area < (2 * L.area) / 3 && M.area < (2 * R.area) / 3 && !f.cutPass() &&
        L.left_col == 0 && q.w4 < L.right_col && L.right_col <= q.w2 && L.top_row <= 2 && q.h3 < L.bottom_row &&
        L.bottom_row <= q.h2 + q.h12 && R.left_col >= q.w2 && R.right_col == w - 1 && (w - 1) - R.left_col > q.w4 &&
        R.top_row > q.h3 + q.h12 && R.bottom_row >= (h - 1) - 3 && R.bottom_row - R.top_row > q.h3 &&
        M.top_row <= 3 && M.bottom_row >= (h - 1) - 3 && q.w6 < M.left_col && M.right_col < q.w2 + q.w3 &&
        L.right_col > M.left_col && R.left_col < M.right_col)
        s->defect_mark = kRetryPercent;
    // Also the result after the three-part mark is set, which is a note and not an answer. The
    // noise check that follows replaces it with kRetryNoise if one of the parts is a speck.
    return 0;
}

int FRE_kern_noise_check(FRE_CHAR_STATE* s, int16_t* noise, size_t capacity)
{
    const FRE_BLACK_PARTS* bp = s->black_parts;
    const int n = std::clamp<int>(bp->count, 0, FRE_MAX_PARTS);
    const int h = s->height;
    int found = 0;
    for (int i = 0; i < n && found < kMaxNoise; ++i) {
        const FRE_BLACK_PART& p = bp->parts[i];
        const int pw = p.right_col - p.left_col + 1, ph = p.bottom_row - p.top_row + 1;
        const bool speck = pw <= 2 && ph <= 2;
        // Three pixels in a row count as noise just on the two top or two bottom rows: with h at
        // 20, rows 0, 1, 18 and 19.
        const bool edgeDash = pw == 3 && ph == 1 && (p.top_row <= 1 || p.bottom_row >= h - 2);
        if (!speck && !edgeDash)
            continue;
        // With a null or full list the part is still counted, so the result may exceed the number
        // of entries written.
        if (noise && static_cast<size_t>(found) < capacity)
            noise[found] = static_cast<int16_t>(i);
        ++found;
    }
    // Without noise the mark stays as it was, and a recogniser's note survives.
    if (found > 0)
        s->defect_mark = kRetryNoise;
    return found;
}

// Looks for a one-column joint at the first or last row of the region and proposes a cut there by
// setting the mark. No pixel is changed.
void FRE_kern_safe_patch(FRE_CHAR_STATE* s)
{
    if (s->black_parts->count != 2 || s->kern_count != 1)
        return;
    const int h = s->height;
    const FRE_BLACK_PART& small = fre::verify::partByArea(s->black_parts, 0);
    // The part must be low but more than a speck: with h at 30, partHeight() may be 9 at most (27
    // < 30).
    if (!(3 * partHeight(small) < h && small.area >= 11))
        return;
    // Two white areas joined through a single column between rows a and b.
    auto joined = [&](int a, int b) {
        const int na = runCount(s, a), nb = runCount(s, b);
        for (int i = 0; i < na; ++i) {
            const FRE_RUN& up = s->gap_table[a].runs[i];
            // An empty run has no last column: the sum below would give the column before its
            // start and could report a false contact.
            if (up.length <= 0)
                continue;
            // Contact means that the upper run ends in the column where the lower one starts:
            // columns 5 to 9 above and a run from 9 below share column 9. Lower runs that start at
            // the left border are passed over.
            for (int k = 0; k < nb; ++k) {
                const FRE_RUN& dn = s->gap_table[b].runs[k];
                if (dn.start != 0 && up.start + up.length - 1 == dn.start)
                    return true;
            }
        }
        return false;
    };
    const FRE_REGION& K = s->kern_regions[0];
    for (int r : {static_cast<int>(K.first_row), static_cast<int>(K.last_row)}) {
        // Rows r - 1 and r + 1 are read below, so a region row on the image border ends the whole
        // check; if that is first_row, last_row is not tried either.
        if (r <= 0 || r >= h - 1)
            return;
        if (joined(r - 1, r) || joined(r, r + 1)) {
            s->defect_mark = kRetryCut;
            return;
        }
    }
}

} // extern "C"
