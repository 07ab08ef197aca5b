// Pictures that carry a colour profile reach the print engine in sRGB: a
// picture in a wide-gamut space and its sRGB twin come out alike, though
// their stored pixels differ; an untagged picture is taken as sRGB.
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxImageKit.h"
#include "libs/zelcore/QxZel.h"

#include <QColorSpace>
#include <QImage>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cstdlib>

using namespace tessaly::test;

namespace {

// Colour difference in CIEDE2000 units, not channel steps; it leaves room for the 8-bit rounding
// on the way into the wide space and back.
constexpr double kMaxDeltaE = 2;
// The largest channel gap must exceed this, so a gap of exactly 10 fails. Without it the test
// could pass on pixels that needed no conversion.
constexpr int kMinStoredDifference = 10;

// A wide-gamut RGB space: wide primaries, D65, gamma 2.2.
std::vector<std::uint8_t> wideProfile() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries = {{0.7347, 0.2653, 1}, {0.1152, 0.8264, 1}, {0.1566, 0.0177, 1}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  // One curve serves all three channels, so it is freed once, after the profile has been built
  // from it.
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(gamma);
  cmsUInt32Number size = 0;
  // With a null buffer this call only reports the size needed; the second call fills the vector.
  cmsSaveProfileToMem(p, nullptr, &size);
  std::vector<std::uint8_t> bytes(size);
  cmsSaveProfileToMem(p, bytes.data(), &size);
  cmsCloseProfile(p);
  return bytes;
}

// An empty vector stands for sRGB on either side, so convert({}, wide, c) goes from sRGB to the
// wide space.
std::array<std::uint8_t, 3> convert(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to,
                                    std::array<std::uint8_t, 3> rgb) {
  cmsHPROFILE in = from.empty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromMem(from.data(), from.size());
  cmsHPROFILE out = to.empty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromMem(to.data(), to.size());
  cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  std::array<std::uint8_t, 3> result{};
  cmsDoTransform(t, rgb.data(), result.data(), 1);
  cmsDeleteTransform(t);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
  return result;
}

double deltaE(std::array<std::uint8_t, 3> a, std::array<std::uint8_t, 3> b) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile(), lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsCIELab la, lb;
  cmsDoTransform(t, a.data(), &la, 1);
  cmsDoTransform(t, b.data(), &lb, 1);
  cmsDeleteTransform(t);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  return cmsCIE2000DeltaE(&la, &lb, 1, 1, 1);
}

// A failed open records a test failure and returns black, so the caller still gets a value to
// compare.
std::array<std::uint8_t, 3> centreOf(const std::string& path) {
  FSSpec spec;
  FSPathMakeSpec(path.c_str(), &spec);
  QX_ZEL_TAG* image = nullptr;
  std::array<std::uint8_t, 3> rgb{};
  EXPECT_EQ(qxImageKitOpen(&spec, &image, nullptr, 0, 100, nullptr), 0) << path;
  if (!image) return rgb;
  // Both column arguments are the same, 8 in a 16-pixel-wide picture, because the buffer holds a
  // single RGB pixel.
  qxZelGetTrueHorLine(image, image->width / 2, image->width / 2, image->height / 2, rgb.data());
  qxZelRelease(image);
  return rgb;
}

std::string write(const std::string& path, std::array<std::uint8_t, 3> rgb, const std::vector<std::uint8_t>& icc) {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(QColor(rgb[0], rgb[1], rgb[2]));
  // Setting the colour space labels the pixels without converting them, so rgb must already be in
  // the space that icc describes.
  if (!icc.empty())
    img.setColorSpace(QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(icc.data()),
                                                             static_cast<qsizetype>(icc.size()))));
  EXPECT_TRUE(img.save(QString::fromStdString(path)));
  return path;
}

class ColourProfileTest : public TessalyTest {};

}  // namespace

TEST_F(ColourProfileTest, TaggedPicturesArriveInSrgb) {
  const std::vector<std::uint8_t> wide = wideProfile();
  for (const std::array<std::uint8_t, 3> colour :
       {std::array<std::uint8_t, 3>{200, 60, 40}, std::array<std::uint8_t, 3>{40, 170, 90},
        std::array<std::uint8_t, 3>{70, 90, 210}}) {
    // The same visible colour as `colour`, expressed in the wide space's numbers.
    const std::array<std::uint8_t, 3> stored = convert({}, wide, colour);
    int difference = 0;
    // Keeps the largest of the three gaps: gaps of 3, 12 and 5 would give 12.
    for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(stored[c] - colour[c]));
    EXPECT_GT(difference, kMinStoredDifference);
    const auto tagged = centreOf(write(sandbox.path("wide.png"), stored, wide));
    const auto twin = centreOf(write(sandbox.path("srgb.png"), colour, {}));
    EXPECT_LE(deltaE(tagged, colour), kMaxDeltaE) << int(tagged[0]) << "," << int(tagged[1]) << "," << int(tagged[2]);
    // The twin has no profile to convert from and PNG is lossless, so it must match exactly, with
    // no tolerance.
    EXPECT_EQ(twin, colour);
  }
}
