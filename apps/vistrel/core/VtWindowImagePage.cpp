// The window controller's side of the image page: the page controller made
// on the tab's first selection and joined to the window's seams (the canvas
// reaches the sliders, the zoom kept per file and the strip's thumbnail),
// and the colour adjust panel shown.
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"

#include <cmath>

namespace {
// A seam already filled (by a stand-in) keeps what it has.
template <class F, class G>
void fill(F& seam, G&& f) {
  if (!seam) seam = std::forward<G>(f);
}

// The canvas's own "back to the defaults", told apart from a stand-in's.
struct CanvasDefaults {
  VtImagePageController* page;
  void operator()() const { page->vtImageView().setFiltersDefaultValue(); }
};
}  // namespace

void VtWindowController::installImagePage() {
  imagePage_ = std::make_unique<VtImagePageController>();
  VtImageView& canvas = imagePage_->vtImageView();
  VtImageViewHost host;
  host.currentFileZoomValue = [this] { return currentFileZoomValue(); };
  host.setCurrentFileZoomValue = [this](double z) { setCurrentFileZoomValue(z); };
  host.setSliderValue = [this](const VtImageProcessStatus& s) {
    setSliderValue({{kVtSaturationKey, s.saturation}, {kVtBrightnessKey, s.brightness}, {kVtContrastKey, s.contrast},
                    {kVtNoiseLevelKey, s.noiseLevel}, {kVtSharpnessKey, s.sharpness}, {kVtHueKey, s.hue},
                    {kVtExposureKey, s.exposure}});
  };
  host.setColorPanelColor = [this](const VtColor& c) { colorPanelColor_ = c; };
  host.needsDisplay = [this] {
    if (imagePageView.canvasChanged) imagePageView.canvasChanged();
  };
  canvas.setHost(std::move(host));

  VtImagePageController* page = imagePage_.get();
  fill(pages_.loadImageFile, [page](const std::string& path, bool toCrop) { page->loadImageFile(path, toCrop); });
  fill(pages_.setMultiTiffIndex, [page](int index) { page->vtImageView().setMultiTiffIndex(index); });
  fill(pages_.multiTiffIndex, [page] { return page->vtImageView().multiTiffIndex(); });
  fill(pages_.setMultiTiffOrderChanged, [page](bool changed) { page->setMultiTiffOrderChanged(changed); });
  fill(pages_.releaseFiltersObject, [page] { page->vtImageView().releaseFiltersObject(); });
  fill(pages_.adjustImageToCenter, [page] { page->adjustImageToCenter(); });
  fill(pages_.reSetTrackingRect, [page] { page->vtImageView().reSetTrackingRect(); });
  fill(pages_.deltaToZoomInZoomOut, [page] { return page->vtImageView().deltaToZoomInZoomOut(); });
  fill(pages_.receiveToolbarAction, [page](int code) { page->vtImageView().receiveToolbarAction(code); });
  fill(pages_.applyFilterToImage, [page](double value, int type) { page->vtImageView().applyFilterToImage(value, type); });
  fill(pages_.markImageProcessStatus, [page] { page->vtImageView().markImageProcessStatus(); });
  fill(pages_.setFiltersDefaultValue, CanvasDefaults{page});
  fill(pages_.setNewImage, [page] { page->vtImageView().setNewImage(); });
  // The reset stands for the three filter seams while the canvas fills them.
  fill(pages_.resetImageFilters, [this, page] {
    if (pages_.setFiltersDefaultValue.target<CanvasDefaults>()) {
      page->vtImageView().resetAllFilterValues();
      return;
    }
    vtCall(pages_.setFiltersDefaultValue);
    vtCall(pages_.markImageProcessStatus);
    vtCall(pages_.setNewImage);
  });
  fill(pages_.setvtLineWidth, [page](float width) { page->vtImageView().setvtLineWidth(width); });
  fill(pages_.setCurrentMouseTool, [page](int tool) { page->vtImageView().setCurrentMouseTool(tool); });
  fill(navBar_->canvasThumbnail, [page]() -> VtImagePtr {
    suite::imageio::Bitmap b = page->vtImageView().thumbnailImage();
    if (b.width <= 0 || b.height <= 0) return nullptr;
    auto image = std::make_shared<VtImage>();
    image->width = b.width;
    image->height = b.height;
    image->pixels = std::move(b.pixels);
    return image;
  });
}

void VtWindowController::adjustImageColor() {
  if (imagePageView.showColorAdjustPanel) imagePageView.showColorAdjustPanel();
}
