#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/LineLetters.h"

#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/fre/Fre.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// The worn set's nearest letter replaces a reading when its distance is
// below this share of the distance of the reading's own nearest class (or
// the reading is none of the nearest classes at all): the worn templates'
// distances lie close together, and only a clearly nearer letter outweighs
// the structural reading.
constexpr int kNearerNum = 8, kNearerDen = 10;
// An e keeps its reading but for an r: the passes before read one only on
// an e's own evidence (a bowl and bar, or an arc and the stub of its bowl
// joined), and the worn set, made of whole worn e's of the build faces,
// matches the e's of other faces and the arc-and-stub e's less closely than
// the o, u, m or w the arc alone resembles. An r whose arm the darkening
// bent down over its stem looks like an e that lost its bar, and the worn
// set tells the two apart.
constexpr uint16_t kE = 'e', kR = 'r';
// The character image as the line's first pass makes it, one byte a pixel.
constexpr int kImageMode = 1;

bool asciiLetter(int code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

// A character stands within its line's x-height where its top lies within
// this share of the x-height of the x-line and its foot as near the
// baseline: no capital, ascender or descender is that short.
constexpr int kXHeightSlackDen = 5;
// The worn set's templates are matched at one size, so a worn e or r, its
// bowl or arm thickened, lies nearer a capital P than its own letter; in a
// box of the x-height only these letters stand (a t's top or an i's dot
// rises little above the x-line, and its foot stands on the baseline), and
// the capitals of a small letter's shape read as that small letter.
constexpr std::string_view kShortLetters = "it";
constexpr std::string_view kSmallShapedCapitals = "COSUVWXZ";

// The letter `code` reads as in a box of the x-height, or 0 when none.
int shortLetterOf(int code)
{
    if (code <= 0 || code >= 0x80)
        return 0;
    const char ch = static_cast<char>(code);
    if (kSmallShapedCapitals.find(ch) != kSmallShapedCapitals.npos)
        return code - 'A' + 'a';
    return ocn::xHeightLetter(static_cast<uint32_t>(code)) || kShortLetters.find(ch) != kShortLetters.npos ? code : 0;
}

// Whether the worn set's nearest letter, at distance best, replaces a
// reading whose own nearest class lies at distance own.
bool nearerThanOwn(int best, int own)
{
    return static_cast<long>(best) * kNearerDen < static_cast<long>(own) * kNearerNum;
}

// The worn set's letter for the image of a character read as `reading`, or
// 0 when it keeps its reading. The reading's own distance counts only where
// it is among the set's nearest codes (ranked), else it never keeps the
// reading; the nearest class and the reading's own distance are asked first,
// and the whole ranking only when the reading's own class lies near enough
// to keep it.
uint16_t wornLetterOfImage(const std::vector<uint8_t>& bits, int width, int height, int rowBytes, int reading,
                           bool xHeightBox)
{
    peng::NearestClass nearest;
    if (!peng::nearestClassOf(bits.data(), width, height, rowBytes, nearest))
        return 0;
    if (!asciiLetter(nearest.code) || nearest.code == reading || nearest.distance >= PENG_NO_DISTANCE)
        return 0;
    const bool fits = !xHeightBox || shortLetterOf(nearest.code) == nearest.code;
    // At or beyond this distance the reading's own class never keeps it,
    // ranked or not (an unranked reading counts as no distance at all).
    const long keepsBelow = static_cast<long>(nearest.distance) * kNearerDen / kNearerNum + 1;
    if (fits && keepsBelow <= PENG_NO_DISTANCE &&
        peng::codeDistanceBelow(reading, static_cast<int>(keepsBelow)) >= keepsBelow)
        return static_cast<uint16_t>(nearest.code);
    // The image nearestClassOf measured, ranked (measuring it again gave
    // the same vector at the cost of a second reading of the letter).
    peng::DigitOpinion op;
    peng::digitOpinionOfMeasured(op);
    int code = op.bestCode, distance = op.bestDistance;
    if (xHeightBox) {
        // the nearest of the ranked letters that stands in the box
        code = 0;
        distance = PENG_NO_DISTANCE;
        for (size_t k = 0; k < op.rankedCount && code == 0; ++k)
            if (asciiLetter(op.ranked[k].code) && shortLetterOf(op.ranked[k].code) != 0) {
                code = shortLetterOf(op.ranked[k].code);
                distance = op.ranked[k].distance;
            }
    }
    const bool replaced = asciiLetter(code) && code != reading && distance < PENG_NO_DISTANCE &&
                          nearerThanOwn(distance, op.distanceOf(reading));
    return replaced ? static_cast<uint16_t>(code) : 0;
}

// The worn set's letter for the character, or 0 when it keeps its reading.
uint16_t wornLetterOf(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR* c)
{
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, c, nullptr, kImageMode) != 0;
    uint16_t letter = 0;
    ocn::TemplateImage padded;
    if (made && img.pixels && ocn::templateImageOf(img, padded))
        letter = wornLetterOfImage(padded.bits, padded.width, padded.height, padded.rowBytes, c->codes[0],
                                   ocn::standsWithinXHeight(line, c));
    DUVAD_free(img.pixels);
    return letter;
}

} // namespace

namespace ocn {

bool standsWithinXHeight(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int xh = line->x_height;
    if (xh <= 0)
        return false;
    const int slack = std::max(1, xh / kXHeightSlackDen), rowTop = lineTopAt(line, c);
    const int top = c->box.top - rowTop, foot = c->box.bottom - rowTop;
    return std::abs(top - (line->baseline - xh)) <= slack && std::abs(foot - line->baseline) <= slack;
}

#if defined(__SSE2__)
namespace {

// Each byte with its bits in the other order: the lanes of a row's pixels
// come first pixel lowest, the template image's bits first pixel highest.
constexpr std::array<uint8_t, 256> kBitsReversed = [] {
    std::array<uint8_t, 256> reversed{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < 8; ++k)
            if (b >> k & 1u)
                reversed[b] = static_cast<uint8_t>(reversed[b] | 0x80u >> k);
    return reversed;
}();

} // namespace
#endif

bool templateImageOf(const OCN_CHAR_IMAGE& img, TemplateImage& out)
{
    if (!img.pixels || img.width <= 0 || img.height <= 0 || img.width > PENG_MAX_SIDE || img.height > PENG_MAX_SIDE)
        return false;
    out.width = std::max(int{img.width}, int{PENG_MIN_SIDE});
    out.height = std::max(int{img.height}, int{PENG_MIN_SIDE});
    const int left = (out.width - img.width) / 2, top = (out.height - img.height) / 2;
    out.rowBytes = (out.width + 7) / 8;
    out.bits.assign(static_cast<size_t>(out.rowBytes) * out.height, 0);
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* row = img.pixels + static_cast<size_t>(y) * img.row_bytes;
        uint8_t* to = out.bits.data() + static_cast<size_t>(y + top) * out.rowBytes;
        auto ink = [&](int x) {
            const int at = x + left;
            to[at / 8] |= static_cast<uint8_t>(0x80 >> (at % 8));
        };
        int x = 0;
#if defined(__SSE2__)
        // A byte image's pixels sixteen at a time: the ink among them, as
        // bits, is set one pixel after the other (most of a letter's box is
        // paper, and every character read on a worn page comes here).
        if (img.bits != 1) {
            constexpr int kAtOnce = 16;
            constexpr unsigned kLanes = 0xFFFF;
            const __m128i paper = _mm_setzero_si128();
            for (; x + kAtOnce <= img.width; x += kAtOnce) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                const unsigned inked = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, paper))) & kLanes;
                if (inked == 0)
                    continue;
                // (where the sixteen start a byte of the row, their ink is
                // two whole bytes, the first pixel in the top bit)
                if ((x + left) % 8 == 0) {
                    to[(x + left) / 8] |= kBitsReversed[inked & 0xFF];
                    to[(x + left) / 8 + 1] |= kBitsReversed[inked >> 8];
                    continue;
                }
                for (unsigned rest = inked; rest != 0; rest &= rest - 1)
                    ink(x + std::countr_zero(rest));
            }
        }
#endif
        for (; x < img.width; ++x)
            if (img.bits == 1 ? (row[x / 8] >> (7 - x % 8) & 1) != 0 : row[x] != 0)
                ink(x);
    }
    return true;
}

bool templateOpinionOf(const OCN_CHAR_IMAGE& img, peng::DigitOpinion& op)
{
    TemplateImage padded;
    return templateImageOf(img, padded) &&
           peng::digitOpinionOf(padded.bits.data(), padded.width, padded.height, padded.rowBytes, op);
}

void readWornLetters(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || !readingWornEnlargement())
        return;
    peng::WornSetScope worn;
    if (!worn.inForce())
        return;
    // (the worn set remembers what it measures of this line's letters for
    // the passes after, which rank many of the same images again)
    peng::forgetMeasures();
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        if (const uint16_t letter = wornLetterOf(page, line, c))
            if (c->codes[0] != kE || letter == kR)
                readFirstAs(c, letter);
}

} // namespace ocn
