// A rendered page segmented as the page flow does before cutting: the page
// as one text region in a given direction, block analysis, the regions
// settled (the small components segmentation set aside, such as voicing
// marks and dots, given back to their sub-blocks), and every sub-block cut
// into lines and re-checked, with the data type of CJK text. Also the cells
// of cut lines and the comparison of a cell with a glyph's box. For the
// cutting tests and benchmarks.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <vector>

namespace glyphon::testkit {

struct SegmentOptions {
    int dpi = 300;
    bool vertical = false;
    // false: lines straight from block analysis, without the settling step.
    bool settle = true;
};

// The page's blocks (release them with close_blocking_per_image), or null
// when a step fails; `steps` (if given) is false when any step answered
// other than 1.
OCR_BLOCK* segmentAsThePageFlowDoes(OCR_PAGE_IMAGE* image, int width, int height, const SegmentOptions& options,
                                    bool* steps = nullptr);

// Every character record of every line, in page order.
std::vector<const OCR_CHAR*> cellsOf(OCR_BLOCK* blocks);

// Whether every edge of the cell's page rectangle lies within `tolerance`
// pixels of the glyph's box.
bool cellMatches(const OCR_COORDINATE& cell, const GlyphBox& glyph, int tolerance);

} // namespace glyphon::testkit
