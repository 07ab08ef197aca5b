#include "libs/glyphon/api/PageLoader.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/PageMemory.h"
#include "libs/glyphon/Kernel/preprocess/Binarizer.h"
#include "libs/glyphon/Kernel/preprocess/BitPageWear.h"
#include "libs/glyphon/Kernel/preprocess/GreyLevelsAsDoubles.h"
#include "libs/glyphon/api/BmpReader.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/TwoLevelPage.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/zelaccel/ZelAccel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Page rows are written whole by the loaders: a resize leaves their bytes
// as they come instead of clearing tens of megabytes first, and they live in
// page blocks.
using PageBytes = std::vector<uint8_t, glyphon::PageRowAllocator<uint8_t>>;

// The source rows behind a page's raw bank. They are released only after
// that bank is freed, so the bank never reads freed memory.
struct PageRows {
    PAGEINFO* page = nullptr;
    int rawHandle = 0;
    PageBytes rows;
};
PageRows heldRows;

// The one-bit page found under the blur of the last grey page loaded while
// the deskew entry keeps it (OCR_KeepBlurredOneBit): the entry turns that
// page, and finding it again under the same grey costs the page's deblur a
// second time.
struct KeptOneBit {
    bool keeping = false;
    int width = 0, height = 0;
    OCR_BLURRED_ONE_BIT found{};
    std::vector<uint8_t> bits;  // empty: none kept
    // The same page before its specks were cleared and its strokes mended:
    // the turn carries a rough page's pixels back as they were found.
    std::vector<uint8_t> asFound;
};
KeptOneBit keptOneBit;

// The one-bit page the deskew entry's turn blurred into the grey page it
// made, beside that grey row for row: the reading that follows loads that
// grey back from the entry's file, and deblurring it would cost the page's
// deblur once more to find this very page. Taken only for grey rows that
// are these, byte for byte, that the judge finds blurred as they were made
// (isTurnedGrey): a file changed since, or saved in a lossy format, is read
// afresh.
struct TurnedOneBit {
    int width = 0, height = 0;
    OCR_BLURRED_ONE_BIT blurredAs{};
    std::vector<uint8_t> ink;  // packed, (width + 7) / 8 bytes a row, 1 ink; empty: none noted
    std::vector<uint8_t, glyphon::PageRowAllocator<uint8_t>> grey;  // width bytes a row
};
TurnedOneBit turnedOneBit;
// Whether the page last loaded was stored as the page a turn noted
// (OCR_LoadedTurnedOneBit).
bool loadedAsTurned = false;

uint16_t pageResolution(int dpi) { return static_cast<uint16_t>(dpi <= 300 ? 300 : dpi); }
// The resolution the file gave, kept beside the raised one for the readers
// that bring a coarse page to their own (0 when the file gave none).
uint16_t scanResolution(int dpi) { return static_cast<uint16_t>(std::clamp(dpi, 0, 65535)); }

// Complements the pixels of 1-bit rows when asked and clears the bits past
// the width. Black is 1 in the engine: padding complemented with the pixels
// would turn into a black band down the right edge of every page whose width
// is not a multiple of 32, and the page would read as one blob.
void keepPixelsOnly(PageBytes& rows, int rowBytes, int height, int width, bool invert)
{
    const int fullBytes = width / 8;
    const auto lastMask = static_cast<uint8_t>(0xFF00 >> (width % 8));  // the pixels of a partial last byte
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + static_cast<size_t>(y) * rowBytes;
        if (invert)
            for (int i = 0; i < std::min(rowBytes, (width + 7) / 8); ++i)
                row[i] = static_cast<uint8_t>(~row[i]);
        if (fullBytes < rowBytes) {
            row[fullBytes] &= lastMask;
            std::fill(row + fullBytes + 1, row + rowBytes, uint8_t{0});
        }
    }
}

// Specks of a one-bit page: black components of one or two pixels with no
// other black pixel around them, and single white pixels inside ink. A
// scanner leaves them by the thousand on a dusty or noisy page; each would
// become a component of its own that joins columns and lines and multiplies
// the time of the layout, while no character at any usable resolution is
// that small (a period at 6 pt and 150 dpi covers about 3 x 3 pixels). The
// grey road clears the single pixels when it binarizes; this clears the same
// and the pairs on pages that arrive as one bit. Decided on the page as it
// was, then applied; pixels off the page count as white.
//
// Decided 64 pixels at a time: each row as 64-bit words (leftmost pixel in
// the top bit), its eight neighbours as shifted words of the rows above,
// beside and below, counted bit by bit into none / exactly one / all eight.
namespace specks {

using Word = uint64_t;

// Eight bytes of a row as a word, the first in the top bits, and back.
constexpr bool kWordsByBytes = std::endian::native == std::endian::little || std::endian::native == std::endian::big;
inline Word wordOfBytes(const uint8_t* at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}
inline void storeWordAsBytes(uint8_t* at, Word word)
{
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    std::memcpy(at, &word, sizeof word);
}

// A row's bytes as its words (a last word's bytes past the row zero).
void wordsOfRow(const uint8_t* row, int rowBytes, Word* out, size_t words)
{
    size_t i = 0;
    if constexpr (kWordsByBytes)
        for (; 8 * (i + 1) <= static_cast<size_t>(rowBytes) && i < words; ++i)
            out[i] = wordOfBytes(row + 8 * i);
    std::fill(out + i, out + words, Word{0});
    for (int b = static_cast<int>(8 * i); b < rowBytes; ++b)
        out[static_cast<size_t>(b / 8)] |= Word{row[b]} << (56 - 8 * (b % 8));
}

// Each byte of a row joined with its bits of the words by `join` (a bitwise
// operation, worked on eight bytes at once as on one).
template <class Join>
void joinWordsIntoRow(uint8_t* row, int rowBytes, const Word* words, Join join)
{
    int b = 0;
    if constexpr (kWordsByBytes)
        for (; b + 8 <= rowBytes; b += 8)
            storeWordAsBytes(row + b, join(wordOfBytes(row + b), words[static_cast<size_t>(b / 8)]));
    for (; b < rowBytes; ++b)
        row[b] = static_cast<uint8_t>(join(Word{row[b]}, words[static_cast<size_t>(b / 8)] >> (56 - 8 * (b % 8))));
}

// The words of row y (zero past the page's width and off the page).
void loadRow(const PageBytes& rows, int rowBytes, int height, int y, Word* out, size_t words)
{
    if (y < 0 || y >= height) {
        std::fill(out, out + words, Word{0});
        return;
    }
    wordsOfRow(rows.data() + static_cast<size_t>(y) * rowBytes, rowBytes, out, words);
}

// Pixel x - 1 (left) and x + 1 (right) of a row of n words moved to pixel x's bit.
Word fromLeft(const Word* r, size_t i) { return r[i] >> 1 | (i ? r[i - 1] << 63 : 0); }
Word fromRight(const Word* r, size_t i, size_t n) { return r[i] << 1 | (i + 1 < n ? r[i + 1] >> 63 : 0); }
// Counts a word of row `mid` (its neighbours' pixels moved to each pixel's
// bit; `inside` the page's pixels): its edge pixels, ink with paper on a
// side, and its notches, paper with ink on three sides. Gives its paper.
inline Word countNotches(Word mid, Word left, Word right, Word up, Word down, Word inside, uint64_t& notches,
                         uint64_t& edge)
{
    const Word white = ~mid & inside;
    const Word threeSides = (left & right & (up | down)) | (up & down & (left | right));
    // Counted only where there are some: most words of a page are paper,
    // and a count of bits may be a call.
    if (const Word notched = white & threeSides)
        notches += static_cast<uint64_t>(std::popcount(notched));
    if (const Word edges = mid & ~(left & right & up & down))
        edge += static_cast<uint64_t>(std::popcount(edges));
    return white;
}

// Pixel x - 2 and x + 2 moved to pixel x's bit.
Word twoFromLeft(const Word* r, size_t i) { return r[i] >> 2 | (i ? r[i - 1] << 62 : 0); }
Word twoFromRight(const Word* r, size_t i, size_t n) { return r[i] << 2 | (i + 1 < n ? r[i + 1] >> 62 : 0); }

// Per pixel of row `mid`: no black neighbour, exactly one, all eight.
struct Counts {
    Word none, one, all;
};
Counts countNeighbours(const Word* above, const Word* mid, const Word* below, size_t i, size_t n)
{
    const Word planes[8] = {fromLeft(above, i), above[i], fromRight(above, i, n), fromLeft(mid, i),
                            fromRight(mid, i, n), fromLeft(below, i), below[i], fromRight(below, i, n)};
    Word any = 0, odd = 0, twoOrMore = 0, all = ~Word{0};
    for (Word p : planes) {
        twoOrMore |= odd & p;
        odd ^= p;
        any |= p;
        all &= p;
    }
    return {~any, odd & ~twoOrMore, all};
}

} // namespace specks

void removeSpecks(PageBytes& rows, int rowBytes, int height, int width)
{
    using namespace specks;
    if (width < 1 || height < 1 || rowBytes < 1)
        return;
    const size_t n = static_cast<size_t>(rowBytes + 7) / 8;
    auto bitOf = [](int x) { return Word{1} << (63 - x % 64); };
    // The page's pixels (the bits past the width are white), and the
    // columns away from the left and right edges, where holes are filled.
    std::vector<Word> inside(n, 0), innerColumns(n, 0);
    for (int x = 0; x < width; ++x) {
        inside[static_cast<size_t>(x / 64)] |= bitOf(x);
        if (x > 0 && x < width - 1)
            innerColumns[static_cast<size_t>(x / 64)] |= bitOf(x);
    }
    // Black pixels with exactly one black neighbour, every row; the flips:
    // lone pixels, white pixels with eight black neighbours, then pairs.
    std::vector<Word> onlyOne(static_cast<size_t>(height + 2) * n, 0);  // a white row above and below
    std::vector<Word> flips(static_cast<size_t>(height) * n, 0);
    std::vector<Word> window(3 * n);
    Word* above = window.data();
    Word* mid = above + n;
    Word* below = mid + n;
    loadRow(rows, rowBytes, height, -1, above, n);
    loadRow(rows, rowBytes, height, 0, mid, n);
    for (int y = 0; y < height; ++y) {
        loadRow(rows, rowBytes, height, y + 1, below, n);
        const bool innerRow = y > 0 && y < height - 1;
        Word* one = onlyOne.data() + static_cast<size_t>(y + 1) * n;
        Word* flip = flips.data() + static_cast<size_t>(y) * n;
        for (size_t i = 0; i < n; ++i) {
            const Word black = mid[i] & inside[i];
            const Counts c = countNeighbours(above, mid, below, i, n);
            one[i] = black & c.one;
            flip[i] = (black & c.none) | (innerRow ? ~mid[i] & innerColumns[i] & c.all : 0);
        }
        Word* oldest = above;
        above = mid;
        mid = below;
        below = oldest;
    }
    for (int y = 0; y < height; ++y) {
        const Word* up = onlyOne.data() + static_cast<size_t>(y) * n;
        const Word* here = up + n;
        const Word* down = here + n;
        Word* flip = flips.data() + static_cast<size_t>(y) * n;
        for (size_t i = 0; i < n; ++i) {
            // Its one black neighbour has only it: a pair alone.
            const Word partner = fromLeft(up, i) | up[i] | fromRight(up, i, n) | fromLeft(here, i) |
                                 fromRight(here, i, n) | fromLeft(down, i) | down[i] | fromRight(down, i, n);
            flip[i] |= here[i] & partner;
        }
        joinWordsIntoRow(rows.data() + static_cast<size_t>(y) * rowBytes, rowBytes, flip,
                         [](Word bytes, Word bits) { return bytes ^ bits; });
    }
}

// Strokes of a worn one-bit scan: a photocopy and the scanner's rough
// threshold punch single pixels out of the edges of the ink and cut the thin
// strokes of small serif type (the top of an o, the bowl of an a) a pixel
// wide, so letters arrive in pieces that read as i, l and ( . A white pixel
// with ink on both sides of it, across, up and down or on either diagonal,
// is such a cut or notch and is inked. On a page of smooth edges the same
// pixel is more often a letter's own opening (the crotch of a k) or the gap
// between two letters, so only pages whose edges are rough are mended: those
// with many notches, white pixels with ink on three or four of their four
// sides, per pixel of the ink's edge (smooth type at any resolution from 150
// dpi, specks and all, has below 2 in 100; a rough scan from 3 in 100).
constexpr double kRoughEdgeNotches = 0.025;
// On the roughest pages, from 5 notches in 100 edge pixels, the thin strokes
// of small type are cut two pixels wide as often (the two halves of an a's
// broken bowl, the top of an o), and at 300 dpi and below a run of one or
// two white pixels across, between ink on both sides, is inked too once the
// cuts above are; at finer resolutions those two pixels are mostly the gap
// between two letters, as on a coarse scan's page for its enlargement.
constexpr double kVeryRoughEdgeNotches = 0.05;
constexpr int kWideCutsMaxDpi = 300;
// A one-bit scan coarser than this is read from a page enlarged to 300 dpi
// (the Latin engine's), where a run of two white pixels between letters of
// small type becomes three: there the run is the gap between two letters
// far more often than a cut stroke (closed, it joined a third of the
// letters of a worn 200-dpi page to a neighbour), and the enlargement
// rebuilds the cut strokes itself. The enlargement reads the page mended
// without those runs closed; the page itself, which the layout reads, keeps
// them closed (its layout took twice as long over the letters apart).
constexpr int kWideCutsLeastDpi = 250;

// greyVeryRough: the page's grey shows it very rough whatever its binary
// image's edges say (greyLooksVeryRough): its blur filled the notches, and
// the cuts it carries are those of a coarse scan, two pixels wide at this
// resolution even when the page was enlarged past kWideCutsMaxDpi. Gives the
// page's notches per edge pixel (0 on a page without ink), measured before
// the mending.
double mendBrokenStrokes(PageBytes& rows, int rowBytes, int height, int width, int dpi, bool greyVeryRough = false)
{
    using namespace specks;
    if (width < 1 || height < 1 || rowBytes < 1)
        return 0;
    const size_t n = static_cast<size_t>(rowBytes + 7) / 8;
    std::vector<Word> inside(n, 0);
    for (int x = 0; x < width; ++x)
        inside[static_cast<size_t>(x / 64)] |= Word{1} << (63 - x % 64);
    std::vector<Word> cuts(static_cast<size_t>(height) * n, 0);
    std::vector<Word> window(3 * n);
    Word* above = window.data();
    Word* mid = above + n;
    Word* below = mid + n;
    loadRow(rows, rowBytes, height, -1, above, n);
    loadRow(rows, rowBytes, height, 0, mid, n);
    uint64_t notches = 0, edge = 0;
    for (int y = 0; y < height; ++y) {
        loadRow(rows, rowBytes, height, y + 1, below, n);
        Word* cut = cuts.data() + static_cast<size_t>(y) * n;
        for (size_t i = 0; i < n; ++i) {
            const Word left = fromLeft(mid, i), right = fromRight(mid, i, n), up = above[i], down = below[i];
            const Word white = countNotches(mid[i], left, right, up, down, inside[i], notches, edge);
            const Word diagonal = (fromLeft(above, i) & fromRight(below, i, n)) | (fromRight(above, i, n) & fromLeft(below, i));
            cut[i] = white & ((left & right) | (up & down) | diagonal);
        }
        Word* oldest = above;
        above = mid;
        mid = below;
        below = oldest;
    }
    const double notchShare = edge > 0 ? static_cast<double>(notches) / static_cast<double>(edge) : 0.0;
    const bool veryRough =
        greyVeryRough || (edge > 0 && static_cast<double>(notches) >= kVeryRoughEdgeNotches * static_cast<double>(edge));
    if (!veryRough && (edge == 0 || notchShare < kRoughEdgeNotches))
        return notchShare;
    const bool wideCuts = greyVeryRough || (dpi >= kWideCutsLeastDpi && dpi <= kWideCutsMaxDpi && veryRough);
    std::vector<Word> mended(n), grown(n);
    // On a page judged by its grey the binarizer's strokes are thicker than
    // the one-bit scan's and the letters closer: a run of two between a thin
    // stroke and a thick one (the bar of a t and the s before it, a shoulder
    // beside a stem) is the gap between two letters or a letter's own
    // opening. Only runs whose ink at both ends has paper right above or
    // below it, as the two ends of a cut hairline have, are closed there; a
    // stem's side is ink up and down.
    const bool thinSidesOnly = greyVeryRough;
    std::vector<Word> aboveMended(n, 0), belowMended(n, 0), thin(n, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + static_cast<size_t>(y) * rowBytes;
        Word* cut = cuts.data() + static_cast<size_t>(y) * n;
        if (wideCuts && thinSidesOnly) {
            loadRow(rows, rowBytes, height, y, mended.data(), n);
            for (size_t i = 0; i < n; ++i)
                mended[i] |= cut[i];
            loadRow(rows, rowBytes, height, y + 1, belowMended.data(), n);
            if (y + 1 < height)
                for (size_t i = 0; i < n; ++i)
                    belowMended[i] |= cut[n + i];
            for (size_t i = 0; i < n; ++i) {
                thin[i] = mended[i] & (~aboveMended[i] | ~belowMended[i]);
                grown[i] = mended[i] | fromLeft(mended.data(), i) | fromRight(mended.data(), i, n);
            }
            for (size_t i = 0; i < n; ++i) {
                Word closed = grown[i] & fromLeft(grown.data(), i) & fromRight(grown.data(), i, n) & ~mended[i];
                const Word left = fromLeft(mended.data(), i), right = fromRight(mended.data(), i, n);
                const Word leftThin = (left & fromLeft(thin.data(), i)) | (~left & twoFromLeft(thin.data(), i));
                const Word rightThin =
                    (right & fromRight(thin.data(), i, n)) | (~right & twoFromRight(thin.data(), i, n));
                closed &= leftThin & rightThin;
                cut[i] = (mended[i] | closed) & inside[i];
            }
            aboveMended.swap(mended);
        } else if (wideCuts) {
            // Closed across by three pixels: grown by one pixel each way,
            // then shrunk back, which fills white runs of one and two.
            loadRow(rows, rowBytes, height, y, mended.data(), n);
            for (size_t i = 0; i < n; ++i)
                mended[i] |= cut[i];
            for (size_t i = 0; i < n; ++i)
                grown[i] = mended[i] | fromLeft(mended.data(), i) | fromRight(mended.data(), i, n);
            for (size_t i = 0; i < n; ++i)
                cut[i] = (mended[i] | (grown[i] & fromLeft(grown.data(), i) & fromRight(grown.data(), i, n))) & inside[i];
        }
        joinWordsIntoRow(row, rowBytes, cut, [](Word bytes, Word bits) { return bytes | bits; });
    }
    return notchShare;
}

// The roughness of a grey page's own edges. A blur of 0.7 px or more, or a
// JPEG of it, fills the one-pixel notches of a rough one-bit scan where the
// binarizer cuts a Latin stroke, near the paper, so its binary image counts
// as smooth as clean type's, and the page kept the cut strokes its one-bit
// original has mended. Cut nearer the ink, at kGreyNotchCutPercent of the
// way from the paper to the ink, the notches still show: a very rough scan
// made grey has 2.8 to 6 notches there per 100 pixels of the cut's edge
// (0.7 px of blur, JPEG or not, or resampled), smooth type blurred alike or
// as JPEG colour below 0.7. A heavier blur (1 px) leaves no more than 1.4
// and keeps the binary image's judgment.
constexpr int kGreyNotchCutPercent = 65;
constexpr double kGreyVeryRoughEdgeNotches = 0.02;
// Only a soft page is judged by its grey: from a quarter as many pixels of
// soft grey (see greyLooksVeryRough) as pixels of edge (a blur of 0.7 px
// leaves half as many to one as many, 1 px more; a grey page of sharp
// edges has none and its binary image is its one-bit scan, judged as such).
constexpr double kSoftGreyPerEdgePixel = 0.25;
// The paper is the page's median level (text leaves most of a page bare);
// the ink the level its darkest hundredth reaches.
constexpr int kGreyInkShareBasisPoints = 100;

// A page's paper and ink levels from the counts of its grey levels over
// `all` pixels: the paper the median level, the ink the level that the
// darkest inkBasisPoints in 10,000 of the pixels reach.
struct PaperAndInk {
    int paper = 255, ink = 0;
};
PaperAndInk paperAndInkOf(const std::array<uint64_t, 256>& count, uint64_t all, int inkBasisPoints)
{
    PaperAndInk levels;
    uint64_t seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += count[static_cast<size_t>(level)];
        if (seen * 10000 >= all * static_cast<uint64_t>(inkBasisPoints)) {
            levels.ink = level;
            break;
        }
    }
    seen = 0;
    for (int level = 255; level >= 0; --level) {
        seen += count[static_cast<size_t>(level)];
        if (2 * seen >= all) {
            levels.paper = level;
            break;
        }
    }
    return levels;
}

// A page finer than kWideCutsMaxDpi, up to kGreyResampledMaxDpi, is judged
// by its grey too when its edges are as narrow as a coarser scan's enlarged
// to it: a rough 300-dpi scan resampled to 400 dpi keeps its notches (2 to
// 2.3 per 100 edge pixels at the cut) and its two-pixel cuts, grown with it,
// while its soft grey stays below kResampledSoftGreyPerEdgePixel per edge
// pixel (1.1 to 1.2); a page scanned at 400 dpi and blurred as much as its
// resolution asks for shows as many notches in a wider edge (1.2 to 1.5),
// its gaps between letters two pixels wide, and keeps its binary image's
// judgment.
constexpr int kGreyResampledMaxDpi = 400;
constexpr double kResampledSoftGreyPerEdgePixel = 1.3;

// Whether the grey of the page (its raw bank, 8 or 24 bits) shows the
// notches of a very rough scan; false when it cannot be read, the page is
// finer than kGreyResampledMaxDpi, where the wide cuts stay anyway and the
// binary image's judgment suffices, or is not read as Latin (the close
// strokes of other scripts leave notches of their own, and their
// binarization keeps its cuts).
bool greyLooksVeryRough(const PAGEIMG& image)
{
    using namespace specks;
    const int width = image.wWidth, height = image.wHeight, bits = image.bFiBit;
    if (GetGreyPageScript() != BIN_SCRIPT_LATIN || image.nRawHandle <= 0 || width < 1 || height < 1 ||
        (bits != 8 && bits != 24) || image.wXReso > kGreyResampledMaxDpi)
        return false;
    // A raw bank narrower or shorter than the page would be read past its end.
    const MEM_BANK_INFO* bank = mem_bank_info(image.nRawHandle);
    if (!bank || static_cast<long long>(bank->nRecordSize) < static_cast<long long>(width) * (bits / 8) ||
        bank->nRecordCount < height)
        return false;
    // A colour page's rows are made grey once, as they are first asked for
    // (in order), and read from there the second time; without the memory
    // for that, each time into a row of its own.
    PageBytes greyPage, greyLine;
    if (bits != 8) {
        try {
            greyPage.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        } catch (const std::bad_alloc&) {
            greyLine.resize(static_cast<size_t>(width));
        }
    }
    int greyRows = 0;
    auto greyRow = [&](int y) -> const uint8_t* {
        const bool kept = !greyPage.empty();
        auto grey = [&] {
            return kept ? greyPage.data() + static_cast<size_t>(y) * static_cast<size_t>(width) : greyLine.data();
        };
        if (y < greyRows)
            return grey();
        const auto* raw = static_cast<const uint8_t*>(mem_get_bank(image.nRawHandle, y, nullptr, 1));
        if (!raw)
            return nullptr;
        if (bits == 8)
            return raw;
        ConvertColorImageToGray(raw, grey(), bits, width);
        if (kept)
            greyRows = y + 1;
        return grey();
    };
    std::array<uint64_t, 256> count{};
    for (int y = 0; y < height; ++y) {
        const uint8_t* g = greyRow(y);
        if (!g)
            return false;
        CountGreyLevels(g, width, count.data());
    }
    const uint64_t all = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const auto [paper, ink] = paperAndInkOf(count, all, kGreyInkShareBasisPoints);
    if (paper <= ink)
        return false;
    const int cut = paper - (paper - ink) * kGreyNotchCutPercent / 100;
    // The page cut at that level as words of 64 pixels, three rows at a time.
    const size_t n = static_cast<size_t>(width + 63) / 64;
    std::vector<Word> window(3 * n, 0), inside(n, 0);
    for (int x = 0; x < width; ++x)
        inside[static_cast<size_t>(x / 64)] |= Word{1} << (63 - x % 64);
    Word* above = window.data();
    Word* mid = above + n;
    Word* below = mid + n;
    auto cutRow = [&](int y, Word* out) {
        if (y >= height) {
            std::fill(out, out + n, Word{0});
            return true;
        }
        const uint8_t* g = greyRow(y);
        return g && PackAtOrBelow(g, width, cut, out);
    };
    if (!cutRow(0, mid))
        return false;
    uint64_t notches = 0, edge = 0;
    for (int y = 0; y < height; ++y) {
        if (!cutRow(y + 1, below))
            return false;
        for (size_t i = 0; i < n; ++i) {
            const Word left = fromLeft(mid, i), right = fromRight(mid, i, n), up = above[i], down = below[i];
            countNotches(mid[i], left, right, up, down, inside[i], notches, edge);
        }
        Word* oldest = above;
        above = mid;
        mid = below;
        below = oldest;
    }
    // Its soft grey: the pixels between a quarter and three quarters of the
    // way from the paper to the ink.
    uint64_t soft = 0;
    const int quarter = (paper - ink) / 4;
    for (int level = ink + quarter + 1; level < paper - quarter; ++level)
        soft += count[static_cast<size_t>(level)];
    if (image.wXReso > kWideCutsMaxDpi &&
        static_cast<double>(soft) >= kResampledSoftGreyPerEdgePixel * static_cast<double>(edge))
        return false;
    return edge > 0 && static_cast<double>(soft) >= kSoftGreyPerEdgePixel * static_cast<double>(edge) &&
           static_cast<double>(notches) >= kGreyVeryRoughEdgeNotches * static_cast<double>(edge);
}

// A grey or colour page made from a worn one-bit scan (a scanner's grey
// mode, a user's "make it grey", a JPEG of it) comes out of the binarizer
// with the same cut strokes the one-bit page has, a lightly blurred page
// with its rough edges too: its binary image is mended by the same rules,
// which leave a page of smooth edges as it is. A softer page, whose blur
// hid the rough edges from its binary image, is mended as very rough when
// its grey shows them (greyLooksVeryRough).
// greyVeryRough: the page's greyLooksVeryRough when its load has asked it
// already.
void mendBinaryBank(const PAGEIMG& image, std::optional<bool> greyVeryRough = std::nullopt)
{
    const int rowBytes = image.wWidthByte, height = image.wHeight;
    if (image.nBinHandle <= 0 || rowBytes < 1 || height < 1)
        return;
    // Out of memory the page is read as the binarizer left it.
    try {
        PageBytes rows;
        rows.resize(static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const void* row = mem_get_bank(image.nBinHandle, y, nullptr, 1);
            if (!row)
                return;
            std::memcpy(rows.data() + static_cast<size_t>(y) * rowBytes, row, static_cast<size_t>(rowBytes));
        }
        mendBrokenStrokes(rows, rowBytes, height, image.wWidth, image.wXReso,
                          greyVeryRough ? *greyVeryRough : greyLooksVeryRough(image));
        for (int y = 0; y < height; ++y)
            mem_store_bank(image.nBinHandle, y, rows.data() + static_cast<size_t>(y) * rowBytes, 1);
    } catch (const std::bad_alloc&) {
    }
}

// A grey page that is a one-bit page blurred (a scanner's grey mode over a
// one-bit scan, a user's "make it grey", a JPEG of it) holds its one-bit
// original: away from the edges every pixel is the paper's level or the
// ink's, and each pixel between is the original's ink around it blurred.
// The binarizer cuts a Latin stroke nearer the paper, so such a page came
// out with thicker strokes and letters touching that its one-bit original
// keeps apart, and read worse than it. It is read as that original instead,
// cleaned and mended by the rules of a one-bit page. Only Latin pages
// scanned at kOneBitGreyDpi, or finer ones reduced to it, are judged so (a
// coarser page is enlarged by rules of its own, other scripts' binarization
// already cuts halfway), 8-bit grey, or colour by its grey
// (storeBlurredOneBitColour).
constexpr int kOneBitGreyDpi = 300;
// The page is judged by its cut halfway from the paper to the ink, where a
// blurred one-bit edge crosses, blurred as a one-bit page's grey would be by
// each of kOneBitGreyBlurSigmas px, against the page's own grey on the
// pixels between paper and ink: the blur of the least mean difference, as a
// share of the paper's depth to the ink, is the page's, when that mean is at
// most kOneBitGreyMisfit. A one-bit page blurred 0.5 px misses by 0.001 at
// 0.5, its JPEG by 0.03; blurred 0.7 px by 0.02 at 0.7, its JPEG by 0.035;
// blurred 1 px by 0.036 to 0.043 at 1.0; each by more at the other blurs.
// A page turned and turned back, its grey interpolated twice, misses by
// 0.048 and more at its best and keeps the binarizer.
constexpr std::array<double, 8> kOneBitGreyBlurSigmas = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
constexpr double kOneBitGreyMisfit = 0.046;
constexpr int kOneBitGreyBlurRadius = 3;
// Blurred up to this, the halfway cut is the original pixel for pixel; more,
// and a hairline's middle falls short of halfway while a one-pixel gap
// between letters passes it, so the cut is brought to the original by
// deblurOneBit first.
constexpr double kOneBitGreySharpBlur = 0.5;
// One row in this many is judged, and one in kOneBitGreyLevelsRowStep gives
// the page's levels: its lines of type repeat their edges and levels often.
constexpr int kOneBitGreySampledRowStep = 32;
constexpr int kOneBitGreyLevelsRowStep = 4;
// Flat paper: from this share of the page's pixels at exactly the paper's
// level (such pages have 0.88 to 0.95; a scan of paper has grain).
constexpr double kOneBitGreyFlatPaperShare = 0.8;
// The ink: the level the darkest thousandth of the page reaches; at least
// this many levels below the paper (a faint page keeps the binarizer).
constexpr int kOneBitGreyInkShareBasisPoints = 10;
constexpr int kOneBitGreyLeastDepth = 96;
// Blurred a pixel wide, the strokes of small type are no wider than the
// blur: their middles fall short of the ink (the darkest thousandth of a
// page of 8 to 10 pt type blurred 1 px lies 11 to 24 levels above it), and
// deblurred by that shallower depth each pixel of the edges looked darker
// than it is, which gave the page 4 to 12 % more ink than its one-bit
// original (letters joined, eyes closed). Once the blur is known, the ink is
// the level at which the halfway cut, blurred by it, best matches the
// page's grey (least squares of the paper's depth over the pixels darker
// than the paper), found again from the cut at the level found
// kOneBitGreyInkFits times: from 11 to 24 levels it comes within a level of
// the true ink, where the deblurred page's ink is its original's within
// one and a half hundredths each way (by the darkest thousandth 5 to 12 %
// more ink, 2.5 to 4.5 % less). The fit is taken only where it lies more than
// kOneBitGreyInkFitSlack levels darker than the darkest thousandth: a
// narrower blur leaves the middles of the strokes at the ink, where the
// two agree within the fit's own error (a level or two, a JPEG's ringing
// pulling the fit two or three levels light of the ink).
// One row in kOneBitGreyInkFitRowStep is fitted (a page's lines of type
// repeat their strokes; every fourth row found the same levels, at three
// times the time).
constexpr int kOneBitGreyInkFits = 3;
constexpr int kOneBitGreyInkFitSlack = 4;
constexpr int kOneBitGreyInkFitRowStep = 16;

// A grey page judged a blurred one-bit page: its paper and ink levels and
// its blur in pixels (0 when it is no such page). The ink is the one-bit
// page's, which the page is cut and deblurred by; the levels are given out
// with the darkest thousandth's level as the ink, the level the page's own
// darkest pixels reach (the colour of a turned colour page is taken there).
struct OneBitGrey {
    int paper = 255, ink = 0;
    double blur = 0;
    int darkestInk = 0;
    int cut() const { return (paper + ink) / 2; }
};

// The taps of a Gaussian of `sigma` pixels, radius R, summing to 1.
template <int R>
std::array<double, 2 * R + 1> gaussianTaps(double sigma)
{
    std::array<double, 2 * R + 1> taps{};
    double sum = 0;
    for (int i = -R; i <= R; ++i)
        sum += taps[static_cast<size_t>(i + R)] = std::exp(-i * i / (2 * sigma * sigma));
    for (double& t : taps)
        t /= sum;
    return taps;
}

// The rows around a judged row cut at a level, packed as PackAtOrBelow packs
// them (a word to spare at each row's end): the cut of a pixel's kTaps
// neighbours across is then one shift of a word pair instead of kTaps
// compares, for every row those neighbours are looked up in.
template <int kTaps>
class CutRowsAround {
public:
    explicit CutRowsAround(int width) : wordsARow_(static_cast<size_t>(width + 63) / 64 + 1), width_(width)
    {
        words_.assign(kTaps * wordsARow_, 0);
    }
    // Rows y - kTaps / 2 ... y + kTaps / 2 of the grey rows cut at `cut`.
    void cutAround(const uint8_t* rows, int rowBytes, int y, int cut)
    {
        for (int k = 0; k < kTaps; ++k)
            PackAtOrBelow(rows + static_cast<size_t>(y - kTaps / 2 + k) * rowBytes, width_, cut,
                          words_.data() + static_cast<size_t>(k) * wordsARow_);
    }
    // The cut of the kTaps pixels from `from` on in row k of them, pixel
    // from + dx in bit kTaps - 1 - dx (see packedPatterns).
    size_t pattern(int k, int from) const
    {
        const uint64_t* words = words_.data() + static_cast<size_t>(k) * wordsARow_;
        const size_t i = static_cast<size_t>(from) / 64;
        const unsigned shift = static_cast<unsigned>(from) % 64;
        const uint64_t top = shift == 0 ? words[i] : words[i] << shift | words[i + 1] >> (64 - shift);
        return static_cast<size_t>(top >> (64 - kTaps));
    }

private:
    std::vector<uint64_t> words_;
    size_t wordsARow_;
    int width_;
};

// A table by the pattern of kTaps pixels (bit dx for pixel dx) as indexed by
// CutRowsAround::pattern (bit kTaps - 1 - dx): the same values.
template <int kTaps, class Table>
Table packedPatterns(const Table& byPixel)
{
    Table out{};
    for (size_t packed = 0; packed < byPixel.size(); ++packed) {
        size_t pattern = 0;
        for (int dx = 0; dx < kTaps; ++dx)
            pattern |= (packed >> (kTaps - 1 - dx) & 1) << dx;
        out[packed] = byPixel[pattern];
    }
    return out;
}

// The ink of the page of levels `page` (paper, darkest thousandth, blur)
// as kOneBitGreyInkFits fits of its halfway cut, blurred by its blur, to
// its 8-bit grey rows find it (see kOneBitGreyInkFits), into page.ink.
void fitInkUnderBlur(const PageBytes& rows, int rowBytes, int width, int height, OneBitGrey& page)
{
    constexpr int r = kOneBitGreyBlurRadius;
    constexpr size_t kTaps = 2 * r + 1, kPatterns = size_t{1} << kTaps;
    const std::array<double, kTaps> taps = gaussianTaps<r>(page.blur);
    std::array<double, kPatterns> across{};
    for (size_t pattern = 0; pattern < kPatterns; ++pattern)
        for (size_t dx = 0; dx < kTaps; ++dx)
            across[pattern] += (pattern >> dx & 1) != 0 ? taps[dx] : 0.0;
    const std::array<double, kPatterns> acrossPacked = packedPatterns<kTaps>(across);
    CutRowsAround<kTaps> cutRows(width);
    for (int fit = 0; fit < kOneBitGreyInkFits; ++fit) {
        const int cut = page.cut();
        double darkTimesCut = 0, cutSquared = 0;
        for (int y = r; y < height - r; y += kOneBitGreyInkFitRowStep) {
            const uint8_t* g = rows.data() + static_cast<size_t>(y) * rowBytes;
            cutRows.cutAround(rows.data(), rowBytes, y, cut);
            for (int x = r; x < width - r; ++x) {
                if (g[x] >= page.paper)
                    continue;
                double blurred = 0;
                for (int dy = -r; dy <= r; ++dy)
                    blurred += taps[static_cast<size_t>(dy + r)] * acrossPacked[cutRows.pattern(dy + r, x - r)];
                darkTimesCut += (page.paper - g[x]) * blurred;
                cutSquared += blurred * blurred;
            }
        }
        if (!(cutSquared > 0))
            break;
        page.ink = std::clamp(static_cast<int>(std::lround(page.paper - darkTimesCut / cutSquared)), 0, page.ink);
    }
    if (page.darkestInk - page.ink <= kOneBitGreyInkFitSlack)
        page.ink = page.darkestInk;
}

// Judges the 8-bit grey rows as above, their ink left at the darkest
// thousandth's level: the ink's fit is the dearest part of the judge, and a
// page whose one-bit original is known already needs only its paper and blur.
OneBitGrey judgeBlurOfOneBitGrey(const PageBytes& rows, int rowBytes, int width, int height)
{
    constexpr int r = kOneBitGreyBlurRadius;
    if (width <= 2 * r || height <= 2 * r || rowBytes < width)
        return {};
    std::array<uint64_t, 256> count{};
    uint64_t all = 0;
    for (int y = 0; y < height; y += kOneBitGreyLevelsRowStep) {
        CountGreyLevels(rows.data() + static_cast<size_t>(y) * rowBytes, width, count.data());
        all += static_cast<uint64_t>(width);
    }
    OneBitGrey page;
    const PaperAndInk levels = paperAndInkOf(count, all, kOneBitGreyInkShareBasisPoints);
    page.paper = levels.paper;
    page.ink = page.darkestInk = levels.ink;
    if (page.paper - page.ink < kOneBitGreyLeastDepth ||
        static_cast<double>(count[static_cast<size_t>(page.paper)]) <
            kOneBitGreyFlatPaperShare * static_cast<double>(all))
        return {};
    const int cut = page.cut();
    // Per blur, the taps down, and the blurred ink of each pattern of pixels
    // across (bit dx for the pixel at x - r + dx).
    constexpr size_t kBlurs = kOneBitGreyBlurSigmas.size(), kTaps = 2 * r + 1;
    constexpr size_t kPatterns = size_t{1} << kTaps;
    std::array<std::array<double, kTaps>, kBlurs> taps{};
    std::vector<std::array<double, kPatterns>> across(kBlurs);
    for (size_t b = 0; b < kBlurs; ++b) {
        taps[b] = gaussianTaps<r>(kOneBitGreyBlurSigmas[b]);
        std::array<double, kPatterns> byPixel{};
        for (size_t pattern = 0; pattern < kPatterns; ++pattern)
            for (size_t dx = 0; dx < kTaps; ++dx)
                byPixel[pattern] += (pattern >> dx & 1) != 0 ? taps[b][dx] : 0.0;
        across[b] = packedPatterns<kTaps>(byPixel);
    }
    const double depth = page.paper - page.ink;
    std::array<double, kBlurs> misfit{};
    uint64_t between = 0;
    CutRowsAround<kTaps> cutRows(width);
    for (int y = r; y < height - r; y += kOneBitGreySampledRowStep) {
        const uint8_t* g = rows.data() + static_cast<size_t>(y) * rowBytes;
        cutRows.cutAround(rows.data(), rowBytes, y, cut);
        for (int x = r; x < width - r; ++x) {
            if (g[x] >= page.paper || g[x] <= page.ink)
                continue;
            // The cut's ink around the pixel, blurred by each.
            std::array<double, kBlurs> blurred{};
            for (int dy = -r; dy <= r; ++dy) {
                const size_t pattern = cutRows.pattern(dy + r, x - r);
                for (size_t b = 0; b < kBlurs; ++b)
                    blurred[b] += taps[b][static_cast<size_t>(dy + r)] * across[b][pattern];
            }
            const double darkness = (page.paper - g[x]) / depth;
            for (size_t b = 0; b < kBlurs; ++b)
                misfit[b] += std::abs(darkness - blurred[b]);
            ++between;
        }
    }
    const auto least = std::min_element(misfit.begin(), misfit.end());
    if (between == 0 || *least > kOneBitGreyMisfit * static_cast<double>(between))
        return {};
    page.blur = kOneBitGreyBlurSigmas[static_cast<size_t>(least - misfit.begin())];
    return page;
}

// Judges the 8-bit grey rows as above, the ink fitted under the blur found.
OneBitGrey judgeOneBitGrey(const PageBytes& rows, int rowBytes, int width, int height)
{
    OneBitGrey page = judgeBlurOfOneBitGrey(rows, rowBytes, width, height);
    if (page.blur > 0)
        fitInkUnderBlur(rows, rowBytes, width, height, page);
    return page;
}

// The deblurring's reach (a Gaussian of up to 1 px keeps 98 % of its weight
// within two pixels), its passes at most, and the change in the squared
// difference below which a turn or move is no gain (rounding).
constexpr int kDeblurRadius = 2;
constexpr int kDeblurMostPasses = 10;
constexpr float kDeblurLeastGain = 1e-4f;
// Blurred no wider than kDeblurFlooredMovesBlur, a move must gain at least
// kDeblurLeastMoveGain: a JPEG's ringing and blocks make many moves of a
// worn edge's pixel along the edge gain a little, and taken they put 0.35
// to 0.4 % of a 0.7 px JPEG's ink a pixel off (the arms of a w, the foot of
// an o); so refused, 0.17 to 0.2 %. (At 0.06 0.06 to 0.1 %, but 0.1 refuses
// moves a page needs, 1 % off.) A move beside costs less the wider the blur
// (where the grey leaves it free, 0.14 at 0.7 px, 0.08 at 0.8, 0.007 at
// 1): at 0.8 px the floor refused moves a colour JPEG needed, and a floor
// in proportion to that cost read worse on the grey pages blurred 1 px.
constexpr double kDeblurFlooredMovesBlur = 0.75;
constexpr float kDeblurLeastMoveGain = 0.04f;
// Blurred as narrowly, a turn of one pixel must gain at least this: the
// ringing makes turning a worn edge's pixel gain a little too, where a turn
// the grey leaves free costs 0.17 at 0.7 px. Floors of 0.01, 0.02, 0.03 and
// 0.04 read the 0.7 px JPEG pages of the choosing faces with 1.17, 1.10,
// 1.15 and 1.15 % of their characters wrong, 1.22 with every turn taken.
constexpr float kDeblurLeastTurnGain = 0.02f;
// A pixel whose cut, blurred, matches its grey within this share of the
// paper's depth to the ink is left alone until a change beside it.
constexpr float kDeblurSettled = 0.02f;
// The passes start from the grey's darkness sharpened, not from its halfway
// cut: a stroke no wider than the blur never reaches halfway, and from the
// cut the turns and moves stopped where one pixel alone gains nothing (a
// hairline's run left out, a thin stroke a pixel off along its length):
// blurred a pixel wide the page came out 1.2 to 1.5 % of its ink off each
// way, its JPEG 0.7 px wide 0.6 to 0.8 %. The darkness (clamped to paper
// and ink) is sharpened across and down by the first kDeblurSharpenTerms
// terms of the blur's inverse as a series, kDeblurSharpenStep times
// (delta - step * blur)^k, and cut halfway: from there the passes find
// the 1-px page within 0.8 to 1.1 % each way, its JPEG within 0.3 to 0.4 %,
// and 0.7 px blurs of a BMP exactly. A page's start costs about as much
// as the passes it saves. (Three terms reach twice the blur's radius; a
// step of 1 left 0.9 to 1.1 %, 1.5 overshot the enlarged grey of a page
// resampled coarser.)
constexpr int kDeblurSharpenTerms = 3;
constexpr double kDeblurSharpenStep = 1.25;
constexpr float kDeblurStartCut = 0.5f;

// The sharpening's taps (see kDeblurSharpenTerms) for the blur's R-taps `taps`.
template <size_t N>
std::array<double, 2 * (kDeblurSharpenTerms - 1) * (N / 2) + 1> sharpeningOf(const std::array<double, N>& taps)
{
    constexpr int r = static_cast<int>(N / 2), reach = (kDeblurSharpenTerms - 1) * r;
    std::array<double, 2 * reach + 1> sum{}, power{};
    power[static_cast<size_t>(reach)] = 1;
    for (int term = 0; term < kDeblurSharpenTerms; ++term) {
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += kDeblurSharpenStep * power[i];
        std::array<double, 2 * reach + 1> next{};
        for (int i = 0; i < 2 * reach + 1; ++i)
            for (int j = -r; j <= r; ++j)
                if (i + j >= 0 && i + j <= 2 * reach)
                    next[static_cast<size_t>(i + j)] += power[static_cast<size_t>(i)] *
                        ((j == 0 ? 1.0 : 0.0) - kDeblurSharpenStep * taps[static_cast<size_t>(j + r)]);
        power = next;
    }
    return sum;
}

// Four pixels worked at once, in the same single-precision steps as one:
// the deblurring reads the same bits whichever way a row is gone through.
using DeblurFloats = float __attribute__((vector_size(16)));
using DeblurInts = int32_t __attribute__((vector_size(16)));
constexpr int kDeblurLanes = 4;

DeblurFloats loadFloats(const float* at)
{
    DeblurFloats v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void storeFloats(float* at, DeblurFloats v)
{
    std::memcpy(at, &v, sizeof v);
}

// The lanes of a comparison that hold true, one bit each (lane 0 the lowest).
unsigned trueLanes(DeblurInts lanes)
{
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(lanes)));
#else
    unsigned bits = 0;
    for (int lane = 0; lane < kDeblurLanes; ++lane)
        bits |= static_cast<unsigned>(lanes[lane] != 0) << lane;
    return bits;
#endif
}

using DeblurBytes = uint8_t __attribute__((vector_size(16)));
constexpr int kDeblurByteLanes = 16;

DeblurBytes allByteLanes(uint8_t b)
{
    return DeblurBytes{b, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b};
}

DeblurFloats allLanes(float f)
{
    return DeblurFloats{f, f, f, f};
}

// The columns of a row from `from` to `to`, both in.
struct Span {
    int from, to;
};

// The one-bit page that the grey rows were blurred from, one byte a pixel
// (1 ink), brought from the grey sharpened (see kDeblurSharpenTerms; from
// its halfway cut unless `sharpenedStart`): a pixel is turned, ink to paper or
// back, or its ink moved to a neighbour's place, whenever that brings the
// page blurred by the page's blur nearer the grey (their squared
// differences summed), pass after pass over the pixels near the last
// changes, until none is gained. A turn alone stops where an edge lies a
// pixel off along its length; the moves carry it there. What a turn gains
// is read from the difference blurred once more, kept for every pixel and
// brought up to date around each change. Pixels within kDeblurRadius of the
// page's edges keep the cut, as do pixels at the paper's level or the ink's.
PageBytes deblurOneBit(const PageBytes& rows, int rowBytes, int width, int height, const OneBitGrey& page,
                       bool sharpenedStart = true)
{
    constexpr int R = kDeblurRadius, kSide = 2 * R + 1, kTwice = 4 * R + 1;
    constexpr uint8_t kInkBit = 1, kNow = 2, kNext = 4;
    const size_t w = static_cast<size_t>(width);
    std::array<float, kSide> taps{};
    constexpr int kSharpReach = (kDeblurSharpenTerms - 1) * R, kSharpSide = 2 * kSharpReach + 1;
    std::array<float, kSharpSide> sharpen{};
    {
        const auto wide = gaussianTaps<R>(page.blur);
        for (size_t i = 0; i < taps.size(); ++i)
            taps[i] = static_cast<float>(wide[i]);
        const auto sharp = sharpeningOf(wide);
        for (size_t i = 0; i < sharpen.size(); ++i)
            sharpen[i] = static_cast<float>(sharp[i]);
    }
    // The blur applied twice, and what a pixel's ink and its neighbour's share.
    std::array<float, kTwice> twice{};
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
            twice[static_cast<size_t>(i + j)] += taps[static_cast<size_t>(i)] * taps[static_cast<size_t>(j)];
    const float self = twice[2 * R] * twice[2 * R];
    const float besideOverlap = twice[2 * R] * twice[2 * R + 1], diagonalOverlap = twice[2 * R + 1] * twice[2 * R + 1];
    const float depth = static_cast<float>(page.paper - page.ink);
    std::array<float, 256> darknessOf{};
    for (int level = 0; level < 256; ++level)
        darknessOf[static_cast<size_t>(level)] = static_cast<float>(page.paper - level) / depth;
    const int cut = page.cut();
    PageBytes state(w * static_cast<size_t>(height));
    std::vector<uint8_t> rowInk(static_cast<size_t>(height), 0), rowGrey(static_cast<size_t>(height), 0);
    const DeblurBytes cutLanes = allByteLanes(static_cast<uint8_t>(cut)), inkLanes = allByteLanes(kInkBit),
                      paperLanes = allByteLanes(static_cast<uint8_t>(page.paper));
    for (int y = 0; y < height; ++y) {
        const uint8_t* g = rows.data() + static_cast<size_t>(y) * rowBytes;
        uint8_t* s = state.data() + static_cast<size_t>(y) * w;
        uint8_t any = 0, grey = 0;
        int x = 0;
        DeblurBytes anyLanes{}, greyLanes{};
        for (; x + kDeblurByteLanes <= width; x += kDeblurByteLanes) {
            DeblurBytes levels;
            std::memcpy(&levels, g + x, sizeof levels);
            const DeblurBytes ink = reinterpret_cast<DeblurBytes>(levels <= cutLanes) & inkLanes;
            std::memcpy(s + x, &ink, sizeof ink);
            anyLanes |= ink;
            greyLanes |= reinterpret_cast<DeblurBytes>(levels != paperLanes);
        }
        for (int lane = 0; lane < kDeblurByteLanes; ++lane) {
            any |= anyLanes[lane];
            grey |= static_cast<uint8_t>(greyLanes[lane] != 0);
        }
        for (; x < width; ++x) {
            s[x] = g[x] <= cut ? kInkBit : 0;
            any |= s[x];
            grey |= static_cast<uint8_t>(g[x] != page.paper);
        }
        rowInk[static_cast<size_t>(y)] = any;
        rowGrey[static_cast<size_t>(y)] = grey;
    }
    // The start (see kDeblurSharpenTerms): a pixel strictly between the
    // paper's level and the ink's that the passes may change takes the
    // darkness sharpened, cut halfway; the others keep the cut. Each row's
    // darkness (clamped) is sharpened across into a ring of kSharpSide rows,
    // then down where a row's sixteen pixels hold one between, the taps'
    // terms paired from the outermost in as the blurs' below.
    if (sharpenedStart) {
        static_assert(kSharpSide == 9, "the sharpening is written out for nine taps");
        // Across, the darkness is taken in levels and the taps over the depth.
        const float f0 = sharpen[0], f1 = sharpen[1], f2 = sharpen[2], f3 = sharpen[3], f4 = sharpen[4];
        const float e0 = f0 / depth, e1 = f1 / depth, e2 = f2 / depth, e3 = f3 / depth, e4 = f4 / depth;
        const DeblurFloats u0 = allLanes(f0), u1 = allLanes(f1), u2 = allLanes(f2), u3 = allLanes(f3),
                           u4 = allLanes(f4);
        const DeblurFloats v0 = allLanes(e0), v1 = allLanes(e1), v2 = allLanes(e2), v3 = allLanes(e3),
                           v4 = allLanes(e4);
        const DeblurFloats startCut = allLanes(kDeblurStartCut);
        // Four lanes' bits as four bytes of 0 or 1, lane k's in byte k (on a
        // little-endian machine a multiply carries bit k to byte k).
        auto laneBytes = [](unsigned lanes) {
            uint32_t bytes = 0;
            if constexpr (std::endian::native == std::endian::little) {
                constexpr uint32_t kBitToByte = 0x00204081u, kLowBits = 0x01010101u;
                bytes = (lanes * kBitToByte) & kLowBits;
            } else {
                std::array<uint8_t, kDeblurLanes> each{};
                for (int lane = 0; lane < kDeblurLanes; ++lane)
                    each[static_cast<size_t>(lane)] = static_cast<uint8_t>(lanes >> lane & 1u);
                std::memcpy(&bytes, each.data(), sizeof bytes);
            }
            return bytes;
        };
        const DeblurBytes inkLevelLanes = allByteLanes(static_cast<uint8_t>(page.ink));
        std::vector<float> dark(w + 2 * kSharpReach + kDeblurLanes, 0.0f), sharpAcross(w * kSharpSide, 0.0f),
            nothing(w, 0.0f);
        auto sharpRow = [&](int y) { return sharpAcross.data() + static_cast<size_t>(y % kSharpSide) * w; };
        // Per sixteen pixels of a row whether one lies off the paper, kept
        // from the second place on (the first and the one after the last
        // stand for the pixels beside: none left, the row's tail right).
        const int fullChunks = width / kDeblurByteLanes, tailFrom = fullChunks * kDeblurByteLanes;
        std::vector<uint8_t> chunkOffPaper(static_cast<size_t>(fullChunks) + 2, 0);
        chunkOffPaper.back() = tailFrom < width ? 1 : 0;
        auto nearGrey = [&](int y) {
            for (int k = std::max(0, y - kSharpReach); k <= std::min(height - 1, y + kSharpReach); ++k)
                if (rowGrey[static_cast<size_t>(k)])
                    return true;
            return false;
        };
        std::array<float, 256> levelsDark{};
        for (int level = 0; level < 256; ++level)
            levelsDark[static_cast<size_t>(level)] =
                static_cast<float>(std::clamp(page.paper - level, 0, page.paper - page.ink));
        // The same four levels at once (whole numbers: the same floats).
        auto levelsDarkLanes = [&](const uint8_t* levels) {
#if defined(__SSE2__)
            int32_t four;
            std::memcpy(&four, levels, sizeof four);
            const __m128i none = _mm_setzero_si128();
            const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), none), none);
            const __m128 below = _mm_sub_ps(_mm_set1_ps(static_cast<float>(page.paper)), _mm_cvtepi32_ps(wide));
            return reinterpret_cast<DeblurFloats>(_mm_min_ps(_mm_max_ps(below, _mm_setzero_ps()), _mm_set1_ps(depth)));
#else
            return DeblurFloats{levelsDark[levels[0]], levelsDark[levels[1]], levelsDark[levels[2]],
                                levelsDark[levels[3]]};
#endif
        };
        for (int step = 0; step < height + kSharpReach; ++step) {
            if (step < height) {
                float* out = sharpRow(step);
                if (rowGrey[static_cast<size_t>(step)]) {
                    const uint8_t* g = rows.data() + static_cast<size_t>(step) * rowBytes;
                    // Sixteen pixels at a time, those whose pixels and
                    // neighbours' all lie on the paper (specks apart, most
                    // of a page's rows) only cleared.
                    float* d = dark.data() + kSharpReach;
                    for (int c = 0; c < fullChunks; ++c) {
                        const int x = c * kDeblurByteLanes;
                        DeblurBytes levels;
                        std::memcpy(&levels, g + x, sizeof levels);
                        uint64_t halves[2];
                        const DeblurBytes off = reinterpret_cast<DeblurBytes>(levels != paperLanes);
                        std::memcpy(halves, &off, sizeof halves);
                        const bool inked = (halves[0] | halves[1]) != 0;
                        chunkOffPaper[static_cast<size_t>(c + 1)] = inked;
                        if (inked)
                            for (int k = 0; k < kDeblurByteLanes; k += kDeblurLanes)
                                storeFloats(d + x + k, levelsDarkLanes(g + x + k));
                        else
                            std::fill(d + x, d + x + kDeblurByteLanes, 0.0f);
                    }
                    for (int x = tailFrom; x < width; ++x)
                        d[x] = levelsDark[g[x]];
                    const float* l = dark.data();
                    for (int c = 0; c < fullChunks; ++c) {
                        const int from = c * kDeblurByteLanes;
                        if (!chunkOffPaper[static_cast<size_t>(c)] && !chunkOffPaper[static_cast<size_t>(c + 1)] &&
                            !chunkOffPaper[static_cast<size_t>(c + 2)]) {
                            std::fill(out + from, out + from + kDeblurByteLanes, 0.0f);
                            continue;
                        }
                        for (int x = from; x < from + kDeblurByteLanes; x += kDeblurLanes)
                            storeFloats(out + x, v0 * (loadFloats(l + x) + loadFloats(l + x + 8)) +
                                                     v1 * (loadFloats(l + x + 1) + loadFloats(l + x + 7)) +
                                                     v2 * (loadFloats(l + x + 2) + loadFloats(l + x + 6)) +
                                                     v3 * (loadFloats(l + x + 3) + loadFloats(l + x + 5)) +
                                                     v4 * loadFloats(l + x + 4));
                    }
                    for (int x = tailFrom; x < width; ++x)
                        out[x] = e0 * (l[x] + l[x + 8]) + e1 * (l[x + 1] + l[x + 7]) + e2 * (l[x + 2] + l[x + 6]) +
                            e3 * (l[x + 3] + l[x + 5]) + e4 * l[x + 4];
                } else {
                    std::fill(out, out + w, 0.0f);
                }
            }
            const int y = step - kSharpReach;
            if (y < R || y >= height - R || !rowGrey[static_cast<size_t>(y)] || !nearGrey(y))
                continue;
            std::array<const float*, kSharpSide> across{};
            for (int k = -kSharpReach; k <= kSharpReach; ++k)
                across[static_cast<size_t>(k + kSharpReach)] =
                    y + k < 0 || y + k >= height ? nothing.data() : sharpRow(y + k);
            const float *a0 = across[0], *a1 = across[1], *a2 = across[2], *a3 = across[3], *a4 = across[4],
                        *a5 = across[5], *a6 = across[6], *a7 = across[7], *a8 = across[8];
            const uint8_t* g = rows.data() + static_cast<size_t>(y) * rowBytes;
            uint8_t* s = state.data() + static_cast<size_t>(y) * w;
            auto sharpAt = [&](int x) {
                return f0 * (a0[x] + a8[x]) + f1 * (a1[x] + a7[x]) + f2 * (a2[x] + a6[x]) + f3 * (a3[x] + a5[x]) +
                    f4 * a4[x];
            };
            auto between = [&](int x) { return g[x] > page.ink && g[x] < page.paper; };
            int x = R;
            DeblurBytes anyLanes{};
            for (; x + kDeblurByteLanes <= width - R; x += kDeblurByteLanes) {
                DeblurBytes levels;
                std::memcpy(&levels, g + x, sizeof levels);
                const DeblurBytes inside = reinterpret_cast<DeblurBytes>(levels > inkLevelLanes) &
                                           reinterpret_cast<DeblurBytes>(levels < paperLanes);
                uint64_t halves[2];
                std::memcpy(halves, &inside, sizeof halves);
                if ((halves[0] | halves[1]) == 0)
                    continue;
                // The lanes' ink a byte each, taken where the pixel lies between.
                std::array<uint32_t, kDeblurByteLanes / kDeblurLanes> inkBytes{};
                for (int q = 0; q < kDeblurByteLanes; q += kDeblurLanes) {
                    const int at = x + q;
                    const DeblurFloats sum = u0 * (loadFloats(a0 + at) + loadFloats(a8 + at)) +
                        u1 * (loadFloats(a1 + at) + loadFloats(a7 + at)) +
                        u2 * (loadFloats(a2 + at) + loadFloats(a6 + at)) +
                        u3 * (loadFloats(a3 + at) + loadFloats(a5 + at)) + u4 * loadFloats(a4 + at);
                    inkBytes[static_cast<size_t>(q / kDeblurLanes)] = laneBytes(trueLanes(sum >= startCut));
                }
                DeblurBytes sharpInk, was;
                std::memcpy(&sharpInk, inkBytes.data(), sizeof sharpInk);
                std::memcpy(&was, s + x, sizeof was);
                const DeblurBytes now = (inside & sharpInk) | (~inside & was);
                std::memcpy(s + x, &now, sizeof now);
                anyLanes |= now;
            }
            uint8_t any = 0;
            for (int lane = 0; lane < kDeblurByteLanes; ++lane)
                any |= anyLanes[lane];
            for (; x < width - R; ++x)
                if (between(x)) {
                    s[x] = sharpAt(x) >= kDeblurStartCut ? kInkBit : 0;
                    any |= s[x];
                }
            // A row whose ink the start took away is still looked at.
            rowInk[static_cast<size_t>(y)] |= any;
        }
    }
    // The passes go down the page together (below), the first kFirstPassLag
    // rows behind the rows whose ink is blurred, each later one kPassLag
    // rows behind the one before.
    constexpr int kFirstPassLag = 4 * R + 1, kPassLag = 4 * R + 2;
    constexpr int kLastPassLag = kFirstPassLag + (kDeblurMostPasses - 1) * kPassLag;
    // The difference (the grey's darkness less the page's blurred ink) blurred
    // again: `gained`, row by row through rings of the rows it reaches, each
    // padded by R pixels of nothing either side. The gains are kept in a ring
    // of kGainedRows rows: the last pass reaches 2R + 1 rows above its own,
    // the row blurred down lies 2R rows above the first pass's reach below
    // its own, so a row's gains are done with before its place is taken.
    constexpr int kGainedRows = 128;
    static_assert((kGainedRows & (kGainedRows - 1)) == 0 && kGainedRows >= kLastPassLag + 2);
    std::vector<float, glyphon::PageRowAllocator<float>> gained(w * static_cast<size_t>(std::min(height, kGainedRows)));
    auto gainedRow = [&](int y) { return gained.data() + static_cast<size_t>(y & (kGainedRows - 1)) * w; };
    const size_t padded = w + 2 * R;
    std::vector<float> inkAcross(padded * kSide, 0.0f), difference(padded * kSide, 0.0f), differenceAcross(w * kSide, 0.0f);
    std::vector<float> line(padded, 0.0f), nothingRow(w, 0.0f);
    // The blur's taps from the outermost in (it is symmetric; the loops
    // below are written out for its five).
    static_assert(R == 2);
    const float t0 = taps[0], t1 = taps[1], t2 = taps[2];
    const DeblurFloats v0 = allLanes(t0), v1 = allLanes(t1), v2 = allLanes(t2);
    const DeblurFloats settledLanes = allLanes(kDeblurSettled);
    // A float's bits but its sign: its magnitude.
    constexpr int32_t kMagnitudeBits = 0x7fffffff;
    const DeblurInts magnitudeBits = {kMagnitudeBits, kMagnitudeBits, kMagnitudeBits, kMagnitudeBits};
    // A pixel's darkness, (paper - level) / depth, four levels at once: the
    // same single-precision steps as darknessOf's.
    const DeblurFloats paperLevelLanes = allLanes(static_cast<float>(page.paper)), depthLanes = allLanes(depth);
    auto darknessOfLanes = [&](const uint8_t* levels) {
#if defined(__SSE2__)
        int32_t four;
        std::memcpy(&four, levels, sizeof four);
        const __m128i nothing = _mm_setzero_si128();
        const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), nothing), nothing);
        return (paperLevelLanes - reinterpret_cast<DeblurFloats>(_mm_cvtepi32_ps(wide))) / depthLanes;
#else
        return DeblurFloats{darknessOf[levels[0]], darknessOf[levels[1]], darknessOf[levels[2]], darknessOf[levels[3]]};
#endif
    };
    // Marks kNow on the four pixels from `at` whose lanes are set in `lanes`
    // (lane 0 the lowest bit): on a little-endian machine a multiply carries
    // bit k to byte k (its shifted copies of the four bits never overlap).
    auto markLanes = [](uint8_t* at, unsigned lanes) {
        if constexpr (std::endian::native == std::endian::little) {
            constexpr uint32_t kBitToByte = 0x00204081u, kLowBits = 0x01010101u;
            const uint32_t marks = ((lanes * kBitToByte) & kLowBits) * kNow;
            uint32_t word;
            std::memcpy(&word, at, sizeof word);
            word |= marks;
            std::memcpy(at, &word, sizeof word);
        } else {
            for (int lane = 0; lane < kDeblurLanes; ++lane)
                if ((lanes >> lane & 1u) != 0)
                    at[lane] |= kNow;
        }
    };
    auto ring = [](std::vector<float>& v, size_t stride, int y) { return v.data() + static_cast<size_t>(y % kSide) * stride; };
    auto near = [&](const std::vector<uint8_t>& flags, int y) {
        for (int k = std::max(0, y - 2 * R); k <= std::min(height - 1, y + 2 * R); ++k)
            if (flags[static_cast<size_t>(k)])
                return true;
        return false;
    };
    std::vector<uint8_t> rowActive(static_cast<size_t>(height), 0), rowNext(static_cast<size_t>(height), 0);
    // Adds (sign 1) or takes away (-1) the ink of pixel (x, y).
    const DeblurFloats twiceLeft = loadFloats(twice.data()), twiceRight = loadFloats(twice.data() + kDeblurLanes);
    static_assert(kTwice == 2 * kDeblurLanes + 1);
    auto turn = [&](int x, int y, float sign) {
        state[static_cast<size_t>(y) * w + static_cast<size_t>(x)] ^= kInkBit;
        if (x >= 2 * R && x < width - 2 * R && y >= 2 * R && y < height - 2 * R) {
            for (int a = y - 2 * R; a <= y + 2 * R; ++a) {
                float* g = gainedRow(a) + (x - 2 * R);
                const float down = sign * twice[static_cast<size_t>(a - y + 2 * R)];
                const DeblurFloats downLanes = allLanes(down);
                storeFloats(g, loadFloats(g) - downLanes * twiceLeft);
                storeFloats(g + kDeblurLanes, loadFloats(g + kDeblurLanes) - downLanes * twiceRight);
                g[kTwice - 1] -= down * twice[kTwice - 1];
            }
            return;
        }
        for (int a = std::max(0, y - 2 * R); a <= std::min(height - 1, y + 2 * R); ++a) {
            float* g = gainedRow(a);
            const float down = sign * twice[static_cast<size_t>(a - y + 2 * R)];
            for (int b = std::max(0, x - 2 * R); b <= std::min(width - 1, x + 2 * R); ++b)
                g[b] -= down * twice[static_cast<size_t>(b - x + 2 * R)];
        }
    };
    // Marks for the next pass the pixels within `reach` of (x, y) that may change.
    // Each row's marks lie within its span (from, to): the next pass looks
    // at no more of a row, and brings no more of it up to date.
    const Span nothingMarked{width, -1}, wholeRow{R, width - R - 1};
    std::vector<Span> rowSpan(static_cast<size_t>(height), wholeRow),
        nextSpan(static_cast<size_t>(height), nothingMarked);
    constexpr int kWordPixels = 8;
    constexpr uint64_t kInkBits = 0x0101010101010101ull, kNowBits = kInkBits << 1, kNextBits = kInkBits << 2;
    auto wake = [&](int x, int y, int reach) {
        const int from = std::max(R, x - reach), to = std::min(width - R - 1, x + reach);
        // The marks of a row's pixels from `from` to `to` set at once (a
        // reach spans fewer than a word's pixels).
        static_assert(2 * (R + 1) + 1 <= kWordPixels);
        const bool oneWord = from + kWordPixels <= width;
        const uint64_t marks = kNextBits >> (8 * (kWordPixels - (to - from + 1)));
        for (int a = std::max(R, y - reach); a <= std::min(height - R - 1, y + reach); ++a) {
            rowNext[static_cast<size_t>(a)] = 1;
            Span& span = nextSpan[static_cast<size_t>(a)];
            span.from = std::min(span.from, from);
            span.to = std::max(span.to, to);
            uint8_t* s = state.data() + static_cast<size_t>(a) * w;
            if (oneWord) {
                uint64_t word;
                std::memcpy(&word, s + from, sizeof word);
                word |= marks;
                std::memcpy(s + from, &word, sizeof word);
            } else {
                for (int b = from; b <= to; ++b)
                    s[b] |= kNext;
            }
        }
    };
    auto gainAt = [&](int x, int y) { return gainedRow(y)[x]; };
    constexpr int kNeighbours = 8;
    constexpr int kStepX[kNeighbours] = {1, -1, 0, 0, 1, 1, -1, -1}, kStepY[kNeighbours] = {0, 0, 1, -1, 1, -1, 1, -1};
    std::array<ptrdiff_t, kNeighbours> neighbourOffset{};
    for (int k = 0; k < kNeighbours; ++k)
        neighbourOffset[static_cast<size_t>(k)] =
            static_cast<ptrdiff_t>(kStepY[k]) * static_cast<ptrdiff_t>(w) + kStepX[k];
    // One pass's look at row y (written into the loop that calls it, its
    // page and marks at hand).
    // The marks to look at of the eight pixels from `at` on, kNow of pixel
    // k in byte k, of `count` pixels from `at` when the row has fewer left.
    auto nowMarks = [=](const uint8_t* at, int count) {
        uint64_t word = 0;
        if (std::endian::native == std::endian::little && count >= kWordPixels)
            std::memcpy(&word, at, sizeof word);
        else
            for (int b = 0; b < std::min(count, kWordPixels); ++b)
                word |= static_cast<uint64_t>(at[b]) << (8 * b);
        return word & kNowBits;
    };
    // The eight neighbours in the order a move is tried, two rows of gains
    // worked four at a time: the same single-precision steps as one.
    static_assert(kNeighbours == 2 * kDeblurLanes);
    const bool floored = page.blur <= kDeblurFlooredMovesBlur;
    const float leastMoveGain = floored ? kDeblurLeastMoveGain : kDeblurLeastGain;
    const float leastTurnGain = floored ? kDeblurLeastTurnGain : kDeblurLeastGain;
    const DeblurFloats twiceSelf = allLanes(2 * self), leastGain = allLanes(-leastMoveGain),
                       besideTwice = allLanes(2 * besideOverlap), diagonalTwice = allLanes(2 * diagonalOverlap);
    // The lanes of the neighbours a move of the ink at (x, y) to their
    // place would bring nearer, bit k for neighbour k.
    auto movesGaining = [&](float here, const float* up, const float* at, const float* down, int x) {
        const DeblurFloats hereLanes = allLanes(here);
        const DeblurFloats beside{at[x + 1], at[x - 1], down[x], up[x]};
        const DeblurFloats diagonal{down[x + 1], up[x + 1], down[x - 1], up[x - 1]};
        const DeblurFloats twoLanes = allLanes(2.0f);
        const DeblurInts besideGains = twoLanes * (hereLanes - beside) + twiceSelf - besideTwice < leastGain;
        const DeblurInts diagonalGains = twoLanes * (hereLanes - diagonal) + twiceSelf - diagonalTwice < leastGain;
        return trueLanes(besideGains) | trueLanes(diagonalGains) << kDeblurLanes;
    };
    auto passOverRow = [&](int y) __attribute__((always_inline))
    {
        if (!rowActive[static_cast<size_t>(y)])
            return;
        uint8_t* s = state.data() + static_cast<size_t>(y) * w;
        const Span span = rowSpan[static_cast<size_t>(y)];
        // Rows and columns whose eight neighbours all lie within the
        // pixels that may change.
        const bool innerRow = y > R && y < height - R - 1;
        const float* gainsHere = gainedRow(y);
        // A pass changes ink and marks for the next, never its own marks:
        // a row's pixels to look at are known before it goes over them.
        for (int from = span.from; from <= span.to; from += kWordPixels) {
            uint64_t marks = nowMarks(s + from, width - from);
            if (span.to + 1 - from < kWordPixels)
                marks &= (uint64_t{1} << (8 * (span.to + 1 - from))) - 1;
            for (; marks != 0; marks &= marks - 1) {
                const int x = from + __builtin_ctzll(marks) / 8;
                const float here = gainsHere[x];
                const bool ink = (s[x] & kInkBit) != 0;
                const float sign = ink ? -1.0f : 1.0f;
                if (-2 * sign * here + self < -leastTurnGain) {
                    turn(x, y, sign);
                    wake(x, y, R);
                    continue;
                }
                if (!ink)
                    continue;
                if (innerRow && x > R && x < width - R - 1) {
                    const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(x);
                    unsigned paper = 0;
                    for (int k = 0; k < kNeighbours; ++k)
                        paper |= static_cast<unsigned>(
                                     (state[at + static_cast<size_t>(neighbourOffset[static_cast<size_t>(k)])] &
                                      kInkBit) == 0)
                            << k;
                    const unsigned moves = paper & movesGaining(here, gainedRow(y - 1), gainsHere, gainedRow(y + 1), x);
                    if (moves != 0) {
                        const int k = __builtin_ctz(moves);
                        turn(x, y, -1);
                        turn(x + kStepX[k], y + kStepY[k], 1);
                        wake(x, y, R + 1);
                    }
                    continue;
                }
                for (int k = 0; k < kNeighbours; ++k) {
                    const int qx = x + kStepX[k], qy = y + kStepY[k];
                    if (qx < R || qy < R || qx >= width - R || qy >= height - R ||
                        (state[static_cast<size_t>(qy) * w + static_cast<size_t>(qx)] & kInkBit) != 0)
                        continue;
                    const float overlap = k < 4 ? besideOverlap : diagonalOverlap;
                    if (2 * (here - gainAt(qx, qy)) + 2 * self - 2 * overlap < -leastMoveGain) {
                        turn(x, y, -1);
                        turn(qx, qy, 1);
                        wake(x, y, R + 1);
                        break;
                    }
                }
            }
        }
    };
    // A pass's marks become the next pass's on row y once the pass has gone
    // past every row whose changes mark it.
    auto markedForNextPass = [&](int y) {
        rowActive[static_cast<size_t>(y)] = rowNext[static_cast<size_t>(y)];
        rowNext[static_cast<size_t>(y)] = 0;
        const Span span = rowSpan[static_cast<size_t>(y)] = nextSpan[static_cast<size_t>(y)];
        nextSpan[static_cast<size_t>(y)] = nothingMarked;
        if (!rowActive[static_cast<size_t>(y)])
            return;
        uint8_t* s = state.data() + static_cast<size_t>(y) * w;
        int x = span.from;
        for (; x + kWordPixels <= span.to + 1; x += kWordPixels) {
            uint64_t word;
            std::memcpy(&word, s + x, sizeof word);
            word = (word & kInkBits) | ((word >> 1) & kNowBits);
            std::memcpy(s + x, &word, sizeof word);
        }
        for (; x <= span.to; ++x)
            s[x] = static_cast<uint8_t>((s[x] & kInkBit) | ((s[x] >> 1) & kNow));
    };
    // The passes go down the page together, each kPassLag rows behind the
    // one before, so that the rows they work on are still at hand: the
    // first as soon as the gains of the rows its changes reach are in (a
    // move's reach from the row below), every later one where the pass
    // before has gone past all it could change and mark for it. A pass's
    // changes reach the gains 2R + 1 rows either side of its row, so two
    // passes' changes that come in another order than pass after pass lie
    // more than 4R + 2 rows apart and touch no gain, ink or mark in common:
    // each pass finds what it would after the one before had gone over the
    // whole page. A pass after one that changed nothing has no row to look
    // at, as when the passes stop there.
    static_assert(kPassLag > 2 * (R + 1), "a pass marks no row before the pass before has handed it on");
    // The columns of each row where its rows of floats may be other than 0
    // (the blurs of nothing and the darkness of paper less nothing are 0
    // exactly): its ink's blur across, from its ink grown by the blur's
    // reach; its difference, from its grey off the paper and the blurs of the
    // rows its blur down reaches; that blurred across and down, grown by the
    // reach each time. Four columns at a time within those, the others 0, a
    // row's last columns past its fours worked as they always are.
    const int fours = width - width % kDeblurLanes;
    std::vector<Span> inkSpan(static_cast<size_t>(height), nothingMarked),
        acrossSpan(static_cast<size_t>(height), nothingMarked);
    auto grown = [&](Span span, int by) {
        return span.from > span.to ? span : Span{std::max(0, span.from - by), std::min(width - 1, span.to + by)};
    };
    auto joined = [](Span a, Span b) { return Span{std::min(a.from, b.from), std::max(a.to, b.to)}; };
    // The fours a span takes, [first, end) (end never past `fours`), and the
    // floats of `out` in the others of the row's fours cleared.
    auto foursOf = [&](Span span, float* out) {
        int first = 0, end = 0;
        if (span.from <= span.to) {
            first = span.from - span.from % kDeblurLanes;
            end = std::min(fours, span.to + kDeblurLanes - span.to % kDeblurLanes);
        }
        if (end <= first)
            first = end = 0;
        std::fill(out, out + first, 0.0f);
        std::fill(out + end, out + fours, 0.0f);
        return std::pair{first, end};
    };
    // The columns of a row whose byte (ink or grey) is not `none`, eight at a time from each end.
    auto columnsOtherThan = [&](const uint8_t* row, uint8_t none, uint8_t mask) {
        constexpr int kBytes = 8;
        const uint64_t noneWord = kInkBits * none, maskWord = kInkBits * mask;
        auto wordAt = [&](int x) {
            uint64_t word;
            std::memcpy(&word, row + x, sizeof word);
            return (word & maskWord) ^ noneWord;
        };
        auto other = [&](int x) { return (row[x] & mask) != none; };
        int from = 0;
        while (from + kBytes <= width && wordAt(from) == 0)
            from += kBytes;
        while (from < width && !other(from))
            ++from;
        if (from >= width)
            return nothingMarked;
        int to = width - 1;
        while (to - kBytes + 1 > from && wordAt(to - kBytes + 1) == 0)
            to -= kBytes;
        while (!other(to))
            --to;
        return Span{from, to};
    };
    for (int step = 0; step < height + R + 1 + kLastPassLag; ++step) {
        // The ink of row `step` blurred across.
        if (step < height) {
            float* out = ring(inkAcross, w, step);
            if (rowInk[static_cast<size_t>(step)]) {
                const uint8_t* s = state.data() + static_cast<size_t>(step) * w;
                int x = 0;
#if defined(__SSE2__)
                // Sixteen pixels' ink at a time, widened to 0 or 1 as floats.
                const __m128i inkBits = _mm_set1_epi8(static_cast<char>(kInkBit)), none = _mm_setzero_si128();
                for (float* to = line.data() + R; x + kDeblurByteLanes <= width; x += kDeblurByteLanes) {
                    const __m128i ink =
                        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), inkBits);
                    const __m128i low = _mm_unpacklo_epi8(ink, none), high = _mm_unpackhi_epi8(ink, none);
                    _mm_storeu_ps(to + x, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, none)));
                    _mm_storeu_ps(to + x + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, none)));
                    _mm_storeu_ps(to + x + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, none)));
                    _mm_storeu_ps(to + x + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, none)));
                }
#endif
                for (; x < width; ++x)
                    line[static_cast<size_t>(x + R)] = static_cast<float>(s[x] & kInkBit);
                const float* l = line.data();
                const Span span = inkSpan[static_cast<size_t>(step)] = grown(columnsOtherThan(s, 0, kInkBit), R);
                const auto [first, end] = foursOf(span, out);
                for (x = first; x < end; x += kDeblurLanes)
                    storeFloats(out + x, v0 * loadFloats(l + x) + v1 * loadFloats(l + x + 1) + v2 * loadFloats(l + x + 2) +
                                             v1 * loadFloats(l + x + 3) + v0 * loadFloats(l + x + 4));
                for (x = fours; x < width; ++x)
                    out[x] = t0 * l[x] + t1 * l[x + 1] + t2 * l[x + 2] + t1 * l[x + 3] + t0 * l[x + 4];
            } else {
                std::fill(out, out + w, 0.0f);
            }
        }
        // The difference of row y = step - R, and it blurred across.
        const int y = step - R;
        if (y >= 0 && y < height) {
            float* diff = ring(difference, padded, y) + R;
            float* across = ring(differenceAcross, w, y);
            if (rowGrey[static_cast<size_t>(y)] || near(rowInk, y)) {
                const uint8_t* g = rows.data() + static_cast<size_t>(y) * rowBytes;
                std::array<const float*, kSide> ink{};
                for (int k = -R; k <= R; ++k)
                    ink[static_cast<size_t>(k + R)] =
                        y + k < 0 || y + k >= height ? nothingRow.data() : ring(inkAcross, w, y + k);
                uint8_t* s = state.data() + static_cast<size_t>(y) * w;
                const bool inner = y >= R && y < height - R;
                auto unsettled = [&](int x) {
                    if (inner && x >= R && x < width - R) {
                        s[x] |= kNow;
                        rowActive[static_cast<size_t>(y)] = 1;
                    }
                };
                const float *i0 = ink[0], *i1 = ink[1], *i2 = ink[2], *i3 = ink[3], *i4 = ink[4];
                Span span = rowGrey[static_cast<size_t>(y)] ? columnsOtherThan(g, static_cast<uint8_t>(page.paper), 0xFF)
                                                             : nothingMarked;
                for (int k = std::max(0, y - R); k <= std::min(height - 1, y + R); ++k)
                    span = joined(span, inkSpan[static_cast<size_t>(k)]);
                // The lanes' marks go in four at a time, those of the
                // columns that keep the cut taken off after.
                unsigned anyFar = 0;
                const auto [first, end] = foursOf(span, diff);
                for (int x = first; x < end; x += kDeblurLanes) {
                    const DeblurFloats d = darknessOfLanes(g + x) -
                        (v0 * (loadFloats(i0 + x) + loadFloats(i4 + x)) +
                         v1 * (loadFloats(i1 + x) + loadFloats(i3 + x)) + v2 * loadFloats(i2 + x));
                    storeFloats(diff + x, d);
                    const unsigned far = trueLanes(reinterpret_cast<DeblurFloats>(reinterpret_cast<DeblurInts>(d) &
                                                                                  magnitudeBits) >= settledLanes);
                    markLanes(s + x, far);
                    anyFar |= far;
                }
                int x = fours;
                if (anyFar != 0) {
                    if (inner) {
                        for (int b = 0; b < std::min(R, width); ++b)
                            s[b] &= static_cast<uint8_t>(~kNow);
                        for (int b = std::max(width - R, 0); b < x; ++b)
                            s[b] &= static_cast<uint8_t>(~kNow);
                        rowActive[static_cast<size_t>(y)] = 1;
                    } else {
                        for (int b = 0; b < x; ++b)
                            s[b] &= static_cast<uint8_t>(~kNow);
                    }
                }
                for (; x < width; ++x) {
                    diff[x] = darknessOf[g[x]] - (t0 * (i0[x] + i4[x]) + t1 * (i1[x] + i3[x]) + t2 * i2[x]);
                    if (!(std::abs(diff[x]) < kDeblurSettled))
                        unsettled(x);
                }
                // The tail's differences (worked whatever the span) reach
                // the fours before them.
                if (fours < width)
                    span = joined(span, Span{fours, width - 1});
                const Span acrossed = acrossSpan[static_cast<size_t>(y)] = grown(span, R);
                const auto [firstAcross, endAcross] = foursOf(acrossed, across);
                for (x = firstAcross; x < endAcross; x += kDeblurLanes)
                    storeFloats(across + x, v0 * (loadFloats(diff + x - 2) + loadFloats(diff + x + 2)) +
                                                v1 * (loadFloats(diff + x - 1) + loadFloats(diff + x + 1)) +
                                                v2 * loadFloats(diff + x));
                for (x = fours; x < width; ++x)
                    across[x] = t0 * (diff[x - 2] + diff[x + 2]) + t1 * (diff[x - 1] + diff[x + 1]) + t2 * diff[x];
            } else {
                acrossSpan[static_cast<size_t>(y)] = nothingMarked;
                std::fill(diff, diff + w, 0.0f);
                std::fill(across, across + w, 0.0f);
            }
        }
        // Row y - R blurred down.
        const int z = step - 2 * R;
        if (z >= 0 && z < height) {
            float* out = gainedRow(z);
            if (!near(rowGrey, z) && !near(rowInk, z)) {
                std::fill(out, out + w, 0.0f);
            } else {
                std::array<const float*, kSide> across{};
                for (int k = -R; k <= R; ++k)
                    across[static_cast<size_t>(k + R)] =
                        z + k < 0 || z + k >= height ? nothingRow.data() : ring(differenceAcross, w, z + k);
                const float *a0 = across[0], *a1 = across[1], *a2 = across[2], *a3 = across[3], *a4 = across[4];
                Span span = nothingMarked;
                for (int k = std::max(0, z - R); k <= std::min(height - 1, z + R); ++k)
                    span = joined(span, acrossSpan[static_cast<size_t>(k)]);
                const auto [first, end] = foursOf(span, out);
                for (int x = first; x < end; x += kDeblurLanes)
                    storeFloats(out + x, v0 * (loadFloats(a0 + x) + loadFloats(a4 + x)) +
                                             v1 * (loadFloats(a1 + x) + loadFloats(a3 + x)) + v2 * loadFloats(a2 + x));
                for (int x = fours; x < width; ++x)
                    out[x] = t0 * (a0[x] + a4[x]) + t1 * (a1[x] + a3[x]) + t2 * a2[x];
            }
        }
        // Each pass over its row, then the marks of the row it has gone
        // past handed on to the pass after it.
        for (int pass = 0; pass < kDeblurMostPasses; ++pass) {
            const int y = step - kFirstPassLag - pass * kPassLag;
            if (y < R)
                break;
            if (y < height - R)
                passOverRow(y);
            const int handedOn = y - R - 1;
            if (pass + 1 < kDeblurMostPasses && handedOn >= 0 && handedOn < height)
                markedForNextPass(handedOn);
        }
    }
    size_t i = 0;
    for (; i + kWordPixels <= state.size(); i += kWordPixels) {
        uint64_t word;
        std::memcpy(&word, state.data() + i, sizeof word);
        word &= kInkBits;
        std::memcpy(state.data() + i, &word, sizeof word);
    }
    for (; i < state.size(); ++i)
        state[i] &= kInkBit;
    return state;
}

// Sets the bits (first pixel the top bit) of a row's pixels whose byte is 1
// (the others 0): eight at a time, one byte to a bit by a multiply that
// gathers each byte's low bit into the top byte without carries.
void packInkRow(const uint8_t* ink, int width, uint8_t* bits)
{
    constexpr uint64_t kGather = 0x8040201008040201ull;
    constexpr int kTopByteShift = 56;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t word;
        std::memcpy(&word, ink + x, sizeof word);
        if constexpr (std::endian::native == std::endian::little)
            bits[x >> 3] |= static_cast<uint8_t>((word * kGather) >> kTopByteShift);
        else
            for (int k = 0; k < 8; ++k)
                bits[x >> 3] |= static_cast<uint8_t>(ink[x + k] << (7 - k));
    }
    for (; x < width; ++x)
        if (ink[x] != 0)
            bits[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

// The packed one-bit page `bits` kept in rows of (width + 7) / 8 bytes into
// `to`; out of memory none is kept.
bool keepBits(std::vector<uint8_t>& to, const PageBytes& bits, int bitRowBytes, int width, int height)
{
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    to.clear();
    try {
        to.resize(rowBytes * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        to = {};
        return false;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(to.data() + rowBytes * static_cast<size_t>(y),
                    bits.data() + static_cast<size_t>(bitRowBytes) * static_cast<size_t>(y), rowBytes);
    return true;
}

// The packed one-bit page as stored, its specks cleared and its strokes
// mended, kept beside the page as found (kept already in keep.asFound).
void keepOneBit(KeptOneBit& keep, const PageBytes& bits, int bitRowBytes, int width, int height,
                const OCR_BLURRED_ONE_BIT& found)
{
    if (keep.asFound.empty() || !keepBits(keep.bits, bits, bitRowBytes, width, height)) {
        keep.bits = {};
        keep.asFound = {};
        return;
    }
    keep.width = width;
    keep.height = height;
    keep.found = found;
}

// Whether `rows` (rowBytes each) are the grey the turn noted in `turned`,
// byte for byte, on the paper and by the blur it was made with. The judge
// may place its ink a few levels off the level the turn blurred to (the
// darkest thousandth of a turned page of small type falls short of it), and
// deblurred by that the page comes out a few pixels in ten thousand off the
// page it was made from: the page itself is the one taken.
bool isTurnedGrey(const TurnedOneBit& turned, const PageBytes& rows, int rowBytes, int width, int height,
                  const OneBitGrey& page)
{
    const size_t w = static_cast<size_t>(width);
    if (turned.ink.empty() || turned.width != width || turned.height != height ||
        page.paper != turned.blurredAs.paper || page.blur != turned.blurredAs.blur || rowBytes < width ||
        turned.grey.size() != w * static_cast<size_t>(height) ||
        rows.size() < static_cast<size_t>(rowBytes) * static_cast<size_t>(height - 1) + w)
        return false;
    for (int y = 0; y < height; ++y)
        if (std::memcmp(rows.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes),
                        turned.grey.data() + static_cast<size_t>(y) * w, w) != 0)
            return false;
    return true;
}

// Writes the one-bit page that the 8-bit grey rows were blurred from (see
// judgeOneBitGrey; the page `turned` noted when they are its grey) into the
// page's binary bank, cleaned and mended as a
// one-bit page is; false when they are not such a page or memory runs out
// (the bank is then left as it was). `reduced`: the rows are a finer page's
// reduced to the image's resolution (the image then gives the finer page's
// scan resolution); otherwise a page raised to it from a coarser scan is not
// judged.
bool storeBlurredOneBit(const PAGEIMG& image, const PageBytes& rows, int rowBytes, bool reduced = false,
                        KeptOneBit* keep = nullptr, const TurnedOneBit* turned = nullptr)
{
    const int width = image.wWidth, height = image.wHeight, bitRowBytes = image.wWidthByte;
    const bool scannedSo = reduced || (image.wScanXReso == kOneBitGreyDpi && image.wScanYReso == kOneBitGreyDpi);
    if (GetGreyPageScript() != BIN_SCRIPT_LATIN || image.bFiBit != 8 || image.nBinHandle <= 0 ||
        image.wXReso != kOneBitGreyDpi || image.wYReso != kOneBitGreyDpi || !scannedSo ||
        bitRowBytes < (width + 7) / 8)
        return false;
    try {
        // The page the turn made is known by its paper, blur and grey: its
        // ink is the turn's, so the ink's fit is left out for it.
        OneBitGrey page = judgeBlurOfOneBitGrey(rows, rowBytes, width, height);
        if (page.blur <= 0)
            return false;
        const bool asTurned = turned && !reduced && isTurnedGrey(*turned, rows, rowBytes, width, height, page);
        if (!asTurned)
            fitInkUnderBlur(rows, rowBytes, width, height, page);
        PageBytes bits(static_cast<size_t>(bitRowBytes) * static_cast<size_t>(height), 0);
        if (asTurned) {
            const size_t inkRowBytes = (static_cast<size_t>(width) + 7) / 8;
            for (int y = 0; y < height; ++y)
                std::memcpy(bits.data() + static_cast<size_t>(y) * bitRowBytes,
                            turned->ink.data() + static_cast<size_t>(y) * inkRowBytes, inkRowBytes);
        } else if (page.blur <= kOneBitGreySharpBlur) {
            const int cut = page.cut();
            const DeblurBytes cutLanes = allByteLanes(static_cast<uint8_t>(cut)), inkLanes = allByteLanes(1);
            std::vector<uint8_t> line(static_cast<size_t>(width));
            for (int y = 0; y < height; ++y) {
                const uint8_t* g = rows.data() + static_cast<size_t>(y) * rowBytes;
                int x = 0;
                for (; x + kDeblurByteLanes <= width; x += kDeblurByteLanes) {
                    DeblurBytes levels;
                    std::memcpy(&levels, g + x, sizeof levels);
                    const DeblurBytes ink = reinterpret_cast<DeblurBytes>(levels <= cutLanes) & inkLanes;
                    std::memcpy(line.data() + x, &ink, sizeof ink);
                }
                for (; x < width; ++x)
                    line[static_cast<size_t>(x)] = g[x] <= cut ? 1 : 0;
                packInkRow(line.data(), width, bits.data() + static_cast<size_t>(y) * bitRowBytes);
            }
        } else {
            const PageBytes ink = deblurOneBit(rows, rowBytes, width, height, page);
            for (int y = 0; y < height; ++y)
                packInkRow(ink.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width,
                           bits.data() + static_cast<size_t>(y) * bitRowBytes);
        }
        if (keep && !reduced)
            keepBits(keep->asFound, bits, bitRowBytes, width, height);
        removeSpecks(bits, bitRowBytes, height, width);
        mendBrokenStrokes(bits, bitRowBytes, height, width, image.wXReso);
        if (keep && !reduced)
            keepOneBit(*keep, bits, bitRowBytes, width, height, {page.paper, page.darkestInk, page.blur});
        for (int y = 0; y < height; ++y)
            mem_store_bank(image.nBinHandle, y, bits.data() + static_cast<size_t>(y) * bitRowBytes, 1);
        loadedAsTurned = asTurned;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Whether a colour page read as `script` at the image's resolutions is
// judged by its grey (storeBlurredOneBitColour): a Latin page scanned at
// kOneBitGreyDpi.
bool colourIsJudgedByGrey(int script, const PAGEIMG& image)
{
    return script == BIN_SCRIPT_LATIN && image.wXReso == kOneBitGreyDpi && image.wYReso == kOneBitGreyDpi &&
        image.wScanXReso == kOneBitGreyDpi && image.wScanYReso == kOneBitGreyDpi;
}

// A colour page scanned from a one-bit page (a scanner's colour mode over
// it, or such a scan straightened by the deskew entry) is the same blurred
// one-bit page under a tint: its grey, as the binarizer makes it, is judged
// and read as a grey page's (storeBlurredOneBit). A colour page whose paper
// is not flat, as a photograph's, or whose edges do not fit a blurred one-bit
// page, as an anti-aliased render's, keeps the binarizer. `keep` as for a grey
// page: the deskew entry turns the colour page by the one-bit page kept.
// `greyMade`, when it holds width bytes a row, is that grey made already
// (from the colour records as they were read).
bool storeBlurredOneBitColour(const PAGEIMG& image, const PageBytes& rows, int rowBytes, KeptOneBit* keep,
                              const TurnedOneBit* turned, PageBytes&& greyMade = {})
{
    constexpr int kColourBits = 24;
    const int width = image.wWidth, height = image.wHeight;
    // Asked first, so that a page that cannot be judged is not made grey.
    if (!colourIsJudgedByGrey(GetGreyPageScript(), image) || image.bFiBit != kColourBits || width < 1 || height < 1 ||
        static_cast<long long>(rowBytes) < 3LL * width ||
        rows.size() < static_cast<size_t>(rowBytes) * static_cast<size_t>(height))
        return false;
    try {
        const size_t w = static_cast<size_t>(width);
        PageBytes grey = std::move(greyMade);
        if (grey.size() != w * static_cast<size_t>(height)) {
            grey.resize(w * static_cast<size_t>(height));
            for (int y = 0; y < height; ++y)
                ConvertColorImageToGray(rows.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes),
                                        grey.data() + static_cast<size_t>(y) * w, kColourBits, width);
        }
        PAGEIMG asGrey = image;
        asGrey.bFiBit = 8;
        return storeBlurredOneBit(asGrey, grey, width, false, keep, turned);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A grey Latin page scanned coarser than the reading resolution is read
// from its grey enlarged to that resolution (ocn::greyEnlargementOf). A
// one-bit scan blurred and resampled to the coarse resolution with its grey
// kept (a 300-dpi office scan resampled to 200 dpi) is, so enlarged, its
// one-bit page blurred again: its paper flat (kOneBitGreyFlatPaperShare of
// the enlarged pixels or more at exactly the paper's level, as on a grey
// page blurred from one bit) and its ink at least kOneBitGreyLeastDepth
// below it. The binarizer, which places a stroke's edge for a grey scan's
// soft edges, and the one-bit edges the enlargement keeps after it left 5
// to 13 % of the one-bit page's ink more and 4 to 6 % of it cut off
// (letters joined, thin strokes broken); the enlarged grey deblurred as a
// one-bit page blurred kEnlargedOneBitBlur px, by the ink its fit finds
// (fitInkUnderBlur), is the one-bit page within 2 to 3 % each way. (Blurs
// of 0.6 and 0.8 px left 5 to 16 % each way, 1.2 px read worse; the
// loader's judge of 300-dpi pages refused some of these pages and found
// 0.9 px on the others, 3 % more.) The page found is cleaned and mended as
// a one-bit page at the reading resolution and noted for the enlargement
// (NoteGreyPageEnlargedOneBit); the page's own binary image, which the
// layout reads, stays the binarizer's.
constexpr double kEnlargedOneBitBlur = 1.0;
constexpr int kEnlargedReadResolution = 300;

// Notes the one-bit page under the enlarged grey of the 8-bit page `image`
// (its rows `rows`, rowBytes each) when it is such a page; nothing when it
// is not, is not read as Latin, or memory runs out.
void noteEnlargedOneBit(const PAGEIMG& image, const PageBytes& rows, int rowBytes)
{
    const int dpi = image.wScanXReso;
    const double scale = ocn::greyEnlargementOf(dpi);
    if (GetGreyPageScript() != BIN_SCRIPT_LATIN || image.bFiBit != 8 || image.nBinHandle <= 0 ||
        image.wScanYReso != dpi || !(scale > 1.0) || rowBytes < image.wWidth)
        return;
    const int w = image.wWidth, h = image.wHeight;
    const int W = static_cast<int>(std::lround(w * scale)), H = static_cast<int>(std::lround(h * scale));
    constexpr int r = kOneBitGreyBlurRadius;
    if (W <= 2 * r || H <= 2 * r || W > std::numeric_limits<int16_t>::max() || H > std::numeric_limits<int16_t>::max())
        return;
    try {
        const size_t small = static_cast<size_t>(w), big = static_cast<size_t>(W);
        PageBytes grey(small * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(grey.data() + static_cast<size_t>(y) * small, rows.data() + static_cast<size_t>(y) * rowBytes,
                        small);
        PageBytes enlarged(big * static_cast<size_t>(H));
        ocn::enlargeGrey(grey, w, h, enlarged, W, H);
        grey = PageBytes{};
        std::array<uint64_t, 256> count{};
        uint64_t all = 0;
        for (int y = 0; y < H; y += kOneBitGreyLevelsRowStep) {
            const uint8_t* g = enlarged.data() + static_cast<size_t>(y) * big;
            for (int x = 0; x < W; ++x)
                ++count[g[x]];
            all += big;
        }
        const PaperAndInk levels = paperAndInkOf(count, all, kOneBitGreyInkShareBasisPoints);
        if (levels.paper - levels.ink < kOneBitGreyLeastDepth ||
            static_cast<double>(count[static_cast<size_t>(levels.paper)]) <
                kOneBitGreyFlatPaperShare * static_cast<double>(all))
            return;
        OneBitGrey page;
        page.paper = levels.paper;
        page.ink = page.darkestInk = levels.ink;
        page.blur = kEnlargedOneBitBlur;
        fitInkUnderBlur(enlarged, W, W, H, page);
        // Started from its cut: the enlargement's own grey between the
        // coarse pixels is no blur of the one-bit page, and from it
        // sharpened such pages read worse (2.58 % to 2.92 % on one face).
        const PageBytes ink = deblurOneBit(enlarged, W, W, H, page, false);
        enlarged = PageBytes{};
        const int bitRowBytes = (W + 7) / 8;
        PageBytes bits(static_cast<size_t>(bitRowBytes) * static_cast<size_t>(H), 0);
        for (int y = 0; y < H; ++y)
            packInkRow(ink.data() + static_cast<size_t>(y) * big, W,
                       bits.data() + static_cast<size_t>(y) * static_cast<size_t>(bitRowBytes));
        removeSpecks(bits, bitRowBytes, H, W);
        mendBrokenStrokes(bits, bitRowBytes, H, W, kEnlargedReadResolution);
        NoteGreyPageEnlargedOneBit(image.nBinHandle, bits.data(), W, H);
    } catch (const std::bad_alloc&) {
    }
}

} // namespace

void vzReleasePageRows(PAGEINFO* page)
{
    if (!page || heldRows.page != page)
        return;
    if (heldRows.rawHandle > 0 && page->PageImg.nRawHandle == heldRows.rawHandle) {
        mem_free_bank(heldRows.rawHandle);
        page->PageImg.nRawHandle = 0;
    }
    heldRows = PageRows{};
}

// The script of the recognition's language (1 to 9 the Latin languages, 10
// Japanese, 11 Traditional Chinese, 12 Simplified, 13 Korean), by which the
// binarizer places a grey stroke's edge; none between recognitions.
static int greyPageScriptOf(int language)
{
    if (language >= 1 && language <= 9)
        return BIN_SCRIPT_LATIN;
    switch (language) {
    case 10:
        return BIN_SCRIPT_JAPANESE;
    case 11:
        return BIN_SCRIPT_TRADITIONAL;
    case 12:
        return BIN_SCRIPT_SIMPLIFIED;
    case 13:
        return BIN_SCRIPT_KOREAN;
    default:
        return BIN_SCRIPT_UNKNOWN;
    }
}

// A grey or colour Latin page scanned at a whole multiple of this resolution
// or more is binarized reduced to it by area and the result enlarged back,
// each reduced pixel standing for its square: the Latin engine lays out and
// reads such a page reduced to this same resolution (black where ink covers
// half a pixel's area, which the enlarged squares give back exactly), so
// binarizing the full page cost a 600-dpi page four times the work and
// memory for pixels that the reading averages away. Up to the finest
// resolution the engine reduces; other scripts are binarized as they lie.
constexpr int kGreyBinarizeResolution = 300;
constexpr int kMostReducedGreyResolution = 1200;
constexpr int kGreyBinarizeMethod = 2050;

// The reduction of a grey page of this resolution and script: 1 (none) or
// the whole factor that brings it down to kGreyBinarizeResolution or just
// above.
static int greyReductionOf(int dpi, int script)
{
    if (script != BIN_SCRIPT_LATIN || dpi > kMostReducedGreyResolution)
        return 1;
    return std::max(1, dpi / kGreyBinarizeResolution);
}

// The grey of `rows` (8-bit grey or 24-bit colour, as the binarizer reads
// them) reduced by `factor` in both directions: each pixel the rounded mean
// of the square it stands for (the last row and column of squares cut by the
// page's edge average what lies on the page).
// Adds the sums of each run of F pixels of `row` to `sums`, for `squares` runs.
template <int F>
static void addSquares(const uint8_t* row, uint32_t* sums, int squares)
{
    for (int X = 0; X < squares; ++X) {
        uint32_t sum = 0;
        for (int k = 0; k < F; ++k)
            sum += row[X * F + k];
        sums[X] += sum;
    }
}

// The rounded means of `squares` squares of two by two pixels, rows `top`
// and `bottom`, into `out`: as the sums of the squares over their count
// (four) give them, eight squares at a time.
static void meansOfTwoByTwo(const uint8_t* top, const uint8_t* bottom, int squares, uint8_t* out)
{
    int X = 0;
#if defined(__SSE2__)
    constexpr int kSquaresAtOnce = 8;
    const __m128i lowBytes = _mm_set1_epi16(0x00FF), half = _mm_set1_epi16(2);
    for (; X + kSquaresAtOnce <= squares; X += kSquaresAtOnce) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 2 * X));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 2 * X));
        const __m128i across = _mm_add_epi16(_mm_and_si128(a, lowBytes), _mm_srli_epi16(a, 8));
        const __m128i sum = _mm_add_epi16(across, _mm_add_epi16(_mm_and_si128(b, lowBytes), _mm_srli_epi16(b, 8)));
        const __m128i mean = _mm_srli_epi16(_mm_add_epi16(sum, half), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + X), _mm_packus_epi16(mean, mean));
    }
#endif
    for (; X < squares; ++X) {
        const int sum = top[2 * X] + top[2 * X + 1] + bottom[2 * X] + bottom[2 * X + 1];
        out[X] = static_cast<uint8_t>((sum + 2) / 4);
    }
}

static PageBytes reducedGrey(const PageBytes& rows, int rowBytes, int width, int height, int bits, int factor,
                             int& reducedWidth, int& reducedHeight)
{
    reducedWidth = (width + factor - 1) / factor;
    reducedHeight = (height + factor - 1) / factor;
    PageBytes out(static_cast<size_t>(reducedWidth) * static_cast<size_t>(reducedHeight));
    std::vector<uint32_t> sums(static_cast<size_t>(reducedWidth));
    std::vector<uint8_t> grey(static_cast<size_t>(width)), secondGrey(static_cast<size_t>(width));
    for (int Y = 0; Y < reducedHeight; ++Y) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int top = Y * factor, bottom = std::min(height, top + factor);
        // Halved, the whole squares of a pair of rows at once; the square
        // the right edge cuts (one pixel across) by its own count, two.
        if (factor == 2 && bottom - top == 2) {
            const uint8_t* upper = rows.data() + static_cast<size_t>(top) * rowBytes;
            const uint8_t* lower = upper + rowBytes;
            if (bits != 8) {
                ConvertColorImageToGray(upper, grey.data(), bits, width);
                ConvertColorImageToGray(lower, secondGrey.data(), bits, width);
                upper = grey.data();
                lower = secondGrey.data();
            }
            uint8_t* o = out.data() + static_cast<size_t>(Y) * reducedWidth;
            meansOfTwoByTwo(upper, lower, width / 2, o);
            if (width % 2 != 0)
                o[width / 2] = static_cast<uint8_t>((upper[width - 1] + lower[width - 1] + 1) / 2);
            continue;
        }
        for (int y = top; y < bottom; ++y) {
            const uint8_t* row = rows.data() + static_cast<size_t>(y) * rowBytes;
            if (bits != 8) {
                ConvertColorImageToGray(row, grey.data(), bits, width);
                row = grey.data();
            }
            const int full = width / factor;
            switch (factor) {
            case 2:
                addSquares<2>(row, sums.data(), full);
                break;
            case 3:
                addSquares<3>(row, sums.data(), full);
                break;
            case 4:
                addSquares<4>(row, sums.data(), full);
                break;
            default:
                for (int X = 0; X < full; ++X)
                    for (int k = 0; k < factor; ++k)
                        sums[static_cast<size_t>(X)] += row[X * factor + k];
                break;
            }
            // The square the page's right edge cuts.
            for (int x = full * factor; x < width; ++x)
                sums[static_cast<size_t>(full)] += row[x];
        }
        uint8_t* o = out.data() + static_cast<size_t>(Y) * reducedWidth;
        const int down = bottom - top;
        for (int X = 0; X < reducedWidth; ++X) {
            const int across = std::min(width, (X + 1) * factor) - X * factor;
            const uint32_t count = static_cast<uint32_t>(across * down);
            o[X] = static_cast<uint8_t>((sums[static_cast<size_t>(X)] + count / 2) / count);
        }
    }
    return out;
}

// Where the pixels of one axis fall among the cells of a reduction by a
// factor between 1 and 2: each pixel's cell, the one its start falls in,
// and its share of itself there (the rest of it in the next cell); and each
// cell's terms, in the order of its pixels, the pixel and the share of it
// that falls in the cell. Every cell has `perCell` terms, the ones past its
// own of no share at pixel 0: added to a sum they leave it as it is, so a
// cell's sum over its terms is the same whatever their number. The cells
// go in pairs, the terms of a pair side by side (term t of cell 2p + lane
// at (p * perCell + t) * 2 + lane), the last pair filled out by a cell of
// no terms.
struct ReductionTerms {
    std::vector<int> cell;
    std::vector<double> first;
    int perCell = 1;
    size_t pairs = 0;
    std::vector<int> pixel;
    std::vector<double> share;
    size_t at(size_t cell, size_t term) const
    {
        return (cell / 2 * static_cast<size_t>(perCell) + term) * 2 + cell % 2;
    }
};

static ReductionTerms reductionTermsOf(int pixels, int cells, double factor)
{
    ReductionTerms terms;
    terms.cell.resize(static_cast<size_t>(pixels));
    terms.first.resize(static_cast<size_t>(pixels));
    std::vector<int> count(static_cast<size_t>(cells), 0);
    for (int i = 0; i < pixels; ++i) {
        const int c = std::min(static_cast<int>(i / factor), cells - 1);
        const double s = c + 1 < cells ? std::clamp((c + 1) * factor - i, 0.0, 1.0) : 1.0;
        terms.cell[static_cast<size_t>(i)] = c;
        terms.first[static_cast<size_t>(i)] = s;
        ++count[static_cast<size_t>(c)];
        if (s < 1.0)
            ++count[static_cast<size_t>(c + 1)];
    }
    terms.perCell = std::max(1, *std::max_element(count.begin(), count.end()));
    terms.pairs = (static_cast<size_t>(cells) + 1) / 2;
    const size_t all = terms.pairs * 2 * static_cast<size_t>(terms.perCell);
    terms.pixel.assign(all, 0);
    terms.share.assign(all, 0.0);
    std::fill(count.begin(), count.end(), 0);
    auto add = [&](int c, int i, double share) {
        const size_t at = terms.at(static_cast<size_t>(c), static_cast<size_t>(count[static_cast<size_t>(c)]++));
        terms.pixel[at] = i;
        terms.share[at] = share;
    };
    for (int i = 0; i < pixels; ++i) {
        const int c = terms.cell[static_cast<size_t>(i)];
        const double s = terms.first[static_cast<size_t>(i)];
        add(c, i, s);
        if (s < 1.0)
            add(c + 1, i, 1.0 - s);
    }
    return terms;
}

#if !defined(__SSE2__)
// A non-negative level rounded half away from zero, as std::lround rounds
// it (its fraction is exact below 2^52), without the library's call.
static uint8_t roundedLevel(double level)
{
    const auto whole = static_cast<int64_t>(level);
    return static_cast<uint8_t>(whole + (level - static_cast<double>(whole) >= 0.5 ? 1 : 0));
}
#endif

// Adds one row's levels `g`, summed over each cell's terms across (K of
// them; 0: as many as the terms say), times `share` to the cells' `sums`,
// and times the rest of the row (1 - share) to the next row's, `next`.
// Two cells at a time, each lane the same double steps in the same order as
// one cell alone.
template <int K>
static void addRowAcross(const uint8_t* g, const ReductionTerms& across, double share, double* sums, double* next)
{
    const size_t k = K > 0 ? static_cast<size_t>(K) : static_cast<size_t>(across.perCell);
    const int* pixel = across.pixel.data();
    const double* weight = across.share.data();
    const bool spills = share < 1.0;
    const double rest = 1.0 - share;
#if defined(__SSE2__)
    const __m128d shareLanes = _mm_set1_pd(share), restLanes = _mm_set1_pd(rest);
    const double* level = ocr::kLevelsAsDoubles.data();
    for (size_t p = 0; p < across.pairs; ++p, pixel += 2 * k, weight += 2 * k) {
        __m128d sum = _mm_setzero_pd();
        for (size_t t = 0; t < k; ++t) {
            const __m128d levels =
                _mm_loadh_pd(_mm_load_sd(level + g[pixel[2 * t]]), level + g[pixel[2 * t + 1]]);
            sum = _mm_add_pd(sum, _mm_mul_pd(_mm_loadu_pd(weight + 2 * t), levels));
        }
        _mm_storeu_pd(sums + 2 * p, _mm_add_pd(_mm_loadu_pd(sums + 2 * p), _mm_mul_pd(shareLanes, sum)));
        if (spills)
            _mm_storeu_pd(next + 2 * p, _mm_add_pd(_mm_loadu_pd(next + 2 * p), _mm_mul_pd(restLanes, sum)));
    }
#else
    for (size_t p = 0; p < across.pairs; ++p, pixel += 2 * k, weight += 2 * k)
        for (size_t lane = 0; lane < 2; ++lane) {
            double sum = 0.0;
            for (size_t t = 0; t < k; ++t)
                sum += weight[2 * t + lane] * g[pixel[2 * t + lane]];
            sums[2 * p + lane] += share * sum;
            if (spills)
                next[2 * p + lane] += rest * sum;
        }
#endif
}

// The levels of a row of cells, `sums` over their weights, the weight of a
// cell across times each of the row's shares down, summed in order, into
// `out` (`cells` of them); 255 for a cell of no weight.
static void levelsOfCells(const double* sums, const std::vector<double>& acrossWeight, const double* downShare,
                          size_t downTerms, size_t cells, uint8_t* out)
{
    const size_t pairs = (cells + 1) / 2;
#if defined(__SSE2__)
    const __m128d half = _mm_set1_pd(0.5), one = _mm_set1_pd(1.0), paper = _mm_set1_pd(255.0);
    for (size_t p = 0; p < pairs; ++p) {
        const __m128d across = _mm_loadu_pd(acrossWeight.data() + 2 * p);
        __m128d weight = _mm_setzero_pd();
        for (size_t t = 0; t < downTerms; ++t)
            weight = _mm_add_pd(weight, _mm_mul_pd(_mm_set1_pd(downShare[t]), across));
        const __m128d level = _mm_div_pd(_mm_loadu_pd(sums + 2 * p), weight);
        const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(level));
        const __m128d up = _mm_and_pd(_mm_cmpge_pd(_mm_sub_pd(level, whole), half), one);
        const __m128d some = _mm_cmpgt_pd(weight, _mm_setzero_pd());
        const __m128d rounded = _mm_or_pd(_mm_and_pd(some, _mm_add_pd(whole, up)), _mm_andnot_pd(some, paper));
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_cvttpd_epi32(rounded));
        out[2 * p] = static_cast<uint8_t>(lanes[0]);
        if (2 * p + 1 < cells)
            out[2 * p + 1] = static_cast<uint8_t>(lanes[1]);
    }
#else
    for (size_t X = 0; X < cells; ++X) {
        double weight = 0.0;
        for (size_t t = 0; t < downTerms; ++t)
            weight += downShare[t] * acrossWeight[X];
        out[X] = weight > 0 ? roundedLevel(sums[X] / weight) : uint8_t{255};
    }
    (void)pairs;
#endif
}

// The grey of `rows` reduced by a factor between 1 and 2 in both directions:
// each reduced pixel the mean of the page's area it covers, the pixels it
// cuts counted by the share of them that falls in it (the last row and
// column of cells cut by the page's edge average what lies on the page).
// A cell's sums are gathered in the order of its pixels, across then down,
// each row's across once; its weight, the same on every row, once for each
// row of cells.
static PageBytes reducedGreyBy(const PageBytes& rows, int rowBytes, int width, int height, int bits, double factor,
                               int& reducedWidth, int& reducedHeight)
{
    reducedWidth = static_cast<int>(std::ceil(width / factor));
    reducedHeight = static_cast<int>(std::ceil(height / factor));
    const ReductionTerms across = reductionTermsOf(width, reducedWidth, factor);
    const ReductionTerms down = reductionTermsOf(height, reducedHeight, factor);
    const size_t cells = static_cast<size_t>(reducedWidth), padded = 2 * across.pairs;
    const size_t kAcross = static_cast<size_t>(across.perCell), kDown = static_cast<size_t>(down.perCell);
    // A cell's weight across; down, the shares of a row of cells' rows.
    std::vector<double> acrossWeight(padded, 0.0), downShare(kDown);
    for (size_t X = 0; X < cells; ++X)
        for (size_t t = 0; t < kAcross; ++t)
            acrossWeight[X] += across.share[across.at(X, t)];
    PageBytes out(cells * static_cast<size_t>(reducedHeight));
    // The sums of the current row of cells and of the next.
    std::vector<double> sums(padded, 0.0), next(padded, 0.0);
    std::vector<uint8_t> grey(static_cast<size_t>(width));
    int current = 0;
    auto emit = [&] {
        for (size_t t = 0; t < kDown; ++t)
            downShare[t] = down.share[down.at(static_cast<size_t>(current), t)];
        levelsOfCells(sums.data(), acrossWeight, downShare.data(), kDown, cells,
                      out.data() + static_cast<size_t>(current) * cells);
        sums.swap(next);
        std::fill(next.begin(), next.end(), 0.0);
        ++current;
    };
    for (int y = 0; y < height; ++y) {
        while (current < down.cell[static_cast<size_t>(y)])
            emit();
        const uint8_t* g = rows.data() + static_cast<size_t>(y) * rowBytes;
        if (bits != 8) {
            ConvertColorImageToGray(g, grey.data(), bits, width);
            g = grey.data();
        }
        const double share = down.first[static_cast<size_t>(y)];
        switch (across.perCell) {
        case 2:
            addRowAcross<2>(g, across, share, sums.data(), next.data());
            break;
        case 3:
            addRowAcross<3>(g, across, share, sums.data(), next.data());
            break;
        default:
            addRowAcross<0>(g, across, share, sums.data(), next.data());
            break;
        }
    }
    while (current < reducedHeight)
        emit();
    return out;
}

// A grey page made from a worn one-bit scan and resampled finer (a user's
// "resample to 600 dpi" of a 300-dpi office scan) holds no more than the
// scan's own pixels, softened by the resampling. Reduced back to the scan's
// resolution its grey is the one-bit scan lightly blurred: cut at
// kWornOneBitCutPercent of the way from the paper to the ink it gives back
// the scan's pixels (from 600 dpi all but one or two hundredths of its ink),
// the thin strokes, which a blur leaves short of full ink, whole. The
// binarizer, whose edges are placed for a real grey scan, and the mending
// of its cut strokes left them a pixel thicker in places and letters
// joined, from a hundredth to an eighth of the ink again. (A cut at half
// way misread a tenth more characters, at 30 % or 60 % a quarter to two
// thirds more.) The cut page is then cleaned and mended as the one-bit scan
// is, very rough as its grey says.
constexpr int kWornOneBitCutPercent = 40;
// The paper is the page's median level; the ink the level its darkest
// hundredth reaches (as greyLooksVeryRough finds them).
constexpr int kWornOneBitInkBasisPoints = 100;

// Cuts `grey` (the reduced page's 8-bit rows, `small` its page, whose binary
// bank receives the result) as the worn one-bit scan it was made from.
// false when memory runs out or a row cannot be stored.
static bool cutAsWornOneBit(const PAGEIMG& small, const PageBytes& grey)
{
    const int width = small.wWidth, height = small.wHeight, rowBytes = small.wWidthByte;
    if (width < 1 || height < 1 || grey.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    std::array<uint64_t, 256> count{};
    for (const uint8_t g : grey)
        ++count[g];
    const uint64_t all = grey.size();
    const auto [paper, ink] = paperAndInkOf(count, all, kWornOneBitInkBasisPoints);
    if (paper <= ink)
        return false;
    const int cut = paper - (paper - ink) * kWornOneBitCutPercent / 100;
    try {
        PageBytes rows(static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            const uint8_t* g = grey.data() + static_cast<size_t>(y) * width;
            uint8_t* row = rows.data() + static_cast<size_t>(y) * rowBytes;
            std::fill(row, row + rowBytes, uint8_t{0});
            for (int x = 0; x < width; ++x)
                if (g[x] <= cut)
                    row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
        }
        removeSpecks(rows, rowBytes, height, width);
        mendBrokenStrokes(rows, rowBytes, height, width, small.wXReso, true);
        for (int y = 0; y < height; ++y)
            if (mem_store_bank(small.nBinHandle, y, rows.data() + static_cast<size_t>(y) * rowBytes, 1) != 1)
                return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Into `row` (a row of the page, cleared first) the ink of the reduced
// row `bits` (`cells` pixels), each of the page's pixels taking the reduced
// pixel its centre falls in: those from firstOf[X] up to firstOf[X + 1]
// take reduced pixel X. Only the reduced row's ink is gone through, its
// paper a byte of eight pixels at a time.
static void enlargedByCentres(const uint8_t* bits, int cells, const std::vector<int>& firstOf,
                              std::vector<uint8_t>& row)
{
    std::fill(row.begin(), row.end(), uint8_t{0});
    const int bytes = (cells + 7) / 8;
    for (int b = 0; b < bytes; ++b) {
        if (bits[b] == 0)
            continue;
        for (int X = 8 * b; X < std::min(cells, 8 * b + 8); ++X) {
            if (!(bits[b] >> (7 - (X & 7)) & 1))
                continue;
            for (int x = firstOf[static_cast<size_t>(X)]; x < firstOf[static_cast<size_t>(X) + 1]; ++x)
                row[static_cast<size_t>(x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
    }
}

// Binarizes the grey page `rows` reduced by `factor` and writes the result,
// each reduced pixel enlarged to its square, into the page's binary bank.
// A page whose reduced grey shows a worn one-bit scan (greyLooksVeryRough),
// or judged one before (`wornOneBit`), is cut as that scan was
// (cutAsWornOneBit). A factor short of a whole one is only for such a page:
// each of the page's pixels then takes the reduced pixel its centre falls
// in, which the engine's reduction by area to the same resolution gives back
// wherever a reduced pixel is more than half its own pixels (everywhere at
// 4/3, where each is at least three quarters its own each way). false when
// memory runs out, or the page is not cut so, (the bank is then left as it
// was).
static bool binarizeReduced(const PAGEIMG& image, const PageBytes& rows, int rowBytes, double factor,
                            bool wornOneBit = false)
{
    const int width = image.wWidth, height = image.wHeight;
    const int whole = static_cast<int>(factor);
    const bool squares = whole == factor;
    if (!squares && !wornOneBit)
        return false;
    int reducedWidth = 0, reducedHeight = 0;
    PageBytes reduced;
    try {
        reduced = squares ? reducedGrey(rows, rowBytes, width, height, image.bFiBit, whole, reducedWidth, reducedHeight)
                          : reducedGreyBy(rows, rowBytes, width, height, image.bFiBit, factor, reducedWidth,
                                          reducedHeight);
    } catch (const std::bad_alloc&) {
        return false;
    }
    PAGEIMG small = image;
    small.wWidth = static_cast<uint16_t>(reducedWidth);
    small.wHeight = static_cast<uint16_t>(reducedHeight);
    small.bFiBit = 8;
    small.wXReso = static_cast<uint16_t>(std::lround(image.wXReso / factor));
    small.wYReso = static_cast<uint16_t>(std::lround(image.wYReso / factor));
    small.wWidthByte = static_cast<uint16_t>((reducedWidth + 7) / 8);
    small.lpWorkBuf = nullptr;
    small.nBinHandle = mem_create_bank("binreduced", small.wWidthByte, reducedHeight);
    small.nRawHandle = 0;
    bool done = small.nBinHandle > 0 &&
                TransferImageBufferToBank(reduced.data(), "rawreduced", static_cast<uint16_t>(reducedWidth),
                                          static_cast<uint16_t>(reducedHeight), &small.nRawHandle);
    // Reduced, a grey page reads as the same page scanned at the reduced
    // resolution would.
    const bool blurredOneBit =
        done && image.bFiBit == 8 && storeBlurredOneBit(small, reduced, reducedWidth, true);
    const bool veryRough = done && !blurredOneBit && (wornOneBit || greyLooksVeryRough(small));
    if (done && !blurredOneBit && !(veryRough && cutAsWornOneBit(small, reduced))) {
        if (squares) {
            TF_PARAM param{};
            param.nSolid = 1;
            ImgCalculateBinaryImage(&small, kGreyBinarizeMethod, 1, &param);
            mendBinaryBank(small, veryRough);
        } else {
            done = false;
        }
    }
    if (done && squares) {
        std::vector<uint8_t> row(image.wWidthByte);
        for (int Y = 0; Y < reducedHeight; ++Y) {
            const auto* bits = static_cast<const uint8_t*>(mem_get_bank(small.nBinHandle, Y, nullptr, 1));
            std::fill(row.begin(), row.end(), uint8_t{0});
            for (int X = 0; X < reducedWidth; ++X) {
                if ((X & 7) == 0 && bits[X >> 3] == 0) {
                    X += 7;  // eight white pixels
                    continue;
                }
                if (!(bits[X >> 3] >> (7 - (X & 7)) & 1))
                    continue;
                for (int x = X * whole; x < std::min(width, (X + 1) * whole); ++x)
                    row[static_cast<size_t>(x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
            for (int y = Y * whole; y < std::min(height, (Y + 1) * whole); ++y)
                mem_store_bank(image.nBinHandle, y, row.data(), 1);
        }
    } else if (done) {
        auto centreIn = [factor](int v, int cells) {
            return std::min(cells - 1, static_cast<int>((v + 0.5) / factor));
        };
        // The page's pixels whose centres fall in each reduced pixel, from
        // the first of each on (the centres go left to right with them).
        std::vector<int> firstOf(static_cast<size_t>(reducedWidth) + 1, width);
        for (int x = width - 1; x >= 0; --x)
            firstOf[static_cast<size_t>(centreIn(x, reducedWidth))] = x;
        for (size_t X = static_cast<size_t>(reducedWidth); X-- > 0;)
            firstOf[X] = std::min(firstOf[X], firstOf[X + 1]);
        std::vector<uint8_t> row(image.wWidthByte);
        int made = -1;
        for (int y = 0; y < height; ++y) {
            const int Y = centreIn(y, reducedHeight);
            if (Y != made) {
                const auto* bits = static_cast<const uint8_t*>(mem_get_bank(small.nBinHandle, Y, nullptr, 1));
                enlargedByCentres(bits, reducedWidth, firstOf, row);
                made = Y;
            }
            mem_store_bank(image.nBinHandle, y, row.data(), 1);
        }
    }
    if (small.nRawHandle > 0)
        mem_free_bank(small.nRawHandle);
    if (small.nBinHandle > 0)
        mem_free_bank(small.nBinHandle);
    return done;
}

// A grey Latin page finer than the reading resolution by less than twice,
// from the resolution the engine reduces from, is binarized reduced to the
// reading resolution when it was resampled from a worn one-bit scan there:
// its edges are as narrow as a coarser scan's enlarged and its grey shows
// that scan's notches (greyLooksVeryRough, which tells them up to 400 dpi).
// Binarized at its own resolution its strokes came out a tenth of its ink
// thicker than the scan's, and the engine's reduction of them joined
// letters the scan keeps apart.
constexpr int kResampledReducedFromResolution = 350;

// Whether the page is of the resolutions and script asked about there.
static bool mayBeResampledFromOneBit(const PAGEIMG& image, int script)
{
    return script == BIN_SCRIPT_LATIN && image.wXReso == image.wYReso &&
           image.wXReso >= kResampledReducedFromResolution && image.wXReso < 2 * kGreyBinarizeResolution;
}

// Puts rows (top-down, rowBytes each) into page as its image: 1-bit rows
// straight into the binary bank, others through the binarizer. Frees the
// palette table in image on failure.
// `greyOfColour`, when it holds the page's width bytes a row, is the grey of
// a colour page made as its rows were read.
static int storeRows(PAGEINFO* page, PAGEIMG image, PageBytes rows, int rowBytes, int height, bool invert,
                     PageBytes greyOfColour = {})
{
    int bits = image.bFiBit;
    const int width = image.wWidth;
    // The page's previous image goes first: its rows, its banks, its tree.
    vzReleasePageRows(page);
    if (page->PageImg.nBinHandle > 0)
        mem_free_bank(page->PageImg.nBinHandle);
    page->PageImg.nBinHandle = 0;
    OCR_free(page->PageImg.lpWorkBuf);
    page->PageImg.lpWorkBuf = nullptr;
    NoteBitPageNotches(0, 0);
    // A one-bit page kept from the previous image is not this page's; the
    // page a turn noted is this load's to take, or goes with it.
    keptOneBit.bits.clear();
    keptOneBit.asFound.clear();
    const TurnedOneBit turned = std::exchange(turnedOneBit, TurnedOneBit{});
    loadedAsTurned = false;

    // A one-bit scan saved as grey or colour (a scanner's grey mode on a
    // lineart page, a fax converter, an editor) is read as the one-bit page
    // it is: the grey road would take its hard edges for a blur's and thin
    // its strokes, and a coarse one would miss the worn page's enlargement.
    if (bits != 1) {
        const int oneBitRowBytes = vzcalcImageWidthByte(width, 1);
        if (auto oneBit = glyphon::oneBitOfTwoLevelPage(rows, rowBytes, width, height, bits, oneBitRowBytes)) {
            rows = std::move(*oneBit);
            rowBytes = oneBitRowBytes;
            bits = 1;
            image.bFiBit = 1;
            invert = false;
            OCR_free(image.lpWorkBuf);
            image.lpWorkBuf = nullptr;
        }
    }

    if (bits == 1) {
        image.wWidthByte = static_cast<uint16_t>(rowBytes);
        keepPixelsOnly(rows, rowBytes, height, width, invert);
        removeSpecks(rows, rowBytes, height, width);
        // A coarse scan's rows for its enlargement, mended at the scan's
        // own resolution (without memory, the enlargement reads the page).
        const int scanDpi = std::max(image.wScanXReso, image.wScanYReso);
        PageBytes forEnlargement;
        if (scanDpi > 0 && scanDpi < kWideCutsLeastDpi) {
            try {
                forEnlargement = rows;
            } catch (const std::bad_alloc&) {
                forEnlargement.clear();
            }
            if (!forEnlargement.empty())
                mendBrokenStrokes(forEnlargement, rowBytes, height, width, scanDpi);
        }
        const double notchShare = mendBrokenStrokes(rows, rowBytes, height, width, image.wXReso);
        image.nBinHandle = mem_create_bank("binimg", rowBytes, height);
        if (image.nBinHandle < 0) {
            OCR_free(image.lpWorkBuf);
            return 0;
        }
        // The enlargement of a coarse page asks how worn it was.
        NoteBitPageNotches(image.nBinHandle, notchShare);
        if (!forEnlargement.empty())
            NoteBitPageRowsForEnlargement(image.nBinHandle, forEnlargement.data(), rowBytes, height);
        for (int y = 0; y < height; ++y)
            mem_store_bank(image.nBinHandle, y, rows.data() + static_cast<size_t>(y) * rowBytes, 1);
        rows.clear();
    } else {
        image.wWidthByte = static_cast<uint16_t>((width + 7) / 8);
        image.nBinHandle = mem_create_bank("binimg", image.wWidthByte, height);
        int raw = 0;
        if (image.nBinHandle < 0 ||
            !TransferImageBufferToBank(rows.data(), "rawimage", static_cast<uint16_t>(rowBytes),
                                       static_cast<uint16_t>(height), &raw)) {
            if (image.nBinHandle > 0)
                mem_free_bank(image.nBinHandle);
            OCR_free(image.lpWorkBuf);
            return 0;
        }
        image.nRawHandle = raw;
        const int script = greyPageScriptOf(mRecognizeLanguage);
        SetGreyPageScript(script);
        const int factor = greyReductionOf(image.wXReso, script);
        KeptOneBit* const keep = keptOneBit.keeping ? &keptOneBit : nullptr;
        bool stored = bits == 8 ? storeBlurredOneBit(image, rows, rowBytes, false, keep, &turned)
                                : storeBlurredOneBitColour(image, rows, rowBytes, keep, &turned, std::move(greyOfColour));
        // Asked once: the mending of a page binarized as it lies asks the same.
        std::optional<bool> veryRough;
        if (!stored && factor >= 2 && image.wXReso == image.wYReso) {
            stored = binarizeReduced(image, rows, rowBytes, factor);
        } else if (!stored && mayBeResampledFromOneBit(image, script)) {
            veryRough = greyLooksVeryRough(image);
            if (*veryRough)
                stored = binarizeReduced(image, rows, rowBytes,
                                         static_cast<double>(image.wXReso) / kGreyBinarizeResolution, true);
        }
        if (!stored) {
            TF_PARAM param{};
            param.nSolid = 1;
            ImgCalculateBinaryImage(&image, kGreyBinarizeMethod, 1, &param);
            mendBinaryBank(image, veryRough);
        }
        if (bits == 8)
            noteEnlargedOneBit(image, rows, rowBytes);
        heldRows.page = page;
        heldRows.rawHandle = raw;
        heldRows.rows = std::move(rows);
    }
    page->PageImg = image;
    page->bStage = OCR_STAGE_FILELOADED;
    return 1;
}

int vzLoadImageFile(const char* path)
{
    loadedAsTurned = false;
    PAGEINFO* page = lpPageInfo;
    if (!page || !path)
        return 0;
    int width = 0, height = 0, rowBytes = 0;
    uint16_t bits = 0, dpi = 0, invert = 0;
    const long size = GetImageInfo(path, &width, &height, &rowBytes, &bits, &dpi, nullptr, &invert);
    if (size <= 0 || static_cast<long>(rowBytes) * height != size)
        return 0;
    PageBytes rows;
    try {
        rows.resize(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    PAGEIMG image{};
    image.nImageKind = 4;
    image.wWidth = static_cast<uint16_t>(width);
    image.wHeight = static_cast<uint16_t>(height);
    image.bFiBit = static_cast<uint8_t>(bits);
    image.wXReso = image.wYReso = pageResolution(dpi);
    image.wScanXReso = image.wScanYReso = dpi;
    image.swAutoThreshold = 1;
    image.wScale = 1;
    uint8_t* palette = nullptr;
    if (!GetImageData(path, rows.data(), &palette)) {
        OCR_free(palette);
        return 0;
    }
    image.lpWorkBuf = palette;
    std::snprintf(page->szImageFile, OCR_PATH_SIZE, "%s", path);

    return storeRows(page, image, std::move(rows), rowBytes, height, invert != 0);
}


namespace {

// What the engine stores of each record mode: 1-bit pages as they are, grey
// as 8 bits, everything with colour or a palette as 24-bit blue-green-red
// (indexed pixels looked up in their palette, alpha laid over white, 16-bit
// samples taken by their high bytes), so a page reads the same whatever
// depth a scanner or a screenshot gave it.
int bitsForMode(int mode)
{
    switch (mode) {
    case QX_MODE_BILEVEL:
        return 1;
    case QX_MODE_GRAY256:
    case QX_MODE_GRAY16BIT:
        return 8;
    case QX_MODE_GRAY16LEVEL:
    case QX_MODE_PAL16:
    case QX_MODE_PAL256:
    case QX_MODE_RGB555:
    case QX_MODE_RGB565:
    case QX_MODE_RGB:
    case QX_MODE_ARGB:
    case QX_MODE_RGB48:
        return 24;
    default:
        return 0;
    }
}

// A 16-bit grey row (samples high byte first) as 8-bit grey, black 0.
void reduceGrey16(const uint8_t* source, uint8_t* row, int width, bool zeroIsWhite)
{
    for (int x = 0; x < width; ++x)
        row[x] = static_cast<uint8_t>(zeroIsWhite ? 255 - source[2 * x] : source[2 * x]);
}

// A sample with straight alpha laid over white paper.
uint8_t overWhite(uint8_t sample, uint8_t alpha)
{
    constexpr int kOpaque = 255;
    return static_cast<uint8_t>((sample * alpha + kOpaque * (kOpaque - alpha) + kOpaque / 2) / kOpaque);
}

// Whether the record rows of a colour mode are read as records of a pad
// byte, red, green and blue (toBlueGreenRed's last case).
bool isColourRecordMode(int mode)
{
    return bitsForMode(mode) == 24 && mode != QX_MODE_GRAY16LEVEL && mode != QX_MODE_PAL16 && mode != QX_MODE_PAL256 &&
        mode != QX_MODE_ARGB && mode != QX_MODE_RGB48;
}

// One stored row of a colour or indexed mode as blue-green-red; the mode is
// decided once for the row, not for every pixel.
void toBlueGreenRed(int mode, const uint8_t* source, uint8_t* row, int width, const QX_PALETTE_TAG* palette)
{
    auto put = [row](int x, uint8_t r, uint8_t g, uint8_t b) {
        row[3 * x] = b;
        row[3 * x + 1] = g;
        row[3 * x + 2] = r;
    };
    switch (mode) {
    case QX_MODE_GRAY16LEVEL:
    case QX_MODE_PAL16:
    case QX_MODE_PAL256:
        for (int x = 0; x < width; ++x) {
            uint8_t r = 0, g = 0, b = 0;
            const int index = source[x];
            if (palette && palette->colors && index < palette->count) {
                r = palette->colors[3 * index];
                g = palette->colors[3 * index + 1];
                b = palette->colors[3 * index + 2];
            } else if (mode == QX_MODE_GRAY16LEVEL) {
                constexpr int kSixteenLevelsToByte = 17;  // 15 * 17 = 255
                r = g = b = static_cast<uint8_t>(std::min(index, 15) * kSixteenLevelsToByte);
            }
            put(x, r, g, b);
        }
        break;
    case QX_MODE_ARGB:
        for (int x = 0; x < width; ++x) {
            const uint8_t alpha = source[4 * x];
            put(x, overWhite(source[4 * x + 1], alpha), overWhite(source[4 * x + 2], alpha),
                overWhite(source[4 * x + 3], alpha));
        }
        break;
    case QX_MODE_RGB48:
        for (int x = 0; x < width; ++x)
            put(x, source[6 * x], source[6 * x + 2], source[6 * x + 4]);
        break;
    default:  // 0, R, G, B
        glyphon::blueGreenRedOfRecords(source, row, static_cast<size_t>(std::max(width, 0)));
        break;
    }
}

} // namespace

void OCR_MendBitPageRows(uint8_t* rows, int rowBytes, int width, int height, int dpi)
{
    if (!rows || rowBytes < 1 || width < 1 || height < 1 || width > 8 * rowBytes)
        return;
    const size_t size = static_cast<size_t>(rowBytes) * static_cast<size_t>(height);
    // Out of memory the rows stay as they are, as a page the loader cannot mend.
    try {
        PageBytes page(rows, rows + size);
        removeSpecks(page, rowBytes, height, width);
        mendBrokenStrokes(page, rowBytes, height, width, pageResolution(dpi));
        std::copy(page.begin(), page.end(), rows);
    } catch (const std::bad_alloc&) {
    }
}

int OCR_BitPageLooksVeryRough(const uint8_t* rows, int rowBytes, int width, int height)
{
    using namespace specks;
    if (!rows || rowBytes < 1 || width < 1 || height < 1 || width > 8 * rowBytes)
        return 0;
    // The notches and edge pixels mendBrokenStrokes counts, three rows of
    // words at a time.
    const size_t n = static_cast<size_t>(rowBytes + 7) / 8;
    std::vector<Word> inside, window;
    try {
        inside.assign(n, 0);
        window.assign(3 * n, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int x = 0; x < width; ++x)
        inside[static_cast<size_t>(x / 64)] |= Word{1} << (63 - x % 64);
    auto load = [&](int y, Word* out) {
        std::fill(out, out + n, Word{0});
        if (y < 0 || y >= height)
            return;
        wordsOfRow(rows + static_cast<size_t>(y) * static_cast<size_t>(rowBytes), rowBytes, out, n);
        for (size_t i = 0; i < n; ++i)
            out[i] &= inside[i];
    };
    Word* above = window.data();
    Word* mid = above + n;
    Word* below = mid + n;
    load(-1, above);
    load(0, mid);
    uint64_t notches = 0, edge = 0;
    for (int y = 0; y < height; ++y) {
        load(y + 1, below);
        for (size_t i = 0; i < n; ++i) {
            const Word left = fromLeft(mid, i), right = fromRight(mid, i, n), up = above[i], down = below[i];
            countNotches(mid[i], left, right, up, down, inside[i], notches, edge);
        }
        Word* oldest = above;
        above = mid;
        mid = below;
        below = oldest;
    }
    return edge > 0 && static_cast<double>(notches) >= kVeryRoughEdgeNotches * static_cast<double>(edge) ? 1 : 0;
}

int OCR_OneBitOfBlurredGrey(const uint8_t* grey, int rowBytes, int width, int height, int dpi, uint8_t* ink,
                            OCR_BLURRED_ONE_BIT* found)
{
    if (!grey || !ink || !found || width < 1 || height < 1 || rowBytes < width || dpi != kOneBitGreyDpi)
        return 0;
    try {
        const PageBytes rows(grey, grey + static_cast<size_t>(rowBytes) * static_cast<size_t>(height));
        const OneBitGrey page = judgeOneBitGrey(rows, rowBytes, width, height);
        if (page.blur <= 0)
            return 0;
        const size_t w = static_cast<size_t>(width);
        if (page.blur <= kOneBitGreySharpBlur) {
            const int cut = page.cut();
            for (int y = 0; y < height; ++y) {
                const uint8_t* g = grey + static_cast<size_t>(y) * rowBytes;
                uint8_t* to = ink + static_cast<size_t>(y) * w;
                for (int x = 0; x < width; ++x)
                    to[x] = g[x] <= cut ? 1 : 0;
            }
        } else {
            const PageBytes bits = deblurOneBit(rows, rowBytes, width, height, page);
            std::copy(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(w * static_cast<size_t>(height)), ink);
        }
        *found = {page.paper, page.darkestInk, page.blur};
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int OCR_DeblurredOneBitOfGrey(const uint8_t* grey, int rowBytes, int width, int height,
                              const OCR_BLURRED_ONE_BIT* levels, uint8_t* ink)
{
    constexpr int kLevels = 256;
    if (!grey || !ink || !levels || width < 1 || height < 1 || rowBytes < width || !(levels->blur > 0) ||
        levels->ink < 0 || levels->paper >= kLevels || levels->paper <= levels->ink)
        return 0;
    try {
        const PageBytes rows(
            grey, grey + static_cast<size_t>(rowBytes) * static_cast<size_t>(height - 1) + static_cast<size_t>(width));
        OneBitGrey page;
        page.paper = levels->paper;
        page.ink = levels->ink;
        page.blur = levels->blur;
        const PageBytes bits = deblurOneBit(rows, rowBytes, width, height, page);
        std::copy(bits.begin(), bits.end(), ink);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void OCR_KeepBlurredOneBit(int keep)
{
    keptOneBit = KeptOneBit{};
    keptOneBit.keeping = keep != 0;
    // Keeping ends with the turn's page still to be read; a new start is
    // another page's.
    if (keep)
        turnedOneBit = TurnedOneBit{};
}

int OCR_TurnedOneBitNoted(int width, int height)
{
    return !turnedOneBit.ink.empty() && turnedOneBit.width == width && turnedOneBit.height == height ? 1 : 0;
}

int OCR_LoadedTurnedOneBit(void) { return loadedAsTurned ? 1 : 0; }

const uint8_t* OCR_KeptBlurredOneBit(int width, int height, OCR_BLURRED_ONE_BIT* found, const uint8_t** asFound)
{
    if (!keptOneBit.keeping || keptOneBit.bits.empty() || keptOneBit.asFound.empty() ||
        width != keptOneBit.width || height != keptOneBit.height)
        return nullptr;
    if (found)
        *found = keptOneBit.found;
    if (asFound)
        *asFound = keptOneBit.asFound.data();
    return keptOneBit.bits.data();
}

double OCR_SharpOneBitBlur() { return kOneBitGreySharpBlur; }

int OCR_BlurOneBitAsGrey(const uint8_t* ink, int width, int height, double blur, int paper, int inkLevel,
                         uint8_t* grey, int rowBytes)
{
    if (!ink || !grey || rowBytes < width || !glyphon::OneBitRowBlur::takes(width, height, blur, paper, inkLevel))
        return 0;
    const size_t w = static_cast<size_t>(width);
    try {
        glyphon::OneBitRowBlur blurred(width, height, blur, paper, inkLevel);
        auto put = [&](const uint8_t* row, int y) {
            if (row)
                std::copy(row, row + w, grey + static_cast<size_t>(y) * static_cast<size_t>(rowBytes));
        };
        int y = 0;
        for (int i = 0; i < height; ++i) {
            const uint8_t* row = blurred.pushBytes(ink + static_cast<size_t>(i) * w, &y);
            put(row, y);
        }
        while (const uint8_t* row = blurred.next(&y))
            put(row, y);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

namespace glyphon {

void blueGreenRedOfRecords(const uint8_t* records, uint8_t* pixels, size_t count)
{
    size_t x = 0;
#if defined(__SSE2__)
    // Four records at once: each one's bytes turned end for end (its two
    // halves swapped, then their bytes), then each two records' blue, green
    // and red packed into six bytes of their 64 bits, written eight bytes at
    // a time: the two bytes past the six are written over by the next four,
    // and a pixel more follows the last four (3 bytes for the 2).
    constexpr size_t kFour = 4;
    const __m128i lowPixel = _mm_set1_epi64x(0xFFFFFF), highPixel = _mm_set1_epi64x(0xFFFFFF000000);
    for (; x + kFour < count; x += kFour) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + 4 * x));
        const __m128i halves =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(four, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
        const __m128i turned = _mm_or_si128(_mm_slli_epi16(halves, 8), _mm_srli_epi16(halves, 8));
        const __m128i packed =
            _mm_or_si128(_mm_and_si128(turned, lowPixel), _mm_and_si128(_mm_srli_epi64(turned, 8), highPixel));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + 3 * x), packed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + 3 * x + 6), _mm_srli_si128(packed, 8));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        // Four records (pad, red, green, blue) are four words whose bytes
        // turned end for end read blue, green, red, pad: their low three
        // bytes packed one after another are the four pixels' twelve bytes.
        constexpr size_t kPixelsAWord = 4;
        auto pixelOf = [](const uint8_t* record) {
            uint32_t word;
            std::memcpy(&word, record, sizeof word);
            return __builtin_bswap32(word) & 0xFFFFFFu;
        };
        auto store = [](uint8_t* at, uint32_t word) { std::memcpy(at, &word, sizeof word); };
        for (; x + kPixelsAWord <= count; x += kPixelsAWord) {
            const uint8_t* r = records + 4 * x;
            uint8_t* p = pixels + 3 * x;
            const uint32_t a = pixelOf(r), b = pixelOf(r + 4), c = pixelOf(r + 8), d = pixelOf(r + 12);
            store(p, a | b << 24);
            store(p + 4, b >> 8 | c << 16);
            store(p + 8, c >> 16 | d << 8);
        }
    }
    for (; x < count; ++x) {
        pixels[3 * x] = records[4 * x + 3];
        pixels[3 * x + 1] = records[4 * x + 2];
        pixels[3 * x + 2] = records[4 * x + 1];
    }
}

bool keepsTurnedOneBit() { return keptOneBit.keeping; }

void noteTurnedOneBit(int width, int height, const OCR_BLURRED_ONE_BIT& blurredAs, std::vector<uint8_t>&& ink,
                      std::vector<uint8_t, PageRowAllocator<uint8_t>>&& grey)
{
    const size_t pixels = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    turnedOneBit = TurnedOneBit{};
    if (!keptOneBit.keeping || width < 1 || height < 1 ||
        ink.size() != (static_cast<size_t>(width) + 7) / 8 * static_cast<size_t>(height) || grey.size() != pixels)
        return;
    turnedOneBit.width = width;
    turnedOneBit.height = height;
    turnedOneBit.blurredAs = blurredAs;
    turnedOneBit.ink = std::move(ink);
    turnedOneBit.grey = std::move(grey);
}

static_assert(OneBitRowBlur::kReach == kOneBitGreyBlurRadius, "the blur reaches as far as the judge's");

bool OneBitRowBlur::takes(int width, int height, double blur, int paper, int inkLevel)
{
    return width >= 1 && height >= 1 && blur > 0 && paper <= 255 && inkLevel >= 0 && paper > inkLevel;
}

OneBitRowBlur::OneBitRowBlur(int width, int height, double blur, int paper, int inkLevel)
    : width_(width), height_(height), paper_(static_cast<float>(paper)),
      depth_(static_cast<float>(paper - inkLevel))
{
    const auto wide = gaussianTaps<kReach>(blur);
    for (size_t i = 0; i < wide.size(); ++i)
        taps_[i] = static_cast<float>(wide[i]);
    const size_t w = static_cast<size_t>(std::max(width, 1));
    rows_.assign(w * kRing, 0.0f);
    chunkWords_ = (w + kChunkPixels * kChunksAWord - 1) / (kChunkPixels * kChunksAWord);
    chunks_.assign(chunkWords_ * kRing, 0);
    reached_.assign(chunkWords_, 0);
    grey_.assign(w, static_cast<uint8_t>(paper));
    first_.fill(width);
    last_.fill(-1);
    // Rows above the page are paper.
    for (; across_ < 0; ++across_)
        clearedRow(across_);
}

// Row y's slot in the ring, cleared: most of a page is paper all round, so
// only the columns its last row reached are cleared.
float* OneBitRowBlur::clearedRow(int y)
{
    const size_t s = slot(y);
    float* to = rows_.data() + s * static_cast<size_t>(width_);
    if (last_[s] >= 0) {
        std::fill(to + first_[s], to + last_[s] + 1, 0.0f);
        std::fill_n(chunks_.begin() + static_cast<std::ptrdiff_t>(s * chunkWords_), chunkWords_, uint64_t{0});
    }
    first_[s] = width_;
    last_[s] = -1;
    return to;
}

// Ink at column x of row y, blurred across.
__attribute__((always_inline)) inline void OneBitRowBlur::reachOf(int y, int x)
{
    const size_t s = slot(y);
    float* to = rows_.data() + s * static_cast<size_t>(width_);
    const int lo = std::max(0, x - kReach), hi = std::min(width_ - 1, x + kReach);
#if defined(__SSE2__)
    // Away from the row's ends, the seven taps go in as two fours, the
    // column after them adding nothing (0 added to a sum of taps is that
    // sum): each column takes the same shares in the same order.
    static_assert(2 * kReach + 2 == 8, "a pixel's reach is two fours with one column to spare");
    if (x - kReach >= 0 && x + kReach + 1 < width_) {
        _mm_storeu_ps(to + lo, _mm_add_ps(_mm_loadu_ps(to + lo), _mm_loadu_ps(taps_.data())));
        _mm_storeu_ps(to + lo + 4, _mm_add_ps(_mm_loadu_ps(to + lo + 4), _mm_loadu_ps(taps_.data() + 4)));
    } else
#endif
        for (int t = lo; t <= hi; ++t)
            to[t] += taps_[static_cast<size_t>(t - x + kReach)];
    uint64_t* chunks = chunks_.data() + s * chunkWords_;
    static_assert(2 * kReach + 1 <= kChunkPixels, "a pixel's reach lies within two chunks");
    for (const int chunk : {lo / kChunkPixels, hi / kChunkPixels})
        chunks[chunk / kChunksAWord] |= uint64_t{1} << (chunk % kChunksAWord);
    first_[s] = std::min(first_[s], lo);
    last_[s] = std::max(last_[s], hi);
}

const uint8_t* OneBitRowBlur::pushPacked(const uint8_t* bits, int* y)
{
    if (across_ >= height_)
        return nullptr;
    const int row = across_++;
    clearedRow(row);
    const size_t bytes = (static_cast<size_t>(width_) + 7) / 8;
    for (size_t b = 0; b < bytes; ++b) {
        // The byte's ink pixels from the left, its highest bit first.
        for (auto left = static_cast<uint8_t>(bits[b]); left != 0;) {
            const int bit = std::countl_zero(left);
            const int x = static_cast<int>(8 * b) + bit;
            if (x >= width_)
                break;
            reachOf(row, x);
            left = static_cast<uint8_t>(left & ~(0x80u >> bit));
        }
    }
    return across_ - 1 - kReach >= out_ ? greyRow(y) : nullptr;
}

const uint8_t* OneBitRowBlur::pushBytes(const uint8_t* ink, int* y)
{
    if (across_ >= height_)
        return nullptr;
    const int row = across_++;
    clearedRow(row);
    for (int x = 0; x < width_; ++x)
        if (ink[x])
            reachOf(row, x);
    return across_ - 1 - kReach >= out_ ? greyRow(y) : nullptr;
}

const uint8_t* OneBitRowBlur::next(int* y)
{
    if (out_ >= height_)
        return nullptr;
    // Rows below the page are paper; the rows not pushed count as paper too.
    while (across_ - 1 - kReach < out_)
        clearedRow(across_++);
    return greyRow(y);
}

// Grey row out_, every ink row its blur reaches in.
const uint8_t* OneBitRowBlur::greyRow(int* y)
{
    const int at = out_++;
    uint8_t* to = grey_.data();
    const auto paperLevel = static_cast<uint8_t>(paper_);
    std::fill(to, to + width_, paperLevel);
    std::fill(reached_.begin(), reached_.end(), uint64_t{0});
    for (int d = -kReach; d <= kReach; ++d) {
        const uint64_t* chunks = chunks_.data() + slot(at + d) * chunkWords_;
        for (size_t i = 0; i < chunkWords_; ++i)
            reached_[i] |= chunks[i];
    }
    std::array<const float*, kRing> rows{};
    for (int d = -kReach; d <= kReach; ++d)
        rows[static_cast<size_t>(d + kReach)] = rows_.data() + slot(at + d) * static_cast<size_t>(width_);
    // Four pixels at a time, in the same single-precision steps as one
    // (each tap's share added in the same order): the same levels.
    constexpr int kLanes = 4;
    __m128 tapLanes[kRing];
    for (size_t d = 0; d < kRing; ++d)
        tapLanes[d] = _mm_set1_ps(taps_[d]);
    const __m128 oneLanes = _mm_set1_ps(1.0f), paperLanes = _mm_set1_ps(paper_), depthLanes = _mm_set1_ps(depth_),
                 halfLanes = _mm_set1_ps(0.5f);
    // The chunks no ink row reaches keep the paper's level (no darkness).
    for (size_t i = 0; i < chunkWords_; ++i)
        for (uint64_t left = reached_[i]; left != 0; left &= left - 1) {
            const int from = static_cast<int>(i) * kChunksAWord * kChunkPixels + std::countr_zero(left) * kChunkPixels;
            const int end = std::min(width_, from + kChunkPixels);
            int x = from;
            for (; x + kLanes <= end; x += kLanes) {
                __m128 darkness = _mm_setzero_ps();
                for (size_t d = 0; d < kRing; ++d)
                    darkness = _mm_add_ps(darkness, _mm_mul_ps(tapLanes[d], _mm_loadu_ps(rows[d] + x)));
                const __m128 level = _mm_add_ps(
                    _mm_sub_ps(paperLanes, _mm_mul_ps(_mm_min_ps(darkness, oneLanes), depthLanes)), halfLanes);
                // Levels 0 to 255: packed without saturating any.
                const __m128i words = _mm_packs_epi32(_mm_cvttps_epi32(level), _mm_setzero_si128());
                const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, _mm_setzero_si128()));
                std::memcpy(to + x, &bytes, kLanes);
            }
            for (; x < end; ++x) {
                float darkness = 0;
                for (size_t d = 0; d < kRing; ++d)
                    darkness += taps_[d] * rows[d][x];
                to[x] = static_cast<uint8_t>(paper_ - std::min(darkness, 1.0f) * depth_ + 0.5f);
            }
        }
    if (y)
        *y = at;
    return to;
}

}  // namespace glyphon

int AccLoadImageFile(QX_ZEL_TAG* record)
{
    loadedAsTurned = false;
    PAGEINFO* page = lpPageInfo;
    if (!page || !record || record->width < 1 || record->height < 1 || record->width > OCR_MAX_PAGE_WIDTH ||
        record->height > 65535)
        return 0;
    page->PageImg.wScale = 1;
    const int width = record->width;
    const int height = record->height;
    const int bits = bitsForMode(record->mode);
    const int rowSize = vzcalcImageWidthByte(width, bits);
    if (rowSize <= 0)
        return 0;
    // A source row is never longer than 6 bytes a pixel or the record's rows.
    const size_t sourceSize = static_cast<size_t>(std::max(6 * width, record->rowBytes)) + 16;
    PageBytes rows;
    std::vector<uint8_t> source;
    try {
        rows.resize(static_cast<size_t>(rowSize) * height);
        source.assign(sourceSize, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const size_t copyBytes = std::min<size_t>(static_cast<size_t>(std::max(record->rowBytes, 0)), rowSize);
    const QX_PALETTE_TAG* palette = record->palette;
    const bool grey16 = record->mode == 11;
    const bool grey16ZeroIsWhite = grey16 && palette && palette->colors && palette->count > 0 && palette->colors[0] != 0;
    PAGEIMG image{};
    image.nImageKind = 4;
    image.wWidth = static_cast<uint16_t>(width);
    image.wHeight = static_cast<uint16_t>(height);
    image.bFiBit = static_cast<uint8_t>(bits);
    image.wXReso = image.wYReso = pageResolution(record->xResolution);
    image.wScanXReso = scanResolution(record->xResolution);
    image.wScanYReso = scanResolution(record->yResolution);
    image.swAutoThreshold = 1;
    image.wScale = 1;
    // A colour page judged by its grey has it made from its records as they
    // are read, not again from its blue-green-red rows.
    PageBytes greyOfColour;
    if (bits == 24 && isColourRecordMode(record->mode) &&
        colourIsJudgedByGrey(greyPageScriptOf(mRecognizeLanguage), image)) {
        try {
            greyOfColour.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        } catch (const std::bad_alloc&) {
            greyOfColour.clear();
        }
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + static_cast<size_t>(y) * rowSize;
        ACC_qxZelGetHorLine(record, 0, width - 1, y, source.data());
        size_t written = copyBytes;
        if (grey16) {
            reduceGrey16(source.data(), row, width, grey16ZeroIsWhite);
            written = static_cast<size_t>(width);
        } else if (bits == 24) {
            toBlueGreenRed(record->mode, source.data(), row, width, palette);
            if (!greyOfColour.empty())
                ConvertColorRecordsToGray(source.data(), greyOfColour.data() + static_cast<size_t>(y) * width, width);
            written = 3 * static_cast<size_t>(width);
        } else {
            std::memcpy(row, source.data(), copyBytes);
        }
        // The row's padding (and what a short record row leaves) is blank.
        std::fill(row + std::min(written, static_cast<size_t>(rowSize)), row + rowSize, uint8_t{0});
    }
    if (record->mode == QX_MODE_GRAY256 && palette && palette->colors && palette->count > 0) {
        auto* table = static_cast<uint8_t*>(OCR_malloc(BMP_PALETTE_BYTES));
        if (!table)
            return 0;
        std::memset(table, 0, BMP_PALETTE_BYTES);
        for (int i = 0; i < std::min<int>(palette->count, 256); ++i)
            std::memcpy(table + 4 * i, palette->colors + 3 * i, 3);
        image.lpWorkBuf = table;
    }
    // Black is 1 in the engine: a 1-bit image whose value 0 is black (or
    // that has no palette) is complemented.
    const bool invert = bits == 1 && (!palette || !palette->colors || palette->count < 1 || palette->colors[0] == 0);
    return storeRows(page, image, std::move(rows), rowSize, height, invert, std::move(greyOfColour));
}

QX_ZEL_TAG* OCR_OpenPageImage(FSSpec* file)
{
    if (!file)
        return nullptr;
    QX_ZEL_TAG* record = nullptr;
    const int status = ACC_qxOpenFile(file, &record, nullptr, 0, 0, nullptr);
    if (record && status == 0 && bitsForMode(record->mode) != 0 && record->width <= OCR_MAX_PAGE_WIDTH &&
        record->xResolution <= OCR_MAX_PAGE_DPI && record->yResolution <= OCR_MAX_PAGE_DPI)
        return record;
    if (record)
        ACC_qxZelRelease(record);
    return nullptr;
}

int vzImageOpen(FSSpec* file)
{
    QX_ZEL_TAG* record = OCR_OpenPageImage(file);
    if (!record)
        return 0;
    const int result = AccLoadImageFile(record);
    ACC_qxZelRelease(record);
    return result;
}

int xIsBlankPage(const uint8_t* pixels, int width, int height, int rowBytes, int mode)
{
    if (!pixels || width < 1 || height < 1)
        return 0;
    long counts[256] = {};
    int previous = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            int value = previous;
            switch (mode) {
            case 8:
            case 9: {
                const uint8_t* p = row + 4 * x;
                value = static_cast<int>(0.11 * p[1] + 0.59 * p[2] + 0.30 * p[3]);
                break;
            }
            case 11: {
                int16_t sample = 0;
                std::memcpy(&sample, row + 2 * x, 2);
                value = sample;
                break;
            }
            case 4:
            case 5:
                value = row[x];
                break;
            case 1:
                value = (row[x / 8] >> (7 - x % 8) & 1) * 255;
                break;
            default:
                break;
            }
            // 16-bit steps beyond the table count as large steps.
            counts[std::min(std::abs(value - previous), 255)]++;
            previous = value;
        }
    }
    long flat = 0;
    for (int i = 0; i < 16; ++i)
        flat += counts[i];
    return static_cast<double>(flat) > 0.995 * static_cast<double>(width) * height ? 1 : 0;
}

int IsblankImage(QX_ZEL_TAG* record)
{
    if (!record || record->width < 1 || record->height < 1)
        return 1;
    const int stride = std::max(4 * record->width, record->rowBytes) + 16;
    std::vector<uint8_t> rows;
    try {
        rows.assign(static_cast<size_t>(stride) * record->height, 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    for (int y = 0; y < record->height; ++y)
        ACC_qxZelGetHorLine(record, 0, record->width - 1, y, rows.data() + static_cast<size_t>(y) * stride);
    return xIsBlankPage(rows.data(), record->width, record->height, stride, record->mode) ? 0 : 1;
}
