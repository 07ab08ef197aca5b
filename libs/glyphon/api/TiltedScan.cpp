#include "libs/glyphon/api/TiltedScan.h"

#include "libs/glyphon/api/DeskewService.h"
#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/api/PageTurn.h"

#include <algorithm>
#include <cmath>

namespace glyphon {

namespace {

constexpr int kOneBitMode = 1;

bool hasArea(const OCR_COORDINATE& c) { return c.right >= c.left && c.bottom >= c.top; }

}  // namespace

ScanOneBitKept::ScanOneBitKept(const QX_ZEL_TAG* scan)
    : keeping_(scan && OCR_TurnedOneBitNoted(scan->width, scan->height) != 1)
{
    if (keeping_)
        OCR_KeepBlurredOneBit(1);
}

void ScanOneBitKept::stop()
{
    if (keeping_)
        OCR_KeepBlurredOneBit(0);
    keeping_ = false;
}

ScanTurn levelTiltedScan(PAGEINFO* page, QX_ZEL_TAG* scan, ScanOneBitKept& kept)
{
    // Whatever comes, the levelled page is loaded without keeping.
    struct Stop {
        ScanOneBitKept& kept;
        ~Stop() { kept.stop(); }
    } const stop{kept};
    // Regions chosen on the scan would stand elsewhere on the levelled page.
    if (!page || !scan || page->nSelRgn > 0)
        return {};
    // The page a turn levelled, loaded as that turn made it (the deskew
    // entry's page read back from its file): measured again it measures
    // level, at the cost of a whole measure.
    if (OCR_LoadedTurnedOneBit() == 1)
        return {};
    const float skew = OCR_MeasurePageSkew(page);
    if (!(std::abs(skew) * 180.0 / M_PI >= kLeastLevelledTiltDegrees))
        return {};
    // A one-bit page with smooth edges reads better levelled block by block
    // by the Latin engine (TiltedScan.h).
    if (scan->mode == kOneBitMode && OCR_TurnCarriesBitsBack(scan) != 1)
        return {};
    ScanTurn turn;
    const ImageRecord levelled(OCR_LevelledScanImage(scan, skew, &turn.degrees));
    kept.stop();
    if (!levelled)
        return {};
    if (AccLoadImageFile(levelled.get()) != 1) {
        // The scan, as it lies, is read after all.
        AccLoadImageFile(scan);
        return {};
    }
    turn.scanWidth = scan->width;
    turn.scanHeight = scan->height;
    turn.turnedWidth = levelled->width;
    turn.turnedHeight = levelled->height;
    return turn;
}

OCR_COORDINATE scanBoxOf(const OCR_COORDINATE& box, const ScanTurn& turn)
{
    if (!turn.turned() || !hasArea(box))
        return box;
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (const int x : {box.left, box.right})
        for (const int y : {box.top, box.bottom}) {
            const auto [u, v] = pointBeforeTurn(turn.scanWidth, turn.scanHeight, turn.turnedWidth, turn.turnedHeight,
                                                turn.degrees, x, y);
            left = std::min(left, u);
            right = std::max(right, u);
            top = std::min(top, v);
            bottom = std::max(bottom, v);
        }
    // Inclusive pixels: the box holds every pixel a corner falls in.
    auto inside = [](double at, int size) { return std::clamp(static_cast<int>(std::lround(at)), 0, size - 1); };
    return {inside(left, turn.scanWidth), inside(top, turn.scanHeight), inside(right, turn.scanWidth),
            inside(bottom, turn.scanHeight)};
}

void putReadingOnScan(PAGEINFO* page, const ScanTurn& turn)
{
    if (!page || !turn.turned())
        return;
    auto place = [&](OCR_COORDINATE& box) { box = scanBoxOf(box, turn); };
    for (OCR_BLOCK* block = page->lpBlock; !OCR_ALLOC_FAILED(block); block = block->lpNext) {
        place(block->ori_coord);
        for (OCR_SUBBLOCK* sub = block->lpSubBlock; !OCR_ALLOC_FAILED(sub); sub = sub->lpNext) {
            place(sub->ori_coord);
            for (OCR_LINE* line = sub->lpLine; !OCR_ALLOC_FAILED(line); line = line->lpNext) {
                place(line->ori_coord);
                for (OCR_CHAR* ch = line->lpChar; !OCR_ALLOC_FAILED(ch); ch = ch->lpNext)
                    place(ch->ori_coord);
            }
        }
    }
}

}  // namespace glyphon
