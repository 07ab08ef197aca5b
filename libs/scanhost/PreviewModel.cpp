#include "libs/scanhost/PreviewModel.h"

#include "platform/filters/Filters.h"

#include <cmath>

namespace scanhost {

namespace {

constexpr double kContrastRise = 33.3;
constexpr double kContrastFallDivisor = 1.333;
constexpr double kPercent = 100;
constexpr double kLevels = 255;
constexpr double kLevelTolerance = 1e-3;
constexpr int kSampleBits = 8;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
// The sample's saturation is never changed.
constexpr float kSaturation = 1.0f;

}  // namespace

float previewContrast(double c) {
  if (c > 0) return static_cast<float>(c / kContrastRise + 1);
  if (c < 0) return static_cast<float>(c / kContrastFallDivisor / kPercent + 1);
  return 1.0f;
}

float previewThreshold(double slider) { return static_cast<float>((kLevels - slider) / kLevels); }

double previewScale(int w, int h, double viewWidth, double viewHeight) {
  if (w <= 0 || h <= 0) return 0;
  return h > w ? (viewHeight - kPreviewMargin) / h : (viewWidth - kPreviewMargin) / w;
}

imageio::Bitmap blackAndWhite(const imageio::Bitmap& grey, float threshold) {
  imageio::Bitmap out = grey;
  // The cut in grey levels; the fraction came through a float, so a level
  // equal to the cut must not count as above it by a rounding error.
  const double cut = (1.0 - static_cast<double>(threshold)) * kLevels + kLevelTolerance;
  for (auto& p : out.pixels) p = static_cast<double>((p >> 16) & 0xFFu) > cut ? kWhite : kBlack;
  return out;
}

std::string colourSamplePath(const std::string& resources) { return resources + "/ColorThumbnail.jpg"; }
std::string greySamplePath(const std::string& resources) { return resources + "/GrayThumbnail.jpg"; }

std::optional<imageio::Bitmap> blackAndWhiteSample(const std::string& path, float threshold) {
  auto source = imageio::ImageSource::open(path);
  if (!source) return std::nullopt;
  const auto properties = source->properties(0);
  if (!properties || properties->bitsPerSample != kSampleBits) return std::nullopt;
  auto image = source->image(0);
  if (!image || image->width <= 0 || image->height <= 0) return std::nullopt;
  return blackAndWhite(*image, threshold);
}

std::optional<imageio::Bitmap> renderPreview(const std::string& resources, const PreviewValues& v, double viewWidth,
                                             double viewHeight) {
  const bool colour = v.mode == 0;
  auto source = imageio::ImageSource::open(colour ? colourSamplePath(resources) : greySamplePath(resources));
  if (!source) return std::nullopt;
  auto image = source->image(0);
  if (!image || image->width <= 0 || image->height <= 0) return std::nullopt;
  if (v.mode >= kBlackAndWhitePreview) return blackAndWhiteSample(greySamplePath(resources), v.threshold);
  suite::filters::colorControls(*image, kSaturation, v.brightness, v.contrast);
  auto scaled = suite::filters::scaleUniformly(*image, previewScale(image->width, image->height, viewWidth, viewHeight));
  if (scaled.width == 0) return std::nullopt;
  return scaled;
}

}  // namespace scanhost
