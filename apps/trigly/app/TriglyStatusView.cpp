#include "apps/trigly/app/TriglyStatusView.h"

#include "apps/trigly/core/AppController.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/QtBusyBar.h"

#include <QAction>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

// How often a missing tray is asked for.
constexpr std::chrono::milliseconds kTrayWatch{500};

// The status item's picture: a small page in a scanner's light.
QIcon appIcon() {
  constexpr int kSide = 16;
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(40, 40, 40));
  p.setBrush(Qt::white);
  p.drawRect(3, 1, 10, 13);
  p.fillRect(1, 7, 14, 2, QColor(40, 120, 220));
  return QIcon(pixmap);
}

// The theme icon of a project item's icon ("folder", "printer", a desktop
// entry's path), "" for none.
std::string themeIconName(const std::string& icon) {
  if (icon == "folder" || icon == "printer") return icon;
  if (icon.empty()) return {};
  return "application-x-executable";
}

// Whether two items look the same in the menu, whatever their enabling.
bool sameFace(const AppController::MenuItem& a, const AppController::MenuItem& b) {
  return a.kind == b.kind && a.title == b.title && a.icon == b.icon;
}

}  // namespace

TriglyStatusView::TriglyStatusView(AppController& controller)
    : controller_(controller), menu_(std::make_unique<QMenu>()) {
  menu_->setTitle("Trigly");
  panel_ = std::make_unique<QDialog>();
  panel_->setObjectName("ocrProcessingPanel");
  panel_->setWindowModality(Qt::ApplicationModal);
  panel_->setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(panel_.get());
  layout->addWidget(new QLabel(QString::fromStdString(suite::ui::localizedString("OCRProcessing", "Trigly"))));
  auto* bar = new suite::ui::BusyBar;  // indeterminate, a step every half second
  bar->setObjectName("ocrProcessBar");
  layout->addWidget(bar);
  rebuildMenu();
}

TriglyStatusView::~TriglyStatusView() = default;

bool TriglyStatusView::showInTray() {
  if (tray_) return true;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  tray_ = std::make_unique<QSystemTrayIcon>(appIcon());
  tray_->setContextMenu(menu_.get());
  tray_->setToolTip("Trigly");
  tray_->show();
  if (trayAppeared_) trayAppeared_();
  return true;
}

void TriglyStatusView::showIcon() {
  readyMenu();
  readyPanel();
  if (tray_ || trayWatch_ || showInTray()) return;
  // No tray yet: a desktop's tray may start after its programs.
  trayWatch_ = std::make_unique<QTimer>();
  QObject::connect(trayWatch_.get(), &QTimer::timeout, this, [this] {
    if (showInTray()) trayWatch_->stop();
  });
  trayWatch_->start(kTrayWatch);
}

void TriglyStatusView::readyMenu() {
  // The menu's first pop-up made its window, read the desktop's font setup
  // (fontconfig's files and caches) and laid out its items while the click
  // that asked for it waited, as a run's panel was about to come: that is
  // done once here, before the icon can be clicked.
  if (menu_->testAttribute(Qt::WA_WState_Created)) return;
  menu_->ensurePolished();
  static_cast<void>(menu_->sizeHint());
  static_cast<void>(menu_->winId());
}

void TriglyStatusView::readyPanel() {
  // The recognition panel's first show made its window (input devices
  // selected, hints set, a sync: each a wait on the display server) as a
  // scan ended and its pages were handed to the helper; made here, hidden,
  // the show at each hand-off only maps it.
  if (panel_->testAttribute(Qt::WA_WState_Created)) return;
  panel_->ensurePolished();
  static_cast<void>(panel_->winId());
}

bool TriglyStatusView::trayShown() const { return tray_ && tray_->isVisible(); }

const QIcon& TriglyStatusView::itemIcon(const std::string& icon) {
  const std::string name = themeIconName(icon);
  auto found = icons_.find(name);
  if (found == icons_.end())
    found = icons_.emplace(name, name.empty() ? QIcon() : QIcon::fromTheme(QString::fromStdString(name))).first;
  return found->second;
}

void TriglyStatusView::rebuildMenu() {
  auto items = controller_.menuItems();
  const QList<QAction*> actions = menu_->actions();
  if (items.size() == shown_.size() && static_cast<std::size_t>(actions.size()) == items.size() &&
      std::equal(items.begin(), items.end(), shown_.begin(), sameFace)) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].kind != AppController::MenuItem::separator)
        actions[static_cast<qsizetype>(i)]->setEnabled(items[i].enabled);
    shown_ = std::move(items);
    return;
  }
  menu_->clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    if (item.kind == AppController::MenuItem::separator) {
      menu_->addSeparator();
      continue;
    }
    QAction* a = menu_->addAction(itemIcon(item.icon), QString::fromStdString(item.title));
    a->setEnabled(item.enabled);
    const int position = static_cast<int>(i);
    // Run after the menu has closed.
    QObject::connect(a, &QAction::triggered, [this, position] {
      QMetaObject::invokeMethod(
          this, [this, position] { controller_.chooseItem(position); }, Qt::QueuedConnection);
    });
  }
  shown_ = std::move(items);
}

void TriglyStatusView::showPanel(bool shown) {
  if (shown) panel_->show();
  else panel_->hide();
}
