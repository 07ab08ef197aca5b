// The window controller's toolbar: item validation, the view switch, the
// size slider, the search field and the toolbar's own commands.
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsClipboardPool.h"
#include "apps/dossimo/core/DsPlistController.h"

// Without a tab view controller the unstack flag is false, so the null check has to come before
// canUnstack.
bool DsWindowController::validateToolbarItem(const std::string& identifier) const {
  return DsToolbar::validateToolbarItem(identifier, *this, tabViewController_ && tabViewController_->canUnstack());
}

// An action that is not listed counts as enabled, so a new command with a condition needs its own
// line here. The view in use is disabled by its number: with curSelectedIndex_ at 2, only
// switchToTileView: is refused among the three view actions.
bool DsWindowController::validateToolbarMenuItem(const std::string& action) const {
  if (action == "backAction:") return backwardItemList_.size() >= 2;
  if (action == "forwardAction:") return !forwardItemList_.empty();
  if (action == "switchToThumbnaillView:") return curSelectedIndex_ != 1;
  if (action == "switchToTileView:") return curSelectedIndex_ != 2;
  if (action == "switchToFlowView:") return curSelectedIndex_ != 3;
  if (action == "doPrint:") return query("canPrint");
  if (action == "openInFinder:") return selectedItemCount() > 0;
  if (action == "doStack:") return selectedItemCount() >= 2;
  if (action == "doUnstack:") return tabViewController_ && tabViewController_->canUnstack();
  if (action == "doSelectAll:") return query("canSelectAll");
  return true;
}

void DsWindowController::doSwitchView(int segment) {
  if (view_) view_->setScaleSlider(slider_);
  // This has to run while curSelectedIndex_ still names the old view. doShowListFlowdeckView
  // overwrites the index without saving the height, so going from flow (3) to the list would
  // otherwise lose the height the user last set.
  if (curSelectedIndex_ == 3) rememberFlowdeckViewHeight();
  if (segment == 0)
    switchToThumbnaillView();
  else if (segment == 1)
    doShowListFlowdeckView(false);
  else if (segment == 2)
    doShowListFlowdeckView(true);
}

// The flow height is read before switchView replaces that view. Segments count from 0 and views
// from 1, hence segment 0 for view 1.
void DsWindowController::switchToThumbnaillView() {
  if (curSelectedIndex_ == 3) rememberFlowdeckViewHeight();
  curSelectedIndex_ = 1;
  switchViewSegment_ = 0;
  if (view_) view_->setSwitchViewSegment(0);
  if (tabViewController_) tabViewController_->switchView(1);
}

void DsWindowController::switchToTileView() {
  if (curSelectedIndex_ == 3) rememberFlowdeckViewHeight();
  curSelectedIndex_ = 2;
  switchViewSegment_ = 1;
  if (view_) view_->setSwitchViewSegment(1);
  if (tabViewController_) tabViewController_->switchView(2);
}

void DsWindowController::switchToFlowView() {
  curSelectedIndex_ = 3;
  if (tabViewController_) tabViewController_->switchView(3);
}

// List and flow both select segment 1, so curSelectedIndex_ (2 or 3), not the segment, tells them
// apart. Index and segment are recorded even when there is no tab view controller.
void DsWindowController::doShowListFlowdeckView(bool flow) {
  curSelectedIndex_ = flow ? 3 : 2;
  if (tabViewController_) tabViewController_->switchView(curSelectedIndex_);
  switchViewSegment_ = 1;
  if (view_) view_->setSwitchViewSegment(1);
  if (!tabViewController_) return;
  // The flow height goes in after switchView, taken from the value rememberFlowdeckViewHeight last
  // stored.
  tabViewController_->showListFlowdeckView(flow, coverFlowHeight_);
  if (flow) tabViewController_->setFlowdeckView();
}

// Call this while the flow view is still current. Without a tab view controller the height already
// held is written again. The whole prefsUIDict_ is saved, so other changes pending in it go to the
// file too.
void DsWindowController::rememberFlowdeckViewHeight() {
  if (tabViewController_) coverFlowHeight_ = tabViewController_->flowdeckViewHeight();
  prefsUIDict_.set("coverFlowHeight", coverFlowHeight_);
  DsPlistController().writeSettingsToPlist(prefsUIDict_, DsPlistController::kUIPrefsIndex);
}

void DsWindowController::updateScaleSlideMaxValue(double value) {
  slider_.maximum = value;
  if (view_) view_->setScaleSlider(slider_);
}

void DsWindowController::updateScaleSlideValue(double value) {
  slider_.value = value;
  if (view_) view_->setScaleSlider(slider_);
}

void DsWindowController::actionToSlider(double value) {
  slider_.value = value;
  // The new value is kept in slider_ even when it is turned down here; only the scaling of the
  // cells is skipped.
  if (!DsToolbar::sliderScalesTo(value, slider_.maximum)) return;
  if (tabViewController_) tabViewController_->scaleCellByValue(value);
}

// Zooming in jumps straight to the slider's maximum instead of moving by a step.
void DsWindowController::actionToZoomIn() {
  slider_.value = slider_.maximum;
  if (view_) view_->setScaleSlider(slider_);
  if (tabViewController_) tabViewController_->scaleCellByValue(slider_.value);
  suite::ui::NotificationCenter::defaultCenter().post(kDsSliderChangeNotification, this);
}

void DsWindowController::actionToZoomOut() {
  slider_.value = slider_.minimum;
  if (view_) view_->setScaleSlider(slider_);
  if (tabViewController_) tabViewController_->scaleCellByValue(slider_.value);
}

void DsWindowController::controlTextDidChange(const std::string& text) {
  if (tabViewController_) tabViewController_->searchWithString(text);
}

void DsWindowController::showToolBar() {
  if (!view_) return;
  view_->setToolbarDisplayMode(1);
  const std::vector<DsRect> screens = view_->screenFrames();
  if (screens.empty()) return;
  DsRect frame = view_->windowFrame();
  // Only the left edge and width follow the first screen; the window keeps its vertical position
  // and height.
  frame.x = screens.front().x;
  frame.width = screens.front().width;
  view_->setWindowFrame(frame);
}

void DsWindowController::doLinkToCorvane() { app_.doLinkToCorvaneWebSite(); }
