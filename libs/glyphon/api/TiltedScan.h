// A page scanned tilted, read from its image turned level: the page is
// measured as the deskew entry measures it and, tilted far enough to read
// worse as it lies, turned as that entry turns it; what is read on the
// levelled page is then put back where it stands on the scan.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/zelaccel/ZelAccel.h"

#include <memory>

namespace glyphon {

// An image record of the imaging library, released with it.
struct ImageRelease {
    void operator()(QX_ZEL_TAG* image) const noexcept { ACC_qxZelRelease(image); }
};
using ImageRecord = std::unique_ptr<QX_ZEL_TAG, ImageRelease>;

// The least tilt (degrees) a page is read levelled from. Worn office scans
// tilted 0.15 degree read 0.54 to 2.08 % levelled against 0.71 to 3.00 % as
// they lie, tilted 0.1 degree as well either way (0.46 to 2.12 % as they
// lie); an upright page measures a few hundredths.
inline constexpr double kLeastLevelledTiltDegrees = 0.15;

// The turn a page was read through: none for a page read as it lies.
struct ScanTurn {
    double degrees = 0;  // the turn (PageTurn.h: positive clockwise)
    int scanWidth = 0, scanHeight = 0;
    int turnedWidth = 0, turnedHeight = 0;
    bool turned() const { return turnedWidth > 0 && turnedHeight > 0; }
};

// While it keeps, the page loader keeps the one-bit page it finds under a
// grey or colour scan's blur as it loads the scan (OCR_KeepBlurredOneBit):
// the turn of a tilted scan starts from it instead of deblurring the scan a
// second time, and notes the turned one-bit page for the load of the
// levelled image, which takes it as turned instead of deblurring that
// again, as the reading of the deskew entry's page does. It does not keep
// for a scan the deskew entry's turn noted already: its load takes that
// note, which keeping would drop.
class ScanOneBitKept {
public:
    // Made before `scan` is loaded.
    explicit ScanOneBitKept(const QX_ZEL_TAG* scan);
    ~ScanOneBitKept() { stop(); }
    ScanOneBitKept(const ScanOneBitKept&) = delete;
    ScanOneBitKept& operator=(const ScanOneBitKept&) = delete;
    void stop();

private:
    bool keeping_ = false;
};

// Measures the page loaded in `page` from `scan` (the image it was loaded
// from, set up for recognition); when it is tilted by
// kLeastLevelledTiltDegrees or more, loads the levelled image in its place.
// A one-bit scan is levelled only when the turn carries its pixels back
// (OCR_TurnCarriesBitsBack: edges as rough as a worn scan's): the Latin
// engine levels each block of a page itself, and of a one-bit page whose
// edges are smooth it reads the blocks it levelled a little better than the
// interpolated turn of the whole page (tilted clean pages of the milestone
// set: 0.13 % as they lie, 0.23 % levelled), while a worn scan's rough
// edges, which its levelling smooths over, read far better carried back
// (worn office scans tilted a degree: 0.75 to 5.96 % as they lie, 0.71 to
// 2.38 % levelled). A page the loader stored as the turned one-bit page a
// turn noted (OCR_LoadedTurnedOneBit: the deskew entry's levelled page read
// back as it saved it) is not measured: that turn levelled it. The turn
// made; none for a page read as it lies (upright, levelled already,
// smooth-edged one-bit, with regions chosen on the scan, or one that cannot
// be turned or loaded levelled: the scan stays loaded).
// `kept`, made before the scan was loaded, stops keeping before the
// levelled image is loaded (and in any case before this returns).
ScanTurn levelTiltedScan(PAGEINFO* page, QX_ZEL_TAG* scan, ScanOneBitKept& kept);

// The box on the scan of `box` on the levelled page: its corners turned
// back, their bounding box, inside the scan. `box` itself without a turn.
OCR_COORDINATE scanBoxOf(const OCR_COORDINATE& box, const ScanTurn& turn);

// Every block's, sub-block's, line's and character's rectangle on the scan
// (ori_coord, through scanBoxOf); each deskewed one (coord) stays where it
// was read, on the levelled page. Nothing without a turn.
void putReadingOnScan(PAGEINFO* page, const ScanTurn& turn);

}  // namespace glyphon
