#include "apps/vistrel/core/canvas/VtPlacedAnnotations.h"

#include "apps/vistrel/db/VtDBManager.h"

#include <cmath>

namespace {
template <class T>
void moveLastKept(std::vector<T>& from, std::vector<T>& to, std::size_t keep) {
  if (from.size() <= keep) return;
  to.push_back(std::move(from.back()));
  from.pop_back();
}
}  // namespace

void VtRectHistory::setCurrentSize(VtSize s) {
  if (rects_.empty()) rects_.push_back({});
  rects_.back().width = s.width;
  rects_.back().height = s.height;
}
void VtRectHistory::replaceCurrent(const VtRect& r) {
  if (rects_.empty()) rects_.push_back(r);
  else rects_.back() = r;
}
void VtRectHistory::undo() { moveLastKept(rects_, redo_, 1); }
void VtRectHistory::redo() { moveLastKept(redo_, rects_, 0); }
void VtTextHistory::undo() { moveLastKept(texts_, redo_, 1); }
void VtTextHistory::redo() { moveLastKept(redo_, texts_, 0); }

// ---- stamps ----

void AnnotationStampObject::setOriginalStampRect(const VtRect& r) {
  original_ = r;
  rects_.add(r);
}

void AnnotationStampObject::initStampData(int32_t recordID, VtDBManager& db,
                                          const std::function<std::string(const std::string&)>& expand) {
  const int type = db.fieldStampType(recordID);
  if (type != 0) {
    const std::string text = db.fielStampTextContents(recordID);
    text_ = expand ? expand(text) : text;
    VtFont f = db.fieldStampTextFont(recordID);
    // The catalogue's size, whole points.
    f.size = std::isfinite(f.size) ? std::trunc(f.size) : 0;
    font_ = f;
    VtColor c = db.fieldStampTextColor(recordID);
    c.alpha = 1;
    textColour_ = c;
  } else {
    setStampImage(db.fieldStampImagePath(recordID));
  }
  type_ = type;
  index_ = db.fieldStampTableStampIndex(recordID);
}

bool AnnotationStampObject::setStampImage(const std::string& path) {
  imagePath_ = path;
  image_.reset();
  const VtRect r = rects_.current();
  double w = 0, h = 0;
  suite::imageio::Error error;
  if (auto source = suite::imageio::ImageSource::open(path, &error)) {
    const auto props = source->properties(0);
    auto pixels = props ? source->image(0) : std::nullopt;
    if (pixels && pixels->width > 0 && pixels->height > 0) {
      // The picture's own size in points, at its stated resolution.
      auto points = [](int px, const std::optional<double>& dpi) {
        const double d = dpi && *dpi >= 1 ? *dpi : kPointsPerInch;
        return px * kPointsPerInch / d;
      };
      w = points(pixels->width, props->dpiWidth);
      h = points(pixels->height, props->dpiHeight);
      image_ = std::make_shared<const suite::imageio::Bitmap>(std::move(*pixels));
    }
  }
  rects_.replaceCurrent({r.x - w / 2, r.y - h / 2, w, h});
  return image_ != nullptr;
}

void AnnotationStampObject::setStampImageData(const std::string& path, std::shared_ptr<const suite::imageio::Bitmap> image) {
  imagePath_ = path;
  image_ = std::move(image);
}

// ---- sticky notes ----

void AnnotationStickyNoteObject::setOriginalStickyNoteRect(const VtRect& r) {
  original_ = r;
  rects_.add(r);
}

void AnnotationStickyNoteObject::undoStep(int code) {
  if (code == 13) noteContentUndoProcess();
  else stickyNotePositionSizeUndoProcess();
}

void AnnotationStickyNoteObject::redoStep(int code) {
  if (code == 13) noteContentRedoProcess();
  else stickyNotePositionSizeRedoProcess();
}

void AnnotationStickyNoteObject::emptyRedoHistory() {
  rects_.emptyRedo();
  texts_.emptyRedo();
}

// ---- texts ----

void AnnotationTextObject::undoStep(int code) {
  textObjRectUndoProcess();
  if (code == 18) textContentUndoProcess();
}

void AnnotationTextObject::redoStep(int code) {
  textObjRectRedoProcess();
  if (code == 18) textContentRedoProcess();
}
