// The stroke discriminator: shapes without loops and without top or bottom
// bays whose sides show no bay on at least one side. Its entry stages sort
// out small marks and symbols, then the dotted strokes and the marker codes
// of broken pieces; shapes with a wing and the plain stems go on to the
// later stages (StrokeWing.cpp, StrokeStems.cpp).
#include <algorithm>
#include <cstdlib>

#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/earlier/StrokeKeyClasses.h"
#include "libs/glyphon/latin/earlier/StrokeStages.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

using namespace fre::earlier;

namespace {

// Plain character codes kept as named numbers. The tests below compare and return them as
// uint16_t, so a marker code and a printable code travel through the same exits.
constexpr uint16_t kCaret = 94, kHyphen = 45, kStar = 42, kc = 99, kOpen = 40, kComma = 44, kClose = 41, kSlash = 47,
                   kx = 120, kX = 88, ki = 105, kj = 106, kI = 73, kt = 116, kf = 102;
// broken-character markers written like characters
constexpr uint16_t kMarker1 = 1, kMarker5 = 5, kMarker11 = 11, kMarker15 = 15;
constexpr uint16_t kFlag = 32, kCaseFlag = 16;
constexpr int kDigitClass = 2, kUpperClass = 4, kCutPass = 8;

// Fixes kFlag for the single-code answers of this stage; the x answers go through exitWith with
// both case forms and kCaseFlag instead.
int accept(FRE_CHAR_STATE* s, uint16_t code) { return exitCode(s, code, kFlag); }

// The largest left and right margins over rows from..to (rows outside the
// image are left out).
struct Margins {
  // Both margins start at 0, so a range without an inked row yields zeros and fails the callers'
  // lower bounds instead of passing as a deep waist.
  int left = 0, right = 0;
};
Margins margins(const FRE_CHAR_STATE* s, int from, int to) {
  Margins m;
  // The clamp lets callers ask for rows such as mid + 3 without a check: with height 10, rows 8 to
  // 11 are read as 8 to 9.
  for (int r = std::max(from, 0); r <= std::min(to, s->height - 1); ++r) {
    // A row without a rightmost column must be skipped. A value of -1 would make the right margin
    // equal to the whole width.
    if (fre::RightmostBk(s, r) < 0) continue;
    // The two maxima are independent and may come from different rows. With width 10, a row inked
    // from column 3 to 6 gives 3 on the left and 9 - 6 = 3 on the right.
    m.left = std::max(m.left, fre::LeftmostBk(s, r));
    m.right = std::max(m.right, (s->width - 1) - fre::RightmostBk(s, r));
  }
  return m;
}

// A bay one column wide right of the middle: a crack, not a bay of an x.
bool crackRightOfMiddle(const FRE_REGION& b, int w) {
  // The deepest part and the opening must each be a single column at or past w / 2. With w = 12,
  // columns 7 to 7 and 8 to 8 qualify, while an opening from 8 to 9 does not.
  return b.mid_left >= w / 2 && b.open_start >= w / 2 && b.mid_right == b.mid_left && b.open_end == b.open_start;
}

// Holds one shape while the stages run. The integers are copied when the object is built, so a
// later change to the character state shows only in what is read through s, not in h, nST, lw and
// the like.
struct Flrt {
  // k has to stay the first member: members are built in declaration order, and q and the counts
  // are initialised from it.
  Letter k;
  FRE_CHAR_STATE* s;
  // the ladder rungs (raised to 1); h/4, 7h/24, h/3, h/2 and w/2 are plain
  const fre::verify::Rungs& q;
  int h, w, nST, nSB, nLB, nRB;
  int ftl, ftr, fbl, fbr, pTL, pBL, pTR, pBR, W, lw, rw, type, prevClass;
  explicit Flrt(FRE_CHAR_STATE* st)
      : k(st),
        s(st),
        q(k.q),
        h(st->height),
        w(st->width),
        nST(k.nST()),
        nSB(k.nSB()),
        nLB(k.nLB()),
        nRB(k.nRB()),
        ftl(st->top_foot_left),
        ftr(st->top_foot_right),
        fbl(st->foot_left),
        fbr(st->foot_right),
        pTL(st->prone_8),
        pBL(st->prone_6),
        pTR(st->prone_2),
        pBR(st->prone_4),
        W(st->wing_row2),
        lw(st->single_wing_row_a),
        rw(st->single_wing_row_b),
        type(k.type),
        prevClass(st->prev_char_class) {}
  const Steps& SL() const { return k.sl; }
  const Steps& SR() const { return k.sr; }
  // Read afresh from s on each call, because stageB may have FRE_top_bottom_neck fill wing_row
  // after this object was built.
  int neck() const { return s->wing_row; }
  // The right side comes first, so a call such as lines(-2, 2) gives the right value and then the
  // left one.
  bool lines(int right, int left) const { return k.lines(right, left); }
  bool noSteps() const { return SL().count() == 0 && SR().count() == 0; }
  bool noShallow() const { return nST == 0 && nSB == 0; }
  bool noSideWings() const { return lw == 0 && rw == 0; }
  // Needs at least one step, as an empty list would ask for index -1; the callers test count()
  // before calling.
  int lastRow(const Steps& st) const { return st.absRow(st.count() - 1); }

  int stageA();
  int xTest();
  int stageB();
  // Accepts no steps, or one or two with the first not above h / 4 and the last not below h / 2.
  // With h = 24, rows 7 and 11 pass, but 5 and 11 fail because 5 < 6.
  bool markerSteps(const Steps& st) const {
    return st.count() == 0 || (st.count() <= 2 && lastRow(st) <= h / 2 && st.absRow(0) >= h / 4);
  }
};

// -1: go on; otherwise the answer.
int Flrt::stageA() {
  // A low mark may be a little over half as high as wide only when its sides have no steps;
  // otherwise the tighter limit q.w3 + q.w12 applies.
  if (h < 9 && nST == 0 && (h <= q.w3 + q.w12 || (h <= w / 2 + q.w12 && noSteps()))) {
    uint16_t code = 0;
    // The caret is tried before the hyphen, which would otherwise take a caret with nSB == 0. A
    // mark that is no caret and has nSB above 0 falls through to the tests below.
    if (h < 7 && FRE_upper_special_symbol(s, &code, 0) == 1 && code == kCaret) return accept(s, kCaret);
    if (nSB == 0) return accept(s, kHyphen);
  }
  if (h <= 19 && nSB == 1 && SL().count() == 1 && SR().count() == 1) {
    // The lower of the two steps sets the start, and the three rows after the midpoint to the
    // bottom must be indented on both sides. With h = 16 and steps at rows 5 and 6, mid is (6 +
    // 15) / 2 = 10 and rows 11 to 13 are read.
    const int m = std::max(SL().absRow(0), SR().absRow(0));
    const int mid = (m + h - 1) / 2;
    const Margins a = margins(s, mid + 1, mid + 3);
    if (std::abs(SL().absRow(0) - SR().absRow(0)) <= 2 && a.left > q.w8 && a.right > q.w8) return accept(s, kStar);
  }
  // The star and plus recognisers end the stage only when they give an answer; a refusal lets the
  // shape continue through the tests below.
  if (h <= 22 && w <= 20 && std::abs(w - h) <= 3 && (nST >= 1 || nSB >= 1) && handOff(s, FRE_star)) return 1;
  if (std::abs(w - h) <= 2 && noSteps() && noShallow() && handOff(s, FRE_plus)) return 1;
  if (nLB == 0 && nRB == 0 && w <= h / 2 + q.h6) {
    const bool plain = noShallow() && s->wing_row2 == 0 && noSideWings();
    if (s->left_stroke == 4 && SL().count() == 0 && ftl == 0 && fbl == 0 && plain &&
        std::abs(s->top_right_col - s->bottom_right_col) <= 3) {
      const int r = h / 2;
      // A curve open to the right becomes c only for type 2, with a width from h / 2 up to but not
      // including h / 2 + q.h6 and both ends within two columns of the right edge. With h = 20 and
      // q.h6 = 3, widths 10 to 12 fit; other such curves are an opening bracket.
      const bool c = type == 2 && h / 2 <= w && w < h / 2 + q.h6 && s->top_right_col >= (w - 1) - 2 &&
                     s->bottom_right_col >= (w - 1) - 2 && s->top_right_col > k.pr.edge(2) &&
                     s->bottom_right_col > k.pr.edge(2) && k.g.runs(r) == 2 && k.g.length(r, 0) < 3 &&
                     k.g.length(r, 1) < w / 2;
      return accept(s, c ? kc : kOpen);
    }
    // Mirror case of the opening bracket. Here the type alone separates the comma (0 or 2) from
    // the closing bracket.
    if (s->right_stroke == -5 && SR().count() == 0 && ftr == 0 && fbr == 0 && plain &&
        std::abs(s->top_left_col - s->bottom_left_col) <= 3)
      return accept(s, type == 0 || type == 2 ? kComma : kClose);
  }
  // Specks are refused only after the hyphen test, so a flat mark of this size may already have
  // been answered.
  if (w < 5 && h < 5 && s->black_count < 7) return reject(s, s->defect_mark);
  const bool bare = s->wing_row2 == 0 && noSideWings() && noSteps() && noShallow();
  // Three slash tests follow, all asking for a bare stroke. This one takes narrow type 6 strokes
  // whose top row ends at the right edge and whose bottom row starts at the left edge.
  if (lines(-2, 2) && type == 6 && s->top_offset < 4 && bare && ftl == 0 && fbr == 0 && s->bottom_left_col == 0 &&
      s->top_right_col == w - 1 && s->top_left_col >= w / 2 + q.w4 && (w - 1) - s->bottom_right_col >= w / 2 + q.w4 &&
      w <= h / 3 + q.h12 && s->bottom_right_col <= q.w3)
    return accept(s, kSlash);
  // The second test needs a slant code on one side only, but asks for a wider stroke, at least h /
  // 2 + q.h12.
  if ((s->left_stroke == 2 || s->right_stroke == -2) && type == 6 && neck() == 0 && bare && ftl == 0 && fbr == 0 &&
      s->bottom_left_col == 0 && s->top_right_col == w - 1 && s->top_left_col >= w / 2 + q.w4 &&
      s->bottom_right_col <= q.w4 && w >= h / 2 + q.h12 && s->top_left_col >= w / 2 + q.w6)
    return accept(s, kSlash);
  // The third test ignores the type and relies on defect_mark 8 and a width over half the height.
  if (s->defect_mark == 8 && 2 * w > h && lines(-2, 2) && bare && s->top_left_col >= w / 2 + q.w3 &&
      s->bottom_right_col <= q.w6 && ftl == 0 && fbr == 0)
    return accept(s, kSlash);
  return xTest();
}

int Flrt::xTest() {
  const FRE_REGION& ST1 = k.ST;
  const FRE_REGION& SB1 = k.SB;
  if (nST == 1) {
    if (nSB != 1) return -1;
    // The waist is looked for midway between the two regions. If the upper one ends at row 6 and
    // the lower one starts at row 13, mid is 9 and rows 8 to 10 are measured.
    const int mid = (ST1.last_row + SB1.first_row) / 2;
    const Margins a = margins(s, mid - 1, mid + 1);
    if (crackRightOfMiddle(SB1, w) || crackRightOfMiddle(ST1, w)) return reject(s, s->defect_mark);
    if (a.left >= q.w524 && a.right >= q.w524) return exitWith(s, kx, kX, kCaseFlag);
    return -1;
  }
  // nST is 0 or above 1 from here on, so the middle of the image stands in for the middle between
  // two regions.
  if (nSB != 1) return -1;
  const Margins a = margins(s, h / 2 - 1, h / 2 + 1);
  if (type == 5 && 2 * w < h && lines(-1, 1)) return reject(s, s->defect_mark);
  const int fifth = q.w524;
  // With no upper region paired to the lower one, margins alone do not decide: they must agree
  // within 2 and both bars must be wide. The floor of 2 on fifth keeps out very narrow shapes,
  // where a margin of 2 would already pass.
  if (!(fifth >= 2 && a.left > fifth && a.right > fifth && std::abs(a.left - a.right) <= 2 && s->top_hbar &&
        s->bottom_hbar && s->top_hbar_width > w / 2 + q.w4 && s->bottom_hbar_width > w / 2 + q.w4))
    return -1;
  if (SL().count() == 2 && SR().count() == 2 && SL().absRow(0) <= q.h6 && SR().absRow(0) <= q.h6) return -1;
  if (h > 3 * w / 2 && SL().count() == 2 && SR().count() == 2 && SL().row(0) < 0 && SR().row(0) < 0 &&
      SL().absRow(0) < h / 4 && SR().absRow(0) < h / 4 && SL().row(1) > h / 2 + h / 4 && SR().row(1) > h / 2 + h / 4) {
    const int r1 = SL().absRow(0) + 1, r2 = SL().absRow(1) - 1;
    // Compares the row's ext value with the distance between left and right edge 2. With edges 5
    // and 9 and an ext of 4 the difference is 0. When the rows just inside the upper and lower
    // steps are both this narrow, the shape is a stem with end strokes, not an x.
    auto narrow = [&](int r) {
      return k.g.in(r) && std::abs(fre::verify::ext(s, r) + k.pl.edge(2) - k.pr.edge(2)) < q.h12;
    };
    if (narrow(r1) && narrow(r2)) return reject(s, s->defect_mark);
  }
  return exitWith(s, kx, kX, kCaseFlag);
}

int Flrt::stageB() {
  const FRE_REGION& SB1 = k.SB;
  const FRE_REGION& ST1 = k.ST;
  // A lower region that starts too far left or ends too far right is refused before any letter
  // test. The count is checked first, since the record is of use only when there is a region.
  if (nSB > 0 && (SB1.first_start < q.w3 || SB1.first_end > w / 2 + q.w6)) return reject(s, s->defect_mark);
  if (nST > 0) {
    if (SL().count() > 0 && SL().row(0) >= ST1.last_row && SL().size(0) > q.h6) return reject(s, s->defect_mark);
    if (handOff(s, FRE_r_feature_detect)) return 1;
  }
  // Shapes with a wing leave here, so the code below can rely on wing_row2 being 0.
  if (s->wing_row2 != 0) return strokeWingStage(s);
  // The neck is searched for only when neither it nor a side wing is known. The call writes into
  // s->wing_row, so it must come before nk is read.
  if (s->wing_row == 0 && lw == 0 && rw == 0) FRE_top_bottom_neck(s, &s->wing_row, 0);
  const int nk = neck();
  const bool bothLines = lines(-1, 1);
  // marker 1: the lower piece of a character broken after a marker
  if (rw == 0 && nk == 0 && type == 2 && s->prev_char_code >= 8 && s->prev_char_code <= 16 && h / 4 < lw &&
      lw <= h / 2 && bothLines && SR().count() == 0 && ftr == 0 && noShallow() && ftl >= 0 && fbl >= 1 && fbr >= 1 &&
      std::abs(fbl - fbr) <= 2 && markerSteps(SL()))
    return accept(s, kMarker1);
  if (lw >= 7 * h / 24) {
    if (prevClass != kDigitClass && fbl >= 0 && fbr >= 0 && std::abs(fbl - fbr) <= 3) {
      // Both lower feet must exceed 1; in the cut pass a left foot of exactly 1 is enough.
      if ((fbl > 1 || (fre::earlier::passMode(s) == kCutPass && fbl == 1)) && fbr > 1 && pTL == 0) return accept(s, ki);
      if (nk > q.h6 && lw > nk) return accept(s, ki);
    }
    if (lw > 7 * h / 24) {
      if (pTL == 0 && SL().count() == 3 && SR().count() == 1 && SL().row(2) > h / 2 + q.h6 &&
          SR().row(0) > h / 2 + q.h6 && SL().size(2) >= q.w3 && std::abs(SL().size(2) - SR().size(0)) <= 2)
        return accept(s, ki);
      if (!(nk != 0 && (nk <= q.h6 || lw <= nk)) && SL().count() > 0 && SR().count() == 1 &&
          lastRow(SL()) > h / 2 + h / 4 && SR().row(0) > h / 2 + h / 4 && bothLines && w > h / 2 && ftl == 0 &&
          ftr == 0)
        return accept(s, ki);
      // A one-sided flag: the wing row lies between a positive and a negative left step, and ink
      // must fill over half the box. With w = 8 and h = 20 that means more than 80. The product is
      // formed in 64 bits so that it cannot overflow.
      if (SR().count() == 0 && rw == 0 && noShallow() && SL().count() == 2 && SL().row(0) > q.h524 && SL().row(1) < 0 &&
          SL().absRow(1) < h / 2 && SL().row(0) <= lw && lw <= SL().absRow(1) &&
          SL().absRow(1) - SL().row(0) > q.h524 && s->right_stroke == -1 && w < h / 2 && ftl == 0 && fbl < 2 &&
          fbr < 2 && static_cast<int64_t>(s->black_count) > static_cast<int64_t>(w) * h / 2)
        return accept(s, ki);
    }
  }
  // The flags replace jumps in a ladder of steps: to18 skips the slant tests, to173 leads to the
  // last check for i, and a nonzero lw goes directly to step 19.
  bool to19 = lw != 0;
  if (!to19) {
    bool to18 = !(nk != 0 && nk > pTL);
    if (!to18) {
      bool to173 = false;
      // A stroke without lower feet goes straight to the type test. One with feet must drift left
      // on both sides on its way down, else step 18 decides.
      if (fbl != 0 || fbr != 0) {
        if (fbl < 1 || fbr > 1 || fbl > q.w3 + q.w12 || s->top_left_col <= s->bottom_left_col ||
            (s->top_hbar && s->top_hbar_width > h / 2 + q.h6 && s->top_hbar_width > w / 2 + q.w3) ||
            k.pl.edge(2) < k.pl.edge(3) || s->bottom_left_col >= k.pl.edge(3) || k.pr.edge(2) < k.pr.edge(3) ||
            s->bottom_right_col >= k.pr.edge(3))
          to18 = true;
      }
      if (!to18 && type == 6) {
        if (pTL >= 1 || (bothLines && fbl >= q.w3 && s->top_left_col - s->bottom_left_col >= q.w3))
          return accept(s, kj);
        return accept(s, kSlash);
      }
      if (!to18) {
        // A strong lean makes a slash even when the type is not 6. With h = 21 the top must start
        // beyond column 6.
        if (lines(-2, 2) && s->top_left_col > (2 * h) / 7) return accept(s, kSlash);
        const int r = SR().absRow(0);
        if (SL().count() < 1 || SR().count() < 2 || r <= q.h8 || r >= h / 4) return accept(s, ki);
        auto R = [&](int x) { return fre::RightmostBk(s, x); };
        // Looks for a bulge beside the first right step: the row next to it must stand out by more
        // than q.h12 from both row q.h12 and right edge 2. Without one the shape is an i.
        const bool upperRow = k.g.in(r + 1) && R(r + 1) - R(q.h12) > q.h12 && R(r + 1) - k.pr.edge(2) > q.h12;
        if (!upperRow && k.g.in(r - 1) && (R(r - 1) - R(q.h12) <= q.h12 || R(r - 1) - k.pr.edge(2) <= q.h12))
          return accept(s, ki);
        to173 = true;
      }
      if (to173) {
        if (s->diff_sum_bottom_left > 1 && k.pr.edge(4) - k.pr.edge(3) > q.h6) return reject(s, s->defect_mark);
        return accept(s, ki);
      }
    }
    // step 18
    if (!(pTL != 0 || nk == 0 || prevClass == kUpperClass || (fbl == 0 && fbr >= w / 2 && ftr >= w / 2)))
      return accept(s, type == 6 ? kj : ki);
  }
  // step 19
  auto stepAtNeck = [&](const Steps& st) { return st.count() == 0 || (st.count() == 1 && st.row(0) == nk); };
  if (bothLines && nk > q.h6 && noSideWings() && fbl >= 0 && fbr >= 0 && std::abs(fbl - fbr) <= 2 && stepAtNeck(SL()) &&
      stepAtNeck(SR()))
    return accept(s, prevClass == kUpperClass && type > 4 ? kI : ki);
  if (rw == 0 && q.h8 < lw && lw < h / 3 && s->right_stroke == -1 && (s->left_stroke == 1 || s->left_stroke == 4) &&
      noSteps() && ftl == 0 && fbl == 0 && pBL == 0 && ftr == 0 && fbr > 1)
    return accept(s, kt);
  {
    const int e1 = k.pl.edge(1), e2 = k.pl.edge(2), e3 = k.pl.edge(3), tl = s->top_left_col;
    // The left side must stay within one column of the top at edges 1 to 3, with a foot running
    // right at the bottom: a t whose bar shows only on the right.
    if (rw != 0 && rw <= h / 4 && std::abs(tl - e1) <= 1 && std::abs(tl - e2) <= 1 && std::abs(tl - e3) <= 1 &&
        s->bottom_left_col >= e3 && fbr >= q.w3 && ftr <= fbr)
      return accept(s, kt);
  }
  // step 22: the dotted i
  bool to24 = false;
  if (fbl >= 0 && fbr >= 0 && std::abs(fbl - fbr) <= q.w8 && bothLines) {
    if (lw != 0 && (lw > h / 2 || SL().row(0) >= lw))
      to24 = true;
    else if (lw != 0) {
      const int r = SL().row(0);
      // The single left step must fall in the upper middle, and its row must hold two runs with
      // little space between them. A first run of 3 and a second one starting at column 5 give 2,
      // which passes.
      if (rw == 0 && SL().count() == 1 && SR().count() == 0 && h / 4 < r && r < h / 2 && k.g.runs(r) == 2 &&
          k.g.start(r, 1) - k.g.length(r, 0) <= 2)
        return accept(s, ki);
    }
  }
  // Markers 15 and 5 mirror each other, with the lone wing row on the right or on the left. With h
  // = 20 it must lie in rows 6 to 10.
  if (!to24 && lw == 0 && nk == 0 && h / 4 < rw && rw <= h / 2 && bothLines && SL().count() == 0 && ftr == 0 &&
      noShallow() && !(fbr >= q.w3 && fbl == 0) && markerSteps(SR()))
    return accept(s, kMarker15);
  if (rw == 0 && nk == 0 && h / 4 < lw && lw <= h / 2 && bothLines && SR().count() == 0 && ftr == 0 && noShallow() &&
      ftl >= 0 && fbl >= 0 && fbr >= 0 && std::abs(fbl - fbr) <= 2 && markerSteps(SL()))
    return accept(s, kMarker5);
  // Marker 11 has its right wing higher up, from q.h8 to q.h6, and is not given in the cut pass.
  if (fre::earlier::passMode(s) != kCutPass && w <= h / 3 + 1 && lw == 0 && q.h8 <= rw && rw <= q.h6 && bothLines &&
      noSteps() && noShallow() && std::abs(s->top_left_col - s->bottom_left_col) <= 1 && fbl > 0 && fbr >= 1 &&
      std::abs(fbl - fbr) <= 2)
    return accept(s, kMarker11);
  // Two forms of f follow: a leaning one known by its right steps, then an upright type 5 one
  // known by its right wing row and upper right foot.
  if (lines(-2, 2) && lw == 0 && rw != 0 && SL().count() == 0 && ftl == 0 && w <= h / 2 + q.h12 &&
      s->top_left_col >= w / 2 && s->top_right_col > w / 2 + q.w3 && s->bottom_right_col < q.w3 &&
      (SR().count() == 2 || SR().count() == 3) && SR().row(0) < 0 && SR().absRow(0) < q.h524 && h / 4 < rw &&
      rw <= h / 3 + q.h12 && lastRow(SR()) <= h / 2)
    return accept(s, kf);
  if (s->left_stroke == 1 && type == 5 && noShallow() && SL().count() == 0 && lw == 0 && ftl == 0 && ftr >= w / 2) {
    if (3 * w < h && h / 4 < rw && rw < h / 2 && fbl == 0 && fbr == 0) return accept(s, kf);
    if (2 * w <= h && h / 4 < rw && rw <= h / 2 && fbl >= 0 && fbr >= 0 && s->top_left_col >= q.w4 &&
        std::abs(fbl - fbr) <= q.w8)
      return accept(s, kf);
  }
  // The refusals from here on come after the letter and marker tests above but before the r
  // recogniser and the stem stages, which would otherwise receive these shapes.
  if (s->diff_sum_top_left <= -q.w8 && s->diff_sum_top_right <= -q.w8 && s->diff_sum_bottom_left >= q.w8 &&
      s->diff_sum_bottom_right >= q.w8)
    return reject(s, s->defect_mark);
  if (w > 10 && k.pl.edge(0) - k.pl.edge(2) > w / 2 && std::abs(k.pl.edge(2) - k.pl.edge(4)) <= 1 &&
      k.pr.edge(0) - k.pr.edge(2) > q.w3 + q.w12 && std::abs(k.pr.edge(3) - k.pr.edge(4)) <= 1)
    return reject(s, s->defect_mark);
  if (s->top_hbar && s->bottom_hbar && s->bottom_hbar_width - s->top_hbar_width > q.w6)
    return reject(s, s->defect_mark);
  if (SR().count() > 0 && nRB == 0 && SR().row(0) < 0 && k.pl.edge(2) - k.pr.edge(2) + SR().absRow(0) > q.h524 &&
      s->diff_sum_bottom_left > 1 && fbr > 2)
    return reject(s, s->defect_mark);
  if (handOff(s, FRE_r_feature_detect)) return 1;
  return strokeStemStages(s);
}

}  // namespace

extern "C" int FRE_flrt(FRE_CHAR_STATE* s) {
  if (!usable(s)) return 0;
  Flrt f(s);
  // Three right bays are declined with a plain 0, before any stage runs.
  if (f.nRB == 3) return 0;
  FRE_mini_corner(s);
  const int a = f.stageA();
  // Only -1 means go on. An answer of 0 is final too, so the test must not become a > 0.
  if (a >= 0) return a;
  return f.stageB();
}
