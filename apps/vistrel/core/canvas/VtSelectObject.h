// A rectangle selection of the page: its pixels in a JPEG of their own, its
// positions as it is moved, its own colour statuses, toolbar values (turns,
// flips, inversion, noise removal) and the canvas's orientation when made.
#pragma once

#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"
#include "platform/imageio/ImageIO.h"

#include <memory>
#include <string>
#include <vector>

class SelectObject : public VtSelectionObject {
 public:
  // The selection's default status differs from the page's in its noise reduction.
  static VtImageProcessStatus defaultStatus();

  SelectObject();
  const std::string& imagePath() const { return imagePath_; }
  void setImagePath(const std::string& path) { imagePath_ = path; }
  VtRect originalObjectRect() const { return objectRect_; }
  void setOriginalObjectRect(const VtRect& r) { objectRect_ = r; }
  void markNewPosition(VtPoint p) { objectPath_.push_back(p); }
  VtPoint lastMarkedPosition() const { return objectPath_.empty() ? VtPoint{} : objectPath_.back(); }
  int moveSelectionCount() const { return std::max(0, static_cast<int>(objectPath_.size()) - 1); }
  void selectObjUndoProcess();
  void selectObjRedoProcess();
  void emptySelectObjRedoList() { redoPath_.clear(); }
  int flipH() const { return flipH_; }
  void setFlipH(int f) { flipH_ = f; }
  int flipV() const { return flipV_; }
  void setFlipV(int f) { flipV_ = f; }
  void setRotation(float angle) { rotation_ = angle; }
  int rotation() const { return vtQuarterTurnCode(rotation_); }
  // The selection's own values.
  VtPageAdjustments ownAdjustments() const { return own_; }
  int vtSVRotationAngle() const { return own_.rotation; }
  // Where it lies now: the last position with the recorded size, turned
  // about its centre when its own rotation is a quarter turn.
  VtRect rotateAndFlipRect() const;
  // Its pixels through its own chain (empty when its file cannot be read).
  suite::imageio::Bitmap processedImage() const;
  // The same, made again only when its values changed.
  std::shared_ptr<const suite::imageio::Bitmap> cachedProcessedImage() const;

  // ---- the canvas's interface ----
  void setFilterValues(const VtImageProcessStatus& status) override;
  VtImageProcessStatus filterValuesForUndo() override;
  VtImageProcessStatus filterValuesForRedo() override;
  void setCurrentFilterValues(const VtImageProcessStatus& status) override { own_.status = status.sanitized(); }
  void processCommand(int code) override;
  void undoStep(int) override { selectObjUndoProcess(); }
  void redoStep(int) override { selectObjRedoProcess(); }
  void emptyRedoHistory() override { emptySelectObjRedoList(); }

 private:
  VtRect objectRect_;
  std::vector<VtPoint> objectPath_, redoPath_;
  std::vector<VtImageProcessStatus> undoStatuses_, redoStatuses_;
  int flipH_ = 0, flipV_ = 0;
  float rotation_ = 0;
  VtPageAdjustments own_;
  std::string imagePath_;
  mutable std::shared_ptr<const suite::imageio::Bitmap> cache_;
  mutable VtPageAdjustments cachedFor_;
};
