/*
 * Keeps the geometry of freehand strokes, straight lines and highlights, and steps their positions
 * back and forth. The last entry of a position list is the present one; undo moves it to a redo
 * list and redo moves it back. Moving a stroke leaves its points alone: the difference between its
 * last and first positions is added to its bounds. A straight line has separate start and end
 * lists that must step together. Recording a new position does not clear the redo lists;
 * emptyRedoHistory does that for lines.
 */
#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"

#include <algorithm>

namespace {
// Does nothing on an empty list, so a step too many is harmless.
template <class T>
void moveLast(std::vector<T>& from, std::vector<T>& to) {
  if (from.empty()) return;
  to.push_back(from.back());
  from.pop_back();
}
}  // namespace

// The comparison is exact: 90 and -270 give 1, but 450 or 89.9 gives 0.
int vtQuarterTurnCode(float angle) {
  if (angle == 90.0f || angle == -270.0f) return 1;
  if (angle == -90.0f || angle == 270.0f) return 2;
  if (angle == 180.0f || angle == -180.0f) return 3;
  return 0;
}

VtPoint EraserObject::onePointFromEraseList(int index) const {
  return index >= 0 && index < eraserCount() ? eraser_[static_cast<std::size_t>(index)] : VtPoint{};
}

// ---- freehand ----

VtPoint AnnotationLineObject::pointOfLineObject(int index) const {
  return index >= 0 && index < pointListCount() ? linePointList_[static_cast<std::size_t>(index)] : VtPoint{};
}

void AnnotationLineObject::updatePointOfLineObject(VtPoint p, int index) {
  if (index >= 0 && index < pointListCount()) linePointList_[static_cast<std::size_t>(index)] = p;
}

void AnnotationLineObject::markObjectPosition(float dx, float dy) {
  // A zero move records the stroke's unmoved corner, the base for later moves. With the corner at
  // (10, 20), a move by (5, 0) then adds (15, 20), and deltaX answers 5.
  if (dx == 0 && dy == 0) {
    objPositionList_.push_back({correctValue(0, 0), correctValue(1, 0)});
    return;
  }
  const VtPoint last = objPositionList_.empty() ? VtPoint{} : objPositionList_.back();
  objPositionList_.push_back({last.x + dx, last.y + dy});
}

float AnnotationLineObject::deltaX() const {
  return objPositionList_.size() < 2 ? 0 : objPositionList_.back().x - objPositionList_.front().x;
}

float AnnotationLineObject::deltaY() const {
  return objPositionList_.size() < 2 ? 0 : objPositionList_.back().y - objPositionList_.front().y;
}

float AnnotationLineObject::correctValue(int axis, int extreme) const {
  if ((axis != 0 && axis != 1) || linePointList_.empty()) return 0;
  auto value = [axis](const VtPoint& p) { return axis == 0 ? p.x : p.y; };
  // Extreme 0 asks for the smallest value and 1 for the largest; any other gives the first
  // point's.
  if (extreme != 0 && extreme != 1) return value(linePointList_.front());
  float v = value(linePointList_.front());
  for (const VtPoint& p : linePointList_) v = extreme == 0 ? std::min(v, value(p)) : std::max(v, value(p));
  return v;
}

VtRect AnnotationLineObject::linePointObjectRectangle() const {
  if (linePointList_.empty()) return {};
  // Points from x 10 to 40, moved by 5, give a left edge of 15 and a width of 30.
  const float x0 = correctValue(0, 0), y0 = correctValue(1, 0);
  return {x0 + deltaX(), y0 + deltaY(), correctValue(0, 1) - x0, correctValue(1, 1) - y0};
}

void AnnotationLineObject::curveLinePositionUndoProcess() { moveLast(objPositionList_, curveLineRedoStack_); }
void AnnotationLineObject::curveLinePositionRedoProcess() { moveLast(curveLineRedoStack_, objPositionList_); }

// ---- straight line ----

void AnnotationLineObject::addPointToSLineObject(VtPoint p, int startEnd) {
  if (startEnd == 0) startPointList_.push_back(p);
  else if (startEnd == 1) endPointList_.push_back(p);
}

void AnnotationLineObject::updateEndPointOfline(VtPoint p) {
  // Replaces the last end, so repeated updates do not lengthen the history.
  if (endPointList_.empty()) endPointList_.push_back(p);
  else endPointList_.back() = p;
}

void AnnotationLineObject::reSetStartAndEndPoint() {
  if (startPointList_.empty() || endPointList_.empty()) return;
  // Makes the left point the start; equal x values stay as they are.
  if (startPointList_.back().x > endPointList_.back().x) std::swap(startPointList_.back(), endPointList_.back());
}

VtPoint AnnotationLineObject::pointOfSLineObject(int which) const {
  if (startPointList_.empty() || endPointList_.empty()) return {};
  const std::size_t at = startPointList_.size() - 1;
  if (which == 0) return startPointList_[at];
  // While a new start has no end yet, the end list is shorter and an empty point is returned.
  if (which == 1) return at < endPointList_.size() ? endPointList_[at] : VtPoint{};
  return {};
}

std::vector<VtPoint> AnnotationLineObject::slinePointList() const { return {pointOfSLineObject(0), pointOfSLineObject(1)}; }

void AnnotationLineObject::SLinePositionUndoProcess() {
  // One pair must remain, or the line would have no position.
  if (startPointList_.size() < 2 || endPointList_.size() < 2) return;
  moveLast(startPointList_, startPointRedoList_);
  moveLast(endPointList_, endPointRedoList_);
}

void AnnotationLineObject::SLinePositionRedoProcess() {
  if (startPointRedoList_.empty() || endPointRedoList_.empty()) return;
  moveLast(startPointRedoList_, startPointList_);
  moveLast(endPointRedoList_, endPointList_);
}

void AnnotationLineObject::emptySLineRedoStack() {
  startPointRedoList_.clear();
  endPointRedoList_.clear();
}

void AnnotationLineObject::undoStep(int code) {
  // Code 8 steps a freehand stroke, 10 a straight line; others do nothing.
  if (code == 8) curveLinePositionUndoProcess();
  else if (code == 10) SLinePositionUndoProcess();
}

void AnnotationLineObject::redoStep(int code) {
  if (code == 8) curveLinePositionRedoProcess();
  else if (code == 10) SLinePositionRedoProcess();
}

void AnnotationLineObject::emptyRedoHistory() {
  emptyCurveLineRedoStack();
  emptySLineRedoStack();
}

// ---- highlight ----

void AnnotationHighlightTool::setOriginalObjectRect(const VtRect& r) {
  // The rectangle is also the first history entry, which undo never removes.
  original_ = r;
  rects_.push_back(r);
}

void AnnotationHighlightTool::highlighterPositionSizeUndoProcess() {
  if (rects_.size() > 1) moveLast(rects_, redo_);
}
void AnnotationHighlightTool::highlighterPositionSizeRedoProcess() { moveLast(redo_, rects_); }
