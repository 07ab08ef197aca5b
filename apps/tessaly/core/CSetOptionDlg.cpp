/*
 * Edits the print settings of one picture on a private copy, edited_, and shows the result in a
 * cell preview. SetOptionObject loads the copy and suits the controls to the print function type;
 * after that a control's message reaches ListenToMessage, which writes the new value into edited_
 * and for most settings calls ShowChange, which runs SetOptionObject again on the copy itself.
 * FinishCreateSelf has to run first, since the other methods use the controls it finds without
 * checking them. The owner reads the result through GetReturnObject while it handles the OK
 * message.
 */
#include "apps/tessaly/core/CSetOptionDlg.h"

#include "apps/tessaly/core/CCellPreview.h"
#include "apps/tessaly/core/CSetPictureDlg.h"
#include "apps/tessaly/core/SmallDialogs.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "platform/powerplant/LException.h"
#include "platform/quickdraw/QuickDraw.h"

namespace {

// Pane numbers double as message numbers: ListenToMessage compares an incoming message directly
// with most of these.
constexpr PaneIDT kOK = 100, kCancel = 102, kOptionPreview = 200;
// Nine buttons in a row, 250 to 258, stand for alignments 1 to 9.
constexpr PaneIDT kFirstAlignment = 250;
constexpr PaneIDT kRotations[3] = {214, 215, 216};
constexpr PaneIDT kEffects[4] = {205, 206, 208, 207};  // effect 1, 2, 3, 4
constexpr PaneIDT kSizes[4] = {210, 211, 212, 213};    // size mode 1, 2, 3, 4
constexpr PaneIDT kEffectGroup = 201, kSizeGroup = 209, kSlider = 217;
constexpr PaneIDT kShowName = 10202, kShowDate = 10203, kFrame = 10204, kQtf = 10205, kPicture = 10206;
constexpr PaneIDT kStaticTexts[2] = {10255, 10256};

// The fitted cell's place inside the cell preview.
constexpr SPoint32 Option_Preview_Pos{8, 41};
constexpr SDimension32 Option_Preview_Size{293, 262};

constexpr std::int16_t kSizeModePercentage = 4;

}  // namespace

CSetOptionDlg::CSetOptionDlg(const SPaneSpec& spec) : LWindow(spec) {}

CSetOptionDlg::~CSetOptionDlg() = default;

// The cast gives null for a missing pane and for one of the wrong class, so a view that does not
// match stops here and not at a later use.
void CSetOptionDlg::FinishCreateSelf() {
  qtf_ = ThrowIfNil_(dynamic_cast<LCheckBox*>(FindPaneByID(kQtf)));
  picturePane_ = ThrowIfNil_(dynamic_cast<LPicture*>(FindPaneByID(kPicture)));
  ok_ = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kOK)));
  cancel_ = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kCancel)));
  preview_ = ThrowIfNil_(dynamic_cast<CCellPreview*>(FindPaneByID(kOptionPreview)));
  showName_ = ThrowIfNil_(dynamic_cast<LCheckBox*>(FindPaneByID(kShowName)));
  showDate_ = ThrowIfNil_(dynamic_cast<LCheckBox*>(FindPaneByID(kShowDate)));
  frame_ = ThrowIfNil_(dynamic_cast<LCheckBox*>(FindPaneByID(kFrame)));
  slider_ = ThrowIfNil_(dynamic_cast<LSlider*>(FindPaneByID(kSlider)));
  for (int i = 0; i < 9; ++i)
    alignments_[i] = ThrowIfNil_(dynamic_cast<LButton*>(FindPaneByID(kFirstAlignment + i)));
  effectGroup_ = ThrowIfNil_(FindPaneByID(kEffectGroup));
  for (int i = 0; i < 4; ++i) effects_[i] = ThrowIfNil_(dynamic_cast<LRadioButton*>(FindPaneByID(kEffects[i])));
  sizeGroup_ = ThrowIfNil_(FindPaneByID(kSizeGroup));
  for (int i = 0; i < 4; ++i) sizes_[i] = ThrowIfNil_(dynamic_cast<LRadioButton*>(FindPaneByID(kSizes[i])));
  for (int i = 0; i < 3; ++i) rotations_[i] = ThrowIfNil_(dynamic_cast<LButton*>(FindPaneByID(kRotations[i])));

  for (LBroadcaster* b : std::initializer_list<LBroadcaster*>{qtf_, ok_, cancel_, showName_, showDate_, frame_, slider_})
    b->AddListener(this);
  for (LButton* b : alignments_) b->AddListener(this);
  for (LRadioButton* r : effects_) r->AddListener(this);
  for (LRadioButton* r : sizes_) r->AddListener(this);
  for (LButton* b : rotations_) b->AddListener(this);
}

// Broadcasting is off during SetValue; otherwise setting a control from edited_ would come back
// through ListenToMessage and start another ShowChange.
void CSetOptionDlg::Quietly(LControl* control, std::int32_t value) {
  control->StopBroadcasting();
  control->SetValue(value);
  control->StartBroadcasting();
}

void CSetOptionDlg::SetOptionObject(PrintObject* picture, const PaperStyleObject* layout) {
  if (!picture || !layout) Throw_(err_NilPointer, "no picture to edit");
  shown_ = picture;
  // A zero first byte means an empty text, and an empty caption cannot be switched on.
  // UpdatePaneStatus may disable both boxes again for lack of room in the layout, so it has to run
  // after this.
  picture->fileName[0] ? showName_->Enable() : showName_->Disable();
  picture->dateText[0] ? showDate_->Enable() : showDate_->Disable();
  // ShowChange passes edited_ itself, which needs no copy. With another picture the caller's
  // object stays as it is and edited_ takes its values.
  if (picture != &edited_) edited_ = *picture;
  layout_ = *layout;
  qtfSupported_ = picture->qtfSupported;
  LPane* texts[2] = {ThrowIfNil_(FindPaneByID(kStaticTexts[0])), ThrowIfNil_(FindPaneByID(kStaticTexts[1]))};
  // A hidden control is no longer listened to either, so it cannot change edited_.
  auto hide = [this](LControl* control) {
    control->Hide();
    control->RemoveListener(this);
  };
  // Types C and S lose size modes 1 and 4 together with the slider that sets mode 4; S loses the
  // frame box as well. Type P keeps the full set.
  switch (picture->printFuncType) {
    case 'C':
    case 'c':
      hide(sizes_[0]);
      hide(sizes_[3]);
      hide(slider_);
      for (LPane* t : texts) t->Hide();
      break;
    case 'P':
    case 'p':
      break;
    case 'S':
    case 's':
      hide(sizes_[0]);
      hide(sizes_[3]);
      hide(frame_);
      hide(slider_);
      for (LPane* t : texts) t->Hide();
      break;
    default:
      Throw_(err_AssertFailed, "unknown print function type");
  }
  preview_->SetAutoMode(picture, &layout_, &Option_Preview_Pos, &Option_Preview_Size);
  UpdatePaneStatus();
}

// Reads qtfSupported_ and shown_, which SetOptionObject sets, so it belongs after that call.
void CSetOptionDlg::ShowQTFControl() {
  if (qtfSupported_) {
    qtf_->Enable();
    Quietly(qtf_, shown_ && shown_->qtfFlag ? 1 : 0);
  } else {
    qtf_->Disable();
  }
}

// Copies edited_ into the controls. Effects and size modes count from 1 and the arrays from 0, so
// size mode 3 turns on sizes_[2]; a value of 0 or 5 would index outside the array and throws
// instead.
void CSetOptionDlg::UpdatePaneStatus() {
  if (edited_.effect < 1 || edited_.effect > 4) Throw_(err_AssertFailed, "effect out of range");
  Quietly(effects_[static_cast<std::size_t>(edited_.effect - 1)], 1);
  if (edited_.sizeMode < 1 || edited_.sizeMode > 4) Throw_(err_AssertFailed, "size mode out of range");
  Quietly(sizes_[static_cast<std::size_t>(edited_.sizeMode - 1)], 1);
  Quietly(slider_, edited_.percentage);
  for (auto [box, flag] : {std::pair{showName_, edited_.showNameFlag}, std::pair{showDate_, edited_.showDateFlag},
                           std::pair{frame_, edited_.frameFlag}})
    if (box->GetValue() != flag) Quietly(box, flag);
  if (!CheckGrapToShowString(&layout_)) {
    showName_->Disable();
    showDate_->Disable();
  }
  for (int i = 0; i < 9; ++i) {
    const ResIDT g = i + 1 == edited_.alignment ? kAlignChosen : kAlignOther;
    alignments_[i]->SetGraphics(g, g);
    alignments_[i]->Refresh();
  }
}

// Adds quarter turns and wraps at four: rotation 3 with 2 more turns gives 5 % 4 = 1.
void CSetOptionDlg::SetRotation(short turns) {
  edited_.rotation = static_cast<std::int16_t>((edited_.rotation + turns) % 4);
}

void CSetOptionDlg::ShowChange() {
  SetOptionObject(&edited_, &layout_);
  preview_->Refresh();
}

void CSetOptionDlg::ListenToMessage(MessageT message, void* param) {
  (void)param;
  for (int i = 0; i < 4; ++i) {
    if (message == static_cast<MessageT>(kEffects[i])) {
      // A message from a radio button that is not on is dropped; the one that is on sets the
      // value.
      if (effects_[i]->GetValue() != 1) return;
      edited_.effect = static_cast<std::int16_t>(i + 1);
      ShowChange();
      return;
    }
    if (message == static_cast<MessageT>(kSizes[i])) {
      if (sizes_[i]->GetValue() != 1) return;
      edited_.sizeMode = static_cast<std::int16_t>(i + 1);
      ShowChange();
      return;
    }
  }
  for (int i = 0; i < 3; ++i)
    if (message == static_cast<MessageT>(kRotations[i])) {
      // The flag stays set even when several turns add up to a full circle, so the owner still
      // treats the picture as turned by hand.
      rotationChanged_ = 1;
      SetRotation(static_cast<short>(i + 1));
      ShowChange();
      return;
    }
  if (message >= static_cast<MessageT>(kFirstAlignment) && message < static_cast<MessageT>(kFirstAlignment + 9)) {
    // Message 250 minus 249 gives alignment 1, and message 258 gives 9.
    edited_.alignment = static_cast<std::int16_t>(message - (kFirstAlignment - 1));
    ShowChange();
    UpdatePaneStatus();
    return;
  }
  switch (message) {
    case kSlider:
      edited_.percentage = static_cast<std::int16_t>(slider_->GetValue());
      // Moving the slider also selects the percentage mode; ShowChange then turns on the matching
      // radio button.
      edited_.sizeMode = kSizeModePercentage;
      ShowChange();
      return;
    case kShowName:
      edited_.showNameFlag = static_cast<std::uint8_t>(showName_->GetValue());
      ShowChange();
      return;
    case kShowDate:
      edited_.showDateFlag = static_cast<std::uint8_t>(showDate_->GetValue());
      ShowChange();
      return;
    case kFrame:
      edited_.frameFlag = static_cast<std::uint8_t>(frame_->GetValue());
      ShowChange();
      return;
    case kQtf:
      edited_.qtfFlag = static_cast<std::uint8_t>(qtf_->GetValue());
      return;
    case msg_OK:
      // The settings go out first, while the owner still holds this window and can read edited_.
      // On msg_OptionsClosed the owner lets go of it, and closing comes last.
      BroadcastMessage(CApplyDlg::DoSetDlg() != 0 ? msg_OptionsThisPicture : msg_OptionsAllPictures, this);
      BroadcastMessage(msg_OptionsClosed, this);
      ProcessCommand(cmd_Close, this);
      return;
    case msg_Cancel:
      BroadcastMessage(msg_OptionsClosed, this);
      ProcessCommand(cmd_Close, this);
      return;
    default:
      return;
  }
}

void CSetOptionDlg::DrawSelf(qd::GWorld& port) {
  const SPaneFrame& f = preview_->GetFrame();
  port.foreColor = qd::RGBColor{0, 0, 0};
  // The line lies one pixel outside the preview: a frame at top 20, left 10, 100 wide and 50 high
  // gives top 19, left 9, bottom 71, right 111.
  port.frameRect(qd::Rect{f.top - 1, f.left - 1, f.top + f.height + 1, f.left + f.width + 1});
}
