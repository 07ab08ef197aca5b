#include "libs/glyphon/latin/driver/CrossedBowls.h"

#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/LostBars.h"
#include "libs/glyphon/latin/driver/MergedEs.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <vector>

namespace {

// Lines whose x-height is lower than this are left: a bowl of a few pixels
// shows no bar.
constexpr int kLeastXHeight = 12;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

constexpr uint16_t kE = 'e', kO = 'o', kC = 'c';

// Whether c's image is crossed by a bar with a mouth under it.
bool barred(OCN_IMAGE* page, const OCN_CHAR* c, OCN_CHAR* before)
{
    OCN_CHAR record = *c;
    record.next = nullptr;
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.bits == 8 &&
        img.width > 1 && img.height > 1;
    const bool crossed = made &&
        ocn::crossedByBar({img.pixels, static_cast<size_t>(img.row_bytes) * img.height}, img.width, img.height,
                          img.row_bytes);
    DUVAD_free(img.pixels);
    return crossed;
}

} // namespace

namespace ocn {

void readCrossedBowlsAsEs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || !readingWornEnlargement())
        return;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if ((c->codes[0] != kO && c->codes[0] != kC) || !standsWithinXHeight(line, c))
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        // (a bowl whose bar the wear took as well is told by the worn set:
        // its e lies nearer than its o)
        if (word.empty() || !knownWord(codesOf(word, c, kE)) ||
            (!barred(page, c, before) && nearestWornLetter(page, *c, before, false) != kE))
            continue;
        readFirstAs(c, kE);
    }
}

} // namespace ocn
