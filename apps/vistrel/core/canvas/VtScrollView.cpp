#include "apps/vistrel/core/canvas/VtScrollView.h"

#include <algorithm>

VtSize VtScrollView::clipSize() const {
  return {std::max(0.0, frame_.width - kScrollerAllowance), std::max(0.0, frame_.height - kScrollerAllowance)};
}

void VtScrollView::setClipOrigin(VtPoint point) {
  origin_ = point;
  if (changed) changed();
}

void VtScrollView::scrollClipViewToPoint(VtPoint point) {
  const double SW = frame_.width, SH = frame_.height, DW = document_.width, DH = document_.height;
  if (SW > DW && SH > DH) {
    setClipOrigin(vtPoint((DW - (SW - kScrollerAllowance)) / 2, (DH - (SH - kScrollerAllowance)) / 2));
    return;
  }
  setClipOrigin(point);
  if (SW > DW && DH > SH) adjustImageToCenter_super(false, point.y, {});
  else if (DW > SW && SH > DH) adjustImageToCenter_super(true, point.x, {});
}

void VtScrollView::adjustImageToCenter_super(bool horizontal, double delta, VtRect documentRect) {
  const double SW = frame_.width, SH = frame_.height, DW = document_.width, DH = document_.height;
  if (horizontal) setClipOrigin(vtPoint(documentRect.x + delta, (DH - (SH - kScrollerAllowance)) / 2));
  else setClipOrigin(vtPoint((DW - (SW - kScrollerAllowance)) / 2, documentRect.y + delta));
}

void VtScrollView::scrollWheel(double dx, double dy, const std::function<void(bool, double)>& recentre) {
  const double SW = frame_.width, SH = frame_.height, DW = document_.width, DH = document_.height;
  if (DW < SW && DH < SH) return;
  const VtSize clip = clipSize();
  VtPoint p = origin_;
  // Wheel up shows what lies above; the origin counts upward.
  if (DW > clip.width) p.x = static_cast<float>(std::clamp(p.x - dx, 0.0, DW - clip.width));
  if (DH > clip.height) p.y = static_cast<float>(std::clamp(p.y + dy, 0.0, DH - clip.height));
  setClipOrigin(p);
  if (!recentre) return;
  if (DW < SW && DH > SH) recentre(false, dy);
  else if (DW > SW && DH < SH) recentre(true, dx);
}
