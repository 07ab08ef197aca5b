/*
 * Edits the copy counts in gHandleArray through a page of fifteen slots. GetListToArray loads a
 * page of entries into slots_ and the picture panes, and UpdatePaneStatus then shows it in the
 * fields and buttons. Edits come back through ListenToMessage, where SetArrayToList stores the
 * page's counts and CalcTotal sums the whole list. These methods share the list's one current
 * position, so those that walk it reset it first and leave it moved.
 */
#include "apps/tessaly/core/CSetNumberDlg.h"

#include "apps/tessaly/core/CellImage.h"
#include "apps/tessaly/core/PictureCheck.h"

#include "apps/tessaly/core/CPictPreviewPane.h"
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/SmallDialogs.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "libs/zelcore/QxImageKit.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxZel.h"
#include "platform/powerplant/LException.h"

#include <algorithm>

namespace {

constexpr PaneIDT kPushButtonIDs[3] = {100, 101, 102};
constexpr PaneIDT kTotalField = 103;
constexpr PaneIDT kNumberScrollBar = 105;
constexpr PaneIDT kFirstPicturePane = 400;
constexpr PaneIDT kFirstCountField = 500;
constexpr PaneIDT kFirstArrowButton = 600;

constexpr MessageT msg_SetAll = 101;
constexpr MessageT msg_CountChanged = 104;
constexpr MessageT msg_ScrollChanged = 105;
// Two messages a slot, even for up and odd for down: 1007 is 7 past the first, so it is the down
// button of slot 7 / 2 = 3.
constexpr MessageT msg_FirstArrow = 1000;
constexpr MessageT msg_LastArrow = 1029;

// Picture pane size and where panes are made before SetLayout places them.
constexpr std::int32_t kPictureWidth = 84;
constexpr std::int32_t kPictureHeight = 90;
constexpr std::int32_t kPictureMadeAtX = 39;
constexpr std::int32_t kPictureMadeAtY = 83;

// Slot anchors: x = 106 + 105 c, y = 178 + 138 r.
constexpr std::int32_t kAnchorX = 106, kAnchorDX = 105;
constexpr std::int32_t kAnchorY = 178, kAnchorDY = 138;
// From a slot's anchor: count field, picture pane, down button.
constexpr std::int32_t kFieldDX = -43, kFieldDY = -2;
constexpr std::int32_t kPictureDX = -67, kPictureDY = -95;
constexpr std::int32_t kDownButtonDY = 9;
// Places of the push buttons 100, 101, 102 and the total field.
constexpr std::int32_t kPushButtonPlaces[3][2] = {{631, 349}, {631, 85}, {631, 426}};
constexpr std::int32_t kTotalPlace[2] = {437, 38};

// Button pictures: up and down, normal and pushed; the disabled forms.
constexpr ResIDT kUpNormal = 128, kUpPushed = 129, kDownNormal = 130, kDownPushed = 131;
constexpr ResIDT kUpDisabled = 132, kDownDisabled = 133;

// Rows a page of the scroll bar moves.
constexpr std::int32_t kPageRows = 3;

}  // namespace

CSetNumberDlg::CSetNumberDlg(const SPaneSpec& spec) : LWindow(spec) {}

// The picture panes are sub panes of the window and go with it; their
// images belong to the print list.
CSetNumberDlg::~CSetNumberDlg() = default;

void CSetNumberDlg::FinishCreateSelf() {
  for (int i = 0; i < 3; ++i)
    pushButtons_[i] = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kPushButtonIDs[i])));
  total_ = ThrowIfNil_(dynamic_cast<LEditText*>(FindPaneByID(kTotalField)));
  for (int i = 0; i < kSlots; ++i) {
    counts_[i] = ThrowIfNil_(dynamic_cast<LEditText*>(FindPaneByID(kFirstCountField + i)));
    ups_[i] = ThrowIfNil_(dynamic_cast<LButton*>(FindPaneByID(kFirstArrowButton + 2 * i)));
    downs_[i] = ThrowIfNil_(dynamic_cast<LButton*>(FindPaneByID(kFirstArrowButton + 2 * i + 1)));
  }
  scrollBar_ = ThrowIfNil_(dynamic_cast<LScrollBar*>(FindPaneByID(kNumberScrollBar)));

  for (int i = 0; i < kSlots; ++i) {
    SPaneInfo info;
    info.paneID = kFirstPicturePane + i;
    info.width = kPictureWidth;
    info.height = kPictureHeight;
    info.visible = info.enabled = true;
    info.left = kPictureMadeAtX;
    info.top = kPictureMadeAtY;
    info.userCon = 0;
    pictures_[i] = Adopt(std::make_unique<CPictPreviewPane>(info));
  }

  for (LPushButton* b : pushButtons_) b->AddListener(this);
  total_->AddListener(this);
  for (int i = 0; i < kSlots; ++i) {
    counts_[i]->AddListener(this);
    ups_[i]->AddListener(this);
    downs_[i]->AddListener(this);
  }
  scrollBar_->AddListener(this);

  // SetLayout needs the picture panes made above, and UpdatePaneStatus reads the slots that
  // GetListToArray fills. The bar gets its range before its value.
  SetLayout();
  GetListToArray(0);
  UpdatePaneStatus();
  CalcTotal();
  scrollBar_->SetMinValue(0);
  SetScrollRange();
  scrollBar_->SetValue(0);
}

void CSetNumberDlg::SetScrollRange() {
  const long count = gHandleArray ? gHandleArray->GetCount() : 0;
  // Rows rounded up, less the three in view: 23 pictures make (23 + 4) / 5 = 5 rows, so the bar
  // runs to 2. At 2 the page starts after entry 10 and reaches entry 23.
  scrollBar_->SetMaxValue(static_cast<std::int32_t>((count + kColumns - 1) / kColumns - kRows));
  count > kSlots ? scrollBar_->Show() : scrollBar_->Hide();
}

void CSetNumberDlg::ShowPrintList(bool picturesArriving) {
  picturesArriving_ = picturesArriving;
  if (!gHandleArray) return;
  // Gives the Set All count to the pictures added since: if it was set with 10 in the list and
  // there are now 12, the walk starts at 10 and changes 11 and 12. Moving countAtSetAll_ on keeps
  // the next call from overwriting counts the user has edited meanwhile. This comes before
  // GetListToArray, which copies the counts into the slots.
  if (setAllCount_ > 0 && gHandleArray->GetCount() > countAtSetAll_) {
    gHandleArray->ResetTo(countAtSetAll_);
    while (gHandleArray->Next()) gHandleArray->SetPrintCount(setAllCount_);
    countAtSetAll_ = gHandleArray->GetCount();
  }
  GetListToArray(firstIndex_);
  UpdatePaneStatus();
  CalcTotal();
  SetScrollRange();
  for (CPictPreviewPane* p : pictures_) p->Refresh();
}

void CSetNumberDlg::SetLayout() {
  for (int i = 0; i < kSlots; ++i) {
    const int r = i / kColumns, c = i % kColumns;
    // Slot 7 is row 1, column 2, so its anchor is 106 + 210 = 316 across and 178 + 138 = 316 down;
    // its count field then goes to 273, 314.
    const std::int32_t x = kAnchorX + kAnchorDX * c, y = kAnchorY + kAnchorDY * r;
    counts_[i]->PlaceInSuperFrameAt(x + kFieldDX, y + kFieldDY, false);
    pictures_[i]->PlaceInSuperFrameAt(x + kPictureDX, y + kPictureDY, false);
    ups_[i]->PlaceInSuperFrameAt(x, y, false);
    downs_[i]->PlaceInSuperFrameAt(x, y + kDownButtonDY, false);
  }
  for (int i = 0; i < 3; ++i)
    pushButtons_[i]->PlaceInSuperFrameAt(kPushButtonPlaces[i][0], kPushButtonPlaces[i][1], false);
  total_->PlaceInSuperFrameAt(kTotalPlace[0], kTotalPlace[1], false);
}

// Loads the page that starts after entry `first` and answers how many slots it filled, or -1, with
// the page unchanged, when there is no list or `first` lies past its end.
short CSetNumberDlg::GetListToArray(short first) {
  if (!gHandleArray || first > gHandleArray->GetCount()) return -1;
  // The thumbnails shown until now go back to their entries.
  gHandleArray->ResetTo(lastFirstIndex_);
  for (int i = 0; i < kSlots; ++i) {
    // An emptied slot's pane still holds its earlier image, since emptying clears just the file
    // and the used mark. Without the test of used, that image could be given to a picture added
    // later.
    if (!pictures_[i]->GetQxImage() || !slots_[i].used) break;
    if (!gHandleArray->Next()) break;
    gHandleArray->SetPreviewImage(pictures_[i]->GetQxImage(), false);
  }
  gHandleArray->ResetTo(first);
  short filled = 0;
  for (int j = 0; j < kSlots; ++j) {
    Slot& slot = slots_[j];
    if (!gHandleArray->Next()) {
      slot.used = 0;
      pictures_[j]->SetFileSpec(nullptr);
      continue;
    }
    slot.listIndex = static_cast<short>(gHandleArray->GetCurrentIndex());
    slot.file = gHandleArray->GetImageFSSpec();
    slot.copies = gHandleArray->GetPrintCount();
    slot.previewImage = gHandleArray->GetPreviewImage();
    slot.used = 1;
    // The pane keeps this pointer, not a copy, so it must point into slots_ and not at the list's
    // own current record, which the next Next overwrites.
    pictures_[j]->SetFileSpec(&slot.file);
    pictures_[j]->SetQxImage(slot.previewImage);
    pictures_[j]->SetIndex(slot.listIndex);
    ++filled;
  }
  firstIndex_ = first;
  // Tells the next call which entries the images now in the panes belong to.
  lastFirstIndex_ = first;
  return filled;
}

// Shows what slots_ holds, so it must follow GetListToArray. The enabled state set on the count
// fields also matters later: SetArrayToList and SetAll use it to tell filled slots from empty
// ones.
void CSetNumberDlg::UpdatePaneStatus() {
  // Without a picture there is no job to lay out, nor while pictures are
  // still arriving: OK waits, Cancel quits.
  const bool empty = !gHandleArray || gHandleArray->GetCount() == 0;
  empty || picturesArriving_ ? pushButtons_[0]->Disable() : pushButtons_[0]->Enable();
  for (int i = 0; i < kSlots; ++i) {
    if (slots_[i].used) {
      ups_[i]->Enable();
      ups_[i]->SetGraphics(kUpNormal, kUpPushed);
      downs_[i]->Enable();
      downs_[i]->SetGraphics(kDownNormal, kDownPushed);
      counts_[i]->Enable();
      counts_[i]->SetValue(slots_[i].copies);
    } else {
      ups_[i]->Disable();
      ups_[i]->SetGraphics(kUpDisabled, kUpPushed);
      downs_[i]->Disable();
      downs_[i]->SetGraphics(kDownDisabled, kDownPushed);
      counts_[i]->Disable();
      counts_[i]->SetValue(0);
    }
  }
}

void CSetNumberDlg::SetArrayToList() {
  if (!gHandleArray) return;
  // One before the entry in slot 0, as Next steps first: for entry 11 the position is set to 10.
  gHandleArray->ResetTo(slots_[0].used ? slots_[0].listIndex - 1 : firstIndex_);
  for (int i = 0; i < kSlots; ++i) {
    if (!gHandleArray->Next()) break;
    // Tested after Next, so that a skipped field still uses up its entry and slots and entries
    // stay in step.
    if (!counts_[i]->IsEnabledFlag()) continue;
    std::int32_t value = counts_[i]->GetValue();
    if (value <= 0) {
      value = kMinCopies;
      counts_[i]->SetValue(value);
    }
    // The list holds counts as short, so a typed 40000 is stored as 32767 instead of wrapping to a
    // negative count.
    gHandleArray->SetPrintCount(static_cast<short>(std::min<std::int32_t>(value, INT16_MAX)));
    slots_[i].copies = static_cast<short>(std::min<std::int32_t>(value, INT16_MAX));
  }
}

void CSetNumberDlg::CalcTotal() {
  total_->SetValue(gHandleArray ? static_cast<std::int32_t>(gHandleArray->GetTotalPrintCount()) : 0);
}

void CSetNumberDlg::SetAll() {
  const int number = CSetAllDlg::DoSetAllDlg();
  // A negative answer leaves every count as it was.
  if (number < 0 || !gHandleArray) return;
  gHandleArray->ResetTo(0);
  while (gHandleArray->Next()) gHandleArray->SetPrintCount(static_cast<short>(number));
  // Remembered for ShowPrintList, which gives the same count to pictures that arrive later.
  setAllCount_ = static_cast<short>(number);
  countAtSetAll_ = gHandleArray->GetCount();
  for (int i = 0; i < kSlots; ++i) {
    // Slots are filled from the front, so the first disabled field ends the page.
    if (!counts_[i]->IsEnabledFlag()) break;
    counts_[i]->SetValue(number);
    slots_[i].copies = static_cast<short>(number);
  }
  CalcTotal();
}

void CSetNumberDlg::Scroll(const SScrollMessage& message) {
  const std::int32_t value = scrollBar_->GetValue();
  const std::int32_t min = scrollBar_->GetMinValue(), max = scrollBar_->GetMaxValue();
  switch (message.hotSpot) {
    case kControlDownButtonPart:
      if (value < max) scrollBar_->SetValue(value + 1);
      break;
    case kControlUpButtonPart:
      if (value > min) scrollBar_->SetValue(value - 1);
      break;
    case kControlPageDownPart:
      // A page is the full height of the window, cut off at the end of the range: from 4 with a
      // maximum of 5 it goes to 5, not 7.
      scrollBar_->SetValue(std::min(value + kPageRows, max));
      break;
    case kControlPageUpPart:
      scrollBar_->SetValue(std::max(value - kPageRows, min));
      break;
    default:
      break;
  }
}

void CSetNumberDlg::ListenToMessage(MessageT message, void* param) {
  if (message >= msg_FirstArrow && message <= msg_LastArrow) {
    const int slot = (message - msg_FirstArrow) / 2;
    const bool up = (message - msg_FirstArrow) % 2 == 0;
    const std::int32_t value = counts_[slot]->GetValue();
    counts_[slot]->SetValue(up ? std::min(value + 1, kMaxCopies) : std::max(value - 1, kMinCopies));
    // The arrow has changed the field, so from here it is handled like a typed count.
    message = msg_CountChanged;
  }
  switch (message) {
    case msg_SetAll:
      SetAll();
      break;
    case msg_CountChanged:
      SetArrayToList();
      CalcTotal();
      break;
    case msg_ScrollChanged:
      // The bar counts rows: value 2 makes `first` 10, and slot 0 shows entry 11.
      GetListToArray(static_cast<short>(scrollBar_->GetValue() * kColumns));
      UpdatePaneStatus();
      for (CPictPreviewPane* p : pictures_) p->Refresh();
      break;
    case msg_ScrollAction:
      if (param) Scroll(*static_cast<SScrollMessage*>(param));
      break;
    case msg_OK:
      // The same condition that disables OK in UpdatePaneStatus; the two must change together.
      if (!gHandleArray || gHandleArray->GetCount() == 0 || picturesArriving_) break;
      // Done before the broadcast, so that listeners find the previews already in the list.
      MakePicture();
      BroadcastMessage(msg_GoToLayout, nullptr);
      // The non-null parameter keeps ObeyCommand from turning this close into a quit.
      ProcessCommand(cmd_Close, this);
      break;
    case msg_Cancel:
      ProcessCommand(cmd_Quit, nullptr);
      break;
    default:
      break;
  }
}

bool CSetNumberDlg::ObeyCommand(CommandT command, void* param) {
  if (command == cmd_Close) {
    // The close box (no parameter) ends the program; OK only closes.
    if (!param) ProcessCommand(cmd_Quit, nullptr);
    return LWindow::ObeyCommand(command, param);
  }
  if (command == cmd_PreviewMade) {
    auto* pane = static_cast<CPictPreviewPane*>(param);
    // SetPreviewImage works on the entry at the position itself, so this resets to the pane's
    // index and not to one before it, and needs no Next. A pane that was given no index has -1,
    // which ResetTo refuses.
    if (pane && gHandleArray && gHandleArray->ResetTo(pane->GetIndex()))
      gHandleArray->SetPreviewImage(pane->GetQxImage(), true);
    return true;
  }
  return LWindow::ObeyCommand(command, param);
}

void CSetNumberDlg::MakePicture() {
  if (!gHandleArray) return;
  // The previews are made several at once, each from the picture's reduced
  // decode (upright, areas averaged), then handed to the list here.
  std::vector<long> positions;
  std::vector<std::string> paths;
  gHandleArray->ResetTo(0);
  while (gHandleArray->Next()) {
    if (gHandleArray->GetPreviewImage()) continue;
    positions.push_back(gHandleArray->GetCurrentIndex());
    paths.emplace_back(gHandleArray->GetImageFSSpec().path);
  }
  // thumbs, paths and positions run in parallel: item i of each stands for the same picture.
  const auto thumbs = MakeThumbnails(paths, SIZE_PREVIEW_PIC);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // Stepping onto the entry with Next, not resetting straight to it, loads its record, from
    // which the two resolutions below are read. A picture whose thumbnail could not be made is
    // passed over and stays without a preview.
    if (!thumbs[i] || !gHandleArray->ResetTo(positions[i] - 1) || !gHandleArray->Next()) continue;
    if (QX_ZEL_TAG* preview =
            RecordOfBitmap(*thumbs[i], gHandleArray->GetImageXdpi(), gHandleArray->GetImageYdpi()))
      gHandleArray->SetPreviewImage(preview, true);
  }
}
