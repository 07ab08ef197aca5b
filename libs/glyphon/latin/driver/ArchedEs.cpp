#include "libs/glyphon/latin/driver/ArchedEs.h"

#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/MergedEs.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {

// Lines whose x-height is lower than this are left: an arch of a few pixels
// cut off a wide character is no letter part the worn set can read.
constexpr int kLeastXHeight = 12;
// What the recogniser reads an h's stem standing alone as.
constexpr std::u16string_view kStemReadings = u"lI1i|]";
// The stem is no wider than this share of the x-height (a stem with the
// start of the arch on it; an n or an o is wider).
constexpr int kStemWidthNum = 3, kStemWidthDen = 5;
// At most this share of the x-height of paper stands between the stem and
// the character after it (the wear's gap is a pixel or two; a word space
// is half the x-height).
constexpr int kGapDen = 5;
// The character after the stem is wider than the line's e's by at least
// this share of the x-height: an h's leg with the end of the arch over it
// is about a quarter of the x-height wide, and a wide e by itself is no
// wider than that beyond its fellows.
constexpr int kLegDen = 4;
// Cuts are tried this many columns either side of an e's width left of the
// character's right side, and leave at least this share of the x-height of
// it left of the cut (the leg).
constexpr int kCutReach = 3;
constexpr int kLeastLegDen = 5;
// The worn set's distance within which both parts' letters must lie (as
// for the merged e's cut).
constexpr int kNearEnough = 7500;

constexpr uint16_t kE = 'e';

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }

OCN_RECT unionOf(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool stemReading(uint16_t code)
{
    return code != 0 && kStemReadings.find(static_cast<char16_t>(code)) != std::u16string_view::npos;
}

// Whether c is an h's stem and `arch` the arch with the e after it, as
// they stand on the line.
bool stemBeforeArch(const OCN_LINE* line, const OCN_CHAR* stem, const OCN_CHAR* arch, int eWidth)
{
    const int xh = line->x_height;
    return stemReading(stem->codes[0]) && ocn::risesOverXLine(line, *stem) &&
        widthOf(stem->deskew_box) * kStemWidthDen <= xh * kStemWidthNum && arch->codes[0] != ' ' &&
        !ocn::risesOverXLine(line, *arch) && arch->deskew_box.left - stem->deskew_box.right - 1 <= xh / kGapDen &&
        (widthOf(arch->deskew_box) - eWidth) * kLegDen >= xh;
}

// The codes of the word with the stem read as `letter` and the arch as an e.
std::vector<uint16_t> wordWith(const std::vector<OCN_CHAR*>& word, const OCN_CHAR* stem, const OCN_CHAR* arch,
                               uint16_t letter)
{
    std::vector<uint16_t> codes;
    for (const OCN_CHAR* k : word)
        codes.push_back(k == stem ? letter : k == arch ? kE : k->codes[0]);
    return codes;
}

// The best cut: the stem's letter with the part left of it, both parts'
// records and the farther part's distance.
struct Cut {
    bool found = false;
    uint16_t letter = 0;
    int farther = 0;
    OCN_CHAR left{}, right{};
};

Cut bestCut(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR* stem, OCN_CHAR* arch, OCN_CHAR* before,
            const std::vector<OCN_CHAR*>& word, int eWidth, bool knownAsRead)
{
    Cut best;
    const OCN_RECT& b = arch->box;
    const OCN_RECT& o = arch->deskew_box;
    const int eLeft = b.right - eWidth + 1;
    const int leg = std::max(1, line->x_height / kLeastLegDen);
    for (int cut = eLeft - kCutReach; cut <= eLeft + kCutReach; ++cut) {
        if (cut < b.left + leg || cut > b.right + 1 - leg)
            continue;
        ocn::WornPart left;
        {
            // (the stem and the arch are read as one image: their
            // components chained, the ink right of the cut left out)
            const std::array<OCN_CHAR*, 2> pair{stem, arch};
            ocn::ChainedComponents chain(pair);
            OCN_CHAR base = *stem;
            base.cpnt_list = chain.head();
            base.overlap = stem->overlap || arch->overlap;
            const OCN_RECT box = unionOf(stem->box, {b.left, b.top, static_cast<int16_t>(cut - 1), b.bottom});
            const OCN_RECT levelled = unionOf(
                stem->deskew_box, {o.left, o.top, static_cast<int16_t>(ocn::levelledColumn(*arch, cut - 1)), o.bottom});
            left = ocn::readWornPart(page, base, box, levelled, before, nullptr);
        }
        if (!left.wornRead)
            continue;
        const OCN_RECT rightBox{static_cast<int16_t>(cut), b.top, b.right, b.bottom};
        const OCN_RECT rightLevelled{static_cast<int16_t>(ocn::levelledColumn(*arch, cut)), o.top, o.right, o.bottom};
        const ocn::WornPart right = ocn::readWornPart(page, *arch, rightBox, rightLevelled, nullptr, arch->next);
        const int eDistance = right.wornRead ? ocn::wornEDistance(right.worn) : PENG_NO_DISTANCE;
        if (eDistance > kNearEnough)
            continue;
        const auto letters = ocn::fittingWornLetters(left.worn, true);
        const auto known = std::find_if(letters.begin(), letters.end(), [&](const auto& l) {
            return l.second <= kNearEnough && ocn::knownWord(wordWith(word, stem, arch, l.first));
        });
        if (known == letters.end())
            continue;
        // (a word known as read changes only where each part's nearest
        // letter is the one the word wants)
        const auto eShaped = ocn::fittingWornLetters(right.worn, false);
        if (knownAsRead && (known != letters.begin() || eShaped.empty() || eShaped.front().first != kE))
            continue;
        const int farther = std::max(known->second, eDistance);
        if (best.found && farther >= best.farther)
            continue;
        best = {true, known->first, farther, left.record, right.record};
    }
    return best;
}

} // namespace

namespace ocn {

void joinStemsToArchedEs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || lineImageMode(line) != 1 || !readingWornEnlargement())
        return;
    peng::WornSetScope wornSet;
    if (!wornSet.inForce())
        return;
    const int eWidth = eWidthOf(line);
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* stem = line->char_list; stem && stem->next; before = stem, stem = stem->next) {
        OCN_CHAR* arch = stem->next;
        if (!stemBeforeArch(line, stem, arch, eWidth))
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, stem);
        if (std::find(word.begin(), word.end(), arch) == word.end())
            continue;
        const Cut cut = bestCut(page, line, stem, arch, before, word, eWidth, knownWord(codesOf(word)));
        if (!cut.found)
            continue;
        OCN_CHAR* e = ocn_char_alloc();
        if (!e)
            return;
        *e = cut.right;
        readAs(e, kE);
        e->overlap = 0;
        OCN_CHAR joined = cut.left;
        readAs(&joined, cut.letter);
        const std::array<OCN_CHAR*, 2> run{stem, arch};
        joinRun(line, run, joined);
        e->next = stem->next;
        stem->next = e;
        ++line->char_count;
        stem = e;
    }
}

} // namespace ocn
