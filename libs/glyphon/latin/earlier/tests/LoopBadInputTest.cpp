// The three loop discriminators on features no image gives: regions whose
// rows and columns lie outside the box, counts past the lists' room, steps
// and turns of any size. Each answers 0 or 1, and 1 only with a character
// written.
#include "HandState.h"

#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace earliertest;

namespace {

using LoopBadInput = fretest::RecogTest;

// A fixed sequence of numbers in [lo, hi].
struct Numbers {
    // The fixed seed makes every run draw the same numbers, so a failing round can be repeated. An
    // added or removed draw shifts all later ones.
    uint32_t x = 12345;
    int next(int lo, int hi)
    {
        // Unsigned arithmetic wraps by definition, so the step cannot overflow.
        x = x * 1103515245u + 12345u;
        // The low eight bits are dropped because they repeat with short periods. Needs hi >= lo:
        // for (-2, 6) the span is 9, the remainder 0..8 and the result -2..6.
        return lo + static_cast<int>((x >> 8) % static_cast<uint32_t>(hi - lo + 1));
    }
};

void scramble(FRE_REGION_LIST* l, Numbers& n)
{
    // The count is drawn independently of the regions, which are all filled whatever it says.
    l->count = static_cast<int16_t>(n.next(-2, 6));
    for (FRE_REGION& r : l->regions) {
        // Walks the region as 21 consecutive int16_t values starting at kind, so it depends on the
        // field order and types of FRE_REGION.
        int16_t* f = &r.kind;
        for (int i = 0; i < 21; ++i)
            f[i] = static_cast<int16_t>(n.next(-30, 60));
        // Drawn again after the loop has overwritten it, to give 0, 2, 4 or 6.
        r.kind = static_cast<int16_t>(n.next(0, 3) * 2);
    }
}

void scrambleSide(int16_t* p, int entries, Numbers& n)
{
    for (int i = 0; i < entries; ++i)
        p[i] = static_cast<int16_t>(n.next(-30, 60));
}

} // namespace

TEST_F(LoopBadInput, FeaturesOutsideTheBoxAreReadSafely)
{
    Numbers n;
    int accepted = 0;
    for (int round = 0; round < 600; ++round) {
        const int h = n.next(3, 30), w = n.next(3, 24);
        Hand s(h, w, 1110);
        for (FRE_REGION_LIST* l : {s->loops, s->left_bays, s->right_bays, s->deep_top_bays, s->deep_bottom_bays,
                                   s->shallow_top_bays, s->shallow_bottom_bays})
            scramble(l, n);
        scrambleSide(s->left_jumps, FRE_JUMPS, n);
        scrambleSide(s->right_jumps, FRE_JUMPS, n);
        scrambleSide(s->left_profile, FRE_PROFILE, n);
        scrambleSide(s->right_profile, FRE_PROFILE, n);
        // These four entries get a narrower range, -2 to 12, and must follow scrambleSide, which
        // would overwrite them.
        s->left_jumps[0] = static_cast<int16_t>(n.next(-2, 12));
        s->right_jumps[0] = static_cast<int16_t>(n.next(-2, 12));
        s->left_profile[10] = static_cast<int16_t>(n.next(-2, 12));
        s->right_profile[10] = static_cast<int16_t>(n.next(-2, 12));
        s->char_type = static_cast<uint8_t>(n.next(0, 7));
        // Never positive, while left_stroke is never negative.
        s->right_stroke = static_cast<int16_t>(-n.next(0, 7));
        s->left_stroke = static_cast<int16_t>(n.next(0, 7));
        s->top_foot_left = static_cast<int16_t>(n.next(-3, 9));
        s->foot_left = static_cast<int16_t>(n.next(-3, 9));
        s->top_foot_right = static_cast<int16_t>(n.next(-3, 9));
        s->foot_right = static_cast<int16_t>(n.next(-3, 9));
        s->single_wing_row_a = static_cast<int16_t>(n.next(-5, 40));
        s->single_wing_row_b = static_cast<int16_t>(n.next(-5, 40));
        s->wing_row2 = static_cast<int16_t>(n.next(-5, 40));
        s->has_cap = n.next(0, 1);
        s->has_boot = static_cast<uint32_t>(n.next(0, 1));
        s.cols(n.next(-5, 30), n.next(-5, 30), n.next(-5, 30), n.next(-5, 30));
        for (int (*d)(FRE_CHAR_STATE*) : {FRE_ad, FRE_oD, FRE_ep}) {
            fretest::clearResult(s.get());
            // Read after the clearing and just before the call, so that a difference can only come
            // from this discriminator.
            const uint32_t writes = s->result_writes;
            const int r = d(s.get());
            ASSERT_TRUE(r == 0 || r == 1) << "round " << round;
            if (r == 1) {
                ++accepted;
                EXPECT_NE(s->result_writes, writes) << "an acceptance names a character, round " << round;
            }
        }
    }
    // 600 rounds of three discriminators make the 1800; the tally is printed, not checked.
    std::printf("%d acceptances of 1800 scrambled shapes\n", accepted);
}
