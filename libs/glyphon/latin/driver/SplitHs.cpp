#include "libs/glyphon/latin/driver/SplitHs.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kH = 'h';
// What the recogniser reads the stem as (with the arch's start on it), and
// the leg (with the arch's end over it).
constexpr std::u16string_view kStemReadings = u"lI1it";
constexpr std::u16string_view kLegReadings = u"ilrt17";
// Lines of a lower x-height are too coarse to show the stem and the leg.
constexpr int kLeastXHeight = 12;
// The stem rises over the x-line by at least this share of the x-height.
constexpr int kRiseNum = 1, kRiseDen = 3;
// The leg's top and both feet stand within this share of the x-height of
// the x-line and the baseline.
constexpr int kSlackDen = 5;
// At most this share of the x-height of paper stands between the pieces
// (on worn small serif type they touch or stand three pixels apart, the
// x-height 17; two letters of a word stand farther apart than that only
// when the wear thickened neither).
constexpr int kGapDen = 5;
// The two together are no wider than this share of the x-height (an h is
// about as wide as the x-height is high; an l and an r side by side are
// wider).
constexpr int kMostWidthNum = 6, kMostWidthDen = 5;
// Above the x-line, less this share of the x-height where the arch may
// rise over it, the ink lies in the left half of the image.
constexpr int kArchSlackDen = 6;
// The lower half of the x-height, its last rows (a foot serif) left out:
// on at least this share of its rows, two strokes of at least
// kLeastStroke pixels, the first from the left quarter, the last reaching
// the right quarter.
constexpr int kFootSlackDen = 6;
constexpr int kLegRowsNum = 2, kLegRowsDen = 3;
constexpr int kLeastStroke = 2;
constexpr int kQuarterDen = 4;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }

OCN_RECT unionOf(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool readsAs(std::u16string_view readings, uint16_t code)
{
    return code != 0 && readings.find(static_cast<char16_t>(code)) != std::u16string_view::npos;
}

// Whether the stem and the leg stand as an h's do on the line.
bool standAsH(const OCN_LINE* line, const OCN_CHAR* stem, const OCN_CHAR* leg)
{
    const int xh = line->x_height, slack = xh / kSlackDen;
    const int stemTop = ocn::lineTopAt(line, stem), legTop = ocn::lineTopAt(line, leg);
    const int xLine = line->baseline - xh;
    const int stemRise = xLine - (stem->box.top - stemTop), legTopRow = leg->box.top - legTop;
    const int stemFoot = stem->box.bottom - stemTop, legFoot = leg->box.bottom - legTop;
    const OCN_RECT both = unionOf(stem->box, leg->box);
    return stemRise * kRiseDen >= xh * kRiseNum && std::abs(stemFoot - (line->baseline - 1)) <= slack &&
        legTopRow >= xLine - slack && std::abs(legFoot - (line->baseline - 1)) <= slack &&
        heightOf(leg->box) * kQuarterDen >= xh * (kQuarterDen - 1) &&
        leg->deskew_box.left - stem->deskew_box.right - 1 <= xh / kGapDen &&
        (both.right - both.left + 1) * kMostWidthDen <= xh * kMostWidthNum;
}

// The word of c with c and its next character read as one h.
std::vector<uint16_t> wordWithH(const std::vector<OCN_CHAR*>& word, const OCN_CHAR* c)
{
    std::vector<uint16_t> codes;
    for (size_t k = 0; k < word.size(); ++k) {
        if (k > 0 && word[k - 1] == c)
            continue;
        codes.push_back(word[k] == c ? kH : word[k]->codes[0]);
    }
    return codes;
}

// The pair read together, its image made from both characters' ink.
OCN_CHAR joinedOf(OCN_CHAR* stem, OCN_CHAR* leg)
{
    OCN_CHAR joined = *stem;
    joined.box = unionOf(stem->box, leg->box);
    joined.deskew_box = unionOf(stem->deskew_box, leg->deskew_box);
    joined.overlap = stem->overlap || leg->overlap;
    joined.next = leg->next;
    return joined;
}

bool imageShowsH(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR* stem, OCN_CHAR* leg)
{
    const std::array<OCN_CHAR*, 2> run{stem, leg};
    ocn::ChainedComponents chain(run);
    OCN_CHAR joined = joinedOf(stem, leg);
    joined.cpnt_list = chain.head();
    const int xLinePage = ocn::lineTopAt(line, stem) + line->baseline - line->x_height;
    OCN_CHAR_IMAGE img{};
    bool shows = false;
    // (the image's making leaves the record's box at its ink)
    if (GetRecogCharData(page, &img, &joined, nullptr, kPageSizeMode) != 0 && img.pixels && img.bits == 8)
        shows = ocn::showsSplitH({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width, img.height,
                                 img.row_bytes, xLinePage - joined.box.top, line->x_height);
    DUVAD_free(img.pixels);
    return shows;
}

} // namespace

namespace ocn {

bool showsSplitH(std::span<const uint8_t> pixels, int width, int height, int rowBytes, int xLine, int xHeight)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found || xHeight <= 0)
        return false;
    const InkBox box = *found;
    const int w = box.right - box.left + 1, quarter = w / kQuarterDen;
    if (quarter < 1)
        return false;
    auto inked = [&](int r, int c) { return pixels[static_cast<size_t>(r) * rowBytes + c] != 0; };
    // Above the x-line: the stem alone, in the left half.
    const int archTop = std::min(box.bottom + 1, xLine - xHeight / kArchSlackDen);
    if (archTop <= box.top)
        return false;
    for (int r = box.top; r < archTop; ++r)
        for (int c = box.left + (w + 1) / 2; c <= box.right; ++c)
            if (inked(r, c))
                return false;
    // The lower half of the x-height: the stem and the leg.
    const int from = std::max(box.top, xLine + xHeight / 2),
              to = std::min(box.bottom, xLine + xHeight - 1 - xHeight / kFootSlackDen);
    int rows = 0, legRows = 0;
    for (int r = from; r <= to; ++r, ++rows) {
        int first = -1, last = -1, strokes = 0, run = 0;
        for (int c = box.left; c <= box.right + 1; ++c) {
            if (c <= box.right && inked(r, c)) {
                ++run;
                continue;
            }
            if (run >= kLeastStroke) {
                ++strokes;
                first = first < 0 ? c - run : first;
                last = c - 1;
            }
            run = 0;
        }
        legRows += strokes >= 2 && first - box.left < quarter && box.right - last < quarter;
    }
    return rows > 0 && legRows * kLegRowsDen >= rows * kLegRowsNum;
}

void readSplitHs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight)
        return;
    for (OCN_CHAR* c = line->char_list; c && c->next; c = c->next) {
        OCN_CHAR* leg = c->next;
        if (!readsAs(kStemReadings, c->codes[0]) || !readsAs(kLegReadings, leg->codes[0]) || !standAsH(line, c, leg))
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        if (std::find(word.begin(), word.end(), leg) == word.end() || knownWord(codesOf(word)) ||
            !knownWord(wordWithH(word, c)) || !imageShowsH(page, line, c, leg))
            continue;
        OCN_CHAR joined = joinedOf(c, leg);
        std::fill(std::begin(joined.codes), std::end(joined.codes), uint16_t{0});
        joined.codes[0] = kH;
        const std::array<OCN_CHAR*, 2> run{c, leg};
        joinRun(line, run, joined);
    }
}

} // namespace ocn
