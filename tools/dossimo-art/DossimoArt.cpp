// Draws the main window's named images into the folder given: divider
// gradients, the palette button's two states, the grid's hover buttons and
// its annotation and audio badges.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <algorithm>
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

// A hover button: a light disc with a dark arrow pointing `towards`
// (0 up, 1 right, 2 down, 3 left), at the size the cell draws it (stack and
// play buttons 25 square, page turns 20 by 19). The arrow is drawn pointing
// up and turned about the middle, so opposite buttons mirror each other.
QImage arrowButton(int towards, bool play = false, int width = 25, int height = 25) {
  QImage img(width, height, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(play ? QColor(40, 40, 40, 210) : QColor(255, 255, 255, 210));
  p.drawEllipse(QRectF(1, 1, width - 2, height - 2));
  const double a = std::min(width, height) / 4.0;
  p.translate(width / 2.0, height / 2.0);
  p.rotate(90.0 * towards);
  QPainterPath arrow;
  arrow.addPolygon(QPolygonF({QPointF(-a, a / 2), QPointF(a, a / 2), QPointF(0, -a), QPointF(-a, a / 2)}));
  p.fillPath(arrow, play ? QColor(255, 255, 255) : QColor(60, 60, 60));
  return img;
}

// The annotation badge: a yellow note with its corner turned down.
QImage noteBadge() {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(150, 120, 20), 1));
  p.setBrush(QColor(255, 220, 80));
  p.drawPolygon(QPolygonF({QPointF(1.5, 1.5), QPointF(14.5, 1.5), QPointF(14.5, 10.5), QPointF(10.5, 14.5),
                           QPointF(1.5, 14.5)}));
  p.setBrush(QColor(230, 190, 50));
  p.drawPolygon(QPolygonF({QPointF(14.5, 10.5), QPointF(10.5, 10.5), QPointF(10.5, 14.5)}));
  for (int y : {5, 8}) p.drawLine(QPointF(4, y), QPointF(12, y));
  return img;
}

// The audio badge: a loudspeaker with one sound wave.
QImage speakerBadge() {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 90, 160));
  p.drawPolygon(QPolygonF({QPointF(1, 5.5), QPointF(4.5, 5.5), QPointF(9, 1.5), QPointF(9, 14.5), QPointF(4.5, 10.5),
                           QPointF(1, 10.5)}));
  p.setPen(QPen(QColor(50, 90, 160), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(7, 3, 8, 10), -60 * 16, 120 * 16);
  return img;
}

// The inline movie's stop button: a dark disc with a white cross, 15 square.
QImage deleteButton() {
  QImage img(15, 15, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 40, 40, 220));
  p.drawEllipse(QRectF(0.5, 0.5, 14, 14));
  p.setPen(QPen(QColor(255, 255, 255), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4.5, 4.5), QPointF(10.5, 10.5));
  p.drawLine(QPointF(10.5, 4.5), QPointF(4.5, 10.5));
  return img;
}

// The scan settings' sample: a printed page in miniature (a heading band, a
// photograph of sky, hill and sun, lines of text), in colour, and its grey
// rendering stored with one 8-bit sample per pixel.
QImage scanSample() {
  QImage img(160, 120, QImage::Format_RGB32);
  img.fill(QColor(250, 248, 240));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRect(8, 8, 144, 14), QColor(40, 70, 140));
  QLinearGradient sky(0, 28, 0, 78);
  sky.setColorAt(0, QColor(90, 160, 230));
  sky.setColorAt(1, QColor(200, 225, 250));
  p.fillRect(QRect(8, 28, 70, 50), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 140, 60));
  p.drawEllipse(QRectF(0, 58, 90, 40));
  p.setBrush(QColor(240, 200, 40));
  p.drawEllipse(QRectF(52, 34, 16, 16));
  p.fillRect(QRect(0, 78, 160, 42), QColor(250, 248, 240));
  for (int row = 0; row < 6; ++row) {
    const int y = row < 4 ? 30 + row * 12 : 86 + (row - 4) * 12;
    const int x = row < 4 ? 86 : 8;
    const int w = row < 4 ? 66 - (row % 2) * 14 : 144 - (row % 2) * 30;
    p.fillRect(QRect(x, y, w, 4), QColor(70, 70, 70));
  }
  p.fillRect(QRect(8, 110, 60, 4), QColor(180, 40, 40));
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QString::fromLocal8Bit(argv[1]) == "--samples") {
    const QString dir = QString::fromLocal8Bit(argv[2]) + "/";
    const QImage sample = scanSample();
    const bool ok = sample.save(dir + "ColorThumbnail.jpg", "JPEG", 92) &&
                    sample.convertToFormat(QImage::Format_Grayscale8).save(dir + "GrayThumbnail.jpg", "JPEG", 92);
    return ok ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: dossimo-art <folder> | dossimo-art --samples <folder>\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]) + "/";
  const bool ok = gradient(1, 18, true).save(dir + "highlight_grey.png") &&
                  gradient(3, 3, false).save(dir + "highlight_greyV.png") &&
                  tray(true).save(dir + "documentopen_up.png") && tray(false).save(dir + "documentclosed_up.png") &&
                  grip().save(dir + "dividerImage.png") && arrowButton(0).save(dir + "up.png") &&
                  arrowButton(2).save(dir + "down.png") && arrowButton(1, true).save(dir + "play.png") &&
                  arrowButton(3, false, 20, 19).save(dir + "left.png") &&
                  arrowButton(1, false, 20, 19).save(dir + "right.png") &&
                  noteBadge().save(dir + "annotation.png") && speakerBadge().save(dir + "audio.png") &&
                  deleteButton().save(dir + "Delete.png");
  return ok ? 0 : 1;
}
