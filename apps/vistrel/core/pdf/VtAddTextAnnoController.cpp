/*
 * Holds the state of one note's panel and reports it in two directions. Changes made by the
 * program update the fields and call panelChanged, so the panel can redraw. Events from the panel
 * are posted as notifications that carry the note's settingIndex_, which tells observers which
 * note is meant.
 */
#include "apps/vistrel/core/pdf/VtAddTextAnnoController.h"

#include "platform/ui/NotificationCenter.h"

VtAddTextAnnoController::VtAddTextAnnoController(std::string text, int index)
    : contentsValues_(std::move(text)), settingIndex_(index) {}

VtAddTextAnnoController::~VtAddTextAnnoController() {
  isPanelShown_ = false;
  // Cleared without a last call, so the panel is not told of a controller that is being destroyed.
  panelChanged = nullptr;
}

void VtAddTextAnnoController::showAnnoSettingPanel() {
  isPanelShown_ = true;
  changed();
}

void VtAddTextAnnoController::closeAnnoSettingPanel() {
  // The text is fetched before the panel is hidden, so typing still in the editor is kept. Without
  // the callback the stored text stays.
  if (shownText) contentsValues_ = shownText();
  actuallyCloseAnnoSettingPanel();
}

void VtAddTextAnnoController::actuallyCloseAnnoSettingPanel() {
  isPanelShown_ = false;
  changed();
}

void VtAddTextAnnoController::setAnnoSettingPanelPosition(VtPDFPoint origin) {
  // Only the origin moves; the frame's width and height stay.
  textPanelFrame_.x = origin.x;
  textPanelFrame_.y = origin.y;
  changed();
}

void VtAddTextAnnoController::setTextContentValue(const std::string& text) {
  contentsValues_ = text;
  changed();
}

void VtAddTextAnnoController::setTextViewBackgroundColor(bool editable) {
  editable_ = editable;
  changed();
}

void VtAddTextAnnoController::textDidChange(const std::string& text) {
  // Unlike setTextContentValue, this does not call changed(): the text came from the panel, which
  // already shows it.
  contentsValues_ = text;
  suite::plist::Dict info;
  info.set("selectIndex", static_cast<std::int64_t>(settingIndex_));
  suite::ui::NotificationCenter::workspaceCenter().post(kVtAddTextAnnotationFinished, this, std::move(info));
}

void VtAddTextAnnoController::doubleClicked() {
  suite::plist::Dict info;
  info.set("selectIndex", static_cast<std::int64_t>(settingIndex_));
  suite::ui::NotificationCenter::workspaceCenter().post(kVtAnnotationSettingDialogSelected, this, std::move(info));
}
