// The image page run as a program: pages chosen in the strips are shown on
// the canvas, a large picture opens at its fit zoom centred, every step of
// the toolbar and the colour panel undoes and redoes on screen with the
// window's edited mark following, and the files are never touched.
#include "apps/vistrel/app/tests/VistrelProgramFixture.h"
#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>

#include <array>
#include <cmath>

namespace {

using vttest::maxDifference;
using vttest::rectOf;
using vttest::waitFor;

QByteArray sha256(const std::string& path) {
  return QCryptographicHash::hash(QByteArray::fromStdString(suite::test::readAll(path)), QCryptographicHash::Sha256);
}

// The mean of each colour channel inside a rectangle of a picture.
std::array<double, 3> meanColour(const QImage& image, const QRect& r) {
  std::array<double, 3> sum{};
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
      ++n;
    }
  for (double& s : sum) s /= std::max(n, 1);
  return sum;
}

suite::imageio::Bitmap uniform(int w, int h, std::uint32_t colour) {
  return {w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), colour)};
}

class VistrelImagePageTest : public vttest::VistrelProgramFixture {
 protected:
  // The canvas as shown.
  QImage canvas() {
    const QImage shown = grab();
    return shown.copy(rectOf(page()["canvasRect"]));
  }
  // The 4-page TIFF (red, green, blue, grey) and the wide JPEG.
  std::pair<std::string, std::string> makeFiles() {
    const std::string tif = sandbox.path("four.tif"), jpg = sandbox.path("wide.jpg");
    const std::vector<suite::imageio::Bitmap> pages = {uniform(300, 200, 0xFFFF0000u), uniform(300, 200, 0xFF00FF00u),
                                                       uniform(300, 200, 0xFF0000FFu), uniform(300, 200, 0xFF808080u)};
    EXPECT_TRUE(suite::imageio::writeImages(tif, pages));
    // Bands, so turns and flips show.
    suite::imageio::Bitmap wide{3000, 1000, {}};
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 3000; ++x)
        wide.pixels.push_back(x < 600 ? 0xFFD02020u : y < 300 ? 0xFF2040C0u : 0xFFE0E0E0u);
    EXPECT_TRUE(suite::imageio::writeImage(jpg, wide));
    return {tif, jpg};
  }
};

}  // namespace

TEST_F(VistrelImagePageTest, StripsPickThePageAndEveryStepUndoesAndRedoesOnScreen) {
  const auto [tif, jpg] = makeFiles();
  const QByteArray tifHash = sha256(tif), jpgHash = sha256(jpg);
  start();
  sendList({tif, jpg});
  ASSERT_TRUE(waitFor([&] { return page()["shown"].toBool(); }));

  // Page cell 3 of the page strip: the blue page.
  const QJsonArray pages = window()["pages"].toArray();
  ASSERT_EQ(pages.size(), 4);
  click("vtExtenstionNavView", rectOf(pages[2].toObject()["rect"]));
  ASSERT_TRUE(waitFor([&] { return page()["page"].toInt() == 2; }));
  {
    const QImage shot = canvas();
    ASSERT_EQ(shot.size(), QSize(300, 200));
    const auto mean = meanColour(shot, shot.rect());
    EXPECT_NEAR(mean[0], 0, 4);
    EXPECT_NEAR(mean[1], 0, 4);
    EXPECT_NEAR(mean[2], 255, 4);
  }

  // The JPEG: the fit zoom of its view, centred by the rule.
  click("vtMainNavView", rectOf(window()["cells"].toArray()[1].toObject()["rect"]));
  ASSERT_TRUE(waitFor([&] { return page()["originalSize"].toObject()["width"].toDouble() == 3000; }));
  QJsonObject p = page();
  const double W = p["scrollView"].toObject()["width"].toDouble(), H = p["scrollView"].toObject()["height"].toDouble();
  double fit = (W - 20) / 3000;
  if (1000 * fit > H) fit = (H - 20) / 1000;
  EXPECT_NEAR(p["zoom"].toDouble(), fit, 1e-9);
  EXPECT_NEAR(p["clipOrigin"].toObject()["x"].toDouble(), (3000 * fit - (W - 17)) / 2, 0.01);
  EXPECT_NEAR(p["clipOrigin"].toObject()["y"].toDouble(), (1000 * fit - (H - 17)) / 2, 0.01);
  RecordProperty("fitZoom", std::to_string(fit));
  const QImage unedited = canvas();
  EXPECT_FALSE(page()["edited"].toBool());

  // Turn left, flip, a brightness drag over ten positions, invert, noise removal, reset.
  auto cellPicture = [&] { return rectOf(window()["cells"].toArray()[1].toObject()["pictureRect"]); };
  EXPECT_GT(cellPicture().width(), cellPicture().height());
  ASSERT_EQ(hook({"image", "rotate", "0"}), "ran");
  EXPECT_EQ(page()["rotation"].toInt(), 90);
  // The turn's notification renews the file's cell: now upright.
  EXPECT_TRUE(waitFor([&] { return cellPicture().width() < cellPicture().height(); })) << cellPicture().width();
  ASSERT_EQ(hook({"image", "flip", "0"}), "ran");
  ASSERT_EQ(hook({"slider", "brightnessSlider", "0.02", "0.04", "0.06", "0.08", "0.1", "0.12", "0.14", "0.16", "0.18", "0.2"}),
            "ran");
  ASSERT_EQ(hook({"image", "invert"}), "ran");
  ASSERT_EQ(hook({"image", "noise"}), "ran");
  const QImage beforeReset = canvas();
  ASSERT_EQ(hook({"click", "reSetSliderValues"}), "ran");
  p = page();
  EXPECT_EQ(p["undo"].toInt(), 6);
  EXPECT_EQ(p["rotation"].toInt(), 0);
  EXPECT_TRUE(waitFor([&] { return page()["edited"].toBool(); }));
  const QImage edited = canvas();

  for (int i = 0; i < 6; ++i) ASSERT_EQ(hook({"action", "undo"}), "ran") << i;
  p = page();
  EXPECT_EQ(p["undo"].toInt(), 0);
  EXPECT_LE(maxDifference(canvas(), unedited), 1);
  for (const char* key : {"rotation", "hFlip", "vFlip", "invert", "removeNoise"}) EXPECT_EQ(p[key].toInt(), 0) << key;
  const QJsonObject sliders = p["sliders"].toObject();
  EXPECT_EQ(sliders["saturation"].toDouble(), 1);
  EXPECT_EQ(sliders["brightness"].toDouble(), 0);
  EXPECT_EQ(sliders["contrast"].toDouble(), 1);
  EXPECT_EQ(p["panelSliders"].toObject()["brightness"].toDouble(), 0);
  EXPECT_TRUE(waitFor([&] { return !page()["edited"].toBool(); }));

  for (int i = 0; i < 5; ++i) ASSERT_EQ(hook({"action", "redo"}), "ran") << i;
  EXPECT_LE(maxDifference(canvas(), beforeReset), 1);
  EXPECT_NEAR(page()["panelSliders"].toObject()["brightness"].toDouble(), 0.2, 0.01);
  ASSERT_EQ(hook({"action", "redo"}), "ran");
  EXPECT_LE(maxDifference(canvas(), edited), 1);
  EXPECT_TRUE(waitFor([&] { return page()["edited"].toBool(); }));

  // A new step after two undos drops the redo side.
  ASSERT_EQ(hook({"action", "undo"}), "ran");
  ASSERT_EQ(hook({"action", "undo"}), "ran");
  EXPECT_EQ(page()["redo"].toInt(), 2);
  ASSERT_EQ(hook({"image", "invert"}), "ran");
  EXPECT_EQ(page()["redo"].toInt(), 0);
  EXPECT_EQ(hook({"action", "redo"}), "disabled");

  EXPECT_EQ(sha256(tif), tifHash);
  EXPECT_EQ(sha256(jpg), jpgHash);
}

TEST_F(VistrelImagePageTest, TheColourPanelFloatsWithoutFocusAndKeepsItsValues) {
  const auto [tif, jpg] = makeFiles();
  start();
  sendList({jpg});
  ASSERT_TRUE(waitFor([&] { return page()["shown"].toBool(); }));
  EXPECT_FALSE(page()["panelShown"].toBool());
  ASSERT_EQ(hook({"action", "fileColorAdjust"}), "ran");
  QJsonObject p = page();
  EXPECT_TRUE(p["panelShown"].toBool());
  // It never takes the keyboard: typing stays with the viewer's window.
  EXPECT_FALSE(p["panelTakesFocus"].toBool());
  EXPECT_NE(p["focusWindow"].toString(), "colorAdjustPanel");
  ASSERT_EQ(hook({"slider", "contrastSlider", "1.5", "2"}), "ran");
  ASSERT_EQ(hook({"slider", "hueSlider", "0.5"}), "ran");
  EXPECT_EQ(page()["undo"].toInt(), 2);
  ASSERT_EQ(hook({"click", "closeWidget"}), "ran");
  EXPECT_FALSE(page()["panelShown"].toBool());
  ASSERT_EQ(hook({"action", "fileColorAdjust"}), "ran");
  p = page();
  EXPECT_TRUE(p["panelShown"].toBool());
  EXPECT_NEAR(p["panelSliders"].toObject()["contrast"].toDouble(), 2, 0.01);
  EXPECT_NEAR(p["panelSliders"].toObject()["hue"].toDouble(), 0.5, 0.01);
  EXPECT_NEAR(p["values"].toObject()["contrast"].toDouble(), 2, 0.01);
}
