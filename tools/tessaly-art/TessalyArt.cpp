// Draws the photo-printing program's pictures by ID into the folder given:
// the copies window's up and down arrows (normal, pushed, disabled) and the
// select-mode icons of the layout window (normal and selected).
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <cstdio>

namespace {

const QColor kFace(0xe8, 0xe8, 0xe8);
const QColor kPushedFace(0xa8, 0xb8, 0xd0);
const QColor kEdge(0x70, 0x70, 0x70);
const QColor kArrow(0x20, 0x20, 0x20);
const QColor kDisabledArrow(0xb0, 0xb0, 0xb0);

// An arrow button of 16 x 9 pixels pointing up or down.
QImage arrow(bool up, const QColor& face, const QColor& ink) {
  QImage img(16, 9, QImage::Format_ARGB32);
  img.fill(face);
  QPainter p(&img);
  p.setPen(kEdge);
  p.drawRect(0, 0, 15, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  const QPolygonF tip = up ? QPolygonF({QPointF(4, 7), QPointF(12, 7), QPointF(8, 2)})
                           : QPolygonF({QPointF(4, 2), QPointF(12, 2), QPointF(8, 7)});
  p.drawPolygon(tip);
  return img;
}

// A select-mode icon of 32 x 32: `kind` 0 picture, 1 page, 2 cell, 3 row,
// 4 no picture; selected
// icons are drawn on a blue ground.
QImage icon(int kind, bool selected) {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(selected ? QColor(0x3a, 0x6e, 0xc8) : QColor(0xf0, 0xf0, 0xf0));
  QPainter p(&img);
  p.setPen(selected ? Qt::white : kArrow);
  p.setBrush(Qt::NoBrush);
  switch (kind) {
    case 0: p.drawRect(6, 9, 20, 14); p.drawLine(8, 21, 14, 14); p.drawLine(14, 14, 24, 21); break;
    case 1: p.drawRect(9, 5, 14, 22); break;
    case 3: p.drawRect(3, 11, 8, 10); p.drawRect(12, 11, 8, 10); p.drawRect(21, 11, 8, 10); break;
    case 4: p.drawRect(6, 6, 20, 20); p.drawLine(6, 6, 26, 26); p.drawLine(26, 6, 6, 26); break;
    default: p.drawRect(5, 5, 10, 10); p.drawRect(17, 5, 10, 10); p.drawRect(5, 17, 10, 10); p.drawRect(17, 17, 10, 10);
  }
  return img;
}

// An alignment position of 22 x 22: a square, filled when chosen.
QImage position(bool chosen) {
  QImage img(22, 22, QImage::Format_ARGB32);
  img.fill(kFace);
  QPainter p(&img);
  p.setPen(kEdge);
  p.setBrush(chosen ? QColor(0x3a, 0x6e, 0xc8) : Qt::white);
  p.drawRect(3, 3, 15, 15);
  return img;
}

// A turn button of 28 x 28: an arc with its arrow head, a quarter to the
// left, half round, or a quarter to the right.
QImage turn(int kind) {
  QImage img(28, 28, QImage::Format_ARGB32);
  img.fill(kFace);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kArrow, 2));
  const QRectF circle(6, 6, 16, 16);
  const int span = kind == 0 ? 90 : kind == 1 ? 180 : -90;  // degrees from the top, counter-clockwise
  p.drawArc(circle, 90 * 16, span * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(kArrow);
  const QPointF tip = kind == 0 ? QPointF(6, 14) : kind == 1 ? QPointF(14, 22) : QPointF(22, 14);
  p.drawEllipse(tip, 3, 3);
  return img;
}

bool save(const QImage& img, const QString& folder, int id) {
  return img.save(folder + "/" + QString::number(id) + ".png", "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tessaly-art <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  bool ok = save(arrow(true, kFace, kArrow), folder, 128) && save(arrow(true, kPushedFace, kArrow), folder, 129) &&
            save(arrow(false, kFace, kArrow), folder, 130) && save(arrow(false, kPushedFace, kArrow), folder, 131) &&
            save(arrow(true, kFace, kDisabledArrow), folder, 132) &&
            save(arrow(false, kFace, kDisabledArrow), folder, 133);
  for (int kind = 0; kind < 5; ++kind)
    ok = ok && save(icon(kind, false), folder, 300 + 2 * kind) && save(icon(kind, true), folder, 301 + 2 * kind);
  ok = ok && save(position(false), folder, 141) && save(position(true), folder, 142);
  for (int kind = 0; kind < 3; ++kind) ok = ok && save(turn(kind), folder, 143 + kind);
  return ok ? 0 : 1;
}
