#include "libs/glyphon/latin/driver/PartedEs.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr uint16_t kC = 'c', kE = 'e', kBlank = ' ';
// Inside a word a C or a G no taller than this share of the line's small
// letters' middle height is a small letter the recogniser read by its shape.
constexpr uint16_t kCapitalC = 'C', kCapitalG = 'G';
constexpr int kSmallHeightNum = 23, kSmallHeightDen = 20;
// The parted top right of a worn e's bowl comes down at least this share of
// the ink's height (on worn small serif type eight rows and more of
// nineteen); a c's terminal, even where the wear parts it from the top,
// hangs a quarter of the way down.
constexpr double kPartedReach = 0.4;
// The stroke starts in the ink's top rows (this share of its height) and
// stands in the right half of its columns.
constexpr int kTopRowsDen = 5;
constexpr int kRightHalfDen = 2;
// Images of fewer rows are too coarse to tell a parted stroke from a rough
// edge (small type set at 200 dpi gives them).
constexpr int kLeastRows = 14;
// The line's letters of x-height give its small letters' height; fewer
// give no measure.
constexpr size_t kLeastSmallLetters = 5;
// The bar's stub the wear left beside the e is a small mark (at most this
// share of the x-height wide and high) whose box starts inside the e's or
// at most kStubGapDen-th of the x-height right of it, in the upper part of
// the x-height.
constexpr int kStubSizeNum = 3, kStubSizeDen = 5;
constexpr int kStubGapDen = 8;
// Words end at a blank or at a gap of more than this share of the
// x-height.
constexpr int kWordGapNum = 1, kWordGapDen = 3;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }
int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }

bool letterCode(uint16_t code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

OCN_RECT unionOf(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

int xHeightOf(const OCN_LINE* line)
{
    std::vector<int> heights;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (ocn::xHeightLetter(c->codes[0]))
            heights.push_back(heightOf(c->box));
    return heights.size() < kLeastSmallLetters ? 0 : ocn::middleOf(heights);
}

// Whether c, read as a capital C or G inside a word, stands no taller than
// the line's small letters: the recogniser reads what is left of a worn e
// so too, by its shape alone.
bool smallShapedCapital(const OCN_CHAR* c, int xHeight)
{
    return (c->codes[0] == kCapitalC || c->codes[0] == kCapitalG) &&
           heightOf(c->box) * kSmallHeightDen <= xHeight * kSmallHeightNum;
}

// Whether the image of c shows the parted top right of an e's bowl.
bool partedAsE(OCN_IMAGE* page, OCN_CHAR* c, OCN_CHAR* before)
{
    OCN_CHAR record = *c;
    record.next = nullptr;
    OCN_CHAR_IMAGE img{};
    bool parted = false;
    if (GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8 && img.pixels &&
        img.height >= kLeastRows && img.width > 0 && img.row_bytes >= img.width)
        parted = ocn::partedTopReach({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width,
                                     img.height, img.row_bytes) >= kPartedReach;
    DUVAD_free(img.pixels);
    return parted;
}

// Whether k, right after the e in c's place, is the stub of its bar: a
// small mark or an unread speck in the upper part of the x-height, inside
// the e's box or just right of it.
bool barStub(const OCN_CHAR* c, const OCN_CHAR* k, int xHeight)
{
    if (!k || k->codes[0] == kBlank || letterCode(k->codes[0]) || (k->codes[0] >= '0' && k->codes[0] <= '9'))
        return false;
    const int most = xHeight * kStubSizeNum / kStubSizeDen;
    const int middle = (c->box.top + c->box.bottom) / 2;
    return widthOf(k->box) <= most && heightOf(k->box) <= most && k->box.left > c->box.left &&
           k->box.left - c->box.right - 1 <= xHeight / kStubGapDen && k->box.top < middle;
}

} // namespace

namespace ocn {

double partedTopReach(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    if (width <= 0 || height <= 0 || rowBytes < width ||
        pixels.size() < static_cast<size_t>(rowBytes) * (height - 1) + static_cast<size_t>(width))
        return 0;
    const InkBox box = inkBoxOf(pixels, width, height, rowBytes);
    if (box.right < box.left)
        return 0;
    const int inkHeight = box.bottom - box.top + 1, inkWidth = box.right - box.left + 1;
    // The ink's strokes (eight-connected), each pixel labelled with its own.
    std::vector<int> label(static_cast<size_t>(width) * height, -1);
    struct Extent {
        int left, top, right, bottom;
    };
    std::vector<Extent> extents;
    std::vector<int> stack;
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(r) * width + x;
            if (!pixels[static_cast<size_t>(r) * rowBytes + x] || label[at] >= 0)
                continue;
            const int id = static_cast<int>(extents.size());
            Extent e{x, r, x, r};
            label[at] = id;
            stack.assign(1, static_cast<int>(at));
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                const int py = p / width, px = p % width;
                e = {std::min(e.left, px), std::min(e.top, py), std::max(e.right, px), std::max(e.bottom, py)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int ny = py + dy, nx = px + dx;
                        if (ny < 0 || ny >= height || nx < 0 || nx >= width)
                            continue;
                        const size_t n = static_cast<size_t>(ny) * width + nx;
                        if (pixels[static_cast<size_t>(ny) * rowBytes + nx] && label[n] < 0) {
                            label[n] = id;
                            stack.push_back(static_cast<int>(n));
                        }
                    }
            }
            extents.push_back(e);
        }
    // The left side's stroke is the one that holds the ink's leftmost column.
    int leftStroke = -1;
    for (int r = box.top; r <= box.bottom && leftStroke < 0; ++r)
        if (pixels[static_cast<size_t>(r) * rowBytes + box.left])
            leftStroke = label[static_cast<size_t>(r) * width + box.left];
    const int middle = box.left + inkWidth / kRightHalfDen;
    double reach = 0;
    for (int id = 0; id < static_cast<int>(extents.size()); ++id) {
        const Extent& e = extents[static_cast<size_t>(id)];
        if (id == leftStroke || e.left < middle || (e.top - box.top) * kTopRowsDen > inkHeight)
            continue;
        reach = std::max(reach, static_cast<double>(e.bottom - box.top + 1) / inkHeight);
    }
    return reach;
}

void readPartedEs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height <= 0 || readingWornEnlargement())
        return;
    // (a short line's own x-height where it has too few letters to measure)
    const int measured = xHeightOf(line), xHeight = measured > 0 ? measured : line->x_height;
    const int wordGap = line->x_height * kWordGapNum / kWordGapDen;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* start = line->char_list; start;) {
        // the word from start: up to a blank or a word space
        std::vector<OCN_CHAR*> word;
        OCN_CHAR* end = start;
        for (; end && end->codes[0] != kBlank; end = end->next) {
            if (!word.empty() && end->deskew_box.left - word.back()->deskew_box.right - 1 > wordGap)
                break;
            word.push_back(end);
        }
        if (word.empty()) { // a blank
            before = start;
            start = start->next;
            continue;
        }
        for (size_t k = 0; k < word.size(); ++k) {
            OCN_CHAR* c = word[k];
            if (!(c->codes[0] == kC || (k > 0 && smallShapedCapital(c, xHeight))) ||
                !partedAsE(page, c, k ? word[k - 1] : before))
                continue;
            const bool stub = k + 1 < word.size() && barStub(c, word[k + 1], xHeight);
            // (the word as read and with the e, the stub left out of both)
            std::vector<uint16_t> asRead, asE;
            for (size_t j = 0; j < word.size(); ++j)
                if (!(stub && j == k + 1)) {
                    asRead.push_back(word[j]->codes[0]);
                    asE.push_back(j == k ? kE : word[j]->codes[0]);
                }
            if (knownWord(asRead) && !knownWord(asE))
                continue;
            if (stub) {
                OCN_CHAR joined = *c;
                joined.box = unionOf(c->box, word[k + 1]->box);
                joined.deskew_box = unionOf(c->deskew_box, word[k + 1]->deskew_box);
                joined.overlap = c->overlap || word[k + 1]->overlap;
                const std::array<OCN_CHAR*, 2> run{c, word[k + 1]};
                joinRun(line, run, joined);
                word.erase(word.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            }
            // the e first, the c after it, the other readings kept behind
            // them
            readFirstAs(c, kE);
        }
        before = word.back();
        start = end;
    }
}

} // namespace ocn
