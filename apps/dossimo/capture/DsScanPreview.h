// The sample picture of the scan settings dialog: the colour or grey sample
// with the chosen brightness and contrast, scaled into the view, or the grey
// sample cut at the chosen threshold. The view shows `picture()`; it is
// toolkit-free so that the dialog's logic tests headless.
#pragma once

#include "libs/scanhost/PreviewModel.h"

#include <optional>
#include <string>

class DsScanPreview {
 public:
  // Loaded: brightness 0, contrast 1, threshold 1, colour.
  DsScanPreview();

  void setPreviewMode(int mode) { imageMode = mode; }
  // Stores brightness, the contrast factor of the contrast slider value and
  // the threshold fraction; nothing is redrawn.
  void setValues(float brightness, float contrast, float threshold);
  // Redraws from the stored mode and values; a picture that cannot be made
  // leaves the old one.
  void setPreviewImage();
  // The paper size does not change the picture: it is redrawn.
  void changePreviewSizeAccordingToPaperSize(int sizeIndex, float customW, float customH);
  // The black-and-white version of a grey picture file.
  void setBWPreviewImage(const std::string& path);

  void setViewSize(double width, double height);
  void setResourcesFolder(std::string folder) { resources_ = std::move(folder); }
  const std::optional<suite::imageio::Bitmap>& picture() const { return picture_; }
  // How many times the picture was redrawn (the view repaints on a change).
  int generation() const { return generation_; }

  float tBrightness = 0;
  float tContrast = 1;
  float tThrshold = 1;
  int imageMode = 0;

 private:
  std::string resources_;
  double viewWidth_ = 0;
  double viewHeight_ = 0;
  std::optional<suite::imageio::Bitmap> picture_;
  int generation_ = 0;
};
