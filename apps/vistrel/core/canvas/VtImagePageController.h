// The controller of the "ImagePage" tab: the canvas and the scroll view
// around it, and whether the page order of the shown multi-page file has
// changed and not been written.
#pragma once

#include "apps/vistrel/core/canvas/VtImageView.h"
#include "apps/vistrel/core/canvas/VtScrollView.h"

#include <string>

class VtImagePageController {
 public:
  VtImagePageController();
  VtImagePageController(const VtImagePageController&) = delete;
  VtImagePageController& operator=(const VtImagePageController&) = delete;

  // Loads the file (a leading tilde means the home folder) into the canvas.
  void loadImageFile(const std::string& path, bool toCrop);
  void adjustImageToCenter() { canvas_.adjustImageToCenter(); }
  void releaseAllObjects() { canvas_.releaseAllObjects(); }

  VtImageView& vtImageView() { return canvas_; }
  const VtImageView& vtImageView() const { return canvas_; }
  VtScrollView& vtScrollView() { return scrollView_; }
  bool multiTIffOrderChanged() const { return orderChanged_; }
  void setMultiTiffOrderChanged(bool changed) { orderChanged_ = changed; }

 private:
  VtScrollView scrollView_;
  VtImageView canvas_;
  bool orderChanged_ = false;
};
