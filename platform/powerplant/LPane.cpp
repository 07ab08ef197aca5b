/*
 * Keeps the pane tree and its state, and reports changes to the window found by walking up the
 * super views. Changed, Refresh and the sub pane methods go through GetWindow, so a pane outside a
 * window changes silently. Views own their sub panes, while super_ is a plain pointer back.
 */
#include "platform/powerplant/LPane.h"

#include "platform/powerplant/LWindow.h"

#include <algorithm>

LPane::LPane(const SPaneInfo& info)
    : paneID_(info.paneID),
      userCon_(info.userCon),
      frame_{info.left, info.top, info.width, info.height},
      visible_(info.visible),
      enabled_(info.enabled) {}

LPane::~LPane() = default;

// Climbs one super view at a time until LWindow's override answers itself.
LWindow* LPane::GetWindow() const { return super_ ? super_->GetWindow() : nullptr; }

void LPane::PlaceInSuperFrameAt(std::int32_t left, std::int32_t top, bool refresh) {
  frame_.left = left;
  frame_.top = top;
  Changed();
  if (refresh) Refresh();
}

void LPane::MoveBy(std::int32_t dh, std::int32_t dv, bool refresh) {
  PlaceInSuperFrameAt(frame_.left + dh, frame_.top + dv, refresh);
}

void LPane::ResizeFrameTo(std::int32_t width, std::int32_t height, bool refresh) {
  // A negative size becomes 0, so the local rectangle never has right before left.
  frame_.width = std::max(0, width);
  frame_.height = std::max(0, height);
  Changed();
  if (refresh) Refresh();
}

void LPane::CalcLocalFrameRect(SPaneRect& rect) const { rect = {0, 0, frame_.width, frame_.height}; }

bool LPane::IsVisible() const { return visible_ && (!super_ || super_->IsVisible()); }
bool LPane::IsEnabled() const { return enabled_ && (!super_ || super_->IsEnabled()); }

void LPane::Show() {
  // Showing twice sends a single change; the other three switches follow the same rule.
  if (visible_) return;
  visible_ = true;
  Changed();
}

void LPane::Hide() {
  if (!visible_) return;
  visible_ = false;
  Changed();
}

void LPane::Enable() {
  if (enabled_) return;
  enabled_ = true;
  Changed();
}

void LPane::Disable() {
  if (!enabled_) return;
  enabled_ = false;
  Changed();
}

void LPane::Refresh() {
  if (LWindow* w = GetWindow()) w->NotifyRefresh(*this);
}

void LPane::DrawSelf(qd::GWorld& port) { (void)port; }

void LPane::Draw(qd::GWorld& port) {
  // Looks at the pane's own flag alone; a hidden super view does not stop this call.
  if (visible_) DrawSelf(port);
}

void LPane::Changed() {
  if (LWindow* w = GetWindow()) w->NotifyChanged(*this);
}

// --- views -------------------------------------------------------------------

LView::~LView() {
  // Sub panes go first, while the view they point to still exists.
  while (!subs_.empty()) subs_.pop_back();
}

LPane* LView::AdoptSubPane(std::unique_ptr<LPane> pane) {
  if (!pane) return nullptr;
  LPane* raw = pane.get();
  // Must be set before NotifyAdded, since the pane finds its window through super_.
  raw->super_ = this;
  subs_.push_back(std::move(pane));
  if (LWindow* w = GetWindow()) w->NotifyAdded(*raw);
  return raw;
}

void LView::DeleteSubPane(LPane* pane) {
  const auto it = std::find_if(subs_.begin(), subs_.end(), [pane](const auto& p) { return p.get() == pane; });
  if (it == subs_.end()) return;
  // The back end hears of it while the pane is still alive.
  if (LWindow* w = GetWindow()) w->NotifyRemoved(*pane);
  // Taken out of the list first, so the pane is destroyed after the erase and its destructor meets
  // a list without it.
  std::unique_ptr<LPane> gone = std::move(*it);
  subs_.erase(it);
}

LPane* LView::FindPaneByID(PaneIDT id) {
  if (GetPaneID() == id) return this;
  for (const auto& sub : subs_) {
    // With duplicate IDs the first pane in depth-first order wins.
    if (sub->GetPaneID() == id) return sub.get();
    if (auto* view = dynamic_cast<LView*>(sub.get()))
      if (LPane* found = view->FindPaneByID(id)) return found;
  }
  return nullptr;
}

void LView::OrientSubPane(LPane* pane) {
  if (!pane || pane->GetSuperView() != this) return;
  if (LWindow* w = GetWindow()) w->NotifyAdded(*pane);
}

void LView::CollectPanes(std::vector<LPane*>& out) const {
  for (const auto& sub : subs_) {
    out.push_back(sub.get());
    if (const auto* view = dynamic_cast<const LView*>(sub.get())) view->CollectPanes(out);
  }
}

void LView::Show() { LPane::Show(); }
void LView::Hide() { LPane::Hide(); }
