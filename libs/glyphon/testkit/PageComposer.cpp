/*
 * Draws synthetic page content into one shared ComposedPage and records beside the ink where it
 * went. Text is first rendered by renderText into a small image, which paste shifts onto the page
 * while renumbering its lines page-wide; shapes are set straight into the bitmap. Truth records
 * point at glyphs by start index and count, so the glyph list may only grow at its end. Text and
 * title frames draw their reading order from one counter, while table cells, directory entries and
 * card fields go to lists of their own and add no frame.
 */
#include "libs/glyphon/testkit/PageComposer.h"

#include <algorithm>
#include <cmath>

namespace glyphon::testkit {

// Sides are inclusive, so boxes that merely lie next to each other share nothing. Two boxes 10
// rows high, spanning columns 0..9 and 5..14, share 50 pixels of 150 and score one third.
double iou(const PixelRect& a, const PixelRect& b)
{
    const int l = std::max(a.left, b.left), t = std::max(a.top, b.top);
    const int r = std::min(a.right, b.right), btm = std::min(a.bottom, b.bottom);
    // Tested before the division, since two empty boxes would have a union of zero. This also
    // turns away the inside-out box that paste returns when no glyph was placed.
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0)
        return 0;
    const double inter = r < l || btm < t ? 0.0 : static_cast<double>(r - l + 1) * (btm - t + 1);
    const double uni = static_cast<double>(a.width()) * a.height() + static_cast<double>(b.width()) * b.height() - inter;
    return inter / uni;
}

// If either size is zero or negative, both are replaced by A4, which at 300 dpi is 2481 by 3507
// pixels.
PageComposer::PageComposer(int dpi, int width, int height)
{
    page_.dpi = dpi;
    if (width <= 0 || height <= 0) {
        width = static_cast<int>(std::lround(8.27 * dpi));
        height = static_cast<int>(std::lround(11.69 * dpi));
    }
    page_.page = BitPage(width, height);
}

// Leaves nextOrder_ alone, so pictures, specks and rules keep the order -1 and stay out of the
// reading sequence.
int PageComposer::addFrame(FrameTruth truth)
{
    page_.frames.push_back(truth);
    return static_cast<int>(page_.frames.size()) - 1;
}

// Neither the counter nor the other frames move, so a caller who swaps two frames has to set both.
// An index outside the list, a negative one included, makes at() throw.
void PageComposer::setOrder(int frame, int order) { page_.frames.at(static_cast<size_t>(frame)).order = order; }

namespace {

// Copies the ink of a rendered frame onto the page at (dx, dy) and appends its
// glyphs and lines; returns the ink box.
PixelRect paste(ComposedPage& out, const TextPage& tp, int dx, int dy)
{
    // Inside-out start values let the first glyph set all four sides through min and max. With no
    // glyphs the box is returned like this, with a negative width.
    PixelRect ink{1 << 30, 1 << 30, -1, -1};
    // Ink is added and never cleared, and pixels off the page are dropped. The glyph boxes below
    // are shifted but not clipped, so they can reach past the page edge.
    for (int y = 0; y < tp.page.height; ++y)
        for (int x = 0; x < tp.page.width; ++x)
            if (tp.page.get(x, y) && x + dx >= 0 && y + dy >= 0 && x + dx < out.page.width && y + dy < out.page.height)
                out.page.set(x + dx, y + dy);
    const int lineBase = static_cast<int>(out.lines.size());
    for (GlyphBox g : tp.glyphs) {
        g.left += dx, g.right += dx, g.top += dy, g.bottom += dy;
        g.line += lineBase;
        // A line number that is skipped gets an inside-out box, so the list index and the glyphs'
        // line numbers keep matching.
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
    // The number is taken only after a successful render, so a missing font leaves no hole in the
    // reading order.
    t.order = nextOrder++;
    // Has to be read before paste appends the glyphs; the count below is the growth since then.
    t.firstGlyph = static_cast<int>(page.glyphs.size());
    t.rect = paste(page, *tp, box.left, box.top);
    t.glyphCount = static_cast<int>(page.glyphs.size()) - t.firstGlyph;
    page.frames.push_back(t);
    return true;
}

} // namespace

// The frames of one call are stored in reading order, so the returned index plus c is the c-th
// column read; for vertical text the returned frame is the rightmost one. Columns share the width
// left after the gutters, rounded down: 1000 pixels with 2 columns and a gutter of 30 give 485
// each, at offsets 0 and 515.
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
        // Columns take consecutive seeds, so a two-column call with seed 7 uses seeds 7 and 8. A
        // word count of zero or less asks for a long sample instead.
        const std::string text = cjk ? sampleJapanese(words > 0 ? words : 4000, seed + static_cast<unsigned>(c))
                                     : sampleParagraph(words > 0 ? words : 2000, seed + static_cast<unsigned>(c));
        if (!placeText(page_, nextOrder_, col, text, o, FrameKind::Text))
            return -1;
        if (first < 0)
            first = static_cast<int>(page_.frames.size()) - 1;
    }
    return first;
}

// Takes its number from the same counter as body text: on a fresh page, a title followed by two
// columns gives the orders 0, 1 and 2.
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

// Distances from the centre are scaled by half the box's size, which turns the ellipse into a unit
// circle. In a box of 0..9 by 0..9 the corner gives 0.81 + 0.81 and stays white, while pixel (0,
// 4) gives 0.82 and is inked. The frame records the box as given, not measured ink.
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

// Pixels are tested against the centre of their pitch-sized cell, with the radius computed per
// pixel rather than per dot. At pitch 6 it starts at 1.2 and nears 4.8 in the far corner. Beyond
// 3, half way along the ramp, neighbouring dots merge; from about 4.24, half the cell's diagonal,
// no white is left.
int PageComposer::addHalftone(const PixelRect& box, int pitch)
{
    // A pitch of 0 would divide by zero in the remainders below.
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

// The far sides are inclusive: side 3 at (10, 20) covers columns 10..12 and rows 20..22.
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

namespace glyphon::testkit {

namespace {

// Renders text into the box (no margin) and pastes it; the glyph range of
// what was placed, or {-1, 0} when the font is missing.
std::pair<int, int> pasteText(ComposedPage& page, const PixelRect& box, const std::string& text, Font font,
                              double points, double lineSpacing = 1.2)
{
    TextOptions o;
    o.font = font;
    o.pointSize = points;
    o.dpi = page.dpi;
    o.width = box.width();
    o.height = box.height();
    o.margin = 0;
    o.lineSpacing = lineSpacing;
    auto tp = renderText(text, o);
    if (!tp)
        return {-1, 0};
    const int first = static_cast<int>(page.glyphs.size());
    paste(page, *tp, box.left, box.top);
    return {first, static_cast<int>(page.glyphs.size()) - first};
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

} // namespace

// Joined cells are resolved into an owner map, the rules are drawn from that map, then the cells
// are recorded and filled. A malformed table is refused before anything is drawn, but a missing
// font shows only at the first cell with room for text, when the rules are already on the page.
int PageComposer::addRuledTable(const TableSpec& table)
{
    const int rows = static_cast<int>(table.rowLines.size()) - 1, cols = static_cast<int>(table.colLines.size()) - 1;
    if (rows < 1 || cols < 1 || table.thickness < 1)
        return -1;
    if (!std::is_sorted(table.rowLines.begin(), table.rowLines.end()) ||
        !std::is_sorted(table.colLines.begin(), table.colLines.end()))
        return -1;
    // An even thickness puts one pixel more before the rule's position than after it: 4 covers y -
    // 2 to y + 1, while 3 covers y - 1 to y + 1.
    const int t = table.thickness, before = t / 2, after = t - t / 2 - 1;
    // As before and after add up to t - 1, the blank between the two lines is 3 pixels at any
    // thickness. With t = 3 the first line ends at y + 1 and the second begins at y + 5.
    const int apart = t + 3; // a doubled rule's second line, beyond the first

    // Which cell each grid place belongs to (its top-left place).
    std::vector<int> owner(static_cast<size_t>(rows * cols));
    for (int i = 0; i < rows * cols; ++i)
        owner[static_cast<size_t>(i)] = i;
    // In a grid of 3 columns, joining 2 by 2 places from row 0, column 1 writes owner 1 into
    // places 1, 2, 4 and 5. Where merges overlap, the later one takes the places.
    for (const TableSpec::Span& m : table.merges) {
        if (m.row < 0 || m.col < 0 || m.rowSpan < 1 || m.colSpan < 1 || m.row + m.rowSpan > rows ||
            m.col + m.colSpan > cols)
            return -1;
        for (int r = m.row; r < m.row + m.rowSpan; ++r)
            for (int c = m.col; c < m.col + m.colSpan; ++c)
                owner[static_cast<size_t>(r * cols + c)] = m.row * cols + m.col;
    }
    const auto at = [&](int r, int c) { return owner[static_cast<size_t>(r * cols + c)]; };
    // A gap hides the rule piece only. The owner map is untouched, so the cells on both sides are
    // still recorded separately.
    const auto missing = [&](int r, int c) {
        for (const TableSpec::Gap& g : table.missing)
            if (g.row == r && g.col == c)
                return true;
        return false;
    };

    BitPage& bits = page_.page;
    // Pieces are lengthened by the rule's half thickness at both ends, so that they meet the
    // crossing rules in filled corners.
    const auto hRule = [&](int i, int x1, int x2) {
        const int y = table.rowLines[static_cast<size_t>(i)];
        bits.fill(x1 - before, y - before, x2 + after, y + after);
        if (contains(table.doubledRows, i))
            bits.fill(x1 - before, y + apart - before, x2 + after, y + apart + after);
    };
    const auto vRule = [&](int j, int y1, int y2) {
        const int x = table.colLines[static_cast<size_t>(j)];
        bits.fill(x - before, y1 - before, x + after, y2 + after);
        if (contains(table.doubledCols, j))
            bits.fill(x + apart - before, y1 - before, x + apart + after, y2 + after);
    };
    // A rule piece is drawn where the places on its two sides belong to
    // different cells (always on the table's edge).
    for (int i = 0; i <= rows; ++i)
        for (int c = 0; c < cols; ++c)
            if (i == 0 || i == rows || at(i - 1, c) != at(i, c))
                hRule(i, table.colLines[static_cast<size_t>(c)], table.colLines[static_cast<size_t>(c) + 1]);
    // Gaps are looked up for inner rules only, so one listed for the last column changes nothing.
    for (int j = 0; j <= cols; ++j)
        for (int r = 0; r < rows; ++r)
            if (j == 0 || j == cols || (at(r, j - 1) != at(r, j) && !missing(r, j - 1)))
                vRule(j, table.rowLines[static_cast<size_t>(r)], table.rowLines[static_cast<size_t>(r) + 1]);

    const int firstCell = static_cast<int>(page_.cells.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // A joined cell is handled once, at its top-left place; its spans are then read back
            // from the owner map.
            if (at(r, c) != r * cols + c)
                continue;
            CellTruth cell;
            cell.row = r, cell.col = c;
            while (c + cell.colSpan < cols && at(r, c + cell.colSpan) == at(r, c))
                ++cell.colSpan;
            while (r + cell.rowSpan < rows && at(r + cell.rowSpan, c) == at(r, c))
                ++cell.rowSpan;
            const int top = table.rowLines[static_cast<size_t>(r)], bottom = table.rowLines[static_cast<size_t>(r + cell.rowSpan)];
            const int left = table.colLines[static_cast<size_t>(c)], right = table.colLines[static_cast<size_t>(c + cell.colSpan)];
            // After a doubled rule the cell begins beyond the second line: with thickness 3 and
            // the rule at 100, at 108 instead of 102. Right and bottom need no such step, because
            // second lines lie to the right of or below the first.
            cell.rect = {left + after + 1 + (contains(table.doubledCols, c) ? apart : 0),
                         top + after + 1 + (contains(table.doubledRows, r) ? apart : 0), right - before - 1,
                         bottom - before - 1};
            cell.between = {left, top, right, bottom};
            // The text keeps a margin of a sixth of the line height from the rules.
            const int em = static_cast<int>(std::lround(table.points * page_.dpi / 72.0));
            // At 10.5 points and 300 dpi the em is 44 pixels and the inset 7.
            const int inset = std::max(2, em / 6);
            const PixelRect inner{cell.rect.left + inset, cell.rect.top + inset, cell.rect.right - inset,
                                  cell.rect.bottom - inset};
            // A cell without room for text is still recorded, with a glyph count of 0; its
            // firstGlyph then means nothing.
            if (inner.width() > em && inner.height() > em) {
                const unsigned seed = table.seed + static_cast<unsigned>(r * cols + c);
                const bool cjk = table.font == Font::WenQuanYiZenHei || table.font == Font::DroidSansFallback ||
                                 table.font == Font::VLGothic;
                const std::string text = cjk ? sampleJapanese(3, seed) : sampleParagraph(2, seed);
                const auto [first, count] = pasteText(page_, inner, text, table.font, table.points);
                if (first < 0)
                    return -1;
                cell.firstGlyph = first;
                cell.glyphCount = count;
            }
            page_.cells.push_back(cell);
        }
    return firstCell;
}

// Line counts and steps depend on the entry's number and not on its column, so the columns all
// stop after the same number of entries n, which can be below entriesPerColumn. Entry e of column
// k is therefore at the returned index plus k * n + e.
int PageComposer::addDirectory(const PixelRect& box, int columns, int entriesPerColumn, Font font, double points,
                               double entryGap, unsigned seed)
{
    columns = std::max(columns, 1);
    const int em = static_cast<int>(std::lround(points * page_.dpi / 72.0));
    const int gutter = 2 * em;
    const int colWidth = (box.width() - (columns - 1) * gutter) / columns;
    const int first = static_cast<int>(page_.entries.size());
    unsigned state = seed;
    // Unsigned arithmetic wraps by definition, which this generator relies on. The low bits of
    // such a sequence repeat quickly, so they are shifted out.
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int k = 0; k < columns; ++k) {
        const int left = box.left + k * (colWidth + gutter);
        int y = box.top;
        for (int e = 0; e < entriesPerColumn; ++e) {
            EntryTruth entry;
            entry.column = k;
            entry.firstGlyph = static_cast<int>(page_.glyphs.size());
            entry.rect = {1 << 30, 1 << 30, -1, -1};
            // A name, and about every third entry an address line under it;
            // the entries of one row have the same lines in every column, so
            // the columns stay level with each other as in a printed listing.
            const int lines = (static_cast<unsigned>(e) * 2654435761u + seed) % 3 == 0 ? 2 : 1;
            for (int l = 0; l < lines; ++l) {
                const std::string text = sampleParagraph(l == 0 ? 2 : 3, seed + static_cast<unsigned>(next() % 5000));
                // Lines on a baseline grid: one render per line, its box top
                // (and so its baseline) where the grid puts it.
                const PixelRect line{left, y, left + colWidth - 1, std::min(y + 2 * em, page_.page.height - 1)};
                TextOptions o;
                o.font = font;
                o.pointSize = points;
                o.dpi = page_.dpi;
                o.width = line.width();
                o.height = line.height();
                o.margin = 0;
                auto tp = renderText(text, o);
                if (!tp)
                    return -1;
                std::erase_if(tp->glyphs, [](const GlyphBox& g) { return g.line != 0; });
                const int from = static_cast<int>(page_.glyphs.size());
                paste(page_, *tp, line.left, line.top);
                // paste returns the box of a single line, but an entry may have two, so the
                // entry's box is grown over the glyphs of each line in turn.
                for (int g = from; g < static_cast<int>(page_.glyphs.size()); ++g) {
                    const GlyphBox& b = page_.glyphs[static_cast<size_t>(g)];
                    entry.rect.left = std::min(entry.rect.left, b.left);
                    entry.rect.top = std::min(entry.rect.top, b.top);
                    entry.rect.right = std::max(entry.rect.right, b.right);
                    entry.rect.bottom = std::max(entry.rect.bottom, b.bottom);
                }
                // The blank between the lines of an entry is a fifth of an
                // em; between entries `entryGap` times that.
                const double blank = 0.2 * em * (l + 1 < lines ? 1.0 : entryGap);
                // With an em of 44 and an entryGap of 1.5, the step is 53 pixels within an entry
                // and 57 to the next one.
                y += static_cast<int>(std::lround(em + blank));
            }
            entry.glyphCount = static_cast<int>(page_.glyphs.size()) - entry.firstGlyph;
            page_.entries.push_back(entry);
            // Tested after the entry is stored, so a column keeps its first entry even when the
            // box is too low for it.
            if (y + 3 * em > box.bottom)
                break;
        }
    }
    return first;
}

// The canvas has a fixed size in pixels, whatever the page's dpi. An empty field list gives back
// the current size of page().fields, an index that refers to nothing yet.
int PageComposer::addCardFields(Font font, const std::vector<CardField>& fields, bool vertical)
{
    const int first = static_cast<int>(page_.fields.size());
    for (const CardField& f : fields) {
        TextOptions o;
        o.font = font;
        o.pointSize = f.points;
        o.dpi = page_.dpi;
        o.vertical = vertical;
        o.width = vertical ? 160 : 1000;
        o.height = vertical ? 900 : 200;
        o.margin = 10;
        auto tp = renderText(f.text, o);
        if (!tp)
            return -1;
        // One line (column) per field: what the renderer wrapped is dropped.
        std::erase_if(tp->glyphs, [](const GlyphBox& g) { return g.line != 0; });
        // paste copies the inked pixels of the whole image, so removing glyph boxes is not enough:
        // the image is rebuilt from the pixels inside the boxes that remain.
        BitPage kept(tp->page.width, tp->page.height);
        for (const GlyphBox& g : tp->glyphs)
            for (int y = g.top; y <= g.bottom; ++y)
                for (int x = g.left; x <= g.right; ++x)
                    if (tp->page.get(x, y))
                        kept.set(x, y);
        tp->page = std::move(kept);
        FieldTruth t;
        t.firstGlyph = static_cast<int>(page_.glyphs.size());
        // f.x and f.y place the canvas, not the ink, so the truth box is taken from the pasted
        // glyphs.
        t.rect = paste(page_, *tp, f.x, f.y);
        t.glyphCount = static_cast<int>(page_.glyphs.size()) - t.firstGlyph;
        page_.fields.push_back(t);
    }
    return first;
}

// The whole bitmap is darkened first, so ink drawn earlier is lost while its truth records stay.
// Call this before adding other content.
int PageComposer::addCardScan(const std::vector<PixelRect>& cards)
{
    BitPage& bits = page_.page;
    bits.fill(0, 0, bits.width - 1, bits.height - 1);
    const int first = static_cast<int>(page_.cards.size());
    for (const PixelRect& c : cards) {
        // Clearing is clipped to the page, while the card is recorded with its rectangle as given.
        for (int y = std::max(c.top, 0); y <= std::min(c.bottom, bits.height - 1); ++y)
            for (int x = std::max(c.left, 0); x <= std::min(c.right, bits.width - 1); ++x)
                bits.set(x, y, false);
        // Blobs are 20 by 30 pixels, start 36 apart, and number at most 12 to a line, with a
        // 40-pixel margin at the sides: a card 400 wide gets 9. Lines start 60, 140 and 220 rows
        // below the top, and one is left out unless its last row lies above the card's bottom row.
        // Blobs are plain ink and add no glyphs to the truth.
        for (int line = 0; line < 3; ++line)
            for (int x = c.left + 40; x + 20 < c.right - 40 && x < c.left + 40 + 12 * 36; x += 36)
                if (c.top + 89 + 80 * line < c.bottom)
                    bits.fill(x, c.top + 60 + 80 * line, x + 19, c.top + 89 + 80 * line);
        page_.cards.push_back(c);
    }
    return first;
}

} // namespace glyphon::testkit
