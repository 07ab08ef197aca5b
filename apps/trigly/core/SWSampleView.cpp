/*
 * Holds the values that shape the preview picture and redraws it on request. setValues and
 * setViewSize only store, so a change shows after the next setThumbnailImage, which picks between
 * the scaled sample and the thresholded one.
 */
#include "apps/trigly/core/SWSampleView.h"

#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"

SWSampleView::SWSampleView() : resources_(suite::bundle::resourcesFolder("Trigly")) {}

void SWSampleView::setValues(float brightness, float contrast, float threshold) {
  tBrightness = brightness;
  // tContrast holds the converted factor, so passing it back in as a slider value would convert it
  // twice.
  tContrast = scanhost::previewContrast(contrast);
  tThrshold = threshold;
}

void SWSampleView::setViewSize(double width, double height) {
  viewWidth_ = width;
  viewHeight_ = height;
}

void SWSampleView::setThumbnailImage() {
  // Negative modes are drawn as black and white too.
  if (imageMode >= scanhost::kBlackAndWhitePreview || imageMode < 0) {
    setBWThumbnailImage(scanhost::greySamplePath(resources_));
    return;
  }
  auto made = scanhost::renderPreview(resources_, {imageMode, tBrightness, tContrast, tThrshold}, viewWidth_, viewHeight_);
  if (!made) {
    suite::events::logLine("Get thumbnail image failed!");
    return;
  }
  picture_ = std::move(made);
}

void SWSampleView::setBWThumbnailImage(const std::string& path) {
  auto made = scanhost::blackAndWhiteSample(path, tThrshold);
  if (!made) {
    suite::events::logLine("Get thumbnail image failed!");
    return;
  }
  picture_ = std::move(made);
}
