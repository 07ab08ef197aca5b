// Draws the main window's named images into the folder given: divider
// gradients and the palette button's two states.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QString>

#include <cstdio>

namespace {

const QColor kLight(0xf4, 0xf4, 0xf4);
const QColor kDark(0xc4, 0xc4, 0xc4);
const QColor kTray(0x5a, 0x6e, 0x82);

QImage gradient(int w, int h, bool downwards) {
  QImage img(w, h, QImage::Format_ARGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, downwards ? 0 : w, downwards ? h : 0);
  g.setColorAt(0, kLight);
  g.setColorAt(1, kDark);
  p.fillRect(img.rect(), g);
  return img;
}

QImage tray(bool open) {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kTray);
  if (open) {
    p.drawRect(QRectF(2, 9, 12, 5));
    p.drawPolygon(QPolygonF({QPointF(2, 9), QPointF(5, 4), QPointF(11, 4), QPointF(14, 9)}));
  } else {
    p.drawRect(QRectF(2, 6, 12, 8));
  }
  return img;
}

// The grip of the divider over the cover-flow strip: three short lines.
QImage grip() {
  QImage img(40, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setPen(QColor(0x80, 0x80, 0x80));
  for (int y : {5, 8, 11}) p.drawLine(8, y, 31, y);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dossimo-art <folder>\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]) + "/";
  const bool ok = gradient(1, 18, true).save(dir + "highlight_grey.png") &&
                  gradient(3, 3, false).save(dir + "highlight_greyV.png") &&
                  tray(true).save(dir + "documentopen_up.png") && tray(false).save(dir + "documentclosed_up.png") &&
                  grip().save(dir + "dividerImage.png");
  return ok ? 0 : 1;
}
