/*
 * Plain arithmetic without any state: the caller passes in the current geometry each time and
 * applies the result itself.
 */
#include "apps/vistrel/core/textpage/VtOCRPagePreview.h"

#include <algorithm>

namespace VtOCRPagePreview {

double zoomScale(double sliderValue) {
  if (sliderValue >= 0) return 1 + sliderValue;
  // Slider value -5 gives 0.5; from -9 down the floor of 0.1 holds.
  return std::max(kMinimumScale, 1 + sliderValue / kShrinkDivisor);
}

VtPreviewPoint panelOrigin(VtPreviewPoint windowOrigin) {
  return {windowOrigin.x + kPanelOffsetX, windowOrigin.y + kPanelOffsetY};
}

std::optional<VtPreviewPoint> draggedOrigin(const DragGeometry& g, double dx, double dy) {
  const bool wider = g.viewWidth > g.scrollWidth, taller = g.viewHeight > g.scrollHeight;
  if (!wider && !taller) return std::nullopt;
  const double x = g.clipOrigin.x - dx, y = g.clipOrigin.y + dy;
  // Each axis moves only while the picture still covers the scroll view there.
  const bool moveX = x >= 0 && g.viewWidth - g.scrollWidth > x;
  const bool moveY = y >= 0 && g.viewHeight - g.scrollHeight > y;
  if (!moveX && !moveY) return std::nullopt;
  // An axis that would overshoot keeps its old origin instead of stopping at the edge.
  return VtPreviewPoint{moveX ? x : g.clipOrigin.x, moveY ? y : g.clipOrigin.y};
}

}  // namespace VtOCRPagePreview
