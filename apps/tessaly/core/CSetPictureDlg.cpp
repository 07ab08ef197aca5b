/*
 * Runs the window where pictures are arranged on pages, and ties together the print list
 * gHandleArray, the loaded layouts gPaperArray and the current layout layout_. A layout comes from
 * the chooser, the pop-up or the editor, or is turned by the radios, and then passes through
 * RebuildPreview, which makes a new page preview; Print hands that preview's array to the print
 * engine. Chooser, options and editor are separate windows that answer by messages to
 * ListenToMessage, and this window is hidden while they are open. The print list has a single
 * current position that several methods move, so code that needs a certain picture must position
 * the list first. FinishCreateSelf expects a print list with at least one picture.
 */
#include "apps/tessaly/core/CSetPictureDlg.h"

#include "apps/tessaly/core/CPictPreviewPane.h"
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CSelectStyleD.h"
#include "apps/tessaly/core/CSetOptionDlg.h"
#include "apps/tessaly/core/CSetPaperDlg.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/SmallDialogs.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "platform/events/Log.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr PaneIDT kPageText = 2004;
constexpr char kNoRoomForCropMarks[] =
    "Crop marks need a layout of more than one cell with room between and around its cells.";
constexpr char kNoRoomForTitle[] = "This layout leaves no room above its cells for a title.";
constexpr char kPicturesArriving[] = "Print is available once the pictures being added have joined the list.";
constexpr PaneIDT kTitleButton = 150, kPrintButton = 151, kButton152 = 152, kOptionsButton = 153;
constexpr PaneIDT kCustomButton = 169, kChooserButton = 1001;
constexpr PaneIDT kPageButtons[4] = {2000, 2001, 2002, 2003};
constexpr PaneIDT kCropMarks = 161;
constexpr PaneIDT kPictureRadioGroup = 165, kPicturePortrait = 166, kPictureLandscape = 167;
constexpr PaneIDT kFirstThumb = 200;
constexpr PaneIDT kModeIcons[3] = {158, 159, 160};
constexpr PaneIDT kStripBar = 154, kPageBar = 155;
constexpr PaneIDT kNoPicture = 157;
constexpr PaneIDT kPicturePopup = 156;

// These numbers repeat the pane numbers above, so a button and its message have the same value.
constexpr MessageT msg_Title = 150, msg_Print = 151, msg_Options = 153, msg_StripBar = 154, msg_PageBar = 155;
constexpr MessageT msg_Popup = 156, msg_CropMarks = 161, msg_Portrait = 166, msg_Landscape = 167;
constexpr MessageT msg_CustomLayout = 169, msg_OpenChooser = 1001;
constexpr MessageT msg_ModeCell = 1203, msg_ModeRow = 1204, msg_ModePage = 1205;
constexpr MessageT msg_AddPicture = 2000, msg_RemovePicture = 2001, msg_AddPage = 2002, msg_RemovePage = 2003;

// The page preview's place in the window.
const SPaneInfo kPrintPreviewPaneInfo{10101, 397, 413, true, true, 124, 62, 0};

// The window's frame: red and 3 wide once the page text is set, grey and 1
// wide after a page change.
constexpr qd::RGBColor kPictureRed{0xDD6B, 0x08C2, 0x06A2};
constexpr qd::RGBColor kGray{0x7FFF, 0x7FFF, 0x7FFF};

// Strip scroll bar parts.
constexpr std::int32_t kStripPage = 4;

// The layout chooser's category choice (gType) as a category.
short categoryOfType(short type) {
  // The two numberings differ: choice 1 is category 1, choice 2 is category 0 and choice 3 is
  // category 2. Another choice throws, because no layouts could be matched to it.
  switch (type) {
    case 1: return 1;
    case 2: return 0;
    case 3: return 2;
    default: Throw_(err_AssertFailed, "layout category choice out of range");
  }
}

}  // namespace

CSetPictureDlg::CSetPictureDlg(const SPaneSpec& spec) : LWindow(spec) {
  // Replaced before it is ever shown.
  layout_.category = 1;
  layout_.paperWidth = 297, layout_.paperHeight = 210;
  layout_.topMargin = 11, layout_.leftMargin = 15;
  layout_.rows = 1, layout_.columns = 1;
  layout_.cellWidth = 129, layout_.cellHeight = 180;
  layout_.verticalGap = 7, layout_.horizontalGap = 8;
  layout_.frameShape = 1;
}

CSetPictureDlg::~CSetPictureDlg() = default;

void CSetPictureDlg::FinishCreateSelf() {
  // A pane that is missing or of another class throws at once, since most of the later code uses
  // these pointers unchecked.
  pageText_ = ThrowIfNil_(dynamic_cast<LStaticText*>(FindPaneByID(kPageText)));
  titleButton_ = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kTitleButton)));
  printButton_ = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kPrintButton)));
  button152_ = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kButton152)));
  optionsButton_ = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kOptionsButton)));
  customButton_ = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kCustomButton)));
  chooserButton_ = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kChooserButton)));
  for (int i = 0; i < 4; ++i) pageButtons_[i] = ThrowIfNil_(dynamic_cast<LPushButton*>(FindPaneByID(kPageButtons[i])));
  cropMarks_ = ThrowIfNil_(dynamic_cast<LCheckBox*>(FindPaneByID(kCropMarks)));
  radioGroupView_ = ThrowIfNil_(FindPaneByID(kPictureRadioGroup));
  portrait_ = ThrowIfNil_(dynamic_cast<LRadioButton*>(FindPaneByID(kPicturePortrait)));
  landscape_ = ThrowIfNil_(dynamic_cast<LRadioButton*>(FindPaneByID(kPictureLandscape)));
  for (int i = 0; i < kStripSlots; ++i)
    thumbs_[i] = ThrowIfNil_(dynamic_cast<CPictSelectPane*>(FindPaneByID(kFirstThumb + i)));
  for (int i = 0; i < 3; ++i) modeIcons_[i] = ThrowIfNil_(dynamic_cast<CIconSelectPane*>(FindPaneByID(kModeIcons[i])));
  stripBar_ = ThrowIfNil_(dynamic_cast<LScrollBar*>(FindPaneByID(kStripBar)));
  pageBar_ = ThrowIfNil_(dynamic_cast<LScrollBar*>(FindPaneByID(kPageBar)));
  noPicture_ = ThrowIfNil_(dynamic_cast<CIconSelectPane*>(FindPaneByID(kNoPicture)));
  popup_ = ThrowIfNil_(dynamic_cast<LPopupButton*>(FindPaneByID(kPicturePopup)));

  for (LBroadcaster* b : std::initializer_list<LBroadcaster*>{titleButton_, printButton_, button152_, optionsButton_,
                                                               customButton_, chooserButton_, cropMarks_, portrait_,
                                                               landscape_, stripBar_, pageBar_, noPicture_})
    b->AddListener(this);
  for (LPushButton* b : pageButtons_) b->AddListener(this);
  // The button the view gives the standard cancel message quits, as the
  // close box does.
  std::vector<LPane*> panes;
  // The button has no fixed pane number here, so it is found by the message it sends.
  CollectPanes(panes);
  for (LPane* p : panes)
    if (auto* b = dynamic_cast<LPushButton*>(p); b && b->GetValueMessage() == msg_Cancel) b->AddListener(this);
  for (CPictSelectPane* t : thumbs_) t->AddListener(this);
  for (CIconSelectPane* i : modeIcons_) i->AddListener(this);

  selectedSlot_ = 0;
  thumbs_[0]->SetSelect(1);
  modeIcons_[0]->SetSelect(true);

  // The job's kind: its category and the controls that apply.
  if (!gHandleArray || !gHandleArray->ResetTo(0) || !gHandleArray->Next())
    Throw_(err_AssertFailed, "the print list is empty");
  // The first picture decides for the whole job. Type C has no crop marks, type P no orientation
  // radios, and type S neither crop marks nor a title. Hidden controls are also dropped as
  // senders, so no message of theirs arrives.
  switch (gHandleArray->GetPrintFuncType()) {
    case 'C':
    case 'c':
      category_ = 2;
      cropMarks_->Hide();
      cropMarks_->RemoveListener(this);
      break;
    case 'P':
    case 'p':
      category_ = 1;
      for (LRadioButton* r : {portrait_, landscape_}) {
        r->Hide();
        r->RemoveListener(this);
      }
      radioGroupView_->Hide();
      break;
    case 'S':
    case 's':
      category_ = 0;
      cropMarks_->Hide();
      cropMarks_->RemoveListener(this);
      titleButton_->Hide();
      titleButton_->RemoveListener(this);
      break;
    default:
      Throw_(err_AssertFailed, "unknown print function type");
  }
  // Must be set before GetAllPaperObject, which loads the layouts of this category.
  popupCategory_ = category_;

  SetLayout();
  GetAllPaperObject();
  GetListToArray(0);

  if (!gPaperArray) Throw_(err_AssertFailed, "no layouts loaded");
  FillLayoutPopup();
  // The pop-up gets its listener only after it has been filled and just before its first value is
  // set, because that value's message builds the first preview.
  popup_->AddListener(this);
  // Setting a control to the value it already has sends no message, so with item 1 already chosen
  // the handler is called directly. Either way TakePopupLayout runs once.
  if (popup_->GetValue() == 1) ListenToMessage(msg_Popup, popup_);
  else popup_->SetValue(1);

  selectMode_ = 0;
  ResetStripBar();
  // The rebuild above has shown this window; opening the chooser hides it again, so the user
  // starts with the choice of a layout.
  ListenToMessage(msg_OpenChooser, nullptr);
}

bool CSetPictureDlg::ObeyCommand(CommandT command, void* param) {
  // This is the program's main window, so closing it quits. Returning true keeps the base class
  // from closing it as well.
  if (command == cmd_Close) {
    if (LCommander* super = GetSuperCommander()) super->ProcessCommand(cmd_Quit, param);
    return true;
  }
  // The menu's Print is the window's Print button.
  if (command == cmd_Print) {
    if (printButton_ && printButton_->IsEnabled()) Print();
    return true;
  }
  return LWindow::ObeyCommand(command, param);
}

void CSetPictureDlg::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark,
                                       Str255 name) {
  // While the chooser, options or editor is open this window is hidden, and the menu's Print is
  // off with it.
  if (command == cmd_Print) {
    enabled = IsVisible() && printButton_ && printButton_->IsEnabled();
    usesMark = false;
    return;
  }
  LWindow::FindCommandStatus(command, enabled, usesMark, mark, name);
}

void CSetPictureDlg::GetAllPaperObject() {
  Str255 name;
  FSSpec list{};
  CommonUtil::GetProfrenceFile(name, &list);
  // The old array goes before the new one is loaded. Pointers into it end here, while layout_ is a
  // copy and stays valid.
  TessalyUtil::ReleasePaperArray();
  TessalyUtil::GetPaperStyleArray(&gPaperArray, list, popupCategory_);
}

// Item i of the pop-up is entry i of gPaperArray, both counted from 1, and TakePopupLayout depends
// on that. The function has to be called again when an array of another category is to be listed.
// A layout with 2 rows and 3 columns reads as its name followed by ", 2x3".
void CSetPictureDlg::FillLayoutPopup() {
  popup_->StopBroadcasting();
  popup_->RemoveAllItems();
  const auto count = gPaperArray ? static_cast<LArray::ArrayIndexT>(gPaperArray->GetCount()) : 0;
  for (LArray::ArrayIndexT i = 1; i <= count; ++i) {
    const PaperStyleObject* l = TessalyUtil::PaperStyleAt(gPaperArray, i);
    popup_->AppendMenuItem(PP_FromStr255(l->name) + ", " + std::to_string(l->rows) + "x" + std::to_string(l->columns));
  }
  popup_->StartBroadcasting();
}

void CSetPictureDlg::TakePopupLayout() {
  const std::int32_t value = popup_->GetValue();
  const long count = gPaperArray ? static_cast<long>(gPaperArray->GetCount()) : 0;
  // The pop-up lists the array it was filled from; anything else is refused.
  if (value < 1 || value > count) return;
  layout_ = *TessalyUtil::PaperStyleAt(gPaperArray, static_cast<LArray::ArrayIndexT>(value));
  SetRadiosAfterPopup();
  RebuildPreview(Rebuild::full);
}

// Does the same as SetRadiosAfterPopup but goes by the chooser's choice gType, where 1 stands for
// the category whose jobs have no orientation radios. Square paper counts as landscape in both.
void CSetPictureDlg::SetRadiosAfterChooser() {
  if (gType == 1) return;
  if (gType != 2 && gType != 3) Throw_(err_AssertFailed, "layout category choice out of range");
  LRadioButton* on = layout_.paperHeight > layout_.paperWidth ? portrait_ : landscape_;
  // Without this the radio's message would come back to ListenToMessage and rebuild the preview a
  // second time.
  on->StopBroadcasting();
  on->SetValue(1);
  on->StartBroadcasting();
}

void CSetPictureDlg::SetRadiosAfterPopup() {
  if (category_ == 1) return;
  if (category_ != 0 && category_ != 2) Throw_(err_AssertFailed, "category out of range");
  LRadioButton* on = layout_.paperWidth > layout_.paperHeight ? landscape_ : portrait_;
  on->StopBroadcasting();
  on->SetValue(1);
  on->StartBroadcasting();
}

// Replaces the page preview by one made for layout_ and starts it at the first page. A full
// rebuild, used after the layout changes, also turns the pictures to suit the cells and checks the
// room for crop marks; a plain one leaves the rotations alone.
void CSetPictureDlg::RebuildPreview(Rebuild kind) {
  Hide();
  // Whatever happens inside, the window is shown again: a hidden hub would
  // leave the program without a window.
  struct ShowAgain {
    CSetPictureDlg* self;
    ~ShowAgain() { self->Show(); }
  } showAgain{this};
  // SetAutoRotation reads these two, so they are set before it runs.
  cellWidth_ = layout_.cellWidth;
  cellHeight_ = layout_.cellHeight;
  if (kind == Rebuild::full && autoRotation_) SetAutoRotation();
  if (preview_) DeleteSubPane(preview_);
  // Cleared before the new preview is made: if that throws, the window is shown again with no
  // preview and not with a pointer to a deleted one.
  preview_ = nullptr;
  preview_ = Adopt(std::make_unique<CPagePreview>(kPrintPreviewPaneInfo, &layout_, this));
  preview_->SetTitleText(&title_);
  OrientSubPane(preview_);
  // Pages count from 0, so three pages give the bar a range of 0 to 2. Its message is held back
  // because the handler would set the page and draw the frame again.
  pageBar_->StopBroadcasting();
  pageBar_->SetMinValue(0);
  pageBar_->SetMaxValue(static_cast<std::int32_t>(preview_->GetTotalPage() - 1));
  pageBar_->SetValue(0);
  pageBar_->StartBroadcasting();
  // The counter follows the pages the rebuild made.
  ShowPageCount();
  if (kind == Rebuild::full) {
    const bool marks = CheckGrapToPrintTombo(&layout_);
    marks ? cropMarks_->Enable() : cropMarks_->Disable();
    cropMarks_->SetHelpText(marks ? std::string() : suite::ui::localizedStringOr("NoRoomForCropMarks", kNoRoomForCropMarks));
  }
  // A title the layout has no room for would never print: say so instead.
  const bool title = CheckGrapToShowTitle(&layout_);
  // A disabled button gets a help text that says why; an empty text clears it once there is room.
  title ? titleButton_->Enable() : titleButton_->Disable();
  titleButton_->SetHelpText(title ? std::string() : suite::ui::localizedStringOr("NoRoomForTitle", kNoRoomForTitle));
}

// Gives null when no picture is selected. Otherwise it moves the list to the selected picture and
// leaves it there.
PrintObject* CSetPictureDlg::GetSelectObject() {
  if (selectedSlot_ < 0 || !gHandleArray) return nullptr;
  PositionOnSelected();
  return gHandleArray->GetPrintObject();
}

// Answers no as long as the check box has not been found.
bool CSetPictureDlg::GetPrintTombo() { return cropMarks_ && cropMarks_->GetValue() == 1; }

void CSetPictureDlg::PositionOnSelected() {
  if (selectedSlot_ < 0) return;
  // A slot is a place in the visible strip, while listIndex is the picture's place in the print
  // list. ResetTo and Current together make that picture the current one. The caller makes sure
  // that the list exists.
  gHandleArray->ResetTo(slots_[static_cast<std::size_t>(selectedSlot_)].listIndex);
  gHandleArray->Current();
}

// Turns a layout between portrait and landscape by swapping its paired values: paper 297 wide and
// 210 high with 1 row and 2 columns becomes 210 by 297 with 2 rows and 1 column. Running it twice
// gives the first layout back. The layout editor uses it too.
void CSetPictureDlg::SwapPaper(PaperStyleObject* l) {
  std::swap(l->paperWidth, l->paperHeight);
  std::swap(l->topMargin, l->leftMargin);
  std::swap(l->rows, l->columns);
  std::swap(l->cellWidth, l->cellHeight);
  std::swap(l->verticalGap, l->horizontalGap);
}

void CSetPictureDlg::SetAutoRotation() {
  // A cell height of 0 would make the ratio below meaningless, so the rotations stay as they are.
  if (!gHandleArray || cellHeight_ == 0) return;
  const bool cellLandscape = cellWidth_ / cellHeight_ >= 1;
  gHandleArray->ResetTo(0);
  while (gHandleArray->Next()) {
    // Printed width over printed height is (pixels across / Xdpi) / (pixels down / Ydpi), which
    // equals across * Ydpi over down * Xdpi. For 600 by 600 pixels at 300 dpi across and 150 down
    // this gives 90000 / 180000 = 0.5, so the picture is upright though its pixels form a square.
    const double w = static_cast<double>(gHandleArray->GetImageWidth()) * gHandleArray->GetImageYdpi();
    const double h = static_cast<double>(gHandleArray->GetImageHeight()) * gHandleArray->GetImageXdpi();
    const bool pictureLandscape = h > 0 && w / h >= 1;
    // Overwrites the stored rotation: 1 when picture and cell lie in different directions,
    // otherwise 0. RebuildPreview stops calling this once the user has turned a picture by hand.
    gHandleArray->SetRotation(pictureLandscape != cellLandscape ? 1 : 0);
  }
}

// The preview counts pages from 0 and the reader from 1, so the first of three pages shows as
// "1/3".
void CSetPictureDlg::ShowPageCount() {
  if (preview_) pageText_->SetDescriptor(std::to_string(preview_->GetPage() + 1) + "/" + std::to_string(preview_->GetTotalPage()));
}

void CSetPictureDlg::SetPageText() {
  if (!preview_) return;
  ShowPageCount();
  // DrawSelf uses framed_, which here takes the pen left by the last change. The red pen set
  // afterwards reaches the frame at the next SetPageText, unless GreyFrame comes first and
  // replaces it.
  framed_ = pen_;
  hasFrame_ = true;
  pen_ = {kPictureRed, 3};
  Refresh();
}

void CSetPictureDlg::GreyFrame() {
  pen_ = {kGray, 1};
  framed_ = pen_;
  hasFrame_ = true;
  Refresh();
}

void CSetPictureDlg::DrawSelf(qd::GWorld& port) {
  if (!hasFrame_) return;
  const SPaneFrame& f = GetFrame();
  port.foreColor = framed_.colour;
  // The port is shared with other drawing, so the pen goes back to 1 after the frame.
  port.penWidth = port.penHeight = framed_.size;
  port.frameRect(qd::Rect{0, 0, f.height, f.width});
  port.penWidth = port.penHeight = 1;
}

// Rearranges the preview's cells for a grid turned a quarter clockwise and turns the pictures back
// to match. The layout passed in is the one before the turn: its rows become the columns of the
// new grid.
void CSetPictureDlg::SwapPrintObjectArray(PaperStyleObject layout) {
  if (!preview_) return;
  LArray* pages = preview_->GetArray();
  if (!pages || pages->GetCount() == 0) return;
  constexpr int kMaxSide = 10;
  const int rows = std::clamp<int>(layout.rows, 0, kMaxSide), columns = std::clamp<int>(layout.columns, 0, kMaxSide);
  // A layout without rows or columns has no cells to turn and would divide by zero below.
  if (rows <= 0 || columns <= 0) return;
  // Cell numbers of the grid turned a quarter clockwise, row by row.
  std::vector<int> turned(static_cast<std::size_t>(rows * columns));
  // Cell (r, c) moves to row c and column rows - 1 - r of the new grid, and turned holds for each
  // new place the old cell number. With 2 rows and 3 columns, the old cells 0 1 2 / 3 4 5 become 3
  // 0 / 4 1 / 5 2.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) turned[static_cast<std::size_t>(c * rows + (rows - 1 - r))] = r * columns + c;
  auto next = std::make_unique<LArray>(static_cast<std::uint32_t>(sizeof(PrintObject*)));
  const long perPage = static_cast<long>(rows) * columns;
  const long fullPages = static_cast<long>(pages->GetCount()) / rows / columns;
  for (long page = 0; page < fullPages; ++page)
    for (int cell : turned) {
      PrintObject* entry = nullptr;
      // LArray counts from 1, hence the added 1. An entry that is null is carried over as null, so
      // the cells after it keep their places.
      pages->FetchItemAt(static_cast<LArray::ArrayIndexT>(page * perPage + cell + 1), &entry);
      // Three quarter turns forward equal one back: rotation 0 becomes 3 and 1 becomes 0. Adding 3
      // avoids the negative remainder that subtracting 1 from 0 would give.
      if (entry) entry->rotation = static_cast<std::int16_t>((entry->rotation + 3) % 4);
      next->AddItem(&entry);
    }
  // The preview takes over the new array; the pages pointer is not used after this.
  preview_->SetArray(std::move(next));
}

// Print itself makes the same test again, because it can also be started from the menu.
void CSetPictureDlg::ShowPrintAvailability() {
  if (!printButton_) return;
  const bool arriving = PicturesArriving();
  arriving ? printButton_->Disable() : printButton_->Enable();
  printButton_->SetHelpText(arriving ? suite::ui::localizedStringOr("PicturesArriving", kPicturesArriving) : std::string());
}

void CSetPictureDlg::Print() {
  // A job started while an added picture is still being opened would be
  // laid out and printed without it.
  if (PicturesArriving()) return;
  CarbonPrintUtil engine;
  engine.SetPrintStyle(preview_ ? preview_->GetArray() : nullptr, &layout_, GetPrintTombo());
  // The program's page setup prints the layouts of its paper; another
  // layout goes through a page setup that starts on its own paper.
  if (g_isPageSetup && g_pageFormat && PaperFitsLayout(*static_cast<PMPageFormat*>(g_pageFormat), layout_))
    engine.SetPageSetup(*static_cast<PMPageFormat*>(g_pageFormat));
  // The title prints in the default font and in black, the same values that SetTitle gives it for
  // the preview.
  title_.font = 0;
  title_.face = 0;
  title_.red = title_.green = title_.blue = 0;
  engine.SetTitleText(&title_);
  engine.DoPrint();
}

// The window is created and checked before this one is hidden, so a failure there leaves the user
// with a window on screen.
void CSetPictureDlg::OpenChooser() {
  LWindow* window = LWindow::CreateWindow(CSelectStyleD::res_ID, GetSuperCommander() ? GetSuperCommander() : this);
  chooser_ = ThrowIfNil_(dynamic_cast<CSelectStyleD*>(window));
  chooser_->AddListener(this);
  Hide();
  chooser_->Show();
}

void CSetPictureDlg::OpenOptions() {
  if (selectedSlot_ < 0 || !gHandleArray) return;
  LWindow* window = LWindow::CreateWindow(CSetOptionDlg::res_ID, GetSuperCommander() ? GetSuperCommander() : this);
  options_ = ThrowIfNil_(dynamic_cast<CSetOptionDlg*>(window));
  options_->AddListener(this);
  PositionOnSelected();
  // The list index is remembered because the strip may be refilled while the options are open.
  // TakeOptions goes back to this index and not to the selected slot.
  optionsFor_ = gHandleArray->GetCurrentIndex();
  options_->SetOptionObject(gHandleArray->GetPrintObject(), &layout_);
  // Needs the picture passed in the line above, from which the window learns whether the control
  // applies.
  options_->ShowQTFControl();
  options_->Show();
  Hide();
}

void CSetPictureDlg::TakeOptions(bool allPictures) {
  auto* options = options_;
  if (!options || !gHandleArray) return;
  // Refers to the copy inside the options window, so this must run before msg_OptionsClosed lets
  // go of that window.
  const PrintObject& edited = *options->GetReturnObject();
  const bool turned = options->GetChangeRotation() != 0;
  if (!allPictures) {
    // The picture the window was opened for, wherever the strip has moved
    // since: a picture that joined meanwhile refills the strip from its
    // start, and another picture may now sit in the selected slot.
    if (!gHandleArray->ResetTo(optionsFor_) || !gHandleArray->Current()) return;
    gHandleArray->SetPrintObject(&edited);
  } else {
    gHandleArray->ResetTo(0);
    while (gHandleArray->Next()) {
      // The picture is copied, given the settings and stored back, so it keeps its own image, file
      // name and date. For a single picture the whole edited copy can be stored instead, since it
      // began as that picture.
      PrintObject p = *gHandleArray->GetPrintObject();
      p.frameFlag = edited.frameFlag;
      p.showNameFlag = edited.showNameFlag;
      p.showDateFlag = edited.showDateFlag;
      p.effect = edited.effect;
      p.sizeMode = edited.sizeMode;
      p.percentage = edited.percentage;
      p.alignment = edited.alignment;
      p.qtfFlag = edited.qtfFlag;
      // Rotation is passed on only if the user turned the picture, and as a final position, not as
      // an added turn: with an edited rotation of 2 the whole list ends at 2.
      if (turned) p.rotation = edited.rotation;
      gHandleArray->SetPrintObject(&p);
    }
  }
  // A picture turned by hand stays as the user turned it.
  if (turned) autoRotation_ = 0;
  Hide();
  struct ShowAgain {
    CSetPictureDlg* self;
    ~ShowAgain() { self->Show(); }
  } showAgain{this};
  if (preview_) preview_->ReBuild();
}

void CSetPictureDlg::OpenEditor() {
  LWindow* window = LWindow::CreateWindow(CSetPaperDlg::res_ID, GetSuperCommander() ? GetSuperCommander() : this);
  editor_ = ThrowIfNil_(dynamic_cast<CSetPaperDlg*>(window));
  editor_->AddListener(this);
  // The mode is taken from the paper's own sides, so the editor sets the right radio and has
  // nothing to swap.
  editor_->SetPaperObject(layout_, layout_.paperHeight > layout_.paperWidth ? 0 : 1);
  editor_->Show();
  Hide();
}

void CSetPictureDlg::SetTitle() {
  const unsigned char* text = CSetTitleDlg::DoSetTitleDlg();
  // No text means that there is no new title, and the old one stays.
  if (!text) return;
  std::memcpy(title_.text, text, sizeof title_.text);
  title_.font = 0;
  title_.face = 0;
  title_.red = title_.green = title_.blue = 0;
  // The cells are unchanged, so a plain rebuild is enough and the pictures keep their rotations.
  RebuildPreview(Rebuild::plain);
}

void CSetPictureDlg::ScrollAction(const SScrollMessage& scroll) {
  LScrollBar* bar = scroll.scrollBar;
  if (!bar) return;
  const std::int32_t value = bar->GetValue(), min = bar->GetMinValue(), max = bar->GetMaxValue();
  if (bar == stripBar_) {
    std::int32_t next = value;
    switch (scroll.hotSpot) {
      case kControlDownButtonPart: if (value < max) next = value + 1; break;
      case kControlUpButtonPart: if (value > min) next = value - 1; break;
      case kControlPageUpPart: next = value - kStripPage; break;
      case kControlPageDownPart: next = value + kStripPage; break;
      default: return;
    }
    // A step of four may pass the end: with a maximum of 10, a page down from 8 gives 12 and stops
    // at 10.
    next = std::max(min, std::min(next, max));
    if (next != value) bar->SetValue(next);
  } else if (bar == pageBar_) {
    // In the page bar an arrow and a click beside the thumb do the same, one page at a time.
    const bool down = scroll.hotSpot == kControlDownButtonPart || scroll.hotSpot == kControlPageDownPart;
    const bool up = scroll.hotSpot == kControlUpButtonPart || scroll.hotSpot == kControlPageUpPart;
    if (down && value < max) bar->SetValue(value + 1);
    else if (up && value > min) bar->SetValue(value - 1);
    SetPageText();
    GreyFrame();
  }
}

void CSetPictureDlg::SelectMode(int mode) {
  selectMode_ = static_cast<short>(mode);
  // Turns off the other two icons so that one stays lit; the chosen icon is left as it is.
  for (int i = 0; i < 3; ++i) {
    if (i == mode) continue;
    modeIcons_[i]->SetSelect(false);
    modeIcons_[i]->Refresh();
  }
}

void CSetPictureDlg::ListenToMessage(MessageT message, void* param) {
  switch (message) {
    case msg_OptionsClosed:
      if (options_) {
        options_->Hide();
        // The options window is still inside its broadcast and closes itself afterwards, so it is
        // only let go of here and not deleted.
        options_->RemoveListener(this);
        options_ = nullptr;
      }
      Show();
      return;
    case msg_OptionsThisPicture:
    case msg_OptionsAllPictures:
      TakeOptions(message == msg_OptionsAllPictures);
      return;
    case msg_Options:
      OpenOptions();
      return;
    case msg_CustomLayout:
      OpenEditor();
      return;
    case msg_PaperEditCancelled:
    case msg_PaperEditConfirmed: {
      // The message carries its sender, which serves when no editor is remembered.
      auto* editor = editor_ ? editor_ : static_cast<CSetPaperDlg*>(param);
      editor_ = nullptr;
      if (!editor) return;
      editor->Hide();
      editor->RemoveListener(this);
      if (message == msg_PaperEditCancelled) {
        Show();
        return;
      }
      // The layout is copied now because the editor closes itself right after this message. On
      // cancel layout_ is left untouched.
      editor->GetPaperObject(&layout_);
      SetRadiosAfterChooser();
      RebuildPreview(Rebuild::full);
      return;
    }
    case msg_Title:
      SetTitle();
      return;
    case msg_Print:
      Print();
      return;
    case msg_StripBar:
      StripScrolled(stripBar_->GetValue());
      return;
    case msg_PageBar:
      if (!preview_) return;
      preview_->SetPages(pageBar_->GetValue());
      preview_->Refresh();
      SetPageText();
      GreyFrame();
      return;
    case msg_Popup:
      TakePopupLayout();
      return;
    case msg_CropMarks:
      RebuildPreview(Rebuild::plain);
      return;
    case msg_Portrait:
      if (portrait_->GetValue() != 1) return;
      // The paper is swapped only if it lies the wrong way: 297 by 210 becomes 210 by 297, while
      // paper that is upright or square stays as it is.
      if (layout_.paperWidth > layout_.paperHeight) SwapPaper(&layout_);
      RebuildPreview(Rebuild::full);
      return;
    case msg_Landscape:
      if (landscape_->GetValue() != 1) return;
      if (layout_.paperHeight > layout_.paperWidth) SwapPaper(&layout_);
      RebuildPreview(Rebuild::full);
      return;
    case msg_StyleChosen: {
      // From now on cancelling the chooser returns to this window; before a first choice it quits
      // the program.
      chooserConfirmed_ = 1;
      // The window comes once, laid out for the chosen style: shown first
      // and then hidden and shown again by the rebuild, it was mapped,
      // unmapped and mapped in one go, and on a busy desktop the window
      // manager could take it as withdrawn and never show it. Shown however
      // the steps below end, so the program never stays without a window.
      struct ShowAtEnd {
        CSetPictureDlg* self;
        ~ShowAtEnd() { self->Show(); }
      } showAtEnd{this};
      auto* chooser = static_cast<CSelectStyleD*>(param);
      if (!chooser) chooser = chooser_;
      if (chooser) layout_ = chooser->GetPaperObject();
      chooser_ = nullptr;
      // The chooser loaded the layouts of the category it showed: the
      // pop-up lists that category from now on.
      const short shown = categoryOfType(gType);
      if (shown != popupCategory_) {
        popupCategory_ = shown;
        FillLayoutPopup();
      }
      // The pop-up is set to the chosen layout by name and without a message, since
      // TakePopupLayout would replace layout_ and rebuild. If no name matches, its value stays; if
      // several do, the last one wins.
      popup_->StopBroadcasting();
      const auto count = gPaperArray ? static_cast<LArray::ArrayIndexT>(gPaperArray->GetCount()) : 0;
      for (LArray::ArrayIndexT i = 1; i <= count; ++i)
        if (PP_FromStr255(TessalyUtil::PaperStyleAt(gPaperArray, i)->name) == PP_FromStr255(layout_.name))
          popup_->SetValue(static_cast<std::int32_t>(i));
      popup_->StartBroadcasting();
      SetRadiosAfterChooser();
      RebuildPreview(Rebuild::full);
      SetPageText();
      return;
    }
    case msg_StyleCancelled:
      chooser_ = nullptr;
      if (chooserConfirmed_) {
        // The chooser may have loaded another category: the array goes
        // back to the one the pop-up lists.
        GetAllPaperObject();
        Show();
      } else if (LCommander* super = GetSuperCommander()) {
        super->ProcessCommand(cmd_Quit, nullptr);
      }
      return;
    case msg_ScrollAction:
      if (param) ScrollAction(*static_cast<SScrollMessage*>(param));
      return;
    case msg_Cancel:
      if (LCommander* super = GetSuperCommander()) super->ProcessCommand(cmd_Quit, nullptr);
      return;
    case msg_OpenChooser:
      OpenChooser();
      return;
    case msg_PictureSelected:
      SelectThumbnail(param);
      return;
    case msg_NoPictureSelected:
      SelectNoPicture(param);
      return;
    case msg_ModeCell:
    case msg_ModeRow:
    case msg_ModePage:
      // The messages 1203, 1204 and 1205 become modes 0, 1 and 2.
      SelectMode(static_cast<int>(message - msg_ModeCell));
      return;
    case msg_AddPicture:
      AddPictureByChooser();
      return;
    case msg_RemovePicture: {
      // RemovePicture gives no result here, so the count before and after shows whether a picture
      // has gone.
      const long before = gHandleArray ? gHandleArray->GetCount() : 0;
      RemovePicture();
      RedrawThumbnails();
      // A removed picture leaves the job: the pages are laid out again
      // without it rather than printing it from the cells that held it.
      if (gHandleArray && gHandleArray->GetCount() < before) {
        RebuildPreview(Rebuild::plain);
        SetPageText();
      }
      return;
    }
    case msg_AddPage:
      if (!preview_) return;
      preview_->AddPage();
      pageBar_->SetMinValue(0);
      // The range grows before the value is set, so the new last page is inside it: with four
      // pages the maximum and the value are both 3.
      pageBar_->SetMaxValue(static_cast<std::int32_t>(preview_->GetTotalPage() - 1));
      pageBar_->SetValue(static_cast<std::int32_t>(preview_->GetTotalPage() - 1));
      SetPageText();
      GreyFrame();
      return;
    case msg_RemovePage:
      if (!preview_) return;
      preview_->RemovePage();
      pageBar_->SetMinValue(0);
      pageBar_->SetMaxValue(static_cast<std::int32_t>(preview_->GetTotalPage() - 1));
      // With a page gone the old position may lie past the end, so the bar goes back to the first
      // page, which is in range whatever was removed.
      pageBar_->SetValue(0);
      SetPageText();
      GreyFrame();
      return;
    default:
      return;
  }
}
