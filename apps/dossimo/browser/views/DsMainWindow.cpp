/*
 * Builds the main window around a DsWindowController and translates between the two: widget
 * signals become controller calls, and the controller sets sizes, titles and states through the
 * window's methods. The constructor nests the side bar and the content column in split views, adds
 * the bottom bar, then the menus and the dialog presenters. Menu commands are dispatched by their
 * action name, which also serves as title key and object name, and are validated before a menu
 * opens or a shortcut runs. At the end, a controller subclass owns the window and starts things in
 * order: base controller, window, awakeFromNib, pollers.
 */
#include "apps/dossimo/browser/views/DsMainWindow.h"

#include "apps/dossimo/browser/DsPreferenceDialogs.h"
#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/browser/views/DsContentTabWidget.h"
#include "apps/dossimo/browser/views/DsAudioMemoDialogs.h"
#include "apps/dossimo/browser/views/DsFileInfoDialogs.h"
#include "apps/dossimo/browser/views/DsMainToolbar.h"
#include "apps/dossimo/browser/views/DsPalleteMatrixView.h"
#include "apps/dossimo/browser/views/DsBetchRenameDialog.h"
#include "apps/dossimo/browser/views/DsSideBarViews.h"
#include "apps/dossimo/browser/views/DsSplitView.h"
#include "apps/dossimo/browser/views/DsThumbnailSlider.h"
#include "apps/dossimo/browser/views/DsViewResources.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsMenuCommands.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/QtBusyBar.h"
#include "platform/ui/QtReactor.h"
#include "platform/ui/QtShortcuts.h"
#include "platform/ui/Shortcuts.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFormLayout>
#include <QComboBox>
#include <QFile>
#include <QIcon>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The colours the panes are drawn in until their own views fill them.
const QColor kPaneColour(0xff, 0xff, 0xff);
// Also handed to DsContentTabWidget, so the pane and the tabs inside it share one background.
const QColor kContentColour(0x3c, 0x3c, 0x3c);
// Stays in view when there is no palette controller, because the pane is then left empty.
const QColor kPaletteColour(0x5a, 0x6e, 0x82);

QWidget* pane(const char* name, const QColor& colour, QWidget* parent = nullptr) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  // A child QWidget does not paint its Window colour by itself; without this the palette set below
  // would not show.
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  w->setMinimumSize(0, 0);
  return w;
}

// The icon a desktop entry names ("Icon="), from the icon theme, at 16 x 16.
QIcon applicationIcon(const std::string& desktopEntry) {
  QFile f(QString::fromStdString(desktopEntry));
  if (!f.open(QIODevice::ReadOnly)) return {};
  while (!f.atEnd()) {
    // At most 4096 bytes are taken at a time, so a longer line arrives in pieces. The first piece
    // that starts with "Icon=" ends the search, whichever group of the entry it is in; a
    // translated key such as "Icon[de]=" does not match.
    const QByteArray line = f.readLine(4096).trimmed();
    if (line.startsWith("Icon=")) {
      const QString name = QString::fromUtf8(line.mid(5));
      // "Icon=/opt/a.png" is loaded as a file, while "Icon=editor" is looked up in the theme.
      return name.startsWith('/') ? QIcon(name) : QIcon::fromTheme(name);
    }
  }
  // An unreadable entry or one without an icon line gives a null icon, and the menu item simply
  // shows no picture.
  return {};
}

// The preferences window: the recognition language table, OK and Cancel.
bool runPreferenceWindow(DsPrefenceWindowController& p, QWidget* parent) {
  // The dialog lives on the stack and exec blocks until it closes, so the controller reference
  // stays valid throughout.
  QDialog dialog(parent);
  dialog.setObjectName("PreferenceWindow");
  dialog.setWindowTitle(dsLocalized("prefereceSetting:"));
  auto* column = new QVBoxLayout(&dialog);
  column->addWidget(new QLabel(dsLocalized("PDFOption.Language"), &dialog));
  auto* table = new QListWidget(&dialog);
  table->setObjectName("languageTable");
  for (const DsOCRLanguage& l : p.ocrLanguageList()) table->addItem(QString::fromStdString(l.LanName));
  // A negative row means that no language is chosen, and no row is made current here.
  if (p.selectedRow >= 0) table->setCurrentRow(p.selectedRow);
  column->addWidget(table);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  column->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Written only after OK, so Cancel leaves the earlier choice alone. The row is -1 when the table
  // has no current row.
  p.selectedRow = table->currentRow();
  return true;
}

// The PDF option dialog: one or several PDFs, page size, recognition and its
// language (enabled only while recognition is chosen).
bool runPDFOptionDialog(DsSaveAsPDFController& d, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("SavePDFOptionDialog");
  auto* form = new QFormLayout(&dialog);
  // Entries are the stored numbers used directly as combo indexes. With three titles and a stored
  // entry of 4, the items "3" and "4" are appended and "4" is chosen; a negative entry falls back
  // to the first title, which OK then stores as 0.
  auto combo = [&dialog](const char* name, std::initializer_list<const char*> keys, int entry) {
    auto* c = new QComboBox(&dialog);
    c->setObjectName(name);
    for (const char* k : keys) c->addItem(dsLocalized(k));
    // A stored choice this dialog has no title for stays choosable, so OK keeps it.
    while (entry >= c->count()) c->addItem(QString::number(c->count()));
    c->setCurrentIndex(entry >= 0 ? entry : 0);
    return c;
  };
  auto* saveAs = combo("saveDocAs", {"PDFOption.OnePDF", "PDFOption.SeveralPDFs"}, d.saveDocAs);
  saveAs->setEnabled(d.saveDocAsEnabled);
  auto* size = combo("saveDocSize", {"PDFOption.SizeOriginal", "PDFOption.SizeA4", "PDFOption.SizeLetter"}, d.saveDocSize);
  auto* ocr = combo("ocrOption", {"PDFOption.NoOCR", "PDFOption.SearchablePDF"}, d.ocrOption);
  auto* language = new QComboBox(&dialog);
  language->setObjectName("ocrPopButton");
  for (const DsOCRLanguage& l : d.languages) language->addItem(QString::fromStdString(l.LanName));
  // With a negative entry the combo keeps the first language current, as QComboBox does for the
  // first item added, so OK then stores 0.
  if (d.languageEntry >= 0) language->setCurrentIndex(d.languageEntry);
  language->setEnabled(d.languageEnabled);
  // Connected after the stored entry was set, so only later changes reach the controller. It hears
  // of each one while the dialog is still open, and its answer in languageEnabled decides whether
  // a language can be picked.
  QObject::connect(ocr, &QComboBox::currentIndexChanged, &dialog, [&d, language](int entry) {
    d.ocrOptionSelectedChanged(entry);
    language->setEnabled(d.languageEnabled);
  });
  form->addRow(dsLocalized("PDFOption.SaveAs"), saveAs);
  form->addRow(dsLocalized("PDFOption.Size"), size);
  form->addRow(dsLocalized("PDFOption.OCR"), ocr);
  form->addRow(dsLocalized("PDFOption.Language"), language);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The remaining choices are copied back only after OK. Their indexes must keep the order of the
  // titles above, since the number is what gets stored.
  d.saveDocAs = saveAs->currentIndex();
  d.saveDocSize = size->currentIndex();
  d.ocrOption = ocr->currentIndex();
  // An empty language list is stored as -1, the same mark for no language that is tested when the
  // dialog is filled.
  d.languageEntry = language->count() > 0 ? language->currentIndex() : -1;
  return true;
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN and infinity become 0,
// because rounding them to an integer has no defined result.
int px(double v) { return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0; }

// Menus of the menu bar, in order, with their actions ("-" a separator). The
// Sort submenu is built apart (its items carry the sort keys).
struct MenuGroup {
  // Besides being the title key, this is the menu's object name, and buildMenus compares it to
  // find the menu that gets the Sort submenu.
  const char* titleKey;
  // Each name is at once the title key, the object name, the key in actions_ and the command given
  // to performMenuAction, so changing one here changes all four.
  std::vector<const char*> actions;
};
// Built on the first call and shared afterwards. The order is the order in the menu bar, and the
// first group is also the one that receives Quit.
const std::vector<MenuGroup>& menuGroups() {
  static const std::vector<MenuGroup> groups = {
      {"Menu.Dossimo", {"showAbout:", "-", "prefereceSetting:", "-", "backup:", "restore:"}},
      {"Menu.File",
       {"newFolder:", "properties:", "-", "saveFileAs:", "saveFileAsPDF:", "-", "doPrint:", "-", "refresh:"}},
      {"Menu.Edit",
       {"undo:", "redo:", "-", "cutFiles:", "copyFiles:", "pasteFiles:", "deleteFiles:", "-", "rename:",
        "betchRename:", "-", "selectAll:"}},
      {"Menu.View",
       {"switchToThumbnaillView:", "switchToTileView:", "switchToFlowView:", "-", "showHideToolBar:",
        "showCustomizeToolBar:", "-", "goToMyDossimo:"}},
      {"Menu.Document",
       {"stack:", "unStack:", "unStackCurrentPage:", "-", "performeOCR:", "-", "mergePDF:", "splitePDF:",
        "doMergeToMultiTiff:", "doSplitMultiTiffToTiff:", "-", "tessaly:", "reelix:", "fotivo:", "wallPaper:"}},
      {"Menu.Scan",
       {"acquire:", "selectSource:", "scanSetting:", "-", "formDispatchingManager:", "automaticFormDispatching:"}},
      {"Menu.Help", {"doLauchHelp:", "doLinkToCorvaneWebSite:"}},
  };
  return groups;
}

// The menu items that have a key of the suite's shortcut table.
std::string_view shortcutCommand(std::string_view action) {
  namespace c = suite::ui::command;
  static const std::pair<std::string_view, std::string_view> kCommands[] = {
      {"newFolder:", c::kNewFolder}, {"saveFileAs:", c::kSaveAs}, {"doPrint:", c::kPrint},
      {"refresh:", c::kRefresh},     {"undo:", c::kUndo},         {"redo:", c::kRedo},
      {"cutFiles:", c::kCut},        {"copyFiles:", c::kCopy},    {"pasteFiles:", c::kPaste},
      {"deleteFiles:", c::kDelete},  {"rename:", c::kRename},     {"selectAll:", c::kSelectAll},
      {"doLauchHelp:", c::kHelp},    {"prefereceSetting:", c::kPreferences},
  };
  for (const auto& [a, command] : kCommands)
    if (a == action) return command;
  // Empty means that the action has no shortcut; buildMenus tests for that before it applies one.
  return {};
}

}  // namespace

// The controller must be usable already, since building the toolbar and the panes calls back into
// it. It cannot reach this window through its owner's window_ yet, because that pointer is set
// only once this constructor has returned.
DsMainWindow::DsMainWindow(DsWindowController& controller, std::function<void()> terminate)
    : controller_(controller), terminate_(std::move(terminate)) {
  setObjectName("mainWindow");
  installBetchRenamePresenter();
  toolbar_ = addToolBar(QStringLiteral("mainToolbar"));
  toolbar_->setObjectName("mainToolbar");
  toolbar_->setMovable(false);
  auto* slider = new DsThumbnailSlider(toolbar_);
  slider->setMaximumWidth(120);
  slider->setAction([&controller](double value) { controller.actionToSlider(value); });
  toolbar_->addWidget(slider);
  // Created after the slider was added, which puts the slider in front of the table's items.
  toolbarItems_ = std::make_unique<DsMainToolbar>(*toolbar_, controller);

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  mainSplit_ = new DsSplitView(Qt::Horizontal, DsSplit::main);
  mainSplit_->setObjectName("mainSplitView");
  leftSplit_ = new DsSplitView(Qt::Vertical, DsSplit::left, dsLocalized("FolderTreeHeadTitle"),
                               dsLocalized("FilterHeaderTitle"));
  leftSplit_->setObjectName("leftSplitView");
  // The side bar's panes hold the quick links, the folder tree and the filter.
  auto holding = [](const char* name, QWidget* view) {
    QWidget* p = pane(name, kPaneColour);
    // The lists draw on the pane's own white, without frames.
    if (auto* list = qobject_cast<QAbstractScrollArea*>(view)) list->setFrameShape(QFrame::NoFrame);
    // Item views paint the area behind their rows with the Base colour, so setting the pane's
    // colour alone would not reach it.
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, kPaneColour);
    view->setPalette(pal);
    auto* layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return p;
  };
  // The three side bar controllers are dereferenced without a test, so they have to exist before
  // the window is made. The order of adding fixes the indexes: 0 quick links, 1 folders, 2 filter,
  // as treePaneHeights and setTreePaneHeights expect.
  leftSplit_->addWidget(holding("treeQuickLView", new DsQuickLinkView(*controller.quickDSController())));
  leftSplit_->addWidget(holding("treeFolderView", new DsFolderTreeView(*controller.treeDSController())));
  leftSplit_->addWidget(holding("treeFilterView", new DsFilterView(*controller.filterDSController())));
  rightSplit_ = new DsSplitView(Qt::Vertical, DsSplit::other);
  rightSplit_->setObjectName("rightSplitView");
  rightSplit_->setHandleWidth(0);
  QWidget* content = pane("contentArea", kContentColour);
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->addWidget(
      new DsContentTabWidget([&controller] { return controller.tabViewController(); }, kContentColour));
  rightSplit_->addWidget(content);
  // The pane is added even when no palette controller exists, so that index 1 of the right split
  // is there for setRightColumnHeights.
  QWidget* palette = pane("documentPallet", kPaletteColour);
  if (DsPalleteViewController* pallete = controller.palleteController()) {
    auto* paletteLayout = new QVBoxLayout(palette);
    paletteLayout->setContentsMargins(0, 0, 0, 0);
    paletteLayout->addWidget(new DsPalletePane(*pallete, [&controller] { return controller.tabViewController(); }));
  }
  rightSplit_->addWidget(palette);
  // Extra height goes to the content area, and the palette keeps its own.
  rightSplit_->setStretchFactor(0, 1);
  rightSplit_->setStretchFactor(1, 0);
  mainSplit_->addWidget(leftSplit_);
  mainSplit_->addWidget(rightSplit_);
  // Likewise a wider window widens the right column, while the side bar keeps its width.
  mainSplit_->setStretchFactor(0, 0);
  mainSplit_->setStretchFactor(1, 1);
  // Without this a drag past the minimum width would snap the column shut instead of stopping
  // there.
  mainSplit_->setCollapsible(0, false);
  mainSplit_->setCollapsible(1, false);
  // The divider stays 120 from the left and 300 from the right.
  leftSplit_->setMinimumWidth(static_cast<int>(DsWindowLayout::kMinTreeColumnWidth));
  rightSplit_->setMinimumWidth(static_cast<int>(DsWindowLayout::kMinRightColumnWidth));
  column->addWidget(mainSplit_, 1);

  // Under the panes: the pane switch, the status line, the palette button.
  auto* bar = new QWidget(central);
  bar->setObjectName("bottomBar");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 2, 4, 2);
  folderSegment_ = new QToolButton(bar);
  folderSegment_->setObjectName("splitViewHideControl.0");
  folderSegment_->setCheckable(true);
  folderSegment_->setText(dsLocalized("FolderTreeHeadTitle"));
  filterSegment_ = new QToolButton(bar);
  filterSegment_->setObjectName("splitViewHideControl.1");
  filterSegment_->setCheckable(true);
  filterSegment_->setText(dsLocalized("FilterHeaderTitle"));
  info_ = new QLabel(bar);
  info_->setObjectName("infoField");
  info_->setAlignment(Qt::AlignCenter);
  paletteButton_ = new QToolButton(bar);
  paletteButton_->setObjectName("docPalletControl");
  paletteButton_->setToolTip(dsLocalized("ShowDocumentPallet"));
  row->addWidget(folderSegment_);
  row->addWidget(filterSegment_);
  row->addWidget(info_, 1);
  row->addWidget(paletteButton_);
  column->addWidget(bar);
  setCentralWidget(central);

  // Both states are sent together whichever button changed, so the controller receives the full
  // picture each time.
  auto segments = [this] {
    controller_.actionToBottomSegmentedControl(folderSegment_->isChecked(), filterSegment_->isChecked());
  };
  // The toggled signal also reports a tick changed by code, unlike clicked, and is silent when the
  // state stays the same.
  connect(folderSegment_, &QToolButton::toggled, this, segments);
  connect(filterSegment_, &QToolButton::toggled, this, segments);
  connect(paletteButton_, &QToolButton::clicked, this, [this] { controller_.actionToShowHideDocumentPallet(); });

  // The right split is left out: the palette is shown and hidden through the button's action
  // instead.
  for (DsSplitView* split : {mainSplit_, leftSplit_}) {
    split->onPress = [this, split](int divider) { controller_.constrainMinCoordinate(split->kind(), 0, divider); };
    split->onDoubleClick = [this] { controller_.hideOrShowSplitView(); };
    // Qt emits splitterMoved for moves of the handle but not for setSizes, so sizes set by the
    // controller are not reported back as if the user had dragged.
    connect(split, &QSplitter::splitterMoved, this, [this, split] { controller_.splitViewDidResize(split->kind()); });
  }
  buildMenus();
  // Presenters are set on the class, not on one object, and hold this window as the dialogs'
  // parent; the destructor has to take them out again.
  DsPrefenceWindowController::setPresenter([this](DsPrefenceWindowController& p) { return runPreferenceWindow(p, this); });
  installFileInfoPresenters(this);
  installAudioMemoDialogs(this);
  DsSaveAsPDFController::setPresenter([this](DsSaveAsPDFController& d) { return runPDFOptionDialog(d, this); });
}

// The presenters capture this window, so leaving them in place would let a later dialog request
// call into a destroyed object.
DsMainWindow::~DsMainWindow() {
  DsPrefenceWindowController::setPresenter({});
  removeFileInfoPresenters();
  removeAudioMemoDialogs();
  DsSaveAsPDFController::setPresenter({});
}

// Fills actions_, menus_ and sortOrderItems_, which menuAction and validateMenus rely on. It is
// called once, from the constructor; a second call would add every menu again.
void DsMainWindow::buildMenus() {
  for (const MenuGroup& group : menuGroups()) {
    QMenu* menu = menuBar()->addMenu(dsLocalized(group.titleKey));
    menu->setObjectName(group.titleKey);
    // A command that cannot run for want of a program or a scanner says why.
    menu->setToolTipsVisible(true);
    menus_.push_back(menu);
    for (const char* name : group.actions) {
      if (std::string_view(name) == "-") {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(dsLocalized(name));
      a->setObjectName(name);
      if (const auto command = shortcutCommand(name); !command.empty()) suite::ui::applyShortcut(a, command);
      // Copied into a string so that the handler owns the name it sends.
      const std::string action = name;
      connect(a, &QAction::triggered, this, [this, action] { controller_.performMenuAction(action); });
      // Only the plain commands are entered here. The Sort items and Quit are not, so the
      // validation loop leaves their enabled state alone.
      actions_[action] = a;
    }
    if (std::string_view(group.titleKey) == "Menu.View") {
      // Sort keys at items 0..4, Ascending and Descending at 6 and 7.
      QMenu* sort = menu->addMenu(dsLocalized("Menu.Sort"));
      // The position in this list is the sort key sent with "sort:", for example 2 for SortBySize,
      // so the order must not change on its own.
      const char* keys[] = {"SortByName", "SortByKind", "SortBySize", "SortByComment", "SortByDate"};
      for (int i = 0; i < 5; ++i) {
        QAction* a = sort->addAction(dsLocalized(keys[i]));
        a->setObjectName(QStringLiteral("sort:%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { controller_.performMenuAction("sort:", i); });
      }
      // The separator takes position 5, between the keys at 0 to 4 and the two orders at 6 and 7.
      sort->addSeparator();
      for (int item : {DsSortMenu::kAscendingItem, DsSortMenu::kDescendingItem}) {
        QAction* a = sort->addAction(dsLocalized(item == DsSortMenu::kAscendingItem ? "SortAscending" : "SortDescending"));
        a->setObjectName(QStringLiteral("sortByAscending:%1").arg(item));
        // The order in use carries the tick (validateMenus sets it).
        a->setCheckable(true);
        sortOrderItems_[item] = a;
        connect(a, &QAction::triggered, this, [this, item] { controller_.performMenuAction("sortByAscending:", item); });
      }
    }
    connect(menu, &QMenu::aboutToShow, this, [this] { validateMenus(); });
  }
  suite::ui::giveMenuBarAltKeys(menuBar());
  // A key runs its item only when the item is enabled as its menu would show it.
  suite::ui::validateBeforeShortcuts(this, [this] { validateMenus(); });
  // Added after the loop so that it comes last in the first menu; it relies on menus_ holding at
  // least one entry.
  QAction* quit = menus_.front()->addAction(dsLocalized("Quit"));
  quit->setObjectName("terminate:");
  suite::ui::applyShortcut(quit, suite::ui::command::kQuit);
  connect(quit, &QAction::triggered, this, [this] {
    if (terminate_) terminate_();
  });
}

// Answers null for a name that is no plain command, such as "sort:" or "terminate:".
QAction* DsMainWindow::menuAction(const std::string& action) const {
  const auto it = actions_.find(action);
  return it == actions_.end() ? nullptr : it->second;
}

// Runs when any of the menu bar's menus is about to open and before a shortcut fires, and covers
// all menus each time, not just the one opening.
void DsMainWindow::validateMenus() {
  for (auto& [action, item] : actions_) {
    const DsMenuValidation v = controller_.validateMenuItem(action);
    item->setEnabled(v.enabled);
    // The text changes only when the controller gives a title; otherwise the item keeps the last
    // one it was given.
    if (v.title) item->setText(QString::fromStdString(*v.title));
    // Written on each pass, so the reason disappears once the command can run again.
    item->setToolTip(QString::fromStdString(controller_.unavailableReason(action)));
  }
  // Qt flips a checkable item by itself when it is chosen. Setting both ticks from the stored
  // order puts them right again, so that the two cannot both stay ticked by clicking.
  const DsSortMenu& sort = controller_.application().sortMenu;
  if (QAction* a = sortOrderItems_[DsSortMenu::kAscendingItem]) a->setChecked(sort.ascendingTicked);
  if (QAction* a = sortOrderItems_[DsSortMenu::kDescendingItem]) a->setChecked(sort.descendingTicked);
}

// ---- The window ----

void DsMainWindow::setWindowTitle(const std::string& title) { QMainWindow::setWindowTitle(QString::fromStdString(title)); }

// This is the area without the window manager's frame, the same that setWindowFrame sets, so a
// saved frame can be restored without drifting.
DsRect DsMainWindow::windowFrame() const {
  const QRect g = geometry();
  return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

void DsMainWindow::setWindowFrame(const DsRect& frame) {
  setGeometry(px(frame.x), px(frame.y), px(frame.width), px(frame.height));
  layOut();
}

void DsMainWindow::layOut() {
  // Lay the panes out now, also while the window is hidden, so that sizes
  // given next apply to the final geometry.
  if (QLayout* l = layout()) l->activate();
  // The central widget has a layout of its own, which activating the window's layout does not
  // necessarily run while the window is hidden.
  if (QLayout* l = centralWidget()->layout()) l->activate();
}

// The primary screen always comes first when there is one, and the others follow in Qt's order.
// The areas leave out space reserved by panels, and the list is empty when no screen is present.
std::vector<DsRect> DsMainWindow::screenFrames() const {
  std::vector<DsRect> out;
  QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&out](QScreen* s) {
    const QRect g = s->availableGeometry();
    out.push_back({double(g.x()), double(g.y()), double(g.width()), double(g.height())});
  };
  if (primary) add(primary);
  for (QScreen* s : QGuiApplication::screens())
    if (s != primary) add(s);
  return out;
}

void DsMainWindow::showWindow(bool show) {
  if (show) {
    QMainWindow::show();
    // Showing a window that is already visible does not bring it forward, hence the raise and the
    // activation.
    raise();
    activateWindow();
  } else {
    hide();
  }
}

void DsMainWindow::setSwitchViewSegment(int segment) {
  // The toolbar object is null until the constructor has made it; such early calls are dropped.
  if (toolbarItems_) toolbarItems_->setSwitchViewSegment(segment);
}

void DsMainWindow::setScaleSlider(const DsScaleSlider& s) {
  // The slider has no member of its own and is found by type among the toolbar's children, so a
  // second slider of that type would make the lookup ambiguous.
  DsThumbnailSlider* slider = toolbar_ ? toolbar_->findChild<DsThumbnailSlider*>() : nullptr;
  if (!slider) return;
  // The maximum goes first so that the value is set against its new range.
  slider->setDoubleMaximum(s.maximum);
  slider->setDoubleValue(s.value);
}

void DsMainWindow::setToolbarItemEnabled(const std::string& identifier, bool enabled) {
  if (toolbarItems_) toolbarItems_->setItemEnabled(identifier, enabled);
}

void DsMainWindow::setToolbarDisplayMode(int mode) {
  if (toolbarItems_) toolbarItems_->setDisplayMode(mode);
}

void DsMainWindow::showOCRPanel(std::function<void()> onCancel) {
  // Replaces the callback of an earlier request without calling it. The panel itself is built on
  // the first use and then reused.
  ocrCancel_ = std::move(onCancel);
  if (!ocrPanel_) {
    ocrPanel_ = new QDialog(this);
    ocrPanel_->setObjectName("OCRWaitPanel");
    // Titled by what it waits for, as the scan's panel is.
    ocrPanel_->setWindowTitle(dsLocalized("OCRWaitPanel.Message"));
    ocrPanel_->setWindowModality(Qt::ApplicationModal);
    auto* column = new QVBoxLayout(ocrPanel_);
    column->addWidget(new QLabel(dsLocalized("OCRWaitPanel.Message"), ocrPanel_));
    // Indeterminate, a step every half second: the toolkit's own busy bar
    // would be redrawn every frame for as long as the recognition runs.
    auto* indicator = new suite::ui::BusyBar(ocrPanel_);
    indicator->setObjectName("OCRIndicator");
    column->addWidget(indicator);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, ocrPanel_);
    column->addWidget(buttons);
    // Cancel and the window's close box both forget the request.
    connect(ocrPanel_, &QDialog::rejected, this, [this] {
      // The callback is taken out before it runs, so it is called at most once, even if it closes
      // the panel or asks for a new one from inside.
      if (auto cancel = std::exchange(ocrCancel_, {})) cancel();
    });
    connect(buttons, &QDialogButtonBox::rejected, ocrPanel_, &QDialog::reject);
  }
  // Modal for the application without a nested event loop: events keep arriving.
  ocrPanel_->show();
}

void DsMainWindow::closeOCRPanel() {
  // Cleared before hiding, so closing the panel at the end of the work does not count as a cancel.
  // Hiding a QDialog does not emit rejected either.
  ocrCancel_ = {};
  if (ocrPanel_) ocrPanel_->hide();
}

// Tests go from the special to the general: the two commands for opening files and refresh have
// direct calls, commands the menu router knows for the current focus go the menu's way, and the
// rest go straight to the window controller. The entry "openFileWithNone:" does nothing. The title
// matters only for "openFileWith:", where it names the program.
void DsMainWindow::performContextAction(const std::string& action, const std::string& title) {
  if (action == "openFileWith:") {
    controller_.openFileWith(title);
  } else if (action == "openFileWithOther:") {
    controller_.openFileWithOther();
  } else if (action == "refresh:") {
    controller_.refresh();
  } else if (!DsMenuCommands::route(action, controller_.focus()).empty()) {
    controller_.performMenuAction(action);
  } else if (action != "openFileWithNone:") {
    controller_.menuBinding().perform({DsMenuCall{DsMenuTarget::windowController, action, {}}});
  }
}

void DsMainWindow::popUpContextMenu(const QPoint& globalPosition) {
  // The menu belongs to the content area: its commands act on the selection there.
  controller_.setFocus(DsMenuFocus::content);
  QMenu menu(this);
  menu.setObjectName("rightMouseDownMenu");
  menu.setToolTipsVisible(true);
  // Follows the same split as performContextAction, so an item is judged by the rules of the route
  // it will take. The focus must already be on the content area, because the route depends on it.
  const auto enabled = [this](const std::string& action) {
    if (action == "refresh:") return true;
    if (!DsMenuCommands::route(action, controller_.focus()).empty())
      return controller_.validateMenuItem(action).enabled;
    return controller_.validateToolbarMenuItem(action);
  };
  const auto add = [&](QMenu& to, const DsTabViewController::ContextMenuItem& item) {
    QAction* a = to.addAction(dsLocalized(item.titleKey));
    a->setObjectName(QString::fromStdString(item.action));
    a->setEnabled(enabled(item.action));
    a->setToolTip(QString::fromStdString(controller_.unavailableReason(item.action)));
    // The handler runs inside menu.exec, after the loop over the items has ended, so it needs its
    // own copy rather than a reference to the item.
    const std::string action = item.action;
    connect(a, &QAction::triggered, this, [this, action] { performContextAction(action); });
  };
  // The OpenWith entry is tested before the general submenu case, since its contents are made on
  // opening and not taken from the item.
  for (const auto& item : DsTabViewController::rightMouseDownMenu()) {
    if (item.isSeparator()) {
      menu.addSeparator();
    } else if (item.titleKey == "OpenWith") {
      QMenu* openWith = menu.addMenu(dsLocalized("OpenWith"));
      openWith->setObjectName("OpenWith");
      // Refilled just before it opens, for the selection of that moment.
      connect(openWith, &QMenu::aboutToShow, this, [this, openWith] {
        // Removes the entries of the previous opening, which would otherwise pile up. If there is
        // no tab controller, the submenu then stays empty.
        openWith->clear();
        DsTabViewController* c = controller_.tabViewController();
        if (!c) return;
        // The list carries titles as the user sees them, so the two fixed entries can be
        // recognised only by their translated text.
        const std::string none = suite::ui::localizedString("None"), other = suite::ui::localizedString("Other");
        for (const std::string& title : c->openWithSubMenu()) {
          if (title == "-") {
            openWith->addSeparator();
            continue;
          }
          // A title equal to the translated "None" does nothing when chosen, the one for "Other"
          // asks for a program, and any further title is taken as a program's name.
          const std::string action = title == none ? "openFileWithNone:" : title == other ? "openFileWithOther:" : "openFileWith:";
          QAction* a = openWith->addAction(QString::fromStdString(title));
          if (action == "openFileWith:") {
            // The dictionary leads from the title to the desktop entry, from which the icon is
            // read; a title missing there is still offered, without an icon.
            const auto it = c->openWithAppsDict().find(title);
            if (it != c->openWithAppsDict().end()) a->setIcon(applicationIcon(it->second));
          }
          connect(a, &QAction::triggered, this, [this, action, title] { performContextAction(action, title); });
        }
      });
    } else if (!item.submenu.empty()) {
      QMenu* sub = menu.addMenu(dsLocalized(item.titleKey));
      sub->setObjectName(QString::fromStdString(item.titleKey));
      for (const auto& entry : item.submenu) add(*sub, entry);
    } else {
      add(menu, item);
    }
  }
  // Blocks until the menu closes, which keeps the local menu and the lambdas that refer to it
  // alive while they are in use.
  menu.exec(globalPosition);
}

// Asks for isHidden rather than isVisible, so the bar counts as shown while the window itself is
// not yet on screen.
bool DsMainWindow::isToolbarVisible() const { return toolbar_ && !toolbar_->isHidden(); }

void DsMainWindow::setToolbarVisible(bool visible) {
  toolbar_->setVisible(visible);
  // Showing or hiding the bar changes the height left for the panes, which callers may read
  // straight afterwards.
  layOut();
}

void DsMainWindow::requestTerminate() {
  if (terminate_) terminate_();
}

// The closing_ flag is raised around windowWillClose, so a close event that arrives from inside it
// is ignored and the controller is not asked twice. It is lowered afterwards, which lets the
// window be shown and closed again. As the flag is written after the call, the window must still
// exist when windowWillClose returns.
void DsMainWindow::closeEvent(QCloseEvent* event) {
  if (closing_ || !controller_.windowShouldClose()) {
    event->ignore();
    return;
  }
  closing_ = true;
  event->accept();
  controller_.windowWillClose();
  closing_ = false;
}

void DsMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The panes are laid out before the controller hears of the resize, so the sizes it reads belong
  // to the new window size.
  layOut();
  controller_.windowDidResize();
}

// ---- Panes ----

double DsMainWindow::mainSplitWidth() const { return mainSplit_->width(); }

// The value call answers 0 if the split has no such pane.
double DsMainWindow::treeColumnWidth() const { return mainSplit_->sizes().value(0); }

// The handle is taken off before the width is shared out: with 1000 in all and a handle of 5, a
// request for 120 gives 120 and 875, and one for 2000 is cut to 995. The split view then still
// applies the columns' minimum widths. Keeping the upper bound at 0 or more is needed because
// std::clamp requires its bounds in order.
void DsMainWindow::setTreeColumnWidth(double width) {
  const int total = mainSplit_->width() - mainSplit_->handleWidth();
  const int w = std::clamp(px(width), 0, std::max(0, total));
  mainSplit_->setSizes({w, total - w});
}

// The order matches that in which the constructor added the panes: quick links, folders, filter.
DsTreePaneHeights DsMainWindow::treePaneHeights() const {
  const QList<int> s = leftSplit_->sizes();
  return {double(s.value(0)), double(s.value(1)), double(s.value(2))};
}

void DsMainWindow::setTreePaneHeights(const DsTreePaneHeights& h) {
  // The upper panes get their heights as given; the format filter at the
  // bottom takes what the column has beyond them, so a column taller than
  // the stored heights shows no gap (the split view would otherwise scale
  // every pane).
  const int total = leftSplit_->height() - 2 * leftSplit_->handleWidth();
  // Heights are rounded and kept from going negative before they are compared. Say the column has
  // 600 to share: stored heights of 100, 200 and 50 fit, and become 100, 200 and 300.
  const int q = std::max(0, px(h.quickLinks)), f = std::max(0, px(h.folder)), l = std::max(0, px(h.filter));
  // A filter height of 0 takes this branch only if the other two fill the column exactly. With 600
  // to share and 100, 200 and 0 stored, the next branch gives 400, 200 and 0 instead, so the
  // filter is not opened by the spare height.
  if (total > 0 && q + f + l <= total && (l > 0 || q + f == total)) {
    leftSplit_->setSizes({q, f, total - q - f});
  } else if (total > 0 && q + f + l <= total) {
    // A closed filter pane stays closed: the quick links take the rest.
    leftSplit_->setSizes({total - f, f, 0});
  } else {
    // Reached when the stored heights exceed the column or it has no height yet; the split view
    // then fits them itself.
    leftSplit_->setSizes({q, f, l});
  }
}

double DsMainWindow::rightColumnWidth() const { return rightSplit_->width(); }

double DsMainWindow::rightSplitHeight() const { return rightSplit_->height(); }

// A palette height of 0 closes that pane, as the right split leaves its panes collapsible, unlike
// the main one.
void DsMainWindow::setRightColumnHeights(double contentHeight, double paletteHeight) {
  rightSplit_->setSizes({px(contentHeight), px(paletteHeight)});
}

void DsMainWindow::setPaletteButton(int tag, const std::string& imageName) {
  // Kept as a dynamic property on the button, so the tag travels with it without a member here.
  paletteButton_->setProperty("tag", tag);
  paletteButton_->setIcon(QIcon(QPixmap::fromImage(dsNamedImage(imageName))));
}

void DsMainWindow::setStatusLine(const std::string& text) { info_->setText(QString::fromStdString(text)); }

void DsMainWindow::showFolder(const std::string& folder) {
  // The pane is found by the object name given in the constructor; if the two names differ, the
  // tool tip is silently not set.
  if (QWidget* content = findChild<QWidget*>("contentArea")) content->setToolTip(QString::fromStdString(folder));
}

namespace {

// Owns the window; the window goes before the controller's own parts.
// The GUI thread's loop: the content area's delayed search and filter run on it.
suite::events::Reactor& guiLoop() {
  // Made on the first call, which comes from the base class initializer below, and kept until the
  // program ends, so controllers made one after another share it.
  static suite::ui::QtReactor loop;
  return loop;
}

// Ties the lifetimes together: members of a derived class are destroyed before its base, so the
// window and its views, which hold references into the controller, go while the controller's parts
// still exist.
class DsQtWindowController : public DsWindowController {
 public:
  DsQtWindowController(AppController& app, std::function<void()> terminate) : DsWindowController(app, &guiLoop()) {
    // The base is fully constructed by now, which the window's constructor needs because it asks
    // for the side bar controllers and the palette.
    window_ = std::make_unique<DsMainWindow>(*this, std::move(terminate));
    // Has to wait until window_ is set, and comes before the pollers so that they start with a
    // connected window.
    awakeFromNib(*window_);
    startPollers(guiLoop());
  }

 private:
  std::unique_ptr<DsMainWindow> window_;
};

}  // namespace

// Call it on the GUI thread once the QApplication exists, because widgets are created at once. The
// caller owns the result, and the window goes with it.
std::unique_ptr<DsWindowController> makeMainWindowController(AppController& app, std::function<void()> terminate) {
  return std::make_unique<DsQtWindowController>(app, std::move(terminate));
}
