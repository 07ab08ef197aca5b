// Small parts of Chinese characters: a comma-like piece is given to the
// character before it, to the one after it, or to neither (then it is a
// symbol); horizontal lines first try it as the first of three pieces of one
// ideograph.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Decides where the piece at *cursor belongs. `mode` bit 1 allows the three-piece test and bit 2
// the choice between the neighbours. After a merge *cursor is the record that survived, which is p
// when the piece went backwards, so a caller must continue from *cursor and not from its old
// pointer.
void smallPart(OCR_CHAR* p, OCR_CHAR** cursor, AVG_PARA* avg, int mode, bool vertical)
{
    OCR_CHAR* c = cursor ? *cursor : nullptr;
    if (!c || !avg)
        return;
    const int dir = vertical ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL;
    auto lead = [&](const OCR_CHAR* x) { return vertical ? x->coord.top : x->coord.left; };
    auto trail = [&](const OCR_CHAR* x) { return vertical ? x->coord.bottom : x->coord.right; };
    // The length of the joined piece picks the arguments of the merge: below two thirds of an
    // average character the result is still a part, from there on it counts as a whole.
    auto join = [](OCR_CHAR* x, int span, int t23) {
        if (span < t23)
            merge_with_next_characters(x, 4, 7);
        else
            merge_with_next_characters(x, 1, 119);
        create_wall_around_char(x);
    };
    if (!vertical && (mode & 1) && c->lpNext && c->lpNext->lpNext && like_comma_char(c->lpNext->lpNext, avg) &&
        fit_in_size(c->lpNext->lpNext, c, 0.75, 1.35, avg, dir) && three_part_chinese(c, avg)) {
        // The back pair is joined first. c->lpNext then holds the second and third pieces, and the
        // next merge takes in both.
        merge_with_next_characters(c->lpNext, 1, 119);
        merge_with_next_characters(c, 1, 119);
        create_wall_around_char(c);
        *cursor = c;
        return;
    }
    if (!(mode & 2))
        return;
    const int A = vertical ? avg->avg_height : avg->avg_width;
    // For an average size of 30, T23 is 20 and T25 is 12.
    const int T23 = (2 * A) / 3, T25 = (2 * A) / 5;
    // okP and okN say that a neighbour is possible; kP and kN that two_parts_KANA claims the pair,
    // which overrides the gap and size tests.
    bool okP = false, kP = false, okN = false, kN = false;
    int spanP = 0, spanN = 0, dP = 32767, dN = 32767;
    if (p && p->nType != OCR_CHAR_TYPE_BLANK) {
        spanP = trail(c) - lead(p) + 1;
        const int gapP = lead(c) - trail(p);
        // The stricter of the two gaps counts, so a piece standing as far off as a symbol usually
        // does is not pulled in.
        const int limit = std::min(avg->avg_gap, avg->gap_before_symbol);
        // A pair that fits the size of a character needs a neighbour of type 1. A pair that does
        // not fit may still join if it is tiny, at most 2/5 of the average.
        if (fit_in_size(c, p, W2LB, W2UB, avg, dir))
            okP = gapP < limit && p->nType == 1;
        else
            okP = gapP < limit && spanP <= T25;
        if (!vertical && two_parts_KANA(p, avg, dir, &dP))
            okP = kP = true;
    }
    OCR_CHAR* n = c->lpNext;
    if (n && n->nType != OCR_CHAR_TYPE_BLANK) {
        spanN = trail(n) - lead(c) + 1;
        const int gapN = lead(n) - trail(c);
        const int limit = std::min(avg->avg_gap, avg->gap_after_symbol);
        if (fit_in_size(n, c, W2LB, W2UB, avg, dir))
            okN = gapN < limit && n->nType == 1;
        else
            okN = gapN < limit && spanN <= T25;
        if (two_parts_KANA(c, avg, dir, &dN))
            okN = kN = true;
    }
    bool previous = false, next = false;
    if (okP && !okN) {
        previous = true;
    } else if (okN && !okP) {
        next = true;
    } else if (okP && okN) {
        // With an average of 30, spans of 26 and 37 differ by 4 and 7, so the previous character
        // wins. An equal difference goes to the next one.
        const bool closerP = std::abs(spanP - A) < std::abs(spanN - A);
        if (!vertical)
            previous = kP != kN ? kP : kP ? dP < dN : closerP;
        else
            previous = !kN && closerP;
        // In horizontal text a kana claim beats a plain fit, and of two claims the smaller
        // distance wins. In vertical text kP is never set, so a claim for the next character
        // settles it.
        next = !previous;
    }
    if (previous) {
        join(p, spanP, T23);
        *cursor = p;
    } else if (next) {
        join(c, spanN, T23);
        *cursor = c;
    } else if (!vertical || std::max(c->nWidth, c->nHeight) < T23) {
        // With no partner the piece becomes a symbol, type 2. In vertical text a piece whose
        // longer side reaches T23 keeps its type, as it is too large for a mark.
        c->nType = 2;
    }
}

} // namespace

void process_horizontal_small_part_of_chinese(OCR_CHAR* previous, OCR_CHAR** cursor, AVG_PARA* avg, int mode)
{
    smallPart(previous, cursor, avg, mode, false);
}

// Bit 1 of `mode` has no effect in vertical text, because the three-piece test is horizontal.
void process_vertical_small_part_of_chinese(OCR_CHAR* previous, OCR_CHAR** cursor, AVG_PARA* avg, int mode)
{
    smallPart(previous, cursor, avg, mode, true);
}
