/*
 * Lets a test program watch and drive the running application through an event server. The
 * installer hands the hook library four callbacks: the widget to act on, a JSON snapshot, a busy
 * flag and a command interpreter. The snapshot walks the windows and their panes, then the print
 * list, and adds the layout job when a layout window is open. The interpreter acts on the
 * application, on a pane of the front window, or on the queues that answer later dialogs. An empty
 * reply means the command could not be used: an unknown word, a bad argument or no visible window.
 */
#include "apps/tessaly/app/TessalyTestHooks.h"

#include "apps/tessaly/core/CPaperPreview.h"
#include "apps/tessaly/core/CPictPreviewPane.h"
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CSetPictureDlg.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "apps/tessaly/printqt/QtPrintingManager.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/qt/PPQtBackEnd.h"
#include "tools/testkit/hooks/TestHooks.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <charconv>
#include <memory>

namespace {

constexpr OSType kTestHookEvent = PP_Code("TsTH");

LWindow* frontWindow() {
  // The list is searched from its end, so of several visible windows the last one wins. Hidden
  // windows are passed over.
  const auto windows = LWindow::GetWindowList();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if ((*it)->IsVisibleFlag()) return *it;
  return nullptr;
}

// With no window open the hooks still answer (state, idle): on a hidden
// stand-in that nothing else uses.
QWidget* standIn() {
  // Made on the first call rather than at program start, because a QWidget can only be created
  // once the QApplication exists.
  static std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
  return widget.get();
}

// Accepts a string only when all of it is one decimal integer. from_chars stops at the first
// character it can't use, so the end pointer is compared too: "12" passes, while "", " 12" and
// "12x" fail. After "12x" out already holds 12, so callers must go by the result and not by out.
bool number(const std::string& s, std::int32_t& out) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// There is no default label, so a compiler can warn when a new Kind has no case here. A value
// outside the list gives an empty string.
const char* kindName(LPane::Kind kind) {
  switch (kind) {
    case LPane::Kind::custom: return "custom";
    case LPane::Kind::view: return "view";
    case LPane::Kind::window: return "window";
    case LPane::Kind::pushButton: return "pushButton";
    case LPane::Kind::graphicButton: return "graphicButton";
    case LPane::Kind::editText: return "editText";
    case LPane::Kind::checkBox: return "checkBox";
    case LPane::Kind::radioButton: return "radioButton";
    case LPane::Kind::popup: return "popup";
    case LPane::Kind::scrollBar: return "scrollBar";
    case LPane::Kind::slider: return "slider";
    case LPane::Kind::staticText: return "staticText";
    case LPane::Kind::picture: return "picture";
  }
  return "";
}

// Writes the keys that every pane has, then adds more according to the pane's class. The casts are
// separate tests and not a chain, so one pane can collect several sets of keys. A key that doesn't
// apply is left out, so a reader must check that it is there.
QJsonObject paneState(LPane& pane) {
  const SPaneFrame& f = pane.GetFrame();
  QJsonObject o{{"id", pane.GetPaneID()},
                {"kind", kindName(pane.GetKind())},
                {"value", pane.GetValue()},
                {"text", QString::fromStdString(pane.GetDescriptor())},
                {"enabled", pane.IsEnabledFlag()},
                {"visible", pane.IsVisibleFlag()},
                {"frame", QJsonArray{f.left, f.top, f.width, f.height}}};
  if (auto* control = dynamic_cast<LControl*>(&pane)) {
    o["min"] = control->GetMinValue();
    o["max"] = control->GetMaxValue();
  }
  if (auto* button = dynamic_cast<LButton*>(&pane))
    o["graphics"] = QJsonArray{button->GetNormalGraphic(), button->GetPushedGraphic()};
  if (auto* thumb = dynamic_cast<CPaperPreviewD*>(&pane)) o["selected"] = thumb->GetStatue() != 0;
  if (auto* picture = dynamic_cast<CPictPreviewPane*>(&pane)) {
    o["index"] = picture->GetIndex();
    // A pane without a file spec reports an empty string; whether it has an image is told
    // separately by the next key.
    o["file"] = picture->GetFileSpec() ? QString::fromUtf8(picture->GetFileSpec()->path) : QString();
    o["hasImage"] = picture->GetQxImage() != nullptr;
  }
  return o;
}

// The layout window's job: its layout, pages and, for every cell of every
// page, the picture it holds and where the engine prints the cell on the
// paper of Qt's PDF printer (points from the paper's top left).
QJsonObject layoutState(CSetPictureDlg& w) {
  const PaperStyleObject& l = w.GetCurrentLayout();
  QJsonObject o{{"name", QString::fromStdString(PP_FromStr255(l.name))},
                {"paper", QJsonArray{l.paperWidth, l.paperHeight}},
                {"selectedSlot", w.GetSelectedSlot()},
                {"stripStart", w.GetStripStart()},
                {"autoRotation", w.GetAutoRotation()},
                {"title", QString::fromStdString(PP_FromStr255(w.GetTitle().text))}};
  // Without a page preview the keys "totalPages", "page" and "cells" are missing altogether, not
  // empty.
  CPagePreview* preview = w.GetPagePreview();
  if (!preview) return o;
  o["totalPages"] = static_cast<int>(preview->GetTotalPage());
  o["page"] = static_cast<int>(preview->GetPage());
  // Used only to learn the paper rectangle; nothing is drawn between begin and end. If
  // BeginPrinting fails, paper stays all zero and the cells are worked out against that.
  QtPrintingManager probe;
  PMRect paper{};
  if (probe.BeginPrinting() == noErr) {
    PMPageFormat format = probe.DefaultPageFormat();
    // The orientation has to be set before the format is validated, and the rectangle read after
    // it, so that paper includes whatever the validation changes. A layout 1800 wide and 1200 high
    // is landscape; a square one is not.
    format.landscape = l.paperWidth > l.paperHeight;
    probe.ValidatePageFormat(format);
    paper = format.paperRect;
    probe.EndPrinting();
  }
  // These are the cells of a single page. Every page shares them, so they are looked up below by
  // position on the page and not by entry number.
  const std::vector<tagRECT> rects = CarbonPrintUtil::CellRects(l, paper, static_cast<std::size_t>(preview->GetCellsPerPage()));
  QJsonArray cells;
  // Entries count from 1, and the first null one ends the loop.
  for (long i = 1; preview->EntryAt(i); ++i) {
    const PrintObject* e = preview->EntryAt(i);
    // With 4 cells to a page, entry 6 gives (6 - 1) % 4 = 1 and, in the next statement, (6 - 1) /
    // 4 = 1: the second cell of the second page, both counted from 0. The test against 0 prevents
    // a division by zero.
    const long onPage = preview->GetCellsPerPage() > 0 ? (i - 1) % preview->GetCellsPerPage() : 0;
    QJsonObject cell{{"page", static_cast<int>(preview->GetCellsPerPage() > 0 ? (i - 1) / preview->GetCellsPerPage() : 0)},
                     {"path", e->printCount ? QString::fromUtf8(e->fileSpec.path) : QString()},
                     {"rotation", e->rotation},
                     {"alignment", e->alignment},
                     {"showName", e->showNameFlag},
                     {"width", e->pixelWidth},
                     {"height", e->pixelHeight}};
    // A cell for which no rectangle was worked out is still listed, but without "rect".
    if (static_cast<std::size_t>(onPage) < rects.size()) {
      const tagRECT& r = rects[static_cast<std::size_t>(onPage)];
      // Measured from the paper's corner: with paper.left at -18, a cell whose left is 18 is
      // reported at 36.
      cell["rect"] = QJsonArray{r.left - paper.left, r.top - paper.top, r.right - paper.left, r.bottom - paper.top};
    }
    cells.append(cell);
  }
  o["cells"] = cells;
  return o;
}

QJsonObject state(const CTessalyApp& app) {
  QJsonArray windows;
  for (LWindow* w : LWindow::GetWindowList()) {
    QJsonArray panes;
    std::vector<LPane*> all;
    w->CollectPanes(all);
    for (LPane* p : all) panes.append(paneState(*p));
    windows.append(QJsonObject{{"view", w->GetViewID()},
                               {"title", QString::fromStdString(w->GetDescriptor())},
                               {"visible", w->IsVisibleFlag()},
                               {"height", w->GetFrame().height},
                               {"panes", panes}});
  }
  QJsonArray list;
  // Before the print list exists "printList" is an empty array, not a missing key. Items count
  // from 1, so the last index is the count itself.
  if (gHandleArray) {
    for (long i = 1; i <= gHandleArray->GetCount(); ++i) {
      const PrintObject* p = gHandleArray->ItemAt(i);
      QJsonObject item{{"path", QString::fromUtf8(p->fileSpec.path)},
                       {"fileName", QString::fromUtf8(p->fileName)},
                       {"date", QString::fromUtf8(p->dateText)},
                       {"type", QString(QChar(p->printFuncType))},
                       {"count", p->printCount},
                       {"width", p->pixelWidth},
                       {"height", p->pixelHeight},
                       {"xdpi", p->xResolution},
                       {"ydpi", p->yResolution},
                       {"rotation", p->rotation},
                       {"alignment", p->alignment},
                       {"sizeMode", p->sizeMode},
                       {"showName", p->showNameFlag}};
      if (p->previewImage) item["preview"] = QJsonArray{p->previewImage->width, p->previewImage->height};
      list.append(item);
    }
  }
  QJsonObject out{{"windows", windows},
                  {"printList", list},
                  {"layoutRequests", app.GetLayoutRequests()},
                  {"picturesArriving", app.PicturesArriving()}};
  // Should several layout windows be open, the last in the list is the one reported.
  for (LWindow* w : LWindow::GetWindowList())
    if (auto* layout = dynamic_cast<CSetPictureDlg*>(w)) out["layout"] = layoutState(*layout);
  return out;
}

// The program's own verbs:
//   command <n>              the command through the application
//   pclick <paneID>          a click on the front window's pane
//   ptype <paneID> <text>    typing into the front window's pane
//   part <paneID> <part>     a click in a scroll bar's part (20-23)
//   pvalue <paneID> <n>      a control of the front window set to n (a
//                            pop-up item chosen, a slider moved)
//   pdialog <steps>          the answer of the next modal dialog
//                            ("type:1200=3,click:900", see UDialogScript)
//   open <viewID>            makes the window of that view and shows it
//   printto <pdf path>       the next page setup accepted and the next print
//                            dialog answered with that PDF file
std::string verb(CTessalyApp& app, const std::vector<std::string>& cmd) {
  // cmd must hold at least the verb itself.
  const std::string& v = cmd[0];
  // An argument that was left out reads as an empty string, which number() refuses, so a short
  // command needs no check of its own.
  auto arg = [&](std::size_t i) { return i < cmd.size() ? cmd[i] : std::string(); };
  std::int32_t n = 0;
  if (v == "command") {
    if (!number(arg(1), n)) return {};
    if (!app.IsCommandEnabled(n)) return "disabled";
    app.ProcessCommand(n, nullptr);
    return "ran";
  }
  if (v == "open") {
    if (!number(arg(1), n)) return {};
    LWindow::CreateWindow(static_cast<ResIDT>(n), &app)->Show();
    suite::testhooks::settle();
    return "ran";
  }
  if (v == "printto") {
    if (arg(1).empty()) return {};
    QtPrintingManager::QueuePageSetupAnswer(true);
    QtPrintingManager::QueuePrintAnswer({true, arg(1), "", 1, INT32_MAX, {}});
    return "queued";
  }
  if (v == "pdialog") {
    std::vector<SDialogStep> steps;
    if (!UDialogScript::Parse(arg(1), steps)) return {};
    UDialogScript::Queue(std::move(steps));
    return "queued";
  }
  // Unknown words leave here, which is why the last else below can take the verb to be "part".
  if (v != "pclick" && v != "ptype" && v != "part" && v != "pvalue") return {};
  LWindow* w = frontWindow();
  // n is the pane ID here and is reused for the second number once the pane is found. In "pvalue
  // 1200 3" it is first 1200, then 3.
  if (!w || !number(arg(1), n)) return {};
  LPane* pane = w->FindPaneByID(n);
  if (!pane) return "missing";
  if (v == "pclick") {
    // Through the widget where there is one, as a user's click would go.
    if (auto* button = qobject_cast<QAbstractButton*>(PPQt::WidgetOf(*pane))) button->click();
    else pane->Click();
  } else if (v == "ptype") {
    pane->UserTyped(arg(2));
  } else if (v == "pvalue") {
    auto* control = dynamic_cast<LControl*>(pane);
    // A pane of the wrong class gives the empty reply; "missing" is kept for an ID that finds no
    // pane.
    if (!control || !number(arg(2), n)) return {};
    control->SetValue(n);
  } else {
    auto* bar = dynamic_cast<LScrollBar*>(pane);
    if (!bar || !number(arg(2), n)) return {};
    bar->ClickPart(static_cast<std::int16_t>(n));
  }
  suite::testhooks::settle();
  return "ran";
}

}  // namespace

// The callbacks hold app by reference, so it must live as long as the event server can still call
// them.
void installTessalyTestHooks(suite::events::EventServer& eventManager, CTessalyApp& app) {
  // With the switch off this returns before anything is set, and dialogs behave as usual.
  if (!suite::testhooks::enabledBy("TESSALY_TEST_HOOKS")) return;
  UDialogScript::SetCancelUnanswered(true);
  suite::testhooks::HookProgram program;
  program.window = [] {
    LWindow* w = frontWindow();
    QWidget* widget = w ? PPQt::WidgetOf(*w) : nullptr;
    return widget ? widget : standIn();
  };
  program.state = [&app] { return state(app); };
  program.busy = [&app] { return app.PicturesArriving(); };
  program.verb = [&app](const std::vector<std::string>& cmd) -> std::string {
    // An exception ends the message that raised it, as in the event loop.
    try {
      return verb(app, cmd);
    } catch (const LException& e) {
      // Only LException becomes a reply; other exception types pass through to the caller.
      return "raised " + PP_CodeText(e.GetErrorCode());
    }
  };
  suite::testhooks::installTestHooks(eventManager, kTestHookEvent, std::move(program));
}
