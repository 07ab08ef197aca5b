/*
 * Lets a test drive the running application by text commands and read its state back as JSON. The
 * install function at the end registers both with the event server, and only when the hooks are
 * enabled. A command goes to the menu verb first, then to the image page's and the annotations'
 * verbs, then to the verbs here; the first answer that is not empty wins. The state is gathered
 * afresh at each request from the controllers and from the widgets, with rectangles of on-screen
 * parts given in window coordinates. The one thing kept between commands is the last context menu
 * of the page strip.
 */
#include "apps/vistrel/app/VtTestHooks.h"

#include "apps/vistrel/app/VtAnnotationViews.h"
#include "apps/vistrel/app/VtDialogViews.h"
#include "apps/vistrel/app/VtImagePageView.h"
#include "apps/vistrel/app/VtMainWindow.h"
#include "apps/vistrel/app/VtNavViews.h"
#include "apps/vistrel/app/textpage/VtOCRPagePreviewPanel.h"
#include "apps/vistrel/app/textpage/VtOCRViewWidget.h"
#include "apps/vistrel/app/VtPDFViews.h"
#include "apps/vistrel/app/tests/hooks/VtPageHooks.h"
#include "apps/vistrel/app/toolbar/VtMainToolbar.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "tools/testkit/hooks/TestHooks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QToolButton>
#include <QSlider>

#include <cmath>

namespace {

// The event type under which the hooks are registered with the event server.
constexpr OSType kTestHookEvent = suite::events::fourCC("VtTH");

// Lists one level of a menu. A separator carries no title, tag or action, and submenus are not
// entered, which is why the stamps submenu is reported on its own in state().
QJsonArray menuItems(const VtMenu& menu) {
  QJsonArray items;
  for (const VtMenuItem& i : menu.items)
    items.append(i.separator ? QJsonObject{{"separator", true}}
                             : QJsonObject{{"title", QString::fromStdString(i.title)},
                                           {"tag", i.tag},
                                           {"checked", i.checked},
                                           {"action", QString::fromStdString(i.action)}});
  return items;
}

QJsonObject rect(const QRect& r) { return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}}; }

// Moves a rectangle from a widget's coordinates to the window's. Rounding comes last, so a
// fraction is rounded once: x 10.4 in a widget at 100 becomes 110.4 and then 110. A null widget
// gives an empty rectangle.
QRect inWindow(VtMainWindow& window, const QWidget* w, const QRectF& r) {
  if (!w) return {};
  const QPoint o = w->mapTo(&window, QPoint(0, 0));
  return QRectF(r.translated(o)).toRect();
}

// The last context menu built by a right click in the page strip.
std::vector<VtContextMenuItem>& lastContextMenu() {
  // A static inside the function, so the menu outlives the command that built it: "rightclick"
  // fills it and windowState() reports it on later requests.
  static std::vector<VtContextMenuItem> menu;
  return menu;
}

// Reports the window frame, both navigation strips and the last context menu. It mixes what the
// controllers hold with where the widgets stand, so a test can find a cell by its data and then
// click at its rectangle.
QJsonObject windowState(VtWindowController& c, VtMainWindow& window) {
  QJsonObject o;
  VtNavBarController& nav = *c.vtNavBarController();
  o["frame"] = rect(window.geometry());
  o["tab"] = QString::fromStdString(window.tabView()->selectedIdentifier());
  o["tabFrame"] = rect(window.frameInWindow(window.tabView()));
  o["content"] = rect(window.frameInWindow(window.centralWidget()));
  o["path"] = window.findChild<QLineEdit*>("filePathTextField")->text();
  o["fileIndex"] = c.currentFileIndex();
  o["resultView"] = c.isCurrentOCRResultView();
  o["zoomSlider"] = c.zoomSliderValue();
  o["butView"] = nav.butViewWidth();
  o["mainNavFileIndex"] = nav.mainNavFileIndex();
  o["pageButtons"] = QJsonObject{{"hidden", window.pageUpButton()->isHidden()},
                                 {"up", window.pageUpButton()->isEnabled()},
                                 {"down", window.pageDownButton()->isEnabled()}};
  QJsonArray cells;
  const VtMainNavView& strip = nav.vtMainNavView();
  for (int i = 0; i < static_cast<int>(strip.itemCellList().size()); ++i) {
    const VtMainNavItemCell& cell = strip.itemCellList()[static_cast<std::size_t>(i)];
    const VtStripCellDrawing d = strip.drawing(i);
    const auto* w = window.mainNavWidget();
    // "picture" tells whether the cell has an image at all and "icon" whether that image is marked
    // as an icon, so a cell without an image gives false for both. Rectangles pass through two
    // steps: toWidget() from the strip's coordinates to the widget's, then inWindow() to the
    // window's.
    cells.append(QJsonObject{
        {"path", QString::fromStdString(cell.filePath)},
        {"selected", cell.isSelected},
        {"extended", cell.isExtended},
        {"icon", cell.cellImage && cell.cellImage->icon},
        {"picture", cell.cellImage != nullptr},
        {"rect", rect(inWindow(window, w, w->toWidget(VtMainNavView::cellRectAt(i, strip.stripHeight()))))},
        {"pictureRect", rect(inWindow(window, w, w->toWidget(d.picture)))}});
  }
  o["cells"] = cells;
  QJsonArray kinds;
  // One file type per entry of the file list, in the same order as "files" in state().
  for (int i = 0; i < static_cast<int>(c.fileList().size()); ++i) kinds.append(c.decideTheFileType(i));
  o["kinds"] = kinds;
  QJsonArray pages;
  const VtExtensionNavView& pageStrip = nav.vtExtenstionNavView();
  for (int i = 0; i < pageStrip.extensionThumbListCount(); ++i) {
    const VtExtensionThumbCell& cell = pageStrip.extensionThumbList()[static_cast<std::size_t>(i)];
    const auto* w = window.extensionNavWidget();
    // "number" and "real" are separate values of the cell, reported side by side so that a test
    // can follow pages whose order was changed; "order" below gives the strip's whole list.
    pages.append(QJsonObject{
        {"number", cell.cellIndex},
        {"real", cell.realMultiTiffIndex},
        {"selected", cell.isSelected},
        {"path", QString::fromStdString(cell.cellImagePath)},
        {"picture", cell.thumbImage != nullptr},
        {"rect", rect(inWindow(window, w, w->toWidget(VtExtensionNavView::cellRectAt(i, pageStrip.stripHeight()))))},
        {"pictureRect", rect(inWindow(window, w, w->toWidget(pageStrip.drawing(i).picture)))}});
  }
  o["pages"] = pages;
  // Being shown is judged by the container's width: a strip of width 0 counts as hidden.
  o["pageStripShown"] = pageStrip.containerWidth() > 0;
  o["pageSelected"] = pageStrip.selectedItemIndex();
  o["pagesLoading"] = pageStrip.loading();
  QJsonArray order;
  for (int r : pageStrip.realMultiTtffOrder()) order.append(r);
  o["order"] = order;
  // Empty until a right click has produced a menu, and again after one that produced none.
  QJsonArray menu;
  for (const VtContextMenuItem& i : lastContextMenu())
    menu.append(i.separator ? QJsonObject{{"separator", true}}
                            : QJsonObject{{"title", QString::fromStdString(i.title)},
                                          {"tag", i.tag},
                                          {"checked", i.checked},
                                          {"enabled", i.enabled},
                                          {"submenu", i.submenu}});
  o["contextMenu"] = menu;
  return o;
}

// The text page's paragraphs with their runs, and the source preview.
QJsonObject textPageState(VtWindowController& c, VtMainWindow& window) {
  QJsonObject o;
  QJsonArray paragraphs;
  // Without a text view "paragraphs" is still written as an empty array, but "canUndo" is absent.
  if (VtOCRViewWidget* view = window.ocrView()) {
    for (const VtTextParagraph& p : view->richText().paragraphs) {
      QJsonArray runs;
      // A run without a colour of its own gives -1, so that it differs from black, which is 0.
      for (const VtTextRun& r : p.runs)
        runs.append(QJsonObject{{"text", QString::fromStdString(r.text)},
                                {"font", QString::fromStdString(r.style.fontFamily)},
                                {"size", r.style.fontSize},
                                {"bold", r.style.bold},
                                {"italic", r.style.italic},
                                {"underline", r.style.underline},
                                {"color", r.style.color ? static_cast<int>(*r.style.color) : -1}});
      paragraphs.append(QJsonObject{{"alignment", static_cast<int>(p.alignment)}, {"runs", runs}});
    }
    o["canUndo"] = view->canUndo();
  }
  o["paragraphs"] = paragraphs;
  o["path"] = QString::fromStdString(c.vtOCRPageController().vtCurrentFilePath());
  o["error"] = QString::fromStdString(c.vtOCRPageController().lastError());
  // Starts as not shown, so "shown" can always be read. The other keys appear as soon as a panel
  // exists, even a hidden one.
  QJsonObject preview{{"shown", false}};
  if (VtOCRPagePreviewPanel* panel = window.previewPanel()) {
    preview["shown"] = panel->isVisible();
    preview["frame"] = rect(panel->frameGeometry());
    preview["slider"] = panel->zoomSliderValue();
    preview["scale"] = panel->preView()->scale();
    preview["pictureSize"] = QJsonObject{{"width", panel->preView()->width()}, {"height", panel->preView()->height()}};
  }
  o["preview"] = preview;
  o["windowFrame"] = rect(window.frameGeometry());
  return o;
}

// The PDF page mode: its page, scale, flag, tool and the current page's
// annotations, every rectangle in the window's coordinates.
QJsonObject pdfState(VtMainWindow& window) {
  QJsonObject o;
  auto* w = window.findChild<VtPDFViewWidget*>("vtPDFView");
  // Without the PDF widget the object stays empty.
  if (!w) return o;
  VtPDFPageController& page = w->page();
  VtPDFView& view = page.vtPDFView();
  const VtPageGeometry g = view.geometry();
  // Goes from page to view with the geometry taken above, then from view to window. One geometry
  // serves every rectangle of the answer, so they all belong to the same scroll position and
  // scale.
  auto inWin = [&](const VtPDFRect& pageRect) {
    const VtPDFRect r = g.toView(pageRect);
    return rect(inWindow(window, w, QRectF(r.x, r.y, r.width, r.height)));
  };
  o["page"] = view.currentPageIndex();
  o["pages"] = page.currentPDFDocCount();
  o["scale"] = view.scaleFactor();
  o["changed"] = page.whetherThePDFChanged();
  o["tool"] = view.annotationType();
  o["renders"] = w->renders();
  // The key is written only when both scrollers are found, so its two values always come together.
  if (auto* h = w->findChild<QWidget*>("vtPDFHorizontalScroller"))
    if (auto* v = w->findChild<QWidget*>("vtPDFVerticalScroller"))
      o["scrollers"] = QJsonObject{{"horizontal", h->isVisible()}, {"vertical", v->isVisible()}};
  o["view"] = rect(window.frameInWindow(w));
  const VtPDFRect shownPage = g.rectInView();
  o["pageRect"] = rect(inWindow(window, w, QRectF(shownPage.x, shownPage.y, shownPage.width, shownPage.height)));
  // Holds annotations of the current page only. "pageRect" stays in the page's own coordinates and
  // does not move with zoom or scrolling; "rect" is the same area in the window, where a test can
  // click.
  QJsonArray annots;
  if (auto* doc = page.pdfDocument())
    for (const auto& a : doc->annotations(view.currentPageIndex()))
      annots.append(QJsonObject{{"subtype", QString::fromStdString(a.subtype)},
                                {"contents", QString::fromStdString(a.contents)},
                                {"selected", view.vtActivedAnnotation() == a.id},
                                {"pageRect", QJsonObject{{"x", a.rect.x}, {"y", a.rect.y}, {"width", a.rect.width},
                                                         {"height", a.rect.height}}},
                                {"rect", inWin(a.rect)}});
  o["annotations"] = annots;
  QJsonArray panels;
  for (const auto& p : view.textAnnoSettingList())
    panels.append(QJsonObject{{"shown", p->isPanelShown()}, {"text", QString::fromStdString(p->textContentValue())}});
  o["panels"] = panels;
  // The handle is looked at only inside the selection's branch, so "handle" never appears without
  // "selection".
  if (const auto overlay = view.drawPage(); overlay.selection) {
    o["selection"] = inWin(*overlay.selection);
    if (overlay.handle) o["handle"] = inWin(*overlay.handle);
  }
  return o;
}

// The toolbar on screen: its items in order with their enabling, the
// segments chosen, and the line width panel.
QJsonObject mainToolbarState(VtWindowController& c, VtMainWindow& window) {
  QJsonObject o;
  VtMainToolbar* bar = window.mainToolbar();
  if (!bar) return o;
  // isHidden() asks whether the bar itself was hidden, so this can be true while the window is not
  // on screen; isVisible() would then be false.
  o["visible"] = !bar->isHidden();
  o["frame"] = rect(window.frameInWindow(bar));
  QJsonArray items;
  for (QAction* a : bar->actions())
    items.append(QJsonObject{{"id", a->objectName()}, {"enabled", a->isEnabled()}, {"text", a->text()}});
  o["items"] = items;
  // A control that is not in the bar gives null, one without buttons an empty array. Both results
  // are wrapped in QJsonValue because a lambda's returns must share one type.
  auto segment = [&](const char* name) {
    auto* box = bar->findChild<QWidget*>(name);
    if (!box) return QJsonValue(QJsonValue::Null);
    QJsonArray checked;
    for (auto* b : box->findChildren<QToolButton*>()) checked.append(QJsonObject{{"text", b->text()}, {"checked", b->isChecked()}});
    return QJsonValue(checked);
  };
  o["toolbarToolMode"] = segment("toolbarToolMode");
  o["toolbarAnnoMode"] = segment("toolbarAnnoMode");
  o["toolbarPDFTools"] = segment("toolbarPDFTools");
  o["toolbarPDFAnnotation"] = segment("toolbarPDFAnnotation");
  if (auto* field = bar->findChild<QLineEdit*>("toolbarPageIndex")) o["pageIndex"] = field->text();
  // "shown" is what the controller holds and "visible" what the panel widget does; the second is
  // left out when there is no panel.
  QJsonObject lineWidth{{"shown", c.isLineWidthShown()}, {"field", c.lineWidthField()}, {"slider", c.lineWidthSlider()}};
  if (VtLineWidthPanel* panel = window.lineWidthPanel()) lineWidth["visible"] = panel->isVisible();
  o["lineWidth"] = lineWidth;
  return o;
}

// Collects the full answer. With no current window controller the simple keys still appear with
// fixed values, such as language -1 and kind 0, while the sections for the window and its pages
// are left out. "pdf" is asked of the window itself and is always written.
QJsonObject state(VtAppController& app, VtMainWindow& window) {
  QJsonObject o;
  VtWindowController* c = app.currentWindowController();
  QJsonArray files;
  if (c)
    for (const std::string& f : c->fileList()) files.append(QString::fromStdString(f));
  o["files"] = files;
  o["ocr"] = c && c->dsAskedForOCR();
  o["language"] = c ? c->ocrLanguage() : -1;
  o["kind"] = c ? c->currentFileType() : 0;
  o["answers"] = c ? c->remainedOCRFileCount() : 0;
  o["ocrFlags"] = c ? QString::fromStdString(c->dsOCRFlags()) : QString();
  o["panel"] = c && c->isOCRProcessingPanelShown();
  o["hasQuit"] = app.hasQuit();
  o["database"] = c && c->vtDBMgr() && c->vtDBMgr()->available();
  o["menus"] = menuItems(*app.mainMenu());
  // Both the stamps item and its submenu must exist, otherwise the key is absent.
  if (const VtMenuItem* stamps = app.menus().imgAnnoMenu->itemAt(kVtStampsItem); stamps && stamps->submenu)
    o["stamps"] = menuItems(*stamps->submenu);
  if (c) {
    o["window"] = windowState(*c, window);
    QJsonArray toolbar;
    for (const std::string& id : c->toolbar().items()) toolbar.append(QString::fromStdString(id));
    o["toolbar"] = toolbar;
    o["textPage"] = textPageState(*c, window);
    o["mainToolbar"] = mainToolbarState(*c, window);
    o["imagePage"] = vtImagePageState(*c, window);
    o["annotations"] = vtAnnotationState(*c);
  }
  o["pdf"] = pdfState(window);
  return o;
}

// Runs one command and returns its answer. The command must hold at least one word, as cmd[0] is
// read unchecked; later words go through arg(), which gives an empty string past the end. An empty
// result means that nothing here knew the command.
std::string run(VtAppController& app, VtMainWindow& window, const std::vector<std::string>& cmd) {
  auto arg = [&](std::size_t i) { return i < cmd.size() ? cmd[i] : std::string(); };
  if (cmd[0] == "menu") {
    VtMenu* owner = nullptr;
    VtMenuItem* item = window.itemAtPath(arg(1), &owner);
    if (!item || item->separator) return "missing";
    // The menus are validated before the item is asked about, so the answer rests on the present
    // state and not on the last time a menu was opened. Without "run" as the third word the
    // command only asks, and answers "enabled" without performing the item.
    window.validateMenus();
    if (!app.validateMenuItem(*item).enabled) return "disabled";
    if (arg(2) == "run") {
      app.performMenuItem(*item, owner);
      suite::testhooks::settle();
      return "ran";
    }
    return "enabled";
  }
  VtWindowController* c = app.currentWindowController();
  // An empty answer passes the command on, so a verb added below under a name these two already
  // answer would not be reached while a controller exists. Without a controller both are skipped.
  if (c)
    if (std::string r = vtImagePageVerb(*c, window, cmd); !r.empty()) return r;
  if (c)
    if (std::string r = vtAnnotationVerb(*c, window, cmd); !r.empty()) return r;
  // action <name>: the first menu item with that action, run as a click would.
  if (cmd[0] == "action") {
    // A std::function with its type written out, because the lambda calls itself. The search goes
    // depth first: an item is compared before its submenu is entered, and a match inside a submenu
    // comes before the items that follow it. The menu holding the item is returned too, since
    // performMenuItem() needs it.
    std::function<std::pair<VtMenuItem*, VtMenu*>(VtMenu&)> find = [&](VtMenu& m) -> std::pair<VtMenuItem*, VtMenu*> {
      for (VtMenuItem& i : m.items) {
        if (i.action == arg(1)) return {&i, &m};
        if (i.submenu)
          if (auto f = find(*i.submenu); f.first) return f;
      }
      return {nullptr, nullptr};
    };
    auto [item, owner] = find(*app.mainMenu());
    if (!item) return "missing";
    if (!app.validateMenuItem(*item).enabled) return "disabled";
    app.performMenuItem(*item, owner);
    suite::testhooks::settle();
    return "ran";
  }
  // rightclick <x> <y>: a right click in the page strip at that point of the
  // window; the menu is kept for "state" and its items run by "contextitem".
  if (cmd[0] == "rightclick" && c) {
    auto* w = window.extensionNavWidget();
    const QPoint p = w->mapFrom(&window, QPoint(std::atoi(arg(1).c_str()), std::atoi(arg(2).c_str())));
    VtExtensionNavView& strip = c->vtNavBarController()->vtExtenstionNavView();
    // Cleared first, so a click that yields no menu does not leave the earlier one in the state.
    lastContextMenu().clear();
    // The widget counts y downwards from its visible top, the strip upwards, so the click is taken
    // from the y of the visible top edge. With visibleY 200 and a height of 500 the top is 700,
    // and a click 30 below it lands at 670.
    const double top = strip.visibleY() + strip.containerHeight();
    const auto items = strip.rightMouseDown(p.x(), top - p.y());
    if (!items) return "none";
    lastContextMenu() = *items;
    return "shown";
  }
  // The argument is required, since an absent one would otherwise be read as tag 0 and run an item
  // nobody named.
  if (cmd[0] == "contextitem" && c && !arg(1).empty()) {
    c->vtNavBarController()->vtExtenstionNavView().rightMOuseDownAction(std::atoi(arg(1).c_str()));
    suite::testhooks::settle();
    return "ran";
  }
  // openwith: the list as JSON titles; openwith <n>: chooses entry n.
  if (cmd[0] == "openwith" && c) {
    VtExtensionNavView& strip = c->vtNavBarController()->vtExtenstionNavView();
    // Without a number the entries are listed as compact JSON, which stays on one line. An empty
    // list answers "[]", which is still distinct from the empty answer of an unknown verb.
    if (arg(1).empty()) {
      QJsonArray list;
      for (const VtOpenWithEntry& e : strip.viewTextWithMenu())
        list.append(QJsonObject{{"path", QString::fromStdString(e.appFullPath)}, {"title", QString::fromStdString(e.appNameForTitle)}});
      return QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString();
    }
    strip.openWithMenuActions(std::atoi(arg(1).c_str()));
    return "ran";
  }
  // annosetting <type>: the annotation-saving dialog of that type, modal.
  if (cmd[0] == "annosetting" && c) {
    VtSaveAnnotationSettingController dialog(c->settingsFolder());
    dialog.setSaveAnnoSettingType(std::atoi(arg(1).c_str()));
    // Set before the dialog is shown, so that it has a way to run. The window is captured by
    // reference, which holds as long as the dialog, a local of this branch.
    dialog.runModal = [&window](VtSaveAnnotationSettingController& d) { vtRunSaveAnnotationSettingDialog(d, &window); };
    dialog.showSaveAnnotationSettingDialog();
    return "ran";
  }
  if (cmd[0] == "pagebutton" && c) {
    // Only the word "up" goes up; any other word, or none, goes down.
    c->vtNavBarController()->pageDownUpAction(arg(1) == "up");
    return "ran";
  }
  if (cmd[0] == "resize") {
    window.resize(std::atoi(arg(1).c_str()), std::atoi(arg(2).c_str()));
    suite::testhooks::settle();
    return "ran";
  }
  // toolbar remove <id> | toolbar insert <id> <index>: the customisation
  // dialog's edits of the toolbar shown.
  if (cmd[0] == "toolbar" && c) {
    // The edits go to the controller's toolbar model, whose result decides between "ran" and
    // "missing". An index left out for "insert" is passed as 0.
    if (arg(1) == "remove") return c->toolbar().removeItem(arg(2)) ? "ran" : "missing";
    if (arg(1) == "insert")
      return c->toolbar().insertItem(arg(2), static_cast<std::size_t>(std::atoi(arg(3).c_str()))) ? "ran" : "missing";
    return {};
  }
  // linewidth slider <v> | release | field <text>: the line width panel's controls.
  if (cmd[0] == "linewidth" && c) {
    VtLineWidthPanel* panel = window.lineWidthPanel();
    if (!panel) return "missing";
    auto* slider = panel->findChild<QSlider*>("lineWidthSlider");
    // Only "slider" works through the widget, whose value change then signals as usual. The
    // release and the typed field are handed to the controller directly, without a mouse or key
    // event.
    if (arg(1) == "slider") slider->setValue(std::atoi(arg(2).c_str()));
    else if (arg(1) == "release") c->sliderMouseUp("lineWidthSlider");
    else if (arg(1) == "field") c->lineWidthFieldChanged(arg(2));
    else return {};
    panel->follow();
    return "ran";
  }
  // segment <control> <n>: a click on segment n of a toolbar tool control.
  if (cmd[0] == "segment" && window.mainToolbar()) {
    auto* box = window.mainToolbar()->findChild<QWidget*>(QString::fromStdString(arg(1)));
    // Buttons are found by object name, "segment" followed by the number, so "segment
    // toolbarToolMode 1" needs a child called "segment1". Qt ignores click() on a disabled button,
    // yet the answer is still "ran"; the checked states in "mainToolbar" show whether it took
    // effect.
    auto* b = box ? box->findChild<QToolButton*>(QString("segment%1").arg(std::atoi(arg(2).c_str()))) : nullptr;
    if (!b) return "missing";
    b->click();
    suite::testhooks::settle();
    return "ran";
  }
  // preview slider <value>: moves the source preview's zoom slider (tenths kept).
  if (cmd[0] == "preview" && arg(1) == "slider") {
    VtOCRPagePreviewPanel* panel = window.previewPanel();
    if (!panel) return "missing";
    // The slider holds whole steps, so the value is scaled and rounded. A plain cast would cut a
    // product just under a whole number, as floating point often gives, to the step below.
    panel->zoomSlider()->setValue(
        static_cast<int>(std::lround(std::atof(arg(2).c_str()) * VtOCRPagePreviewPanel::kSliderSteps)));
    return "ran";
  }
  // textsave [path]: the text page written back (to its file, or to the path).
  if (cmd[0] == "textsave" && c) {
    // The answer is the controller's result as a number, so even 0 comes back as "0" and is not
    // mistaken for an unknown verb.
    const int result = arg(1).empty() ? c->vtOCRPageController().saveTextFile()
                                      : c->vtOCRPageController().saveTextFile(arg(1));
    return std::to_string(result);
  }
  // textformat <path without extension> <format>: the page saved as another type.
  if (cmd[0] == "textformat" && c) {
    return std::to_string(c->vtOCRPageController().saveAsOtherFormat(arg(1), std::atoi(arg(2).c_str())));
  }
  // pdf tool <n> | pdf key delete | pdf split <path> | pdf rotate <tag>: the
  // PDF page's tool menu, the Delete key in its view, the split panel's OK
  // and the rotate item.
  if (cmd[0] == "pdf" && c) {
    auto* w = window.findChild<VtPDFViewWidget*>("vtPDFView");
    if (!w) return "missing";
    if (arg(1) == "tool") w->page().handleActionsFromToolBarOrMenu(kVtPDFActionTool, std::atoi(arg(2).c_str()));
    else if (arg(1) == "key" && arg(2) == "delete") w->page().vtPDFView().keyDown(VtPDFView::kDeleteCharacter);
    else if (arg(1) == "split") {
      // The split is started and then ended at once with the path, in the order a user's visit to
      // the panel would give; the 1 stands for its OK button.
      c->splitOrMerge(0);
      c->splitOrMergeDidEnd(1, arg(2));
    } else if (arg(1) == "rotate") c->rotateLeftOrRight(std::atoi(arg(2).c_str()));
    else return {};
    suite::testhooks::settle();
    return "ran";
  }
  // Sets the remaining file count before showing the processing panel. The count can be read back
  // in the state under "answers". Without a controller or a number the command counts as unknown.
  if (cmd[0] == "answers") {
    VtWindowController* c = app.currentWindowController();
    if (!c || arg(1).empty()) return {};
    c->setRemainedOCRFileCount(std::atoi(arg(1).c_str()));
    c->showOCRProcessingPanel();
    return "ran";
  }
  return {};
}

}  // namespace

// Wires the state and verb functions into a hook program and hands it to the event server. The
// callbacks keep references to the application controller and the window, so both must outlive any
// event that can still reach them.
void installVtTestHooks(suite::events::EventServer& eventManager, VtAppController& app, VtMainWindow& window,
                        std::function<bool()> busy) {
  // When the hooks are not enabled nothing is registered, and the busy callback is simply dropped.
  if (!suite::testhooks::enabledBy("VISTREL_TEST_HOOKS")) return;
  suite::testhooks::HookProgram program;
  program.window = [&window]() -> QWidget* { return &window; };
  program.state = [&app, &window] { return state(app, window); };
  program.busy = std::move(busy);
  program.verb = [&app, &window](const std::vector<std::string>& cmd) { return run(app, window, cmd); };
  suite::testhooks::installTestHooks(eventManager, kTestHookEvent, std::move(program));
}
