/*
 * Lets the user pick a layout from one category, seen through three thumbnails that slide along
 * gPaperArray. first_ counts the layouts skipped, so slot i shows array position first_ + i + 1.
 * Choosing a category reloads the array and starts again at its head; scrolling changes first_,
 * refills the slots and then selects one. Select copies the layout into chosen_, which a listener
 * can fetch with GetPaperObject when OK broadcasts msg_StyleChosen.
 */
#include "apps/tessaly/core/CSelectStyleD.h"

#include "apps/tessaly/core/CPaperPreview.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/quickdraw/QuickDraw.h"

namespace {

constexpr PaneIDT kButtons[2] = {1001, 1002};
constexpr PaneIDT kPopup = 1003;
constexpr PaneIDT kScrollBar = 1004;
constexpr PaneIDT kThumbs[3] = {1010, 1011, 1012};
constexpr PaneIDT kLabels[3] = {1020, 1021, 1022};
constexpr MessageT msg_CategoryChanged = 1003;
constexpr MessageT msg_BarChanged = 1004;
constexpr long kSlots = 3;
// The box behind the thumbnails (window coordinates).
constexpr qd::Rect kThumbBox{80, 85, 305, 595};

// Pop-up value 1 is category 1, 2 is category 0, anything else category 2.
short categoryOf(std::int32_t value) { return value == 1 ? 1 : value == 2 ? 0 : 2; }

}  // namespace

CSelectStyleD::CSelectStyleD(const SPaneSpec& spec) : LWindow(spec) {}

long CSelectStyleD::Count() const { return gPaperArray ? static_cast<long>(gPaperArray->GetCount()) : 0; }

// Answers -1 when no slot is selected; the scroll cases turn that into slot 0.
int CSelectStyleD::GetSelectedSlot() const {
  for (int i = 0; i < kSlots; ++i)
    if (thumbs_[i]->GetStatue()) return i;
  return -1;
}

void CSelectStyleD::FinishCreateSelf() {
  Str255 name;
  CommonUtil::GetProfrenceFile(name, &list_);
  first_ = 0;
  for (int i = 0; i < 2; ++i) buttons_[i] = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kButtons[i])));
  popup_ = ThrowIfNil_(dynamic_cast<LPopupButton*>(FindPaneByID(kPopup)));
  for (int i = 0; i < kSlots; ++i) {
    labels_[i] = ThrowIfNil_(dynamic_cast<LStaticText*>(FindPaneByID(kLabels[i])));
    thumbs_[i] = ThrowIfNil_(dynamic_cast<CPaperPreviewD*>(FindPaneByID(kThumbs[i])));
  }
  bar_ = ThrowIfNil_(dynamic_cast<LScrollBar*>(FindPaneByID(kScrollBar)));
  for (LPushButton* b : buttons_) b->AddListener(this);
  bar_->AddListener(this);
  popup_->AddListener(this);
  for (CPaperPreviewD* t : thumbs_) t->AddListener(this);
  // The stored choice is set with broadcasting off, so the category is loaded once, by the call
  // below, and not also through msg_CategoryChanged.
  popup_->StopBroadcasting();
  popup_->SetValue(gType >= 1 && gType <= 3 ? gType : 1);
  popup_->StartBroadcasting();
  LoadCategory();
}

// The order matters: the bar takes its range from the count of the new array, and Select reads
// that array with first_ already back at 0. gType keeps the pop-up value, not the category number,
// so FinishCreateSelf can put it straight back.
void CSelectStyleD::LoadCategory() {
  TessalyUtil::ReleasePaperArray();
  TessalyUtil::GetPaperStyleArray(&gPaperArray, list_, categoryOf(popup_->GetValue()));
  InitPaperBar();
  gType = static_cast<short>(popup_->GetValue());
  SetMPaperObject(0);
  UpdataDialog();
  Select(0);
}

void CSelectStyleD::InitPaperBar() {
  first_ = 0;
  bar_->StopBroadcasting();
  bar_->SetMinValue(0);
  // The largest first_ that still fills all slots: 10 layouts give 7, which shows positions 8, 9
  // and 10.
  bar_->SetMaxValue(static_cast<std::int32_t>(Count() - kSlots));
  bar_->SetValue(0);
  bar_->StartBroadcasting();
}

void CSelectStyleD::SetMPaperObject(long first) {
  if (!gPaperArray) Throw_(err_AssertFailed, "no layouts loaded");
  for (int i = 0; i < kSlots; ++i) {
    PaperStyleObject* layout = TessalyUtil::PaperStyleAt(gPaperArray, static_cast<LArray::ArrayIndexT>(first + i + 1));
    if (layout) {
      thumbs_[i]->SetNullContent(0);
      thumbs_[i]->SetPaperObject(layout);
      thumbs_[i]->Enable();
      labels_[i]->SetDescriptor(PP_FromStr255(layout->name) + "\r" + std::to_string(layout->rows) + "x" +
                                std::to_string(layout->columns));
    } else {
      thumbs_[i]->SetNullContent(1);
      thumbs_[i]->Disable();
      labels_[i]->SetDescriptor("");
    }
  }
}

void CSelectStyleD::UpdataDialog() {
  for (CPaperPreviewD* t : thumbs_) t->Refresh();
  for (LStaticText* l : labels_) l->Refresh();
}

void CSelectStyleD::Select(int slot) {
  for (int i = 0; i < kSlots; ++i) thumbs_[i]->SetSelect(i == slot ? 1 : 0);
  PaperStyleObject* layout =
      gPaperArray ? TessalyUtil::PaperStyleAt(gPaperArray, static_cast<LArray::ArrayIndexT>(first_ + slot + 1)) : nullptr;
  hasChosen_ = layout != nullptr;
  // A copy, so the choice does not depend on gPaperArray, which is released when another category
  // loads.
  if (layout) chosen_ = *layout;
  // Nothing shown, nothing to choose: OK waits for a layout.
  hasChosen_ ? buttons_[0]->Enable() : buttons_[0]->Disable();
}

void CSelectStyleD::ListenToMessage(MessageT message, void* param) {
  switch (message) {
    case msg_OK:
      if (!hasChosen_) return;
      // Broadcast before closing, while the window passed as the parameter is still open for
      // GetPaperObject.
      BroadcastMessage(msg_StyleChosen, this);
      ProcessCommand(cmd_Close, this);
      return;
    case msg_Cancel:
      BroadcastMessage(msg_StyleCancelled, this);
      ProcessCommand(cmd_Close, this);
      return;
    case msg_CategoryChanged:
      LoadCategory();
      return;
    case msg_BarChanged: {
      // The slot stays and the layout under it changes: with slot 1 selected, a bar value of 4
      // chooses position 4 + 1 + 1 = 6.
      const int slot = std::max(0, GetSelectedSlot());
      first_ = bar_->GetValue();
      SetMPaperObject(first_);
      UpdataDialog();
      Select(slot);
      return;
    }
    case msg_ScrollAction: {
      const auto* scroll = static_cast<SScrollMessage*>(param);
      if (!scroll) return;
      const int slot = std::max(0, GetSelectedSlot());
      const bool down = scroll->hotSpot == kControlDownButtonPart || scroll->hotSpot == kControlPageDownPart;
      const bool up = scroll->hotSpot == kControlUpButtonPart || scroll->hotSpot == kControlPageUpPart;
      // Arrows and page areas both move by one layout. The selected slot moves the other way to
      // keep the same layout chosen: first_ 2 with slot 1 is position 4, and after a step down
      // first_ 3 with slot 0 is position 4 again. A selection already in slot 0 stays there, so
      // the next layout becomes the chosen one.
      if (down && first_ < Count() - kSlots) {
        ++first_;
        bar_->StopBroadcasting();
        bar_->SetValue(static_cast<std::int32_t>(first_));
        bar_->StartBroadcasting();
        SetMPaperObject(first_);
        Select(slot > 0 ? slot - 1 : slot);
      } else if (up && first_ >= 1) {
        --first_;
        bar_->StopBroadcasting();
        bar_->SetValue(static_cast<std::int32_t>(first_));
        bar_->StartBroadcasting();
        SetMPaperObject(first_);
        Select(slot < kSlots - 1 ? slot + 1 : slot);
      }
      UpdataDialog();
      return;
    }
    case msg_PaperPreviewClicked:
      for (int i = 0; i < kSlots; ++i)
        if (thumbs_[i] == param) Select(i);
      return;
    default:
      return;
  }
}

void CSelectStyleD::DrawSelf(qd::GWorld& port) {
  port.fillRect(kThumbBox, qd::RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
  port.foreColor = qd::RGBColor{0, 0, 0};
  port.frameRect(kThumbBox);
}
