#include "libs/glyphon/latin/driver/PartedEs.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"

#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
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
bool digitCode(uint16_t code) { return code >= '0' && code <= '9'; }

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
    if (!k || k->codes[0] == kBlank || letterCode(k->codes[0]) || digitCode(k->codes[0]))
        return false;
    const int most = xHeight * kStubSizeNum / kStubSizeDen;
    const int middle = (c->box.top + c->box.bottom) / 2;
    return widthOf(k->box) <= most && heightOf(k->box) <= most && k->box.left > c->box.left &&
           k->box.left - c->box.right - 1 <= xHeight / kStubGapDen && k->box.top < middle;
}

// The e's loose stroke the segmenter grouped with the next letter stands at
// the left of that character's image: ink in its top rows that ends above
// this share of the ink's height, in at most this share of its columns.
// The columns from there to the letter are tried as cuts, the nearest
// first; what is right of the cut is read again.
constexpr int kStrokeEndNum = 3, kStrokeEndDen = 5;
constexpr int kStrokeWidthDen = 2;
// The template set's nearest readings of the rest taken.
constexpr size_t kTemplateReadings = 3;

// The reading (a small letter) of piece's image cut where the stroke of the
// e before it ends, that makes word (with it at `at`) one the dictionary
// knows; 0 when no cut makes it one. The ink in the columns of the e's own
// box is the e's.
uint16_t readWithoutStroke(OCN_IMAGE* page, OCN_LINE* line, const OCN_CHAR& piece, OCN_CHAR* before,
                           std::vector<uint16_t> word, size_t at)
{
    OCN_CHAR record = piece;
    record.next = nullptr;
    OCN_CHAR_IMAGE img{};
    uint16_t code = 0;
    std::optional<ocn::InkBox> inked;
    if (GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8 && img.pixels &&
        img.height >= kLeastRows)
        inked = ocn::inkedBoxOf({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width,
                                img.height, img.row_bytes);
    if (inked) {
        const int rb = img.row_bytes;
        std::span<const uint8_t> px(img.pixels, static_cast<size_t>(rb) * img.height);
        const ocn::InkBox box = *inked;
        const int inkHeight = box.bottom - box.top + 1, inkWidth = box.right - box.left + 1;
        const int lowest = box.top + inkHeight * kStrokeEndNum / kStrokeEndDen;
        const int eColumns = before ? before->box.right - piece.box.left + 1 : 0;
        for (int cut = box.left + 1; cut <= box.left + inkWidth / kStrokeWidthDen && !code; ++cut) {
            // (the stroke: no ink left of the cut below its end, and ink in
            // the top rows)
            bool low = false, high = false;
            for (int r = box.top; r <= box.bottom; ++r)
                for (int x = box.left; x < cut; ++x)
                    if (px[static_cast<size_t>(r) * rb + x]) {
                        low = low || (r > lowest && x >= eColumns);
                        high = high || (r - box.top) * kTopRowsDen <= inkHeight;
                    }
            if (low)
                break;
            if (!high)
                continue;
            // (the rest read again from the page in its own box)
            OCN_CHAR rest = piece;
            rest.next = nullptr;
            rest.box.left += cut;
            rest.deskew_box.left += cut;
            std::fill(std::begin(rest.codes), std::end(rest.codes), 0);
            OCN_CHAR_IMAGE part{};
            bool one = false;
            if (GetRecogCharData(page, &part, &rest, before, kPageSizeMode) != 0 && part.width > 1 &&
                part.height > 1) {
                const int16_t metrics[3] = {line->x_height, line->cap_height, line->baseline};
                rest.next = nullptr;
                FRE_RecogChar(&part, &rest, before ? before->codes[0] : kBlank, metrics,
                              ocn::lineTopAt(line, &rest), 1);
                one = rest.next == nullptr;
                OCN_ResetCharList(&rest.next);
                rest.next = nullptr;
                // (a worn s the structural rules refuse the template set
                // still finds nearest an s)
                peng::DigitOpinion op;
                if (one && !letterCode(rest.codes[0]) && part.bits == 8 && ocn::templateOpinionOf(part, op)) {
                    std::fill(std::begin(rest.codes), std::end(rest.codes), 0);
                    for (size_t k = 0, q = 0; k < op.rankedCount && k < kTemplateReadings; ++k)
                        rest.codes[q++] = unitowlower(static_cast<uint16_t>(op.ranked[k].code));
                }
            }
            DUVAD_free(part.pixels);
            if (!one)
                continue;
            for (int k = 0; k < OCN_CODE_COUNT && rest.codes[k] && !code; ++k) {
                uint16_t q = rest.codes[k];
                if (q < 'a' || q > 'z')
                    continue;
                // (the rest an e whose own top right the wear parted, read
                // as a c)
                if (q == kC && partedAsE(page, &rest, before))
                    q = kE;
                word[at] = q;
                if (ocn::knownWord(word))
                    code = q;
            }
        }
    }
    DUVAD_free(img.pixels);
    return code;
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
        // The loose top right of a worn e's bowl the segmenter grouped
        // with the letter after it leaves that letter unread or read as a
        // mark ("cottage@"); read without it, where the word is then one
        // the dictionary knows. Where it went with that letter's left side
        // alone, the rest of the letter a mark or unread after it
        // ("PeY@ple", "stev'p"), the two are read as one without it.
        for (size_t k = 0; k + 1 < word.size(); ++k) {
            OCN_CHAR* e = word[k];
            OCN_CHAR* n = word[k + 1];
            OCN_CHAR* m = k + 2 < word.size() ? word[k + 2] : nullptr;
            const bool alone = !(n->codes[0] >= 'a' && n->codes[0] <= 'z' && n->codes[0] != kC);
            // (n starts inside the e's box: the stroke went with it)
            const bool split = m && n->box.left <= e->box.right && !letterCode(m->codes[0]) && !digitCode(m->codes[0]);
            if (e->codes[0] != kE || (!alone && !split))
                continue;
            std::vector<uint16_t> asRead;
            for (const OCN_CHAR* w : word)
                asRead.push_back(w->codes[0]);
            if (knownWord(asRead))
                continue;
            if (const uint16_t code = alone ? readWithoutStroke(page, line, *n, e, asRead, k + 1) : 0) {
                readFirstAs(n, code);
                continue;
            }
            if (!split)
                continue;
            OCN_CHAR pair = *n;
            pair.box = unionOf(n->box, m->box);
            pair.deskew_box = unionOf(n->deskew_box, m->deskew_box);
            std::vector<uint16_t> asPair = asRead;
            asPair.erase(asPair.begin() + static_cast<std::ptrdiff_t>(k) + 2);
            const uint16_t code = readWithoutStroke(page, line, pair, e, asPair, k + 1);
            if (!code)
                continue;
            pair.overlap = n->overlap || m->overlap;
            const std::array<OCN_CHAR*, 2> run{n, m};
            joinRun(line, run, pair);
            word.erase(word.begin() + static_cast<std::ptrdiff_t>(k) + 2);
            readFirstAs(n, code);
        }
        before = word.back();
        start = end;
    }
}

} // namespace ocn
