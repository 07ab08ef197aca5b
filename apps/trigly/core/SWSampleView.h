// The sample picture beside the scan tab's sliders: the colour or grey sample
// with the chosen brightness and contrast, scaled into the view, or the grey
// sample cut at the chosen threshold. The view shows `picture()`; the model
// needs no toolkit, so the tab's rules test headless.
#pragma once

#include "libs/scanhost/PreviewModel.h"

#include <optional>
#include <string>

class SWSampleView {
 public:
  // As loaded: brightness 0, contrast 1, threshold 1, colour; the samples of
  // Trigly's resources.
  SWSampleView();

  // Brightness, the contrast slider's value (kept as its factor) and the
  // threshold fraction; nothing is redrawn.
  void setValues(float brightness, float contrast, float threshold);
  void setThumbnailMode(int mode) { imageMode = mode; }
  // Redraws from the mode and values; a picture that cannot be made leaves
  // the old one (logged).
  void setThumbnailImage();
  // The black-and-white picture of a grey picture file at the threshold.
  void setBWThumbnailImage(const std::string& path);
  // The paper size does not change the sample: it is redrawn.
  void changeThumbnailSizeAccordingToPaperSize(int, double) { setThumbnailImage(); }

  void setViewSize(double width, double height);
  void setResourcesFolder(std::string folder) { resources_ = std::move(folder); }
  const std::optional<suite::imageio::Bitmap>& picture() const { return picture_; }

  float tBrightness = 0;
  float tContrast = 1;
  float tThrshold = 1;
  int imageMode = 0;

 private:
  std::string resources_;
  double viewWidth_ = 0, viewHeight_ = 0;
  std::optional<suite::imageio::Bitmap> picture_;
};
