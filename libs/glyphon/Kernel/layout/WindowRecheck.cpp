// Window re-check: a window lying inside another is merged into it when the
// enclosing window's style and the two present heights agree that they hold
// the same text.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <cstdlib>

using seg::usable;

namespace {

// T loosens all four edges, so with T = 3 a left edge at 10 still lies inside one at 13. Equal
// rectangles lie inside each other.
bool inside(const OCR_COORDINATE& a, const OCR_COORDINATE& b, int T)
{
    return b.left <= a.left + T && b.right + T >= a.right && b.top <= a.top + T && b.bottom + T >= a.bottom;
}

bool componentWindow(const OCR_SUBBLOCK* s) { return s->nState == 1024 || s->nState == 512; }

} // namespace

// Compares the windows pairwise and folds B into A in place, whichever of the two encloses the
// other. nState 5 marks a window already folded away; it stays in the list but is passed over.
int recheck_windows(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    const int direction = get_attribute(5, block->attri, nullptr);
    const OCR_PAGE_PARAM& p = block->PageParam;
    const int T = p.size_margin, D = p.len_0_05in_a, R = p.present_high;
    for (OCR_SUBBLOCK* A = block->lpSubBlock; usable(A); A = A->lpNext) {
        if (A->nState == 5)
            continue;
        for (OCR_SUBBLOCK* B = block->lpSubBlock; usable(B) && A->nState != 5; B = B->lpNext) {
            if (B == A || B->nState == 5)
                continue;
            OCR_SUBBLOCK *E, *I;
            // Nearly equal rectangles satisfy both tests; the first then makes B the enclosing
            // window.
            if (inside(A->coord, B->coord, T)) {
                E = B;
                I = A;
            } else if (inside(B->coord, A->coord, T)) {
                E = A;
                I = B;
            } else {
                continue;
            }
            int s = analysis_style_of_window_method(E, direction, 70);
            // Style 8 settles nothing here: the second analysis is asked then, and a second 8
            // leaves the pair unmerged.
            if (s == 8)
                s = analysis_style_of_window(E, direction, 70);
            if (s == 8)
                continue;
            const int hE = E->nCharSize, hI = I->nCharSize;
            if (R - 2 * T < hI && hI < R + T && componentWindow(E))
                continue;
            // With D = 15, R = 40 and T = 3, heights 60 and 30 come in here, while 42 and 20 do
            // not, since both stay within 43.
            if (std::abs(hE - hI) > D && !(hE <= R + T && hI <= R + T)) {
                const int iw = I->coord.right - I->coord.left, ih = I->coord.bottom - I->coord.top;
                if (iw > hE + T && ih > hE + T && check_2_lines(E, I, &p) < 0)
                    continue;
                if (!(iw >= hE / 2 && ih >= hE / 2))
                    continue;
            }
            if ((s == 1 || s == 2) && componentWindow(I))
                for (seg_Word* w = I->lpWord; usable(w); w = w->lpNext)
                    w->nSize = hE;
            if ((A->nState == 2048) != (B->nState == 2048))
                continue;
            seg::grow(A->coord, B->coord);
            if (!usable(A->lpWord))
                return -1;
            seg::appendWords(A, B);
            A->nState = A->nState == 1024 && B->nState == 1024 ? 1024 : 1;
            // Needs the joined word list, so it runs after the append.
            A->nCharSize = get_present_high_win(A);
            B->nState = 5;
        }
    }
    return 1;
}
