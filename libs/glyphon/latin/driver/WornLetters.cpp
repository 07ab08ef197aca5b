#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/driver/FirstReading.h"

#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The worn set's nearest letter replaces a reading when its distance is
// below this share of the distance of the reading's own nearest class (or
// the reading is none of the nearest classes at all): the worn templates'
// distances lie close together, and only a clearly nearer letter outweighs
// the structural reading.
constexpr int kNearerNum = 8, kNearerDen = 10;
// The character image as the line's first pass makes it, one byte a pixel.
constexpr int kImageMode = 1;

bool asciiLetter(int code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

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
uint16_t wornLetterOfImage(const std::vector<uint8_t>& bits, int width, int height, int rowBytes, int reading)
{
    peng::NearestClass nearest;
    if (!peng::nearestClassOf(bits.data(), width, height, rowBytes, nearest))
        return 0;
    if (!asciiLetter(nearest.code) || nearest.code == reading || nearest.distance >= PENG_NO_DISTANCE)
        return 0;
    // At or beyond this distance the reading's own class never keeps it,
    // ranked or not (an unranked reading counts as no distance at all).
    const long keepsBelow = static_cast<long>(nearest.distance) * kNearerDen / kNearerNum + 1;
    if (keepsBelow <= PENG_NO_DISTANCE &&
        peng::codeDistanceBelow(reading, static_cast<int>(keepsBelow)) >= keepsBelow)
        return static_cast<uint16_t>(nearest.code);
    peng::DigitOpinion op;
    peng::digitOpinionOf(bits.data(), width, height, rowBytes, op);
    const bool replaced = asciiLetter(op.bestCode) && op.bestCode != reading && op.bestDistance < PENG_NO_DISTANCE &&
                          nearerThanOwn(op.bestDistance, op.distanceOf(reading));
    return replaced ? static_cast<uint16_t>(op.bestCode) : 0;
}

// The worn set's letter for the character, or 0 when it keeps its reading.
uint16_t wornLetterOf(OCN_IMAGE* page, OCN_CHAR* c)
{
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, c, nullptr, kImageMode) != 0;
    uint16_t letter = 0;
    ocn::TemplateImage padded;
    if (made && img.pixels && ocn::templateImageOf(img, padded))
        letter = wornLetterOfImage(padded.bits, padded.width, padded.height, padded.rowBytes, c->codes[0]);
    DUVAD_free(img.pixels);
    return letter;
}

} // namespace

namespace ocn {

bool templateImageOf(const OCN_CHAR_IMAGE& img, TemplateImage& out)
{
    if (!img.pixels || img.width <= 0 || img.height <= 0 || img.width > PENG_MAX_SIDE || img.height > PENG_MAX_SIDE)
        return false;
    out.width = std::max(int{img.width}, int{PENG_MIN_SIDE});
    out.height = std::max(int{img.height}, int{PENG_MIN_SIDE});
    const int left = (out.width - img.width) / 2, top = (out.height - img.height) / 2;
    out.rowBytes = (out.width + 7) / 8;
    out.bits.assign(static_cast<size_t>(out.rowBytes) * out.height, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const size_t row = static_cast<size_t>(y) * img.row_bytes;
            const bool ink =
                img.bits == 1 ? (img.pixels[row + x / 8] >> (7 - x % 8) & 1) != 0 : img.pixels[row + x] != 0;
            if (ink) {
                const int at = x + left;
                out.bits[static_cast<size_t>(y + top) * out.rowBytes + at / 8] |=
                    static_cast<uint8_t>(0x80 >> (at % 8));
            }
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
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        if (const uint16_t letter = wornLetterOf(page, c))
            readFirstAs(c, letter);
}

} // namespace ocn
