// Page composer of the test kit: frames placed on one page (text frames by
// font, size, direction and columns; titles; pictures as a filled shape or a
// halftone patch; specks; rules), with the ground truth of every frame, line
// and glyph.
#pragma once

#include "libs/glyphon/testkit/TextPage.h"

#include <string>
#include <vector>

namespace glyphon::testkit {

enum class FrameKind { Text, Title, Picture, Speck, Rule };

// Inclusive pixel rectangle.
struct PixelRect {
    int left = 0, top = 0, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Intersection over union of two rectangles (0 when either is empty).
double iou(const PixelRect& a, const PixelRect& b);

struct FrameTruth {
    PixelRect rect;         // ink box of the frame (the box given for empty frames)
    FrameKind kind = FrameKind::Text;
    bool vertical = false;  // text direction
    int order = -1;         // reading-order index among text and title frames; -1 none
    int firstGlyph = 0;     // glyph range of the frame in ComposedPage::glyphs
    int glyphCount = 0;
};

struct ComposedPage {
    BitPage page;
    int dpi = 300;
    std::vector<FrameTruth> frames;
    std::vector<GlyphBox> glyphs; // line numbers are page-wide, one per line of every frame
    std::vector<PixelRect> lines; // ink box of each line
};

class PageComposer {
public:
    // A blank page; 0 x 0 is A4 at dpi.
    explicit PageComposer(int dpi = 300, int width = 0, int height = 0);

    // Text inside box: columns side by side (right to left for vertical
    // text) with the given gutter, each filled from its own sample text.
    // Returns the index of the first frame added (one frame per column), -1
    // when the font is missing.
    // lineSpacing is the baseline distance in ems.
    int addText(const PixelRect& box, Font font, double points, bool vertical, int columns = 1, int gutter = 0,
                int words = 0, unsigned seed = 7, double lineSpacing = 1.5);
    // One line of large text, a title frame.
    int addTitle(const PixelRect& box, Font font, double points, const std::string& text, bool vertical = false);
    // A solid ellipse filling the box.
    int addFilledPicture(const PixelRect& box);
    // A halftone patch: dots of the given pitch whose size follows a diagonal ramp.
    int addHalftone(const PixelRect& box, int pitch = 6);
    // A small square speck of side pixels at (x, y).
    int addSpeck(int x, int y, int side);
    // A solid rule (thickness pixels) from box.left..box.right at box.top, or vertical.
    int addRule(const PixelRect& box);

    // The reading order given to text and title frames, in call order unless set.
    void setOrder(int frame, int order);

    const ComposedPage& page() const { return page_; }
    ComposedPage& page() { return page_; }

private:
    int addFrame(FrameTruth truth);
    ComposedPage page_;
    int nextOrder_ = 0;
};

} // namespace glyphon::testkit
