// The post-cutting pass: tiny pieces become punctuation and flat ones rules,
// runs of dots become one punctuation character with fixed candidates, and
// in vertical lines stacked strokes become one ideograph and a short bar
// joins the neighbour that completes a character of normal height.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

using glyphon::cutting::addWall;

namespace {

// The code the symbol reader gives for a dot; dotCode returns the same value for a square piece it
// has not read, so both answers compare alike.
constexpr int kDot = -8;

// Pixel limits for one line, worked out once from the paragraph averages and shared by the passes
// below.
struct Yardsticks {
    int W, H, S, small, mid, G;
};

// An average whose confidence is -1 is raised by a tenth before use. The size limits hang on the
// larger side S, while G follows the side that runs along the line. With width and height both 42
// and confidences other than -1, small is 14, mid is 25 and G is 46, since each product is cut
// down to a whole number.
Yardsticks yardsticks(const AVG_PARA* avg, bool horizontal)
{
    Yardsticks y{};
    y.W = avg->width_conf == -1 ? static_cast<int>(avg->avg_width * 1.1) : avg->avg_width;
    y.H = avg->height_conf == -1 ? static_cast<int>(avg->avg_height * 1.1) : avg->avg_height;
    y.S = std::max(y.W, y.H);
    y.small = static_cast<int>(y.S * 0.35);
    y.mid = static_cast<int>(y.S * 0.6);
    y.G = static_cast<int>((horizontal ? y.W : y.H) * 1.1);
    return y;
}

// Stores the codes in the order given, so the first is the preferred reading, and marks x as read.
// Code must have room for the whole list; nothing is checked here.
void setCandidates(OCR_CHAR* x, std::initializer_list<int> codes)
{
    x->nCandidate = static_cast<int>(codes.size());
    int i = 0;
    for (int c : codes)
        x->Code[i++] = c;
    x->cMark = static_cast<int8_t>(CCH_MARK_READ);
}

// x absorbs the characters after it up to (not including) stop.
void absorbUntil(OCR_CHAR* x, const OCR_CHAR* stop, int type, int dataType)
{
    // Each merge must take the next character out of the list, or the loop would not end. A null
    // stop absorbs everything to the end of the line, and stop itself stays in the list, so
    // callers can go on from it.
    while (x->lpNext && x->lpNext != stop)
        merge_with_next_characters(x, type, dataType);
}

// The symbol reader's first code for a copy of x (x keeps its candidates).
int symbolCode(const OCR_CHAR* x)
{
    OCR_CHAR copy = *x;
    // The copy is cut off from the line so that it is read as a character standing alone.
    copy.lpNext = nullptr;
    recognize_symbol_character(cch_bin_img, &copy);
    return copy.Code[0];
}

// A piece taken as a dot: a square one without reading it.
int dotCode(const OCR_CHAR* x) { return std::abs(x->nWidth - x->nHeight) <= 1 ? kDot : symbolCode(x); }

// Marks pieces for the later passes through nType: 2 for dot-like, 3 for flat. Other characters
// keep the type they came with. The tests exclude each other, so a flat piece under mid in both
// sides does not become 3 here; wide() tests the proportions again and still finds it.
void classify(OCR_LINE* line, const Yardsticks& y)
{
    const bool h = line->nDirection == OCR_DIR_HORIZONTAL;
    OCR_CHAR* prev = nullptr;
    for (OCR_CHAR* x = line->lpChar; x; prev = x, x = x->lpNext) {
        OCR_CHAR* nx = x->lpNext;
        if (x->nWidth < y.small && x->nHeight < y.small) {
            x->nType = 2;
        } else if (x->nWidth < y.mid && x->nHeight < y.mid) {
            // A rejected piece of middling size counts as dot-like only when it lies off the
            // centre of its neighbours, measured across the line. In a horizontal line with
            // neighbours at rows 10 to 50 and 12 to 52, the centre is 31, so a piece at rows 40 to
            // 55 becomes type 2 and one at 25 to 40 does not. A piece alone in its line has
            // nothing to be measured against and is left.
            if (x->Code[0] == OCR_CODE_REJECT && (prev || nx)) {
                auto lo = [h](const OCR_CHAR* c) { return h ? c->coord.top : c->coord.left; };
                auto hi = [h](const OCR_CHAR* c) { return h ? c->coord.bottom : c->coord.right; };
                int p = 0;
                if (!prev)
                    p = (lo(nx) + hi(nx)) >> 1;
                else if (!nx)
                    p = (lo(prev) + hi(prev)) >> 1;
                else
                    p = (std::min(lo(prev), lo(nx)) + std::max(hi(prev), hi(nx))) >> 1;
                if (p < lo(x) || p > hi(x))
                    x->nType = 2;
            }
        } else if (4 * x->nHeight < x->nWidth) {
            x->nType = 3;
        }
    }
}

// Gathers a run of type 2 pieces from x, with n as the first character after the run, and joins it
// only if its place and readings agree. done is the character handled just before x and supplies
// the middle height to compare with.
void horizontalDots(OCR_LINE* line, const AVG_PARA* avg, const Yardsticks& y)
{
    OCR_CHAR* done = nullptr;
    OCR_CHAR* x = line->lpChar;
    while (x) {
        if (x->nType != 2) {
            done = x;
            x = x->lpNext;
            continue;
        }
        OCR_CHAR* n = x->lpNext;
        OCR_CHAR* last = x;
        int count = 1, top = x->coord.top, bottom = x->coord.bottom, tallest = x->nHeight;
        // The run must fit within G from the left edge of its first dot, so several spaced full
        // stops do not chain along the whole line.
        while (n && n->nType == 2 && n->coord.right - x->coord.left < y.G) {
            top = std::min(top, n->coord.top);
            bottom = std::max(bottom, n->coord.bottom);
            tallest = std::max(tallest, n->nHeight);
            // Dots in one run must sit at about one height: it ends once the common box is half as
            // tall again as the tallest dot. With a tallest dot of 6, a box of 9 rows ends the
            // run.
            if (tallest * 3 / 2 <= bottom - top)
                break;
            ++count;
            last = n;
            n = n->lpNext;
        }
        bool joined = false;
        if (count == 2) {
            // A pair counts as raised when it lies wholly above the middle of the character before
            // it. At the start of the line done is null, so the pair goes through the symbol
            // reader instead.
            const bool raised = done && bottom < ((done->coord.top + done->coord.bottom) >> 1);
            if (raised) {
                if (last->coord.right - x->coord.left + 1 < y.mid &&
                    std::max(x->coord.bottom, last->coord.bottom) - std::max(x->coord.top, last->coord.top) + 1 < y.mid) {
                    merge_with_next_characters(x, 0, 7);
                    create_wall_around_char_for_post(x, avg, 0);
                    setCandidates(x, {-34, -15, -16});
                    joined = true;
                }
            } else {
                // Here the reader works on the characters themselves, not on copies as in
                // symbolCode, so its result stays with them even if the pair is not joined.
                recognize_symbol_character(cch_bin_img, x);
                recognize_symbol_character(cch_bin_img, last);
                if (x->Code[0] == kDot && last->Code[0] == kDot) {
                    merge_with_next_characters(x, 0, 7);
                    create_wall_around_char_for_post(x, avg, 0);
                    setCandidates(x, {-15, -16});
                    joined = true;
                }
            }
        } else if (count >= 3) {
            bool off = false;
            if (done) {
                const int c = (done->coord.top + done->coord.bottom) >> 1;
                off = bottom < c || c < top;
            }
            if (off) {
                // Dots wholly above or below the middle of the character
                // before them (full stops on a Latin baseline) are passed
                // over together: taken again from the second dot, the rest
                // would be measured against the first and joined.
                done = last;
                x = n;
                continue;
            }
            // Only the first, second and last dots are tested, whatever the length of the run. The
            // preferred code is the reverse of the one for an unraised pair.
            if (dotCode(x) == kDot && dotCode(x->lpNext) == kDot && dotCode(last) == kDot) {
                absorbUntil(x, n, 0, 7);
                create_wall_around_char_for_post(x, avg, 0);
                setCandidates(x, {-16, -15});
                joined = true;
            }
        }
        done = x;
        // A joined run resumes at n, which the merge left in the list. A run that was not joined
        // gives up only its first dot, and the next round starts from the second.
        x = joined ? n : x->lpNext;
    }
}

// The vertical counterpart: the run grows downwards within G and must keep to one column. It rests
// on BeValidDots rather than on the symbol reader, and a run that fails is skipped whole, because
// x moves to n either way.
void verticalDots(OCR_LINE* line, const AVG_PARA* avg, const Yardsticks& y)
{
    OCR_CHAR* x = line->lpChar;
    while (x) {
        if (x->nType != 2) {
            x = x->lpNext;
            continue;
        }
        OCR_CHAR* n = x->lpNext;
        OCR_CHAR* last = x;
        int count = 1, left = x->coord.left, right = x->coord.right, widest = x->nWidth;
        while (n && n->nType == 2 && n->coord.bottom - x->coord.top < y.G) {
            // A dot that belongs to the character below it stays there.
            const OCR_CHAR* m = n->lpNext;
            // cWall holds the boundary in front of a character, so the last test asks whether n is
            // tied more weakly to the run above than to m below. The joint height and the gap must
            // also suit a single character.
            if (m && m->nType != 2 && m->coord.bottom - n->coord.top < y.G &&
                m->coord.top - n->coord.bottom < avg->avg_gap && m->cWall < n->cWall)
                break;
            left = std::min(left, n->coord.left);
            right = std::max(right, n->coord.right);
            widest = std::max(widest, n->nWidth);
            if (widest * 3 / 2 <= right - left)
                break;
            ++count;
            last = n;
            n = n->lpNext;
        }
        if (count == 1) {
            x = x->lpNext;
            continue;
        }
        if (BeValidDots(x, n)) {
            // Has to be worked out before the merge, which absorbs last and changes the height of
            // x. A second dot more than a tenth taller than the first swaps the order of the two
            // candidates.
            const bool taller = count == 2 && last->nHeight > x->nHeight * 1.1;
            absorbUntil(x, n, 4, 7);
            create_wall_around_char_for_post(x, avg, 1);
            if (count == 2)
                setCandidates(x, taller ? std::initializer_list<int>{-4, -5} : std::initializer_list<int>{-5, -4});
            else
                setCandidates(x, {-16, -15});
        }
        x = n;
    }
}

// Flatness test for the vertical passes. A piece 24 wide and 7 high passes under JIS, as 21 is
// below 24, but not in other languages, where 28 is not.
bool wide(const OCR_CHAR* x)
{
    const int k = cch_language == CCH_JIS ? 3 : 4;
    return x->nType == 3 || k * x->nHeight < x->nWidth;
}

// Collects flat pieces lying one above another and merges runs of two or three into one character.
// Runs of four or more are left as they are, and the scan goes on at go.
void stackedStrokes(OCR_LINE* line, const AVG_PARA* avg, const Yardsticks& y)
{
    const int H = y.H;
    OCR_CHAR* x = line->lpChar;
    while (x) {
        while (x && !wide(x))
            x = x->lpNext;
        if (!x || !x->lpNext)
            return;
        OCR_CHAR* tail = x;
        OCR_CHAR* n = x->lpNext;
        int count = 1;
        bool lastCounted = false;
        while (n && wide(n)) {
            if (!n->lpNext) {
                // The last character of the line has nothing below to compare with, so it is
                // counted only if it is wider than the stroke above and the whole stack stays
                // under H.
                if (tail->nWidth < n->nWidth && n->coord.bottom - x->coord.top < H) {
                    ++count;
                    lastCounted = true;
                }
                break;
            }
            const int s2 = n->lpNext->coord.bottom - x->coord.top;
            // A stroke narrower than the one above may belong to the character below. With H at
            // 60, once two strokes are counted, a narrower third is left out when the piece after
            // it ends more than 20 below the top of the stack.
            if (n->nWidth < tail->nWidth && ((count > 1 && s2 > H / 3) || s2 >= H))
                break;
            if (n->coord.bottom - x->coord.top >= H)
                break;
            ++count;
            tail = n;
            n = n->lpNext;
        }
        OCR_CHAR* go = n;
        if (count == 1 && n) {
            const int a = x->coord.top - tail->coord.bottom;
            const int b = n->coord.top - x->coord.bottom;
            if (a < (H >> 3) || b < (H >> 3)) {
                if (a < b) {
                    if (x->coord.bottom - tail->coord.top < avg->avg_pitch) {
                        addWall(x->cWall, cch_wsm_many);
                        addWall(n->cWall, cch_wsp_many);
                    }
                } else if (n->coord.bottom - x->coord.top < avg->avg_pitch) {
                    addWall(x->cWall, cch_wsp_many);
                    addWall(n->cWall, cch_wsm_many);
                }
            }
        } else if (count == 2) {
            merge_with_next_characters(x, 1, 119);
            create_wall_around_char_for_post(x, avg, 1);
            // A counted last character was the one absorbed.
            if (lastCounted)
                go = x->lpNext;
        } else if (count == 3) {
            absorbUntil(x, n, 1, 119);
            create_wall_around_char_for_post(x, avg, 1);
        }
        x = go;
    }
}

// Tries to join each remaining flat bar to the character above or below, taking the side whose
// joint height comes closest to R.
void isolatedBars(OCR_LINE* line, const AVG_PARA* avg)
{
    // The less the average height is trusted, the more the line size weighs. With an average of 36
    // and a line size of 48, R is 36, 42 or 44 for confidence 1, 0 and anything else.
    const int R = avg->height_conf == 1   ? avg->avg_height
                  : avg->height_conf == 0 ? (avg->avg_height + avg->line_size) / 2
                                          : (avg->avg_height + 2 * avg->line_size) / 3;
    const int T = R / 5;
    OCR_CHAR* prev = nullptr;
    OCR_CHAR* x = line->lpChar;
    while (x) {
        OCR_CHAR* n = x->lpNext;
        if (!wide(x)) {
            prev = x;
            x = n;
            continue;
        }
        const int isShort = BeShortBarInVerLine(prev, x, n);
        int up = 0, down = 0, gu = 0, gd = 0;
        if (BeIsolatedBarInVerLine(prev, x, n, 2 * avg->avg_gap, isShort, &up, &down, &gu, &gd) == 1) {
            prev = x;
            x = n;
            continue;
        }
        // Clears a direction that has no neighbour, so that the lines below do not follow a null
        // pointer.
        up = up && prev;
        down = down && n;
        // The miss of the joint height against R; a closed direction gets R itself, which is
        // beyond the limit T. With R at 40, a character starting at row 10 and a bar ending at row
        // 47 give 38, a miss of 2.
        const int du = up ? std::abs(x->coord.bottom - prev->coord.top + 1 - R) : R;
        const int dd = down ? std::abs(n->coord.bottom - x->coord.top + 1 - R) : R;
        // Misses that differ by less than a twentieth of R count as equal, and the smaller of gu
        // and gd then decides, with a tie going down. Below an R of 20 the margin is 0, so equal
        // misses join neither way.
        const bool close = std::abs(du - dd) < R / 20;
        const bool joinUp = (up && !down && du < T) || (up && down && close && gu < gd && du < T) ||
                            (up && down && !close && du < dd && du < T);
        const bool joinDown = (down && !up && dd < T) || (up && down && close && gu >= gd && dd < T) ||
                              (up && down && !close && dd < du && dd < T);
        if (joinUp) {
            merge_with_next_characters(prev, 1, 119);
            create_wall_around_char(prev);
            // The bar is gone once prev has absorbed it, so the walk resumes behind prev. prev
            // stays current and may take in the next bar as well.
            x = prev->lpNext;
        } else if (joinDown) {
            merge_with_next_characters(x, 1, 119);
            create_wall_around_char(x);
            prev = x;
            x = x->lpNext;
        } else {
            prev = x;
            x = n;
        }
    }
}

} // namespace

// Sets the boundaries on both sides of x by how complete it looks along the line: the next
// character's cWall is the boundary behind x. With a reference of 40, sizes below 20, 30 and 36
// select the three weaker steps, and from 36 on the full wall is applied.
void create_wall_around_char_for_post(OCR_CHAR* x, const AVG_PARA* avg, int vertical)
{
    if (!x || !avg)
        return;
    const int size = vertical ? x->nHeight : x->nWidth;
    const int ref = vertical ? avg->avg_height : avg->avg_width;
    const int s = size < ref / 2             ? cch_wsm_huge
                  : size < ref * 3 / 4       ? cch_wsm_many
                  : size < ref * 9 / 10      ? cch_wsp_many
                                             : cch_wsp_create_wall;
    addWall(x->cWall, s);
    if (x->lpNext)
        addWall(x->lpNext->cWall, s);
}

// Judges the first component only, by its page box. A near-square box passes without counting
// pixels: 10 by 9 gives 111. A 10 by 8 box gives 125 and must hold more than 48 black pixels. A
// missing component or empty box is invalid.
int BeInvalidDot(const OCR_CHAR* x)
{
    const seg_component* c = x ? x->lpCpnt : nullptr;
    if (!c)
        return 1;
    const int w = c->ox2 - c->ox1 + 1, h = c->oy2 - c->oy1 + 1;
    if (w < 1 || h < 1)
        return 1;
    const long r = static_cast<long>(w) * 100 / h;
    if (r >= 81 && r <= 119)
        return 0;
    return c->nPixel > static_cast<long>(w) * h * 6 / 10 ? 0 : 1;
}

// Tolerates one invalid dot and looks at no more than the first seven, so a long run is judged by
// its beginning.
int BeValidDots(const OCR_CHAR* first, const OCR_CHAR* stop)
{
    int invalid = 0, seen = 0;
    for (const OCR_CHAR* c = first; c && c != stop && seen < 7; c = c->lpNext, ++seen)
        invalid += BeInvalidDot(c);
    return invalid < 2 ? 1 : 0;
}

// Returns 1 on every path, so the result tells nothing about changes made. classify has to run
// first because the dot passes select by nType. In vertical lines isolatedBars comes last and sees
// only the bars that stackedStrokes did not merge.
int cch_post(OCR_LINE* line, AVG_PARA* avg)
{
    if (!line || !line->lpChar || !avg)
        return 1;
    const bool h = line->nDirection == OCR_DIR_HORIZONTAL;
    const Yardsticks y = yardsticks(avg, h);
    classify(line, y);
    if (h) {
        horizontalDots(line, avg, y);
        return 1;
    }
    verticalDots(line, avg, y);
    stackedStrokes(line, avg, y);
    isolatedBars(line, avg);
    return 1;
}
