// The single-key discriminators on states set by hand: the narrow
// parenthesis, three stacked loops told by the line offset, the pair f+i
// saved as two records, and the x keys that go on to the percent sign.
#include "RegionLists.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <gtest/gtest.h>

using namespace fretest;
using earliertest::addRegion;

namespace {

using SmallKeyClasses = RecogTest;

} // namespace

// For a 30-row image the narrow limit is 30/3 + 4 = 14, so width 13 still passes on width alone
// and 14 does not. At 14 the type decides: 4 is accepted since 14 <= 30/2 = 15, while 2 is
// refused.
TEST_F(SmallKeyClasses, ParenthesisForANarrowImageOnceTheOtherTestsFail)
{
    struct Case {
        const char* what;
        int h, w, type;
        // 0 means refused: the answer, the code and the flags must then all be 0.
        uint16_t code;
    } cases[] = {
        {"8 columns under 30 rows (w < h/3 + 4)", 30, 8, 2, '('},
        {"13 columns: still under h/3 + 4 = 14", 30, 13, 2, '('},
        {"14 columns, a descender, w <= h/2", 30, 14, 4, '('},
        {"14 columns, x-height: no straight right edge for c", 30, 14, 2, 0},
    };
    for (const Case& c : cases) {
        HandSetBar b(c.h, c.w, 2200);
        b.s->char_type = static_cast<uint8_t>(c.type);
        clearResult(b.s.get());
        EXPECT_EQ(FRE_2200(b.s.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(b.s->result_code, c.code) << c.what;
        EXPECT_EQ(b.s->verifier_flags, c.code ? 32 : 0) << c.what;
    }
}

TEST_F(SmallKeyClasses, ThreeStackedLoopsByTheLineOffset)
{
    // Offsets 2 and 3 sit on either side of the change from Q to g; the type changes with them, so
    // keep both in step when adding a case.
    struct Case {
        const char* what;
        int offset, type;
        uint16_t code;
    } cases[] = {
        {"top at the line's top: Q", 2, 5, 'Q'},
        {"lower in the line: g", 3, 4, 'g'},
        {"lower still, a capital's type but no Q shape: g", 9, 6, 'g'},
    };
    for (const Case& c : cases) {
        HandSetBar b(30, 20, 2218);
        b.s->top_offset = static_cast<int16_t>(c.offset);
        b.s->char_type = static_cast<uint8_t>(c.type);
        addRegion(b.s->loops, 2, 10);
        addRegion(b.s->loops, 12, 14);
        addRegion(b.s->loops, 18, 26);
        clearResult(b.s.get());
        EXPECT_EQ(FRE_2218g(b.s.get()), 1) << c.what;
        EXPECT_EQ(b.s->result_code, c.code) << c.what;
    }
    // The same upper two loops without the lowest one: the count alone turns the shape away.
    HandSetBar two(30, 20, 2218);
    addRegion(two.s->loops, 2, 10);
    addRegion(two.s->loops, 12, 14);
    EXPECT_EQ(FRE_2218g(two.s.get()), 0) << "two loops";
}

TEST_F(SmallKeyClasses, FiIsTwoRecordsOfTheSharedBox)
{
    HandSetBar b(30, 16, 1802);
    FRE_CHAR_STATE* s = b.s.get();
    addRegion(s->right_bays, 2, 6, 4);
    addRegion(s->right_bays, 3, 7, 4);
    addRegion(s->right_bays, 20, 28, 2);
    // Row 9 is below row 6, where the first right bay ends; the last check moves the wing to row 5
    // and loses the f.
    s->single_wing_row_a = 9;
    addRegion(s->deep_bottom_bays, 12, 29);
    // Slot 0 holds the number of steps, and the steps themselves start at slot 1.
    s->right_jumps[0] = 1;
    s->right_jumps[1] = -10;
    s->foot_left = 2;
    s->foot_right = 3;
    clearResult(s);
    s->pass_tag = 0x0101;
    ASSERT_EQ(fre::callRecogniser(s, FRE_fi), 1);
    EXPECT_EQ(s->result_code, 'f');
    EXPECT_EQ(s->second_code, 'i');
    EXPECT_EQ(s->code_count, 2);
    EXPECT_EQ(s->verifier_flags, 4);

    OCN_CHAR* rec = ocn_char_alloc();
    // Both ends are inclusive, so the box matches the state: 115 - 100 + 1 = 16 columns and 49 -
    // 20 + 1 = 30 rows.
    rec->box = {100, 20, 115, 49};
    rec->deskew_box = rec->box;
    ASSERT_EQ(SaveRecogChar(&b.img.image, s, rec), 1);
    // Fatal on failure, because the checks below read through this pointer.
    ASSERT_NE(rec->next, nullptr);
    EXPECT_EQ(rec->codes[0], 'f');
    EXPECT_EQ(rec->next->codes[0], 'i');
    EXPECT_EQ(rec->next->next, nullptr);
    // The second record is reached through the first, so it has to be freed before it.
    ocn_char_free(rec->next);
    ocn_char_free(rec);

    // a left wing above the first right bay's end is no f
    s->single_wing_row_a = 5;
    // The state still holds the accepted pair, which would spoil the check for code 0.
    clearResult(s);
    EXPECT_EQ(FRE_fi(s), 0);
    EXPECT_EQ(s->result_code, 0);
}

TEST_F(SmallKeyClasses, XKeysGoOnToThePercentSignOnlyWhereTheSwitchSaysSo)
{
    // List entries are compared by value, so the expected recognisers need the same onState
    // wrapping.
    const fre::Recogniser x = fre::onState<FRE_3213x>, percent = fre::onState<FRE_percent>;
    struct Case {
        int16_t key;
        bool percentAfter;
    } cases[] = {{3210, true}, {3213, true}, {3214, true}, {3113, false}, {3231, false}};
    for (const Case& c : cases) {
        const auto list = fre::earlierLatinList(c.key);
        ASSERT_FALSE(list.empty()) << c.key;
        EXPECT_EQ(list[0], x) << c.key;
        ASSERT_EQ(list.size(), c.percentAfter ? 2u : 1u) << c.key;
        if (c.percentAfter) {
            EXPECT_EQ(list[1], percent) << c.key;
        }
    }
    // an x accepted under key 3213 ends the list there
    HandSetBar b(24, 24, 3213);
    // Rows 11 to 13 are the middle of 24. The margins cover columns 0 to 7 and 16 to 23, which
    // leaves a single black run, 8 to 15, where the strokes cross.
    for (int r = 11; r <= 13; ++r) {
        auto& row = b.s->gap_table[r];
        row.count = 2;
        row.runs[0] = {0, 8, 0}; // left margin
        row.runs[1] = {16, 8, 0}; // right margin
    }
    clearResult(b.s.get());
    // Going through the classifier instead of calling FRE_3213x directly tests the choice of list
    // by key as well.
    EXPECT_EQ(FRE_latin_classify_old(0, 0, 0, b.s.get()), 1);
    EXPECT_EQ(b.s->result_code, 'x');
    EXPECT_EQ(b.s->candidates[0], 'X');
    EXPECT_EQ(b.s->verifier_flags, 16);
}
