// Arrow heads and double angle marks on hand-set shapes: the regions that
// reject all four, the step directions, the forms of the less-than sign and
// the height a double mark may exceed its width by.
#include "libs/glyphon/latin/earlier/tests/HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using ArrowHeads = fretest::RecogTest;

// < about twice as high as wide: the left edge bulges out at the middle.
Hand lessThan(int h = 20, int w = 12)
{
    Hand a(h, w);
    a->left_stroke = 4;
    a.cols(w / 2, w - 1, w / 2, w - 1);
    Hand::edges(a->left_profile, {w / 2, 2, 0, 2, w / 2});
    Hand::edges(a->right_profile, {w - 1, w / 2, w / 3, w / 2, w - 1});
    return a;
}

Hand greaterThan()
{
    Hand a(20, 12);
    a->right_stroke = -5;
    a->left_stroke = 5;
    a.cols(0, 5, 0, 5);
    Hand::edges(a->left_profile, {0, 5, 8, 5, 0});
    Hand::edges(a->right_profile, {5, 9, 11, 9, 5});
    return a;
}

// « drawn as one through region from the top to the bottom.
Hand leftDouble(int h)
{
    Hand a(h, 20, -1);
    a->left_stroke = 4;
    a->kern_count = 1;
    a->kern_regions[0] = fretest::region(1, h - 2, h / 2, 5, 12);
    a.cols(10, 19, 10, 19);
    return a;
}

struct Case {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    int (*verifier)(FRE_CHAR_STATE*);
    uint16_t code; // 0: rejected
};

} // namespace

TEST_F(ArrowHeads, FormsAndRejections)
{
    const auto none = [](Hand&) {};
    const std::vector<Case> cases = {
        {"<", [] { return lessThan(); }, none, FRE_left_arrow, '<'},
        {"< with a loop", [] { return lessThan(); }, [](Hand& a) { a.add(a->loops, 8, 11, 4, 6); }, FRE_left_arrow,
         0},
        {"< with a right bay", [] { return lessThan(); }, [](Hand& a) { a.add(a->right_bays, 8, 11, 8, 10, 2); },
         FRE_left_arrow, 0},
        {"< with a head on the left", [] { return lessThan(); }, [](Hand& a) { a->top_foot_left = 1; },
         FRE_left_arrow, 0},
        {"< its right edge stepping out near the top", [] { return lessThan(); },
         [](Hand& a) { Hand::steps(a->right_jumps, {2}, {3}); }, FRE_left_arrow, 0},
        // the left edge may jut out above the middle, and only draw in below it
        {"< its left edge stepping out near the top", [] { return lessThan(); },
         [](Hand& a) { Hand::steps(a->left_jumps, {3}, {3}); }, FRE_left_arrow, '<'},
        {"< its left edge stepping in near the top", [] { return lessThan(); },
         [](Hand& a) { Hand::steps(a->left_jumps, {-3}, {3}); }, FRE_left_arrow, 0},
        {"< its left edge stepping out low", [] { return lessThan(); },
         [](Hand& a) { Hand::steps(a->left_jumps, {14}, {3}); }, FRE_left_arrow, 0},
        // more than twice as high as wide: the second form, whatever the width
        {"< tall and narrow", [] { return lessThan(30, 10); }, none, FRE_left_arrow, '<'},
        // as wide as high: the third form needs 11 columns
        {"< square, 12 columns", [] { return lessThan(12, 12); }, [](Hand& a) { a->char_type = 0; },
         FRE_left_arrow, '<'},
        {"< square, 10 columns", [] { return lessThan(10, 10); }, [](Hand& a) { a->char_type = 0; },
         FRE_left_arrow, 0},
        {">", greaterThan, none, FRE_right_arrow, '>'},
        {"> with a top bay", greaterThan, [](Hand& a) { a.add(a->deep_top_bays, 0, 5, 2, 3); }, FRE_right_arrow, 0},
        {"> with a foot on the right", greaterThan, [](Hand& a) { a->foot_right = 2; }, FRE_right_arrow, 0},
        {"> its left edge stepping out high", greaterThan, [](Hand& a) { Hand::steps(a->left_jumps, {3}, {3}); },
         FRE_right_arrow, 0},
        // a double mark may be four rows taller than wide, no more
        {"<< 24 x 20", [] { return leftDouble(24); }, none, FRE_left_double_arrow, 171},
        {"<< 25 x 20", [] { return leftDouble(25); }, none, FRE_left_double_arrow, 0},
        {"<< with a shallow bay", [] { return leftDouble(20); },
         [](Hand& a) { a.add(a->shallow_top_bays, 0, 1, 4, 6); }, FRE_left_double_arrow, 0},
        // a deep top bay without a bottom bay
        {"<< a top bay alone", [] { return leftDouble(20); },
         [](Hand& a) {
             a->kern_count = 0;
             a.add(a->deep_top_bays, 0, 8, 12, 16);
         },
         FRE_left_double_arrow, 0},
        // neither bay: the through region must span the rows
        {"<< a short through region", [] { return leftDouble(20); },
         [](Hand& a) { a->kern_regions[0].first_row = 5; }, FRE_left_double_arrow, 0},
    };
    for (const Case& c : cases) {
        Hand a = c.make();
        c.change(a);
        EXPECT_EQ(c.verifier(a.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(a->result_code, c.code) << c.what;
        if (c.code) {
            EXPECT_EQ(a->verifier_flags, 32) << c.what;
        }
    }
}
