// Recovery of missed and split Chinese characters: quotation marks in the
// upper part of horizontal lines, small parts offered to their neighbours,
// and runs of narrow Latin-looking pieces after an ideograph put back
// together as ideographs by a state machine over the run length.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CharSizeStat.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>
#include <cstdlib>

namespace {

// What the run functions share: the axis to measure along and the size averages. The averages are
// borrowed, so a Run must not outlive the AVG_PARA it points to.
struct Run {
    bool vertical;
    int dir; // direction letter handed to the shape tests
    AVG_PARA* avg;
};

int lead(const OCR_CHAR* x, const Run& r) { return r.vertical ? x->coord.top : x->coord.left; }
int trail(const OCR_CHAR* x, const Run& r) { return r.vertical ? x->coord.bottom : x->coord.right; }
// Goes negative when the two boxes overlap along the line. With pieces at 10 to 20 and 24 to 40
// the gap is 4, and spanOf, which counts both end pixels, gives 31.
int gapOf(const OCR_CHAR* a, const OCR_CHAR* b, const Run& r) { return lead(b, r) - trail(a, r); }
int spanOf(const OCR_CHAR* a, const OCR_CHAR* b, const Run& r) { return trail(b, r) - lead(a, r) + 1; }

// Takes the pieces in reading order and swaps them for fit_in_size, which is given the later piece
// first. For three pieces the outer two are passed.
bool sizeFit(const OCR_CHAR* a, const OCR_CHAR* b, double lo, double hi, const Run& r)
{
    return fit_in_size(b, a, lo, hi, r.avg, r.dir) != 0;
}
bool sizeFit2(const OCR_CHAR* a, const OCR_CHAR* b, const Run& r) { return sizeFit(a, b, W2LB, W2UB, r); }
bool sizeFit3(const OCR_CHAR* a, const OCR_CHAR* b, const Run& r) { return sizeFit(a, b, W3LB, W3UB, r); }
bool tallFit(const OCR_CHAR* a, const OCR_CHAR* b, const OCR_CHAR* c, const Run& r)
{
    return fit_in_tall(a, b, c, r.avg, r.dir) != 0;
}
// Callers that need to compare two candidate pairs pass d to receive a distance, where smaller
// wins; for the others a local variable takes it.
bool kanaPair(const OCR_CHAR* a, const Run& r, int* d = nullptr)
{
    int local = 32767;
    return two_parts_KANA(a, r.avg, r.dir, d ? d : &local) != 0;
}
bool notSymbol(const OCR_CHAR* c) { return not_comma_char(c) != 0; }
bool digit(const OCR_CHAR* c) { return c && confirmed_digit(c) != 0; }

// Merges a character with its successor and then sets the walls around the result. When three
// pieces become one, the plain merge is used for both steps and the walls are created once at the
// end.
void join(OCR_CHAR* x)
{
    merge_with_next_characters(x, 1, 119);
    create_wall_around_char(x);
}
void merge(OCR_CHAR* x) { merge_with_next_characters(x, 1, 119); }

// Returns null when the list ends before k steps, which is how missed checks that a run is
// complete.
OCR_CHAR* nth(OCR_CHAR* s, int k)
{
    for (int i = 0; i < k && s; ++i)
        s = s->lpNext;
    return s;
}

void missed(OCR_CHAR* S, OCR_CHAR** cursor, const Run& r, int n);

// Processes a run from start s with its own cursor (a copy of the named
// character), so its cursor updates do not reach the caller.
void ownCursor(OCR_CHAR* s, OCR_CHAR* q, const Run& r, int n)
{
    OCR_CHAR* local = q;
    missed(s, &local, r, n);
}

// The two gap limits of runs of three to five: whether the first and the
// last piece are cut off from the run.
void cutOff(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR* beforeLast, OCR_CHAR* last, const Run& r, bool* b1, bool* b2)
{
    const AVG_PARA& a = *r.avg;
    // Halfway between the normal gap and the gap next to a symbol, but never below the normal gap.
    // With 4 and 10 the limit is 7, so a gap of 8 cuts the piece off.
    const int GL = std::max((a.avg_gap + a.gap_before_symbol) >> 1, a.avg_gap);
    const int GR = std::max((a.avg_gap + a.gap_after_symbol) >> 1, a.avg_gap);
    const bool wideFirst = gapOf(first, second, r) > GL;
    const bool wideLast = gapOf(beforeLast, last, r) > GR;
    *b1 = wideFirst;
    *b2 = wideLast;
    // Only when neither gap is wide does the type decide: a piece of type 2, as quoteMarks
    // assigns, counts as cut off. Both results can be true, and the callers then split off neither
    // end.
    if (!wideFirst && !wideLast) {
        *b1 = first->nType == 2;
        *b2 = last->nType == 2;
    }
}

// One piece between S and the character at the cursor: it joins the side it fits, or the better
// side if it fits both. With no closing character, the size test on the right is skipped.
void run1(OCR_CHAR* S, OCR_CHAR** cursor, const Run& r)
{
    OCR_CHAR* p1 = S->lpNext;
    OCR_CHAR* q = *cursor;
    int dL = 32767, dR = 32767;
    bool L = notSymbol(S) && sizeFit2(S, p1, r);
    const bool kL = kanaPair(S, r, &dL);
    L = L || kL;
    bool R = q && notSymbol(q) && sizeFit2(p1, q, r);
    const bool kR = kanaPair(p1, r, &dR);
    R = R || kR;
    // The closing character is absorbed into p1, so the cursor must move to p1; otherwise the
    // caller would continue from a record that is no longer in the list.
    auto joinRight = [&] {
        join(p1);
        *cursor = p1;
    };
    if (L && !R) {
        join(S);
    } else if (R && !L) {
        joinRight();
    } else if (L && R) {
        // Distances decide only if both sides are kana pairs, otherwise the narrower gap does.
        // Equal values go to the right.
        if (kL && kR ? dL < dR : gapOf(S, p1, r) < gapOf(p1, q, r))
            join(S);
        else
            joinRight();
    } else {
        // With no fit on either side, a piece between two type 1 characters is left unmerged and
        // becomes type 1 itself. It must exceed half the average size both ways and satisfy these
        // wider limits with each neighbour.
        const double lo = r.vertical ? 1.5 : 1.3, hi = r.vertical ? 2.5 : 3.0;
        if (p1->coord.right - p1->coord.left > (r.avg->avg_width >> 1) &&
            p1->coord.bottom - p1->coord.top > (r.avg->avg_height >> 1) && q && S->nType == 1 && q->nType == 1 &&
            sizeFit(S, p1, lo, hi, r) && sizeFit(p1, q, lo, hi, r)) {
            p1->nType = 1;
            set_attribute(OCR_ATTR_DATA_TYPE, p1->attri, 119);
        }
    }
}

// Two pieces can go to the outer neighbours or to each other. If both outer joins are possible
// they win over the middle one. Two digits on a horizontal line are left alone.
void run2(OCR_CHAR* S, OCR_CHAR** cursor, const Run& r)
{
    OCR_CHAR* p1 = S->lpNext;
    OCR_CHAR* p2 = p1->lpNext;
    OCR_CHAR* q = *cursor;
    if (!r.vertical && digit(p1) && digit(p2))
        return;
    int dL = 32767, dR = 32767, dM = 32767;
    const bool kL = kanaPair(S, r, &dL);
    const bool L = (notSymbol(S) && sizeFit2(S, p1, r) && tallFit(S, p1, nullptr, r)) || kL;
    const bool kR = kanaPair(p2, r, &dR);
    const bool R = (q && notSymbol(q) && sizeFit2(p2, q, r) && tallFit(p2, q, nullptr, r)) || kR;
    const bool kM = kanaPair(p1, r, &dM);
    bool M = (sizeFit2(p1, p2, r) && tallFit(p1, p2, nullptr, r)) || kM;
    if (L && R)
        M = false;
    if (!M) {
        if (L)
            join(S);
        if (R) {
            join(p2);
            *cursor = p2;
        }
        return;
    }
    const int A = r.vertical ? r.avg->avg_height : r.avg->avg_width;
    // Lower is better: the distance of the joined span from the average size, plus the gap in
    // excess of the average. With averages 30 and 4, a span of 28 and a gap of 2 give 2 - 2 = 0. A
    // missing character gives 65534, so it loses to ordinary pairs.
    auto measure = [&](const OCR_CHAR* a, const OCR_CHAR* b) {
        if (!a || !b)
            return 2 * 32767;
        return std::abs(A - spanOf(a, b, r)) + (gapOf(a, b, r) - r.avg->avg_gap);
    };
    if (!L && !R) {
        join(p1);
    } else if (L) {
        // A lone kana pair wins outright, as 2 points beat the single point for measure. With two
        // kana pairs, distance and measure give a point each; if they disagree it is 3 to 3 and
        // the middle pair is joined.
        int vL = (kL ? 2 : 0), vM = (kM ? 2 : 0);
        if (kL && kM)
            (dL < dM ? vL : vM) += 1;
        (measure(S, p1) < measure(p1, p2) ? vL : vM) += 1;
        if (vL > vM)
            join(S);
        else
            join(p1);
    } else {
        // Starting from 3 instead of 2 leads to the same decisions as on the left: a lone kana
        // pair still wins and a tie still goes to the middle.
        int vR = (kR ? 3 : 0), vM = (kM ? 3 : 0);
        if (kR && kM)
            (dR < dM ? vR : vM) += 1;
        (measure(p2, q) < measure(p1, p2) ? vR : vM) += 1;
        if (vR > vM) {
            join(p2);
            *cursor = p2;
        } else {
            join(p1);
        }
    }
}

// Tries the pieces as one character first, then a kana pair at either end, and only then asks
// whether an end piece is cut off from the rest.
void run3(OCR_CHAR* S, OCR_CHAR** cursor, const Run& r)
{
    OCR_CHAR* p1 = S->lpNext;
    OCR_CHAR* p2 = p1->lpNext;
    OCR_CHAR* p3 = p2->lpNext;
    OCR_CHAR* q = *cursor;
    if (!r.vertical && digit(p1) && digit(p2) && digit(p3))
        return;
    if (sizeFit3(p1, p3, r) && tallFit(p1, p2, p3, r)) {
        // Merging runs from the right: p2 takes in p3, then p1 takes in the result. The earlier
        // record survives each time, so p1 is still valid for the walls.
        merge(p2);
        merge(p1);
        create_wall_around_char(p1);
        return;
    }
    if (kanaPair(p1, r)) {
        join(p1);
        if ((q && (!r.vertical || notSymbol(q)) && sizeFit2(p3, q, r) && tallFit(p3, q, nullptr, r)) ||
            kanaPair(p3, r)) {
            join(p3);
            *cursor = p3;
        }
        return;
    }
    if (kanaPair(p2, r)) {
        join(p2);
        if (((!r.vertical || notSymbol(S)) && sizeFit2(S, p1, r) && tallFit(S, p1, nullptr, r)) || kanaPair(S, r))
            join(S);
        return;
    }
    bool b1 = false, b2 = false;
    cutOff(p1, p2, p2, p3, r, &b1, &b2);
    // A cut-off first piece serves as the start of a run of two (p2, p3). A cut-off last piece
    // serves as the closing character for p1 and p2; the caller's cursor lies beyond p3 and needs
    // no change.
    if (b1 && !b2) {
        missed(p1, cursor, r, 2);
    } else if (b2 && !b1) {
        // If nothing is cut off on a horizontal line, the outer pieces may still join their
        // neighbours and p2 stays alone. Vertical lines are left as they are.
        ownCursor(S, p3, r, 2);
    } else if (!b1 && !b2 && !r.vertical) {
        if (sizeFit2(S, p1, r) || kanaPair(S, r))
            join(S);
        if ((q && sizeFit2(p3, q, r)) || kanaPair(p3, r)) {
            join(p3);
            *cursor = p3;
        }
    }
}

// A kana pair is accepted whatever its gap; other pairs must pass both shape tests and have a gap
// of at most G. The callers use one and a half average gaps, so 5 gives 7.
bool pairFits(OCR_CHAR* a, OCR_CHAR* b, int G, const Run& r)
{
    return (sizeFit2(a, b, r) && tallFit(a, b, nullptr, r) && gapOf(a, b, r) <= G) || kanaPair(a, r);
}

void run4(OCR_CHAR* S, OCR_CHAR** cursor, const Run& r)
{
    OCR_CHAR* p1 = S->lpNext;
    OCR_CHAR* p2 = p1->lpNext;
    OCR_CHAR* p3 = p2->lpNext;
    OCR_CHAR* p4 = p3->lpNext;
    const int G = (3 * r.avg->avg_gap) / 2;
    const bool A = pairFits(p1, p2, G, r);
    const bool B = pairFits(p3, p4, G, r);
    if (A && B) {
        join(p1);
        join(p3);
        return;
    }
    if (kanaPair(p1, r)) {
        // After the join p1 is directly followed by p3, so it can act as the start of the
        // remaining run of two.
        join(p1);
        missed(p1, cursor, r, 2);
        return;
    }
    if (kanaPair(p3, r)) {
        join(p3);
        ownCursor(S, p3, r, 2);
        return;
    }
    bool b1 = false, b2 = false;
    cutOff(p1, p2, p3, p4, r, &b1, &b2);
    if (b1 && !b2) {
        // With the first piece set apart, the other three must fit as a single character; if they
        // don't, the run stays as cut.
        if (sizeFit3(p2, p4, r) && tallFit(p2, p3, p4, r)) {
            merge(p3);
            merge(p2);
            create_wall_around_char(p2);
        }
    } else if (b2 && !b1) {
        if (sizeFit3(p1, p3, r) && tallFit(p1, p2, p3, r)) {
            merge(p2);
            merge(p1);
            create_wall_around_char(p1);
        }
    }
}

// Five pieces are split 3 + 2 or 2 + 3 when exactly one of these fits. If both or neither fit, a
// kana pair or a cut-off end reduces the run to three or four pieces, which missed handles again.
void run5(OCR_CHAR* S, OCR_CHAR** cursor, const Run& r)
{
    OCR_CHAR* p1 = S->lpNext;
    OCR_CHAR* p2 = p1->lpNext;
    OCR_CHAR* p3 = p2->lpNext;
    OCR_CHAR* p4 = p3->lpNext;
    OCR_CHAR* p5 = p4->lpNext;
    const int G = (3 * r.avg->avg_gap) / 2;
    const bool X = sizeFit3(p1, p3, r) && tallFit(p1, p2, p3, r) && pairFits(p4, p5, G, r);
    const bool Y = pairFits(p1, p2, G, r) && sizeFit3(p3, p5, r) && tallFit(p3, p4, p5, r);
    if (X && !Y) {
        join(p4);
        merge(p2);
        merge(p1);
        create_wall_around_char(p1);
        return;
    }
    if (Y && !X) {
        merge(p4);
        merge(p3);
        create_wall_around_char(p3);
        join(p1);
        return;
    }
    if (kanaPair(p1, r)) {
        join(p1);
        missed(p1, cursor, r, 3);
        return;
    }
    if (kanaPair(p4, r)) {
        join(p4);
        ownCursor(S, p4, r, 3);
        return;
    }
    bool b1 = false, b2 = false;
    cutOff(p1, p2, p4, p5, r, &b1, &b2);
    if (b1 && !b2)
        missed(p1, cursor, r, 4);
    else if (b2 && !b1)
        ownCursor(S, p5, r, 4);
}

// Halves a horizontal run of six or more. For 7, the first half is 3 pieces with the fourth as its
// closing character, and the remaining 4 follow.
void runMany(OCR_CHAR* S, OCR_CHAR** cursor, const Run& r, int n)
{
    if (r.vertical)
        return; // left as cut
    const int h = n / 2;
    int rest = n - h;
    OCR_CHAR* m = nth(S, h + 1);
    OCR_CHAR* local = m;
    missed(S, &local, r, h);
    OCR_CHAR* second = nullptr;
    // A moved cursor means the first half took in the piece at m. That merged record then starts
    // the second half, with one piece fewer to place (3 instead of 4 in a run of 7).
    if (local != m) {
        second = local;
        --rest;
    } else {
        second = S;
        // If m was not absorbed, the second half needs the record just before it as its start,
        // found by walking from S because merges may have removed the original one.
        while (second && second->lpNext != m)
            second = second->lpNext;
    }
    if (second && rest > 0)
        missed(second, cursor, r, rest);
}

// S is the character before the run, n the number of pieces after it, and *cursor the character
// that closes it, or null at the end of the line. The length check lets the run functions follow n
// links without testing them, and the splitting functions come back here with shorter runs.
void missed(OCR_CHAR* S, OCR_CHAR** cursor, const Run& r, int n)
{
    // The run must still be there: n pieces after the start.
    if (n < 1 || !S || !nth(S, n))
        return;
    switch (n) {
    case 1: run1(S, cursor, r); break;
    case 2: run2(S, cursor, r); break;
    case 3: run3(S, cursor, r); break;
    case 4: run4(S, cursor, r); break;
    case 5: run5(S, cursor, r); break;
    default: runMany(S, cursor, r, n); break;
    }
}

// Works on a copy, so scaling for one line leaves the sub-block's averages unchanged. Only width
// and height are scaled; the gaps stay.
AVG_PARA lineAverages(const OCR_SUBBLOCK* s, const OCR_LINE* line, bool vertical)
{
    AVG_PARA a = s->AvgPara;
    const int size = line->nPresentHigh > 8 ? line->nPresentHigh
                     : vertical             ? line->coord.right - line->coord.left + 1
                                            : line->coord.bottom - line->coord.top + 1;
    if (a.avg_height <= 0 && a.avg_width <= 0) {
        a.avg_height = a.avg_width = size;
        return a;
    }
    // The line's size in tenths of the sub-block's character size. Size 30 against 20 gives 15 and
    // turns an average of 20 into 30; ratios from 7 to 12 change nothing, nor does a missing
    // character size.
    const int r = s->nCharSize <= 0 ? 10 : (10 * size) / s->nCharSize;
    if (r > 12 || r < 7) {
        a.avg_height = a.avg_height * r / 10;
        a.avg_width = a.avg_width * r / 10;
    }
    return a;
}

void quoteMarks(OCR_LINE* line, OCR_CHAR* head)
{
    const int half = line->nPresentHigh / 2;
    const int topLimit = line->coord.top + line->nPresentHigh / 3;
    OCR_CHAR* prev = head;
    for (OCR_CHAR* c = line->lpChar; c;) {
        if (static_cast<uint8_t>(c->cMark) == CCH_MARK_READ) {
            prev = c;
            c = c->lpNext;
            continue;
        }
        const int h = c->coord.bottom - c->coord.top, w = c->coord.right - c->coord.left;
        const int centre = (c->coord.bottom + c->coord.top) / 2;
        if (h < half && w < half && centre <= topLimit) {
            c->nType = 2;
            set_attribute(OCR_ATTR_DATA_TYPE, c->attri, 7);
            recognize_one_character(cch_bin_img, c, 0);
            // Unless the reading is one of three accepted codes, the shape decides: 6 wide and 12
            // high gives 39 (8 < 12), while 12 by 12 gives 34.
            if (c->Code[0] != -1 && c->Code[0] != -11 && c->Code[0] != -13)
                c->Code[0] = (4 * w) / 3 < h ? 39 : 34;
        }
        // Two adjacent 39s become one 34. prev stays on the merged record, whose code is now 34,
        // so a third 39 right after it starts afresh.
        if (prev != head && prev->Code[0] == 39 && c->Code[0] == 39) {
            prev->Code[0] = 34;
            merge_with_next_characters(prev, 2, 7);
            create_wall_around_char(prev);
            c = prev->lpNext;
            continue;
        }
        prev = c;
        c = c->lpNext;
    }
}

void smallParts(OCR_CHAR* head, const Run& r)
{
    const auto routine = r.vertical ? process_vertical_small_part_of_chinese : process_horizontal_small_part_of_chinese;
    OCR_CHAR* prev = nullptr;
    OCR_CHAR* c = head;
    while (c) {
        if (like_comma_char(c, r.avg)) {
            OCR_CHAR* cursor = c;
            routine(prev, &cursor, r.avg, 3);
            // The routine may move the cursor, so the walk resumes from there; the null test when
            // advancing covers a cursor that ends up past the last character.
            c = cursor;
        }
        prev = c;
        c = c ? c->lpNext : nullptr;
    }
}

// Counts the Latin-looking pieces after an ideograph and hands them over as one run. The walk
// resumes at the closing character, possibly moved by a merge, so the same character can end one
// run and start the next.
void missedRuns(OCR_CHAR* head, const Run& r)
{
    OCR_CHAR* c = head;
    while (c) {
        int n = 0;
        if (is_chinese_char(c, r.avg, 1) && is_english_char(c->lpNext, r.avg, 0)) {
            OCR_CHAR* start = c;
            OCR_CHAR* walk = c->lpNext;
            while (walk && is_english_char(walk, r.avg, 0)) {
                ++n;
                walk = walk->lpNext;
            }
            missed(start, &walk, r, n);
            c = walk;
            continue;
        }
        c = c->lpNext;
    }
}

// Computes the sub-block's averages before any line is handled, since each line scales its own
// copy of them. The shape recheck follows once all lines have had their merges.
void recover(OCR_SUBBLOCK* s, bool vertical)
{
    get_parameter_for_fixcut();
    get_parameter_of_subblock(s, &s->AvgPara, cch_language);
    OCR_CHAR head{};
    head.nType = OCR_CHAR_TYPE_BLANK;
    for (OCR_LINE* line = s->lpLine; line && !OCR_ALLOC_FAILED(line); line = line->lpNext) {
        if (CutMarkRectangle)
            CutMarkRectangle(line->ori_coord.left, line->ori_coord.top, line->ori_coord.right, line->ori_coord.bottom, 0);
        AVG_PARA avg = lineAverages(s, line, vertical);
        avg.direction = vertical ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL;
        const Run r{vertical, vertical ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL, &avg};
        if (!vertical)
            quoteMarks(line, &head);
        // The blank head is linked in front of the line so that a run at its very start also has a
        // record before it. The link is renewed before each walk and dropped afterwards, as the
        // head is a local shared by all lines.
        head.lpNext = line->lpChar;
        smallParts(&head, r);
        head.lpNext = line->lpChar;
        missedRuns(&head, r);
        // Merges keep the earlier record, so the line's first character
        // is still its first.
        head.lpNext = nullptr;
    }
    if (vertical)
        recheck_vertical_chinese_by_shape(s);
    else
        recheck_horizontal_chinese_by_shape(s);
}

} // namespace

// The cursor is both input and output: it must point to the character after the run and is moved
// if that character is merged into the run. A null start or a list shorter than n leaves
// everything unchanged.
void process_horizontal_missed_chinese(OCR_CHAR* start, OCR_CHAR** cursor, AVG_PARA* avg, int n)
{
    const Run r{false, OCR_DIR_HORIZONTAL, avg};
    missed(start, cursor, r, n);
}

void process_vertical_missed_chinese(OCR_CHAR* start, OCR_CHAR** cursor, AVG_PARA* avg, int n)
{
    const Run r{true, OCR_DIR_VERTICAL, avg};
    missed(start, cursor, r, n);
}

// Returns 1 even when the sub-block is null or a failed allocation and nothing was done.
int recover_horizontal_subblock(OCR_SUBBLOCK* s)
{
    if (s && !OCR_ALLOC_FAILED(s))
        recover(s, false);
    return 1;
}

int recover_vertical_subblock(OCR_SUBBLOCK* s)
{
    if (s && !OCR_ALLOC_FAILED(s))
        recover(s, true);
    return 1;
}
