// Checks on pictures of windows (grabs) for tests of the programs' views:
// runs of a colour along a row or column (bands such as panes and
// dividers), the mean colour of a region, the correlation of a region with
// an expected picture, and expected text drawn in a given font.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace suite::test {

struct Run {
  int start = 0;   // first pixel of the run
  int length = 0;  // pixels
};

// Runs of pixels within `tolerance` (per channel) of `colour`, along row `y`
// (horizontal) or column `x` (vertical), in order.
std::vector<Run> colourRuns(const QImage& image, Qt::Orientation along, int at, const QColor& colour,
                            int tolerance = 8);
// The longest such run (length 0 when none).
Run longestRun(const QImage& image, Qt::Orientation along, int at, const QColor& colour, int tolerance = 8);

// The mean colour of a region (clipped to the image).
QColor meanColour(const QImage& image, const QRect& region);
// Whether every channel of the region's mean lies within `tolerance` of `colour`.
bool regionIs(const QImage& image, const QRect& region, const QColor& colour, int tolerance = 8);

// The Pearson correlation of the grey levels of two pictures of the same
// size (0 when either is flat or the sizes differ).
double correlation(const QImage& a, const QImage& b);
// The best correlation of `expected` with any same-sized piece of `image`
// whose top left corner lies in `search`.
double bestCorrelation(const QImage& image, const QImage& expected, const QRect& search);

// `text` drawn in `font` and `colour` on `background`, in a picture just
// large enough for it.
QImage renderText(const QString& text, const QFont& font, const QColor& colour, const QColor& background,
                  double phase = 0);

// Where a widget centres its text, the text starts at a whole pixel or
// between two, as its width falls: the phases across a pixel the text is
// tried at.
inline constexpr double kTextPhases[] = {0, 0.25, 0.5, 0.75};

// The best correlation of the text, drawn in the font and colours given,
// with a piece of the image whose top left lies in the search rectangle, the
// text set at each of the phases across a pixel.
double bestTextCorrelation(const QImage& image, const QString& text, const QFont& font, const QColor& colour,
                           const QColor& background, const QRect& search);

}  // namespace suite::test
