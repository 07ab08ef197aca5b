/*
 * Turns the core's geometry, pictures and fonts into Qt's forms. The scaling functions share one
 * path: make a clear image of the box, ask the scaling library for the picture's rectangle, flip
 * that rectangle to rows running downwards, then paint. Unusable sizes end in a null image before
 * a painter is opened on it.
 */
#include "apps/dossimo/browser/views/DsDrawing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// A rectangle with y upwards in an area `height` high, as Qt has it.
QRectF flipped(const DsRect& r, double height) { return QRectF(r.x, height - r.y - r.height, r.width, r.height); }

// Both sides must be finite and from 1 to 32768, which also keeps the conversion to int in blank()
// within range.
bool usableBox(DsSize box) {
  return std::isfinite(box.width) && std::isfinite(box.height) && box.width >= 1 && box.height >= 1 &&
         box.width <= 32768 && box.height <= 32768;
}

QImage blank(DsSize box) {
  // Fractions are cut off: 100.7 gives 100 pixels. The fill is needed because a new QImage starts
  // with undefined contents.
  if (!usableBox(box)) return {};
  QImage out(static_cast<int>(box.width), static_cast<int>(box.height), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  return out;
}

}  // namespace

QPainterPath dsPainterPath(const DsPath& path, double height) {
  const bool flip = height != 0;
  const auto y = [&](double v) { return flip ? height - v : v; };
  // Angles counter-clockwise with y up; flipping mirrors them.
  const auto angle = [&](double a) { return flip ? a : -a; };
  QPainterPath out;
  for (const DsPathElement& e : path) {
    switch (e.kind) {
      case DsPathElement::moveTo: out.moveTo(e.point.x, y(e.point.y)); break;
      case DsPathElement::lineTo: out.lineTo(e.point.x, y(e.point.y)); break;
      case DsPathElement::arc: {
        const QRectF box(e.point.x - e.radius, y(e.point.y) - e.radius, 2 * e.radius, 2 * e.radius);
        double sweep = e.endAngle - e.startAngle;
        // Gives the sweep the sign of the wanted direction: from 0 to 90 clockwise becomes 90 -
        // 360 = -270, and from 270 to 0 counter-clockwise becomes -270 + 360 = 90.
        if (e.clockwise && sweep > 0) sweep -= 360;
        if (!e.clockwise && sweep < 0) sweep += 360;
        out.arcTo(box, angle(e.startAngle), flip ? sweep : -sweep);
        break;
      }
      case DsPathElement::close: out.closeSubpath(); break;
    }
  }
  return out;
}

QImage scaledImageToFitSize(const QImage& picture, DsSize box, Qt::TransformationMode interpolation, bool framed) {
  QImage out = blank(box);
  if (out.isNull()) return out;
  const DsRect dest = fittedPictureRect({double(picture.width()), double(picture.height())}, box);
  if (picture.isNull() || dest.width <= 0 || dest.height <= 0) return out;
  // With a box 100 high, a rectangle at y 10 and 50 high starts at row 100 - 10 - 50 = 40.
  const QRectF r = flipped(dest, box.height);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform, interpolation == Qt::SmoothTransformation);
  if (framed) p.fillRect(r, Qt::white);
  p.drawImage(r, picture);
  if (framed) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the 1-wide line on the picture's outermost pixels instead of
    // across its edge.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  return out;
}

QImage scaledImageToCoverSize(const QImage& picture, DsSize box, Qt::TransformationMode interpolation, bool framed,
                              int alignment) {
  QImage out = blank(box);
  if (out.isNull()) return out;
  const DsRect dest = coverPictureRect({double(picture.width()), double(picture.height())}, box, alignment);
  QPainter p(&out);
  p.setClipRect(QRectF(0, 0, box.width, box.height));
  p.setRenderHint(QPainter::SmoothPixmapTransform, interpolation == Qt::SmoothTransformation);
  // Unlike the fitting function, a picture without area skips just this step, so the frame is
  // still drawn.
  if (!picture.isNull() && dest.width > 0 && dest.height > 0) p.drawImage(flipped(dest, box.height), picture);
  if (framed) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, box.width - 1, box.height - 1));
  }
  return out;
}

DsTextMeasurer dsTextMeasurer(const QFont& font) {
  // The metrics are held by value, so the measurer may outlive the font passed in.
  return [metrics = QFontMetricsF(font)](std::string_view text) {
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };
}

QImage dsImageToQImage(const DsImagePtr& image) {
  if (!image || image->width <= 0 || image->height <= 0 || image->width > 16384 || image->height > 16384) return {};
  const std::size_t n = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
  // Surplus pixels are accepted, too few are not: Qt would read past the end of the vector.
  if (image->pixels.size() < n) return {};
  return QImage(reinterpret_cast<const uchar*>(image->pixels.data()), image->width, image->height, image->width * 4,
                QImage::Format_ARGB32);
}
