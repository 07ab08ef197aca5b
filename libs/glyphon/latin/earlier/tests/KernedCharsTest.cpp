// Kerned images (through regions) on hand-set states: the entry's choice by
// the first region's opening, the retry note, the pair i + t, the percent
// gates and the double angle marks under the language mask.
#include "HandState.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using KernedChars = fretest::RecogTest;

// Two parts, the second a 2 x 2 speck: the noise check marks it.
Hand withSpeck(int kind, int throughCount = 1)
{
    Hand h(20, 16, -1);
    h->kern_count = static_cast<int16_t>(throughCount);
    h->kern_regions[0] = fretest::region(2, 12, 7, 4, 8);
    h->kern_regions[0].kind = static_cast<int16_t>(kind);
    h.part(0, 0, 19, 0, 15, 200);
    h.part(1, 18, 19, 14, 15, 4);
    h.orderParts();
    return h;
}

// The pair i + t: the i's dot as part 0 over the stroke, a narrow bottom
// bay between the i and the t's foot.
Hand iPlusT()
{
    Hand h(24, 16, -1);
    h->kern_count = 1;
    h->kern_regions[0] = fretest::region(1, 6, 3, 6, 8);
    h->kern_regions[0].kind = 6;
    h.part(0, 0, 4, 1, 5, 20);
    h.part(1, 2, 23, 0, 15, 100);
    h.orderParts();
    h.add(h->deep_bottom_bays, 8, 23, 5, 7);
    h->inner_line_code = 1;
    h->foot_right = 3;
    h->single_wing_row_b = 6;
    Hand::steps(h->left_jumps, {-5, 7}, {4, 4});
    return h;
}

// « as one through region from the top to the bottom.
Hand doubleMark(bool left)
{
    Hand h(20, 20, -1);
    h->kern_count = 1;
    h->kern_regions[0] = fretest::region(1, 18, 9, 5, 12);
    h.part(0, 0, 19, 0, 9, 60);
    h.part(1, 0, 19, 10, 19, 60);
    h.orderParts();
    if (left) {
        h->left_stroke = 4;
        h.cols(10, 19, 10, 19);
    } else {
        h->right_stroke = -5;
        h.cols(0, 9, 0, 9);
    }
    return h;
}

} // namespace

TEST_F(KernedChars, TheFirstRegionsOpeningChoosesAndTheNoteFollows)
{
    struct Case {
        const char* what;
        int kind, throughCount;
        int16_t note;      // retry note after the entry
        bool retried;      // the overlap retry ran (engine step 16 added)
    };
    const std::vector<Case> cases = {
        // no recogniser for these openings: 0 at once, no noise check, no retry
        {"opening 1", 1, 1, 0, false},
        {"opening 3", 3, 1, 0, false},
        {"opening 5", 5, 1, 0, false},
        {"opening 7", 7, 1, 0, false},
        {"opening 9", 9, 1, 0, false},
        // the left-up recogniser refuses every shape; the speck is noise
        {"opening 8", 8, 1, 4, true},
        // English: no double angle mark; the speck is noise
        {"opening 0", 0, 1, 4, true},
        // three through regions: no recogniser, the noise check, the retry
        {"three through regions", 6, 3, 4, true},
    };
    for (const Case& c : cases) {
        Hand h = withSpeck(c.kind, c.throughCount);
        h->defect_mark = 8; // a note from the feature run is cleared
        const uint16_t tag = h->pass_tag;
        FRE_kern_char_recog(10, 15, 15, h.get());
        EXPECT_EQ(h->defect_mark, c.note) << c.what;
        EXPECT_EQ((h->pass_tag & 0x1000) != 0, c.retried) << c.what;
        if (!c.retried) {
            EXPECT_EQ(h->pass_tag, tag) << c.what;
        }
    }
    // more than three: the state is not touched
    Hand four = withSpeck(6, 4);
    four->defect_mark = 8;
    EXPECT_EQ(FRE_kern_char_recog(10, 15, 15, four.get()), 0);
    EXPECT_EQ(four->defect_mark, 8);
    // a part larger than 2 x 2 (and not a 3 x 1 dash at an edge) is no noise
    Hand none = withSpeck(8);
    none.part(1, 10, 19, 8, 15, 40);
    none.orderParts();
    EXPECT_EQ(FRE_kern_noise_check(none.get(), nullptr, 0), 0);
    // the noise check replaces the percent mark's 8 and keeps to the
    // caller's array
    Hand specks = withSpeck(6);
    specks.part(2, 0, 0, 3, 5, 3); // a 3 x 1 dash on row 0
    specks.part(3, 10, 11, 7, 8, 4);
    specks->defect_mark = 8;
    int16_t noise[2] = {-1, -1};
    EXPECT_EQ(FRE_kern_noise_check(specks.get(), noise, 1), 3);
    EXPECT_EQ(noise[0], 1);
    EXPECT_EQ(noise[1], -1);
    EXPECT_EQ(specks->defect_mark, 4);
}

TEST_F(KernedChars, PairsPercentAndDoubleMarks)
{
    // i + t: two codes, count 2, flag 4
    Hand it = iPlusT();
    EXPECT_EQ(FRE_kern_char_recog(10, 15, 15, it.get()), 1);
    EXPECT_EQ(it->result_code, 'i');
    EXPECT_EQ(it->second_code, 't');
    EXPECT_EQ(it->code_count, 2);
    EXPECT_EQ(it->verifier_flags, 4);
    Hand dot = iPlusT();
    dot->black_parts->parts[0].area = 16; // a dot under 17 pixels
    EXPECT_EQ(FRE_left_down_kern(dot.get()), 0);

    // the percent by two right bays: its through region under 16 rows
    for (int last : {15, 16}) {
        Hand pc(40, 30, -1);
        pc->char_type = 4;
        pc->kern_count = 1;
        pc->kern_regions[0] = fretest::region(0, last, last / 2, 10, 20);
        pc->kern_regions[0].kind = 6;
        pc.part(0, 0, 39, 0, 29, 300);
        pc.part(1, 30, 39, 20, 29, 60);
        pc.orderParts();
        pc.add(pc->right_bays, 2, 12, 22, 26, 2);
        pc.add(pc->right_bays, 25, 35, 20, 25, 4);
        EXPECT_EQ(FRE_left_down_kern(pc.get()), last < 16 ? 1 : 0) << last;
        EXPECT_EQ(pc->result_code, last < 16 ? '%' : 0) << last;
    }

    // the double angle marks: never under English alone
    for (uint32_t mask : {1u, 4u}) {
        for (bool left : {true, false}) {
            Hand d = doubleMark(left);
            d->language_mask = mask;
            const int r = FRE_kern_char_recog(10, 15, 15, d.get());
            const uint16_t want = mask == 1 ? 0 : (left ? 171 : 187);
            EXPECT_EQ(d->result_code, want) << mask << left;
            if (want) {
                EXPECT_EQ(r, 1);
                EXPECT_EQ(d->verifier_flags, 32);
            }
        }
    }
    EXPECT_EQ(FRE_left_up_kern(iPlusT().get()), 0);
}

TEST_F(KernedChars, PercentMarkOfThreePartsLeavesItsNote)
{
    // left ring, slash in the middle, right ring: the recogniser answers 0
    // and leaves 8 for a later recogniser of the same image
    Hand h(24, 24, -1);
    h->char_type = 5;
    h->kern_count = 2;
    h->kern_regions[0] = fretest::region(1, 6, 3, 2, 8);
    h->kern_regions[0].kind = 8;
    h->kern_regions[1] = fretest::region(16, 22, 19, 14, 20);
    h->kern_regions[1].kind = 4;
    h.part(0, 0, 9, 0, 10, 40);
    h.part(1, 0, 23, 6, 16, 20);
    h.part(2, 14, 23, 13, 23, 40);
    h.orderParts();
    EXPECT_EQ(FRE_kern_two(h.get()), 0);
    EXPECT_EQ(h->defect_mark, 8);
    h->pass_tag = 0x108; // never in the cut pass
    h->defect_mark = 0;
    EXPECT_EQ(FRE_kern_two(h.get()), 0);
    EXPECT_EQ(h->defect_mark, 0);
}
