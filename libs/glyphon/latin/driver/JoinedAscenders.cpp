#include "libs/glyphon/latin/driver/JoinedAscenders.h"

#include "libs/glyphon/latin/driver/JoinedLetters.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/MergedEs.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <vector>

namespace {

// Lines whose x-height is lower than this are left (as for the other cuts
// of a worn enlargement's letters).
constexpr int kLeastXHeight = 12;
// The character rises over the x-line by at least this share of the
// x-height (an ascender does by about half of it and more; a tilted line's
// m by a few pixels).
constexpr int kRiseNum = 1, kRiseDen = 2;
// It is wider than this share of the x-height: a t and an h touching are
// about one and a half x-heights wide, an h alone about one.
constexpr int kWideNum = 6, kWideDen = 5;
// Each part is at least this share of the x-height wide (a t's stem with
// its bar).
constexpr int kPartDen = 4;
// The worn set's distance within which both parts' letters must lie (as
// for the merged e's cut).
constexpr int kNearEnough = 7500;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

constexpr uint16_t kM = 'm', kN = 'n';

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }

// Whether c is read as an m or an n and stands as two ascenders joined.
bool tallAndWide(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int xh = line->x_height, xLine = line->baseline - xh;
    const int top = c->box.top - ocn::lineTopAt(line, c);
    return (c->codes[0] == kM || c->codes[0] == kN) && (xLine - top) * kRiseDen >= xh * kRiseNum &&
        widthOf(c->deskew_box) * kWideDen > xh * kWideNum;
}

// The columns c may be cut at (JoinedLetters), on the page; c's box is
// left at its ink.
std::vector<int> cutColumns(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR& c, OCN_CHAR* before)
{
    OCN_CHAR_IMAGE img{};
    std::vector<int> cuts;
    if (GetRecogCharData(page, &img, &c, before, kPageSizeMode) != 0 && img.pixels && img.bits == 8)
        cuts = ocn::joinCutColumns({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width, img.height,
                                   img.row_bytes, std::max(1, line->x_height / kPartDen));
    DUVAD_free(img.pixels);
    for (int& x : cuts)
        x += c.box.left;
    return cuts;
}

struct Cut {
    bool found = false;
    uint16_t first = 0, second = 0;
    int farther = 0;
    OCN_CHAR left{}, right{};
};

Cut bestCut(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR* c, OCN_CHAR* before, const std::vector<OCN_CHAR*>& word,
            bool knownAsRead)
{
    Cut best;
    OCN_CHAR whole = *c;
    const std::vector<int> cuts = cutColumns(page, line, whole, before);
    const OCN_RECT& b = whole.box;
    const OCN_RECT& o = whole.deskew_box;
    for (const int cut : cuts) {
        // (the cut column, the thin join, goes to neither part)
        const OCN_RECT leftBox{b.left, b.top, static_cast<int16_t>(cut - 1), b.bottom};
        const OCN_RECT leftLevelled{o.left, o.top, static_cast<int16_t>(ocn::levelledColumn(whole, cut - 1)), o.bottom};
        const OCN_RECT rightBox{static_cast<int16_t>(cut + 1), b.top, b.right, b.bottom};
        const OCN_RECT rightLevelled{static_cast<int16_t>(ocn::levelledColumn(whole, cut + 1)), o.top, o.right,
                                     o.bottom};
        const ocn::WornPart left = ocn::readWornPart(page, whole, leftBox, leftLevelled, before, nullptr);
        const ocn::WornPart right = ocn::readWornPart(page, whole, rightBox, rightLevelled, nullptr, c->next);
        if (!left.wornRead || !right.wornRead || !ocn::risesOverXLine(line, left.record) ||
            !ocn::risesOverXLine(line, right.record))
            continue;
        const auto firsts = ocn::fittingWornLetters(left.worn, true);
        const auto seconds = ocn::fittingWornLetters(right.worn, true);
        for (size_t i = 0; i < firsts.size(); ++i)
            for (size_t j = 0; j < seconds.size(); ++j) {
                const int farther = std::max(firsts[i].second, seconds[j].second);
                // (a word known as read changes only where each part's
                // nearest letter is the one the word wants)
                if (farther > kNearEnough || (knownAsRead && (i > 0 || j > 0)) ||
                    (best.found && farther >= best.farther) ||
                    !ocn::knownWord(ocn::codesOf(word, c, firsts[i].first, seconds[j].first)))
                    continue;
                best = {true, firsts[i].first, seconds[j].first, farther, left.record, right.record};
            }
    }
    return best;
}

} // namespace

namespace ocn {

void cutJoinedAscenders(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || lineImageMode(line) != 1 || !readingWornEnlargement())
        return;
    peng::WornSetScope wornSet;
    if (!wornSet.inForce())
        return;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if (!tallAndWide(line, c))
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        if (word.empty())
            continue;
        const Cut cut = bestCut(page, line, c, before, word, knownWord(codesOf(word)));
        if (!cut.found)
            continue;
        // The character keeps its components; the second letter is a
        // character of its own after it.
        OCN_CHAR* second = cutInTwo(line, c, cut.left, cut.first, cut.right, cut.second);
        if (!second)
            return;
        c = second;
    }
}

} // namespace ocn
