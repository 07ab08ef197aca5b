/*
 * Builds the two pages of the content area and passes events between their widgets and the tab
 * view controller. The controller is fetched anew through a function for each use and checked for
 * null, because it may be gone before this widget. Page changes and the strip's visibility come in
 * through the DsContentTabView methods; drops, divider moves and the space bar go out to the
 * controller. The constructor builds both pages completely before it attaches itself, and the
 * destructor detaches.
 */
#include "apps/dossimo/browser/views/DsContentTabWidget.h"

#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/DsThumbnailLayout.h"
#include "apps/dossimo/browser/views/DsListCells.h"
#include "apps/dossimo/browser/views/DsListView.h"
#include "apps/dossimo/browser/views/DsThumbnailSlider.h"
#include "apps/dossimo/browser/views/DsThumbnailView.h"

#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A plain child widget does not fill its ground by itself; autoFillBackground makes it paint the
// palette's Window colour set here.
QWidget* makePage(const char* name, const QColor& colour) {
  auto* w = new QWidget;
  w->setObjectName(name);
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  return w;
}

}  // namespace

DsContentTabWidget::DsContentTabWidget(std::function<DsTabViewController*()> controller, const QColor& background,
                                       QWidget* parent)
    : QStackedWidget(parent), controller_(std::move(controller)) {
  setObjectName("tabView");
  thumbnails_ = new DsThumbnailTemplateView(background);
  thumbnails_->setObjectName("ThumbnailView");
  list_ = makePage("TileView", background);
  auto* gridLayout = new QVBoxLayout(thumbnails_);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new DsScrollView(thumbnails_);
  gridLayout->addWidget(scroll);
  // The grid lives inside its scroll view and attaches itself to the controller.
  auto* grid = new DsThumbnailView(controller_, scroll);
  // Capturing this is sound because the grid is a descendant of this widget and is destroyed with
  // it.
  grid->setDropPerformer([this](const DsDropAction& action, const std::vector<DsSourceItemPtr>& items,
                                const std::vector<std::string>& paths) {
    if (DsTabViewController* c = controller_()) c->performDropAction(action, items, paths);
  });
  auto* listLayout = new QVBoxLayout(list_);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listSplitView_ = new QSplitter(Qt::Vertical, list_);
  listSplitView_->setObjectName("listSplitView");
  listSplitView_->setChildrenCollapsible(false);
  auto* flowdeck = new QWidget(listSplitView_);
  flowdeck->setObjectName("flowdeckView");
  // The pane must come before the list: showListFlowdeckView takes widget(0) and the splitterMoved
  // handler reads sizes()[0], both meaning this pane.
  listSplitView_->addWidget(flowdeck);
  // The rows' white text and stripes lie on the content area's dark grey.
  auto* list = new DsListView(controller_, listSplitView_);
  QPalette rows = list->palette();
  rows.setColor(QPalette::Base, background);
  list->setPalette(rows);
  listSplitView_->addWidget(list);
  listLayout->addWidget(listSplitView_);
  // The divider dragged by the user: the pane's new height (never below 208).
  connect(listSplitView_, &QSplitter::splitterMoved, this, [this] {
    if (DsTabViewController* c = controller_())
      c->listViewController().splitViewDidResizeSubviews(listSplitView_->sizes().value(0));
  });
  showListFlowdeckView(false, 0);
  addWidget(thumbnails_);
  addWidget(list_);
  // The space bar over the grid or the list opens the preview, or closes it
  // (a name being edited takes its spaces first).
  auto* preview = new QShortcut(QKeySequence(Qt::Key_Space), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  preview->setObjectName("quickLookShortcut");
  connect(preview, &QShortcut::activated, this, [this] {
    if (DsTabViewController* c = controller_()) c->toggleQLWindow();
  });
  // Attached last, so that a call made back through the interface finds both pages and the
  // splitter in place.
  if (DsTabViewController* c = controller_()) c->setTabView(this);
}

DsContentTabWidget::~DsContentTabWidget() {
  // Runs before the base class deletes the pages, so the controller lets go of this view while it
  // is still whole.
  if (DsTabViewController* c = controller_()) c->setTabView(nullptr);
}

QWidget* DsContentTabWidget::page(const std::string& identifier) const {
  if (identifier == "ThumbnailView") return thumbnails_;
  if (identifier == "TileView") return list_;
  return nullptr;
}

void DsContentTabWidget::selectTabViewItem(const std::string& identifier) {
  QWidget* p = page(identifier);
  // An unknown identifier changes nothing: the current page stays and the controller is not told.
  if (!p) return;
  setCurrentWidget(p);
  if (DsTabViewController* c = controller_()) c->tabViewDidSelectTabViewItem(identifier);
}

double DsContentTabWidget::thumbnailSliderValue() const {
  const DsThumbnailSlider* slider = DsThumbnailSlider::find(this);
  return slider ? slider->doubleValue() : Ds_SLIDER_DEFAULT_VALUE;
}

void DsContentTabWidget::showListFlowdeckView(bool show, double height) {
  flowdeckShown_ = show;
  flowdeckHeight_ = height;
  QWidget* pane = listSplitView_->widget(0);
  // The divider's 16 are taken off before the rest is shared out. In a splitter 600 high, a strip
  // of 300 leaves 584 - 300 = 284 for the list, provided 300 is not below the minimum.
  const int total = std::max(0, listSplitView_->height() - (show ? 16 : 0));
  listSplitView_->setHandleWidth(show ? static_cast<int>(DsListViewController::kCoverFlowDividerThickness) : 0);
  pane->setVisible(show);
  // The minimum goes back to 0 with the strip, so a hidden pane makes no claim on the height.
  pane->setMinimumHeight(show ? static_cast<int>(DsListViewController::kMinCoverFlowHeight) : 0);
  const int top = show ? std::max(static_cast<int>(height), static_cast<int>(DsListViewController::kMinCoverFlowHeight)) : 0;
  // The list's share is held at 0 when the strip asks for more than there is, as before the first
  // layout.
  listSplitView_->setSizes({top, std::max(0, total - top)});
}
