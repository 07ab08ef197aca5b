/*
 * Draws test pictures, writes them and their hand-off plists to disk, fills page lists and
 * measures grey levels. The picture writers make the parent folder first and return the path they
 * were given, so a call can stand directly in a hand-off's path list. PNG and JPEG files are
 * encoded by Qt and some are then patched byte by byte to state a resolution, orientation or size
 * of the test's choosing. The fixtures at the end bracket each test with the imaging library's
 * start and stop, and the print-list fixture also lends its list to the global gHandleArray.
 */
#include "apps/tessaly/tests/TessalyTestSupport.h"

#include "apps/tessaly/core/TessalyUtil.h"

#include "platform/files/Files.h"

#include <cstdio>
#include "platform/plist/Plist.h"

#include <QBuffer>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessaly::test {

QImage picture(int width, int height, const QColor& colour) {
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(colour);
  QPainter p(&img);
  p.fillRect(QRect(0, 0, width / 3, height), colour.darker(250));
  // The white block breaks the symmetry from top to bottom as well as from left to right. For 300
  // x 400 the dark band covers x 0 to 99 and the block x 150 to 224, y 133 to 265. The strip
  // between them keeps the plain colour, which window tests sample.
  p.fillRect(QRect(width / 2, height / 3, width / 4, height / 3), Qt::white);
  return img;
}

namespace {

// Drops the resolution chunk of a PNG file: the picture then states none.
void stripResolution(const std::string& path) {
  const std::string bytes = suite::test::readAll(path);
  constexpr std::size_t kSignature = 8;
  if (bytes.size() < kSignature || bytes.compare(1, 3, "PNG") != 0) return;
  std::string out = bytes.substr(0, kSignature);
  for (std::size_t at = kSignature; at + 12 <= bytes.size();) {
    // The cast through unsigned char keeps a byte of 0x80 or more from being sign-extended and
    // spoiling the length.
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    const std::uint32_t length = (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
    // The stored length counts the data alone; the 12 are length field, type and checksum at 4
    // bytes each. A pHYs chunk with its 9 data bytes thus takes 21.
    const std::size_t chunk = 12 + static_cast<std::size_t>(length);
    // A chunk that runs past the end stops the walk before anything is written, so the file stays
    // as it was.
    if (at + chunk > bytes.size()) return;
    // Chunks are copied whole with their checksums, so nothing has to be recomputed.
    if (bytes.compare(at + 4, 4, "pHYs") != 0) out += bytes.substr(at, chunk);
    at += chunk;
  }
  suite::files::writeFileAtomically(path, out);
}

}  // namespace

std::string writePicture(const std::string& path, int width, int height, const QColor& colour) {
  suite::files::makeFolders(suite::files::parentPath(path));
  picture(width, height, colour).save(QString::fromStdString(path));
  stripResolution(path);
  return path;
}

std::string writeMonoPicture(const std::string& path, int width, int height) {
  suite::files::makeFolders(suite::files::parentPath(path));
  QImage img(width, height, QImage::Format_Mono);
  img.fill(1);
  // In this format setPixel takes a colour index, not a colour. The left half gets index 0 and the
  // rest keeps the 1 of the fill; an odd width of 5 gives 2 columns of 0 and 3 of 1.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x) img.setPixel(x, y, 0);
  img.save(QString::fromStdString(path), "PNG");
  return path;
}

std::string writeTurnedJpeg(const std::string& path, const QImage& upright, int orientation) {
  suite::files::makeFolders(suite::files::parentPath(path));
  // The pixels are turned the opposite way to what the tag asks of a viewer. Orientation 6 means a
  // quarter turn clockwise for display, so the upright picture is stored turned by -90: 300 x 400
  // becomes 400 x 300. Values other than 3, 6 and 8 store it unturned, yet are still written to
  // the tag.
  const int turn = orientation == 3 ? 180 : orientation == 6 ? -90 : orientation == 8 ? 90 : 0;
  const QImage stored = upright.transformed(QTransform().rotate(turn));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  stored.save(&buffer, "JPEG", 95);
  // Exif in big-endian TIFF layout with one entry, the orientation (a SHORT),
  // right after the start-of-image marker.
  const unsigned char exif[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                                0,    1,    0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, static_cast<unsigned char>(orientation),
                                0,    0,    0,    0,    0, 0};
  // Offset 2 is just behind the two-byte start marker. The block's length field says 34 because it
  // counts itself but not its own marker: 36 bytes in the array less 2.
  bytes.insert(2, reinterpret_cast<const char*>(exif), sizeof exif);
  suite::files::writeFileAtomically(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return path;
}

std::string writeJpegClaiming(const std::string& path, int width, int height) {
  suite::files::makeFolders(suite::files::parentPath(path));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture(16, 16, Qt::gray).save(&buffer, "JPEG");
  // The baseline frame header: marker, length, precision, height, width.
  const auto at = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  if (at >= 0) {
    // Both sizes are 16-bit, high byte first: 20000 is 0x4E20, stored as 0x4E then 0x20. Anything
    // over 65535 would lose its upper bits. The compressed data still holds 16 x 16 pixels, so
    // just the header's claim changes.
    bytes[at + 5] = static_cast<char>(height >> 8), bytes[at + 6] = static_cast<char>(height);
    bytes[at + 7] = static_cast<char>(width >> 8), bytes[at + 8] = static_cast<char>(width);
  }
  suite::files::writeFileAtomically(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return path;
}

// Splitting the average into two passes gives the same mean as weighting whole rectangles, since a
// pixel's covered area is its covered width times its covered height. Both w and h must be above
// zero, as they divide.
QImage areaReduced(const QImage& picture, int w, int h) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  const int W = grey.width(), H = grey.height();
  const double sx = static_cast<double>(W) / w, sy = static_cast<double>(H) / h;
  // Along the rows first, then down the columns, each by exact coverage.
  std::vector<double> rows(static_cast<std::size_t>(w) * H);
  for (int y = 0; y < H; ++y) {
    const uchar* src = grey.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      // Each source pixel counts by the share of it that lies under the target. Reducing 5 pixels
      // to 2 makes sx 2.5: target 0 takes pixels 0 and 1 whole and half of pixel 2, then divides
      // by 2.5. The min with W stops rounding in the ceil from reading past the row.
      for (int u = static_cast<int>(x * sx); u < std::min(W, static_cast<int>(std::ceil((x + 1) * sx))); ++u)
        sum += (std::min((x + 1) * sx, u + 1.0) - std::max(x * sx, static_cast<double>(u))) * src[u];
      rows[static_cast<std::size_t>(y) * w + x] = sum / sx;
    }
  }
  QImage out(w, h, QImage::Format_Grayscale8);
  for (int y = 0; y < h; ++y) {
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < w; ++x) {
      double sum = 0;
      for (int v = static_cast<int>(y * sy); v < std::min(H, static_cast<int>(std::ceil((y + 1) * sy))); ++v)
        sum += (std::min((y + 1) * sy, v + 1.0) - std::max(y * sy, static_cast<double>(v))) *
               rows[static_cast<std::size_t>(v) * w + x];
      // The first pass keeps doubles, so rounding to a whole grey level happens once, here.
      dst[x] = static_cast<uchar>(std::clamp(std::lround(sum / sy), 0L, 255L));
    }
  }
  return out;
}

double greyDeviation(const QImage& picture, const QRect& area) {
  double sum = 0, squares = 0;
  // Parts of the area outside the picture are ignored; when nothing is left, the result is 0
  // instead of a division by zero.
  const QRect inside = area.intersected(picture.rect());
  const double n = static_cast<double>(inside.width()) * inside.height();
  if (n <= 0) return 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const double g = qGray(picture.pixel(x, y));
      sum += g, squares += g * g;
    }
  // On an even area the difference can come out slightly below zero through rounding, and its root
  // would be NaN; hence the max.
  return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

double greyCorrelation(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 0;
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  const double n = static_cast<double>(a.width()) * a.height();
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const double u = qGray(a.pixel(x, y)), v = qGray(b.pixel(x, y));
      sa += u, sb += v, saa += u * u, sbb += v * v, sab += u * v;
    }
  const double cov = sab / n - sa / n * sb / n;
  const double va = saa / n - sa / n * sa / n, vb = sbb / n - sb / n * sb / n;
  // A picture of one flat grey has no variance and so no defined correlation. It yields 0, which
  // fails a test's lower bound as a mismatch does.
  return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

void writeHandOff(const std::string& file, const std::vector<HandOffEntry>& entries) {
  suite::plist::Dict root;
  for (const HandOffEntry& e : entries) {
    suite::plist::Dict entry;
    entry.set("filePath", e.path);
    entry.set("fileName", e.fileName.empty() ? suite::files::fileName(e.path) : e.fileName);
    entry.set("fileDate", e.date);
    entry.set("printFuncType", e.type);
    root.set(e.key, suite::plist::Value(entry));
  }
  suite::plist::writeFile(file, suite::plist::Value(root));
}

void writeHandOff(const std::string& file, const std::vector<std::string>& paths) {
  std::vector<HandOffEntry> entries;
  // The name stays empty here, so the overload above fills it from the path.
  for (std::size_t i = 0; i < paths.size(); ++i) entries.push_back({std::to_string(i + 1), paths[i]});
  writeHandOff(file, entries);
}

std::string handOffPath() { return suite::files::joinPath(suite::files::preferencesFolder(), "TessalyFile.plist"); }

// Steps of 47 degrees give hues 0, 47, 94 and so on; i = 8 wraps to 16. As 47 and 360 share no
// factor, a hue first repeats after 360 pictures. Expects i not to be negative.
QColor colourFor(int i) { return QColor::fromHsv((i * 47) % 360, 200, 220); }

}  // namespace tessaly::test

#include "libs/zelcore/QxZel.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/ui/Localizable.h"

namespace tessaly::test {

void TessalyTest::SetUp() {
  suite::ui::clearLocalizedStrings();
  suite::ui::setProgramName("Tessaly");
  UDialogScript::Clear();
  qxZelInit(nullptr);
}

void TessalyTest::TearDown() {
  // Windows go while the imaging library is still running; it is shut down last.
  LWindow::DeleteAllWindows();
  UDialogScript::Clear();
  qxZelTerm();
}

}  // namespace tessaly::test

namespace tessaly::test {

PrintObject& PageList::add(const std::string& path, short printCount, const std::string& name) {
  // Each block is allocated on its own, so the pointers in array_ and the references handed out
  // stay valid when the vector grows.
  blocks_.push_back(std::make_unique<PrintObject>());
  PrintObject* p = blocks_.back().get();
  FSPathMakeSpec(path.c_str(), &p->fileSpec);
  p->printCount = printCount;
  p->sizeMode = 2;
  p->alignment = 5;
  p->percentage = 100;
  p->xResolution = p->yResolution = 72;
  p->showNameFlag = 1;
  // Cuts a name that is too long for the field and still ends it with a zero.
  std::snprintf(p->fileName, sizeof p->fileName, "%s", name.c_str());
  // The array's items are pointers, so it is given the address of the pointer, not of the block.
  array_.AddItem(&p);
  return *p;
}

}  // namespace tessaly::test

#include "apps/tessaly/core/TessalyGlobals.h"

namespace tessaly::test {

void PrintListFixture::SetUp() {
  TessalyTest::SetUp();
  // Pictures an earlier test of this process left out are not this test's.
  TessalyUtil::TakeSkippedPictures();
  gHandleArray = &list;
}

void PrintListFixture::TearDown() {
  // The list is a member and dies with the fixture, so the global must let go of it. This comes
  // before the base class deletes the windows, which therefore see a null gHandleArray as they go.
  gHandleArray = nullptr;
  TessalyTest::TearDown();
}

}  // namespace tessaly::test
