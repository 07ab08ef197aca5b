/*
 * Measures pictures pixel by pixel, so that a test can ask where a colour lies, what a region's
 * mean is, or how alike two pictures are. Colour questions share one tolerance per channel, while
 * likeness is judged on grey levels alone. For text, the expected drawing is made anew at each
 * phase, slid over the search rectangle and correlated with the piece of image under it, and the
 * best score is kept. No state is held between calls.
 */
#include "tools/testkit/Grab.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace suite::test {

namespace {

// The limit is inclusive and alpha is ignored: with tolerance 8, a red of 108 matches 100 and 109
// does not.
bool near(QRgb p, const QColor& c, int tolerance) {
  return std::abs(qRed(p) - c.red()) <= tolerance && std::abs(qGreen(p) - c.green()) <= tolerance &&
         std::abs(qBlue(p) - c.blue()) <= tolerance;
}

double grey(QRgb p) { return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p); }

}  // namespace

std::vector<Run> colourRuns(const QImage& image, Qt::Orientation along, int at, const QColor& colour, int tolerance) {
  std::vector<Run> runs;
  const bool horizontal = along == Qt::Horizontal;
  const int n = horizontal ? image.width() : image.height();
  // A row or column outside the picture gives no runs; a null image ends here too, its sides being
  // 0.
  if (at < 0 || at >= (horizontal ? image.height() : image.width())) return runs;
  Run current{0, 0};
  for (int i = 0; i < n; ++i) {
    const QRgb p = horizontal ? image.pixel(i, at) : image.pixel(at, i);
    if (near(p, colour, tolerance)) {
      // A length of 0 means that no run is open. Matches at 3, 4 and 5 followed by a miss at 6
      // give {3, 3}.
      if (current.length == 0) current.start = i;
      ++current.length;
    } else if (current.length > 0) {
      runs.push_back(current);
      current = {0, 0};
    }
  }
  // A run that reaches the picture's edge has no miss after it to close it.
  if (current.length > 0) runs.push_back(current);
  return runs;
}

Run longestRun(const QImage& image, Qt::Orientation along, int at, const QColor& colour, int tolerance) {
  Run best;
  for (const Run& r : colourRuns(image, along, at, colour, tolerance))
    if (r.length > best.length) best = r;
  return best;
}

QColor meanColour(const QImage& image, const QRect& region) {
  const QRect r = region.intersected(image.rect());
  // An invalid colour marks a region wholly outside the image, and regionIs turns it into false.
  // It also keeps n below from being 0.
  if (r.isEmpty()) return {};
  double red = 0, green = 0, blue = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      red += qRed(p);
      green += qGreen(p);
      blue += qBlue(p);
    }
  const double n = double(r.width()) * r.height();
  return QColor(int(std::lround(red / n)), int(std::lround(green / n)), int(std::lround(blue / n)));
}

bool regionIs(const QImage& image, const QRect& region, const QColor& colour, int tolerance) {
  const QColor m = meanColour(image, region);
  // Only the mean counts: a region half black and half white matches grey 128.
  return m.isValid() && near(m.rgb(), colour, tolerance);
}

double correlation(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 0;
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  const double n = double(a.width()) * a.height();
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const double va = grey(a.pixel(x, y)), vb = grey(b.pixel(x, y));
      sa += va;
      sb += vb;
      saa += va * va;
      sbb += vb * vb;
      sab += va * vb;
    }
  // These are the covariance and variances times n, which cancels in the quotient. Greys 0, 10
  // against 0, 20 give cov 100, varA 50 and varB 200, so 100 / sqrt(10000) = 1.
  const double cov = sab - sa * sb / n, varA = saa - sa * sa / n, varB = sbb - sb * sb / n;
  // A flat picture has no variance to divide by; the small limit also catches what rounding leaves
  // of zero.
  if (varA <= 1e-9 || varB <= 1e-9) return 0;
  return cov / std::sqrt(varA * varB);
}

double bestCorrelation(const QImage& image, const QImage& expected, const QRect& search) {
  // Starting at 0 means that an inverted likeness, or a search where no piece fits, scores 0 and
  // never less.
  double best = 0;
  const QRect s = search.intersected(image.rect());
  for (int y = s.top(); y <= s.bottom(); ++y)
    for (int x = s.left(); x <= s.right(); ++x) {
      const QRect piece(QPoint(x, y), expected.size());
      if (!image.rect().contains(piece)) continue;
      best = std::max(best, correlation(image.copy(piece), expected));
    }
  return best;
}

QImage renderText(const QString& text, const QFont& font, const QColor& colour, const QColor& background,
                  double phase) {
  const QFontMetrics m(font);
  const QRect box = m.boundingRect(text);
  // A shifted text can spill into one more column; the minimum of 1 keeps the picture valid for an
  // empty text.
  QImage img(std::max(1, box.width() + (phase > 0 ? 1 : 0)), std::max(1, box.height()), QImage::Format_ARGB32);
  img.fill(background);
  QPainter p(&img);
  p.setFont(font);
  p.setPen(colour);
  // The box is measured from the text's origin on the baseline, so its top is usually negative:
  // with a top of -11 the baseline goes to y = 11.
  p.drawText(QPointF(-box.left() + phase, -box.top()), text);
  return img;
}

double bestTextCorrelation(const QImage& image, const QString& text, const QFont& font, const QColor& colour,
                           const QColor& background, const QRect& search) {
  double best = 0;
  for (const double phase : kTextPhases)
    best = std::max(best, bestCorrelation(image, renderText(text, font, colour, background, phase), search));
  return best;
}

}  // namespace suite::test
