#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/driver/FirstReading.h"

#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/fre/Fre.h"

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

// The image packed one bit a pixel for the template matching.
std::vector<uint8_t> packed(const OCN_CHAR_IMAGE& img, int& rowBytes)
{
    rowBytes = (img.width + 7) / 8;
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * img.height, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const bool ink = img.bits == 1
                                 ? (img.pixels[static_cast<size_t>(y) * img.row_bytes + x / 8] >> (7 - x % 8) & 1) != 0
                                 : img.pixels[static_cast<size_t>(y) * img.row_bytes + x] != 0;
            if (ink)
                bits[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    return bits;
}

// The worn set's letter for the character, or 0 when it keeps its reading.
uint16_t wornLetterOf(OCN_IMAGE* page, OCN_CHAR* c)
{
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, c, nullptr, kImageMode) != 0;
    uint16_t letter = 0;
    if (made && img.pixels && img.width >= PENG_MIN_SIDE && img.height >= PENG_MIN_SIDE &&
        img.width <= PENG_MAX_SIDE && img.height <= PENG_MAX_SIDE) {
        int rowBytes = 0;
        const std::vector<uint8_t> bits = packed(img, rowBytes);
        peng::DigitOpinion op;
        peng::digitOpinionOf(bits.data(), img.width, img.height, rowBytes, op);
        const int own = op.distanceOf(c->codes[0]);
        if (asciiLetter(op.bestCode) && op.bestCode != c->codes[0] && op.bestDistance < PENG_NO_DISTANCE &&
            static_cast<long>(op.bestDistance) * kNearerDen < static_cast<long>(own) * kNearerNum)
            letter = static_cast<uint16_t>(op.bestCode);
    }
    DUVAD_free(img.pixels);
    return letter;
}

} // namespace

namespace ocn {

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
