// The sample picture of the scan settings: a colour or grey sample shown
// with the chosen brightness and contrast and scaled into its view, or, in
// black and white, the grey sample cut at the chosen threshold.
#pragma once

#include "platform/imageio/ImageIO.h"

#include <optional>
#include <string>

namespace scanhost {

namespace imageio = suite::imageio;

// The view's margin around the scaled sample, in pixels.
inline constexpr double kPreviewMargin = 12;

// The contrast factor of a contrast slider value: 1 + c / 33.3 above 0,
// 1 + c / 1.333 / 100 below 0, 1 at 0 (worked in double, kept as float).
float previewContrast(double contrast);
// The threshold fraction of a threshold slider value: (255 - value) / 255.
float previewThreshold(double slider);

// The uniform scale that fits a sample into a view: by its height when the
// sample is taller than wide, otherwise by its width; the margin left out.
double previewScale(int imageWidth, int imageHeight, double viewWidth, double viewHeight);

// The black-and-white sample: a pixel is white when its grey level (0..1)
// is greater than 1 - threshold, black otherwise. Taken from the red channel
// of a grey picture.
imageio::Bitmap blackAndWhite(const imageio::Bitmap& grey, float threshold);

// The mode from which on the sample is black and white.
inline constexpr int kBlackAndWhitePreview = 2;

// The black-and-white picture of a grey picture file; nothing when it cannot
// be read or does not hold one 8-bit sample per pixel (a 16-bit grey file).
std::optional<imageio::Bitmap> blackAndWhiteSample(const std::string& path, float threshold);

struct PreviewValues {
  int mode = 0;              // 0 colour, 1 grey, 2 (or more) black and white
  float brightness = 0;      // added to each channel
  float contrast = 1;        // the factor
  float threshold = 1;       // the fraction
};

// The sample's files in the resources folder.
std::string colourSamplePath(const std::string& resources);
std::string greySamplePath(const std::string& resources);

// The picture for the values in a view of that size; nothing when the sample
// cannot be read (the view keeps its picture).
// Black and white is shown at the sample's own size.
std::optional<imageio::Bitmap> renderPreview(const std::string& resources, const PreviewValues& values,
                                             double viewWidth, double viewHeight);

}  // namespace scanhost
