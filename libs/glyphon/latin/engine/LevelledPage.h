// A tilted block read on its page turned level. Levelling only the boxes
// leaves the recognisers cutting tilted glyphs out of the page: at a few
// degrees every upright stroke leans, an n falls apart into two strokes,
// an h reads as "li", and lower-case letters and marks are sized against
// a line whose baseline drifts under them. The block's region is turned by
// the skew the layout measured into a page of its own, laid out and read
// there, and every rectangle of the tree handed back in the page's pixels.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <vector>

namespace ocn {

// Whether a block the layout measured at this skew (degrees) is read on its
// page turned level: whenever the layout levelled its boxes.
bool levelsPage(float degrees);

class LevelledPage {
public:
    // Turns the region of the page by the measured skew (degrees, as the
    // layout's deskewed boxes turn) into a page of its own holding the
    // region whole; pixels outside the region stay white. False (nothing
    // made) for an empty region or a turned page beyond the 16-bit sizes.
    bool make(const OCN_IMAGE& page, const OCN_RECT& region, float degrees);
    bool made() const { return made_; }
    // The levelled page (valid while this object lives, once made).
    OCN_IMAGE* image() { return made_ ? &img_ : nullptr; }
    float degrees() const { return degrees_; }

    // A rectangle of the levelled page in the page's pixels: the box round
    // its four corners turned back, within the region. Empty rectangles
    // (left past right or top past bottom) stay as they are.
    OCN_RECT toPage(const OCN_RECT& r) const;
    // A rectangle of the levelled page in the frame of the layout's own
    // deskewed boxes (the page turned about its origin).
    OCN_RECT toDeskewed(const OCN_RECT& r) const;
    // Every block, sub-block, line and character of the chain back in the
    // page's frame: box in the page's pixels, deskew_box in the deskewed
    // frame, and each block's skew the page's (plus what the levelled page
    // still measured). Component lists stay in the levelled page's frame.
    void handBack(OCN_BLOCK* blocks) const;

private:
    std::vector<uint8_t> pixels_;
    OCN_IMAGE img_{};
    OCN_RECT region_{};
    float degrees_ = 0.0f;
    double cos_ = 1.0, sin_ = 0.0; // the turn from the page to the deskewed frame
    int originX_ = 0, originY_ = 0; // the levelled page's corner in the deskewed frame
    bool made_ = false;
};

} // namespace ocn
