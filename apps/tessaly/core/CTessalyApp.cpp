#include "apps/tessaly/core/CTessalyApp.h"

#include "apps/tessaly/core/CCellPreview.h"
#include "apps/tessaly/core/CPaperPreview.h"
#include "apps/tessaly/core/CPictPreviewPane.h"
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CSelectStyleD.h"
#include "apps/tessaly/core/CSetNumberDlg.h"
#include "apps/tessaly/core/CSetOptionDlg.h"
#include "apps/tessaly/core/CSetPaperDlg.h"
#include "apps/tessaly/core/CSetPictureDlg.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/TessalyUtil.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "libs/zelcore/QxZel.h"
#include "platform/events/Log.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/UMenuBar.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Shortcuts.h"

#include <algorithm>

namespace {
// Every picture handed over is in the window or named in one alert with why
// not, once the loop runs.
void AlertSkippedPictures(LEventLoop* loop) {
  auto skipped = TessalyUtil::TakeSkippedPictures();
  if (skipped.empty()) return;
  auto alert = [skipped = std::move(skipped)] { AlertPictureProblems(PictureStage::handOff, skipped); };
  if (loop) loop->Later(std::move(alert));
  else alert();
}

// The print list lives as long as the application object.
std::unique_ptr<CPrintObjectArray>& printList() {
  static std::unique_ptr<CPrintObjectArray> list;
  return list;
}
}  // namespace

void CTessalyApp::RegisterAllClasses() {
  URegistrar::Register<CSelectStyleD>(CSelectStyleD::class_ID);
  URegistrar::Register<CSetNumberDlg>(CSetNumberDlg::class_ID);
  URegistrar::Register<CSetPictureDlg>(CSetPictureDlg::class_ID);
  URegistrar::Register<CSetOptionDlg>(CSetOptionDlg::class_ID);
  URegistrar::Register<CSetPaperDlg>(CSetPaperDlg::class_ID);
  URegistrar::Register<CPictSelectPane>(CPictSelectPane::class_ID);
  URegistrar::Register<CIconSelectPane>(CIconSelectPane::class_ID);
  URegistrar::Register<CCellPreview>(CCellPreview::class_ID);
  URegistrar::Register<CPaperPreviewD>(CPaperPreviewD::class_ID);
  URegistrar::Register<CPaperPreview>(CPaperPreview::class_ID);
  RegisterStandardClasses();
}

CTessalyApp::CTessalyApp() {
  FSSpec setting{};
  Str255 none = {0};
  CommonUtil::GetPrefFSSpec(setting, none, false);
  // Its temporary files go to the settings folder; a failure shows later,
  // where an image cannot be made.
  qxZelInit(&setting);
  RegisterAllClasses();
  printList() = std::make_unique<CPrintObjectArray>();
  gHandleArray = printList().get();
}

CTessalyApp::~CTessalyApp() {
  readings_.clear();
  LWindow::DeleteAllWindows();
  printList().reset();
  gHandleArray = nullptr;
  qxZelTerm();
}

void CTessalyApp::MakeMenuBar() {
  namespace sc = suite::ui::command;
  const auto item = [](std::string_view key, std::string_view english, CommandT command, std::string_view name) {
    return SMenuItem{suite::ui::localizedStringOr(key, english), command, std::string(name)};
  };
  UMenuBar::Set({
      {suite::ui::localizedStringOr("MenuFile", "File"),
       {item("MenuPageSetup", "Page Setup\u2026", cmd_PageSetup, sc::kPageSetup),
        item("MenuPrint", "Print\u2026", cmd_Print, sc::kPrint), SMenuItem{},
        item("MenuQuit", "Quit", cmd_Quit, sc::kQuit)}},
      {suite::ui::localizedStringOr("MenuEdit", "Edit"),
       {item("MenuUndo", "Undo", cmd_Undo, sc::kUndo), SMenuItem{}, item("MenuCut", "Cut", cmd_Cut, sc::kCut),
        item("MenuCopy", "Copy", cmd_Copy, sc::kCopy), item("MenuPaste", "Paste", cmd_Paste, sc::kPaste),
        item("MenuClear", "Clear", cmd_Clear, sc::kDelete),
        item("MenuSelectAll", "Select All", cmd_SelectAll, sc::kSelectAll)}},
  });
}

void CTessalyApp::StartUp() { ProcessCommand(cmd_New, nullptr); }

bool CTessalyApp::ObeyCommand(CommandT command, void* param) {
  if (command == cmd_New) {
    if (post_) StartReadingHandOff();
    else TessalyUtil::GetAllPrintObject();
    LWindow* window = LWindow::CreateWindow(CSetNumberDlg::res_ID, this);
    if (auto* broadcaster = dynamic_cast<LBroadcaster*>(window)) broadcaster->AddListener(this);
    firstWindow_ = window;
    if (auto* copies = dynamic_cast<CSetNumberDlg*>(window)) copies->ShowPrintList(PicturesArriving());
    window->Show();
    if (!PicturesArriving()) AlertSkippedPictures(GetEventLoop());
    return true;
  }
  if (command == cmd_PageSetup) {
    DoPageSetup();
    return true;
  }
  return LApplication::ObeyCommand(command, param);
}

void CTessalyApp::StartReadingHandOff() {
  auto handOff = std::make_shared<TessalyUtil::HandOff>();
  // Without a hand-off the window opens on an empty list.
  if (!handOff->Read(TessalyUtil::HandOffPath())) return;
  std::erase_if(readings_, [](const auto& r) { return r->Finished(); });
  // The pictures come in the hand-off's order, each with the copy decoded to
  // prove it as its thumbnail, so the window thread never decodes one.
  readings_.push_back(std::make_unique<PictureChecker>(
      handOff->Pictures(), CSetNumberDlg::SIZE_PREVIEW_PIC, post_,
      [this, handOff](std::size_t, CheckedPicture&& checked) {
        handOff->AddNext(std::move(checked));
        PrintListGrew();
      },
      [this, handOff] {
        handOff->AddRemaining();
        PrintListGrew();
        AlertSkippedPictures(GetEventLoop());
      }));
}

bool CTessalyApp::PicturesArriving() const {
  return std::any_of(readings_.begin(), readings_.end(), [](const auto& r) { return !r->Finished(); });
}

void CTessalyApp::PrintListGrew() {
  const bool arriving = PicturesArriving();
  for (LWindow* w : LWindow::GetWindowList())
    if (auto* copies = dynamic_cast<CSetNumberDlg*>(w)) copies->ShowPrintList(arriving);
}

void CTessalyApp::DoPageSetup() {
  // The page setup chosen here is the one every later job prints with.
  static PMPageFormat sPageFormat;
  g_pageFormat = nullptr;
  PrintingManager* pm = GetPrintingManager();
  if (!pm || pm->BeginPrinting() != noErr) return;
  // With a layout on screen, the dialog starts on what was chosen for it
  // before, else on its paper, and remembers the choice for it.
  const PaperStyleObject* layout = nullptr;
  for (LWindow* w : LWindow::GetWindowList())
    if (const auto* d = dynamic_cast<const CSetPictureDlg*>(w); d && d == secondWindow_) layout = &d->GetCurrentLayout();
  const PMPageFormat* recalled = layout ? RecalledPageSetup(*layout) : nullptr;
  PMPageFormat format = recalled ? *recalled : pm->DefaultPageFormat();
  if (recalled) pm->ValidatePageFormat(format);
  const OSStatus status = DoPageSetupDialog(&format, recalled ? nullptr : layout);
  pm->EndPrinting();
  if (status != noErr) return;
  if (layout) RememberPageSetup(*layout, format);
  sPageFormat = format;
  g_pageFormat = &sPageFormat;
  g_isPageSetup = true;
}

void CTessalyApp::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark,
                                    Str255 name) {
  if (command == cmd_New || command == cmd_PageSetup) {
    enabled = true;
    usesMark = false;
    return;
  }
  LApplication::FindCommandStatus(command, enabled, usesMark, mark, name);
}

void CTessalyApp::ListenToMessage(MessageT message, void* param) {
  (void)param;
  if (message != msg_GoToLayout) return;
  // The layout window is made hidden; it opens the layout chooser itself.
  ++layoutRequests_;
  LWindow::CreateWindow(CSetPictureDlg::res_ID, this);
}
