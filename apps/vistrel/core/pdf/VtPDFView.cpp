#include "apps/vistrel/core/pdf/VtPDFView.h"

#include "platform/ui/Alert.h"

#include <algorithm>
#include <cmath>

namespace pdf = suite::pdf;

namespace {
constexpr pdf::Color kRed{1, 0, 0}, kBlack{0, 0, 0}, kYellow{1, 1, 0};
bool isZero(VtPDFPoint p) { return p.x == 0 && p.y == 0; }
}  // namespace

VtPDFView::VtPDFView() {
  auto& center = suite::ui::NotificationCenter::workspaceCenter();
  auto ours = [this](const void* sender) {
    for (const auto& p : panels_)
      if (p.get() == sender) return true;
    return false;
  };
  observers_.emplace_back(center, center.addObserver(kVtAddTextAnnotationFinished, nullptr,
                                                     [this, ours](const suite::ui::Notification& n) {
                                                       if (ours(n.object))
                                                         setTextAnnotationValues(
                                                             static_cast<int>(n.userInfo.integer("selectIndex", -1)));
                                                     }));
  observers_.emplace_back(center, center.addObserver(kVtAnnotationSettingDialogSelected, nullptr,
                                                     [this, ours](const suite::ui::Notification& n) {
                                                       if (ours(n.object))
                                                         annotationSettingDialogSelected(
                                                             static_cast<int>(n.userInfo.integer("selectIndex", -1)));
                                                     }));
}

VtPDFView::~VtPDFView() { observers_.clear(); }

// ---- document, pages, geometry ----

void VtPDFView::setDocument(std::shared_ptr<Document> document) {
  const bool same = document && document == document_;
  document_ = std::move(document);
  if (!same) {
    currentPage_ = 0;
    history_.assign(1, 0);
    historyAt_ = 0;
    active_.reset();
    cropSelection_.reset();
    ocrSelection_.reset();
    scroll_ = {};
  } else if (!document_->validPage(currentPage_)) {
    currentPage_ = std::max(0, document_->pageCount() - 1);
  }
  needRefresh_ = true;
  relayout();
}

void VtPDFView::goToPage(int index) {
  if (!document_ || !document_->validPage(index)) return;
  if (index != currentPage_) {
    history_.resize(historyAt_ + 1);
    history_.push_back(index);
    historyAt_ = history_.size() - 1;
  }
  scroll_ = {};
  showPage(index);
}

void VtPDFView::showPage(int page) {
  const bool changed = page != currentPage_;
  currentPage_ = page;
  needRefresh_ = true;
  relayout();
  if (changed && pageChanged) pageChanged(page);
}

void VtPDFView::goToNextPage() { goToPage(currentPage_ + 1); }
void VtPDFView::goToPreviousPage() { goToPage(currentPage_ - 1); }

void VtPDFView::goBack() {
  if (!document_ || historyAt_ == 0 || historyAt_ >= history_.size()) return;
  const int page = history_[--historyAt_];
  if (!document_->validPage(page)) return;
  showPage(page);
}

void VtPDFView::goForward() {
  if (!document_ || historyAt_ + 1 >= history_.size()) return;
  const int page = history_[++historyAt_];
  if (!document_->validPage(page)) return;
  showPage(page);
}

void VtPDFView::setScaleFactor(double scale) {
  if (!std::isfinite(scale)) return;
  scale_ = std::clamp(scale, kSmallestScale, kLargestScale);
  scrollTo(scroll_);
  relayout();
}

void VtPDFView::setAreaSize(double width, double height) {
  areaWidth_ = std::max(0.0, width);
  areaHeight_ = std::max(0.0, height);
  scrollTo(scroll_);
  relayout();
}

VtPageGeometry VtPDFView::geometry() const {
  VtPageGeometry g;
  g.scale = scale_;
  if (!document_ || !document_->validPage(currentPage_)) return g;
  g.box = document_->cropBox(currentPage_);
  g.rotation = document_->rotation(currentPage_);
  const double w = g.shownWidth() * scale_, h = g.shownHeight() * scale_;
  g.origin.x = w < areaWidth_ ? (areaWidth_ - w) / 2 : -scroll_.x;
  g.origin.y = h < areaHeight_ ? (areaHeight_ - h) / 2 : -scroll_.y;
  return g;
}

double VtPDFView::documentWidth() const {
  const VtPageGeometry g = geometry();
  return std::max(areaWidth_, g.shownWidth() * scale_);
}

double VtPDFView::documentHeight() const {
  const VtPageGeometry g = geometry();
  return std::max(areaHeight_, g.shownHeight() * scale_);
}

void VtPDFView::scrollTo(VtPDFPoint origin) {
  const double maxX = std::max(0.0, documentWidth() - areaWidth_), maxY = std::max(0.0, documentHeight() - areaHeight_);
  scroll_ = {std::clamp(std::isfinite(origin.x) ? origin.x : 0.0, 0.0, maxX),
             std::clamp(std::isfinite(origin.y) ? origin.y : 0.0, 0.0, maxY)};
}

void VtPDFView::relayout() {
  if (layoutChanged) layoutChanged();
  display();
}

void VtPDFView::display() {
  if (needsDisplay) needsDisplay();
}

void VtPDFView::displayPageRect(const VtPDFRect& pageRect) {
  const VtPDFRect r = RectPlusScale(geometry().toView(pageRect), scale_);
  if (needsDisplayInRect) needsDisplayInRect(r);
  else display();
}

void VtPDFView::showCursor(VtPDFCursor c) {
  if (setCursor) setCursor(c);
}

void VtPDFView::changed() {
  if (setThePDFChanged) setThePDFChanged(true);
}

std::optional<pdf::AnnotationInfo> VtPDFView::info(AnnotationId id) const {
  if (!document_) return std::nullopt;
  return document_->annotation(currentPage_, id);
}

// ---- tools ----

void VtPDFView::setAnnotationType(int tool) {
  annotationType_ = tool;
  removeCropSelection();
  setActiveAnnotation(std::nullopt);
}

void VtPDFView::setAddOnceFlag(int tool) {
  setAnnotationType(tool);
  if (tool != kVtPDFToolOnce) removeOCRSelection();
}

void VtPDFView::setActiveAnnotation(std::optional<AnnotationId> id) {
  active_ = id;
  display();
}

// ---- the mouse ----

void VtPDFView::hitTest(VtPDFPoint p) {
  hit_.reset();
  rebuildNoteList();
  const auto list = document_->annotations(currentPage_);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->kind == pdf::AnnotationKind::popup) continue;
    if (it->rect.empty() || !it->rect.contains(p.x, p.y)) continue;
    hit_ = it->id;
    clickDelta_ = {p.x - it->rect.x, p.y - it->rect.y};
    break;
  }
  textAnnoIndex_ = -1;
  if (hit_)
    for (std::size_t i = 0; i < notes_.size(); ++i)
      if (notes_[i] == *hit_) textAnnoIndex_ = static_cast<int>(i);
}

void VtPDFView::mouseDown(VtPDFPoint view, int clickCount) {
  annotationBorderRect_ = {};
  const VtPageGeometry g = geometry();
  mouseDownPoint_ = g.toPage(view);
  oldClipViewPoint_ = scroll_;
  mouseDownLoc_ = view;
  mouseDragPoint_ = {};
  if (!document_ || !document_->validPage(currentPage_) ||
      !document_->mediaBox(currentPage_).contains(mouseDownPoint_.x, mouseDownPoint_.y)) {
    mouseDownLocInCurrentPage_ = false;
    return;
  }
  mouseDownLocInCurrentPage_ = true;
  hitTest(mouseDownPoint_);
  if (annotationType_ == kVtPDFToolHand) return;
  if (annotationType_ == kVtPDFToolCrop) {
    if (hit_ && hit_ == cropSelection_) cropPDFSelection();
    removeCropSelection();
    return;
  }
  setTextAnnoSettingColor(textAnnoIndex_);
  setActiveAnnotation(hit_);
  if (clickCount >= 2 && hit_) updateAnnotationAttributes();
  if (active_) {
    if (const auto a = info(*active_)) {
      mouseDownInAnnotation_ = true;
      wasBounds_ = a->rect;
      resizing_ = resizeHandle(wasBounds_, g.rotation).contains(mouseDownPoint_.x, mouseDownPoint_.y);
    }
    return;
  }
  removeOCRSelection();
  if (annotationType_ == kVtPDFToolFreeText || annotationType_ == kVtPDFToolNote) addCustomAnnotation(mouseDownPoint_);
}

void VtPDFView::mouseDragged(VtPDFPoint view) {
  if (!document_ || !document_->validPage(currentPage_)) return;
  const VtPageGeometry g = geometry();
  const VtPDFPoint p = g.toPage(view);
  const VtPDFRect media = document_->mediaBox(currentPage_);
  mouseDragPoint_ = {std::clamp(p.x, media.x, media.x + media.width), std::clamp(p.y, media.y, media.y + media.height)};
  dragging_ = true;
  if (annotationType_ == kVtPDFToolHand) {
    dragForMove(view);
    display();
    return;
  }
  if (mouseDownInAnnotation_ && active_) {
    mouseDragPoint_ = {};
    const auto a = info(*active_);
    if (!a) return;
    const VtPDFRect old = a->rect;
    VtPDFRect next;
    if (resizing_) {
      const VtPDFPoint d = g.toPage(mouseDownLoc_);
      next = resizedRect(wasBounds_, p.x - d.x, p.y - d.y, g.rotation);
    } else if (g.box.contains(p.x, p.y)) {
      next = {std::round(p.x - clickDelta_.x), std::round(p.y - clickDelta_.y), old.width, old.height};
    } else {
      next = wasBounds_;
    }
    if (document_->setAnnotationRect(currentPage_, *active_, next)) {
      changed();
      annotationChanged(*active_);
      if (a->kind == pdf::AnnotationKind::text) rePositionSettingWindow();
    }
    displayPageRect(vtUnionRect(old, next));
    return;
  }
  // The rubber band follows the drag (it is drawn with the page).
  drawPage();
  display();
}

void VtPDFView::mouseUp(VtPDFPoint) {
  dragging_ = false;
  if (annotationType_ == kVtPDFToolCrop || annotationType_ == kVtPDFToolCircle || annotationType_ == kVtPDFToolOnce) {
    addCustomAnnotation(mouseDownPoint_);
    display();
  } else if (annotationType_ == kVtPDFToolHand) {
    display();
    showCursor(VtPDFCursor::openHand);
  }
  if (mouseDownInAnnotation_) mouseDownInAnnotation_ = false;
}

void VtPDFView::mouseEntered() {
  if (annotationType_ == kVtPDFToolHand) showCursor(VtPDFCursor::openHand);
}

void VtPDFView::mouseExited() { showCursor(VtPDFCursor::arrow); }

void VtPDFView::dragForMove(VtPDFPoint view) {
  showCursor(VtPDFCursor::openHand);
  // The page follows the mouse: the press point, where the view now shows
  // it, goes back under the mouse.
  const VtPDFPoint pressed = geometry().toView(mouseDownPoint_);
  const double dx = pressed.x - view.x, dy = pressed.y - view.y;
  const double fw = areaWidth_, fh = areaHeight_, dw = documentWidth(), dh = documentHeight();
  VtPDFPoint next = scroll_;
  if (!(fw > dw)) next.x = std::clamp(scroll_.x + dx, 0.0, dw - fw);
  if (!(fh > dh)) next.y = std::clamp(scroll_.y + dy, 0.0, dh - fh);
  scrollTo(next);
  relayout();
}

void VtPDFView::annotationChanged(AnnotationId id) {
  const auto a = info(id);
  if (!a) return;
  const VtPDFRect& r = a->rect;
  if (a->kind == pdf::AnnotationKind::line) {
    const double i = a->borderWidth > 0 ? std::ceil(a->borderWidth * 2.2) : 1.0;
    document_->setLineEnds(currentPage_, id, r.x + i, r.y + i, r.x + r.width - i, r.y + r.height - i);
  } else if (a->kind == pdf::AnnotationKind::markup) {
    document_->setQuadPoints(currentPage_, id,
                             {r.x, r.y + r.height, r.x + r.width, r.y + r.height, r.x, r.y, r.x + r.width, r.y});
  }
}

VtPDFRect VtPDFView::resizeHandle(const VtPDFRect& b, int rotation) {
  const double s = kResizeHandleSide;
  VtPDFRect h;
  switch (rotation) {
    case 90: h = {b.x + b.width - s, b.y + b.height - s, s, s}; break;
    case 180: h = {b.x, b.y + b.height - s, s, s}; break;
    case 270: h = {b.x, b.y, s, s}; break;
    default: h = {b.x + b.width - s, b.y, s, s}; break;
  }
  return vtIntegralRect(h);
}

VtPDFRect VtPDFView::resizedRect(const VtPDFRect& w, double dx, double dy, int rotation) {
  VtPDFRect r;
  switch (rotation) {
    case 90: r = {w.x, w.y, w.width + dx, w.height + dy}; break;
    case 180: r = {w.x + dx, w.y, w.width - dx, w.height + dy}; break;
    case 270: r = {w.x + dx, w.y + dy, w.width - dx, w.height - dy}; break;
    default: r = {w.x, w.y + dy, w.width + dx, w.height - dy}; break;
  }
  return vtIntegralRect(r);
}

// ---- creating, cropping, editing, deleting ----

void VtPDFView::addCustomAnnotation(VtPDFPoint p) {
  if (!document_) return;
  const int tool = annotationType_;
  pdf::NewAnnotation spec;
  if (tool == kVtPDFToolCrop || tool == kVtPDFToolCircle || tool == kVtPDFToolOnce) {
    const VtPDFRect band = annotationBorderRect_;
    mouseDownPoint_ = {};
    mouseDragPoint_ = {};
    annotationBorderRect_ = {};
    if (band == VtPDFRect{}) return;
    if (tool == kVtPDFToolOnce) {
      // The rubber band of the tool that creates nothing becomes the area to recognise.
      setOCRSelection(band);
      return;
    }
    spec = {tool == kVtPDFToolCrop ? pdf::AnnotationKind::square : pdf::AnnotationKind::circle, band,
            tool == kVtPDFToolCrop ? kBlack : kRed, kAnnotationBorderWidth, ""};
  } else if (tool == kVtPDFToolFreeText) {
    spec = {pdf::AnnotationKind::freeText, {p.x, p.y, kFreeTextWidth, kFreeTextHeight}, kYellow, 0,
            kFreeTextPlaceholder};
  } else if (tool == kVtPDFToolNote) {
    const std::string date = dateDescription ? dateDescription() : std::string();
    spec = {pdf::AnnotationKind::text, {p.x, p.y, kNoteSide, kNoteSide}, kYellow, 0,
            (userName ? userName() : std::string()) + " " + date.substr(0, kNoteDateLength) + "\n"};
  } else {
    return;
  }
  const AnnotationId id = document_->addAnnotation(currentPage_, spec);
  if (id == 0) return;
  if (tool == kVtPDFToolCrop) {
    cropSelection_ = id;
    cropCursor_ = true;
    showCursor(VtPDFCursor::crop);
  }
  if (tool == kVtPDFToolNote) needRefresh_ = true;
  changed();
  display();
}

VtPDFRect VtPDFView::cropSelectionAnnotationRect() const {
  if (!cropSelection_) return {};
  if (const auto a = info(*cropSelection_)) return a->rect;
  return {};
}

void VtPDFView::removeCropSelection() {
  if (cropCursor_) {
    cropCursor_ = false;
    showCursor(VtPDFCursor::arrow);
  }
  if (!cropSelection_) return;
  if (document_) {
    const int page = document_->pageOfAnnotation(*cropSelection_);
    if (page >= 0) document_->removeAnnotation(page, *cropSelection_);
  }
  if (active_ == cropSelection_) active_.reset();
  cropSelection_.reset();
  display();
}

void VtPDFView::cropPDFSelection() {
  const double previous = scale_;
  setScaleFactor(1.0);
  const VtPDFRect area = cropSelectionAnnotationRect();
  removeCropSelection();
  if (setCroppedPDF && !area.empty()) setCroppedPDF(area, previous);
}

void VtPDFView::setOCRSelection(const VtPDFRect& rect) {
  if (rect.empty()) return;
  ocrSelection_ = rect;
  ocrSelectionPage_ = currentPage_;
  display();
}

void VtPDFView::removeOCRSelection() {
  if (!ocrSelection_) return;
  ocrSelection_.reset();
  ocrSelectionPage_ = -1;
  display();
}

void VtPDFView::updateAnnotationAttributes() {
  if (!active_) return;
  const auto a = info(*active_);
  if (!a) return;
  switch (a->kind) {
    case pdf::AnnotationKind::freeText:
      if (runSetValueWindow) runSetValueWindow(a->contents);
      break;
    case pdf::AnnotationKind::link:
      if (runSetValueWindow) runSetValueWindow(a->uri);
      break;
    case pdf::AnnotationKind::textField:
      if (runSetValueWindow) runSetValueWindow(a->fieldValue);
      break;
    case pdf::AnnotationKind::text:
      if (needRefresh_) drawPage();
      if (textAnnoIndex_ >= 0 && textAnnoIndex_ < static_cast<int>(panels_.size())) {
        VtAddTextAnnoController& panel = *panels_[static_cast<std::size_t>(textAnnoIndex_)];
        if (!panel.isPanelShown()) panel.showAnnoSettingPanel();
        rePositionSettingWindow();
        setTextAnnoSettingColor(textAnnoIndex_);
      }
      break;
    default:
      break;
  }
}

void VtPDFView::setAnnotationValueFromSetWindow(bool ok, const std::string& value) {
  const auto a = active_ ? info(*active_) : std::nullopt;
  if (a && ok && a->kind != pdf::AnnotationKind::text) {
    bool done = false;
    if (a->kind == pdf::AnnotationKind::freeText) done = document_->setContents(currentPage_, a->id, value);
    else if (a->kind == pdf::AnnotationKind::link) done = document_->setLinkURI(currentPage_, a->id, value);
    else if (a->kind == pdf::AnnotationKind::textField) done = document_->setFieldValue(currentPage_, a->id, value);
    if (done) changed();
  }
  display();
}

bool VtPDFView::keyDown(char32_t character) {
  if (character != kDeleteCharacter && character != kForwardDeleteCharacter) return false;
  deleteSelected();
  return true;
}

void VtPDFView::deleteSelected() {
  if (!active_ || !document_) return;
  const AnnotationId id = *active_;
  const auto note = std::find(notes_.begin(), notes_.end(), id);
  if (note != notes_.end()) {
    const auto index = static_cast<std::size_t>(note - notes_.begin());
    if (index < panels_.size()) {
      panels_[index]->actuallyCloseAnnoSettingPanel();
      panels_.erase(panels_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    notes_.erase(note);
    if (panelsChanged) panelsChanged();
  }
  const int page = document_->pageOfAnnotation(id);
  if (page >= 0 && document_->removeAnnotation(page, id)) changed();
  if (cropSelection_ == id) cropSelection_.reset();
  active_.reset();
  textAnnoIndex_ = -1;
  needRefresh_ = true;
  display();
}

bool VtPDFView::validateMenuItem(const std::string& action) const {
  if (action == "selectAll:" || action == "delete:") return false;
  // The view keeps no text selection of its own.
  if (action == "copy:") return false;
  return true;
}

// ---- rotation and zoom ----

void VtPDFView::setRotateStates(int direction) {
  if (!document_) return;
  const int count = document_->pageCount();
  bool everyPage = true;
  if (count > 1) {
    const int answer = askRotation ? askRotation()
                                   : suite::ui::runAlertPanel(" ", "RotationMsg", "RotationDocumentButton",
                                                              "RotationCancelButton", "RotationCurrentPageButton");
    if (answer == suite::ui::NSAlertAlternateReturn) return;
    everyPage = answer == suite::ui::NSAlertDefaultReturn;
  }
  const int step = direction ? 90 : -90;
  auto turn = [&](int page) {
    rotateState_ = ((document_->rotation(page) + step) % 360 + 360) % 360;
    document_->setRotation(page, rotateState_);
  };
  if (everyPage)
    for (int i = 0; i < count; ++i) turn(i);
  else
    turn(currentPage_);
  setDocument(document_);
  const double scale = scale_;
  setScaleFactor(scale + kZoomRelayoutStep);
  setScaleFactor(scale);
  display();
  changed();
  suite::plist::Dict info;
  info.set("updateType", 1);
  info.set("wholePage", everyPage ? 1 : -1);
  suite::ui::NotificationCenter::workspaceCenter().post(kVtNavbarUpdateThumbnailNotification, this, std::move(info));
}

void VtPDFView::zoomIn() {
  setScaleFactor(scale_ * kZoomStepFactor);
  adjustSliderPosition(scale_);
}

void VtPDFView::zoomOut() {
  setScaleFactor(scale_ / kZoomStepFactor);
  adjustSliderPosition(scale_);
}

void VtPDFView::adjustToFitWindow() {
  const double shown = geometry().shownHeight() * scale_;
  if (shown > 0 && areaHeight_ > 0) setScaleFactor(scale_ * areaHeight_ / shown);
  adjustSliderPosition(scale_);
}

double VtPDFView::sliderValueForScale(double s) { return s >= 1 ? s - 1 : (s - 1) * kSliderStepsBelowOne; }

void VtPDFView::adjustSliderPosition(double scale) {
  if (setZoomSliderValue) setZoomSliderValue(sliderValueForScale(scale));
}

// ---- drawing and the note panels ----

void VtPDFView::rebuildNoteList() {
  notes_.clear();
  if (!document_) return;
  for (const auto& a : document_->annotations(currentPage_))
    if (a.kind == pdf::AnnotationKind::text) notes_.push_back(a.id);
}

VtPDFView::Overlay VtPDFView::drawPage() {
  Overlay o;
  if (!document_ || !document_->validPage(currentPage_)) return o;
  const bool bandTool =
      annotationType_ == kVtPDFToolCrop || annotationType_ == kVtPDFToolCircle || annotationType_ == kVtPDFToolOnce;
  if (mouseDownLocInCurrentPage_ && bandTool && !active_ && !mouseDownInAnnotation_ && !isZero(mouseDragPoint_)) {
    const VtPDFPoint a = mouseDownPoint_, b = mouseDragPoint_;
    annotationBorderRect_ = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
    o.rubberBand = annotationBorderRect_;
    o.rubberBandOval = annotationType_ == kVtPDFToolCircle;
  }
  rebuildNoteList();
  if (active_)
    if (const auto a = info(*active_)) {
      o.selection = a->rect;
      o.handle = resizeHandle(a->rect, document_->rotation(currentPage_));
    }
  if (ocrSelection_ && ocrSelectionPage_ == currentPage_ && !o.rubberBand) o.rubberBand = ocrSelection_;
  if (needRefresh_) {
    needRefresh_ = false;
    updateTextAnnotationSetting();
  }
  return o;
}

std::unique_ptr<VtAddTextAnnoController> VtPDFView::makePanel(const std::string& text, int index) {
  return std::make_unique<VtAddTextAnnoController>(text, index);
}

void VtPDFView::updateTextAnnotationSetting() {
  std::vector<std::string> texts;
  for (AnnotationId id : notes_) texts.push_back(info(id).value_or(pdf::AnnotationInfo{}).contents);
  if (panels_.empty())
    for (std::size_t i = 0; i < texts.size(); ++i) panels_.push_back(makePanel(texts[i], static_cast<int>(i)));
  for (std::size_t i = 0; i < panels_.size();) {
    if (std::find(texts.begin(), texts.end(), panels_[i]->textContentValue()) == texts.end()) {
      panels_[i]->actuallyCloseAnnoSettingPanel();
      panels_.erase(panels_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  while (panels_.size() < texts.size()) panels_.push_back(makePanel(texts[panels_.size()], static_cast<int>(panels_.size())));
  while (panels_.size() > texts.size()) {
    panels_.back()->actuallyCloseAnnoSettingPanel();
    panels_.pop_back();
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    panels_[i]->setTextContentValue(texts[i]);
    panels_[i]->setSettingIndex(static_cast<int>(i));
  }
  if (panelsChanged) panelsChanged();
}

void VtPDFView::setTextAnnoSettingColor(int index) {
  for (std::size_t i = 0; i < panels_.size(); ++i) panels_[i]->setTextViewBackgroundColor(static_cast<int>(i) == index);
}

void VtPDFView::rePositionSettingWindow() {
  if (!active_ || textAnnoIndex_ < 0 || textAnnoIndex_ >= static_cast<int>(panels_.size())) return;
  const auto a = info(*active_);
  if (!a) return;
  const VtPDFPoint p = geometry().toView(VtPDFPoint{a->rect.x, a->rect.y});
  VtAddTextAnnoController& panel = *panels_[static_cast<std::size_t>(textAnnoIndex_)];
  panel.setAnnoSettingPanelPosition({panel.textPanelFrame().x, p.y - kNotePanelLift});
}

void VtPDFView::setTextAnnotationValues(int index) {
  if (!document_ || index < 0 || index >= static_cast<int>(notes_.size()) || index >= static_cast<int>(panels_.size()))
    return;
  const int page = document_->pageOfAnnotation(notes_[static_cast<std::size_t>(index)]);
  if (page >= 0 &&
      document_->setContents(page, notes_[static_cast<std::size_t>(index)],
                             panels_[static_cast<std::size_t>(index)]->textContentValue()))
    changed();
}

void VtPDFView::annotationSettingDialogSelected(int index) {
  if (index < 0 || index >= static_cast<int>(notes_.size())) return;
  setTextAnnoSettingColor(index);
  textAnnoIndex_ = index;
  setActiveAnnotation(notes_[static_cast<std::size_t>(index)]);
}

void VtPDFView::dropTextAnnotationAndSettingList() {
  for (auto& p : panels_) p->actuallyCloseAnnoSettingPanel();
  panels_.clear();
  notes_.clear();
  needRefresh_ = true;
  if (panelsChanged) panelsChanged();
}
