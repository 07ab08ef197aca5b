/*
 * Turns the stored mode and slider values into a sample bitmap, counting up generation_ only when
 * a new one was made, so that the view knows when to repaint.
 */
#include "apps/dossimo/capture/DsScanPreview.h"

#include "platform/bundle/Bundle.h"

DsScanPreview::DsScanPreview() : resources_(suite::bundle::resourcesFolder("Dossimo")) {}

// Expects the raw contrast slider value; passing a factor would convert it twice.
void DsScanPreview::setValues(float brightness, float contrast, float threshold) {
  tBrightness = brightness;
  tContrast = scanhost::previewContrast(contrast);
  tThrshold = threshold;
}

void DsScanPreview::setViewSize(double width, double height) {
  viewWidth_ = width;
  viewHeight_ = height;
}

void DsScanPreview::setPreviewImage() {
  // This branch uses only the threshold; brightness, contrast and view size have no effect on it.
  if (imageMode >= scanhost::kBlackAndWhitePreview) {
    setBWPreviewImage(scanhost::greySamplePath(resources_));
    return;
  }
  auto made = scanhost::renderPreview(resources_, {imageMode, tBrightness, tContrast, tThrshold}, viewWidth_, viewHeight_);
  if (!made) return;
  picture_ = std::move(made);
  ++generation_;
}

void DsScanPreview::changePreviewSizeAccordingToPaperSize(int, float, float) { setPreviewImage(); }

void DsScanPreview::setBWPreviewImage(const std::string& path) {
  auto made = scanhost::blackAndWhiteSample(path, tThrshold);
  if (!made) return;
  picture_ = std::move(made);
  ++generation_;
}
