/*
 * Turns a page image into a block tree and reads the tree back for comparison. One region covering
 * the whole image is made into a block head, split into sub-blocks, optionally settled, and cut
 * into lines; cellsOf then flattens the resulting character records and cellMatches checks one
 * against a glyph box. The tree belongs to the caller.
 */
#include "libs/glyphon/testkit/SegmentedPage.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"
#include "libs/glyphon/Kernel/layout/BlockAnalysis.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <cstdlib>

namespace glyphon::testkit {

namespace {
// The data type of Chinese, Japanese and Korean text.
constexpr int kCjkText = 71;
} // namespace

OCR_BLOCK* segmentAsThePageFlowDoes(OCR_PAGE_IMAGE* image, int width, int height, const SegmentOptions& options,
                                    bool* steps)
{
    bool ok = true;
    // The result is computed before it is tested, so later steps still run after a failure and ok
    // stays false from then on.
    auto step = [&](int result) { ok = ok && result == 1; };
    OCR_PAGE_PARAM param{};
    step(InitBlockParam(options.dpi, width, height, &param));
    OCR_RECTANGLE region{};
    // Coordinates are inclusive: a width of 2480 gives a right edge of 2479.
    region.coord = {0, 0, width - 1, height - 1};
    set_attribute(OCR_ATTR_TYPE, region.attri, 1);
    set_attribute(OCR_ATTR_DIRECTION, region.attri, options.vertical ? 2 : 1);
    if (options.settle)
        set_attribute(OCR_ATTR_DATA_TYPE, region.attri, kCjkText);
    OCR_BLOCK* blocks = nullptr;
    if (CreateBlockHead(1, &region, &blocks, nullptr, &param) != 1 || !blocks) {
        if (steps)
            *steps = false;
        return nullptr;
    }
    step(seg_image_to_block(image, &blocks, 1));
    if (options.settle) {
        OCR_SEG_RECT* regions = nullptr;
        int count = 0;
        step(init_edit_block(blocks, &regions, &count));
        step(end_edit_block(image, &blocks, regions, count));
        // The rectangle list must outlive end_edit_block, which still takes it.
        OCR_free(regions);
    }
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            OCR_LINE* first = nullptr;
            step(seg_cut_line(image, s, &first));
            step(Line_Post(image, s, 1));
            set_attribute(OCR_ATTR_DATA_TYPE, s->attri, kCjkText);
        }
    if (steps)
        *steps = ok;
    return blocks;
}

// The pointers borrow from the tree and dangle once the blocks are released.
std::vector<const OCR_CHAR*> cellsOf(OCR_BLOCK* blocks)
{
    std::vector<const OCR_CHAR*> cells;
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
                    cells.push_back(c);
    return cells;
}

bool cellMatches(const OCR_COORDINATE& cell, const GlyphBox& glyph, int tolerance)
{
    return std::abs(cell.left - glyph.left) <= tolerance && std::abs(cell.right - glyph.right) <= tolerance &&
           std::abs(cell.top - glyph.top) <= tolerance && std::abs(cell.bottom - glyph.bottom) <= tolerance;
}

} // namespace glyphon::testkit
