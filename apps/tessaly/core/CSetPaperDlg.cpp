/*
 * Keeps one working layout, layout_, in step with ten number fields, a preview and the stored
 * layout list. A keystroke goes through ListenToMessage to EditLength or EditCount, which check
 * the text and either pass the number to Take, which writes it into layout_ and redraws, or call
 * MarkInvalid, which leaves layout_ at its last accepted state. CheckFits comes after both and has
 * the last word on the buttons. SetPaperObject fills the window and must follow FinishCreateSelf.
 * Save, SaveAs and Delete work on the list file, while OK and Cancel report to the listener, which
 * fetches the layout with GetPaperObject.
 */
#include "apps/tessaly/core/CSetPaperDlg.h"

#include "apps/tessaly/core/CPaperPreview.h"
#include "apps/tessaly/core/CSetPictureDlg.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/SmallDialogs.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LFile.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr PaneIDT kFrameShape = 10012;
// In the order Save, Save As, Delete, OK, Cancel, by the messages below that carry the same
// numbers. InvalideDialog relies on Cancel being last.
constexpr PaneIDT kPaperButtons[5] = {10007, 10008, 10009, 10010, 10011};
constexpr PaneIDT kRadioGroup = 10002, kPortrait = 10003, kLandscape = 10004;
constexpr PaneIDT kPreview = 10200, kFirstField = 10201;
constexpr MessageT msg_Save = 10007, msg_SaveAs = 10008, msg_Delete = 10009, msg_EditOK = 10010, msg_EditCancel = 10011;
constexpr MessageT msg_FrameShape = 10012;

// The fields in pane order: paper height, paper width, top margin, left
// margin, rows, columns, vertical gap, horizontal gap, cell width, cell height.
enum Field { kPaperHeight, kPaperWidth, kTop, kLeft, kRows, kColumns, kVGap, kHGap, kCellWidth, kCellHeight };
// Both bounds belong to the range.
struct Range {
  double low, high;
  bool withOthers;  // taken only while the whole form is valid
};
// Applied to the field being typed in. Gaps and cell sizes are taken on their own range alone; the
// other fields also need CheckEditValue to pass. A row count of 0 is inside this table's range but
// fails the form's range, so it is not taken.
constexpr Range kRanges[10] = {{25, 999.9, true}, {25, 999.9, true}, {0, 999.9, true}, {0, 999.9, true},
                               {0, 10, true},     {0, 10, true},     {0, 999.9, false}, {0, 999.9, false},
                               {10, 999.9, false}, {10, 999.9, false}};
// The whole form's ranges (rows and columns from 1).
constexpr Range kFormRanges[10] = {{25, 999.9, true}, {25, 999.9, true}, {0, 999.9, true}, {0, 999.9, true},
                                   {1, 10, true},     {1, 10, true},     {0, 999.9, true}, {0, 999.9, true},
                                   {10, 999.9, true}, {10, 999.9, true}};
constexpr short kLengthDecimals = 4;
// The yes/no question before Delete: items 4 and 5 of string list 10100.
constexpr const char* kDeleteQuestion[2] = {"String10100_4", "String10100_5"};

// Rows and columns are whole numbers and have no float to refer to; they would fall into the
// default and yield the cell height. Take handles both before it calls this.
float& fieldOf(PaperStyleObject& l, int field) {
  switch (field) {
    case kPaperHeight: return l.paperHeight;
    case kPaperWidth: return l.paperWidth;
    case kTop: return l.topMargin;
    case kLeft: return l.leftMargin;
    case kVGap: return l.verticalGap;
    case kHGap: return l.horizontalGap;
    case kCellWidth: return l.cellWidth;
    default: return l.cellHeight;
  }
}

bool inRange(double v, const Range& r) { return v >= r.low && v <= r.high; }

}  // namespace

CSetPaperDlg::CSetPaperDlg(const SPaneSpec& spec) : LWindow(spec) {}

CSetPaperDlg::~CSetPaperDlg() = default;

void CSetPaperDlg::FinishCreateSelf() {
  frameShape_ = ThrowIfNil_(dynamic_cast<LPopupButton*>(FindPaneByID(kFrameShape)));
  for (int i = 0; i < 5; ++i) buttons_[i] = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kPaperButtons[i])));
  preview_ = ThrowIfNil_(dynamic_cast<CPaperPreview*>(FindPaneByID(kPreview)));
  radioGroup_ = ThrowIfNil_(FindPaneByID(kRadioGroup));
  portrait_ = ThrowIfNil_(dynamic_cast<LRadioButton*>(FindPaneByID(kPortrait)));
  landscape_ = ThrowIfNil_(dynamic_cast<LRadioButton*>(FindPaneByID(kLandscape)));
  for (int i = 0; i < 10; ++i) fields_[i] = ThrowIfNil_(dynamic_cast<LEditText*>(FindPaneByID(kFirstField + i)));
  frameShape_->AddListener(this);
  for (LPushButton* b : buttons_) b->AddListener(this);
  portrait_->AddListener(this);
  landscape_->AddListener(this);
  for (LEditText* f : fields_) f->AddListener(this);
  // The paper fills the preview with a margin of 9 and 10 pixels.
  const SPaneFrame& f = preview_->GetFrame();
  // The margin comes off on both sides, twice 9 from the width and twice 10 from the height: a
  // frame of 300 by 400 leaves 282 by 380 for the paper.
  preview_->SetPreViewEarth({f.width - 18, f.height - 20}, {9, 10});
}

void CSetPaperDlg::ChangeOrientation(PaperStyleObject* l) { CSetPictureDlg::SwapPaper(l); }

// Mode 0 asks for portrait and 1 for landscape, and the layout is swapped if its paper lies the
// other way: 297 wide and 210 high becomes 210 by 297 under mode 0. Any other mode keeps the
// layout and sets the radio to match, with square paper counted as landscape.
void CSetPaperDlg::SetPaperObject(const PaperStyleObject& layout, long mode) {
  layout_ = layout;
  // The radios are set without a broadcast, because their message makes ListenToMessage swap the
  // paper, which would undo the orientation just chosen.
  auto quietly = [](LControl* c, std::int32_t v) {
    c->StopBroadcasting();
    c->SetValue(v);
    c->StartBroadcasting();
  };
  if (mode == 0) {
    quietly(portrait_, 1);
    if (layout_.paperWidth > layout_.paperHeight) ChangeOrientation(&layout_);
  } else if (mode == 1) {
    quietly(landscape_, 1);
    if (layout_.paperHeight > layout_.paperWidth) ChangeOrientation(&layout_);
  } else {
    quietly(layout_.paperHeight > layout_.paperWidth ? portrait_ : landscape_, 1);
  }
  preview_->SetPaperObject(&layout_);
  // Menu items count from 1 and frame shapes from 0; ListenToMessage takes the 1 off again.
  quietly(frameShape_, layout_.frameShape + 1);
  FillEditField();
}

// Takes a Pascal string, with its length in byte 0, and allows digits and one point: "12.5"
// passes, "1.2.3" and "-3" do not. An empty text passes too and is later read as 0, so an empty
// margin is valid while an empty paper height fails its range.
unsigned char CSetPaperDlg::CheckNumberString(const unsigned char* text) {
  int points = 0;
  for (int i = 1; i <= text[0]; ++i) {
    const unsigned char c = text[i];
    if (c == '.') {
      if (++points > 1) return 0;
    } else if (c < '0' || c > '9') {
      return 0;
    }
  }
  return 1;
}

// Judges what the fields show now, not layout_, since the two differ while a field holds a number
// that was not taken.
unsigned char CSetPaperDlg::CheckEditValue() {
  for (int i = 0; i < 10; ++i) {
    const double v = (i == kRows || i == kColumns) ? fields_[i]->GetValue()
                                                   : std::atof(fields_[i]->GetDescriptor().c_str());
    if (!inRange(v, kFormRanges[i])) return 0;
  }
  return 1;
}

void CSetPaperDlg::FillEditField() {
  // The order must be that of Field, because the index also picks the edit field.
  const double values[10] = {layout_.paperHeight, layout_.paperWidth, layout_.topMargin,     layout_.leftMargin,
                             static_cast<double>(layout_.rows), static_cast<double>(layout_.columns),
                             layout_.verticalGap, layout_.horizontalGap, layout_.cellWidth, layout_.cellHeight};
  for (int i = 0; i < 10; ++i) {
    Str255 text;
    CommonUtil::FloatToString(values[i], text, kLengthDecimals);
    fields_[i]->SetDescriptor(PP_FromStr255(text));
  }
}

// A nonzero argument enables. The loop stops before the fifth button, so Cancel still works while
// the form is invalid.
void CSetPaperDlg::InvalideDialog(unsigned char enable) {
  for (int i = 0; i < 4; ++i) enable ? buttons_[i]->Enable() : buttons_[i]->Disable();
  for (LRadioButton* r : {portrait_, landscape_}) enable ? r->Enable() : r->Disable();
}

bool CSetPaperDlg::AskSaveAsName(unsigned char* name) {
  return UModalDialogs::AskForOneString(GetSuperCommander() ? GetSuperCommander() : this, kSaveAsDialog, kSaveAsField,
                                        name);
}

void CSetPaperDlg::MarkInvalid() {
  preview_->Invalide(0);
  preview_->Refresh();
  InvalideDialog(0);
}

// The value must have passed its range check already. Counts therefore fit the 16-bit fields, and
// the preview is marked valid without another look.
void CSetPaperDlg::Take(int field, double value) {
  if (field == kRows) layout_.rows = static_cast<std::int16_t>(value);
  else if (field == kColumns) layout_.columns = static_cast<std::int16_t>(value);
  else fieldOf(layout_, field) = static_cast<float>(value);
  preview_->SetPaperObject(&layout_);
  preview_->Invalide(1);
  preview_->Refresh();
  InvalideDialog(1);
}

// Can only turn buttons off, so it has to run after Take or FillEditField, both of which are
// followed by enabling them.
void CSetPaperDlg::CheckFits() {
  if (!CPaperPreview::CheckPaper(&layout_)) InvalideDialog(0);
}

void CSetPaperDlg::EditLength(int field) {
  Str255 text;
  PP_ToStr255(fields_[field]->GetDescriptor(), text);
  // A Pascal string holds at most 255 bytes, so the length of the full text is checked separately
  // from the converted copy.
  if (!CheckNumberString(text) || fields_[field]->GetDescriptor().size() > 255) {
    // The typed character is undone: every field shows the layout again.
    FillEditField();
    preview_->Invalide(1);
    preview_->Refresh();
    InvalideDialog(1);
  } else {
    const auto value = static_cast<float>(std::atof(PP_FromStr255(text).c_str()));
    // A length outside its own range is refused before the whole form is looked at. CheckEditValue
    // then decides only for fields marked withOthers.
    if (inRange(value, kRanges[field]) && (!kRanges[field].withOthers || CheckEditValue())) Take(field, value);
    else MarkInvalid();
  }
  CheckFits();
}

void CSetPaperDlg::EditCount(int field) {
  const std::int32_t value = fields_[field]->GetValue();
  // A count of 0 passes the first test and fails the second, which starts at 1; layout_ then keeps
  // its previous count.
  if (inRange(value, kRanges[field]) && CheckEditValue()) Take(field, value);
  else MarkInvalid();
  CheckFits();
}

FSSpec CSetPaperDlg::ListFile() const {
  Str255 name;
  FSSpec list{};
  CommonUtil::GetProfrenceFile(name, &list);
  return list;
}

void CSetPaperDlg::Save() {
  const FSSpec list = ListFile();
  try {
    // A missing list is created empty first, so CLstProfile has a file to open. A failed write
    // throws and ends in the alert below.
    if (!suite::files::exists(list.path)) ThrowIfOSErr_(suite::files::writeFileAtomically(list.path, ""));
    // One rewrite: the stored line is replaced, never deleted first.
    const short result = CLstProfile(list, LFile::fsRdWrPerm).ReplaceLine(&layout_);
    if (result == CLstProfile::kAppended) UModalAlerts::StopAlert(kAlertNotStored);
  } catch (const LException&) {
    UModalAlerts::StopAlert(kAlertListNotWritten);
  }
}

void CSetPaperDlg::SaveAs() {
  Str255 name;
  std::memcpy(name, layout_.name, sizeof layout_.name);
  // The length byte is cut to the longest layout name before the dialog shows the name as its
  // starting text.
  name[0] = std::min<unsigned char>(name[0], kLayoutNameMax);
  if (!AskSaveAsName(name)) return;
  const std::string typed = PP_FromStr255(name);
  // A comma or a line end would make the line read back as another layout.
  if (typed.find_first_of(",\r\n") != std::string::npos) {
    UModalAlerts::StopAlert(kAlertBadName);
    return;
  }
  // WriteNewLine stores layout_ itself, so the new name has to be in it before the write.
  PP_ToStr255(PP_CutUTF8(typed, kLayoutNameMax), layout_.name);
  const FSSpec list = ListFile();
  try {
    if (!suite::files::exists(list.path)) ThrowIfOSErr_(suite::files::writeFileAtomically(list.path, ""));
    if (CLstProfile(list, LFile::fsRdWrPerm).WriteNewLine(&layout_) == CLstProfile::kDuplicate)
      UModalAlerts::StopAlert(kAlertDuplicate);
  } catch (const LException&) {
    UModalAlerts::StopAlert(kAlertListNotWritten);
  }
}

void CSetPaperDlg::Delete() {
  Str255 first, second;
  // The user is asked before the list file is looked at; a no leaves everything as it was.
  PP_ToStr255(suite::ui::localizedString(kDeleteQuestion[0]), first);
  PP_ToStr255(suite::ui::localizedString(kDeleteQuestion[1]), second);
  if (!CQueryYesNoDlg::DoQueryYesNoDlg(first, second)) return;
  const FSSpec list = ListFile();
  if (!suite::files::exists(list.path)) {
    UModalAlerts::StopAlert(kAlertNotStored);
    return;
  }
  try {
    // The last layout of a category cannot be deleted.
    if (CLstProfile(list, LFile::fsRdPerm).QueryNumOfItems(&layout_) <= 1) return;
    LArray* layouts = nullptr;
    TessalyUtil::GetPaperStyleArray(&layouts, list, layout_.category);
    const auto count = layouts ? static_cast<LArray::ArrayIndexT>(layouts->GetCount()) : 0;
    PaperStyleObject next{};
    bool found = false;
    // Looks for the layout to show after the deletion: the one following in the category, or the
    // first if the deleted one was last. With three layouts, deleting the second shows the third
    // and deleting the third shows the first.
    for (LArray::ArrayIndexT i = 1; i <= count && !found; ++i)
      if (PP_FromStr255(TessalyUtil::PaperStyleAt(layouts, i)->name) == PP_FromStr255(layout_.name)) {
        found = true;
        // A copy is taken because the array is freed before the layout is shown.
        next = *TessalyUtil::PaperStyleAt(layouts, i < count ? i + 1 : 1);
      }
    if (!found && count > 0) next = *TessalyUtil::PaperStyleAt(layouts, 1);
    CLstProfile(list, LFile::fsRdWrPerm).DeleteLine(&layout_);
    TessalyUtil::FreePaperStyleArray(&layouts);
    if (count > 0) SetPaperObject(next, 0);
    Refresh();
  } catch (const LException&) {
    UModalAlerts::StopAlert(kAlertListNotWritten);
  }
}

void CSetPaperDlg::ListenToMessage(MessageT message, void* param) {
  (void)param;
  if (message >= static_cast<MessageT>(kFirstField) && message < static_cast<MessageT>(kFirstField + 10)) {
    const int field = static_cast<int>(message - kFirstField);
    // The message number minus 10201 is the Field value: 10205 gives 4, the rows, and goes to
    // EditCount.
    field == kRows || field == kColumns ? EditCount(field) : EditLength(field);
    return;
  }
  switch (message) {
    case msg_EditOK:
      // The report goes out before the window closes, so the listener can still read the layout
      // from it.
      BroadcastMessage(msg_PaperEditConfirmed, this);
      ProcessCommand(cmd_Close, this);
      return;
    case msg_EditCancel:
      BroadcastMessage(msg_PaperEditCancelled, this);
      ProcessCommand(cmd_Close, this);
      return;
    case kPortrait:
    case kLandscape: {
      LRadioButton* radio = message == kPortrait ? portrait_ : landscape_;
      if (radio->GetValue() != 1) return;
      // The sides are swapped without comparing them, so one message means one change of
      // orientation.
      ChangeOrientation(&layout_);
      preview_->SetPaperObject(&layout_);
      FillEditField();
      preview_->Refresh();
      return;
    }
    case msg_Save:
      Save();
      return;
    case msg_SaveAs:
      SaveAs();
      return;
    case msg_Delete:
      Delete();
      return;
    case msg_FrameShape:
      layout_.frameShape = static_cast<std::int16_t>(frameShape_->GetValue() - 1);
      preview_->SetPaperObject(&layout_);
      preview_->Refresh();
      return;
    default:
      return;
  }
}
