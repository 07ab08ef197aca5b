// The stroke discriminator's entry stages on states set by hand: the gates
// that come before any test, the small marks, the dotted strokes and the
// broken-piece markers, and what goes on to the later stages (the stems
// stage writes 'l', which no entry stage writes, for the bare stems here).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HandState.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/earlier/StrokeStages.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

using namespace fretest;
using earliertest::Hand;

namespace {

using StrokeEntry = RecogTest;

constexpr uint16_t kStem = 'l';  // the stems stage read a bare stem

}  // namespace

TEST_F(StrokeEntry, GatesMarksAndMarkers) {
  struct Case {
    const char* what;
    int h, w;
    std::function<void(Hand&)> set;
    int answer;
    uint16_t code;    // result written (0: none)
    bool cornersRun;  // the corner rows were recomputed
  } cases[] = {
      {"three right bays reject before the hyphen", 8, 30, [](Hand& hs) { hs->right_bays->count = 3; }, 0, 0, false},
      {"an 8-row mark no taller than w/3 + w/12 is a hyphen", 8, 30, [](Hand&) {}, 1, 45, true},
      {"with a shallow bottom bay it is no hyphen, nor anything later", 8, 30,
       [](Hand& hs) {
         FRE_REGION& b = hs.add(hs->shallow_bottom_bays, 6, 7, 14, 15);
         b.first_start = 14;
         b.first_end = 15;
       },
       0, 0, true},
      {"a shallow bottom bay starting left of w/3 rejects", 8, 30,
       [](Hand& hs) { hs.add(hs->shallow_bottom_bays, 6, 7, 8, 15).first_start = 9; }, 0, 0, true},
      {"a short wing shape no more than 2 rows over twice its width is an apostrophe", 12, 5,
       [](Hand& hs) { hs->wing_row2 = 1; }, 1, '\'', true},
      {"one row taller it is a t", 13, 5, [](Hand& hs) { hs->wing_row2 = 1; }, 1, 't', true},
      {"a left wing between h/4 and h/2 is marker 5", 24, 6, [](Hand& hs) { hs->single_wing_row_a = 8; }, 1, 5, true},
      {"a right wing near the top of a thin stem is marker 11", 24, 6,
       [](Hand& hs) {
         hs->single_wing_row_b = 4;
         hs->foot_left = hs->foot_right = 1;
         Hand::edges(hs->left_profile, {3, 3, 3, 3, 3});
       },
       1, 11, true},
      {"in the cut pass the same stem is no marker 11 but a stem", 24, 6,
       [](Hand& hs) {
         hs->pass_tag = 0x108;
         hs->diff_sum_top_left = 1;  // not narrowing from the top
         hs->single_wing_row_b = 4;
         hs->foot_left = hs->foot_right = 1;
         Hand::edges(hs->left_profile, {3, 3, 3, 3, 3});
       },
       1, kStem, true},
      {"a left wing at 7h/24 with even feet is the dotted i", 24, 6,
       [](Hand& hs) {
         hs->single_wing_row_a = 7;
         hs->foot_left = hs->foot_right = 2;
       },
       1, 'i', true},
      {"after a digit the first wing test is skipped; at exactly 7h/24 the later ones too", 24, 12,
       [](Hand& hs) {
         hs->prev_char_class = 2;
         hs->single_wing_row_a = 7;
         Hand::steps(hs->left_jumps, {5, 10, 20}, {1, 1, 4});
         Hand::steps(hs->right_jumps, {20}, {4});
       },
       1, kStem, true},
      {"one row lower the three-step test gives the dotted i", 24, 12,
       [](Hand& hs) {
         hs->prev_char_class = 2;
         hs->single_wing_row_a = 8;
         Hand::steps(hs->left_jumps, {5, 10, 20}, {1, 1, 4});
         Hand::steps(hs->right_jumps, {20}, {4});
       },
       1, 'i', true},
      {"a flat-sided thin stem goes on (w/8 counts as 1)", 24, 6, [](Hand&) {}, 1, kStem, true},
      {"a stem narrowing from the top and widening to the bottom rejects", 24, 16,
       [](Hand& hs) {
         hs->diff_sum_top_left = hs->diff_sum_top_right = -2;
         hs->diff_sum_bottom_left = hs->diff_sum_bottom_right = 2;
       },
       0, 0, true},
      {"features naming rows outside the image fail their tests", 24, 6,
       [](Hand& hs) {
         hs->wing_row = 300;
         hs->diff_sum_top_left = 1;
         hs->single_wing_row_a = -40;
         Hand::steps(hs->left_jumps, {-500, 900, 30000, 7}, {90, -90, 1, 1});
         Hand::steps(hs->right_jumps, {-400, 400}, {3, 3});
         hs->right_jumps[0] = 17;  // a count past the slots kept
       },
       1, kStem, true},
  };
  for (const auto& c : cases) {
    Hand hs(c.h, c.w, 1100);
    hs->mini_corner[0] = -7;
    c.set(hs);
    const int got = FRE_flrt(hs.get());
    EXPECT_EQ(got, c.answer) << c.what;
    EXPECT_EQ(hs->result_code, c.code) << c.what;
    // the apostrophe carries its own flag 8 and never flag 32
    if (c.code == '\'') {
      EXPECT_EQ(hs->verifier_flags & (32 | 8), 8) << c.what;
    } else if (c.code >= 1) {
      EXPECT_TRUE(hs->verifier_flags & 32) << c.what;
    }
    EXPECT_EQ(hs->mini_corner[0] != -7, c.cornersRun) << c.what;
  }
}

TEST_F(StrokeEntry, EmptyStateIsRejected) {
  Hand hs(8, 8, 1100);
  hs->height = 0;
  EXPECT_EQ(FRE_flrt(hs.get()), 0);
  EXPECT_EQ(FRE_flrt(nullptr), 0);
}

namespace {

// A round mark n x n: rows 0 and n - 1 over columns 4..n - 5, rows 1 and
// n - 2 over 2..n - 3, the rest full (or, not round, every row full); its
// side profiles sampled as for the round one.
Hand roundMark(int n, bool round) {
  std::vector<std::string> rows(static_cast<size_t>(n), std::string(static_cast<size_t>(n), '#'));
  for (int r : {0, n - 1})
    if (round) rows[static_cast<size_t>(r)] = std::string(4, '.') + std::string(n - 8, '#') + std::string(4, '.');
  for (int r : {1, n - 2})
    if (round) rows[static_cast<size_t>(r)] = std::string(2, '.') + std::string(n - 4, '#') + std::string(2, '.');
  Hand h(rows, 1100);
  h->char_type = 5;
  Hand::edges(h->left_profile, {4, 1, 0, 1, 2});
  Hand::edges(h->right_profile, {n - 5, n - 2, n - 1, n - 2, n - 3});
  h.cols(4, n - 5, 4, n - 5);
  return h;
}

}  // namespace

TEST_F(StrokeEntry, WingStageRefusesASmallRoundMarkAtItsLastTest) {
  // A square shape that no earlier test of the wing stage takes reaches its
  // last test: below 15 rows and columns a round mark is refused, from 15
  // up (or square) it is read t.
  struct Case {
    const char* what;
    int n;
    bool round;
    int answer;
    uint16_t code;
  };
  const Case cases[] = {
      {"14 x 14 round mark: refused", 14, true, 0, 0},
      {"15 x 15 round mark: t", 15, true, 1, 't'},
      {"14 x 14 square: t", 14, false, 1, 't'},
  };
  for (const Case& c : cases) {
    Hand h = roundMark(c.n, c.round);
    EXPECT_EQ(fre::earlier::strokeWingStage(h.get()), c.answer) << c.what;
    EXPECT_EQ(h->result_code, c.code) << c.what;
  }
}

TEST_F(StrokeEntry, StarTestUpTo19RowsStarRecogniserUpTo22) {
  // A 20-column shape with one step on each side at row 8, a shallow
  // bottom bay and 4-column margins on both sides from row 12 down to three
  // rows above the bottom: up to 19 rows the entry stage's own asterisk test
  // reads it; at 20 and 22 rows that test is past, and the shape is offered
  // to the star recogniser; at 23 rows to neither.
  struct Case {
    int h;
    bool star, offered;  // read '*' by the entry test; offered to the star recogniser
  };
  const Case cases[] = {{19, true, false}, {20, false, true}, {22, false, true}, {23, false, false}};
  for (const Case& c : cases) {
    std::vector<std::string> rows(static_cast<size_t>(c.h), std::string(20, '#'));
    for (int r = 12; r <= c.h - 3; ++r) rows[static_cast<size_t>(r)] = "....############....";
    Hand hs(rows, 1100);
    hs.add(hs->shallow_bottom_bays, c.h - 2, c.h - 1, 8, 11);
    Hand::steps(hs->left_jumps, {-8}, {3});
    Hand::steps(hs->right_jumps, {-8}, {3});
    fre::earlier::HandOffTrace trace;
    const int got = FRE_flrt(hs.get());
    EXPECT_EQ(got == 1 && hs->result_code == '*' && !trace.offered(FRE_star), c.star) << c.h << " rows";
    EXPECT_EQ(trace.offered(FRE_star), c.offered) << c.h << " rows";
  }
}
