// Component-window merging and splitting: windows made from single
// components gathered into larger windows (touching, side by side, one above
// the other, under word windows), their words re-cut, and tall or wide ones
// split at blank bands.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

using seg::usable;

namespace {

// Merges C into A: both rectangles, words, word re-merge with (gx, gy).
// False when A has no words.
bool mergeInto(OCR_SUBBLOCK* A, OCR_SUBBLOCK* C, int gx, int gy)
{
    // The rectangles grow before the word test below, so A is already widened when the function
    // returns false; merge_large_subblock answers that with -1 and stops.
    seg::grow(A->coord, C->coord);
    seg::grow(A->ori_coord, C->ori_coord);
    if (!usable(A->lpWord))
        return false;
    seg::appendWords(A, C);
    // State 5 retires C. It stays linked, so loops standing on it can still follow lpNext, but
    // every pass of merge_large_subblock skips it.
    C->nState = 5;
    cpnt_merge_word(A->lpWord, gx, gy);
    cal_modified_word(A->lpWord, &A->PageParam);
    A->nState = 1024;
    // Measured after the words have been merged, because the later passes take gaps and size
    // ratios from this value.
    A->nCharSize = get_present_high_win(A);
    return true;
}

// Integer halves: mid(7, 10) gives 8.
int mid(int a, int b) { return (a + b) / 2; }

// Side by side (rows) or one above the other (columns).
bool aligned(const OCR_SUBBLOCK* A, const OCR_SUBBLOCK* C, bool rows)
{
    const OCR_COORDINATE &a = A->coord, &c = C->coord;
    // All limits come from C, not A, so swapping the two windows can change the answer.
    const int P = C->PageParam.present_high;
    // Only C has to reach the minimum size; A is the window that grows and is not tested.
    if (c.bottom - c.top < C->PageParam.seg_high_diff || c.right - c.left < C->PageParam.seg_width_diff)
        return false;
    // The span compared lies across the merge direction: top to bottom for windows in a row, left
    // to right for windows in a column.
    const int aLo = rows ? a.top : a.left, aHi = rows ? a.bottom : a.right;
    const int cLo = rows ? c.top : c.left, cHi = rows ? c.bottom : c.right;
    const int lo = std::max(aLo, cLo), hi = std::min(aHi, cHi);
    if (lo > hi)
        return false;
    // Both centres must fall inside the shared span. With A at 0..100 and C at 40..120 the span is
    // 40..100 and the centres 50 and 80 pass; with C at 60..160 the span is 60..100 and A's centre
    // 50 fails.
    const int ca = mid(aLo, aHi), cc = mid(cLo, cHi);
    if (ca < lo || ca > hi || cc < lo || cc > hi)
        return false;
    if (std::abs(cHi - aHi) > 2 * P || std::abs(cLo - aLo) > 2 * P)
        return false;
    // Positive when the windows overlap along the merge direction, negative when there is space
    // between them, and the limit holds for both. With P = 20, edges at 300 and 350 give -50,
    // within 80; an overlap of 100 is refused.
    const int gap = rows ? std::min(a.right, c.right) - std::max(a.left, c.left)
                         : std::min(a.bottom, c.bottom) - std::max(a.top, c.top);
    return std::abs(gap) <= 4 * P;
}

} // namespace

// Moves components out of the words of S into words of T that they touch. Returns 1 after at least
// one move, with both windows rebuilt, and 0 when nothing moved.
int seg::moveTouchingCpnts(OCR_SUBBLOCK* S, OCR_SUBBLOCK* T, bool nearWords, int settledState)
{
    const int gx = S->PageParam.seg_width_diff, gy = S->PageParam.seg_high_diff;
    bool moved = false;
    for (seg_Word* w = S->lpWord; usable(w); w = w->lpNext) {
        if (!seg::overlaps(seg::workRect(w), T->coord))
            continue;
        for (seg_Word* u = T->lpWord; usable(u); u = u->lpNext) {
            const bool candidate = nearWords ? seg::near(seg::workRect(u), seg::workRect(w), gx, gy)
                                             : seg::overlaps(seg::workRect(u), seg::workRect(w));
            if (!candidate)
                continue;
            // Walking by the address of the link lets a component be cut out at the head or in the
            // middle of the list in the same way.
            seg_component** link = &w->lpCpnt;
            while (usable(*link)) {
                seg_component* c = *link;
                bool touches = false;
                // The components of u are read afresh for each c, including those moved a moment
                // ago, so one moved component can draw in its neighbours further down the list.
                for (const seg_component* m = u->lpCpnt; usable(m) && !touches; m = m->lpNext)
                    touches = seg::near(seg::workRect(m), seg::workRect(c), gx, gy);
                if (!touches) {
                    link = &c->lpNext;
                    continue;
                }
                *link = c->lpNext;
                // Taken out of w first, then put at the front of u. Both next pointers must name
                // the same successor.
                c->lpNext = c->lpNext2 = u->lpCpnt;
                u->lpCpnt = c;
                ++u->nCpntCount;
                u->nState = 2;
                w->nState = 2;
                cpnt_adjust_word(c, u);
                moved = true;
            }
        }
        // State 2 marks a word that lost components above. A word that already came in with state
        // 2 is rebuilt as well.
        if (w->nState == 2) {
            if (seg::rebuildWord(w)) {
                w->nSize = get_present_high(w->lpCpnt, &S->PageParam);
                w->nState = settledState;
            } else {
                // A word that rebuildWord turns down is retired with state 5.
                w->nState = 5;
            }
        }
    }
    if (!moved)
        return 0;
    seg::rebuildWindow(S);
    seg::rebuildWindow(T);
    return 1;
}

// Uses the looser test, words near each other rather than overlapping, and leaves the rebuilt
// words of S in state 2.
int remove_cpnt_to_large(OCR_SUBBLOCK* S, OCR_SUBBLOCK* T) { return seg::moveTouchingCpnts(S, T, true, 2); }

// Cuts one component window at the blank bands of its words. Returns 1 after a split, -2 when
// there is nothing to split and -1 when memory or window records run out.
int check_big_part_win(OCR_SUBBLOCK* W)
{
    if (!usable(W) || W->nState != 1024)
        return -2;
    // A copy, because W->coord is cut down later while the pieces start from the full rectangle.
    const OCR_COORDINATE r = W->coord;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // One and a half character sizes, rounded down: a size of 21 gives 31. An unmeasured window
    // gives 0 and is refused.
    const int lim = 3 * W->nCharSize / 2;
    if (lim <= 0 || (w < lim && h < lim))
        return -2;
    // The long side must be at least 1.5 times the short one: 300 by 200 passes, 290 by 200 does
    // not.
    const float larger = static_cast<float>(std::max(w, h)), smaller = static_cast<float>(std::min(w, h));
    if (!(larger / smaller >= 1.5f))
        return -2;
    const int dir = get_attribute(5, W->attri, nullptr);
    // Direction attribute 1 or 2 decides; with any other value the longer side does. A horizontal
    // window is cut into bands from top to bottom, a vertical one from left to right.
    const bool horizontal = dir == 1 ? true : dir == 2 ? false : w > h;
    const int lo = horizontal ? r.top : r.left, hi = horizontal ? r.bottom : r.right;
    if (lo < 0 || hi < lo)
        return -2;
    std::vector<int32_t> profile;
    std::vector<int32_t> starts(SEG_BLANK_ENTRIES), ends(SEG_BLANK_ENTRIES);
    try {
        // Indexed by page coordinate, not by offset from lo. The ten spare entries match the clamp
        // to hi + 9 below.
        profile.assign(static_cast<size_t>(hi) + 10, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (const seg_Word* x = W->lpWord; usable(x); x = x->lpNext) {
        const int a = std::max(horizontal ? x->y1 : x->x1, 0);
        const int b = std::min(horizontal ? x->y2 : x->x2, hi + 9);
        // Each word adds its length to every line it covers: a word at x 100..180, y 20..40 adds
        // 80 to entries 20 to 40 of a horizontal profile. Lines without words stay 0.
        const int add = horizontal ? x->x2 - x->x1 : x->y2 - x->y1;
        for (int i = a; i <= b; ++i)
            profile[static_cast<size_t>(i)] += add;
    }
    const int n = cut_get_blanks(lo, hi, profile.data(), W->PageParam.present_high, starts.data(), ends.data());
    if (n <= 0)
        return -2;
    // Every piece is had before anything moves: an exhausted pool leaves W unchanged.
    std::vector<OCR_SUBBLOCK*> pieces;
    // Reserving here means that push_back cannot throw later, when records already taken would be
    // lost.
    try {
        pieces.reserve(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::vector<int> cuts;
    // Each cut lies in the middle of its blank band: a band 120..140 is cut at 130.
    for (int i = 0; i < n; ++i)
        cuts.push_back((starts[static_cast<size_t>(i)] + ends[static_cast<size_t>(i)]) / 2);
    // n cuts make n + 1 parts, and W keeps the first. Cuts at 130 and 260 with hi = 400 leave W up
    // to 130 and make pieces 130..260 and 260..400.
    for (int i = 1; i <= n; ++i) {
        OCR_SUBBLOCK* p = subblock_alloc();
        if (!usable(p)) {
            for (OCR_SUBBLOCK* made : pieces)
                subblock_free(made);
            return -1;
        }
        p->coord = r;
        p->PageParam = W->PageParam;
        std::copy(W->attri, W->attri + OCR_ATTRI_SIZE, p->attri);
        p->nState = W->nState;
        const int a = cuts[static_cast<size_t>(i - 1)], b = i < n ? cuts[static_cast<size_t>(i)] : hi;
        if (horizontal) {
            p->coord.top = a;
            p->coord.bottom = b;
        } else {
            p->coord.left = a;
            p->coord.right = b;
        }
        pieces.push_back(p);
    }
    if (horizontal)
        W->coord.bottom = cuts.front();
    else
        W->coord.right = cuts.front();
    // Each word goes to the first piece for which complete_in holds; a word that no piece takes
    // stays in W. Words are put in at the front, so their order in a piece is reversed.
    seg_Word** link = &W->lpWord;
    while (usable(*link)) {
        seg_Word* x = *link;
        OCR_SUBBLOCK* to = nullptr;
        for (OCR_SUBBLOCK* p : pieces)
            if (complete_in(x->x1, x->y1, x->x2, x->y2, p->coord.left, p->coord.top, p->coord.right,
                            p->coord.bottom)) {
                to = p;
                break;
            }
        if (!to) {
            link = &x->lpNext;
            continue;
        }
        *link = x->lpNext;
        x->lpNext = to->lpWord;
        to->lpWord = x;
    }
    for (OCR_SUBBLOCK* p : pieces) {
        seg::rebuildWindow(p, false);
        // A piece without lines is not measured, but it is still linked into the list below.
        if (p->nLineCount == 0)
            continue;
        p->nState = W->nState;
        p->nCharSize = get_present_high_win(p);
        cpnt_merge_word(p->lpWord, p->nCharSize, p->nCharSize);
        cal_modified_word(p->lpWord, &p->PageParam);
    }
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
        pieces[i]->lpNext = pieces[i + 1];
    // The last piece must take over W's successor before W->lpNext is overwritten. There is at
    // least one piece here, since n > 0.
    pieces.back()->lpNext = W->lpNext;
    W->lpNext = pieces.front();
    const int state = W->nState;
    seg::rebuildWindow(W, false);
    // The state from before the rebuild is put back only while W still has lines.
    if (W->nLineCount > 0)
        W->nState = state;
    return 1;
}

// Returns 1 when all passes have run, also for a missing block, and -1 as soon as a merge meets a
// window without words.
int merge_large_subblock(OCR_BLOCK* B)
{
    if (!usable(B))
        return 1;
    OCR_SUBBLOCK*& head = B->lpSubBlock;
    // Pass 1: touching component windows.
    for (OCR_SUBBLOCK* A = head; usable(A); A = A->lpNext) {
        if (A->nState != 1024)
            continue;
        // A grows with each merge and may then reach windows that were too far away before, so the
        // round is repeated until nothing is taken.
        for (bool took = true; took;) {
            took = false;
            for (OCR_SUBBLOCK* C = head; usable(C); C = C->lpNext) {
                if (C == A || C->nState != 1024)
                    continue;
                const int P = C->PageParam.present_high;
                // The rectangles are compared first; touch_subblock is asked only about pairs that
                // pass.
                if (!seg::near(A->coord, C->coord, P, P) || touch_subblock(C, A, P, P) != 1)
                    continue;
                if (!mergeInto(A, C, P, P))
                    return -1;
                took = true;
            }
        }
    }
    // Passes 2 and 3: side by side (restarting from the head), one above the other.
    for (int pass = 2; pass <= 3; ++pass) {
        const bool rows = pass == 2;
        for (OCR_SUBBLOCK* A = head; usable(A);) {
            bool took = false;
            if (A->nState == 1024) {
                for (OCR_SUBBLOCK* C = head; usable(C); C = C->lpNext) {
                    if (C == A || C->nState != 1024 || A->nState == 5 || !aligned(A, C, rows))
                        continue;
                    if (!mergeInto(A, C, A->nCharSize, A->nCharSize))
                        return -1;
                    took = true;
                }
            }
            // A grown window in a row may now line up with one visited earlier, hence the restart;
            // in a column only A itself is tried again. Each merge retires a window, so this ends.
            if (took)
                A = rows ? head : A;
            else
                A = A->lpNext;
        }
    }
    // Pass 4: word windows over component windows.
    for (OCR_SUBBLOCK* A = head; usable(A); A = A->lpNext) {
        if (A->nState != 1024)
            continue;
        for (bool took = true; took;) {
            took = false;
            for (OCR_SUBBLOCK* C = head; usable(C); C = C->lpNext) {
                if (C == A || C->nState == 5 || C->nState == 1024 || !seg::overlaps(A->coord, C->coord))
                    continue;
                const int a = C->PageParam.seg_width_diff, b = C->PageParam.seg_high_diff;
                // When C is no larger than the threshold in either direction, overlapping
                // rectangles are enough; a larger C must really touch.
                if (C->coord.right - C->coord.left > a && C->coord.bottom - C->coord.top > b &&
                    touch_subblock(C, A, a, b) != 1)
                    continue;
                if (A->nCharSize == 0)
                    A->nCharSize = get_present_high_win(A);
                bool outOfRange = A->nCharSize <= 0; // unmeasurable: only touching components move
                if (!outOfRange) {
                    // With A at 40, a C of 20 gives 0.5 and is out of range, while 30 gives 0.75
                    // and is not.
                    const float ratio = static_cast<float>(C->nCharSize) / static_cast<float>(A->nCharSize);
                    outOfRange = ratio > 1.6f || ratio < 0.6f;
                }
                // Only a window of more than ten lines with a clearly different character size
                // stays on its own and gives up just the components that touch A. All others are
                // merged whole.
                if (C->nLineCount > 10 && outOfRange) {
                    if (remove_cpnt_to_large(C, A) == 1) {
                        cpnt_merge_word(A->lpWord, 0, 0);
                        cal_modified_word(A->lpWord, &A->PageParam);
                        A->nCharSize = get_present_high_win(A);
                    }
                    continue;
                }
                if (!mergeInto(A, C, 0, 0))
                    return -1;
                took = true;
            }
        }
    }
    // Pass 5: re-cut the words of every component window.
    for (OCR_SUBBLOCK* s = head; usable(s); s = s->lpNext) {
        if (s->nState != 1024)
            continue;
        for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext)
            if (w->nWordType <= 12)
                re_cut_word(w, w->nWordType, &B->PageParam);
        if (usable(s->lpWord)) {
            cpnt_merge_word(s->lpWord, 0, 0);
            cal_modified_word(s->lpWord, &s->PageParam);
        }
        // Emptied first, because growing alone could not shrink a rectangle to the words as they
        // are after the cut.
        seg::setEmpty(s->coord);
        seg::setEmpty(s->ori_coord);
        for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
            seg::growWork(s->coord, w);
            seg::growPage(s->ori_coord, w);
            w->nSize = get_present_high(w->lpCpnt, &s->PageParam);
        }
        s->nCharSize = get_present_high_win(s);
    }
    // Pass 6: split tall or wide component windows.
    for (OCR_SUBBLOCK* s = head; usable(s);) {
        // Read before the split, since the pieces are linked in directly behind s; they are
        // therefore not split again.
        OCR_SUBBLOCK* next = s->lpNext;
        // The result is not needed: a window that cannot be split stays whole and the pass goes
        // on.
        if (s->nState != 5)
            check_big_part_win(s);
        s = next;
    }
    return 1;
}
