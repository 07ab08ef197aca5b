// Greek capital zeta's yes without a result: the dispatcher takes it as no.
#include "GreekState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekCapitalShapes = fretest::RecogTest;

// A zeta with a long top arm over a short foot (its first path's middle
// case), keyed 1100.
Drawn longArmShortFoot()
{
    Drawn d(30, 24, 1100);
    FRE_CHAR_STATE* s = d.s.get();
    Drawn::add(s->left_bays, 3, 8, 6);
    s->left_stroke = 2;
    s->right_stroke = -2;
    s->top_hbar = s->bottom_hbar = 1;
    s->top_hbar_width = 20;
    s->bottom_hbar_width = 5;
    s->right_profile[1] = 18;
    s->right_profile[2] = 15;
    s->right_profile[10] = 1;
    s->right_profile[11] = 20;
    s->top_right_col = 22;
    return d;
}

} // namespace

TEST_F(GreekCapitalShapes, ZetasYesWithoutAResultLetsTheListGoOn)
{
    Drawn d = longArmShortFoot();
    d.s->result_code = 'x';
    EXPECT_EQ(FRE_greek_capital_Z(d.s.get()), 1) << "the path answers yes";
    EXPECT_EQ(d.s->result_code, 'x') << "and writes nothing";
    EXPECT_EQ(d.s->verifier_flags, 0);

    // Through the dispatcher the answer is no: the list goes on, and a yes
    // at the end comes with a result a later verifier wrote.
    Drawn e = longArmShortFoot();
    e.s->result_code = 'x';
    const int answer = FRE_greek_classify(10, 15, 15, e.s.get());
    EXPECT_TRUE(answer == 0 || e.s->result_code != 'x') << "zeta's empty yes never ends the list";
    EXPECT_NE(e.s->result_code, 0x0396);
}
