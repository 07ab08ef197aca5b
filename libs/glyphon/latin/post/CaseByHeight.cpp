// Case and shape by height: on a line of one type size, the case of letters
// whose capital and small forms differ only by size (c/C, o/O ...) or only
// by position (p/P, y/Y) follows the letter's height and position, and a
// suspicious character takes the alternative its height fits better.
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"

#include <cstdlib>

using namespace glyphon::latin::post;

namespace {

bool isLowerAscii(uint16_t k) { return k >= 'a' && k <= 'z'; }

// A descender reaches a third to a half of the x-height below the baseline
// (a q read as Q at 300 dpi: 6 pixels under an x-height of 18); a round
// letter's overshoot and a worn foot stay within a tenth of it, so a
// quarter parts the two.
constexpr int kDescentOfShort = 4;
// A semicolon's comma reaches below the baseline by a fifth to a third of
// the x-height, so the mark stands taller than the x-height; a colon's dots
// span the x-height, its lower one on the baseline, a pixel or two either
// way at most. An eighth of the x-height parts the two by either measure.
constexpr int kCommaBelowBaseline = 8;

// One character of the shape pass, with its heights.
struct Shape {
    OCN_LINE* line;
    OCN_CHAR* c;
    Window& window;
    int S, T, M, h, off;

    bool has(uint16_t x) const { return altIndex(c, x) != 0; }
    void mark3() { c->suspect = 3; }
    // Swap with x when x is among the alternatives.
    bool swap(uint16_t x, uint16_t into = 0)
    {
        const int i = altIndex(c, x);
        if (!i)
            return false;
        c->codes[i] = into ? into : c->codes[0];
        c->codes[0] = x;
        mark3();
        return true;
    }
    // New code x; the first alternative equal to x (or slot 1 when `orFirst`)
    // takes `old`.
    void become(uint16_t x, uint16_t old, bool orFirst)
    {
        const int i = altIndex(c, x);
        c->codes[0] = x;
        if (i)
            c->codes[i] = old;
        else if (orFirst)
            c->codes[1] = old;
        mark3();
    }
    // New code x with fixed first (and second) alternatives.
    void write(uint16_t x, uint16_t first, uint16_t second)
    {
        c->codes[0] = x;
        c->codes[1] = first;
        if (second)
            c->codes[2] = second;
        mark3();
    }
    // The character reaches below the line's baseline as far as a
    // descender: further than a letter standing on it strays.
    bool descends() const
    {
        return S > 0 && c->box.bottom + 1 - line->box.top > line->baseline + S / kDescentOfShort;
    }
    bool shortSized() const { return off > S / 3 && std::abs(h - S) < S / 3; }
    bool byQuarters() const { return off > S / 4 && std::abs(h - S) < S / 4; }
    bool highTopped() const { return off < S / 3 && std::abs(h - S) > S / 3; }
    bool sBelowT() const { return static_cast<long>(S) * T >= 1 && S < T; }
    bool strokeCondition() const
    {
        return S >= 1 && !(static_cast<long>(T) * M > 0 && T < M) &&
               ((T > 0 && S < T) || (M > 0 && S < M) || (T == 0 && M == 0));
    }
    // A dot above the character joins it.
    bool dotMerge()
    {
        OCN_CHAR *dot = nullptr, *before = nullptr;
        Findij_Dot_In_Line(line, &c->box, &dot, &before);
        if (!dot)
            return false;
        c->box.right = std::max(c->box.right, dot->box.right);
        c->box.top = dot->box.top;
        if (before)
            before->next = dot->next;
        else
            line->char_list = dot->next;
        if (window.start == dot)
            window.start = dot->next ? dot->next : line->char_list;
        dot->next = nullptr;
        ocn_char_free(dot);
        if (line->char_count > 0)
            --line->char_count;
        h = height(c);
        off = static_cast<uint16_t>(c->box.top - line->box.top);
        c->suspect = 0;
        return true;
    }
    bool apply();
};

bool Shape::apply()
{
    const uint16_t k = code(c);
    switch (k) {
    case '$':
        if (c->suspect == 1 && has('S') && shortSized()) {
            c->codes[altIndex(c, 'S')] = '$';
            c->codes[0] = 's';
            mark3();
        }
        return true;
    case '(':
        if (h > 3 * (c->box.right - c->box.left) + 3) {
            if (sBelowT() && S < h && h < T)
                swap('C');
            if (sBelowT() && 2 * S / 3 < h && h < S)
                swap('c');
        }
        return true;
    case '/': {
        const int W = widthOf(c);
        if (has('l') && 7 * S / 6 < h && h <= T) {
            const bool italicNext = c->next && (c->next->attr & 2);
            if (italicNext ? static_cast<float>(h) > 2.7f * static_cast<float>(W)
                           : static_cast<float>(h) > 3.1f * static_cast<float>(W))
                swap('l');
            return true;
        }
        if (h <= S && ((T > 0 && S < T) || (M > 0 && S < M))) {
            become('i', 'l', false);
            dotMerge();
        }
        return true;
    }
    case '0':
        if ((sBelowT() && h <= S) || (S > 0 && T > 0 && M > 0 && S < M && M <= T && h < (S + M) / 2) ||
            (c->suspect == 1 && h - S <= 2))
            become('o', '0', true);
        return true;
    case '1':
    case 'l':
        if (byQuarters())
            swap('r');
        if (strokeCondition() && h <= 9 * S / 8) {
            become('i', k, false);
            dotMerge();
        }
        if (k == 'l' && c->suspect == 2)
            become(']', 'l', true);
        return true;
    case '2':
        if (c->suspect == 1 && shortSized())
            swap('z');
        return true;
    case '4':
        if (c->suspect == 2 && off > S / 4)
            become('q', '4', false);
        return true;
    case '5':
        if (c->suspect == 1 && shortSized())
            swap('s');
        return true;
    case '8':
        if (shortSized())
            swap('e');
        if (shortSized() && has('s'))
            swap('s', '8');
        if (c->suspect == 2 && off > S / 4)
            write('g', '8', 0);
        return true;
    case '9':
        if (c->suspect == 2 && off > S / 4)
            write('q', 'g', 0);
        return true;
    case '<':
        if (sBelowT() && h > T)
            swap('(');
        if (sBelowT() && h <= 2 * S / 3)
            swap('\'', '<');
        return true;
    case '>':
        if (sBelowT() && h > T)
            swap(')');
        return true;
    case 'B':
        if (shortSized())
            swap('s');
        if (c->suspect == 2 && ((S > 0 && off > S / 4) || (S == 0 && T >= 1 && off > T / 6))) {
            become('g', 'B', true);
            c->codes[2] = 'p';
        }
        return true;
    case 'C':
        if (sBelowT() && h > 2 * (c->box.right - c->box.left) + 2 && h - T > S / 3)
            swap('(');
        return true;
    case 'D':
        if (shortSized())
            swap('o');
        return true;
    case 'G':
        if (shortSized())
            swap('c');
        return true;
    case 'H':
        if (c->suspect == 1 && shortSized())
            write('n', 'H', 0);
        return true;
    case 'I':
    case 'T':
        if (byQuarters())
            swap('r');
        return true;
    case 'J': {
        const OCN_CHAR* n = c->next;
        if (n && !isposc(code(n)) && code(n) != 'j' && code(n) != 'J' && S > 0 &&
            c->box.bottom - n->box.bottom > S / 5 && (c->shape_key == 0 || off > S / 3)) {
            become('j', 'J', false);
            if (!dotMerge())
                mark3();
        }
        return true;
    }
    case 'Q':
        // topped at the x-height: an o, or a q where it reaches down as
        // far as a descender does (a capital's tail starts at the baseline
        // under a bowl as tall as the capitals)
        if (off > S / 4 && h < 3 * S / 2 && !swap('o') && descends())
            become('q', 'Q', true);
        return true;
    case 'R':
        if (c->suspect == 2 && off > S / 4)
            write('p', 'R', 0);
        return true;
    case 'S':
        if (c->suspect == 2 && off > S / 4)
            write('g', 'q', 'S');
        return true;
    case 'V':
        if (c->suspect == 2 && !swap('y'))
            write('y', 'Y', 'V');
        return true;
    case 'Y':
        if (off > S / 5 && std::abs(h - S) < S / 4)
            swap('v');
        return true;
    case ']':
        if (off < S / 2 && !(h > 3 * S / 2 && h > T))
            swap('l');
        dotMerge();
        return true;
    case 'a':
        if (!has('q') && !has('O') && highTopped())
            swap('d');
        if (!has('d') && !has('O') && highTopped())
            swap('q');
        if (c->suspect == 1 && !has('d') && !has('q') && h - S > S / 3)
            swap('O');
        return true;
    case 'b':
        if (sBelowT() && h < (S + T) / 2)
            swap('s');
        return true;
    case 'd':
        if (shortSized())
            swap('a');
        if (c->suspect == 1 && S >= 1 && off > S / 3 && h <= S)
            become('a', 'd', true);
        return true;
    case 'e':
        if (highTopped())
            swap('p');
        if (off < S / 3 && (std::abs(h - S) > S / 3 || (T > 0 && S < T && h > T)))
            swap('8');
        return true;
    case 'f':
        if (shortSized())
            swap('t');
        return true;
    case 'g':
        if (off < S / 5)
            become('9', 'g', false);
        if (c->suspect == 2)
            become('9', 'g', true);
        return true;
    case 'i':
        if (T > 0 && h > 6 * T / 5)
            swap('j');
        if (sBelowT() && h >= 13 * T / 12 && c->shape_key != 0)
            swap('/');
        return true;
    case 'j':
        if (S < T && c->box.bottom - line->box.top >= T && S < h && h < T && h > 7 * T / 8)
            swap('i');
        return true;
    case 'p':
        if (shortSized())
            swap('e');
        return true;
    case 'q':
        if (shortSized())
            swap('a');
        if (c->suspect == 2 && off < S / 6)
            write('9', '4', 0);
        return true;
    case 'r': {
        const bool tOne = (S > 0 && off < S / 4 && std::abs(h - S) >= S / 4) ||
                          (S == 0 && T > 0 && off < T / 5 && std::abs(h - T) < T / 8);
        const bool tallAlone = S == 0 && T > 0 && off < T / 5 && std::abs(h - T) < T / 8;
        if (tOne)
            swap('T', 'r');
        if (off < S / 4 && std::abs(h - S) > S / 4)
            swap('l', 'r');
        if (highTopped())
            swap('y', 'r');
        if ((S > 0 && S < h && h < T && h > 7 * T / 8) || tallAlone)
            swap('I', 'r');
        if ((S > 0 && T > 0 && S < T && S < h && h < T && h > 7 * T / 8) || tallAlone)
            swap('t', 'r');
        return true;
    }
    case 't':
        if (off < (c->box.bottom - line->box.top) / 3 && std::abs(h - S) > S / 3)
            swap('f');
        if (c->suspect == 1 && shortSized())
            swap('r');
        return true;
    case 'y':
        if (off > S / 4 && std::abs(h - S) <= 3)
            swap('r');
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" {

int FRE_Post_UpperLow(OCN_LINE* line, int S, int T, int M, int B, int pass)
{
    if (!line || (S == 0 && T == 0 && M == 0))
        return 0;
    const int top = line->box.top;
    const bool onlyM = S == 0 && T == 0 && M > 0;
    Window w{line->char_list};
    for (OCN_CHAR* c = line->char_list; c; c = c->next, w.next()) {
        int a = 0;
        if (S > 0 && (S < M || S < T) && pass && !Coll_Posch_Ascenderline(top, w.start, c, &a))
            a = 0;
        if (c->char_type == 7)
            continue;
        const int h = height(c), off = std::max(0, c->box.top - top);
        uint16_t k = code(c);
        // a code without the other case (0xFFFF) stays as it is
        auto change = [&](uint16_t x) {
            if (x != k && x != 0xFFFF) {
                c->codes[0] = x;
                c->suspect = 3;
                k = x;
            }
        };
        if (iscasec(k)) {
            const bool lower = uniiswlower(k) != 0;
            if (lower && isbasechar(k)) {
                if (a == 0 || a - off > 3) {
                    const bool keep = S > 0 && T > 0 && M > 0 && T >= M + 2 && M > S + 2 && h < M;
                    if (!keep) {
                        if (T > 0 && h >= T - T / 12)
                            change(unitowupper(k));
                        else if (onlyM && h > M)
                            change(unitowupper(k));
                        else if (S == 0 || h < S + S / 5)
                            ;
                        else if (M == 0) {
                            if (T == 0 || h >= T - T / 6)
                                change(unitowupper(k));
                        } else if ((T > 0 && h >= T - T / 6) || h > M - M / 8) {
                            if (M >= T || S >= M || h >= M)
                                change(unitowupper(k));
                        }
                    }
                }
            } else if (lower) {
                if ((T > 0 && h > T + T / 7) || (S > 0 && h >= S + 2 * S / 3) || (onlyM && h > M + 2 * M / 3))
                    change(unitowupper(k));
            } else if (isbasechar(k)) {
                if (a == 0 || a - off <= 2) {
                    if ((((S > 0 && h <= S + S / 6) || (T > 0 && h <= T - T / 6)) && (M == 0 || h < M)) ||
                        (onlyM && h < M))
                        change(unitowlower(k));
                }
            } else {
                if ((((S > 0 && h <= S + S / 2) || (T > 0 && h <= T - 2 * T / 3)) && (M == 0 || h < M + M / 3)) ||
                    (onlyM && h < M + M / 3))
                    change(unitowlower(k));
            }
        }
        if (isposc(k)) {
            int b = 0;
            if (!Coll_Posch_Baseline(top, w.start, c, &b)) {
                if (B == 0)
                    B = line->baseline;
                b = B;
            }
            if (uniiswlower(k) || isLowerAscii(k)) {
                if (h + off <= b + h / 10)
                    change(unitowupper(k));
            } else if (h + off > b + h / 6) {
                change(unitowlower(k));
            }
        }
        // A colon offered as a semicolon whose lower mark reaches below the
        // baseline, taller than the x-height, is the semicolon: that mark is
        // its comma.
        if (k == ':' && S > 0 && h > S + S / kCommaBelowBaseline && altIndex(c, ';')) {
            int b = 0;
            if (!Coll_Posch_Baseline(top, w.start, c, &b))
                b = B != 0 ? B : line->baseline;
            if (h + off > b + S / kCommaBelowBaseline) {
                const int i = altIndex(c, ';');
                c->codes[i] = ':';
                c->codes[0] = ';';
                c->suspect = 3;
                k = ';';
            }
        }
        // A u no taller than half the x-height, standing wholly in the
        // line's upper half, is an opening double quote, its two marks read
        // as the u's two stems.
        if (k == 'u' && S > 0 && 2 * h <= S) {
            int b = 0;
            if (!Coll_Posch_Baseline(top, w.start, c, &b))
                b = B != 0 ? B : line->baseline;
            if (2 * (h + off) <= 2 * b - S) {
                c->codes[1] = 'u';
                c->codes[0] = '"';
                c->suspect = 3;
                k = '"';
            }
        }
        if (iscasec(k) || isposc(k)) {
            const uint16_t other = uniiswlower(k) || isLowerAscii(k) ? unitowupper(k) : unitowlower(k);
            if (const int i = altIndex(c, k); i && other != 0xFFFF)
                c->codes[i] = other;
        }
    }
    return 1;
}

int FRE_Post_Adjust_Char(OCN_LINE* line, int S, int T, int M)
{
    if (!line)
        return 0;
    Window w{line->char_list};
    for (OCN_CHAR* c = line->char_list; c; c = c->next, w.next()) {
        if (c->suspect == 0)
            continue;
        Shape shape{line, c, w, S, T, M, height(c), static_cast<uint16_t>(c->box.top - line->box.top)};
        shape.apply();
    }
    return 1;
}

} // extern "C"
