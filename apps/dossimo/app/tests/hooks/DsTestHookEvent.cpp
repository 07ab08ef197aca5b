#include "apps/dossimo/app/DsTestHooks.h"

#include "apps/dossimo/browser/DsFilterDSController.h"
#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/browser/DsQuickLinkDSController.h"
#include "apps/dossimo/browser/DsSoundRecorder.h"
#include "apps/dossimo/browser/DsTreeDSController.h"
#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/browser/views/DsMainWindow.h"
#include "apps/dossimo/browser/views/DsSideBarViews.h"
#include "apps/dossimo/browser/views/DsListView.h"
#include "apps/dossimo/browser/views/DsThumbnailView.h"
#include "apps/dossimo/capture/views/DsFormDispatchViews.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsMenuCommands.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "tools/testkit/hooks/TestHooks.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace ev = suite::events;

namespace {

constexpr OSType kTestHookEvent = ev::fourCC("DsTH");

DsWindowController* windowController(AppController& app) {
  return dynamic_cast<DsWindowController*>(app.mainWindowController());
}

DsMainWindow* mainWindow(AppController& app) {
  DsWindowController* c = windowController(app);
  return c ? dynamic_cast<DsMainWindow*>(c->view()) : nullptr;
}

using suite::testhooks::settle;

QJsonObject state(AppController& app) {
  QJsonObject o;
  DsWindowController* c = windowController(app);
  DsMainWindow* w = mainWindow(app);
  if (!c || !w) return o;
  o["folder"] = QString::fromStdString(c->currentPath());
  o["view"] = c->currentViewIndex();
  o["status"] = QString::fromStdString(c->statusLine());
  if (const auto* tabs = w->findChild<QStackedWidget*>("tabView"))
    o["contentPage"] = tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
  if (const auto* info = w->findChild<QLabel*>("infoField")) {
    const QPoint at = info->mapTo(w, QPoint(0, 0));
    o["statusRect"] = QJsonObject{{"x", at.x()}, {"y", at.y()}, {"width", info->width()}, {"height", info->height()}};
    o["statusFont"] = info->font().toString();
    o["statusColour"] = info->palette().color(info->foregroundRole()).name();
  }
  QJsonArray items;
  if (DsSourceItemPool* pool = c->itemPool())
    for (const std::string& path : pool->nohiddenContentList()) items.append(QString::fromStdString(path));
  o["items"] = items;
  // The shown items with what their cells mark: stack members, memo, annotations.
  QJsonArray marks;
  if (DsSourceItemPool* pool = c->itemPool())
    for (const DsSourceItemPtr& item : pool->notHiddenItemList()) {
      QJsonObject m{{"path", QString::fromStdString(item->path())},
                    {"memo", !item->audioFile().empty()},
                    {"annotated", item->hasAnno()}};
      if (item->isStack()) {
        QJsonArray members;
        for (const auto& member : item->items())
          members.append(QJsonObject{{"path", QString::fromStdString(member->path())},
                                     {"memo", !member->audioFile().empty()}});
        m["stack"] = members;
      }
      marks.append(m);
    }
  o["itemMarks"] = marks;
  // The grid's cells and their pictures in window coordinates, in cell order.
  QJsonArray cells;
  if (const auto* grid = w->findChild<DsThumbnailView*>("thumbnailView")) {
    auto rect = [&](const QRect& r) {
      const QPoint at = grid->mapTo(w, r.topLeft());
      return QJsonObject{{"x", at.x()}, {"y", at.y()}, {"width", r.width()}, {"height", r.height()}};
    };
    for (int i = 0; i < grid->model().cellCount(); ++i)
      cells.append(QJsonObject{{"cell", rect(grid->cellRect(i))}, {"picture", rect(grid->pictureRect(i))}});
  }
  o["cells"] = cells;
  // The list's rows (the name column's text, the row's band) and its header
  // sections in window coordinates, in the order shown.
  if (auto* list = w->findChild<DsListView*>("listView"); list && list->isVisible()) {
    QJsonArray rows;
    QJsonArray header;
    QHeaderView* h = list->horizontalHeader();
    const int nameColumn = h->logicalIndex(0);
    for (int r = 0; r < list->model()->rowCount(); ++r) {
      const QModelIndex index = list->model()->index(r, nameColumn);
      const QRect cell = list->visualRect(index);
      const QPoint at = list->viewport()->mapTo(w, cell.topLeft());
      rows.append(QJsonObject{{"name", list->model()->data(index, Qt::DisplayRole).toString()},
                              {"x", at.x()}, {"y", at.y()}, {"width", cell.width()}, {"height", cell.height()}});
    }
    for (int v = 0; v < h->count(); ++v) {
      const int logical = h->logicalIndex(v);
      const QPoint at = h->viewport()->mapTo(w, QPoint(h->sectionViewportPosition(logical), 0));
      header.append(QJsonObject{{"title", list->model()->headerData(logical, Qt::Horizontal).toString()},
                                {"column", logical}, {"x", at.x()}, {"y", at.y()},
                                {"width", h->sectionSize(logical)}, {"height", h->height()}});
    }
    o["list"] = QJsonObject{{"rows", rows}, {"header", header}};
  }
  QJsonArray selection;
  if (DsTabViewController* t = c->tabViewController())
    for (const std::string& path : t->genarateSelectedItemsPath()) selection.append(QString::fromStdString(path));
  o["selection"] = selection;
  QJsonArray enabled;
  for (const std::string& action : DsMenuCommands::actions())
    if (c->validateMenuItem(action).enabled) enabled.append(QString::fromStdString(action));
  o["enabledActions"] = enabled;
  o["scannerAnswered"] = c->scannerPresenceAnswered();
  const DsTreePaneHeights panes = w->treePaneHeights();
  o["tree"] = QJsonObject{{"width", w->treeColumnWidth()},
                          {"quickLinks", panes.quickLinks},
                          {"folder", panes.folder},
                          {"filter", panes.filter}};
  const QWidget* palette = w->findChild<QWidget*>("documentPallet");
  DsPalleteViewController* pallete = c->palleteController();
  const int palleteCells = pallete ? static_cast<int>(pallete->palleteMatrix().numberOfCells()) : 0;
  int palleteThumbnails = 0;
  if (pallete)
    for (const auto& item : pallete->palleteMatrix().cells())
      palleteThumbnails += item->thumbnail() != nullptr;
  o["palette"] = QJsonObject{{"hidden", c->isPaletteHidden()},
                             {"height", palette ? palette->height() : 0},
                             {"cells", palleteCells},
                             {"thumbnails", palleteThumbnails}};
  // The folder tree's shown rows (opened levels included), top down, in window coordinates.
  QJsonArray treeRows;
  if (auto* tree = w->findChild<DsFolderTreeView*>("folderOutlineView")) {
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
      for (int r = 0; r < tree->model()->rowCount(parent); ++r) {
        const QModelIndex index = tree->model()->index(r, 0, parent);
        const QRect rect = tree->visualRect(index);
        if (rect.isValid()) {
          const QPoint at = tree->viewport()->mapTo(w, rect.topLeft());
          treeRows.append(QJsonObject{{"name", index.data(Qt::DisplayRole).toString()},
                                      {"path", QString::fromStdString(tree->treeModel().node(index)->fullNodeName())},
                                      {"x", at.x()}, {"y", at.y()}, {"width", rect.width()}, {"height", rect.height()},
                                      {"selected", tree->selectionModel()->isSelected(index)}});
        }
        if (tree->isExpanded(index)) walk(index);
      }
    };
    walk({});
    o["treeFont"] = tree->font().toString();
    // The sideways scroll bar, shown only when the column (as wide as its
    // widest row) is wider than the pane.
    const QScrollBar* bar = tree->horizontalScrollBar();
    const QPoint at = bar->mapTo(w, QPoint(0, 0));
    o["treeScrollBar"] = QJsonObject{{"visible", bar->isVisible()}, {"y", at.y()}, {"height", bar->height()},
                                     {"column", tree->header()->sectionSize(0)},
                                     {"viewport", tree->viewport()->width()}};
  }
  o["treeRows"] = treeRows;
  QJsonArray links;
  if (DsQuickLinkDSController* q = c->quickDSController())
    for (const std::string& p : q->currentQuickLinkNodeList()) links.append(QString::fromStdString(p));
  o["quickLinks"] = links;
  if (DsFilterDSController* f = c->filterDSController()) o["filter"] = QString::fromStdString(f->selectedFilterItems());
  // The preview window: the files it shows and the picture of the shown one.
  if (DsTabViewController* t = c->tabViewController(); t && t->quickLookController()) {
    DsQuickLookController* preview = t->quickLookController();
    QJsonArray shown;
    for (const std::string& p : preview->shownPaths()) shown.append(QString::fromStdString(p));
    QJsonObject q{{"shown", preview->isQuickLookShown()}, {"paths", shown}, {"index", preview->shownIndex()}};
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "quickLookWindow")
        if (const auto* picture = top->findChild<QLabel*>("quickLookPicture"))
          q["picture"] = QJsonObject{{"width", picture->pixmap().width()}, {"height", picture->pixmap().height()}};
    o["preview"] = q;
  }
  const DsRect f = w->windowFrame();
  o["frame"] = QJsonObject{{"x", f.x}, {"y", f.y}, {"width", f.width}, {"height", f.height}};
  o["visible"] = w->isVisible();
  o["forms"] = formDispatchState();
  return o;
}

void sendMouse(QWidget* target, QEvent::Type type) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

// The text typed into an open name editor, then Return.
std::string typeIntoEditor(QLineEdit* editor, const std::string& text) {
  if (!editor || !editor->isVisible()) return "no editor";
  editor->setText(QString::fromStdString(text));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &press);
  settle();
  return "ran";
}

// A press and release of the button at a point of the widget.
void clickAt(QWidget* target, const QPointF& at, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

// Once a context menu is up, triggers its item of that object name (or
// closes the menu when it has no such enabled item); `done` tells which.
void chooseFromNextPopup(const std::string& action, std::shared_ptr<std::string> done) {
  QTimer::singleShot(20, qApp, [action, done] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
      chooseFromNextPopup(action, done);
      return;
    }
    QAction* item = nullptr;
    for (QAction* a : menu->findChildren<QAction*>())
      if (a->objectName() == QString::fromStdString(action)) item = a;
    *done = item && item->isEnabled() ? "ran" : "disabled";
    menu->close();
    if (*done == "ran") item->trigger();
  });
}

// Still working: the content area's parser keeps running; idle is when every
// shown item it walks to has been read once. It walks from its base (one cell
// before the first visible) to a screen beyond the visible cells: items above
// a scrolled grid, or further down, wait for a scroll. A loop just started is running before it parses. An item counts
// once it has a thumbnail or the walk has finished it (its file's facts come
// with the decoding, which reads do not wait for). A file operation under the
// progress sheet is not idle either.
bool busy(AppController& app) {
  DsWindowController* c = windowController(app);
  if (DsProgressSheet* sheet = c ? c->progressSheet() : nullptr; sheet && sheet->isRunning()) return true;
  DsSourceItemPool* pool = c ? c->itemPool() : nullptr;
  if (!pool || !pool->isRunning()) return false;
  const int done = pool->loopDone();
  const auto shown = pool->notHiddenItemList();
  const auto from = std::min(static_cast<std::size_t>(std::max(pool->loopBase(), 0)), shown.size());
  const auto to = std::min(static_cast<std::size_t>(std::max(pool->loopEnd(), 0)), shown.size());
  for (std::size_t i = from; i < to; ++i)
    if (!shown[i]->thumbnail() && static_cast<std::ptrdiff_t>(i) >= done) return true;
  return false;
}

// Dossimo's own verbs; the common ones are the test kit's.
std::string run(AppController& app, const std::vector<std::string>& cmd) {
  DsMainWindow* w = mainWindow(app);
  if (cmd.empty() || !w) return {};
  const std::string& verb = cmd[0];
  auto arg = [&](std::size_t i) { return i < cmd.size() ? cmd[i] : std::string(); };
  if (verb == "menu") {
    DsWindowController* c = windowController(app);
    w->validateMenus();
    if (!c->validateMenuItem(arg(1)).enabled) return "disabled";
    if (cmd.size() > 2) c->performMenuAction(arg(1), std::atoi(arg(2).c_str()));
    else if (QAction* a = w->menuAction(arg(1))) a->trigger();
    else c->performMenuAction(arg(1));
    settle();
    return "ran";
  }
  if (verb == "toolbar") {
    auto* item = w->findChild<QAction*>(QString::fromStdString("toolbar." + arg(1)));
    if (!item) return "notFound";
    if (!item->isEnabled()) return "disabled";
    item->trigger();
    settle();
    return "ran";
  }
  if (verb == "doubleclick") {
    auto* split = w->findChild<QSplitter*>(QString::fromStdString(arg(1)));
    const int divider = std::atoi(arg(2).c_str());
    if (!split || divider < 0 || divider + 1 >= split->count()) return {};
    QSplitterHandle* handle = split->handle(divider + 1);
    sendMouse(handle, QEvent::MouseButtonPress);
    sendMouse(handle, QEvent::MouseButtonRelease);
    sendMouse(handle, QEvent::MouseButtonDblClick);
    sendMouse(handle, QEvent::MouseButtonRelease);
    settle();
    return "ran";
  }
  if (verb == "resize") {
    const int width = std::atoi(arg(1).c_str()), height = std::atoi(arg(2).c_str());
    if (width <= 0 || height <= 0) return {};
    w->resize(width, height);
    settle();
    return "ran";
  }
  if (verb == "search") {
    // The search field's text, as typed: the content area filters after its quiet time.
    DsWindowController* c = windowController(app);
    if (!c->tabViewController()) return {};
    c->tabViewController()->searchWithString(arg(1));
    return "queued";
  }
  if (verb == "cellclick") {
    // cellclick <index> [shift|command]: a left click on the middle of the cell's
    // picture (command: the key that adds a cell to the selection).
    auto* grid = w->findChild<DsThumbnailView*>("thumbnailView");
    const int index = std::atoi(arg(1).c_str());
    if (!grid || index < 0 || index >= grid->model().cellCount()) return {};
    const QPointF at = QRectF(grid->pictureRect(index)).center();
    const Qt::KeyboardModifiers keys = arg(2) == "shift"     ? Qt::ShiftModifier
                                       : arg(2) == "command" ? Qt::ControlModifier
                                                             : Qt::NoModifier;
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, keys);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, keys);
    QApplication::sendEvent(grid, &press);
    QApplication::sendEvent(grid, &release);
    settle();
    return "ran";
  }
  if (verb == "treeclick") {
    // treeclick <path>: a left click on the folder's row (the tree opens down to it).
    DsTreeDSController* tree = windowController(app)->treeDSController();
    auto* view = w->findChild<DsFolderTreeView*>("folderOutlineView");
    if (!tree || !view || arg(1).empty()) return {};
    tree->selectItemLastQuit(arg(1));
    settle();
    const DsTreeNode::Ptr node = tree->nodeAtPath(arg(1));
    if (!node || node->fullNodeName() != arg(1)) return "missing";
    const QModelIndex index = view->treeModel().indexOf(node.get());
    view->scrollTo(index);
    clickAt(view->viewport(), QRectF(view->visualRect(index)).center());
    settle();
    return "ran";
  }
  if (verb == "linkclick") {
    // linkclick <row>: a left click on that row of the quick links.
    auto* links = w->findChild<DsQuickLinkView*>("quickLinkOutlineView");
    const int row = std::atoi(arg(1).c_str());
    if (!links || row < 0 || row >= links->count()) return {};
    clickAt(links->viewport(), QRectF(links->visualItemRect(links->item(row))).center());
    settle();
    return "ran";
  }
  if (verb == "cellmenu") {
    // cellmenu <index> <action>: a right click on the cell's picture, then
    // the context menu's item of that action.
    auto* grid = w->findChild<DsThumbnailView*>("thumbnailView");
    const int index = std::atoi(arg(1).c_str());
    if (!grid || index < 0 || index >= grid->model().cellCount()) return {};
    auto done = std::make_shared<std::string>("no menu");
    chooseFromNextPopup(arg(2), done);
    clickAt(grid, QRectF(grid->pictureRect(index)).center(), Qt::RightButton);
    settle();
    return *done;
  }
  if (verb == "gridedit") {
    // gridedit <name>: typed into the grid's open name editor, then Return.
    auto* grid = w->findChild<DsThumbnailView*>("thumbnailView");
    return typeIntoEditor(grid ? grid->nameEditor() : nullptr, arg(1));
  }
  if (verb == "listclick") {
    // listclick <row> <dx> <dy> [double]: a left click in the list's name
    // cell of the row, (dx, dy) from the cell's top left corner.
    auto* list = w->findChild<DsListView*>("listView");
    const int row = std::atoi(arg(1).c_str());
    if (!list || row < 0 || row >= list->model()->rowCount()) return {};
    const QRect cell = list->visualRect(list->model()->index(row, list->horizontalHeader()->logicalIndex(0)));
    const QPointF at(cell.x() + std::atof(arg(2).c_str()), cell.y() + std::atof(arg(3).c_str()));
    QWidget* target = list->viewport();
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
      QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (arg(4) == "double") {
      send(QEvent::MouseButtonDblClick, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    settle();
    return "ran";
  }
  if (verb == "headerclick") {
    // headerclick <column>: a click on the middle of the list header's section of that column.
    auto* list = w->findChild<DsListView*>("listView");
    const int column = std::atoi(arg(1).c_str());
    if (!list || column < 0 || column >= list->horizontalHeader()->count()) return {};
    QHeaderView* h = list->horizontalHeader();
    const QPointF at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2.0, h->height() / 2.0);
    QWidget* target = h->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    settle();
    return "ran";
  }
  if (verb == "scroll") {
    // scroll top | end: the thumbnail grid's scroll view, as its scroll bar would.
    auto* scroll = w->findChild<QScrollArea*>("scrollView");
    if (!scroll || (arg(1) != "top" && arg(1) != "end")) return {};
    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(arg(1) == "top" ? bar->minimum() : bar->maximum());
    settle();
    return "ran";
  }
  if (verb == "preview") {
    // The space bar over the content area: the preview opens or closes.
    DsTabViewController* t = windowController(app)->tabViewController();
    if (!t) return {};
    t->toggleQLWindow();
    settle();
    return "ran";
  }
  if (verb == "treerow") {
    // treerow <path>: a right click on the folder's row (the tree opens down to it).
    DsTreeDSController* tree = windowController(app)->treeDSController();
    if (!tree || arg(1).empty()) return {};
    tree->selectItemLastQuit(arg(1));
    const DsTreeNode::Ptr node = tree->nodeAtPath(arg(1));
    if (!node || node->fullNodeName() != arg(1)) return "missing";
    tree->rightMouseDown(node);
    settle();
    return "ran";
  }
  if (verb == "treemenu") {
    // treemenu <action>: an item of the tree's context menu, on the row last right-clicked.
    DsTreeDSController* tree = windowController(app)->treeDSController();
    auto* view = w->findChild<DsFolderTreeView*>("folderOutlineView");
    if (!tree || !view) return {};
    if (!tree->validateMenuItem(arg(1))) return "disabled";
    view->performMenuAction(arg(1));
    settle();
    return "ran";
  }
  if (verb == "treeedit") {
    // treeedit <name>: typed into the tree's open name editor, then Return.
    auto* view = w->findChild<DsFolderTreeView*>("folderOutlineView");
    return typeIntoEditor(view ? view->findChild<QLineEdit*>() : nullptr, arg(1));
  }
  if (verb == "quicklink") {
    // quicklink <path>: the folder's row dragged from the tree onto the quick links.
    DsWindowController* c = windowController(app);
    DsTreeDSController* tree = c->treeDSController();
    DsQuickLinkDSController* links = c->quickDSController();
    if (!tree || !links || arg(1).empty()) return {};
    const DsTreeNode::Ptr node = tree->nodeAtPath(arg(1));
    if (!node || node->fullNodeName() != arg(1)) return "missing";
    tree->writeItems({node});
    const bool taken = links->acceptDrop(DsDragSource::folderTree, nullptr, -1, 1);
    settle();
    return taken ? "ran" : "refused";
  }
  if (verb == "ocrpanel") {
    // The recognition progress panel shown, as a hand-off to the helper shows it.
    windowController(app)->showOCRProcessingPanel();
    settle();
    return "ran";
  }
  if (verb == "filter") {
    // filter <row name>: a click on that row of the format filter.
    DsFilterDSController* filter = windowController(app)->filterDSController();
    if (!filter) return {};
    const auto& rows = filter->nodeList();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].nodeName == arg(1)) {
        filter->resetFormatStatusAtIndex(static_cast<int>(i));
        settle();
        return "ran";
      }
    return "missing";
  }
  if (verb == "palettedrop") {
    // palettedrop <path>...: files dropped from the file manager after the palette's last cell.
    DsWindowController* c = windowController(app);
    DsPalleteViewController* pallete = c ? c->palleteController() : nullptr;
    if (!pallete || cmd.size() < 2) return {};
    pallete->palleteMatrix().draggingUpdated({1e6, 20}, true);
    const bool taken = pallete->dropFiles(std::vector<std::string>(cmd.begin() + 1, cmd.end()));
    settle();
    return taken ? "ran" : "refused";
  }
  return {};
}

}  // namespace

void installDsTestHooks(ev::EventServer& eventManager, AppController& controller) {
  if (!suite::testhooks::enabledBy("DOSSIMO_TEST_HOOKS")) return;
  // Memos are recorded from a tone, whatever sound input the machine has.
  DsSoundRecorder::setInputMaker(
      [] { return std::make_unique<DsSyntheticSoundInput>(DsSyntheticSoundInput::steadyClock(), 440); });
  suite::testhooks::HookProgram program;
  program.window = [&controller]() -> QWidget* { return mainWindow(controller); };
  program.state = [&controller] { return state(controller); };
  program.busy = [&controller] { return busy(controller); };
  program.verb = [&controller](const std::vector<std::string>& cmd) { return run(controller, cmd); };
  suite::testhooks::installTestHooks(eventManager, kTestHookEvent, std::move(program));
}
