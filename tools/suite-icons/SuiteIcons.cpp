// Draws the desktop icons of the programs a user starts, into a hicolor icon
// theme folder: one SVG per program (scalable/apps/<id>.svg) and PNGs of every
// size the desktop asks for (<n>x<n>/apps/<id>.png). Both come from one list of
// shapes per program, so the pictures of all sizes are the same drawing.
//
//   suite-icons <theme folder>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The sizes of the hicolor theme's application folders.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
// The drawing's own unit square: every shape is placed in 0..kUnit.
constexpr double kUnit = 64;
// The ground's corner radius and margin, in units.
constexpr double kGroundRadius = 12, kGroundMargin = 2;

enum class Kind { RoundedRect, Ellipse, Line };

struct Shape {
  Kind kind;
  double x, y, w, h;  // a line runs from (x, y) to (x + w, y + h)
  QColor fill;        // transparent: not filled
  QColor stroke;      // transparent: no outline
  double strokeWidth = 0;
  double radius = 0;
};

struct Icon {
  const char* id;
  std::vector<Shape> shapes;
};

const QColor kNone(0, 0, 0, 0);
const QColor kPaper(0xfa, 0xfa, 0xf5);
const QColor kInk(0x50, 0x58, 0x60);

Shape ground(const QColor& c) {
  return {Kind::RoundedRect, kGroundMargin, kGroundMargin, kUnit - 2 * kGroundMargin, kUnit - 2 * kGroundMargin,
          c, c.darker(130), 1.5, kGroundRadius};
}
Shape page(double x, double y, double w, double h) { return {Kind::RoundedRect, x, y, w, h, kPaper, kInk, 1.5, 1.5}; }
Shape line(double x, double y, double w, double h, const QColor& c, double width) {
  return {Kind::Line, x, y, w, h, kNone, c, width, 0};
}

std::vector<Icon> icons() {
  const QColor ruled(0x90, 0x98, 0xa0);
  return {
      // The document manager: a stack of pages with text on the top one.
      {"org.docsuite.Dossimo",
       {ground(QColor(0x2f, 0x6f, 0xb8)), page(20, 10, 30, 40), page(14, 14, 30, 40),
        line(19, 24, 20, 0, ruled, 2), line(19, 31, 20, 0, ruled, 2), line(19, 38, 20, 0, ruled, 2),
        line(19, 45, 12, 0, ruled, 2)}},
      // The viewer and annotator: a page with a red circle drawn on it.
      {"org.docsuite.Vistrel",
       {ground(QColor(0x1f, 0x8a, 0x86)), page(16, 10, 32, 44), line(21, 20, 22, 0, ruled, 2),
        line(21, 27, 22, 0, ruled, 2), line(21, 34, 22, 0, ruled, 2), line(21, 41, 16, 0, ruled, 2),
        {Kind::Ellipse, 24, 28, 22, 16, kNone, QColor(0xd0, 0x20, 0x20), 3, 0}}},
      // Photo printing: a photograph with a sun and a hill.
      {"org.docsuite.Tessaly",
       {ground(QColor(0xd8, 0x7a, 0x1c)), page(12, 16, 40, 32),
        {Kind::RoundedRect, 16, 20, 32, 24, QColor(0x9c, 0xcc, 0xee), kNone, 0, 0},
        {Kind::Ellipse, 36, 23, 8, 8, QColor(0xf4, 0xc8, 0x20), kNone, 0, 0},
        {Kind::Ellipse, 16, 33, 30, 11, QColor(0x4c, 0x9a, 0x3c), kNone, 0, 0}}},
      // One-click scanning: a scanner with its light line.
      {"org.docsuite.Trigly",
       {ground(QColor(0x3c, 0x8c, 0x40)), {Kind::RoundedRect, 10, 24, 44, 20, QColor(0xe0, 0xe4, 0xe8), kInk, 1.5, 3},
        {Kind::RoundedRect, 10, 18, 44, 6, QColor(0x70, 0x78, 0x80), kInk, 1.5, 2},
        line(14, 34, 36, 0, QColor(0x60, 0xe0, 0xff), 3), {Kind::Ellipse, 44, 38, 4, 4, QColor(0x40, 0xd0, 0x40), kNone, 0, 0}}},
      // The uninstaller: a bin.
      {"org.docsuite.uninstaller",
       {ground(QColor(0x70, 0x74, 0x7c)), {Kind::RoundedRect, 18, 20, 28, 32, QColor(0xe8, 0xe8, 0xe8), kInk, 1.5, 3},
        {Kind::RoundedRect, 14, 14, 36, 5, QColor(0xe8, 0xe8, 0xe8), kInk, 1.5, 1.5},
        {Kind::RoundedRect, 27, 10, 10, 4, QColor(0xe8, 0xe8, 0xe8), kInk, 1.5, 1.5}, line(25, 26, 0, 20, kInk, 2),
        line(32, 26, 0, 20, kInk, 2), line(39, 26, 0, 20, kInk, 2)}},
  };
}

QString svgColor(const QColor& c) { return c.alpha() == 0 ? QStringLiteral("none") : c.name(QColor::HexRgb); }

QString svg(const Icon& icon) {
  QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
                    .arg(kUnit);
  for (const Shape& s : icon.shapes) {
    const QString paint = QStringLiteral(" fill=\"%1\" stroke=\"%2\" stroke-width=\"%3\"")
                              .arg(svgColor(s.fill), svgColor(s.stroke))
                              .arg(s.strokeWidth);
    switch (s.kind) {
      case Kind::RoundedRect:
        out += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"")
                   .arg(s.x).arg(s.y).arg(s.w).arg(s.h).arg(s.radius) + paint + "/>\n";
        break;
      case Kind::Ellipse:
        out += QStringLiteral("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\"")
                   .arg(s.x + s.w / 2).arg(s.y + s.h / 2).arg(s.w / 2).arg(s.h / 2) + paint + "/>\n";
        break;
      case Kind::Line:
        out += QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke-linecap=\"round\"")
                   .arg(s.x).arg(s.y).arg(s.x + s.w).arg(s.y + s.h) + paint + "/>\n";
        break;
    }
  }
  return out + "</svg>\n";
}

QImage png(const Icon& icon, int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / kUnit, size / kUnit);
  for (const Shape& s : icon.shapes) {
    p.setPen(s.stroke.alpha() == 0 ? QPen(Qt::NoPen) : QPen(s.stroke, s.strokeWidth, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(s.fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(s.fill));
    const QRectF r(s.x, s.y, s.w, s.h);
    switch (s.kind) {
      case Kind::RoundedRect: p.drawRoundedRect(r, s.radius, s.radius); break;
      case Kind::Ellipse: p.drawEllipse(r); break;
      case Kind::Line: p.drawLine(QPointF(s.x, s.y), QPointF(s.x + s.w, s.y + s.h)); break;
    }
  }
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: suite-icons <theme folder>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path theme = argv[1];
  for (const Icon& icon : icons()) {
    const fs::path scalable = theme / "scalable" / "apps";
    fs::create_directories(scalable);
    QFile file(QString::fromStdString((scalable / (std::string(icon.id) + ".svg")).string()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg(icon).toUtf8()) < 0) {
      std::fprintf(stderr, "suite-icons: cannot write %s\n", qPrintable(file.fileName()));
      return 1;
    }
    for (int size : kSizes) {
      const fs::path folder = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
      fs::create_directories(folder);
      const std::string path = (folder / (std::string(icon.id) + ".png")).string();
      if (!png(icon, size).save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "suite-icons: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
