// Draws the built-in stamp pictures (our own artwork) from the stamp list:
// the title in red inside a red rounded frame, one PNG per entry, into
// <out>/JpStamps (entries 0-41) and <out>/EnStamps (42-67).
#include "platform/plist/Plist.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>

namespace {
constexpr int kHeight = 72;
constexpr int kMinWidth = 120;
constexpr int kPadding = 18;
constexpr int kPointSize = 26;
constexpr int kPenWidth = 5;
constexpr int kLastJapanese = 41;
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vistrel-art StampList.plist out-folder\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  suite::plist::Value root;
  if (suite::plist::readFile(argv[1], root) != suite::plist::Status::ok || !root.get<suite::plist::Array>()) {
    std::fprintf(stderr, "vistrel-art: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string out = argv[2];
  const auto& list = *root.get<suite::plist::Array>();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto* entry = list[i].get<suite::plist::Dict>();
    if (!entry) continue;
    const std::string folder = out + (static_cast<int>(i) <= kLastJapanese ? "/JpStamps" : "/EnStamps");
    std::filesystem::create_directories(folder);
    QFont font;
    font.setPointSize(kPointSize);
    font.setBold(true);
    const QString title = QString::fromStdString(entry->string("stampTitleName"));
    const int width = std::max(kMinWidth, QFontMetrics(font).horizontalAdvance(title) + 2 * kPadding);
    QImage image(width, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(200, 20, 30);
    p.setPen(QPen(red, kPenWidth));
    p.drawRoundedRect(QRectF(kPenWidth, kPenWidth, width - 2 * kPenWidth, kHeight - 2 * kPenWidth), 10, 10);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, title);
    p.end();
    if (!image.save(QString::fromStdString(folder + "/" + entry->string("stampName")), "PNG")) return 1;
  }
  return 0;
}
