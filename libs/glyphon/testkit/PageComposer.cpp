#include "libs/glyphon/testkit/PageComposer.h"

#include <algorithm>
#include <cmath>

namespace glyphon::testkit {

double iou(const PixelRect& a, const PixelRect& b)
{
    const int l = std::max(a.left, b.left), t = std::max(a.top, b.top);
    const int r = std::min(a.right, b.right), btm = std::min(a.bottom, b.bottom);
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0)
        return 0;
    const double inter = r < l || btm < t ? 0.0 : static_cast<double>(r - l + 1) * (btm - t + 1);
    const double uni = static_cast<double>(a.width()) * a.height() + static_cast<double>(b.width()) * b.height() - inter;
    return inter / uni;
}

PageComposer::PageComposer(int dpi, int width, int height)
{
    page_.dpi = dpi;
    if (width <= 0 || height <= 0) {
        width = static_cast<int>(std::lround(8.27 * dpi));
        height = static_cast<int>(std::lround(11.69 * dpi));
    }
    page_.page = BitPage(width, height);
}

int PageComposer::addFrame(FrameTruth truth)
{
    page_.frames.push_back(truth);
    return static_cast<int>(page_.frames.size()) - 1;
}

void PageComposer::setOrder(int frame, int order) { page_.frames.at(static_cast<size_t>(frame)).order = order; }

namespace {

// Copies the ink of a rendered frame onto the page at (dx, dy) and appends its
// glyphs and lines; returns the ink box.
PixelRect paste(ComposedPage& out, const TextPage& tp, int dx, int dy)
{
    PixelRect ink{1 << 30, 1 << 30, -1, -1};
    for (int y = 0; y < tp.page.height; ++y)
        for (int x = 0; x < tp.page.width; ++x)
            if (tp.page.get(x, y) && x + dx >= 0 && y + dy >= 0 && x + dx < out.page.width && y + dy < out.page.height)
                out.page.set(x + dx, y + dy);
    const int lineBase = static_cast<int>(out.lines.size());
    for (GlyphBox g : tp.glyphs) {
        g.left += dx, g.right += dx, g.top += dy, g.bottom += dy;
        g.line += lineBase;
        while (static_cast<int>(out.lines.size()) <= g.line)
            out.lines.push_back(PixelRect{1 << 30, 1 << 30, -1, -1});
        PixelRect& l = out.lines[static_cast<size_t>(g.line)];
        l.left = std::min(l.left, g.left), l.top = std::min(l.top, g.top);
        l.right = std::max(l.right, g.right), l.bottom = std::max(l.bottom, g.bottom);
        ink.left = std::min(ink.left, g.left), ink.top = std::min(ink.top, g.top);
        ink.right = std::max(ink.right, g.right), ink.bottom = std::max(ink.bottom, g.bottom);
        out.glyphs.push_back(g);
    }
    return ink;
}

// Renders text into box and adds it as one frame of the kind; false when the font is missing.
bool placeText(ComposedPage& page, int& nextOrder, const PixelRect& box,
               const std::string& text, TextOptions o, FrameKind kind)
{
    o.dpi = page.dpi;
    o.width = box.width();
    o.height = box.height();
    o.margin = 0;
    auto tp = renderText(text, o);
    if (!tp)
        return false;
    FrameTruth t;
    t.kind = kind;
    t.vertical = o.vertical;
    t.order = nextOrder++;
    t.firstGlyph = static_cast<int>(page.glyphs.size());
    t.rect = paste(page, *tp, box.left, box.top);
    t.glyphCount = static_cast<int>(page.glyphs.size()) - t.firstGlyph;
    page.frames.push_back(t);
    return true;
}

} // namespace

int PageComposer::addText(const PixelRect& box, Font font, double points, bool vertical, int columns, int gutter,
                          int words, unsigned seed, double lineSpacing)
{
    columns = std::max(columns, 1);
    const int colWidth = (box.width() - (columns - 1) * gutter) / columns;
    int first = -1;
    for (int c = 0; c < columns; ++c) {
        // Vertical text reads its columns right to left.
        const int k = vertical ? columns - 1 - c : c;
        PixelRect col{box.left + k * (colWidth + gutter), box.top, box.left + k * (colWidth + gutter) + colWidth - 1,
                      box.bottom};
        TextOptions o;
        o.font = font;
        o.pointSize = points;
        o.vertical = vertical;
        o.lineSpacing = lineSpacing;
        const bool cjk = font == Font::WenQuanYiZenHei;
        const std::string text = cjk ? sampleJapanese(words > 0 ? words : 4000, seed + static_cast<unsigned>(c))
                                     : sampleParagraph(words > 0 ? words : 2000, seed + static_cast<unsigned>(c));
        if (!placeText(page_, nextOrder_, col, text, o, FrameKind::Text))
            return -1;
        if (first < 0)
            first = static_cast<int>(page_.frames.size()) - 1;
    }
    return first;
}

int PageComposer::addTitle(const PixelRect& box, Font font, double points, const std::string& text, bool vertical)
{
    TextOptions o;
    o.font = font;
    o.pointSize = points;
    o.vertical = vertical;
    o.lineSpacing = 1.2;
    if (!placeText(page_, nextOrder_, box, text, o, FrameKind::Title))
        return -1;
    return static_cast<int>(page_.frames.size()) - 1;
}

int PageComposer::addFilledPicture(const PixelRect& box)
{
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double rx = box.width() / 2.0, ry = box.height() / 2.0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v <= 1.0)
                page_.page.set(x, y);
        }
    FrameTruth t;
    t.kind = FrameKind::Picture;
    t.rect = box;
    return addFrame(t);
}

int PageComposer::addHalftone(const PixelRect& box, int pitch)
{
    pitch = std::max(pitch, 2);
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            // Dot radius grows along the diagonal; dots merge towards one corner.
            const double level = static_cast<double>((x - box.left) + (y - box.top)) / (box.width() + box.height());
            const double r = 0.2 * pitch + 0.6 * pitch * level;
            const double u = (x - box.left) % pitch - pitch / 2.0, v = (y - box.top) % pitch - pitch / 2.0;
            if (u * u + v * v <= r * r)
                page_.page.set(x, y);
        }
    FrameTruth t;
    t.kind = FrameKind::Picture;
    t.rect = box;
    return addFrame(t);
}

int PageComposer::addSpeck(int x, int y, int side)
{
    page_.page.fill(x, y, x + side - 1, y + side - 1);
    FrameTruth t;
    t.kind = FrameKind::Speck;
    t.rect = PixelRect{x, y, x + side - 1, y + side - 1};
    return addFrame(t);
}

int PageComposer::addRule(const PixelRect& box)
{
    page_.page.fill(box.left, box.top, box.right, box.bottom);
    FrameTruth t;
    t.kind = FrameKind::Rule;
    t.rect = box;
    return addFrame(t);
}

} // namespace glyphon::testkit
