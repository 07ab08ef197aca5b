// The drawn kinds of objects on the canvas: eraser strokes, freehand and
// straight lines, highlights, and the rule they share for the canvas's
// orientation when they were made (flips and a quarter-turn code). Geometry
// is in image units (canvas units divided by the zoom), y upward. Each keeps
// its own history (positions, ends, rectangles) whose last entry is current,
// and steps it through the canvas's history interface.
#pragma once

#include "apps/vistrel/core/canvas/VtCanvasObject.h"

#include <vector>

// The quarter-turn code of an angle: 90 or -270 gives 1, -90 or 270 gives 2,
// 180 or -180 gives 3, anything else 0.
int vtQuarterTurnCode(float angle);

// What every oriented object records of the canvas when it is made.
class VtOrientedObject : public VtCanvasObject {
 public:
  int flipH() const { return flipH_; }
  void setFlipH(int f) { flipH_ = f; }
  int flipV() const { return flipV_; }
  void setFlipV(int f) { flipV_ = f; }
  void setRotation(float angle) { rotation_ = angle; }
  // The quarter-turn code of the stored angle.
  int rotation() const { return vtQuarterTurnCode(rotation_); }
  float rotationAngle() const { return rotation_; }

 private:
  int flipH_ = 0, flipV_ = 0;
  float rotation_ = 0;
};

class EraserObject : public VtOrientedObject {
 public:
  void setOnePointToEraseList(VtPoint p) { eraser_.push_back(p); }
  VtPoint onePointFromEraseList(int index) const;
  int eraserCount() const { return static_cast<int>(eraser_.size()); }
  const std::vector<VtPoint>& eraser() const { return eraser_; }
  VtColor eraserColor() const { return colour_; }
  void setEraserColor(const VtColor& c) { colour_ = c; }
  std::optional<VtColor> colourForPanel() const override { return colour_; }

 private:
  std::vector<VtPoint> eraser_;
  VtColor colour_ = kVtWhite;
};

// A freehand line or a straight line (the canvas list holding it says which).
class AnnotationLineObject : public VtOrientedObject {
 public:
  static constexpr float kDefaultWidth = 3.0f;
  // ---- freehand ----
  void addPointToLineObject(VtPoint p) { linePointList_.push_back(p); }
  int pointListCount() const { return static_cast<int>(linePointList_.size()); }
  VtPoint pointOfLineObject(int index) const;
  void updatePointOfLineObject(VtPoint p, int index);
  const std::vector<VtPoint>& linePointList() const { return linePointList_; }
  // (0, 0) appends the unmoved position (smallest x, smallest y of the
  // points); any other offset the last position moved by it.
  void markObjectPosition(float dx, float dy);
  float deltaX() const;
  float deltaY() const;
  VtRect linePointObjectRectangle() const;
  // Axis 0 x, 1 y; extreme 0 smallest, 1 largest, other the first point's.
  float correctValue(int axis, int extreme) const;
  const std::vector<VtPoint>& objPositionList() const { return objPositionList_; }
  void curveLinePositionUndoProcess();
  void curveLinePositionRedoProcess();
  void emptyCurveLineRedoStack() { curveLineRedoStack_.clear(); }
  // ---- straight line ----
  void addPointToSLineObject(VtPoint p, int startEnd);
  void updateEndPointOfline(VtPoint p);
  void reSetStartAndEndPoint();
  VtPoint pointOfSLineObject(int which) const;
  std::vector<VtPoint> slinePointList() const;
  void SLinePositionUndoProcess();
  void SLinePositionRedoProcess();
  void emptySLineRedoStack();
  // ---- both ----
  VtColor lineColor() const { return colour_; }
  void setLineColor(const VtColor& c) { colour_ = c; }
  float objLineWidth() const { return width_; }
  void setObjLineWidth(float w) { width_ = w; }
  std::optional<VtColor> colourForPanel() const override { return colour_; }
  // Step codes 8 (freehand moved) and 10 (straight line moved).
  void undoStep(int code) override;
  void redoStep(int code) override;
  void emptyRedoHistory() override;

 private:
  std::vector<VtPoint> linePointList_, objPositionList_, curveLineRedoStack_;
  std::vector<VtPoint> startPointList_, endPointList_, startPointRedoList_, endPointRedoList_;
  VtColor colour_ = kVtRed;
  float width_ = kDefaultWidth;
};

class AnnotationHighlightTool : public VtOrientedObject {
 public:
  void setOriginalObjectRect(const VtRect& r);
  VtRect originalObjectRect() const { return original_; }
  void addRectToObjectRectList(const VtRect& r) { rects_.push_back(r); }
  VtRect currentObjectRect() const { return rects_.empty() ? VtRect{} : rects_.back(); }
  void highlighterPositionSizeUndoProcess();
  void highlighterPositionSizeRedoProcess();
  void emptyHighlighterRedoStack() { redo_.clear(); }
  VtColor highlightColor() const { return colour_; }
  void setHighlightColor(const VtColor& c) { colour_ = c; }
  std::optional<VtColor> colourForPanel() const override { return colour_; }
  void undoStep(int) override { highlighterPositionSizeUndoProcess(); }
  void redoStep(int) override { highlighterPositionSizeRedoProcess(); }
  void emptyRedoHistory() override { emptyHighlighterRedoStack(); }

 private:
  VtRect original_;
  std::vector<VtRect> rects_, redo_;
  VtColor colour_ = kVtGreen;
};
