// Pictures and hand-off files for the photo-printing program's tests.
#pragma once

#include "tools/testkit/Sandbox.h"

#include "apps/tessaly/core/PrintObject.h"
#include "platform/powerplant/LArray.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace tessaly::test {

// A picture file (by its extension's format) of one colour with a darker
// band across its left third, so that pictures correlate with their thumbnails.
QImage picture(int width, int height, const QColor& colour);
std::string writePicture(const std::string& path, int width, int height, const QColor& colour);
// A 1-bit picture, PNG.
std::string writeMonoPicture(const std::string& path, int width, int height);
// A JPEG that a camera stored turned, with the Exif orientation (1, 3, 6 or
// 8) that shows it as `upright`.
std::string writeTurnedJpeg(const std::string& path, const QImage& upright, int orientation);
// A small JPEG whose frame header claims `width` x `height` pixels (a
// picture over the size limits without the memory of one).
std::string writeJpegClaiming(const std::string& path, int width, int height);
// The picture reduced to w x h by exact area averaging of its grey levels
// (each target pixel the mean of the area it covers), as a reference.
QImage areaReduced(const QImage& picture, int w, int h);
// The standard deviation of the grey levels inside `area`.
double greyDeviation(const QImage& picture, const QRect& area);
// Pearson correlation of the grey levels of two pictures of one size.
double greyCorrelation(const QImage& a, const QImage& b);

// A hand-off dictionary: each entry { key, file path } with the browser's
// other three values.
struct HandOffEntry {
  HandOffEntry(std::string k, std::string p, std::string name = {}, std::string d = "2026-12-17",
               std::string t = "P")
      : key(std::move(k)), path(std::move(p)), fileName(std::move(name)), date(std::move(d)), type(std::move(t)) {}
  std::string key;
  std::string path;
  std::string fileName;  // empty: the path's last component
  std::string date;
  std::string type;
};
void writeHandOff(const std::string& file, const std::vector<HandOffEntry>& entries);
// Keys "1" to "N" for the paths.
void writeHandOff(const std::string& file, const std::vector<std::string>& paths);
// $XDG_CONFIG_HOME/TessalyFile.plist
std::string handOffPath();

// A colour for picture i, far from its neighbours.
QColor colourFor(int i);

}  // namespace tessaly::test

namespace tessaly::test {

// Each test: a sandbox, the program's name (for its texts, layouts and
// pictures in the build tree), the imaging library started.
class TessalyTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string pic(int i) const { return sandbox.path("pictures/p" + std::to_string(i) + ".png"); }
};

}  // namespace tessaly::test

namespace tessaly::test {

// A page list as the layout window hands it to the print engine: blocks of
// pictures (fit, centred, 100 %, 72 dpi, caption with the name), owned here.
class PageList {
 public:
  PageList() : array_(static_cast<std::uint32_t>(sizeof(PrintObject*))) {}
  PrintObject& add(const std::string& path, short printCount, const std::string& name);
  LArray* array() { return &array_; }
  PrintObject& at(std::size_t i) { return *blocks_.at(i); }

 private:
  LArray array_;
  std::vector<std::unique_ptr<PrintObject>> blocks_;
};

}  // namespace tessaly::test

#include "apps/tessaly/core/CPrintObjectArray.h"

namespace tessaly::test {

// A test whose print list (gHandleArray) is `list`.
class PrintListFixture : public TessalyTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  CPrintObjectArray list;
};

}  // namespace tessaly::test
