/*
 * Runs the life of windows, from the open list through the closed list to deletion, and passes
 * pane changes on to the back end. AdoptWindow gives the list ownership, DoClose moves a window to
 * the closed list, and DeleteClosedWindows destroys it later. Show makes the back end when a
 * factory is installed; without one the notifications do nothing.
 */
#include "platform/powerplant/LWindow.h"

#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/URegistrar.h"

#include <algorithm>

namespace {

// A listed window is owned by one of the two vectors at a time, and DoClose moves it across.
struct WindowList {
  std::vector<std::unique_ptr<LWindow>> open;
  std::vector<std::unique_ptr<LWindow>> closed;
  LWindow::BackEndFactory factory;
};

WindowList& windows() {
  // Built on first use, so it does not depend on the order in which static objects are set up.
  static WindowList list;
  return list;
}

}  // namespace

LWindow::LWindow(const SWindowInfo& info, LCommander* superCommander)
    : LView(info.pane), LCommander(superCommander), title_(info.title), modal_(info.modal), closeBox_(info.closeBox) {}

namespace {
SWindowInfo windowInfo(const SPaneSpec& spec, bool modal) {
  SWindowInfo info;
  info.pane = spec.info;
  info.title = spec.text;
  // A dialog box passes true and is modal whatever its layout says; a plain window follows the
  // layout.
  info.modal = modal || spec.modal;
  info.closeBox = spec.closeBox;
  return info;
}
}  // namespace

LWindow::LWindow(const SPaneSpec& spec) : LWindow(windowInfo(spec, false), nullptr) {}

LDialogBox::LDialogBox(const SPaneSpec& spec) : LWindow(windowInfo(spec, true), nullptr) {}

// The back end goes first, while the panes and radio groups of the window still exist.
LWindow::~LWindow() { backEnd_.reset(); }

LWindow* LWindow::AdoptWindow(std::unique_ptr<LWindow> window) {
  LWindow* raw = ThrowIfNil_(window.get());
  windows().open.push_back(std::move(window));
  return raw;
}

void LWindow::SetDescriptor(const std::string& text) {
  title_ = text;
  Changed();
}

bool LWindow::ObeyCommand(CommandT command, void* param) {
  if (command == cmd_Close) {
    AttemptClose();
    return true;
  }
  return LCommander::ObeyCommand(command, param);
}

void LWindow::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark, Str255 name) {
  if (command == cmd_Close) {
    enabled = closeBox_;
    usesMark = false;
    return;
  }
  LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
}

void LWindow::DoClose() {
  if (closed_) return;
  // Set before Hide, so a second DoClose reached from there returns at once.
  closed_ = true;
  Hide();
  auto& list = windows();
  const auto it = std::find_if(list.open.begin(), list.open.end(), [this](const auto& w) { return w.get() == this; });
  // A window that was never adopted is not found; it is hidden and marked closed, and its owner
  // still deletes it.
  if (it != list.open.end()) {
    list.closed.push_back(std::move(*it));
    list.open.erase(it);
  }
}

void LWindow::Show() {
  bool fresh = false;
  if (!backEnd_ && windows().factory) {
    backEnd_ = windows().factory(*this);
    fresh = true;
  }
  const bool was = IsVisibleFlag();
  LView::Show();
  // A window built with its visible flag set gets no change from LView::Show, so fresh is what
  // makes its new back end show it.
  if ((fresh || !was) && backEnd_) backEnd_->WindowShown();
}

void LWindow::Hide() {
  // Read before LView::Hide clears the flag; hiding a hidden window tells the back end nothing.
  const bool was = IsVisibleFlag();
  LView::Hide();
  if (was && backEnd_) backEnd_->WindowHidden();
}

void LWindow::Select() {
  if (backEnd_) backEnd_->WindowSelected();
}

namespace {

// A dialog's push button that answers `message`.
LPushButton* dialogButton(const LWindow& window, bool modal, MessageT message) {
  if (!modal) return nullptr;
  std::vector<LPane*> panes;
  window.CollectPanes(panes);
  for (LPane* p : panes)
    if (auto* button = dynamic_cast<LPushButton*>(p); button && button->GetValueMessage() == message) return button;
  return nullptr;
}

}  // namespace

LPushButton* LWindow::GetDefaultButton() const { return dialogButton(*this, modal_, msg_OK); }

LPushButton* LWindow::GetCancelButton() const { return dialogButton(*this, modal_, msg_Cancel); }

LRadioGroup* LWindow::GetRadioGroup(int number) {
  // The first request for a number inserts an empty entry, which the next line fills.
  auto& group = groups_[number];
  if (!group) group = std::make_unique<LRadioGroup>();
  return group.get();
}

void LWindow::SetBackEndFactory(BackEndFactory factory) { windows().factory = std::move(factory); }
bool LWindow::HasBackEndFactory() { return static_cast<bool>(windows().factory); }

std::vector<LWindow*> LWindow::GetWindowList() {
  std::vector<LWindow*> out;
  for (const auto& w : windows().open) out.push_back(w.get());
  return out;
}

void LWindow::DeleteClosedWindows() {
  // A window deleted here may close others from its destructor.
  while (!windows().closed.empty()) {
    // Moved out so that a destructor closing another window appends to the list, not to the vector
    // being destroyed; the loop then takes that window too.
    std::vector<std::unique_ptr<LWindow>> batch = std::move(windows().closed);
    windows().closed.clear();
    batch.clear();
  }
}

void LWindow::DeleteAllWindows() {
  while (!windows().open.empty()) windows().open.back()->DoClose();
  // The loop above ends because DoClose shortens the open list, so an override has to keep doing
  // that.
  DeleteClosedWindows();
}

void LWindow::NotifyChanged(LPane& pane) {
  if (backEnd_) backEnd_->PaneChanged(pane);
}
void LWindow::NotifyRefresh(LPane& pane) {
  if (backEnd_) backEnd_->PaneRefresh(pane);
}
void LWindow::NotifyAdded(LPane& pane) {
  if (backEnd_) backEnd_->PaneAdded(pane);
}
void LWindow::NotifyRemoved(LPane& pane) {
  if (backEnd_) backEnd_->PaneRemoved(pane);
}
