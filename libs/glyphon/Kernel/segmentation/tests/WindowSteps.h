// The window steps of block analysis run on a block whose words were built
// by the test (the segmentation bench uses them too), and the comparison of a
// block's windows with a composed page's truth.
#pragma once

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/layout/BlockAnalysis.h"
#include "libs/glyphon/Kernel/layout/Layout.h"
#include "libs/glyphon/testkit/PageComposer.h"

#include <vector>

namespace segtest {

// The window steps of block analysis (windows, picture sub-blocks, reading
// order) on a block whose words exist.
inline int runWindowSteps(OCR_BLOCK* b, int pageDirection)
{
    page_dir = pageDirection;
    return blocking(b);
}

inline std::vector<OCR_SUBBLOCK*> windowsOf(const OCR_BLOCK* b)
{
    std::vector<OCR_SUBBLOCK*> v;
    for (OCR_SUBBLOCK* s = b->lpSubBlock; s && !OCR_ALLOC_FAILED(s); s = s->lpNext)
        v.push_back(s);
    return v;
}

inline int regionType(const OCR_SUBBLOCK* s) { return get_attribute(6, s->attri, nullptr); }
inline int direction(const OCR_SUBBLOCK* s) { return get_attribute(5, s->attri, nullptr); }

inline glyphon::testkit::PixelRect rectOf(const OCR_SUBBLOCK* s)
{
    return {s->coord.left, s->coord.top, s->coord.right, s->coord.bottom};
}

// The window holding the most of a frame's glyph centres, and the share of
// the frame's glyphs it holds.
struct FrameMatch {
    int window = -1;
    double share = 0;
};
inline FrameMatch bestWindow(const std::vector<OCR_SUBBLOCK*>& wins, const glyphon::testkit::ComposedPage& page,
                             const glyphon::testkit::FrameTruth& f)
{
    FrameMatch m;
    for (size_t i = 0; i < wins.size(); ++i) {
        const auto r = rectOf(wins[i]);
        int held = 0;
        for (int g = f.firstGlyph; g < f.firstGlyph + f.glyphCount; ++g) {
            const auto& box = page.glyphs[static_cast<size_t>(g)];
            held += r.contains((box.left + box.right) / 2, (box.top + box.bottom) / 2) ? 1 : 0;
        }
        const double share = f.glyphCount ? static_cast<double>(held) / f.glyphCount : 0;
        if (share > m.share) {
            m.share = share;
            m.window = static_cast<int>(i);
        }
    }
    return m;
}

// Labels a page as one block and builds its words, as block analysis does on
// a level page; the block and the page direction.
struct SegmentedPage {
    OCR_BLOCK* block = nullptr;
    int pageDirection = 0;
    int result = 0;
};
inline SegmentedPage wordsOfPage(const OCR_PAGE_IMAGE* image, int width, int height, int dpi)
{
    SegmentedPage out;
    seg_bin_img = const_cast<OCR_PAGE_IMAGE*>(image); // as the frame sets it for the page
    OCR_PAGE_PARAM p{};
    InitBlockParam(dpi, width, height, &p);
    out.block = block_alloc();
    OCR_COORDINATE r{0, 0, width - 1, height - 1};
    if (prepare_data_to_get_properword(out.block, image, &r, &p, 0) != 0) {
        out.block = nullptr; // released by the failure
        out.result = -1;
        return out;
    }
    page_dir = -1; // decided afresh for this page, as block analysis does
    get_proper_word(&page_dir, out.block);
    out.pageDirection = page_dir;
    // A level page: word heights and the line gap, which sets the window gaps.
    change_for_skew(out.block->lpWord);
    get_all_word_high(out.block);
    cal_linediff(out.pageDirection, out.block);
    out.result = 1;
    return out;
}

// Segments a composed page as one block: words, then the window steps.
inline SegmentedPage segmentComposed(const OCR_PAGE_IMAGE* image, int width, int height, int dpi)
{
    SegmentedPage out = wordsOfPage(image, width, height, dpi);
    if (out.block)
        out.result = runWindowSteps(out.block, out.pageDirection);
    return out;
}

} // namespace segtest
