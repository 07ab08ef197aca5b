// Touching ideographs: re-cutting characters that cutting left as one wide
// character, or whose shared boundary it put in the wrong place, with a cut
// search across the page image, and reading every changed character again.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/Profile.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kLatinEngineType = 10;
constexpr int kSettled = 31; // confirm_index above this: the reading is settled

// The extent of a rectangle along the line (x for 'h', y for 'v').
int low(const OCR_COORDINATE& r, bool hor) { return hor ? r.left : r.top; }
int high(const OCR_COORDINATE& r, bool hor) { return hor ? r.right : r.bottom; }

// Tells whether two neighbours look like two characters with a misplaced boundary: together they
// span about two sizes, one is clearly wider than the other, and the gap is small. With limits 72
// and 88, extents 0..49 and 52..81 span 82 and fit if gapmax is above 3.
int fitInGeometry(const OCR_CHAR* a, const OCR_CHAR* b, int lo, int hi, int gapmax, bool hor)
{
    if (!a || !b)
        return 0;
    const int span = high(b->ori_coord, hor) - low(a->ori_coord, hor) + 1;
    if (span <= lo || span >= hi)
        return 0;
    const int ea = high(a->ori_coord, hor) - low(a->ori_coord, hor) + 1;
    const int eb = high(b->ori_coord, hor) - low(b->ori_coord, hor) + 1;
    const int smaller = std::min(ea, eb);
    // A character of no extent fits nothing (and must not be divided by).
    if (smaller < 1)
        return 0;
    // Demands a ratio of at least 1.3, since nearly equal halves suggest the boundary is already
    // right. Extents 50 and 30 give 16 and pass, 36 and 30 give 12 and fail.
    if (10 * std::max(ea, eb) / smaller < 13)
        return 0;
    return low(b->ori_coord, hor) - high(a->ori_coord, hor) < gapmax ? 1 : 0;
}

// Picks the candidate closest to the region's centre, the earlier one on a tie. It returns -1
// without candidates, which recutPair rejects in both of its modes.
int properlyCutPoint(const OCR_PROFILE_RESULT* result, const OCR_COORDINATE* region, bool hor)
{
    if (!result || !region || result->count <= 0 || !result->lpPos)
        return -1;
    const int centre = (low(*region, hor) + high(*region, hor)) / 2;
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < result->count; ++i) {
        const int d = std::abs(result->lpPos[i] - centre);
        if (best < 0 || d < bestDistance) {
            best = result->lpPos[i];
            bestDistance = d;
        }
    }
    return best;
}

using recheck::suspect;

void reread(OCR_PAGE_IMAGE* image, OCR_CHAR* c) { recheck::rereadChinese(image, c); }

// The cut candidates of one re-check: two kernel arrays the profile grows,
// freed when the re-check ends.
class CutSearch {
public:
    CutSearch()
    {
        // The arrays start with room for one entry each. Either allocation can fail, and a
        // constructor cannot return that, so ready() has to be checked before the first profile.
        result_.lpPos = static_cast<int16_t*>(OCR_malloc(2));
        result_.lpKind = static_cast<int16_t*>(OCR_malloc(2));
    }
    ~CutSearch()
    {
        OCR_free(result_.lpPos);
        OCR_free(result_.lpKind);
    }
    // A copy would hold the same two pointers and free them a second time.
    CutSearch(const CutSearch&) = delete;
    CutSearch& operator=(const CutSearch&) = delete;

    bool ready() const { return result_.lpPos && result_.lpKind; }
    // Profiles the region across the line; false when it gives no candidate.
    bool profile(const OCR_PAGE_IMAGE* image, const OCR_COORDINATE& region, int lineDirection, int method, int size)
    {
        // Clearing the count first keeps candidates of an earlier region from being mistaken for
        // this one's.
        result_.count = 0;
        // The profile direction is the opposite of the line's: a horizontal line is cut by
        // vertical separations.
        const int cross = lineDirection == OCR_DIR_HORIZONTAL ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL;
        if (binimg_profile(image, &region, cross, method, &result_, size, 0) != 1)
            result_.count = 0;
        return result_.count > 0;
    }
    const OCR_PROFILE_RESULT& result() const { return result_; }

private:
    OCR_PROFILE_RESULT result_{};
};

// Holds the scale and the cut search shared by the passes over one line. It is filled by position,
// so the order of the members must match the initialisers in both Recheck functions.
struct LineCheck {
    OCR_PAGE_IMAGE* image;
    int direction; // the line's
    bool hor;
    int size;
    int lo, hi, gapmax;
    CutSearch cuts;

    // Re-cuts the neighbours a and b at the candidate nearest the middle of
    // their joint extent; validCheck: only a cut outside their present edges.
    void recutPair(OCR_CHAR* a, OCR_CHAR* b, bool validCheck)
    {
        OCR_COORDINATE region{};
        // Only the middle third of the joint extent is searched. For characters at 0..49 and
        // 52..81, t is 27 and the region 27..54, which keeps strokes near the outer edges from
        // offering cuts.
        const int t = (high(b->ori_coord, hor) - low(a->ori_coord, hor)) / 3;
        const int crossLow = std::min(hor ? a->ori_coord.top : a->ori_coord.left, hor ? b->ori_coord.top : b->ori_coord.left);
        const int crossHigh =
            std::max(hor ? a->ori_coord.bottom : a->ori_coord.right, hor ? b->ori_coord.bottom : b->ori_coord.right);
        if (hor)
            region = {a->ori_coord.left + t, crossLow, b->ori_coord.right - t, crossHigh};
        else
            region = {crossLow, a->ori_coord.top + t, crossHigh, b->ori_coord.bottom - t};
        if (!cuts.profile(image, region, direction, OCR_PROFILE_BACKGROUND, size))
            return;
        const int cut = properlyCutPoint(&cuts.result(), &region, hor);
        // Without a usable cut both characters keep their boundary and their reading.
        if (validCheck ? BeValidCutPoint(cut, a, b, direction) != 1 : cut <= 0)
            return;
        // The boundary has to move before the rereading, so that the engine sees the new extents.
        // Both sides changed, so both are read again.
        UpdateBoundaryBetweenCharacters(image, a, b, cut, direction);
        reread(image, a);
        reread(image, b);
    }

    // The region of c between the offsets from..to along the line, c's full
    // extent across it.
    OCR_COORDINATE slice(const OCR_CHAR* c, int from, int to) const
    {
        if (hor)
            return {from, c->ori_coord.top, to, c->ori_coord.bottom};
        return {c->ori_coord.left, from, c->ori_coord.right, to};
    }

    void splitAtFirst(OCR_CHAR* c, const OCR_COORDINATE& region)
    {
        // Takes the first candidate, not the most central one, and leaves the character whole when
        // there is none.
        if (cuts.profile(image, region, direction, OCR_PROFILE_OPTIMUM, size))
            SplitCharacterIntoTwoPart(image, c, cuts.result().lpPos[0], direction);
    }

    // Splits a character of extent e along the line into n = 2 or 3 pieces.
    void split(OCR_CHAR* c, int e, int n)
    {
        // Both ends are taken before any split, so the two windows of a three-way split are
        // measured on the undivided character.
        const int start = low(c->ori_coord, hor);
        const int end = high(c->ori_coord, hor);
        if (n == 2) {
            // Searches the middle third: a character at 100..179 with extent 80 is cut somewhere
            // in 126..153.
            splitAtFirst(c, slice(c, start + e / 3, end - e / 3));
        } else if (n == 3) {
            // The windows run from 2/9 to 4/9 of the extent from each end, around the expected
            // boundaries at one and two thirds. For 100..219, t is 26 and the windows are 167..193
            // and 126..152. Any other n leaves the character whole.
            const int t = 2 * e / 9;
            splitAtFirst(c, slice(c, end - 2 * t, end - t));
            splitAtFirst(c, slice(c, start + t, start + 2 * t));
        }
    }

    // Treats oversized characters in a doubtful neighbourhood by moving the boundary to one
    // neighbour. The last character is not visited as c but can take part as the right neighbour.
    void suspectAreas(OCR_LINE* line, bool vertical)
    {
        const int s11 = 11 * size / 10;
        OCR_CHAR* p = nullptr;
        for (OCR_CHAR* c = line->lpChar; c && c->lpNext; p = c, c = c->lpNext) {
            OCR_CHAR* n = c->lpNext;
            if (GetSuspenseOfLocalArea(p, c, n) != 1 || c->cMark > kSettled)
                continue;
            // A character below 1.1 sizes, 44 for a size of 40, has nothing to give away.
            // Horizontal lines also pass over Latin readings.
            if (vertical ? c->nHeight < s11 : (c->nWidth < s11 || c->nType == kLatinEngineType || n->nType == kLatinEngineType))
                continue;
            // For the first character p is null, which fits nothing, so left stays false and p is
            // not dereferenced below.
            const int fl = fitInGeometry(p, c, lo, hi, gapmax, hor);
            const int fr = fitInGeometry(c, n, lo, hi, gapmax, hor);
            bool left = fl && !fr;
            bool right = fr && !fl;
            if (fl && fr) {
                // When both sides fit, the pair whose span is closer to two sizes wins. With size
                // 40, spans of 84 and 78 differ by 4 and 2, so the right pair is chosen. A tie
                // re-cuts neither.
                const int el = std::abs(high(c->coord, hor) - low(p->coord, hor) - 2 * size + 1);
                const int er = std::abs(high(n->coord, hor) - low(c->coord, hor) - 2 * size + 1);
                left = el < er;
                right = er < el;
            }
            if (left && p->cMark <= kSettled)
                recutPair(p, c, true);
            else if (right && n->cMark <= kSettled)
                recutPair(c, n, true);
        }
    }
};

} // namespace

namespace recheck {

bool suspect(const OCR_CHAR* c)
{
    int v = 0;
    // Null and a missing attribute both count as not suspect, so the callers can pass the absent
    // neighbours at the ends of a line.
    return c && get_attribute(OCR_ATTR_DOUBTFUL, c->attri, &v) == 1 && v == 1;
}

void rereadChinese(OCR_PAGE_IMAGE* image, OCR_CHAR* c)
{
    // Without an installed engine the character keeps its old reading.
    if (const auto recognise = recog_engines()->recognize_chinese_character; recognise && c)
        recognise(image, c);
}

} // namespace recheck

extern "C" {

int HorFitInGeometry(OCR_CHAR* a, OCR_CHAR* b, int lo, int hi, int gapmax)
{
    return fitInGeometry(a, b, lo, hi, gapmax, true);
}

int VerFitInGeometry(OCR_CHAR* a, OCR_CHAR* b, int lo, int hi, int gapmax)
{
    return fitInGeometry(a, b, lo, hi, gapmax, false);
}

int HorGetProperlyCutPoint(const OCR_PROFILE_RESULT* result, const OCR_COORDINATE* region)
{
    return properlyCutPoint(result, region, true);
}

int VerGetProperlyCutPoint(const OCR_PROFILE_RESULT* result, const OCR_COORDINATE* region)
{
    return properlyCutPoint(result, region, false);
}

// Accepts only a cut that would move the boundary. With a ending at 49 and b starting at 52, cuts
// 49 to 52 are refused while 45 and 55 are accepted. A missing character returns 1 before the cut
// is looked at.
int BeValidCutPoint(int cut, OCR_CHAR* a, OCR_CHAR* b, int direction)
{
    if (!a || !b)
        return 1;
    if (cut < 1)
        return 0;
    if (direction == OCR_DIR_HORIZONTAL)
        return cut < a->ori_coord.right || cut > b->ori_coord.left ? 1 : 0;
    return cut < a->ori_coord.bottom || cut > b->ori_coord.top ? 1 : 0;
}

// Estimates whether a wide character holds two or three, and returns 0 when it is unsure. Size 40,
// gap 8 and a box 84 by 40 give 210 percent of the size and 190 of the pitch, both within 15 of
// 200, so the answer is 2.
int HorNumberOfCharacters(OCR_CHAR* c, int size, int gap)
{
    if (!c)
        return 0;
    const int w = c->coord.right - c->coord.left + 1;
    const int h = c->coord.bottom - c->coord.top + 1;
    const int pitch = size + gap / 2;
    const int rs = size < 1 ? 0 : 100 * w / size;
    const int rh = h < 1 ? 0 : 100 * w / h;
    const int rp = pitch < 1 ? 0 : 100 * w / pitch;
    if (rp < 150 || rp > 350)
        return 0;
    // If the low four bits of part_count already equal the number in question, the test of width
    // against height is skipped.
    const int k = c->part_count & 0x0F;
    if (rp >= 250) {
        if (k != 3 && std::abs(rh - 300) > 29)
            return 0;
        return std::min(std::abs(rp - 300), std::abs(rs - 300)) < 20 ? 3 : 0;
    }
    if (k != 2 && std::abs(rh - 200) > 24)
        return 0;
    return std::min(std::abs(rp - 200), std::abs(rs - 200)) < 15 ? 2 : 0;
}

int GetSuspenseOfLocalArea(OCR_CHAR* prev, OCR_CHAR* c, OCR_CHAR* next)
{
    return suspect(prev) || suspect(c) || suspect(next) ? 1 : 0;
}

// Runs three passes: moves boundaries between suspect pairs, splits suspect wide characters, then
// looks at the surroundings of doubtful ones. Returns 0 if the line is not eligible, and 1 once
// the passes ran, even if nothing changed.
int RecheckConnectedChineseInHorLine(OCR_PAGE_IMAGE* image, OCR_LINE* line, int size, int gap, char /*language*/)
{
    // A gap of half a character or more means the characters stand apart, so touching is not
    // expected.
    if (!line || line->no_recut == 1 || size <= 0 || line->nDirection == OCR_DIR_VERTICAL || size / 2 <= gap)
        return 0;
    // The limits are two character sizes less and plus ten percent, 72 and 88 for a size of 40.
    LineCheck check{image, OCR_DIR_HORIZONTAL, true, size, 2 * size * 9 / 10, 2 * size * 11 / 10, gap / 2, {}};
    if (!check.cuts.ready())
        return 0;
    for (OCR_CHAR* a = line->lpChar; a && a->lpNext; a = a->lpNext) {
        OCR_CHAR* b = a->lpNext;
        if (a->nType != kLatinEngineType && b->nType != kLatinEngineType && suspect(a) && suspect(b) &&
            HorFitInGeometry(a, b, check.lo, check.hi, check.gapmax))
            check.recutPair(a, b, false);
    }
    for (OCR_CHAR* c = line->lpChar; c;) {
        OCR_CHAR* after = c->lpNext; // pieces split off are not looked at again
        const int w = c->nWidth;
        if (c->cMark < 32 && suspect(c) && c->nType != kLatinEngineType && w >= check.lo && c->nHeight > 0)
            check.split(c, w, HorNumberOfCharacters(c, size, gap));
        c = after;
    }
    check.suspectAreas(line, false);
    return 1;
}

// Follows the same three passes as the horizontal version, but allows a wider gap between pairs, 8
// instead of 5 for a gap of 10, and does not exclude Latin readings.
int RecheckConnectedChineseInVerLine(OCR_PAGE_IMAGE* image, OCR_LINE* line, int size, int gap, char /*language*/)
{
    if (!line || line->no_recut == 1 || size <= 0 || line->nDirection == OCR_DIR_HORIZONTAL || size / 2 <= gap)
        return 0;
    LineCheck check{image, OCR_DIR_VERTICAL, false, size, 2 * size * 9 / 10, 2 * size * 11 / 10, gap * 4 / 5, {}};
    if (!check.cuts.ready())
        return 0;
    // A character already re-checked or settled counts as not suspect here.
    const auto open = [](const OCR_CHAR* c) { return c->recheck_mark == 0 && c->cMark < 32 && suspect(c); };
    for (OCR_CHAR* a = line->lpChar; a && a->lpNext; a = a->lpNext) {
        OCR_CHAR* b = a->lpNext;
        if (open(a) && open(b) && VerFitInGeometry(a, b, check.lo, check.hi, check.gapmax))
            check.recutPair(a, b, false);
    }
    for (OCR_CHAR* c = line->lpChar; c;) {
        OCR_CHAR* after = c->lpNext;
        const int h = c->nHeight;
        if (h >= check.lo && c->nWidth > 0) {
            // Height alone sets the number of pieces here: with size 40, a height of 80 gives 200
            // and two pieces, 120 gives 300 and three, and 88 gives 220, which lies between the
            // bands and leaves the character whole.
            const int r = 100 * h / size;
            check.split(c, h, r >= 188 && r <= 210 ? 2 : (r >= 285 && r <= 310 ? 3 : 0));
        }
        c = after;
    }
    check.suspectAreas(line, true);
    return 1;
}

} // extern "C"
