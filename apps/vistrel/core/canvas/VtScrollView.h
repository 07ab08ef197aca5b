// The scroll view around the canvas, without a toolkit: its frame, its
// document (the canvas) and the clip view's origin in the canvas's
// coordinates (y upward). A document smaller than the view on an axis is
// kept centred on it; the 17 points are the allowance for a scroller.
#pragma once

#include "apps/vistrel/core/canvas/VtCanvasTypes.h"

#include <functional>

class VtScrollView {
 public:
  static constexpr double kScrollerAllowance = 17;

  void setFrameSize(VtSize size) { frame_ = size; }
  VtSize frameSize() const { return frame_; }
  void setDocumentSize(VtSize size) { document_ = size; }
  VtSize documentSize() const { return document_; }
  VtPoint clipOrigin() const { return origin_; }
  // The clip view's size: the frame less the scroller allowance.
  VtSize clipSize() const;

  // The clip view asked to show the document from `point`.
  void scrollClipViewToPoint(VtPoint point);
  // Centres the document on one axis: horizontal YES keeps the document's x
  // plus delta and centres y; NO keeps y plus delta and centres x.
  void adjustImageToCenter_super(bool horizontal, double delta, VtRect documentRect);
  // The clip origin set as it stands (the canvas's own centring).
  void setClipOrigin(VtPoint point);
  // A wheel event of (dx, dy) points over the scroll view: ignored while the
  // document is smaller on both axes; otherwise the origin moves within the
  // document, and a document smaller on one axis has the canvas re-centre it
  // on that axis (recentre(horizontal, delta)).
  void scrollWheel(double dx, double dy, const std::function<void(bool horizontal, double delta)>& recentre);

  // Told whenever the origin changes.
  std::function<void()> changed;

 private:
  VtSize frame_;
  VtSize document_;
  VtPoint origin_;
};
