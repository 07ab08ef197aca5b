// Shapes with one deep bay open at the top and neither loop nor deep bottom
// bay: U, u, V, v, Y, y, w, r, a, the touching pair l+l, and broken o, e, D
// and a handed to their verifiers. The chain reads the stem below the bay,
// split bays and the widths of the upper and lower part.
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;
using fre::verify::Rungs;

namespace {

constexpr uint16_t kU = 85, ku = 117, kV = 86, kv = 118, kY = 89, ky = 121, kW = 87, kw = 119, kr = 114, ka = 97,
                   ko = 111, kO = 79, kl = 108;
constexpr int kSmallClass = 3, kCapitalClass = 4, kCutPass = 8;
// a shape this tall or taller may still be a V with a long left arm
constexpr int kTallV = 24;

struct Uvy {
    FRE_CHAR_STATE* s;
    Rungs q;
    Rows g;
    Side lp, rp;
    Steps ls, rs;
    const FRE_REGION &t1, &bs1;
    int h, w, fl, fr, ftl, ftr, type;
    int nLB, nRB, nTS, nBS;
    // measures of the stem and the side widths
    int X = 0, HB = 0, Hf = -1, Hl = -1, V = 0, Wt = -1, Wb = -1, Bl = 9999, G = 0, S = 0;

    explicit Uvy(FRE_CHAR_STATE* st)
        : s(st), q(st), g{st}, lp{st->left_profile}, rp{st->right_profile}, ls{st->left_jumps}, rs{st->right_jumps},
          t1(fre::verify::reg(st->deep_top_bays, 0)), bs1(fre::verify::reg(st->shallow_bottom_bays, 0)),
          h(st->height), w(st->width), fl(st->foot_left), fr(st->foot_right), ftl(st->top_foot_left),
          ftr(st->top_foot_right), type(charType(st)), nLB(n(st->left_bays)), nRB(n(st->right_bays)),
          nTS(n(st->shallow_top_bays)), nBS(n(st->shallow_bottom_bays))
    {
    }

    bool lines(int right, int left) const { return s->right_stroke == right && s->left_stroke == left; }
    bool bs1Centred() const { return std::abs(q.w2 - bs1.first_start) <= 2 && std::abs(q.w2 - bs1.first_end) <= 2; }

    int u() { return exitWith(s, ku, kU, 16); }
    int v() { return exitWith(s, kv, kV, 16); }
    int y() { return exitWith(s, ky, kY, 16); }
    int wW() { return exitWith(s, kw, kW, 16); }
    int ll() { return exitPair(s, kl, kl); }
    int one(uint16_t c) { return exitCode(s, c, 32); }

    int run();
    bool gates(int& answer);
    void measure();
    int brokenO(bool& decided);
    int stems();
    int tallStems();
    int splitBays();
    int straightSides(bool& decided);
    int narrowLower();
    int uBySides();
    int widerLower();
    int wide();
    int lastForms();
};

bool Uvy::gates(int& answer)
{
    answer = 0;
    if (fre::verify::bigHook(s))
        return true;
    if (nRB == 1 && fre::verify::reg(s->right_bays, 0).kind == 4)
        return true;
    {
        int16_t a = 0, b = 0, c = 0;
        FRE_cross(s, &a, &b, &c, t1.first_row, (2 * t1.last_row) / 3);
        X = a;
    }
    if (s->language_mask != 1) {
        FRE_waist(s, q.h6, q.h3);
        if (s->waist_row != 0 && s->waist_width != 0)
            return true;
    }
    if (X > q.h8 && g.lm(0) > t1.open_start && g.lm(1) > t1.open_start && X <= q.h2) {
        answer = reject(s, 1);
        return true;
    }
    if (type > 2) {
        if (s->single_wing_row_a > q.h524) {
            answer = reject(s, 1);
            return true;
        }
        if (ls.count() == 1 && ls.row(0) > 3 && t1.first_row - ls.row(0) == 1) {
            answer = reject(s, 1);
            return true;
        }
    }
    if (passMode(s) == kCutPass) {
        if (lines(-1, 4) && fl == 0 && ftl == 0 && ftr == 0 && s->top_left_col >= q.w4 && nLB == 0 && nRB == 0 &&
            ls.count() == 0 && rs.count() == 0 && t1.narrow_row >= q.h3 && t1.narrow_end - t1.narrow_start < 1) {
            answer = reject(s, 1);
            return true;
        }
        if (ftr == 0 && fl > 1 && fr > 1 && lines(-1, 1) && nLB == 0 && nRB == 0 && nTS == 0 && nBS == 0 &&
            q.h3 <= s->single_wing_row_b && s->single_wing_row_b <= q.h2 && t1.last_row > q.h2 + q.h4) {
            answer = reject(s, 1);
            return true;
        }
    }
    if (X > q.h4 && nBS > 0 && type > 2)
        return true;
    if (X > q.h8 && s->single_wing_row_a > q.h8 && s->single_wing_row_b > q.h8 && s->right_stroke == -3 &&
        ls.count() == 0 && ftl == 0 && rs.count() == 1 && rs.absRow(0) < q.h2) {
        answer = reject(s, 1);
        return true;
    }
    if (t1.single_bay == 0 && between(q.h4, t1.narrow_row, t1.mid_row) && t1.mid_right - t1.mid_left >= q.w3 &&
        t1.narrow_end - t1.narrow_start <= q.w6)
        return true;
    FRE_super_fault(s);
    if (s->empty_top_left || s->empty_top_right)
        return true;
    if (rs.count() > 0 && ls.count() == 0 && t1.last_row > q.h2 && between(q.h3 + q.h12, rs.absRow(0), q.h2 + q.h6) &&
        type == 5)
        return true;
    if (fl > 0 && fr - fl > q.w4)
        return true;
    return false;
}

void Uvy::measure()
{
    {
        int16_t a = -1, b = -1;
        if (t1.last_row >= 0 && t1.last_row <= h - 1)
            HB = FRE_h_bar(s->gap_table, &a, &b, t1.last_row, h - 1);
        else
            HB = 0;
        Hf = a;
        Hl = b;
    }
    V = FRE_v_bar(s, t1.last_row - q.h6, t1.last_row);
    Wt = fre::verify::meanSpan(s, q.h6, q.h3);
    {
        int16_t left = 9999, right = -1, widest = -1, mean = -1;
        const int from = (2 * h) / 3, to = (h - 1) - q.h6;
        if (from >= 0 && from <= to && to <= h - 1)
            FRE_row_width(s->gap_table, &left, &right, &widest, &mean, from, to);
        Wb = mean;
        Bl = left;
    }
    G = t1.last_row + 1 <= h - 1 ? FRE_max_gap_ctr(s, t1.last_row + 1, h - 1) : -1;
}

int Uvy::brokenO(bool& decided)
{
    decided = false;
    auto sideOk = [&](const Steps& st) {
        return st.count() == 0 || (st.count() == 1 && st.row(0) < 0 && st.absRow(0) <= t1.first_row);
    };
    if (!sideOk(ls) || !sideOk(rs))
        return 0;
    if (!(t1.mid_right - t1.mid_left + 1 >= q.w3 + q.w12 && ftl == 0 && ftr == 0 && fl == 0 && fr == 0 &&
          s->top_left_col >= lp.edge(1) && rp.edge(3) >= s->bottom_right_col &&
          !(s->top_left_col == lp.edge(1) && s->top_left_col == 0) &&
          !(rp.edge(1) == s->top_right_col && s->top_right_col == w - 1)))
        return 0;
    if (t1.open_end - t1.open_start > q.w3 &&
        ((s->inner_foot[0] <= q.w4 && s->inner_foot[1] <= q.w4) ||
         std::abs(s->inner_foot[0] - s->inner_foot[1]) <= q.w8))
        return 0;
    if (lines(-1, 1) && t1.mid_left >= t1.open_start)
        return 0;
    if (s->bottom_left_col >= t1.mid_left && t1.mid_right > s->bottom_right_col)
        return 0;
    if (t1.mid_left >= t1.open_start && t1.open_end >= t1.mid_right - 1 && s->top_left_col <= 1 &&
        s->top_right_col >= (w - 1) - 1)
        return 0;
    decided = true;
    return exitWith(s, ko, kO, 17);
}

int Uvy::stems()
{
    // r and w with a short bay
    if (t1.last_row <= q.h6) {
        if (lines(-5, 4) && s->top_hbar != 0 && s->bottom_hbar != 0 && s->bottom_hbar_width > s->top_hbar_width)
            return 0;
        if (nBS == 1 && bs1.open_start >= q.w3 && bs1.open_end <= q.w2 + q.w6)
            return one(kw);
        return one(kr);
    }
    if (!(t1.last_row > q.h4 || nBS > 0)) {
        // r with a hooked foot
        if (s->left_stroke == 1 && (s->right_stroke == -2 || s->right_stroke == -1) &&
            (fl >= q.w524 || (ls.count() == 1 && ls.row(0) > q.h2 + q.h4)) && rs.count() == 2 && rs.row(0) < 0 &&
            rs.absRow(0) < q.h2 && rs.row(1) >= q.h2 + q.h4)
            return one(kr);
        if (lines(-1, 1) && fl >= 1 && fr >= 1 && std::abs(fl - fr) <= 2 && t1.last_start >= rp.edge(2) &&
            t1.last_end == t1.last_start && rp.edge(2) <= q.w2 && ls.count() == 0 && rs.count() == 1 &&
            rs.row(0) < 0 && rs.absRow(0) <= q.h3)
            return one(kr);
    }
    // Y standing on a foot
    if (fl >= 1 && fr >= 1 && std::abs(fl - fr) < q.w8) {
        if (fl < q.w8 || fr < q.w8 || s->bottom_right_col < t1.mid_right)
            return y();
        return one(kY);
    }
    if (lp.edge(2) - lp.edge(0) > q.w6 && lp.edge(2) - lp.edge(4) > q.w6 && std::abs(lp.edge(0) - lp.edge(4)) <= 2)
        return y();
    if (s->right_stroke == -2 && rs.count() == 0 && ls.count() == 1 && ls.row(0) > q.h2 + q.h12 &&
        ls.row(0) > t1.last_row && lp.edge(3) - s->bottom_left_col > q.w524 && lp.edge(3) - s->top_left_col > q.w8)
        return one(ky);
    if (type != 2) {
        if (type == 4)
            return one(ky);
        if (t1.last_row >= q.h2 && t1.last_start - lp.edge(4) < 3)
            return one(kV);
        if ((s->left_stroke == 1 || s->left_stroke == 3) && (s->right_stroke == -2 || s->right_stroke == -1) &&
            ls.count() == 0 && rs.count() == 0 && fl == 0 && fr == 0 && s->bottom_left_col - s->top_left_col > q.w8 &&
            s->top_right_col - s->bottom_right_col > q.w8 && rp.edge(3) - lp.edge(3) > q.w8 &&
            lp.edge(2) - s->top_left_col < q.w3 && s->top_right_col - rp.edge(2) < q.w3 &&
            s->bottom_left_col > lp.edge(3) && s->bottom_right_col < rp.edge(3))
            return one(kV);
        if (ls.count() > 0 && ls.row(0) < 0 && ls.absRow(0) > t1.last_row && ls.size(0) > t1.gravity_col)
            return 0;
        if (g.rb(t1.mid_row) - g.lm(t1.mid_row) > rp.edge(4) - lp.edge(4))
            return one(kY);
        return 0;
    }
    // small r
    if (lines(-2, 2) && nTS == 0 && nBS == 0 && t1.last_row < q.h3 && ls.count() == 0 && rs.count() == 1 &&
        rs.row(0) < 0 && s->bottom_right_col < q.w3 && t1.last_start > s->bottom_right_col &&
        rs.absRow(0) <= t1.last_row + 1)
        return one(kr);
    if (t1.last_row < q.h3 && lp.edge(1) > lp.edge(0) && lp.edge(1) > lp.edge(2) && lp.edge(3) < lp.edge(2))
        return one(kr);
    if (t1.last_row < q.h4 && ls.count() == 1 && std::abs(ls.absRow(0) - t1.last_row) < q.h8)
        return one(kr);
    if (nBS == 1 && t1.single_bay != 0)
        return wW();
    if (s->right_stroke == -2 && t1.last_row <= q.h2 && s->top_left_col < s->bottom_left_col &&
        lp.edge(3) - s->bottom_left_col > 2)
        return one(ky);
    if (nBS == 1 && t1.last_row < bs1.first_row &&
        std::abs((bs1.last_row - bs1.first_row) - (t1.last_row - t1.first_row)) <= 1)
        return 0;
    if (rp.edge(4) - rp.edge(2) > 1)
        return 0;
    return one(kv);
}

int Uvy::tallStems()
{
    if (ls.count() == 0 && rs.count() == 0 && fl == 0 && fr == 0 && t1.last_row >= q.h2 + q.h6 && lines(-2, 3))
        return v();
    if (type == 2)
        return one(kv);
    if (type == 4)
        return one(ky);
    if (t1.last_row > q.h2 && ftl > 0 && ftr > 0 && fr == 0 && rp.edge(4) < q.w3 + q.w12)
        return one(kV);
    if (t1.last_row >= q.h2 && rp.edge(4) < q.w3 + q.w12 && s->top_left_col <= lp.edge(1) &&
        lp.edge(1) <= lp.edge(2) && lp.edge(2) <= lp.edge(3) && lp.edge(3) <= s->bottom_left_col)
        return one(kV);
    if (w <= h || s->left_stroke != 4)
        return one(kY);
    return 0;
}

int Uvy::splitBays()
{
    if (fr > 1)
        return 0;
    if (passMode(s) == kCutPass && rs.count() > 0 && rs.row(0) < 0 && rs.absRow(0) < q.h3 + q.h12)
        return reject(s, 1);
    if (rs.count() > 0 && between(q.h4, rs.absRow(0), q.h2 + q.h6))
        return 0;
    if (nBS == 1 && bs1.open_start > q.w2 && bs1.open_end - bs1.open_start <= q.w6 && rs.count() > 0 &&
        rs.absRow(0) < t1.last_row)
        return 0;
    if (fl >= q.w12 && ftl >= q.w12 && std::abs(lp.edge(2) - lp.edge(1)) <= 1 && std::abs(lp.edge(2) - lp.edge(3)) <= 1)
        return 0;
    if (fr == 1 && lines(-1, 1))
        return 0;
    if (s->right_stroke != -2 && s->right_stroke != -1 && rs.count() > 0)
        return 0;
    const int r = t1.mid_row, runs = g.runs(r);
    if (runs == 4) {
        if (std::abs(g.length(r, 1) - g.length(r, 2)) > q.w6)
            return 0;
        if (rs.count() > 0 && rs.row(0) < 0 && rs.absRow(0) < q.h3 && rs.size(0) > q.w6 && ls.count() == 0)
            return 0;
    }
    if (s->black_parts->count > 1 || runs < 4)
        return 0;
    if (runs > 4)
        return wW();
    return g.length(r, 1) - g.length(r, 2) <= q.h12 ? wW() : 0;
}

int Uvy::straightSides(bool& decided)
{
    decided = false;
    const int tl = s->top_left_col, tr = s->top_right_col;
    for (int i = 1; i <= 3; ++i)
        if (std::abs(lp.edge(i) - tl) > 1 || std::abs(rp.edge(i) - tr) > 1)
            return 0;
    if (!(t1.last_row > q.h2 + q.h6 && fl == 0 && fr == 0))
        return 0;
    decided = true;
    if (Wt - Wb > q.w8 && s->bottom_left_col - tl <= q.w6 &&
        (s->right_stroke != -1 || s->left_stroke != 1 || std::abs(Wt - Wb) > 2 || (w - 1) - s->bottom_right_col > q.w8))
        return v();
    if (s->left_stroke == 4)
        return 0;
    if (s->right_stroke != -5)
        return u();
    return 0;
}

int Uvy::narrowLower()
{
    if (type == 2) {
        if (ftl >= 0 && ftr == 0 && s->top_right_col <= rp.edge(1) && rp.edge(2) > rp.edge(3) &&
            rp.edge(3) > rp.edge(4) && G == 2 && fr == 0 && nBS == 0 && t1.open_end <= t1.mid_right &&
            t1.mid_right > s->bottom_right_col) {
            if (s->top_left_col <= s->bottom_left_col && !lines(-1, 1))
                return one(kv);
            const int span = s->bottom_right_col - s->bottom_left_col;
            if (span <= q.w2 + q.w12 && lines(-1, 1) && span + 1 >= q.w2) {
                if (g.runs(q.h2) == 3 && g.length(q.h2, 1) < q.w4)
                    return one(ku);
                return one(kv);
            }
        }
        if (lines(-1, 1) && nBS == 1 && bs1.first_end < t1.gravity_col)
            return 0;
        if (lines(-5, 4))
            return 0;
        if (lp.edge(0) - lp.edge(2) <= 2 || lp.edge(4) - lp.edge(2) <= 2)
            return one(ku);
        if (std::abs(rp.edge(2) - rp.edge(3)) > 1 || std::abs(rp.edge(3) - rp.edge(4)) > 1)
            return one(ku);
        return 0;
    }
    if (!(type == 5 && s->prev_char_class == kSmallClass && fr >= 1))
        return uBySides();
    const bool topFoot = ftl > 0 && ftr == 0 && std::abs(ftl - fr) <= q.w8;
    bool toLl = false;
    if (nBS == 1 && bs1.open_start >= q.w2 && topFoot && t1.mid_right - t1.open_end >= q.w8 &&
        std::abs(t1.mid_left - t1.open_start) < q.w8)
        return u();
    if ((s->left_stroke == 1 || s->left_stroke == 3) && s->right_stroke == -1 && topFoot)
        return one(ku);
    if (lines(-1, 1) && topFoot) {
        if (nBS == 1) {
            if (bs1.first_start <= t1.gravity_col || bs1.first_start <= q.w2)
                return 0;
            return one(ku);
        }
        toLl = true;
    }
    if (!toLl && nBS == 1)
        return 0;
    if (ftr > q.w12 || t1.gravity_col >= q.w2)
        return 0;
    if (passMode(s) == kCutPass && lines(-1, 1) && fr >= 3 && ftl == 0 && ftr == 0 && s->inner_foot[0] == 0 &&
        s->inner_foot[1] == 0 && t1.narrow_row > q.h4)
        return 0;
    return ll();
}

int Uvy::uBySides()
{
    if (lp.edge(1) - lp.edge(2) > q.w8 && lp.edge(3) - lp.edge(2) > q.w8)
        return 0;
    {
        int16_t a = 0, b = 0, c = 0;
        FRE_th_cross(s, &a, &b, &c, t1.first_row, t1.mid_row);
        if (between(t1.first_row, a, t1.mid_row))
            return 0;
    }
    for (int i = 0; i < std::clamp(ls.count(), 0, 8); ++i) {
        const int r = ls.absRow(i);
        if (r > q.h3 && (r < t1.last_row || r < g.lm(t1.mid_row) - t1.mid_left + h))
            return 0;
    }
    if (t1.last_row >= q.h3 + 1 || q.h6 > 1)
        return one(kU);
    return 0;
}

int Uvy::widerLower()
{
    if (s->right_stroke == -1 && s->left_stroke == 3 && ftl > 0 && fl == 0 && ftr == 0 && fr > 0 &&
        std::abs(ftl - fr) <= q.w8)
        return one(ku);
    if (type == 5) {
        const bool cutSlack = passMode(s) == kCutPass && fl < fr && fr <= fl + q.w6;
        const bool skip = (s->prev_char_class != kSmallClass && fl < 2) || fl < 1 || fr < 1 ||
                          (std::abs(fl - fr) > q.w8 && !cutSlack);
        if (!skip) {
            if (nBS == 1 || ftr > q.w12 || t1.gravity_col > q.w2)
                return 0;
            if (rs.count() < 1 || rs.absRow(0) <= q.h3 || rs.absRow(0) >= t1.last_row || rs.size(0) < 3)
                return ll();
            return 0;
        }
    } else if (type == 2) {
        if (rs.count() > 0 && rs.absRow(0) < t1.mid_row && std::abs(lp.edge(2) - lp.edge(1)) <= 1 &&
            std::abs(lp.edge(3) - lp.edge(1)) <= 1 && fl > 0)
            return 0;
        if (lines(-1, 1) && fl > 1) {
            if (lp.edge(2) <= lp.edge(3))
                return 0;
            if (s->top_right_col <= rp.edge(2) || rp.edge(3) >= rp.edge(2))
                return 0;
        }
        if (ls.count() > 0) {
            const int i = ls.count() - 1;
            if (ls.row(i) > 0 && between(q.h2, ls.row(i), q.h2 + q.h4) && ls.size(i) >= q.w4)
                return 0;
        }
        if (ftr > q.h3)
            return 0;
        return one(ku);
    }
    if (rp.edge(1) - s->top_right_col > q.w8)
        return 0;
    if (lp.edge(1) - lp.edge(2) > q.w8 && lp.edge(3) - lp.edge(2) > q.w8)
        return 0;
    if (rs.count() > 0 && between(t1.mid_row, rs.absRow(0), t1.last_row) && rs.size(0) > 2)
        return 0;
    if (std::abs(lp.edge(1) - lp.edge(2)) > 1 || std::abs(lp.edge(2) - lp.edge(3)) > 1 ||
        std::abs(rp.edge(1) - rp.edge(2)) > 1 || std::abs(rp.edge(2) - rp.edge(3)) > 1 ||
        std::abs(lp.edge(3) - lp.edge(4)) < 3)
        return one(kU);
    return 0;
}

int Uvy::wide()
{
    if (S <= q.w2 - q.w6 && fl >= 1 && fr >= 1 && std::abs(fl - fr) < q.w8 && type == 5) {
        auto smallOrLl = [&] { return nBS == 1 || ftr > q.w12 || t1.gravity_col >= q.w2 ? 0 : ll(); };
        if (s->prev_char_class == kSmallClass)
            return smallOrLl();
        if (fl != 1 && fr != 1)
            return smallOrLl();
        if (s->prev_char_class == kCapitalClass) {
            for (int i = 0; i < std::clamp(rs.count(), 0, 8); ++i)
                if (between(q.h3 + q.h12, rs.absRow(i), q.h2 + q.h6))
                    return 0;
            return one(kU);
        }
        return 0;
    }
    if (S <= q.w2 - q.w6 || S >= w || Hf > Hl || Bl >= q.w2 + q.w12)
        return lastForms();
    if (lp.edge(1) < lp.edge(2) && lp.edge(2) <= lp.edge(3) && lp.edge(3) <= lp.edge(4) && rp.edge(1) > rp.edge(2) &&
        rp.edge(2) > rp.edge(3) && rp.edge(3) > rp.edge(4))
        return v();
    if (lines(-2, 1) && s->top_left_col < 2 && s->bottom_left_col < 2 && s->bottom_right_col < t1.last_start &&
        nTS == 0 && nBS == 0 && ls.count() == 0 && rs.count() == 0 && fr == 0)
        return one(kV);
    if (ls.count() == 0 && rs.count() == 0 && fl == 0 && fr == 0 && t1.last_row >= q.h2 + q.h6 && lines(-2, 3) &&
        nTS == 0 && nBS == 0)
        return one(kV);
    if (type != 2 && (ftl >= q.w524 || ftr >= q.w524))
        return 0;
    if (ls.count() > 0 && ls.absRow(0) >= t1.last_row)
        return 0;
    if (type != 2) {
        if ((rp.edge(3) - rp.edge(0)) + (lp.edge(3) - lp.edge(0)) > q.w4)
            return 0;
        if (type < 5)
            return type != 4 && fl < 1 ? one(kY) : one(ky);
        if (h > kTallV && lines(-2, 1) && lp.edge(1) == lp.edge(3) && rp.edge(1) - rp.edge(3) >= q.h6)
            return 0;
        return one(kV);
    }
    if (fr > 1)
        return 0;
    if ((lp.edge(4) - lp.edge(0)) + (rp.edge(4) - rp.edge(0)) > q.w3)
        return 0;
    return one(kv);
}

int Uvy::lastForms()
{
    auto deepU = [&] { return t1.last_row < q.h2 + q.h8 || nBS != 1 ? 0 : u(); };
    if (Wt - Wb <= q.w6)
        return deepU();
    if (lp.edge(0) > lp.edge(1) || lp.edge(2) < lp.edge(1))
        return deepU();
    if (type == 4 || (fl > 1 && fr <= 1)) {
        if (s->prone_8 != 0 && ftr == 0 && s->right_stroke == -2 && t1.last_row >= q.h2 + q.h4)
            return one(kv);
        return one(ky);
    }
    if (rp.edge(1) - rp.edge(3) >= q.w12 && rp.edge(1) - rp.edge(4) >= q.w6)
        return v();
    if (rs.count() < 1 || rs.row(0) >= 0 || rs.absRow(0) >= t1.last_row || rs.size(0) < 3)
        return u();
    return 0;
}

int Uvy::run()
{
    int answer = 0;
    if (gates(answer))
        return answer;
    measure();
    // broken o, then the broken verifiers
    if (nLB == 0 && nRB == 0 && nTS == 0 && nBS == 0) {
        bool decided = false;
        const int r = brokenO(decided);
        if (decided)
            return r;
    }
    if (handOffFirst(s, {FRE_broken_o, FRE_broken_e, FRE_broken_capital_D, FRE_broken_a}))
        return 1;
    if (rp.jumps() > 0)
        return 0;
    // a and W by the left line
    if (s->left_stroke == 4 && s->top_left_col >= q.w3 && nBS == 1 && bs1.first_start > t1.gravity_col &&
        t1.open_start >= q.w2 + q.w6 && ftl == 0 && fl == 0)
        return exitCode(s, ka, 1);
    {
        const int r = t1.last_row;
        if (s->left_stroke == 3 && (s->right_stroke == -2 || s->right_stroke == -1) && t1.last_row <= q.h3 + q.h12 &&
            nBS == 1 && bs1Centred() && fl == 0 && fr == 0 && g.in(r) &&
            ((g.runs(r) < 4 && g.runs(r - 2) > 3 && g.runs(r - 1) > 3) || (g.runs(r) >= 4 && g.runs(r - 1) > 3)))
            return wW();
        if (lines(-2, 3) && t1.last_row <= q.h2 && nBS == 1 && bs1Centred() && fl == 0 && fr == 0 &&
            (g.runs(r) > 3 || g.runs(r - 2) > 3 || g.runs(r - 1) > 3))
            return wW();
    }
    if (HB > 0 && !(HB < q.h2 && Hf - Hl < q.h524))
        return stems();
    if (HB >= q.h2 - 2 && Hf - Hl >= -q.h12)
        return tallStems();
    S = FRE_side_w_sum(s->gap_table, q.h2, (h - 1) - 2);
    if (t1.single_bay != 0)
        return splitBays();
    if (S <= q.w2 - q.w6 && fl == 0 && std::abs(Wt - Wb) <= q.w6 && V == 3)
        return wW();
    {
        const int r = t1.last_row;
        if (lines(-2, 3) && t1.last_row <= q.h3 + q.h12 && nBS == 1 && bs1Centred() && fl == 0 && fr == 0 &&
            g.runs(r - 1) >= 4 && (g.runs(r) >= 4 || g.runs(r - 2) >= 4))
            return wW();
    }
    bool decided = false;
    const int r = straightSides(decided);
    if (decided)
        return r;
    if (S <= q.w2 - q.w6 && fl == 0 && std::abs(Wt - Wb) <= q.w6)
        return narrowLower();
    if (S > q.w2 - q.w12 || std::abs(Wt - Wb) > q.w6 || t1.last_row < q.h2 + q.h6)
        return wide();
    return widerLower();
}

} // namespace

extern "C" int FRE_UVY(FRE_CHAR_STATE* s)
{
    if (!s || s->height <= 0 || s->width <= 0)
        return 0;
    Uvy d(s);
    return d.run();
}
