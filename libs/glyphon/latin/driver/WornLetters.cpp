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

// The worn set's letter for the character, or 0 when it keeps its reading.
uint16_t wornLetterOf(OCN_IMAGE* page, OCN_CHAR* c)
{
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, c, nullptr, kImageMode) != 0;
    uint16_t letter = 0;
    peng::DigitOpinion op;
    if (made && img.pixels && ocn::templateOpinionOf(img, op)) {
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

bool templateOpinionOf(const OCN_CHAR_IMAGE& img, peng::DigitOpinion& op)
{
    if (!img.pixels || img.width <= 0 || img.height <= 0 || img.width > PENG_MAX_SIDE || img.height > PENG_MAX_SIDE)
        return false;
    const int width = std::max(int{img.width}, int{PENG_MIN_SIDE});
    const int height = std::max(int{img.height}, int{PENG_MIN_SIDE});
    const int left = (width - img.width) / 2, top = (height - img.height) / 2;
    const int rowBytes = (width + 7) / 8;
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * height, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const size_t row = static_cast<size_t>(y) * img.row_bytes;
            const bool ink =
                img.bits == 1 ? (img.pixels[row + x / 8] >> (7 - x % 8) & 1) != 0 : img.pixels[row + x] != 0;
            if (ink) {
                const int at = x + left;
                bits[static_cast<size_t>(y + top) * rowBytes + at / 8] |= static_cast<uint8_t>(0x80 >> (at % 8));
            }
        }
    return peng::digitOpinionOf(bits.data(), width, height, rowBytes, op);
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
