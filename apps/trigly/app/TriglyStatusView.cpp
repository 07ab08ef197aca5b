#include "apps/trigly/app/TriglyStatusView.h"

#include "apps/trigly/core/AppController.h"
#include "platform/ui/Localizable.h"

#include <QAction>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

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

QIcon itemIcon(const std::string& icon) {
  if (icon == "folder") return QIcon::fromTheme("folder");
  if (icon == "printer") return QIcon::fromTheme("printer");
  if (icon.empty()) return {};
  return QIcon::fromTheme("application-x-executable");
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
  auto* bar = new QProgressBar;
  bar->setObjectName("ocrProcessBar");
  bar->setRange(0, 0);  // indeterminate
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
  if (tray_ || trayWatch_ || showInTray()) return;
  // No tray yet: a desktop's tray may start after its programs.
  trayWatch_ = std::make_unique<QTimer>();
  QObject::connect(trayWatch_.get(), &QTimer::timeout, this, [this] {
    if (showInTray()) trayWatch_->stop();
  });
  trayWatch_->start(kTrayWatch);
}

bool TriglyStatusView::trayShown() const { return tray_ && tray_->isVisible(); }

void TriglyStatusView::rebuildMenu() {
  menu_->clear();
  const auto items = controller_.menuItems();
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
}

void TriglyStatusView::showPanel(bool shown) {
  if (shown) panel_->show();
  else panel_->hide();
}
