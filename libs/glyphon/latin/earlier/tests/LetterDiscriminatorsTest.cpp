// Letter discriminators on states set by hand: what the waist test of the
// top-bay discriminator leaves, the margin decision of the a discriminator
// without a loop, and the two-code results saved as two records.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using LetterDiscriminators = RecogTest;

FRE_REGION& add(FRE_REGION_LIST* l, int first, int last, int kind = 0)
{
    FRE_REGION& r = l->regions[l->count++];
    r = FRE_REGION{};
    r.first_row = static_cast<int16_t>(first);
    r.last_row = static_cast<int16_t>(last);
    r.kind = static_cast<int16_t>(kind);
    return r;
}

// Saves the state's result into a fresh record and answers the codes of the
// records it became.
std::vector<uint16_t> savedCodes(ByteImage& img, FRE_CHAR_STATE* s)
{
    OCN_CHAR* rec = ocn_char_alloc();
    rec->box = {100, 20, static_cast<int16_t>(100 + s->width - 1), static_cast<int16_t>(20 + s->height - 1)};
    rec->deskew_box = rec->box;
    std::vector<uint16_t> codes;
    if (SaveRecogChar(&img.image, s, rec) == 1)
        for (OCN_CHAR* c = rec; c; c = c->next)
            codes.push_back(c->codes[0]);
    while (rec) {
        OCN_CHAR* next = rec->next;
        ocn_char_free(rec);
        rec = next;
    }
    return codes;
}

} // namespace

TEST_F(LetterDiscriminators, TopBayWaistIsMeasuredOnlyOutsideEnglish)
{
    struct Case {
        uint32_t mask;
        bool kept;
    } cases[] = {{1, true}, {2, false}, {0x40, false}};
    for (const Case& c : cases) {
        HandSetBar b(30, 20, 1101);
        FRE_CHAR_STATE* s = b.s.get();
        FRE_REGION& t = add(s->deep_top_bays, 0, 20);
        t.mid_row = 10;
        s->language_mask = c.mask;
        s->has_waist = 1;
        s->waist_row = 7;
        s->waist_width = 9;
        FRE_UVY(s);
        if (c.kept) {
            EXPECT_EQ(s->waist_row, 7) << c.mask;
            EXPECT_EQ(s->waist_width, 9) << c.mask;
            EXPECT_EQ(s->has_waist, 1) << c.mask;
        } else {
            // a plain bar has no waist: the measurement cleared the fields
            EXPECT_EQ(s->waist_row, 0) << c.mask;
            EXPECT_EQ(s->waist_width, 0) << c.mask;
        }
    }
}

TEST_F(LetterDiscriminators, MarginDecisionWithoutALoopAnswersNothing)
{
    // A shape without a loop but with a stale first loop slot (as a caller
    // may hand over) reaching the last margin decision: no reading is made,
    // so the caller's chain goes on; with the loop counted it reads o or a.
    std::vector<std::string> rows(30, std::string(20, '#'));
    for (int r = 5; r <= 24; ++r)
        rows[r].replace(8, 3, "...");
    for (int loops : {0, 1}) {
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1109;
        s->black_parts->count = 1;
        s->left_stroke = 1;
        s->right_stroke = -1;
        s->char_type = 2;
        s->language_mask = 1;
        s->top_foot_right = 1;
        const int16_t edges[5] = {0, 0, 3, 3, 0};
        for (int i = 0; i < 5; ++i)
            s->left_profile[i] = edges[i];
        FRE_REGION& l = s->loops->regions[0];
        l = FRE_REGION{};
        l.first_row = 3;
        l.last_row = 26;
        l.mid_row = 15;
        l.mid_left = 8;
        l.mid_right = 10;
        s->loops->count = static_cast<int16_t>(loops);
        clearResult(s.get());
        const int r = fre::callRecogniser(s.get(), FRE_a);
        if (loops == 0) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(s->result_code, 0);
            EXPECT_EQ(s->result_writes, 0u);
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_TRUE(s->result_code == 'o' || s->result_code == 'a') << s->result_code;
        }
    }
}

TEST_F(LetterDiscriminators, TwoCodeResultsAreTwoRecords)
{
    // f+l from the a discriminator: a cross row (the counter narrows right
    // of the middle) at or above a left wing in the upper half of a tall
    // character with a straight right edge
    std::vector<std::string> rows(30, std::string(20, '#'));
    for (int r = 5; r <= 9; ++r)
        rows[r].replace(11, 2, "..");
    for (int r = 10; r <= 24; ++r)
        rows[r].replace(8, 6, "......");
    ByteImage img(rows);
    StatePtr s = stateOf(img.image);
    s->shape_key = 1109;
    s->black_parts->count = 1;
    s->left_stroke = 1;
    s->right_stroke = -1;
    s->char_type = 5;
    s->language_mask = 1;
    s->top_left_col = 6;
    s->single_wing_row_a = 10;
    s->loops->count = 1;
    s->loops->regions[0] = region(3, 26, 15, 8, 10);
    clearResult(s.get());
    // the cross row is what the image gives; the pair needs it at or above
    // the wing
    int16_t lr = 0, rr = 0, tr = 0;
    FRE_cross(s.get(), &lr, &rr, &tr, 5, 24);
    ASSERT_TRUE(lr != 0 && lr <= 10) << lr;
    ASSERT_EQ(fre::callRecogniser(s.get(), FRE_a), 1);
    EXPECT_EQ(s->code_count, 2);
    EXPECT_EQ(s->verifier_flags, 4);
    EXPECT_EQ(savedCodes(img, s.get()), (std::vector<uint16_t>{'f', 'l'}));

    // f+f from the n/u discriminator: a cross bar (wing row) between a
    // short top bay and the bottom bay, a right bay above
    HandSetBar bar(30, 20, 1605);
    FRE_CHAR_STATE* t = bar.s.get();
    add(t->deep_top_bays, 0, 10);
    add(t->deep_bottom_bays, 12, 29);
    add(t->right_bays, 2, 6, 4);
    t->wing_row2 = 5;
    t->single_wing_row_a = 11;
    t->single_wing_row_b = 11;
    t->foot_left = 1;
    t->foot_right = 2;
    clearResult(t);
    ASSERT_EQ(fre::callRecogniser(t, FRE_nu), 1);
    EXPECT_EQ(t->code_count, 2);
    EXPECT_EQ(t->verifier_flags, 4);
    EXPECT_EQ(savedCodes(bar.img, t), (std::vector<uint16_t>{'f', 'f'}));
    // feet apart by more than 2 columns: no pair
    t->foot_right = 4;
    clearResult(t);
    EXPECT_EQ(FRE_nu(t), 0);
    EXPECT_NE(t->code_count, 2);
}
