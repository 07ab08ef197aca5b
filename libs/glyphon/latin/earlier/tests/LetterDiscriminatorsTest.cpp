// Letter discriminators on states set by hand: what the waist test of the
// top-bay discriminator leaves, the margin decision of the a discriminator
// without a loop, and the two-code results saved as two records.
#include "RegionLists.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;
using earliertest::addRegion;

namespace {

using LetterDiscriminators = RecogTest;

// The state of a one-part shape on `key` whose strokes enter on the left and
// leave on the right, of character type `charType`.
StatePtr onePartState(const OCN_CHAR_IMAGE& image, int key, int charType)
{
    StatePtr s = stateOf(image);
    s->shape_key = static_cast<decltype(s->shape_key)>(key);
    s->black_parts->count = 1;
    s->left_stroke = 1;
    s->right_stroke = -1;
    s->char_type = static_cast<decltype(s->char_type)>(charType);
    return s;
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
        FRE_REGION& t = addRegion(s->deep_top_bays, 0, 20);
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
        StatePtr s = onePartState(img.image, 1109, 2);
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
    StatePtr s = onePartState(img.image, 1109, 5);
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
    addRegion(t->deep_top_bays, 0, 10);
    addRegion(t->deep_bottom_bays, 12, 29);
    addRegion(t->right_bays, 2, 6, 4);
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

TEST_F(LetterDiscriminators, TallLoopPairWithAWideLeftSideIsRefusedNotLeftUnread)
{
    // two stacked loops of a tall character, the lower one left of the
    // upper one and the upper loop's left side much wider than its right:
    // no character is named, so the switch answers 0 and the stale code
    // stays unsaved; with the lower loop under the upper one it is an 8
    struct Case {
        const char* what;
        int lowerMidRight;
        int answer;
        uint16_t code;
    } cases[] = {
        {"lower loop left of the upper one", 5, 0, 0},
        {"lower loop under the upper one", 16, 1, '8'},
    };
    for (const Case& c : cases) {
        HandSetBar b(30, 20, 2314);
        FRE_CHAR_STATE* s = b.s.get();
        s->char_type = 5;
        s->language_mask = 1;
        s->loops->count = 2;
        s->loops->regions[0] = region(2, 12, 7, 15, 17);
        s->loops->regions[1] = region(14, 24, 19, 3, static_cast<int16_t>(c.lowerMidRight));
        clearResult(s);
        s->result_code = 'Z';
        const uint32_t writes = s->result_writes;
        EXPECT_EQ(FRE_latin_classify_old(0, 0, 0, s), c.answer) << c.what;
        if (c.answer == 0) {
            EXPECT_EQ(s->result_writes, writes) << c.what;
            EXPECT_EQ(s->result_code, 'Z') << "the stale code is left alone: " << c.what;
            // the discriminator itself refuses, not only the switch's guard
            EXPECT_EQ(FRE_e(s), 0) << c.what;
        } else {
            EXPECT_EQ(s->result_code, c.code) << c.what;
        }
    }
}

TEST_F(LetterDiscriminators, RingWithOneTopBayEndsAtTheOpenTop)
{
    struct Case {
        const char* what;
        bool bulges;
        uint8_t prevClass;
        uint16_t code;
    } cases[] = {
        {"bulging sides after a letter: o", true, 3, 'o'},
        {"bulging sides after a digit: 0", true, 2, '0'},
        {"straight sides: the top-bay discriminator's answer", false, 3, 0},
    };
    for (const Case& c : cases) {
        auto make = [&](HandSetBar& b) {
            FRE_CHAR_STATE* s = b.s.get();
            s->char_type = 2;
            s->prev_char_class = c.prevClass;
            s->language_mask = 1;
            s->deep_top_bays->count = 1;
            s->deep_top_bays->regions[0] = region(0, 9, 4, 8, 11);
            if (c.bulges) {
                s->diff_sum_top_left = -3;
                s->diff_sum_bottom_left = 3;
                s->diff_sum_top_right = 3;
                s->diff_sum_bottom_right = -3;
            }
            clearResult(s);
        };
        HandSetBar b(30, 20, 2301);
        make(b);
        const int r = fre::callRecogniser(b.s.get(), FRE_O);
        if (c.code) {
            EXPECT_EQ(r, 1) << c.what;
            EXPECT_EQ(b.s->result_code, c.code) << c.what;
        } else {
            HandSetBar same(30, 20, 2301);
            make(same);
            const int uvy = fre::callRecogniser(same.s.get(), FRE_UVY);
            EXPECT_EQ(r, uvy) << c.what;
            EXPECT_EQ(b.s->result_code, same.s->result_code) << c.what;
        }
    }
}

TEST_F(LetterDiscriminators, FixedRowsAndRewrittenFields)
{
    // m counts its strokes from row 8 whatever the height
    struct Strokes {
        const char* what;
        int from;
        int answer;
    } strokes[] = {{"three strokes from row 8", 8, 1}, {"three strokes from row 9 only", 9, 0}};
    for (const Strokes& c : strokes) {
        std::vector<std::string> rows(30, std::string(20, '#'));
        for (int r = c.from; r < 30; ++r)
            rows[r] = "####....####....####";
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        clearResult(s.get());
        EXPECT_EQ(FRE_m(s.get()), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? 'm' : 0) << c.what;
    }

    // any shallow top bay makes the z/r discriminator an r
    HandSetBar zr(30, 20, 3600);
    zr.s->shallow_top_bays->count = 1;
    clearResult(zr.s.get());
    EXPECT_EQ(FRE_zr(zr.s.get()), 1);
    EXPECT_EQ(zr.s->result_code, 'r');

    // z/Z measures its bars afresh, also when it refuses
    HandSetBar z(30, 20, 3611);
    z.s->top_hbar = 0;
    z.s->top_hbar_width = 3;
    z.s->bottom_hbar = 0;
    z.s->bottom_hbar_width = 3;
    clearResult(z.s.get());
    EXPECT_EQ(FRE_zZ(z.s.get()), 0) << "no right bay";
    EXPECT_EQ(z.s->top_hbar, 1);
    EXPECT_EQ(z.s->top_hbar_width, 20);
    EXPECT_EQ(z.s->bottom_hbar, 1);
    EXPECT_EQ(z.s->bottom_hbar_width, 20);

    // four loops: g answers 0 at once
    HandSetBar g(30, 20, 1214);
    g.s->loops->count = 4;
    clearResult(g.s.get());
    EXPECT_EQ(FRE_g(g.s.get()), 0);
    EXPECT_EQ(g.s->result_writes, 0u);
}

TEST_F(LetterDiscriminators, MembersNoKeyReaches)
{
    HandSetBar bar(30, 20, 0);
    FRE_CHAR_STATE* s = bar.s.get();

    clearResult(s);
    EXPECT_EQ(FRE_n(s), 1);
    EXPECT_EQ(s->result_code, 'n');
    EXPECT_EQ(s->verifier_flags, 32);

    clearResult(s);
    EXPECT_EQ(FRE_rt(s), 0);
    EXPECT_EQ(s->result_writes, 1u) << "only the n above wrote";

    // p: more than h/8 single-run rows below the (here absent) loop
    clearResult(s);
    EXPECT_EQ(FRE_P(s), 1);
    EXPECT_EQ(s->result_code, 'p');
    EXPECT_EQ(s->candidates[0], 'P');
    EXPECT_EQ(s->verifier_flags, 16);
    std::vector<std::string> rows(30, "########....########");
    ByteImage two(rows);
    StatePtr split = stateOf(two.image);
    clearResult(split.get());
    EXPECT_EQ(FRE_P(split.get()), 0) << "two strokes in every row";

    struct Case {
        const char* what;
        int type, leftBayKind, rightBays;
        int answer;
    } cases[] = {
        {"x-height: a", 2, 0, 0, 1},
        {"tall without a left bay", 5, 0, 0, 0},
        {"tall with a lower left bay", 5, 6, 0, 1},
        {"tall with a lower left bay and a right bay", 5, 6, 1, 0},
        {"tall with an upper left bay", 5, 8, 0, 0},
    };
    for (const Case& c : cases) {
        HandSetBar b(30, 20, 0);
        b.s->char_type = static_cast<uint8_t>(c.type);
        if (c.leftBayKind)
            addRegion(b.s->left_bays, 10, 20, c.leftBayKind);
        for (int i = 0; i < c.rightBays; ++i)
            addRegion(b.s->right_bays, 2, 8, 2);
        clearResult(b.s.get());
        EXPECT_EQ(FRE_akaf(b.s.get()), c.answer) << c.what;
        EXPECT_EQ(b.s->result_code, c.answer ? 'a' : 0) << c.what;
    }
}

TEST_F(LetterDiscriminators, BarredEGivesItsCodeTwice)
{
    // two stacked loops with a full-width bar between them: e, with e
    // again as alternative 1 and 6 second, flags 8
    std::vector<std::string> rows(20, std::string(14, '#'));
    for (int r = 2; r <= 6; ++r)
        rows[r] = "##..........##";
    for (int r = 9; r <= 18; ++r)
        rows[r] = "##..........##";
    ByteImage img(rows);
    StatePtr s = onePartState(img.image, 2314, 2);
    s->language_mask = 1;
    s->loops->count = 2;
    s->loops->regions[0] = region(2, 6, 4, 2, 11);
    s->loops->regions[1] = region(9, 18, 13, 2, 11);
    clearResult(s.get());
    ASSERT_EQ(fre::callRecogniser(s.get(), FRE_e), 1);
    EXPECT_NE(s->upper_hbar, 0) << "the bar between the loops is measured and kept";
    EXPECT_EQ(s->result_code, 'e');
    EXPECT_EQ(s->candidates[0], 'e');
    EXPECT_EQ(s->candidates[1], '6');
    EXPECT_EQ(s->verifier_flags, 8);
}

TEST_F(LetterDiscriminators, SmallStarHandOverOnlyForNearSquareImages)
{
    // A raised mark 20 rows high with one top bay ending high, one shallow
    // bay below and a bar across: the ring discriminator first asks the star
    // recogniser (which reads it as a quotation mark) while the sides differ
    // by at most 4 columns; one column narrower it goes on to the top-bay
    // discriminator as every ring with one top bay does.
    auto make = [](HandSetBar& b) {
        FRE_CHAR_STATE* s = b.s.get();
        s->char_type = 1;
        s->prev_char_class = 3;
        s->language_mask = 1;
        addRegion(s->deep_top_bays, 0, 5);
        addRegion(s->shallow_bottom_bays, 18, 19);
        s->upper_hbar = 1;
        clearResult(s);
    };
    {
        HandSetBar star(20, 16, 2301);
        make(star);
        ASSERT_EQ(fre::callRecogniser(star.s.get(), FRE_star), 1);
        const uint16_t starCode = star.s->result_code;
        HandSetBar b(20, 16, 2301);
        make(b);
        EXPECT_EQ(fre::callRecogniser(b.s.get(), FRE_O), 1);
        EXPECT_EQ(b.s->result_code, starCode);
    }
    {
        HandSetBar b(20, 15, 2301), same(20, 15, 2301);
        make(b);
        make(same);
        const int r = fre::callRecogniser(b.s.get(), FRE_O);
        EXPECT_EQ(r, fre::callRecogniser(same.s.get(), FRE_UVY));
        EXPECT_EQ(b.s->result_code, same.s->result_code);
    }
}

TEST_F(LetterDiscriminators, StraightSidedTopBayIsUFromTwelveRows)
{
    // Two upright stems with one top bay ending in row 3, no feet, steps
    // or side bays, of the tall-with-descender type: the last U test
    // accepts any bay from 12 rows on (h/6 above 1), and below that only a
    // bay reaching row h/3 + 1.
    struct Case {
        int h, bayLast;
        uint16_t code;
    } cases[] = {{12, 3, 'U'}, {11, 3, 0}, {11, 4, 'U'}};
    for (const Case& c : cases) {
        ByteImage img(std::vector<std::string>(c.h, "##....##"));
        StatePtr s = onePartState(img.image, 1101, 4);
        s->prev_char_class = 1;
        s->language_mask = 1;
        s->top_left_col = s->bottom_left_col = 0;
        s->top_right_col = s->bottom_right_col = 7;
        for (int i = 0; i < 5; ++i) {
            s->left_profile[i] = 0;
            s->right_profile[i] = 7;
        }
        s->deep_top_bays->count = 1;
        s->deep_top_bays->regions[0] = region(0, static_cast<int16_t>(c.bayLast), 2, 2, 5);
        clearResult(s.get());
        const int r = fre::callRecogniser(s.get(), FRE_UVY);
        EXPECT_EQ(r, c.code ? 1 : 0) << c.h << " rows, bay to row " << c.bayLast;
        EXPECT_EQ(s->result_code, c.code) << c.h << " rows, bay to row " << c.bayLast;
        if (c.code) {
            EXPECT_EQ(s->verifier_flags, 32) << c.h;
        }
    }
}

TEST_F(LetterDiscriminators, TwoStemsAfterASmallLetterAreLPlusL)
{
    // Two stems 24 rows tall after a small letter, a top bay between them
    // left of the middle and a foot at the bottom right only: l+l, saved as
    // two records of the shared box. In the cut pass a foot of 3 columns or
    // more under a plain top is refused instead, when the bay narrows below
    // h/4.
    struct Case {
        const char* what;
        int pass, footRight, narrowRow;
        bool pair;
    } cases[] = {
        {"normal pass", 1, 1, 8, true},
        {"normal pass, foot of 3", 1, 3, 8, true},
        {"cut pass, foot of 3, the bay narrowing low", 8, 3, 8, false},
        {"cut pass, foot of 3, the bay narrowing high", 8, 3, 5, true},
        {"cut pass, foot of 2", 8, 2, 8, true},
    };
    for (const Case& c : cases) {
        ByteImage img(std::vector<std::string>(24, "##....##"));
        StatePtr s = onePartState(img.image, 1101, 5);
        s->prev_char_class = 3;
        s->language_mask = 1;
        s->pass_tag = static_cast<uint16_t>(0x100 | c.pass);
        s->foot_right = static_cast<int16_t>(c.footRight);
        s->top_left_col = s->bottom_left_col = 0;
        s->top_right_col = s->bottom_right_col = 7;
        for (int i = 0; i < 5; ++i) {
            s->left_profile[i] = 0;
            s->right_profile[i] = 7;
        }
        s->deep_top_bays->count = 1;
        FRE_REGION& bay = s->deep_top_bays->regions[0] = region(0, 20, 10, 2, 5);
        bay.gravity_col = 3;
        bay.narrow_row = static_cast<int16_t>(c.narrowRow);
        bay.narrow_start = 2;
        bay.narrow_end = 5;
        clearResult(s.get());
        const int r = fre::callRecogniser(s.get(), FRE_UVY);
        EXPECT_EQ(r, c.pair ? 1 : 0) << c.what;
        if (c.pair) {
            EXPECT_EQ(s->code_count, 2) << c.what;
            EXPECT_EQ(s->verifier_flags, 4) << c.what;
            EXPECT_EQ(savedCodes(img, s.get()), (std::vector<uint16_t>{'l', 'l'})) << c.what;
        } else {
            EXPECT_EQ(s->result_code, 0) << c.what;
        }
    }
}

TEST_F(LetterDiscriminators, LoopSignsReadTwoLoopsUnderAWingAsFPlusF)
{
    // Two loops one under the other under a short top bay and a wing row,
    // a right bay opening down above the lower end of the first loop, feet
    // at both bottom corners: the loop-sign discriminator reads f+f, saved
    // as two records of the shared box; feet apart by more than w/8 are no
    // pair.
    for (int footRight : {3, 6}) {
        HandSetBar bar(30, 20, 1218);
        FRE_CHAR_STATE* t = bar.s.get();
        t->char_type = 5;
        t->language_mask = 1;
        t->wing_row2 = 9;
        addRegion(t->deep_top_bays, 0, 8);
        t->loops->count = 2;
        t->loops->regions[0] = region(10, 16, 13, 8, 11);
        t->loops->regions[1] = region(18, 26, 22, 8, 12);
        t->loops->regions[0].gravity_col = 10;
        t->loops->regions[1].gravity_col = 11;
        addRegion(t->right_bays, 4, 12, 4);
        t->foot_left = 3;
        t->foot_right = static_cast<int16_t>(footRight);
        clearResult(t);
        const int r = fre::callRecogniser(t, FRE_dlprsign);
        if (footRight == 3) {
            ASSERT_EQ(r, 1);
            EXPECT_EQ(t->code_count, 2);
            EXPECT_EQ(t->verifier_flags, 4);
            EXPECT_EQ(savedCodes(bar.img, t), (std::vector<uint16_t>{'f', 'f'}));
        } else {
            EXPECT_NE(t->code_count, 2) << footRight;
        }
    }
}
