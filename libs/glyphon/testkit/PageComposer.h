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

// One cell of a ruled table: the space between its rules, where it sits in
// the grid, and the glyphs written in it.
struct CellTruth {
    PixelRect rect;    // inside the rules
    PixelRect between; // from rule centre to rule centre
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    int firstGlyph = 0, glyphCount = 0;
};

// One entry of a directory page and the glyphs of its lines.
struct EntryTruth {
    PixelRect rect; // ink box
    int column = 0;
    int firstGlyph = 0, glyphCount = 0;
};

// One field of a business card: a line of text (a column for vertical
// text) at a size, its box's top-left corner on the card.
struct CardField {
    std::string text;
    double points = 10;
    int x = 0, y = 0;
};

// Where a card field's glyphs landed.
struct FieldTruth {
    PixelRect rect; // ink box
    int firstGlyph = 0, glyphCount = 0;
};

struct ComposedPage {
    BitPage page;
    int dpi = 300;
    std::vector<FrameTruth> frames;
    std::vector<GlyphBox> glyphs; // line numbers are page-wide, one per line of every frame
    std::vector<PixelRect> lines; // ink box of each line
    std::vector<CellTruth> cells;     // of every ruled table, table by table, in row order
    std::vector<EntryTruth> entries;  // of every directory, column by column
    std::vector<FieldTruth> fields;   // of every card, in the order given
    std::vector<PixelRect> cards;     // card rectangles of a card scan
};

// A ruled table: rules at the given positions (rows + 1 horizontal, cols + 1
// vertical, page pixels), cells joined across rows or columns, rules drawn
// twice, inner rule pieces left out, and a short text in every cell.
struct TableSpec {
    std::vector<int> rowLines, colLines;
    int thickness = 3;
    struct Span {
        int row, col, rowSpan, colSpan;
    };
    std::vector<Span> merges;
    std::vector<int> doubledRows, doubledCols; // rule indices drawn as two rules 3 px apart
    struct Gap {
        int row, col; // the vertical rule right of this cell is left out beside it
    };
    std::vector<Gap> missing;
    Font font = Font::LiberationSans;
    double points = 10.5;
    unsigned seed = 7;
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

    // A ruled table with text in every cell; the index of its first cell in
    // page().cells, -1 when the font is missing or the table is malformed.
    int addRuledTable(const TableSpec& table);
    // A directory: columns of short entries of one or two lines inside box,
    // level with each other from column to column, the blank between entries
    // `entryGap` times the blank between the lines of one entry. The index of its first entry in page().entries, -1 when the
    // font is missing.
    int addDirectory(const PixelRect& box, int columns, int entriesPerColumn, Font font, double points,
                     double entryGap = 1.5, unsigned seed = 7);

    // Business-card fields, one line (or column) each; the index of the first
    // in page().fields, -1 when the font is missing.
    int addCardFields(Font font, const std::vector<CardField>& fields, bool vertical = false);
    // A scan of light cards on a dark background: the whole page dark, each
    // card rectangle white with three lines of letter-sized blobs; the index
    // of the first in page().cards.
    int addCardScan(const std::vector<PixelRect>& cards);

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
