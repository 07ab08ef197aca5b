#include "libs/glyphon/latin/driver/BarlessEs.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/WornLetters.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {

constexpr uint16_t kE = 'e';
// The readings a worn e is given: its open eye as an o's or a c's bowl, an
// r's arm, a u's or an n's two strokes.
constexpr std::string_view kReadings = "orcun";
// Lines of a lower x-height are too coarse to show the strokes apart.
constexpr int kLeastXHeight = 12;
// The eye: at least kLeastEyeRows rows from kEyeFrom to kEyeTo of the ink's
// height hold two runs of at least kLeastStroke pixels apart (an r's arm
// leaves a notch of a row or two under it).
constexpr double kEyeFrom = 0.1, kEyeTo = 0.4;
constexpr int kLeastEyeRows = 4;
constexpr int kLeastStroke = 2;
// The right side: the right third of the ink's width (kRightSideDen) is
// inked in every row from the top down to between kReachFrom and kReachTo
// of the ink's height, where the bar met the bowl.
constexpr int kRightSideDen = 3;
constexpr int kReachFromNum = 9, kReachToNum = 13, kReachDen = 20;
// The lower right, the bottom quarter of the ink's height under the right
// half of its width, is inked at most this share (the broken lower curve's
// stump).
constexpr int kLowerRightInkNum = 1, kLowerRightInkDen = 4;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

} // namespace

namespace ocn {

bool barlessEShape(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    const std::optional<InkBox> found = inkedBoxOf(pixels, width, height, rowBytes);
    if (!found)
        return false;
    const InkBox box = *found;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    auto inked = [&](int r, int c) { return pixels[static_cast<size_t>(r) * rowBytes + c] != 0; };
    auto strokes = [&](int r) { return strokesAcross(pixels, rowBytes, box, r, kLeastStroke); };
    int eyeRows = 0;
    for (int r = box.top + static_cast<int>(h * kEyeFrom); r <= box.top + static_cast<int>(h * kEyeTo); ++r)
        eyeRows += strokes(r) >= 2;
    if (eyeRows < kLeastEyeRows)
        return false;
    const int third = std::max(1, w / kRightSideDen);
    int reach = h;
    for (int r = box.top; r <= box.bottom && reach == h; ++r) {
        bool any = false;
        for (int c = box.right + 1 - third; c <= box.right && !any; ++c)
            any = inked(r, c);
        if (!any)
            reach = r - box.top;
    }
    if (reach * kReachDen < h * kReachFromNum || reach * kReachDen > h * kReachToNum)
        return false;
    const int fromRow = box.top + 3 * h / 4, fromCol = box.left + w / 2;
    long ink = 0;
    for (int r = fromRow; r <= box.bottom; ++r)
        for (int c = fromCol; c <= box.right; ++c)
            ink += inked(r, c);
    const long area = static_cast<long>(box.bottom - fromRow + 1) * (box.right - fromCol + 1);
    return ink * kLowerRightInkDen <= area * kLowerRightInkNum;
}

void readBarlessEs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || !readingWornEnlargement() || line->x_height < kLeastXHeight)
        return;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        const uint16_t code = c->codes[0];
        if (code == 0 || code >= 0x80 || kReadings.find(static_cast<char>(code)) == kReadings.npos ||
            !standsWithinXHeight(line, c))
            continue;
        OCN_CHAR record = *c;
        record.next = nullptr;
        OCN_CHAR_IMAGE img{};
        const bool made = GetRecogCharData(page, &img, &record, nullptr, kPageSizeMode) != 0 && img.pixels &&
            img.bits == 8;
        const bool barless = made && barlessEShape({img.pixels, static_cast<size_t>(img.row_bytes) * img.height},
                                                   img.width, img.height, img.row_bytes);
        DUVAD_free(img.pixels);
        if (barless)
            readFirstAs(c, kE);
    }
}

} // namespace ocn
