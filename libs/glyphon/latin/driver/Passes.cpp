// Recognition passes, dispatch and results: the stages of FRE_engine, the
// checks that decide whether a patch may be tried, the language dispatch,
// the storing of a result into the character records and the confidence.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr int kSmallSide = 11;       // a small character narrower and lower than this gives up
constexpr int kPatchMaxWidth = 47;   // wider characters are never patched
constexpr int kLargeXHeight = 16;    // lines with an x-height from here on get the larger slacks
constexpr int kStarSide = 24;        // the star verifier sees only characters this small
constexpr int kNoisePass = 16, kSpeckPass = 32;
constexpr int kSpeckArea = 6;

// Short names for the counts and first regions the rules read.
struct View {
    // The counts are copies taken when the view is built, while the region references stay tied to
    // the live lists. They are bound to slots 0 and 1 whatever the count, so a slot holds a region
    // of this character only where the matching count covers it; test the count before trusting
    // the reference.
    const FRE_CHAR_STATE* s;
    int H, W, nP, nT, nB, nST, nSB, nL, nR, nK, nBand;
    const FRE_REGION &P0, &P1, &T0, &B0, &L0, &L1, &R0, &R1, &K0, &K1;
    int bandFirst, bandLast;
    const int16_t* hl;
    const int16_t* wl;
    explicit View(const FRE_CHAR_STATE* st)
        : s(st), H(st->height), W(st->width), nP(st->loops->count), nT(st->deep_top_bays->count),
          nB(st->deep_bottom_bays->count), nST(st->shallow_top_bays->count), nSB(st->shallow_bottom_bays->count),
          nL(st->left_bays->count), nR(st->right_bays->count), nK(st->kern_count), nBand(st->blank_bands[0]),
          P0(st->loops->regions[0]), P1(st->loops->regions[1]), T0(st->deep_top_bays->regions[0]),
          B0(st->deep_bottom_bays->regions[0]), L0(st->left_bays->regions[0]), L1(st->left_bays->regions[1]),
          R0(st->right_bays->regions[0]), R1(st->right_bays->regions[1]), K0(st->kern_regions[0]),
          K1(st->kern_regions[1]), bandFirst(st->blank_bands[1]), bandLast(st->blank_bands[2]),
          hl(st->height_ladder), wl(st->width_ladder)
    {
    }
};

// One less than the number of rows covered: a region on rows 3 to 8 gives 5, and a region of a
// single row gives 0. The thresholds in the rules below are set against this value.
int span(const FRE_REGION& r) { return r.last_row - r.first_row; }

bool noStructure(const FRE_CHAR_STATE* s)
{
    // It reads counts and profiles that must already be collected, which is why FRE_engine asks it
    // after FRE_coll_feature. A character without loops, deep bays or side bays is not offered to
    // the letter classifier there but goes on to the punctuation recogniser.
    const View v(s);
    return v.nP == 0 && v.nT == 0 && v.nB == 0 && v.nL == 0 && v.nR == 0 && s->left_profile[10] == 0 &&
           s->right_profile[10] == 0 && s->shape_key != -1 && (s->left_jumps[0] == 0 || s->right_jumps[0] == 0);
}

// A piece the size of a broken arch's end: it holds less than this share of
// the body's ink.
constexpr int kArchEndShareOfBody = 4;

// A serif 6 whose one-pixel top arch broke keeps the arch's end as a piece of
// its own, standing at the top right over the bowl, level with the stem's
// top; without it the stem and bowl are a b's. No b has ink there: a b read
// once such a piece was dropped is the 6, listing the b.
bool archEndOfSix(const FRE_BLACK_PART& piece, const FRE_BLACK_PART& body, int H)
{
    // With H = 24 the piece must end above the eighth row below the body's top, and the two tops
    // may differ by at most 3 rows. A piece of 10 pixels needs a body of at least 41. The sums of
    // left and right columns compare the two centres without halving, so no rounding enters.
    return piece.area * kArchEndShareOfBody < body.area && piece.bottom_row < body.top_row + H / 3 &&
           std::abs(piece.top_row - body.top_row) <= H / 8 &&
           piece.left_col + piece.right_col > body.left_col + body.right_col;
}

// Acts on a finished reading, so call it after the classifier has filled result_code and the
// candidates. A result other than b is left untouched, which lets callers use it whenever an arch
// end was seen.
void readSixOfBrokenArch(FRE_CHAR_STATE* s)
{
    constexpr uint16_t kSmallB = 'b', kSix = '6';
    if (s->result_code != kSmallB)
        return;
    uint16_t* const cand = s->candidates;
    const int count = static_cast<int>(std::size(s->candidates));
    // The b goes first among the candidates, a 6 listed there leaves its place.
    int k = 0;
    // Stops at a listed 6, at the first empty slot or at the last slot, whichever comes first.
    // That slot is the one the shift below overwrites, so b, then h, 6, o becomes b, h, o, and a
    // full list without a 6 loses its last entry.
    while (k < count - 1 && cand[k] != 0 && cand[k] != kSix)
        ++k;
    // Runs from the back to the front so that each entry is copied before it is overwritten.
    for (; k > 0; --k)
        cand[k] = cand[k - 1];
    cand[0] = kSmallB;
    s->result_code = kSix;
}

// Removes region i of a list the way the cleaning does: later regions move
// down, the count drops, the vacated last slot keeps its copy.
void removeRegion(FRE_REGION_LIST* list, int i)
{
    // Removing region 1 of 3 copies slot 2 into slot 1 and leaves the count at 2. The caller must
    // pass an index below the count, and a reference to a later slot shows another region
    // afterwards.
    for (int k = i; k + 1 < list->count; ++k)
        list->regions[k] = list->regions[k + 1];
    --list->count;
}

} // namespace

extern "C" {

// Turns a word of verifier bits and a pass tag into a value from 0 to 100. The low byte of the tag
// is the pass, the high byte the stage that FRE_engine wrote there, with 0x10 added when the
// overlap reading made the result.
uint32_t ComputeConfidence(uint16_t flags, uint16_t passTag)
{
    if (flags == 0)
        return 0;
    // These whole words are settled before the pass is looked at, so no stage lowers them. The
    // test must also come before the table: 25 is 16 | 8 | 1 and would otherwise be graded by the
    // lowest of its parts.
    if (flags == 1 || flags == 2 || flags == 4 || flags == 10 || flags == 18 || flags == 25)
        return 100;
    const int pass = passTag & 0xFF, stage = passTag >> 8;
    float f = 1.0f;
    if (pass == 1 && stage == 0x02)
        return flags == 32 ? 25 : 65;
    // The factor scales the first number of a grade and leaves the second as a floor. Flags 32
    // give 0.95 * 5 + 95, cut to 99, at stage 0x04, and 0.75 * 5 + 95, cut to 98, at stage 0x14;
    // with the factor at 1 they give 100.
    if (pass == 1 && stage == 0x04)
        f = 0.95f;
    else if (pass == 1 && stage == 0x14)
        f = 0.75f;
    else if (pass == 16 && stage == 0x01)
        return 100;
    else if (pass == 2 && stage == 0x01)
        return 58;
    struct Grade {
        uint16_t flags;
        float a, b;
    };
    static constexpr Grade kGrades[] = {{32, 5, 95}, {16, 9, 85}, {8, 9, 80}, {24, 14, 70}, {9, 9, 60}};
    auto value = [&](const Grade& g) { return static_cast<uint32_t>(f * g.a + g.b); };
    for (const Grade& g : kGrades)
        if (g.flags == flags)
            return value(g);
    // A word of several graded bits (16 | 1 = 17, 32 | 8 = 40) takes the
    // lowest confidence of the graded values it is made of.
    uint32_t lowest = 0;
    // Needed because lowest starts at 0, which would win each comparison with std::min. It also
    // tells a word that holds no graded value, such as 64, which yields 0.
    bool any = false;
    // A grade counts only when all of its bits are set. 40 holds 32 (100) and 8 (89) and gives 89;
    // 26 holds 16 (94), 8 (89) and 24 (84) and gives 84, at a factor of 1.
    for (const Grade& g : kGrades)
        if ((flags & g.flags) == g.flags) {
            lowest = any ? std::min(lowest, value(g)) : value(g);
            any = true;
        }
    return any ? lowest : 0;
}

// Finds the narrowest opening that matters and turns its width into the highest patch level
// FRE_Patch_Char_Eng may try. The result runs from 1 to 4, so level 1 is allowed for any
// character.
int32_t FRE_max_feature_limit(FRE_CHAR_STATE* s)
{
    const int H = s->height;
    int m = 999;
    auto consider = [&](const FRE_REGION& r) {
        // Both the region's wide_len and its width at the middle are weighed, and widths of 2 or
        // less are passed over so that a sliver does not set the limit. A wide_len of 9 with
        // middle columns 5 to 11 gives 7, hence a limit of 2.
        for (int v : {static_cast<int>(r.wide_len), r.mid_right - r.mid_left + 1})
            if (v > 2 && v < m)
                m = v;
    };
    // Kerns must span half the height to count, the deep bays and loops below a third. Side bays
    // and shallow bays are not weighed.
    for (int k = 0; k < s->kern_count; ++k)
        if (span(s->kern_regions[k]) >= H / 2)
            consider(s->kern_regions[k]);
    for (const FRE_REGION_LIST* l : {s->deep_top_bays, s->deep_bottom_bays, s->loops})
        for (int k = 0; k < l->count; ++k)
            if (span(l->regions[k]) >= H / 3)
                consider(l->regions[k]);
    // A character with no region that qualifies still has m at 999 and so gets the highest limit.
    if (m >= 10)
        return 4;
    if (m >= 8)
        return 3;
    if (m >= 6)
        return 2;
    return 1;
}

// Looks for regions too slight to be part of a letter's build. With remove at 0 it reports whether
// there are any and changes nothing; otherwise it also takes them out of the lists. The answer is
// 1 when at least one was found, so the caller knows whether a new reading can differ.
int32_t FRE_low_quality_convert(FRE_CHAR_STATE* s, int32_t remove)
{
    if (s->defect_mark == 1 || s->black_parts->count >= 2)
        return 0;
    const int H = s->height, W = s->width;
    int found = 0;
    auto sweep = [&](FRE_REGION_LIST* list, auto spurious) {
        // The index stands still after a removal, because the next region has just moved into slot
        // i. Stepping on would skip it: with two spurious regions side by side the second would
        // stay.
        for (int i = 0; i < list->count;) {
            if (!spurious(list->regions[i])) {
                ++i;
                continue;
            }
            found = 1;
            if (!remove) {
                ++i;
                continue;
            }
            removeRegion(list, i);
        }
    };
    sweep(s->loops, [&](const FRE_REGION& r) {
        // A loop goes when it is less than 2 wide and spans at most a third of the height, when it
        // covers a single row, or when it is a tiny speck of the exact shape tested last, which is
        // accepted as spurious only in images of at least 25 by 25.
        return (r.wide_len < 2 && span(r) <= H / 3) || span(r) <= 0 ||
               (r.wide_len == 2 && span(r) == 2 && r.first_end == r.first_start && r.last_end - r.last_start == 1 &&
                H >= 25 && W >= 25);
    });
    sweep(s->left_bays, [&](const FRE_REGION& r) { return span(r) < 3; });
    sweep(s->right_bays, [&](const FRE_REGION& r) { return span(r) < 3; });
    sweep(s->shallow_bottom_bays, [&](const FRE_REGION& r) {
        // Takes a notch in the foot that starts in the lowest eighth and lies in the middle half
        // of the width. For a 24 by 24 character that means first_row from 22 on and last_start
        // from 7 to 17.
        return r.first_row > H - H / 8 && W / 4 < r.last_start && r.last_start < W / 2 + W / 4;
    });
    return found;
}

// Answers 1 when the regions look like more than one letter run together; FRE_Patch_Char_Eng then
// does not patch the character. The rules are tried in order and several return 0 as well as 1, so
// moving one changes which characters reach those after it.
int32_t FRE_ligature_check(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int H = v.H, W = v.W;
    if (s->black_parts->count > 3)
        return 1;
    for (int k = 0; k < v.nK; ++k) {
        const FRE_REGION& K = s->kern_regions[k];
        // A kern that cuts deep from the top or the foot parts two letters. With H = 24 it runs
        // from row 2 or higher down to row 12 or lower, from row 12 or higher down to row 22 or
        // lower, or from row 4 or higher down to row 20 or lower.
        if ((K.first_row <= H / 12 && K.last_row >= H / 2) || (K.first_row <= H / 2 && K.last_row >= H - H / 12) ||
            (K.first_row <= H / 6 && K.last_row >= H / 2 + H / 3))
            return 1;
    }
    if (v.nL > 2 || (v.nL == 2 && v.L0.kind == v.L1.kind))
        return 1;
    // Two kerns whose second reaches the foot are settled here either way; a 0 from this rule ends
    // the check. FRE_broken_check takes up the opposite case, with the same bounds, as a sign of a
    // broken letter.
    if (v.nK == 2 && v.K1.last_row >= H - H / 12 && v.K1.first_row <= H / 2)
        return v.K1.open_end > v.K1.mid_right ? 1 : (v.K1.wide_len < 3);
    if (v.nK == 1 && v.nP == 0 && v.nT == 0 && v.nB == 0 && v.nL == 0 && v.nR == 2 && v.R0.kind == 4 &&
        v.R1.kind == 2 && v.R0.last_row < H / 2 && v.R1.first_row < H / 2 && v.K0.kind == 4)
        return 1;
    if (v.nR == 2 && v.R0.kind == v.R1.kind && v.R0.first_row <= v.R1.last_row && v.R1.first_row <= v.R0.last_row)
        return 1;
    if (v.nP == 1 && v.nT == 1 && v.nR == 1 && v.R0.kind == 2 && v.T0.last_row > H / 2 + H / 6 &&
        v.T0.last_row > v.P0.last_row && v.R0.first_row > v.P0.last_row)
        return 1;
    if (v.nR >= 1 && v.R0.kind == 2 && span(v.R0) >= H / 2 && v.R0.last_row > H / 2 + H / 3 && v.R0.single_bay)
        return 1;
    bool toRule11 = false;
    if (v.nBand == 1) {
        if (v.nB == 1)
            return 1;
        if (v.nL == 1 && (v.L0.kind == 8 || v.L0.kind == 2) && std::abs(v.L0.last_row - v.bandLast) <= 2)
            return 1;
        if (v.nL == 1 && v.L0.kind == 8 && v.L0.single_bay)
            return 1;
        toRule11 = v.nL == 1;
    }
    if (!toRule11) {
        if (v.nL == 2 && v.L0.kind == 8 && v.L1.kind == 6 && v.nP == 1 && v.L0.last_row > v.P0.mid_row &&
            v.L0.last_start > v.P0.mid_right)
            return 1;
        if (v.nL == 1 && v.L0.kind == 8 && v.L0.single_bay)
            return 1;
    }
    if (v.nK == 1 && v.K0.first_row > 2 && v.nL == 1 && v.L0.kind == 8 && v.K0.last_row < H / 2 && v.nR == 1 &&
        v.R0.kind == 4 && v.K0.mid_row < v.L0.gravity_col)
        return 1;
    // For one blank band with one left bay, the rule this really withholds is the last one, on a
    // wide opening. The others skipped under the flag need two left bays, or a bottom bay or a
    // single bay of kind 8 that the band's own rules have already answered.
    if (!toRule11) {
        if (v.nP == 0 && v.nT == 0 && v.nL == 1 && v.nB == 1 && v.nR < 2 && v.L0.first_row < H / 2 &&
            v.B0.first_row > H / 6 && v.L0.last_row > H / 2 + (5 * H) / 24 && v.L0.kind == 8 &&
            v.L0.first_row < v.B0.first_row && v.L0.gravity_col < v.B0.gravity_col)
            return 1;
        if (v.nL == 1 && v.L0.open_end - v.L0.open_start > 3 && v.L0.narrow_row - v.L0.open_row > 1)
            return 1;
    }
    bool toRule16 = false;
    if (v.nBand > 0 && v.nP == 1) {
        const int16_t* q = s->right_profile;
        if (v.nT == 0 && v.nB == 0 && q[10] == 1 && q[11] > 0 && v.P0.first_row > q[11] && q[19] >= W / 2 - 2)
            return 1;
    } else if (v.nP == 0 && v.nT == 0 && v.nB == 1) {
        if (v.nL > 1)
            toRule16 = true;
        else if (v.nR < 2 && v.B0.single_bay)
            return 1;
    }
    if (!toRule16 && v.nL == 1 && v.L0.kind == 6 && v.L0.last_row >= H / 2 && v.T0.gravity_col > v.L0.gravity_col)
        return 1;
    if (v.nK == 1) {
        const bool tall = span(v.K0) >= H / 2 && v.K0.last_row > H / 2 + H / 3;
        if (v.K0.kind == 2 && tall && v.nR == 1 && v.R1.last_row >= v.K0.first_row && v.R1.first_row <= v.K0.last_row)
            return 1;
        if (v.K0.kind == 8 && tall && v.K0.single_bay && v.nP == 0 && v.nT == 0)
            return 1;
        if (v.nL == 1 && v.K0.kind == 8 && v.L0.kind == 6 && v.nP == 1 && v.K0.last_row > v.P0.mid_row &&
            v.K0.last_start > v.P0.mid_right)
            return 1;
        if (v.K0.kind == 4 && v.nR == 1 && v.R0.kind == 2 && v.R0.first_row <= H / 2 && v.nSB == 0 && v.nB == 0) {
            // Passes when there is no left bay, or exactly one of kind 6.
            if (!(v.nL != 0 && !(v.nL == 1 && v.L0.kind == 6))) {
                // Must come before left_stroke is read in the next test. The counts in v were
                // copied before this call and are not refreshed by it.
                FRE_common_init(s);
                if (v.nP != 0 || v.nL != 0 || v.nT != 0 || v.nB > 1 || (s->left_stroke != 3 && s->left_stroke != 5))
                    return 1;
            }
        }
        if (v.K0.kind == 6 && v.nL == 1 && v.L0.kind == 8 && v.L0.first_row <= H / 2 && v.nSB == 0 && v.nB == 0) {
            if (v.nR == 1 && v.R0.kind == 4)
                return 1;
            if (v.nR == 0 && v.L0.open_end - v.L0.open_start > 2)
                return 1;
            if (v.nR == 0 && static_cast<int8_t>(s->char_type) != 2)
                return 1;
        }
        if (v.nB == 1 && v.nP == 0 && v.nT == 0 && v.nL == 0 && v.nR == 0 && v.B0.first_row > v.K0.last_row &&
            v.K0.open_end > W / 2 && v.K0.last_row < H / 2)
            return 1;
        if (v.nT + v.nP + v.nB == 0 && v.nL == 0 && v.K0.kind == 6 && v.K0.last_row > H / 2 && H - v.K0.last_row > 3)
            return 1;
        if (v.nP == 0 && v.nB == 1 && v.nT == 0 && v.nL == 0 && v.nR == 0 && v.K0.last_row >= H - 1 &&
            v.K0.first_row <= H / 3 && v.K0.gravity_col > v.B0.gravity_col)
            return 1;
        if ((v.K0.kind == 4 || v.K0.kind == 6) && v.K0.first_row >= H / 4 && v.K0.last_row <= H / 2 + H / 6)
            return 1;
    }
    // With one kern each path in this block returns, so the verdict is final here. With H = 24 the
    // bound low is 12 + 5 = 17: the loop or top bay has to end by row 17 before the shape of the
    // kern is asked.
    if (v.nK == 1) {
        if (!(v.K0.kind == 2 && v.nP + v.nT == 1 && v.nB == 0))
            return 0;
        const int low = H / 2 + (5 * H) / 24;
        if ((v.nP == 1 && v.P0.last_row <= low) || (v.nT == 1 && v.T0.last_row <= low))
            return v.K0.open_row != v.K0.last_row;
        return 0;
    }
    if (v.nK == 2) {
        const bool pair = (v.K0.kind == 6 && v.K1.kind == 8) || (v.K0.kind == 4 && v.K1.kind == 2);
        if (pair && v.K0.last_row <= v.K1.first_row && v.K1.first_row <= H / 2)
            return v.K0.gravity_col - v.K1.gravity_col < 3;
        return 0;
    }
    return 0;
}

// Answers 1 when the regions look like a letter whose strokes have come open. FRE_Patch_Char_Eng
// then goes on to the patch levels; on 0 it cleans the region lists instead. As in the ligature
// check, the first rule that returns decides.
int32_t FRE_broken_check(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int H = v.H, W = v.W;
    if (v.nK == 1 && v.K0.kind == 6 && v.nT == 0 && v.nR == 0)
        return 1;
    if (v.nK >= 1 && v.nP == 0 && v.nT == 0 && v.nB == 0)
        return 1;
    if (v.nP == 0 && v.nK == 0 && v.nL == 0 && v.nR == 0 && v.nB == 0 && v.nT == 1 &&
        v.T0.open_end - v.T0.open_start < 2 && v.T0.last_row < H / 2 + H / 6)
        return 1;
    if (v.nBand == 1 && v.nB == 0 && v.nK == 0 && v.nL == 0) {
        if (v.nP == 0 && v.nT == 0)
            return 1;
        if (v.nP == 0 && v.nT == 1 && v.T0.last_row < v.bandFirst)
            return 1;
        if (v.nP == 1 && !v.P0.single_bay && v.P0.first_row > v.bandLast && W < H - v.bandLast + (5 * W) / 24)
            return 1;
    }
    if (v.nT == 1 && v.nP == 0 && v.nB == 0 && v.T0.last_row <= H / 2 && v.nK == 0)
        return 1;
    if (v.nK == 1 && v.K0.kind == 4 && v.K0.last_row <= H / 2 && v.nT == 0 && v.nL == 0 && v.nR == 0 &&
        v.nP + v.nB == 1)
        return 1;
    if (v.nP == 0 && v.nT == 0 && v.nB == 1 && v.nR == 1 && v.nL == 0 && v.R0.kind == 4)
        return 1;
    if (v.nP == 1 && v.nT == 0 && v.nB == 1 && v.nL == 0 && v.nR == 0 && v.nK == 0 && W < H &&
        v.P0.last_row < v.B0.first_row)
        return 1;
    if ((v.nR == 2 || v.nR == 3) && v.R0.kind == 4 && v.R1.kind == 4 && v.R0.last_row < v.R1.first_row)
        return 1;
    if (v.nP == 0 && v.nT == 0) {
        if (v.nR == 0 && v.nB == 0 && v.nL == 1 && v.L0.kind == 8)
            return 1;
        if (v.nR == 0 && v.nB == 1 && !v.B0.single_bay &&
            (v.nL == 0 || (v.nL == 1 && v.L0.kind == 8 && v.L0.gravity_col > v.B0.gravity_col)))
            return 1;
        // The right side must be closed, or open only low down: with H = 24 a single right bay of
        // kind 2 has to start at row 17 or below.
        if (v.nR == 0 || (v.nR == 1 && v.R0.kind == 2 && v.R0.first_row >= H / 2 + (5 * H) / 24)) {
            if (v.nL == 2 && v.L0.kind == 6 && v.L1.kind == 8 && std::abs(v.L0.gravity_col - v.L1.gravity_col) <= 2)
                return 1;
            if (v.nB == 1 && v.B0.mid_row >= H / 2)
                return 1;
        }
    }
    if (v.nP == 0 && v.nL == 0 && v.nR == 0 && v.nT == 1 && v.nB == 1 && v.T0.last_row < v.B0.first_row &&
        std::abs(v.T0.gravity_col - v.B0.gravity_col) <= 2)
        return 1;
    if (v.nK == 1 && v.nP == 0 && v.nT == 1 && v.nB < 2 && v.nL == 0 && v.nR == 0 && v.K0.kind == 4)
        return 1;
    // The part under the band is less than a third as high as the part above it. With H = 24 and a
    // band on rows 17 to 19, 5 * 3 = 15 is below 17 and the band is thin enough to be a break; on
    // rows 16 to 19 it is too thick. Both outcomes leave the check, so later rules do not see such
    // characters.
    if (v.nBand == 1 && (H - v.bandLast) * 3 < v.bandFirst) {
        if (v.nP == 0 && v.nT == 0 && v.nB == 0 && v.nR == 0 && v.nL <= 1)
            return v.bandLast - v.bandFirst < 3;
        return 0;
    }
    if (v.nK == 1 && v.K0.kind == 8 && W >= H && v.nT == 1 && v.nP == 0 && v.nB < 2 && v.nR == 0 && v.nL <= 1 &&
        v.T0.open_end - v.T0.open_start >= H / 2 && span(v.T0) > H / 2 && v.K0.last_row >= H - H / 8)
        return 1;
    if (v.nR == 1 && v.R0.kind == 4 && v.R0.last_row >= H / 2 && v.R0.open_end - v.R0.open_start < 5)
        return 1;
    if (v.nBand > 1 && v.nP == 0 && v.nT == 0 && v.nB == 0 && v.nL == 0 && v.nR < 2)
        return 1;
    if (v.nK == 1 && v.K0.kind == 2 && v.K0.last_row >= H - H / 12 && v.nP == 0 && v.nT == 0 && v.nB == 0 &&
        v.nR == 0 && v.nL < 2 && v.K0.first_row > H / 2)
        return 1;
    if (v.nL == 1 && v.nT > 0 && v.L0.kind == 6 && v.T0.gravity_col < v.L0.gravity_col &&
        v.T0.mid_left <= v.T0.open_start && v.L0.last_row >= v.T0.last_row)
        return 1;
    if (v.nK == 2 && v.K1.last_row >= H - H / 12 && v.K1.first_row <= H / 2 && v.K1.open_end <= v.K1.mid_right &&
        v.K1.wide_len > 2)
        return 1;
    if (v.nR == 1 && v.R0.kind == 2 && v.nP > 0 && v.nB > 0 && v.R0.first_row >= v.B0.mid_row &&
        v.P0.last_row < v.B0.first_row && v.P0.mid_left < v.B0.gravity_col && v.B0.gravity_col < v.P0.mid_right)
        return 1;
    // The rules from here on all describe a loop or a top bay standing over a single kern. The
    // first two want them nearly in one column, within 3; the last wants the upper region to the
    // right of a kern of kind 8.
    if (v.nK != 1)
        return 0;
    if (v.nB == 0 && v.nT == 0 && v.nL == 0 && v.nR == 0 && v.nP == 1 && v.K0.first_row > v.P0.last_row &&
        std::abs(v.K0.gravity_col - v.P0.gravity_col) <= 3)
        return 1;
    if (v.nB == 0 && v.nL == 0 && v.nR == 0 && v.nP == 0 && v.nT == 1 && v.K0.first_row > v.T0.last_row &&
        std::abs(v.K0.gravity_col - v.T0.gravity_col) <= 3)
        return 1;
    if (!(v.K0.kind == 8 && v.nP + v.nT == 1 && v.nB == 0 && v.nL == 0 && v.nR == 0))
        return 0;
    if (v.nP == 1)
        return v.P0.first_row <= H / 4 && v.P0.gravity_col > v.K0.gravity_col && v.P0.last_row < v.K0.first_row;
    if (v.nT == 1)
        return v.T0.gravity_col > v.K0.gravity_col && v.T0.last_row < v.K0.first_row;
    return 0;
}

// The common path of the stages: collect the features, classify, then detect attributes.
// Attributes are detected only once a reading exists, and a failure in either earlier step returns
// 0 without them.
int32_t FRE_Normal_Char_Eng(FRE_CHAR_STATE* s, int32_t m0, int32_t m1, int32_t m2)
{
    if (!FRE_coll_feature(s))
        return 0;
    if (!FRE_classify(m0, m1, m2, s))
        return 0;
    FRE_char_attribute_detect(s);
    return 1;
}

int32_t FRE_Noise_Char_Eng(FRE_CHAR_STATE* s, int32_t m0, int32_t m1, int32_t m2)
{
    if (FRE_fax_low_quality_convert(s, 0) < 1)
        return 0;
    return FRE_Normal_Char_Eng(s, m0, m1, m2);
}

// Differs from FRE_Normal_Char_Eng in calling FRE_total_key where that one collects the features.
// The region lists have just been edited in place by FRE_low_quality_convert, and this reading is
// meant to rest on the edited lists.
int32_t FRE_recog_low_quality(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    if (!FRE_total_key(s))
        return 0;
    if (!FRE_classify(m0, m1, m2, s))
        return 0;
    FRE_char_attribute_detect(s);
    return 1;
}

int32_t FRE_Patch_Char_Eng(FRE_CHAR_STATE* s, int32_t m0, int32_t m1, int32_t m2, int32_t first, int32_t last)
{
    if (s->defect_mark == 1)
        return 0;
    // The slacks must be set before any reading below. Tall lines get 1, 2, 3; in lower ones a
    // character in one piece gets 0, 0, 1 and one in several pieces 0, 1, 2.
    if (m0 >= kLargeXHeight) {
        s->patch_slack_small = 1;
        s->patch_slack_mid = 2;
        s->patch_slack_large = 3;
    } else if (s->black_parts->count < 2) {
        s->patch_slack_small = 0;
        s->patch_slack_mid = 0;
        s->patch_slack_large = 1;
    } else {
        s->patch_slack_small = 0;
        s->patch_slack_mid = 1;
        s->patch_slack_large = 2;
    }
    // A caller that starts at level 2 or ends at level 4 goes straight to the patch levels. The
    // call from FRE_engine, with 1 and 1, has to pass the checks on width, type and ligatures
    // first.
    if (first != 2 && last != 4) {
        if (s->width > kPatchMaxWidth || static_cast<int8_t>(s->char_type) < 2 || FRE_ligature_check(s) == 1)
            return 0;
        // A character that does not look broken is not patched at all. It gets one more reading if
        // cleaning removed something; if nothing was removed, the reading would be the one that
        // already failed.
        if (FRE_broken_check(s) == 0)
            return FRE_low_quality_convert(s, 1) == 0 ? 0 : FRE_recog_low_quality(m0, m1, m2, s);
    }
    const int limit = FRE_max_feature_limit(s);
    // patch_level lives in the state so that the reading started here can see it. It keeps the
    // level that succeeded, or stands one past the last level tried. When the limit lies below
    // first, no level is tried and the result is 0.
    for (s->patch_level = static_cast<int16_t>(first); s->patch_level <= std::min(limit, static_cast<int>(last));
         ++s->patch_level)
        if (FRE_Normal_Char_Eng(s, m0, m1, m2) == 1)
            return 1;
    return 0;
}

// The reading FRE_Overlap_Char_Eng offers (below).
static int32_t readOverlapping(FRE_CHAR_STATE* s, int32_t m0, int32_t m1, int32_t m2)
{
    const View v(s);
    const FRE_BLACK_PARTS* bp = s->black_parts;
    if (s->kern_count < 1 || s->kern_count > 3 || bp->count < 2)
        return 0;
    if (v.nBand == 1 && bp->count == 2 && v.nP == 0 && v.nT == 0 && v.nB == 0 && !(v.nR >= 1 && v.R0.kind == 4))
        return 0;
    // A part list whose order was never filled names no largest part.
    const int largest = bp->order[std::min<int>(bp->count, FRE_MAX_PARTS) - 1];
    if (largest >= FRE_MAX_PARTS)
        return 0;
    const FRE_BLACK_PART& ref = bp->parts[largest];
    // A largest part that starts on row 1 is treated as starting on row 0, so a small piece in the
    // very top row still counts as not standing above it.
    const int refTop = ref.top_row == 1 ? 0 : ref.top_row;
    bool any = false, archEnd = false;
    for (int i = 0; i < std::min<int>(bp->count, FRE_MAX_PARTS); ++i) {
        const int idx = bp->order[i];
        if (idx == largest || idx >= FRE_MAX_PARTS)
            continue;
        const FRE_BLACK_PART& p = bp->parts[idx];
        const bool columns = p.left_col <= ref.right_col && ref.left_col <= p.right_col;
        // A piece has to start no higher than the largest part. Without a blank band it must also
        // share columns with that part; with one band its columns do not matter, and with more
        // bands no piece qualifies.
        if (!(p.top_row >= refTop && p.bottom_row <= v.H && (v.nBand == 1 || (v.nBand == 0 && columns))))
            continue;
        any = true;
        archEnd = archEnd || archEndOfSix(p, ref, v.H);
        for (int r = p.top_row; r <= p.bottom_row && r < v.H; ++r) {
            const FRE_GAP_ROW& g = s->gap_table[r];
            // Looks in each row for the gap just behind the piece and the gap that reaches up to
            // it. For a piece on columns 10 to 12 the first starts between 11 and 13 and the one
            // before it ends at 9 or later. Merging the two makes the piece's ink vanish from that
            // row.
            for (int j = 1; j < g.count; ++j) {
                const FRE_RUN& run = g.runs[j];
                const FRE_RUN& before = g.runs[j - 1];
                if (run.start >= p.left_col + 1 && run.start <= p.right_col + 1 &&
                    before.start + before.length - 1 >= p.left_col - 1) {
                    FRE_combine_white_entry(s, r, j - 1);
                    // One merge a row is enough, and the row's runs have just changed, so going on
                    // with the old index would read the wrong entries.
                    break;
                }
            }
        }
    }
    if (!any)
        return 0;
    // Added to the tag rather than assigned, so the pass and stage remain: 0x400 becomes 0x1400,
    // the stage 0x14 that ComputeConfidence weighs down for pass 1. The bit and the merged gaps
    // stay even when the reading below fails.
    s->pass_tag |= 0x1000;
    if (FRE_Normal_Char_Eng(s, m0, m1, m2) != 1)
        return 0;
    if (archEnd)
        readSixOfBrokenArch(s);
    return 1;
}

// Runs the stages on a prepared state and returns 1 at the first that reads the character. The low
// byte of pass_tag keeps the caller's pass while the high byte is rewritten before each stage, so
// on success the tag names the stage that read it. When nothing reads, the whole tag is cleared,
// pass included.
int32_t FRE_engine(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    if (!s || s->height_ladder[11] <= 0 || s->width <= 0)
        return 0;
    const uint16_t pass = s->pass_tag & 0xFF;
    const int H = s->height, W = s->width;
    // char_type is stored unsigned and compared signed, so a stored 255 counts as -1 and enters
    // this branch. Characters that do get one plain reading and then the punctuation recogniser;
    // the patch and noise stages are not reached from here.
    if (static_cast<int8_t>(s->char_type) < 2 && s->blank_bands[0] == 0) {
        if (FRE_coll_feature(s)) {
            s->pass_tag = static_cast<uint16_t>(pass | 0x100);
            if (!noStructure(s) && H >= 3 && W >= 3 && FRE_Normal_Char_Eng(s, m0, m1, m2) == 1)
                return 1;
        }
        s->pass_tag = static_cast<uint16_t>(pass | 0x800);
        uint16_t code = 0;
        const int r = FRE_punc_recog(s, &code, m0, m1, m2, H, s->top_offset, W,
                                     static_cast<uint16_t>(s->black_count & 0xFFFF));
        // A return of 0 from the recogniser rejects a 10 by 10 character even if a code was set. A
        // larger one is still judged by the code below.
        if (r == 0 && W < kSmallSide && H < kSmallSide) {
            s->pass_tag = 0;
            return 0;
        }
        if (code != 0) {
            FRE_write_result(s, code, 0, 0, 1);
            // Exactly 32 at this stage is graded 100 by ComputeConfidence; further bits left in
            // the word could pull it to a lower grade.
            s->verifier_flags = 32; // the punctuation recogniser's own bits only
            return 1;
        }
        s->pass_tag = 0;
        return 0;
    }
    // The conversion may alter the character, so its type is worked out again from the current
    // offset and height before the first stage relies on it.
    if (s->black_count > 9 && FRE_fax_low_quality_convert(s, 1) != 0)
        s->char_type = static_cast<uint8_t>(FRE_char_type(m0, m1, m2, s->top_offset, s->height));
    s->pass_tag = static_cast<uint16_t>(pass | 0x100);
    if (FRE_Normal_Char_Eng(s, m0, m1, m2) == 1)
        return 1;
    s->pass_tag = static_cast<uint16_t>(pass | 0x200);
    if (FRE_Patch_Char_Eng(s, m0, m1, m2, 1, 1) == 1)
        return 1;
    s->pass_tag = static_cast<uint16_t>(pass | 0x400);
    if (FRE_Noise_Char_Eng(s, m0, m1, m2) == 1)
        return 1;
    s->pass_tag = 0;
    return 0;
}

int32_t FRE_classify(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    if (!s || s->black_count <= 3 || s->black_parts->count < 1)
        return 0;
    FRE_hook_init(s);
    const View v(s);
    const int W = v.W, H = v.H;
    // The star is tried first, and only on small shapes without loops or deep bays that are well
    // filled. At 12 by 12 the ink has to exceed 8 * 8 = 64 of the 144 pixels.
    if (v.nT == 0 && v.nB == 0 && s->left_profile[10] == 0 && s->right_profile[10] == 0 && v.nP == 0 &&
        W <= kStarSide && H <= kStarSide &&
        s->black_count > static_cast<uint32_t>((W / 2 + W / 6) * (H / 2 + H / 6)) &&
        fre::callRecogniser(s, [](FRE_CHAR_STATE* st) { return FRE_star(st); }) == 1)
        return 1;
    if (s->language_mask == OCN_LANG_GREEK)
        return FRE_greek_classify(m0, m1, m2, s) == 1;
    static constexpr uint32_t kSingle[] = {1,   2,    4,    8,    16,   32,      64,        128,
                                           256, 512, 1024, 2048, 4096, 8192, 0x40000, 0x10000000};
    // A mask with several language bits, or none, is not in the table and falls back to English.
    // The state itself is changed, so FRE_latin_classify and everything after it see the replaced
    // mask.
    if (std::find(std::begin(kSingle), std::end(kSingle), s->language_mask) == std::end(kSingle))
        s->language_mask = OCN_LANG_ENGLISH;
    return FRE_latin_classify(m0, m1, m2, s) == 1;
}

int32_t FRE_latin_classify(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    // Masks above 1 are offered to the other-language recogniser first, so its letters win over
    // the general Latin reading. The older classifier gets a character only after the newer one
    // has failed.
    if (s->language_mask > 1 &&
        fre::callRecogniser(s, [](FRE_CHAR_STATE* st) { return FRE_latin_other_language(st); }) == 1)
        return 1;
    if (FRE_latin_classify_new(m0, m1, m2, s) == 1)
        return 1;
    return FRE_latin_classify_old(m0, m1, m2, s) == 1;
}

int32_t FRE_Patch_recog(OCN_CHAR_IMAGE* image, FRE_CHAR_STATE* s, const int16_t* metrics)
{
    // Taken before the loop, because FRE_engine rewrites the tag and clears it on failure. Pass 2
    // fills gaps at levels 1 and 2, pass 4 at levels 2 and 3.
    const int pass = s->pass_tag & 0xFF;
    if (pass != 2 && pass != 4)
        return 0;
    const int from = pass == 2 ? 1 : 2, to = pass == 2 ? 2 : 3;
    // The state's buffers were sized for alloc_width by alloc_height, so a larger image must be
    // turned away before its pixels are loaded.
    if (image->width > s->alloc_width || image->height > s->alloc_height)
        return 0;
    s->height = image->height;
    s->width = image->width;
    if (!reload_char_img(image, s->pixel_map, 0))
        return 0;
    if (2 * s->height < s->width)
        return 0;
    parameter(s, s->width, 0, 0);
    if (s->width * s->height == 0)
        return 0;
    for (int level = from; level <= to; ++level) {
        // The map is loaded once, ahead of the loop, and nothing here reloads it, so the second
        // level fills on top of the first. The height and width features and the gap table are
        // then rebuilt, as they would otherwise still describe the map before filling.
        FRE_fill_gap(level, level, 1, 1, 1, s->width, s->height, s->pixel_map);
        FRE_HW_feature(s);
        if (!FRE_create_image_gap(s, s->width, 0, 0))
            return 0;
        if (FRE_engine(metrics[0], metrics[1], metrics[2], s) == 1)
            return 1;
    }
    return 0;
}

int32_t FRE_Noise_recog(OCN_CHAR_IMAGE* image, FRE_CHAR_STATE* s, const int16_t* metrics, OCN_CHAR* record)
{
    if (image->width > s->alloc_width || image->height > s->alloc_height)
        return 0;
    s->height = image->height;
    s->width = image->width;
    FRE_HW_feature(s);
    if (FRE_bit_to_gap(image, s) == -1)
        return 0;
    if (!FRE_coll_black_part(s) || s->black_parts->count < 2)
        return 0;
    const int pass = s->pass_tag & 0xFF;
    const FRE_BLACK_PARTS* bp = s->black_parts;
    int limit = 0;
    // Sets the area below which a piece is erased. For pieces of 120, 20 and 4 pixels the noise
    // pass drops the 20 and the 4, while the speck pass drops the 4 alone. Pieces as large as the
    // largest stay.
    if (pass == kNoisePass)
        limit = bp->parts[bp->order[bp->count - 1]].area;
    else if (pass == kSpeckPass)
        limit = kSpeckArea;
    else
        return 0;
    bool erased = false, archEnd = false;
    // A part list whose order was never filled names no body.
    const uint16_t largest = bp->order[std::min<int>(bp->count, FRE_MAX_PARTS) - 1];
    const FRE_BLACK_PART* body = largest < FRE_MAX_PARTS ? &bp->parts[largest] : nullptr;
    for (int i = 0; i < bp->count; ++i) {
        const FRE_BLACK_PART& p = bp->parts[i];
        if (p.area >= limit)
            continue;
        archEnd = archEnd || (body && archEndOfSix(p, *body, s->height));
        // Clears the piece's whole bounding box, held within the image. The map is addressed with
        // the current width as its row length, so this has to happen before parameter works on the
        // state again.
        for (int r = std::max<int>(0, p.top_row); r <= std::min<int>(s->height - 1, p.bottom_row); ++r)
            for (int c = std::max<int>(0, p.left_col); c <= std::min<int>(s->width - 1, p.right_col); ++c)
                s->pixel_map[static_cast<size_t>(r) * s->width + c] = 0;
        erased = true;
    }
    if (!erased)
        return 0;
    const int ow = record->deskew_box.right - record->deskew_box.left + 1;
    // How many times the image was enlarged over the record's box: 40 columns for a box of 20 give
    // 2. Anything that would come out as 0 is made 1, since the scale is divided by below.
    int scale = ow > 0 ? image->width / ow : 1;
    if (scale == 0)
        scale = 1;
    const int t0 = s->top_offset;
    parameter(s, s->width, 0, 0);
    // Brings the offset wholly to the enlarged scale. With scale 2, an old offset of 10 and 16
    // after parameter, it becomes 26; divided by 2 and less 10, the box top below moves down 3
    // rows.
    s->top_offset = static_cast<int16_t>(s->top_offset + t0 * (scale - 1));
    if (s->width * s->height == 0)
        return 0;
    FRE_HW_feature(s);
    if (!FRE_create_image_gap(s, s->width, 0, 0))
        return 0;
    s->char_type = static_cast<uint8_t>(
        FRE_char_type(metrics[0], metrics[1], metrics[2], s->top_offset / scale, s->height / scale));
    if (FRE_engine(metrics[0], metrics[1], metrics[2], s) != 1)
        return 0;
    if (archEnd)
        readSixOfBrokenArch(s);
    // The boxes are rewritten only after a successful reading, so a failed attempt leaves the
    // record as it was. Top and bottom follow the erased pieces; left and right are kept.
    const int top = s->top_offset / scale - t0 + record->box.top;
    record->box.top = static_cast<int16_t>(top);
    record->box.bottom = static_cast<int16_t>(top + s->height / scale - 1);
    const int otop = s->top_offset / scale - t0 + record->deskew_box.top;
    record->deskew_box.top = static_cast<int16_t>(otop);
    record->deskew_box.bottom = static_cast<int16_t>(otop + s->height / scale - 1);
    return 1;
}

int32_t FRE_Cut_recog(OCN_CHAR_IMAGE* image, OCN_CHAR* record, uint16_t prev, const int16_t* metrics,
                      uint16_t lineTop)
{
    // The state belongs to this call and is freed on each way out, including a failed CharOCRInit.
    // Its height and width are set before that call is handed the state.
    FRE_CHAR_STATE* s = FRE_new_state();
    if (!s)
        return 0;
    s->height = image->height;
    s->width = image->width;
    if (!CharOCRInit(s)) {
        FRE_free_state(s);
        return 0;
    }
    s->prev_char_code = prev;
    s->top_offset = static_cast<int16_t>(record->box.top - lineTop);
    s->code_count = 1;
    s->pass_tag = 8;
    s->language_mask = record->lang_mask;
    const int r = FRE_new_cut(image, record, s, metrics, lineTop);
    FRE_free_state(s);
    return r == 1 ? 1 : 0;
}

// Returns 1 when stored, 0 when there is nothing to store and -1 when a record could not be
// allocated; in the last two cases the given record is unchanged. A code_count of 2 or 3 splits
// the box into that many records, any other count is stored as one character.
int32_t SaveRecogChar(OCN_CHAR_IMAGE* image, FRE_CHAR_STATE* s, OCN_CHAR* record)
{
    if (!s || !record || s->result_code == 0)
        return 0;
    const int n = s->code_count;
    std::vector<OCN_CHAR*> extra;
    if (n == 2 || n == 3) {
        // every record a result needs is had before the given one changes
        for (int k = 1; k < n; ++k) {
            OCN_CHAR* c = ocn_char_alloc();
            if (!c) {
                for (OCN_CHAR* e : extra)
                    ocn_char_free(e);
                return -1;
            }
            extra.push_back(c);
        }
    }
    // The record receives the raw verifier bits here, not a percentage; the grading belongs to
    // ComputeConfidence.
    record->confidence = static_cast<int16_t>(s->verifier_flags);
    record->pass = static_cast<int16_t>(s->pass_tag);
    if (n != 2 && n != 3) {
        record->codes[0] = s->result_code;
        record->char_type = static_cast<int8_t>(s->char_type);
        record->shape_key = s->shape_key;
        record->attr = s->attribute_bits;
        // The ink count is taken over only when the box is at least as high as the image. An
        // enlarged image holds more pixels than the character has on the page, and its count would
        // not match the record's box.
        if (image && record->box.bottom - record->box.top + 1 >= image->height)
            record->ink = static_cast<int16_t>(s->black_count & 0xFFFF);
        for (int i = 0; i < 4; ++i)
            record->codes[1 + i] = s->candidates[i];
        return 1;
    }
    const uint16_t codes[3] = {s->result_code, s->second_code, s->third_code};
    const OCN_RECT box = record->box, orig = record->deskew_box;
    const int w = box.right - box.left + 1, ow = orig.right - orig.left + 1;
    // An even share of the width, rounded down. A box of columns 100 to 131 split in three gives
    // 10 each: 100 to 109, 109 to 119 and 119 to 129, neighbours sharing a column. The lost
    // remainder goes to the last piece after the loop, which then ends at 131.
    const int pw = w / n, opw = ow / n;
    const int h = box.bottom - box.top + 1, oh = orig.bottom - orig.top + 1;
    record->box.right = static_cast<int16_t>(box.left + pw - 1);
    record->deskew_box.right = static_cast<int16_t>(orig.left + opw - 1);
    record->codes[0] = codes[0];
    OCN_CHAR* prevRec = record;
    for (int k = 1; k < n; ++k) {
        OCN_CHAR* c = extra[static_cast<size_t>(k - 1)];
        // Linked in directly behind the piece before it, so what followed the original record now
        // follows the last piece. From here on the list holds the new records.
        c->next = prevRec->next;
        prevRec->next = c;
        c->lang_mask = prevRec->lang_mask;
        c->confidence = prevRec->confidence;
        c->pass = prevRec->pass;
        c->box.top = box.top;
        c->box.bottom = box.bottom;
        c->deskew_box.top = orig.top;
        c->deskew_box.bottom = orig.bottom;
        c->codes[0] = codes[k];
        c->box.left = prevRec->box.right;
        c->box.right = static_cast<int16_t>(prevRec->box.right + pw);
        c->deskew_box.left = prevRec->deskew_box.right;
        c->deskew_box.right = static_cast<int16_t>(prevRec->deskew_box.right + opw);
        const uint16_t a = codes[k - 1], b = codes[k];
        // Lowers the top of a letter that stands lower than its neighbour: at a height of 30 an r
        // or u after f starts 10 rows down, a t after f 6 rows and an o or r after t 5 rows. Each
        // piece starts from the full box's top, so one piece's shift does not carry over to the
        // next.
        if (a == 'f' && (b == 'r' || b == 'u')) {
            c->box.top = static_cast<int16_t>(c->box.top + h / 3);
            c->deskew_box.top = static_cast<int16_t>(c->deskew_box.top + oh / 3);
        } else if (a == 'f' && b == 't') {
            c->box.top = static_cast<int16_t>(c->box.top + h / 5);
            c->deskew_box.top = static_cast<int16_t>(c->deskew_box.top + oh / 5);
        } else if (a == 't' && (b == 'o' || b == 'r')) {
            c->box.top = static_cast<int16_t>(c->box.top + h / 6);
            c->deskew_box.top = static_cast<int16_t>(c->deskew_box.top + oh / 6);
        } else if (a == 'r' && b == 't') {
            prevRec->box.top = static_cast<int16_t>(prevRec->box.top + h / 6);
            prevRec->deskew_box.top = static_cast<int16_t>(prevRec->deskew_box.top + oh / 6);
        } else if ((a == 'r' && b == 'm') || (a == 'W' && b == 'i')) {
            // An even split suits these pairs badly. With a share of 12 columns the r gives 4 to
            // the m, and the W takes 4 from the i; the second letter then starts right behind the
            // first.
            const int sign = a == 'r' ? -1 : 1;
            prevRec->box.right = static_cast<int16_t>(prevRec->box.right + sign * (pw / 3));
            prevRec->deskew_box.right = static_cast<int16_t>(prevRec->deskew_box.right + sign * (opw / 3));
            c->box.left = static_cast<int16_t>(prevRec->box.right + 1);
            c->deskew_box.left = static_cast<int16_t>(prevRec->deskew_box.right + 1);
        }
        prevRec = c;
    }
    prevRec->box.right = static_cast<int16_t>(box.left + w - 1);
    prevRec->deskew_box.right = static_cast<int16_t>(orig.left + ow - 1);
    return 1;
}

} // extern "C"

namespace {

// The verifier tables below the passes read a character again through
// FRE_Overlap_Char_Eng, which the passes fill as they are loaded.
[[maybe_unused]] const bool offeredToTables = [] {
    // Runs while static objects are being initialised, and C++ does not fix the order of that
    // between source files. What it calls must therefore not depend on another file's dynamically
    // initialised objects.
    fre::offerOverlapReader(readOverlapping);
    return true;
}();

} // namespace
