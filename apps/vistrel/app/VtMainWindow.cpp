/*
 * Builds the main window's widgets and joins them to the controllers: clicks, keys and menu picks
 * go to the controllers, which answer through the window's setters. The content is placed by hand
 * in layOutContent from a few stored widths; a setter changes one of them and lays out again. A
 * resize also passes the new heights to the strip models. The frame is fitted to the screen at
 * construction and again when the window manager's margins are known. Menus are built from the
 * app's menu model and then validated against it by position.
 */
#include "apps/vistrel/app/VtMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QDialog>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QCursor>

#include "apps/vistrel/app/VtNavViews.h"
#include "apps/vistrel/app/textpage/VtOCRPagePreviewPanel.h"
#include "apps/vistrel/app/textpage/VtOCRViewWidget.h"
#include "apps/vistrel/app/toolbar/VtMainToolbar.h"
#include "platform/ui/QtPanels.h"
#include "apps/vistrel/core/VtSmallWindows.h"
#include "apps/vistrel/core/VtWindowPlacement.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"

#include <cmath>
#include <memory>

#include "platform/plist/Plist.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/QtBusyBar.h"
#include "platform/ui/QtShortcuts.h"
#include "platform/ui/Shortcuts.h"

namespace {
// The content keeps the window's layout whatever its size; these are its
// smallest sensible sizes.
constexpr int kMinimumContentWidth = 400;
constexpr int kMinimumContentHeight = 200;
constexpr int kZoomButtonWidth = 26;
constexpr int kZoomSliderWidth = 120;
constexpr int kPathFieldGap = 6;
constexpr int kToolbarValidationMs = 500;
// How often and how long a shown window looks for the frame the window
// manager gives it (no event says when it came).
constexpr int kFramePollMs = 50;
// At 50 ms a step this gives 3000 / 50 = 60 looks before the polling stops.
constexpr int kFrameWaitMs = 3000;

// The menu items that have a key of the suite's shortcut table, by action
// and tag (-1: any tag).
std::string_view shortcutCommand(const VtMenuItem& item) {
  namespace c = suite::ui::command;
  struct Entry {
    std::string_view action;
    int tag;
    std::string_view command;
  };
  // The first match wins. A tag below zero here accepts whatever tag the item has, while
  // nextOrPreviousPDFFile is split by tag: 0 gets the next-page key, 1 the previous-page key, and
  // another tag gets none.
  static const Entry kCommands[] = {
      {"newDocument", -1, c::kNew},           {"openDocument", -1, c::kOpen},
      {"openFiles", -1, c::kOpen},            {"deleteSelected", -1, c::kDelete},
      {"selectAll", -1, c::kSelectAll},
      {"fileSave", -1, c::kSave},             {"fileSaveAs", -1, c::kSaveAs},
      {"filePrint", -1, c::kPrint},           {"quitApp", -1, c::kQuit},
      {"undo", -1, c::kUndo},                 {"redo", -1, c::kRedo},
      {"nextOrPreviousPDFFile", 0, c::kNextPage}, {"nextOrPreviousPDFFile", 1, c::kPreviousPage},
      {"openHelpFiles", -1, c::kHelp},
  };
  for (const Entry& e : kCommands)
    if (e.action == item.action && (e.tag < 0 || e.tag == item.tag)) return e.command;
  return {};
}
}  // namespace

// buildContent has to come first: layOutContent checks content_ but uses the tabs, divider and
// zoom controls unchecked, so they must exist before a resize reaches the window.
VtMainWindow::VtMainWindow(VtAppController& app, const std::string& windowStatusFile)
    : app_(app), windowStatusFile_(windowStatusFile) {
  setObjectName("VistrelWindow");
  setWindowTitle("Tarvo! Vistrel");
  buildContent();
  buildToolbar();
  // Where the main application's window was, on a screen that is attached;
  // without a stored frame the content has the default size at the default
  // place. Either way inside the screen's available area; the window
  // manager's frame is made room for once it is drawn and its size known.
  VtWindowFrame f = storedFrame().value_or(VtWindowFrame{VtWindowPlacement::kDefaultX, VtWindowPlacement::kDefaultY,
                                                         VtWindowPlacement::kDefaultWidth,
                                                         VtWindowPlacement::kDefaultHeight + menuBar()->sizeHint().height()});
  setFrame(VtWindowPlacement::fit(f, screenAreas(), {}));
  content_->installEventFilter(this);
  // Select All from the menu acts on the focused view, as its key does.
  app_.selectAllInFocusedView = [] {
    // The slot is looked up by name at run time, so a focused widget without a selectAll slot is
    // left as it is.
    if (QWidget* focused = QApplication::focusWidget()) QMetaObject::invokeMethod(focused, "selectAll");
  };
  rebuildMenus();
  // A key runs its item only when the item is enabled as its menu would show it.
  suite::ui::validateBeforeShortcuts(this, [this] { validateMenus(); });
  noteFrame();
}

// The primary screen comes first and the others follow in Qt's order. With no screen the list is
// empty. These are available areas, so space reserved by panels or docks is left out.
std::vector<VtWindowFrame> VtMainWindow::screenAreas() const {
  std::vector<VtWindowFrame> screens;
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    auto add = [&screens](QScreen* s) {
      const QRect g = s->availableGeometry();
      screens.push_back({g.x(), g.y(), g.width(), g.height()});
    };
    add(primary);
    for (QScreen* s : QGuiApplication::screens())
      if (s != primary) add(s);
  }
  return screens;
}

// Empty when the status file yields no frame. The screens are read anew on each call, so the same
// file can give another place after a screen is attached or removed.
std::optional<VtWindowFrame> VtMainWindow::storedFrame() const {
  const auto stored = VtWindowPlacement::readWindowStatus(windowStatusFile_);
  if (!stored) return std::nullopt;
  return VtWindowPlacement::place(stored, screenAreas());
}

// Does its fit once per window. Moves, resizes and the timer from showEvent all call it, and it
// returns early until the window is visible and has a frame.
void VtMainWindow::fitFrameToScreen() {
  if (framedOnScreen_ || !isVisible()) return;
  const QRect outer = frameGeometry(), inner = geometry();
  // Not framed yet: the window manager has not told its frame's size.
  if (outer == inner) return;
  // Set before setFrame below, whose move and resize events lead back into this method.
  framedOnScreen_ = true;
  // QRect's right and bottom are one less than x + width and y + height, but that cancels in the
  // differences. For an outer frame at 100,100 of 1010x640 and an inner one at 105,130 of
  // 1000x605, the margins are left 5, top 30, right 1109 - 1104 = 5 and bottom 739 - 734 = 5.
  const VtWindowMargins margins{inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                                outer.bottom() - inner.bottom()};
  const VtWindowFrame now{inner.x(), inner.y(), inner.width(), inner.height()};
  const VtWindowFrame f = VtWindowPlacement::fit(now, screenAreas(), margins);
  if (f.x != now.x || f.y != now.y || f.width != now.width || f.height != now.height) setFrame(f);
}

void VtMainWindow::setFrame(const VtWindowFrame& f) { setGeometry(f.x, f.y, f.width, f.height); }



// Reads the stored frame again; without one the window stays where it is.
void VtMainWindow::placeWindow() {
  if (const auto f = storedFrame()) {
    setFrame(VtWindowPlacement::fit(*f, screenAreas(), {}));
  }
}

void VtMainWindow::buildContent() {
  content_ = new QWidget(this);
  content_->setObjectName("vtContent");
  content_->setMinimumSize(kMinimumContentWidth, kMinimumContentHeight);
  setCentralWidget(content_);
  VtWindowController* c = controller();
  butView_ = new VtButView(content_);
  pageUp_ = new QToolButton(butView_);
  pageUp_->setObjectName("vtPageUpButton");
  pageUp_->setArrowType(Qt::UpArrow);
  pageDown_ = new QToolButton(butView_);
  pageDown_->setObjectName("vtPageDownButton");
  pageDown_->setArrowType(Qt::DownArrow);
  // Without a window controller the two strips are not made, which is why later code tests
  // mainNav_ and extensionNav_ before using them.
  if (c) {
    VtNavBarController* nav = c->vtNavBarController();
    mainNav_ = new VtMainNavViewWidget(nav->vtMainNavView(), butView_);
    extensionNav_ = new VtExtensionNavViewWidget(nav->vtExtenstionNavView(), content_);
    // These lambdas keep the nav pointer itself, while the zoom buttons ask controller() at each
    // click. The nav controller therefore has to live as long as the page buttons can be clicked.
    connect(pageUp_, &QToolButton::clicked, this, [nav] { nav->pageDownUpAction(true); });
    connect(pageDown_, &QToolButton::clicked, this, [nav] { nav->pageDownUpAction(false); });
  }
  divider_ = new VtSplitViewDivider(content_);
  tabView_ = new VtTabViewWidget(content_);
  for (const char* page : {kVtPDFPage, kVtImagePage, kVtOCRPage}) tabView_->page(page);
  buildTextPage();
  pathField_ = new QLineEdit(content_);
  pathField_->setObjectName("filePathTextField");
  pathField_->setReadOnly(true);
  // The buttons share one handler and differ by the tag they pass on. With no controller at the
  // time of the click, nothing happens.
  auto button = [this](const char* name, const char* text, int tag) {
    auto* b = new QToolButton(content_);
    b->setObjectName(name);
    b->setText(text);
    connect(b, &QToolButton::clicked, this, [this, tag] {
      if (VtWindowController* w = controller()) w->windowBottomButtonAction(tag);
    });
    return b;
  };
  zoomOut_ = button("zoomOutButton", "-", VtWindowController::zoomOutButton);
  zoomIn_ = button("zoomInButton", "+", VtWindowController::zoomInButton);
  fit_ = button("fitToWButton", "[ ]", VtWindowController::fitToWButton);
  // The zoom buttons' keys, window-wide; a hidden or disabled button takes none.
  for (auto [b, command] : {std::pair{zoomIn_, suite::ui::command::kZoomIn}, std::pair{zoomOut_, suite::ui::command::kZoomOut}}) {
    auto* key = new QAction(this);
    suite::ui::applyShortcut(key, command);
    addAction(key);
    b->setToolTip(key->shortcut().toString(QKeySequence::NativeText));
    // The key goes through click(), so key and mouse take the same path. The button is also the
    // connection's context, which ends the connection when the button goes.
    connect(key, &QAction::triggered, b, [b] {
      if (b->isVisible() && b->isEnabled()) b->click();
    });
  }
  zoomSlider_ = new QSlider(Qt::Horizontal, content_);
  zoomSlider_->setObjectName("zoomSlider");
  zoomSlider_->setRange(kZoomSliderMinimum, kZoomSliderMaximum);
  // They stay hidden until setPageButtonsHidden shows them; contentResized decides that once the
  // file list is not empty.
  pageUp_->hide();
  pageDown_->hide();
  layOutContent();
}

void VtMainWindow::buildToolbar() {
  // The content lies under the toolbar: it moves down by the toolbar's height.
  toolbar_ = new VtMainToolbar(app_, this);
  addToolBar(Qt::TopToolBarArea, toolbar_);
  VtWindowController* c = controller();
  // Without a controller the toolbar is still there, but no callbacks are set and no validation
  // timer runs.
  if (!c) return;
  c->toolbar().toolbarChanged = [this] { toolbar_->rebuild(); };
  c->pageIndexFieldChanged = [this] { toolbar_->validate(); };
  c->slidersChanged = [this] {
    if (lineWidthPanel_) lineWidthPanel_->follow();
  };
  c->setAnnotationMenuStatus = [this](int tool) { app_.setAnnotationMenuStatus(tool); };
  c->selectImageToolsMenuItem = [this](int tool) { app_.selectImageToolsMenuItem(tool); };
  c->setToolsAnnoMenuStatus = [this](int tool) { app_.setToolsAnnoMenuStatus(tool); };
  // Titles that were already provided for are kept. The app's function is looked up when the
  // titles are wanted, so it may be set later; until then the list is empty.
  if (!c->stampTitles) c->stampTitles = [this] { return app_.stampTitles ? app_.stampTitles() : std::vector<std::string>{}; };
  // The toolbar's items are enabled by what the window shows now.
  auto* validation = new QTimer(this);
  connect(validation, &QTimer::timeout, this, [this] { toolbar_->validate(); });
  validation->start(kToolbarValidationMs);
}

void VtMainWindow::popUpStampMenu(const std::vector<std::string>& titles) {
  auto* menu = new QMenu(this);
  menu->setObjectName("stampMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    QAction* a = menu->addAction(QString::fromStdString(titles[i]));
    // The position in the list is passed on, not the text, so two equal titles still select
    // different modes.
    connect(a, &QAction::triggered, this, [this, i] {
      if (VtWindowController* c = controller()) c->selectAnnoMode(static_cast<int>(i));
    });
  }
  // popup returns at once, so the menu has to be on the heap and deletes itself when closed.
  menu->popup(QCursor::pos());
}

void VtMainWindow::runToolbarCustomizationPalette() {
  VtWindowController* c = controller();
  if (!c) return;
  VtCustomizeToolbarDialog dialog(*c, this);
  suite::ui::runModal(dialog);
}

void VtMainWindow::showLineWidthPanel(bool shown) {
  // Made on the first call, even one that hides it. Code that may run earlier, such as
  // slidersChanged, tests the pointer.
  if (!lineWidthPanel_) lineWidthPanel_ = new VtLineWidthPanel(app_, this);
  if (shown) {
    // Refilled before it is shown, so values from its last use do not appear.
    lineWidthPanel_->follow();
    lineWidthPanel_->show();
    lineWidthPanel_->raise();
  } else {
    lineWidthPanel_->hide();
  }
}

void VtMainWindow::buildTextPage() {
  QWidget* page = tabView_->page(kVtOCRPage);
  // The label is hidden, not deleted, and setPathField goes on looking for a QLabel in the current
  // page.
  if (auto* label = page->findChild<QLabel*>()) label->hide();
  ocrView_ = new VtOCRViewWidget(page);
  page->layout()->addWidget(ocrView_);
  VtWindowController* c = controller();
  if (!c) return;
  c->vtOCRPageController().setVtOCRView(ocrView_);
  c->pages().showImagePreviewPanel = [this](const std::string& path) {
    if (!previewPanel_) {
      previewPanel_ = new VtOCRPagePreviewPanel(this);
      // Tells the strip's model when the panel closes, so the model does not go on taking it for
      // shown. It is set once, when the panel is made.
      previewPanel_->windowWillClose = [this] {
        if (VtWindowController* w = controller()) w->vtNavBarController()->vtExtenstionNavView().setIsPreviewWindowShown(false);
      };
    }
    previewPanel_->showImagePreviewPanel(path);
  };
  c->pages().closeImagePreviewPanel = [this] {
    if (previewPanel_) previewPanel_->closeImagePreviewPanel();
  };
}

// Places the content's widgets from the content's size and the stored widths; fractions of a pixel
// are cut off by the casts. It can be called at any time once buildContent is done, and changes
// none of the stored widths.
void VtMainWindow::layOutContent() {
  if (!content_) return;
  const int w = content_->width(), h = content_->height();
  butView_->setGeometry(0, 0, static_cast<int>(butViewWidth_), h);
  pageUp_->setGeometry(0, 0, VtNavBarController::kButViewNarrow, kPageButtonHeight);
  pageDown_->setGeometry(0, h - kPageButtonHeight, VtNavBarController::kButViewNarrow, kPageButtonHeight);
  if (mainNav_) mainNav_->setGeometry(0, kPageButtonHeight, VtNavBarController::kButViewNarrow, h - 2 * kPageButtonHeight);
  if (extensionNav_) {
    extensionNav_->setGeometry(kExtensionX, 0, static_cast<int>(extensionWidth_), h);
    // A width of zero means the strip is closed.
    extensionNav_->setVisible(extensionWidth_ > 0);
  }
  const int left = static_cast<int>(tabLeft_);
  const int divider = static_cast<int>(VtSplitView::kDividerThickness);
  divider_->setGeometry(left - divider, 0, divider, h);
  // The divider takes the last pixels left of the tab view, where a strip may lie too, so it is
  // put on top.
  divider_->raise();
  // In a window narrower than tabLeft_ the difference is negative; the width then becomes zero.
  tabView_->setGeometry(left, 0, std::max(0, w - left), std::max(0, h - kBottomBarHeight));
  const int barY = h - kBottomBarHeight + 3, barH = kBottomBarHeight - 6;
  // The bar is filled from the right. With w = 1000 the slider starts at 994 - 120 = 874, then fit
  // at 848, zoom in at 822 and zoom out at 796. With left = 200 the path field starts at 206 and
  // is 796 - 200 - 12 = 584 wide, ending 6 short of the zoom out button.
  int x = w - kPathFieldGap;
  x -= kZoomSliderWidth;
  zoomSlider_->setGeometry(x, barY, kZoomSliderWidth, barH);
  for (QToolButton* b : {fit_, zoomIn_, zoomOut_}) {
    x -= kZoomButtonWidth;
    b->setGeometry(x, barY, kZoomButtonWidth, barH);
  }
  pathField_->setGeometry(left + kPathFieldGap, barY, std::max(0, x - left - 2 * kPathFieldGap), barH);
}

// The widget must be inside this window, as mapTo walks up its parents. Null gives an empty
// rectangle.
QRect VtMainWindow::frameInWindow(const QWidget* w) const {
  if (!w) return {};
  return QRect(w->mapTo(this, QPoint(0, 0)), w->size());
}

// ---- VtWindowView ----------------------------------------------------------------------------

void VtMainWindow::selectTabViewItem(const std::string& identifier) { tabView_->selectTabViewItem(identifier); }

void VtMainWindow::setPathField(const std::string& text) {
  // Names that are not valid UTF-8 are shown with replacement characters.
  pathField_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // Only the page that is current at this call gets the text, and only if it has a label.
  if (QWidget* page = tabView_->currentWidget())
    if (auto* label = page->findChild<QLabel*>()) label->setText(pathField_->text());
}

// Rounds to the nearest step, so 99.6 becomes 100 where a plain cast would give 99. QSlider keeps
// the result within its range.
void VtMainWindow::setZoomSliderValue(double value) { zoomSlider_->setValue(static_cast<int>(std::lround(value))); }

void VtMainWindow::setZoomControlsHidden(bool hidden) {
  for (QWidget* wgt : std::initializer_list<QWidget*>{zoomIn_, zoomOut_, fit_, zoomSlider_}) wgt->setVisible(!hidden);
}

// The second value is not used: the tab view's width is what remains to the right of tabLeft_.
void VtMainWindow::setTabViewFrame(double left, double) {
  tabLeft_ = left;
  layOutContent();
}

double VtMainWindow::contentWidth() const { return content_ ? content_->width() : 0; }

void VtMainWindow::orderFront() {
  raise();
  activateWindow();
}

void VtMainWindow::setButViewWidth(double width) {
  butViewWidth_ = width;
  layOutContent();
}

void VtMainWindow::setExtensionContainerWidth(double width) {
  extensionWidth_ = width;
  layOutContent();
}

void VtMainWindow::setPageButtonsHidden(bool hidden) {
  pageUp_->setVisible(!hidden);
  pageDown_->setVisible(!hidden);
}

void VtMainWindow::setPageButtonsEnabled(bool up, bool down) {
  pageUp_->setEnabled(up);
  pageDown_->setEnabled(down);
}

void VtMainWindow::stripsChanged() {
  if (VtWindowController* c = controller()) {
    const double width = c->vtNavBarController()->vtExtenstionNavView().containerWidth();
    // Laying out again is needed only for a changed width; the repaints below happen either way,
    // as the strips' contents may have changed without it.
    if (width != extensionWidth_) setExtensionContainerWidth(width);
  }
  if (mainNav_) mainNav_->update();
  if (extensionNav_) extensionNav_->update();
}

void VtMainWindow::showOCRProcessingPanel(bool shown) {
  constexpr int kPanelWidth = 320;
  if (!ocrPanel_) {
    // The recognition progress panel: modal to the window, closed only when
    // the answers are in (or the helper has gone).
    ocrPanel_ = new QDialog(this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ocrPanel_->setObjectName("ocrProcessingPanel");
    ocrPanel_->setWindowTitle(" ");
    ocrPanel_->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(ocrPanel_);
    auto* label = new QLabel(QString::fromStdString(suite::ui::localizedString("OCRProcessing")), ocrPanel_);
    // Busy, no measure, a step every half second (the bar's animation delay).
    auto* bar = new suite::ui::BusyBar(ocrPanel_);
    bar->setObjectName("ocrProcessBar");
    layout->addWidget(label);
    layout->addWidget(bar);
    ocrPanel_->setFixedWidth(kPanelWidth);
  }
  // open() returns at once, unlike exec(), so the caller goes on while the panel blocks input to
  // the window.
  if (shown) ocrPanel_->open();
  else ocrPanel_->hide();
}

double VtMainWindow::mainNavContainerHeight() const { return mainNav_ ? mainNav_->height() : 0; }
double VtMainWindow::extensionContainerHeight() const { return extensionNav_ ? extensionNav_->height() : 0; }

void VtMainWindow::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // toUcs4 joins surrogate pairs, so a character stored as two QChars arrives as one key. An event
  // without text gives 0.
  char32_t key = text.isEmpty() ? 0 : text.toUcs4().value(0);
  // These two are recognised by key code and replace whatever text the event carried.
  if (event->key() == Qt::Key_Backspace) key = VtWindowController::kDeleteKey;
  if (event->key() == Qt::Key_Delete) key = VtWindowController::kForwardDeleteKey;
  // A key the controller takes stops here; others go on to Qt's default handling.
  if (VtWindowController* c = controller(); c && c->keyDown(key)) return;
  QMainWindow::keyPressEvent(event);
}

// Passes on the geometry without the window manager's frame, the same rectangle that setFrame
// takes.
void VtMainWindow::noteFrame() {
  if (VtWindowController* c = app_.currentWindowController())
    c->setWindowFrame({geometry().x(), geometry().y(), geometry().width(), geometry().height()});
}

void VtMainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  fitFrameToScreen();
  noteFrame();
}

// isVisibleTo also answers for a window that is not on screen yet: the toolbar counts unless it
// was itself hidden.
int VtMainWindow::toolbarHeight() const { return toolbar_ && toolbar_->isVisibleTo(this) ? toolbar_->height() : 0; }

bool VtMainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The toolbar shown, hidden or grown takes its height from the content
  // without resizing the window: the content is laid out again for it. Any
  // other change of the content's size comes with the window's own resize.
  if (watched == content_ && event->type() == QEvent::Resize && toolbarHeight() != laidOutToolbarHeight_)
    contentResized();
  // The filter only watches; the content still gets its event.
  return QMainWindow::eventFilter(watched, event);
}

void VtMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (framedOnScreen_) return;
  auto* poll = new QTimer(this);
  // The count is shared because it must outlive this function, which returns before the first
  // tick.
  auto waited = std::make_shared<int>(0);
  connect(poll, &QTimer::timeout, this, [this, poll, waited] {
    fitFrameToScreen();
    *waited += kFramePollMs;
    // If no frame is seen in that time the polling ends with framedOnScreen_ still false, and
    // later moves and resizes go on trying. deleteLater is used because this runs inside the
    // timer's own signal.
    if (framedOnScreen_ || *waited >= kFrameWaitMs) poll->deleteLater();
  });
  poll->start(kFramePollMs);
}

void VtMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The base class goes first, as it places the toolbar and the content whose sizes are read here.
  contentResized();
  fitFrameToScreen();
  noteFrame();
}

void VtMainWindow::contentResized() {
  // Keeps the height this layout was made for, which eventFilter compares with. If a toolbar of 40
  // is hidden, 0 differs from 40 and the content is laid out again.
  laidOutToolbarHeight_ = toolbarHeight();
  layOutContent();
  if (VtWindowController* c = controller()) {
    // The strips keep their models' sizes in step with the window's.
    VtNavBarController* nav = c->vtNavBarController();
    // The heights are read from the widgets, so layOutContent must have placed them already.
    nav->vtMainNavView().setContainerHeight(mainNavContainerHeight());
    const bool allFit = nav->vtMainNavView().updateViewSize(static_cast<int>(nav->filePathList().size()));
    // With no files the page buttons are left as they are.
    if (!nav->filePathList().empty()) setPageButtonsHidden(allFit);
    nav->vtExtenstionNavView().setContainerHeight(extensionContainerHeight());
    nav->vtExtenstionNavView().adjustExtensionViewSize();
    // Comes after adjustExtensionViewSize, so a width changed there is already seen. True is
    // passed when the extension strip has no width.
    c->adjustVtTabView(nav->vtExtenstionNavView().containerWidth() == 0);
    c->windowDidResize();
  }
}

// Adds one action for each model item, separators and submenus included, in the model's order.
// validateMenus relies on that to pair them by position.
void VtMainWindow::fill(QMenu* qmenu, const VtMenuRef& menu) {
  for (VtMenuItem& item : menu->items) {
    if (item.separator) {
      qmenu->addSeparator();
      continue;
    }
    if (item.submenu) {
      QMenu* sub = qmenu->addMenu(QString::fromStdString(item.title));
      fill(sub, item.submenu);
      continue;
    }
    QAction* action = qmenu->addAction(QString::fromStdString(item.title));
    if (const auto command = shortcutCommand(item); !command.empty()) suite::ui::applyShortcut(action, command);
    // Only a checked item is made checkable. The mark is set here and not in validateMenus, so a
    // changed mark needs rebuildMenus.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    // Menus are rebuilt after every command, so the action is run once the
    // menu that holds it has closed, on the item found again by its identity.
    const VtMenuItem copy = item;
    // The lambda holds its own reference to the menu, so the menu can still be searched if the
    // model has been replaced before the timer fires.
    VtMenuRef owner = menu;
    QObject::connect(action, &QAction::triggered, this, [this, copy, owner] {
      QTimer::singleShot(0, this, [this, copy, owner] {
        for (VtMenuItem& i : owner->items)
          if (i.action == copy.action && i.tag == copy.tag && i.title == copy.title) {
            // Validated once more, because the state may have changed between the pick and this
            // later turn of the event loop.
            if (app_.validateMenuItem(i).enabled) app_.performMenuItem(i, owner.get());
            return;
          }
      });
    });
  }
  // Submenus are connected too, since fill calls itself for them. Opening one validates the whole
  // menu bar and the toolbar.
  QObject::connect(qmenu, &QMenu::aboutToShow, this, [this] { validateMenus(); });
}

void VtMainWindow::rebuildMenus() {
  QMenuBar* bar = menuBar();
  // The bar does not own the menus it was given: they go with it.
  for (QAction* a : bar->actions())
    if (a->menu()) a->menu()->deleteLater();
  bar->clear();
  for (VtMenuItem& top : app_.mainMenu()->items) {
    // Entries without a submenu get no place in the bar; validateMenus skips them in the same way
    // to keep its count in step.
    if (!top.submenu) continue;
    QMenu* m = bar->addMenu(QString::fromStdString(top.title));
    fill(m, top.submenu);
  }
  validateMenus();
}

// Walks the model and the Qt menus side by side and copies enabled states and titles across. It
// adds and removes nothing, so a change in the model's structure needs rebuildMenus first.
void VtMainWindow::validateMenus() {
  if (toolbar_) toolbar_->validate();
  QMenuBar* bar = menuBar();
  const auto tops = bar->actions();
  // A std::function, because a lambda held in auto could not call itself by name for the submenus.
  std::function<void(QMenu*, VtMenu&)> walk = [&](QMenu* qmenu, VtMenu& menu) {
    const auto actions = qmenu->actions();
    int a = 0;
    for (VtMenuItem& item : menu.items) {
      if (a >= actions.size()) break;
      // The index moves on before separators and submenus are skipped, as they have actions too.
      // For Open, separator, Save the actions are 0, 1 and 2.
      QAction* action = actions[a++];
      if (item.separator) continue;
      if (item.submenu) {
        if (action->menu()) walk(action->menu(), *item.submenu);
        continue;
      }
      const VtAppController::Validation v = app_.validateMenuItem(item);
      action->setEnabled(v.enabled);
      if (!v.title.empty()) {
        // The model takes the new title as well, so the next rebuild starts from it.
        item.title = v.title;
        action->setText(QString::fromStdString(v.title));
      }
    }
  };
  int t = 0;
  for (VtMenuItem& top : app_.mainMenu()->items) {
    if (!top.submenu) continue;
    if (t < tops.size() && tops[t]->menu()) walk(tops[t]->menu(), *top.submenu);
    // Counts only entries with a submenu. If the second of three has none, the bar holds the first
    // at 0 and the third at 1.
    ++t;
  }
}

// Follows a path of item numbers: "2/0" takes item 2 of the main menu, then item 0 of its submenu.
// An empty or non-numeric part, a missing item or a step into an item without a submenu gives
// null, so "2/" finds nothing.
VtMenuItem* VtMainWindow::itemAtPath(const std::string& path, VtMenu** owner) {
  VtMenu* menu = app_.mainMenu().get();
  VtMenuItem* item = nullptr;
  std::size_t from = 0;
  while (menu) {
    const std::size_t slash = path.find('/', from);
    const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    item = menu->itemAt(static_cast<std::size_t>(std::stoul(part)));
    if (!item) return nullptr;
    // Set at each level, so on success it is the menu that holds the item. After a failed search
    // it may name a menu passed on the way; use it only with a result that is not null.
    if (owner) *owner = menu;
    if (slash == std::string::npos) return item;
    menu = item->submenu.get();
    from = slash + 1;
  }
  return nullptr;
}

void VtMainWindow::closeEvent(QCloseEvent* event) {
  // A further close after the first accepted one goes through without asking again or calling
  // onClosed twice.
  if (closing_) {
    event->accept();
    return;
  }
  // The close sequence may keep the window (the user cancelled a save).
  if (!app_.hasQuit() && !app_.shouldCloseWindow()) {
    event->ignore();
    return;
  }
  // Set before onClosed, so a close started from that callback takes the short way above.
  closing_ = true;
  event->accept();
  if (onClosed) onClosed();
}
