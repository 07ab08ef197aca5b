// The canvas's tools run as a program: lines drawn through the hooks at
// canvas points appear on screen in their colour, undo and redo on screen,
// a turn of an annotated page asks first, and a crop at the fit zoom keeps
// the page's own resolution and undoes to the page of before.
#include "apps/vistrel/app/tests/VistrelProgramFixture.h"
#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using vttest::maxDifference;
using vttest::rectOf;
using vttest::waitFor;

class VistrelCanvasToolsTest : public vttest::VistrelProgramFixture {
 protected:
  void start(const std::string& alertAnswers) {
    answerAlerts(alertAnswers);
    VistrelProgramFixture::start();
  }
  void show(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(vttest::queueList({path}, kListLanguage));
    ASSERT_TRUE(waitFor([&] { return page()["shown"].toBool(); }));
    ASSERT_EQ(hook({"idle"}), "idle");
  }
  void canvasDrag(const std::vector<std::pair<double, double>>& points) {
    ASSERT_EQ(hook({"canvas", "press", std::to_string(points[0].first), std::to_string(points[0].second)}), "ran");
    for (std::size_t i = 1; i < points.size(); ++i)
      ASSERT_EQ(hook({"canvas", "drag", std::to_string(points[i].first), std::to_string(points[i].second)}), "ran");
    ASSERT_EQ(hook({"canvas", "release", std::to_string(points.back().first), std::to_string(points.back().second)}), "ran");
  }
};

}  // namespace

TEST_F(VistrelCanvasToolsTest, AFreehandLineIsDrawnInRedUndoneAndATurnAsksFirst) {
  const std::string file = sandbox.path("page.png");
  ASSERT_TRUE(suite::imageio::writeImage(file, {1200, 800, std::vector<std::uint32_t>(1200 * 800, 0xFFE0E0E0u)}));
  const std::string bytes = suite::test::readAll(file);
  start("0\n1\n");  // the first question cancelled, the second answered OK
  show(file);
  // Each tool shows its cursor: the hand, the text beam, our own pen.
  for (auto [tool, shape] : {std::pair{"1", Qt::OpenHandCursor}, {"5", Qt::IBeamCursor}, {"7", Qt::BitmapCursor}}) {
    ASSERT_EQ(hook({"tool", tool}), "ran");
    ASSERT_EQ(hook({"idle"}), "idle");
    EXPECT_EQ(page()["cursor"].toInt(), static_cast<int>(shape)) << tool;
  }
  EXPECT_EQ(page()["colorPanel"].toArray(), (QJsonArray{1, 0, 0}));
  const QImage before = grab();
  const std::vector<std::pair<double, double>> path = {{100, 100}, {150, 130}, {220, 160}, {300, 170}, {380, 240}};
  canvasDrag(path);
  QJsonObject p = page();
  const double z = p["zoom"].toDouble();
  EXPECT_EQ(p["counts"].toObject()["curveLine"].toInt(), 1);
  const QJsonObject mark = p["marks"].toArray().last().toObject();
  EXPECT_NEAR(mark["width"].toDouble(), 3 * z, 1e-4);
  EXPECT_EQ(mark["colour"].toArray()[0].toDouble(), 1);
  const QJsonArray pts = mark["points"].toArray();
  ASSERT_EQ(pts.size(), 4);
  EXPECT_NEAR(pts[0].toArray()[0].toDouble(), 150, 1e-3);
  // Red under the path in the grab: samples along each segment.
  const QImage shot = grab();
  const QRect canvasRect = rectOf(p["canvasRect"]);
  const double frameH = p["frame"].toObject()["height"].toDouble();
  // The whole canvas lies inside the view: canvas (x, y) is the window's
  // (left + x, top + frame height - y).
  auto toShot = [&](double x, double y) {
    return QPoint(static_cast<int>(std::floor(canvasRect.x() + x)), static_cast<int>(std::floor(canvasRect.y() + frameH - y)));
  };
  int red = 0, samples = 0;
  for (std::size_t i = 1; i + 1 < path.size(); ++i)
    for (int k = 0; k < 10; ++k) {
      const double t = k / 10.0;
      const QPoint at = toShot(path[i].first + t * (path[i + 1].first - path[i].first),
                               path[i].second + t * (path[i + 1].second - path[i].second));
      // Within a pixel of the path: the reported canvas rectangle is whole
      // pixels, the page is drawn at its fractional centring.
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const QRgb c = shot.pixel(at + QPoint(dx, dy));
          near = qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90;
        }
      red += near;
      ++samples;
    }
  RecordProperty("redSamples", std::to_string(red) + "/" + std::to_string(samples));
  EXPECT_GE(red * 10, samples * 9) << red << " of " << samples;

  // Undo: the line goes and the canvas looks as before; redo brings it back.
  ASSERT_EQ(hook({"action", "undo"}), "ran");
  EXPECT_EQ(page()["counts"].toObject()["curveLine"].toInt(), 0);
  EXPECT_LE(maxDifference(grab(), before), 1);
  ASSERT_EQ(hook({"action", "redo"}), "ran");
  EXPECT_EQ(page()["counts"].toObject()["curveLine"].toInt(), 1);
  EXPECT_LE(maxDifference(grab(), shot), 1);

  // A turn asks first: Cancel leaves the page, the line and the undo; OK removes the line and empties undo.
  ASSERT_EQ(hook({"image", "rotate", "0"}), "ran");
  p = page();
  EXPECT_EQ(p["rotation"].toInt(), 0);
  EXPECT_EQ(p["counts"].toObject()["curveLine"].toInt(), 1);
  EXPECT_EQ(p["undo"].toInt(), 1);
  ASSERT_EQ(hook({"image", "rotate", "0"}), "ran");
  p = page();
  EXPECT_EQ(p["rotation"].toInt(), 90);
  EXPECT_EQ(p["counts"].toObject()["curveLine"].toInt(), 0);
  EXPECT_EQ(p["undo"].toInt(), 1);  // the turn itself
  // Inverting never asks (the answers file has no third line; a question would be logged).
  ASSERT_EQ(hook({"image", "invert"}), "ran");
  const std::string log = suite::test::readAll(sandbox.path("alerts.txt.log"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_EQ(suite::test::readAll(file), bytes);
}

TEST_F(VistrelCanvasToolsTest, ACropAtTheFitZoomKeepsThePagesResolution) {
  const std::string file = sandbox.path("photo.jpg");
  suite::imageio::Bitmap b{3000, 2000, {}};
  for (int y = 0; y < 2000; ++y)
    for (int x = 0; x < 3000; ++x) b.pixels.push_back(x < 1500 ? 0xFF3060C0u : 0xFFC06030u);
  suite::imageio::WriteOptions o;
  o.dpiWidth = o.dpiHeight = 300;
  ASSERT_TRUE(suite::imageio::writeImage(file, b, o));
  const std::string bytes = suite::test::readAll(file);
  start("");
  show(file);
  QJsonObject p = page();
  const double z = p["zoom"].toDouble();
  ASSERT_LT(z, 0.5);
  // An eraser stroke first, then the crop tool over 1000 x 500 page pixels.
  ASSERT_EQ(hook({"tool", "4"}), "ran");
  canvasDrag({{20, 20}, {30, 30}, {40, 20}});
  ASSERT_EQ(hook({"tool", "3"}), "ran");
  const double x0 = 100, y0 = 80;
  canvasDrag({{x0, y0}, {x0 + 500 * z, y0 + 250 * z}, {x0 + 1000 * z, y0 + 500 * z}});
  ASSERT_EQ(hook({"canvas", "press", std::to_string(x0 + 10), std::to_string(y0 + 10)}), "ran");
  ASSERT_EQ(hook({"canvas", "release", std::to_string(x0 + 10), std::to_string(y0 + 10)}), "ran");
  p = page();
  const std::string copy = p["path"].toString().toStdString();
  EXPECT_EQ(std::filesystem::path(copy).filename(), "photo1.jpg");
  auto src = suite::imageio::ImageSource::open(copy);
  ASSERT_TRUE(src);
  const auto props = src->properties(0);
  EXPECT_NEAR(props->pixelWidth, 1000, 1);
  EXPECT_NEAR(props->pixelHeight, 500, 1);
  EXPECT_NEAR(props->dpiWidth.value_or(0), 300, 0.5);
  EXPECT_NEAR(p["originalSize"].toObject()["width"].toDouble(), 1000, 1);
  EXPECT_EQ(p["counts"].toObject()["eraser"].toInt(), 0);
  // Undo: the page before the crop with its stroke; redo: the copy.
  ASSERT_EQ(hook({"action", "undo"}), "ran");
  p = page();
  EXPECT_EQ(p["path"].toString().toStdString(), file);
  EXPECT_EQ(p["counts"].toObject()["eraser"].toInt(), 1);
  ASSERT_EQ(hook({"action", "redo"}), "ran");
  EXPECT_EQ(page()["path"].toString().toStdString(), copy);
  // A second crop of the same file: photo2.jpg.
  ASSERT_EQ(hook({"action", "undo"}), "ran");
  ASSERT_EQ(hook({"tool", "2"}), "ran");
  ASSERT_EQ(hook({"tool", "3"}), "ran");
  canvasDrag({{x0, y0}, {x0 + 1000 * z, y0 + 500 * z}});
  ASSERT_EQ(hook({"canvas", "press", std::to_string(x0 + 10), std::to_string(y0 + 10)}), "ran");
  ASSERT_EQ(hook({"canvas", "release", std::to_string(x0 + 10), std::to_string(y0 + 10)}), "ran");
  EXPECT_EQ(std::filesystem::path(page()["path"].toString().toStdString()).filename(), "photo2.jpg");
  EXPECT_EQ(suite::test::readAll(file), bytes);
}

TEST_F(VistrelCanvasToolsTest, ASelectionIsInvertedMovedAndAdjustedOnItsOwn) {
  const std::string file = sandbox.path("flat.png");
  ASSERT_TRUE(suite::imageio::writeImage(file, {600, 400, std::vector<std::uint32_t>(600 * 400, 0xFF4080C0u)}));
  start("");
  show(file);
  QJsonObject p = page();
  ASSERT_EQ(p["zoom"].toDouble(), 1);
  const QRect canvasRect = rectOf(p["canvasRect"]);
  auto at = [&](const QImage& shot, double x, double y) { return shot.pixel(canvasRect.x() + static_cast<int>(x), canvasRect.y() + 400 - 1 - static_cast<int>(y)); };
  ASSERT_EQ(hook({"tool", "2"}), "ran");
  canvasDrag({{100, 100}, {200, 200}, {300, 250}});
  EXPECT_EQ(page()["counts"].toObject()["select"].toInt(), 1);
  // Invert with the selection drawn: only inside it.
  ASSERT_EQ(hook({"image", "invert"}), "ran");
  QImage shot = grab();
  const QRgb inside = at(shot, 200, 175), outside = at(shot, 450, 300);
  EXPECT_NEAR(qRed(inside), 255 - 0x40, 3);
  EXPECT_NEAR(qGreen(inside), 255 - 0x80, 3);
  EXPECT_NEAR(qBlue(inside), 255 - 0xC0, 3);
  EXPECT_EQ(outside, qRgb(0x40, 0x80, 0xC0));
  EXPECT_EQ(page()["invert"].toInt(), 0);
  // Brightness with the selection: its picture only.
  ASSERT_EQ(hook({"slider", "brightnessSlider", "0.1", "0.2"}), "ran");
  shot = grab();
  // Colour controls come before the inversion in the chain.
  EXPECT_NEAR(qRed(at(shot, 200, 175)), 255 - (0x40 + 51), 4);
  EXPECT_EQ(at(shot, 450, 300), qRgb(0x40, 0x80, 0xC0));
  // Dragged from inside towards the right edge: it stops there with its size; undo puts it back.
  canvasDrag({{200, 175}, {500, 175}, {900, 175}});
  auto picture = [&] {
    for (const auto& m : page()["marks"].toArray())
      if (m.toObject()["kind"].toInt() == 3) return m.toObject()["rect"].toObject();
    return QJsonObject{};
  };
  QJsonObject r = picture();
  EXPECT_EQ(r["x"].toDouble(), 600 - 200);
  EXPECT_EQ(r["width"].toDouble(), 200);
  EXPECT_EQ(r["height"].toDouble(), 150);
  ASSERT_EQ(hook({"action", "undo"}), "ran");
  r = picture();
  EXPECT_EQ(r["x"].toDouble(), 100);
  EXPECT_EQ(r["y"].toDouble(), 100);
}

// Lines and a highlight drawn by mouse, saved from the menu, the program
// killed right after: started again, the page shows them where they were
// and the file's pixels are the page's own.
TEST_F(VistrelCanvasToolsTest, DrawnAnnotationsSavedFromTheMenuOutliveAKill) {
  const std::string file = sandbox.path("page.png");
  ASSERT_TRUE(suite::imageio::writeImage(file, {600, 400, std::vector<std::uint32_t>(600 * 400, 0xFFE0E0E0u)}));
  start("");
  show(file);
  ASSERT_EQ(hook({"tool", "7"}), "ran");
  canvasDrag({{100, 100}, {150, 130}, {220, 160}, {300, 170}});
  ASSERT_EQ(hook({"tool", "8"}), "ran");
  canvasDrag({{50, 300}, {120, 310}, {250, 330}});
  ASSERT_EQ(hook({"tool", "6"}), "ran");
  canvasDrag({{400, 100}, {450, 150}, {500, 200}});
  const QJsonObject drawn = page()["counts"].toObject();
  ASSERT_EQ(drawn["curveLine"].toInt(), 1);
  ASSERT_EQ(drawn["sLine"].toInt(), 1);
  ASSERT_EQ(drawn["highlight"].toInt(), 1);
  const QJsonArray marksBefore = page()["marks"].toArray();
  ASSERT_EQ(hook({"action", "fileSave"}), "ran");
  stop();  // kill -9
  start("");
  show(file);
  const QJsonObject shown = page()["counts"].toObject();
  EXPECT_EQ(shown["curveLine"].toInt(), 1);
  EXPECT_EQ(shown["sLine"].toInt(), 1);
  EXPECT_EQ(shown["highlight"].toInt(), 1);
  // Drawn at the same places (points stored whole: within one unit).
  const QJsonArray marksAfter = page()["marks"].toArray();
  ASSERT_EQ(marksAfter.size(), marksBefore.size());
  for (qsizetype i = 0; i < marksAfter.size(); ++i) {
    const QJsonArray a = marksBefore[i].toObject()["points"].toArray(), b = marksAfter[i].toObject()["points"].toArray();
    ASSERT_EQ(a.size(), b.size()) << i;
    for (qsizetype k = 0; k < a.size(); ++k)
      for (int axis = 0; axis < 2; ++axis)
        EXPECT_NEAR(a[k].toArray()[axis].toDouble(), b[k].toArray()[axis].toDouble(), 1.0 * page()["zoom"].toDouble() + 1e-6);
  }
  // Saved in place without them: the picture's pixels are unchanged.
  auto source = suite::imageio::ImageSource::open(file);
  ASSERT_TRUE(source);
  const auto pixels = source->image(0);
  ASSERT_TRUE(pixels);
  for (std::uint32_t p : pixels->pixels) ASSERT_EQ(p | 0xFF000000u, 0xFFE0E0E0u);
}
