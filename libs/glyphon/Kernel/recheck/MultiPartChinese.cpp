// Ideographs of separate parts: merging halves that cutting made two
// characters, and bars standing beside the body they belong to, and reading
// every merged character again.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kIdeograph = 1;
constexpr int kLatin = 3;
// The type compare_recognition_result gives to a character whose single overlapping Latin result
// it has accepted.
constexpr int kLatinEngineType = 10;
// Stands in for the wall where there is no neighbour, so that the edge of a line counts as a clear
// separation.
constexpr int kNoWall = 16;

using recheck::suspect;

// A null character answers false, so neighbours can be passed without a check.
bool splitPiece(const OCR_CHAR* c)
{
    int v = 0;
    return c && get_attribute(OCR_ATTR_SPLIT, c->attri, &v) > 0;
}

// low and high give a box's start and end along the line, which lets the same rules serve both
// directions.
int low(const OCR_COORDINATE& r, bool hor) { return hor ? r.left : r.top; }
int high(const OCR_COORDINATE& r, bool hor) { return hor ? r.right : r.bottom; }

// Both limits are strict. With size 40 and gap 6, parts at 100..115 and 120..138 fit: they span 39
// and lie 5 apart. Ending at 139 they would span 40 and fail. Overlapping parts have a negative
// distance and pass the second test.
int fitInPosition(const OCR_CHAR* a, const OCR_CHAR* b, int size, int gap, bool hor)
{
    if (!a || !b || high(b->ori_coord, hor) - low(a->ori_coord, hor) + 1 >= size)
        return 0;
    return low(b->ori_coord, hor) - high(a->ori_coord, hor) < gap ? 1 : 0;
}

// The code number of the character's first reading.
int firstCode(const OCR_CHAR* c, char language) { return IndexReversePatch(language, c->Code[0]); }

// Only judges whether a and b belong together; joining them is left to mergeNext. Mode 1 goes by
// signs on the two records, mode 2 by a known pair of parts confirmed by a fresh reading. Any
// other mode, or a b that does not directly follow a, answers 0.
int mergeTwoPart(OCR_PAGE_IMAGE* image, OCR_CHAR* a, OCR_CHAR* b, char language, int mode, bool hor)
{
    if (!a || !b || a->lpNext != b)
        return 0;
    if (mode == 1) {
        // An opening parenthesis on the left or a closing one on the right encloses its neighbour
        // and is not half of it.
        if (firstCode(a, language) == -'(' || firstCode(b, language) == -')')
            return 0;
        if (a->nType == kIdeograph && b->nType == kIdeograph && suspect(a) && suspect(b))
            return 1;
        if ((a->nType == kIdeograph || b->nType == kIdeograph) && splitPiece(a) && splitPiece(b))
            return 1;
        bool wallSays = false;
        if (b->cWall < 0) {
            const int after = b->lpNext ? b->lpNext->cWall : kNoWall;
            // The wall before b must lie at least 16 below both outer ones. With b at -4, a at 12
            // and the next at 20, 12 + 4 = 16 is enough; with a at 11 it is not.
            wallSays = std::min<int>(a->cWall, after) - b->cWall >= 16;
        }
        if (hor)
            return wallSays ? 1 : 0;
        // In vertical text a wide, flat part on either side is enough by itself.
        return wallSays || BeVerIndividualPart(a, language) || BeVerIndividualPart(b, language) ? 1 : 0;
    }
    if (mode != 2)
        return 0;
    int joint = 0;
    const int found = hor ? Check_Two_Part_Kanji_Horizontally(firstCode(a, language), firstCode(b, language), &joint, 1,
                                                              language)
                          : Check_Two_Part_Kanji_Vertically(firstCode(a, language), firstCode(b, language), &joint, 1,
                                                            language);
    if (!found)
        return 0;
    // Read the two together without touching either.
    OCR_CHAR scratch{};
    // The box that encloses both parts, given to both coordinate fields so that the reader sees
    // them as one character.
    scratch.ori_coord = {std::min(a->ori_coord.left, b->ori_coord.left), std::min(a->ori_coord.top, b->ori_coord.top),
                         std::max(a->ori_coord.right, b->ori_coord.right),
                         std::max(a->ori_coord.bottom, b->ori_coord.bottom)};
    scratch.coord = scratch.ori_coord;
    scratch.nWidth = scratch.ori_coord.right - scratch.ori_coord.left + 1;
    scratch.nHeight = scratch.ori_coord.bottom - scratch.ori_coord.top + 1;
    scratch.nType = kIdeograph;
    recheck::rereadChinese(image, &scratch);
    // A pair from the table counts only when the image of both together really reads as the code
    // the table gave for the whole.
    return firstCode(&scratch, language) == joint ? 1 : 0;
}

// Joins c with the character after it and reads the whole again.
void mergeNext(OCR_PAGE_IMAGE* image, OCR_CHAR* c)
{
    // c survives and takes in its follower, so callers must go on from the character they passed
    // here and not from the one joined to it.
    merge_with_next_characters(c, kIdeograph, 119);
    recheck::rereadChinese(image, c);
}

// One line's work for one direction. It borrows the image and the line; size is the extent a whole
// character may have along the line, gap the distance allowed between its parts.
struct LineMerge {
    OCR_PAGE_IMAGE* image;
    OCR_LINE* line;
    int size, gap;
    char language;
    bool hor;

    int fit(const OCR_CHAR* a, const OCR_CHAR* b, int s, int g) const { return fitInPosition(a, b, s, g, hor); }
    int merge(OCR_CHAR* a, OCR_CHAR* b, int mode) const { return mergeTwoPart(image, a, b, language, mode, hor); }

    // Step through the line; act(p, c) returns the character the walk goes on
    // after (c when nothing changed).
    template <class Act>
    void walk(Act&& act)
    {
        OCR_CHAR* p = nullptr;
        for (OCR_CHAR* c = line->lpChar; c;) {
            OCR_CHAR* at = act(p, c);
            // After a merge into p the walk resumes behind p: when b is joined to a in a, b, c,
            // the next call gets a and c, so a can take in a third part.
            p = at;
            c = at->lpNext;
        }
    }

    void suspectParts()
    {
        walk([&](OCR_CHAR* p, OCR_CHAR* c) -> OCR_CHAR* {
            OCR_CHAR* n = c->lpNext;
            const bool open = suspect(c) && c->nType == kIdeograph;
            if (hor) {
                // Two neighbours that both come from the Latin engine are left apart.
                if (n && c->nType == kLatinEngineType && n->nType == kLatinEngineType)
                    return c;
                // In horizontal lines a character that is not in doubt still goes on when it forms
                // a confirmed pair with the next one. Vertical lines take only suspect ideographs.
                if (!open && merge(c, n, 2) == 0)
                    return c;
            } else if (!open) {
                return c;
            }
            const int fp = fit(p, c, size, gap);
            const int fn = fit(c, n, size, gap);
            // The confirmed pair is tried before the weaker signs. When both sides would accept c,
            // the case is undecided in that mode and nothing is joined by it.
            for (int mode : {2, 1}) {
                const bool left = fp && merge(p, c, mode);
                const bool right = fn && merge(c, n, mode);
                if (left && !right) {
                    mergeNext(image, p);
                    return p;
                }
                if (right && !left) {
                    mergeNext(image, c);
                    return c;
                }
            }
            return c;
        });
    }

    bool reads(const OCR_CHAR* c, char ch) const { return firstCode(c, language) == -ch; }

    void bars()
    {
        // How many times longer than thick a bar must be. For language 2 a box 10 wide must be
        // over 30 high, otherwise over 40. In vertical lines type 3 qualifies whatever its shape.
        const int k = language == 2 ? 3 : 4;
        const int s5 = size / 5;
        const int s20 = size / 20;
        walk([&](OCR_CHAR* p, OCR_CHAR* c) -> OCR_CHAR* {
            OCR_CHAR* n = c->lpNext;
            const bool bar = hor ? c->nType == kLatin && c->nHeight > k * c->nWidth
                                 : c->nType == kLatin || c->nWidth > k * c->nHeight;
            if (!bar)
                return c;
            const int isShort = hor ? BeShortBarInHorLine(p, c, n) : BeShortBarInVerLine(p, c, n);
            int nearP = 0, nearN = 0, gapP = 0, gapN = 0;
            const int isolated = hor ? BeIsolatedBarInHorLine(p, c, n, 2 * gap, isShort, &nearP, &nearN, &gapP, &gapN)
                                     : BeIsolatedBarInVerLine(p, c, n, 2 * gap, isShort, &nearP, &nearN, &gapP, &gapN);
            if (isolated == 1)
                return c;
            // Clears a side that has no character, which makes the reads of p and n below valid.
            nearP = nearP && p;
            nearN = nearN && n;
            // How far the joined extent would be from size. With size 40, p starting at 100 and c
            // ending at 137, the extent is 38 and the distance 2, within the limit of 8. A side
            // that is not near gets size itself, which fails that limit.
            const int dp = nearP ? std::abs(high(c->coord, hor) - low(p->coord, hor) - size + 1) : size;
            const int dn = nearN ? std::abs(high(n->coord, hor) - low(c->coord, hor) - size + 1) : size;
            bool left = false, right = false;
            if (nearP && !nearN) {
                left = dp < s5;
            } else if (nearN && !nearP) {
                right = dn < s5;
            } else if (nearP && nearN) {
                // With both sides near, the clearly better fit wins; for size 40, distances of 2
                // and 7 differ by enough. Distances of 3 and 4 do not, so the smaller gap decides,
                // and equal gaps go to the right. At most one of left and right ends up true.
                if (std::abs(dp - dn) >= s20) {
                    left = dp < dn && dp < s5;
                    right = dn < dp && dn < s5;
                } else if (gapP < gapN) {
                    left = dp < s5;
                } else {
                    right = dn < s5;
                }
            }
            // A closing parenthesis is not joined to what it closes, nor an opening one to what
            // follows it, and a colon to neither side.
            if (left && !reads(c, ')') && !reads(c, ':')) {
                mergeNext(image, p);
                return p;
            }
            if (right && !reads(c, '(') && !reads(c, ':'))
                mergeNext(image, c);
            return c;
        });
    }

    void splitPieces()
    {
        const OCR_COORDINATE& lc = line->coord;
        const int t = hor ? lc.bottom - lc.top + 1 : lc.right - lc.left + 1;
        const int r = 10 * t / size;
        // A line much thicker than size gets a wider limit. With size 40 and a thickness of 48, r
        // is 12 and the limit 57 horizontally or 52 vertically; with a thickness of 44, r is 11
        // and the limit 44.
        const int sizeLimit = r > 11 ? r * size * (hor ? 12 : 11) / 100 : 11 * size / 10;
        const int gapLimit = gap * 4 / 5;
        walk([&](OCR_CHAR* p, OCR_CHAR* c) -> OCR_CHAR* {
            OCR_CHAR* n = c->lpNext;
            if (!n || !splitPiece(c) || !splitPiece(n))
                return c;
            // Unless both pieces are ideographs, at least one of them must be suspect.
            if (!(c->nType == kIdeograph && n->nType == kIdeograph) && !suspect(c) && !suspect(n))
                return c;
            if (!fit(c, n, sizeLimit, gapLimit))
                return c;
            const int wl = GetLeftWall(p, c);
            const int wm = GetLeftWall(c, n);
            const int wr = GetLeftWall(n, n->lpNext);
            // The wall between the pieces must be strictly the lowest of the three: 16, 3, 8 joins
            // them, 3, 3, 8 does not.
            if (wm < wl && wm < wr)
                mergeNext(image, c);
            return c;
        });
    }

    void run()
    {
        // splitPieces divides by size, so zero must not get past this point.
        if (!line || size <= 0)
            return;
        // The order matters: each pass works on the line as the one before left it, with
        // characters already joined and read again.
        suspectParts();
        bars();
        splitPieces();
    }
};

} // namespace

extern "C" {

int HorFitInPosition(OCR_CHAR* a, OCR_CHAR* b, int size, int gap) { return fitInPosition(a, b, size, gap, true); }
int VerFitInPosition(OCR_CHAR* a, OCR_CHAR* b, int size, int gap) { return fitInPosition(a, b, size, gap, false); }

// The wall between two neighbours is stored with the second one. A missing or settled character on
// either side gives kNoWall, so the ends of a line count as separated.
int GetLeftWall(OCR_CHAR* a, OCR_CHAR* b)
{
    if (!a || !b || a->cMark > 31)
        return kNoWall;
    return b->cMark < 32 ? b->cWall : kNoWall;
}

int BeVerIndividualPart(OCR_CHAR* c, char language)
{
    // The width must be at least 145% of the height: 58 by 40 just passes. The test of the height
    // comes first and keeps the division from meeting zero.
    if (!c || c->nHeight < 1 || 100 * c->nWidth / c->nHeight < 145)
        return 0;
    const int code = c->Code[0];
    switch (language) {
    case 0:
        return code == 39 || code == 136 || code == 137 ? 1 : 0;
    case 1:
        return code == 1468 || code == 2309 || code == 3411 ? 1 : 0;
    case 2:
        return code == 1125 || code == 2440 ? 1 : 0;
    default:
        return 0;
    }
}

int HorMergeTwoPartChinese(OCR_PAGE_IMAGE* image, OCR_CHAR* a, OCR_CHAR* b, char language, int mode)
{
    return mergeTwoPart(image, a, b, language, mode, true);
}

int VerMergeTwoPartChinese(OCR_PAGE_IMAGE* image, OCR_CHAR* a, OCR_CHAR* b, char language, int mode)
{
    return mergeTwoPart(image, a, b, language, mode, false);
}

// The answer is 1 whether or not anything was joined, also for a null line or a size of zero or
// less, which leave the line unchanged.
int RecheckMultiplePartsChineseInHorLine(OCR_PAGE_IMAGE* image, OCR_LINE* line, int size, int gap, char language)
{
    LineMerge{image, line, size, gap, language, true}.run();
    return 1;
}

int RecheckMultiplePartsChineseInVerLine(OCR_PAGE_IMAGE* image, OCR_LINE* line, int size, int gap, char language)
{
    LineMerge{image, line, size, gap, language, false}.run();
    return 1;
}

} // extern "C"
