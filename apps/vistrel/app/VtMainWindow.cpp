#include "apps/vistrel/app/VtMainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "platform/plist/Plist.h"

VtMainWindow::VtMainWindow(VtAppController& app, const std::string& windowStatusFile) : app_(app) {
  setObjectName("VistrelWindow");
  setWindowTitle("Vistrel");
  // Where the main application's window was, else the default place.
  suite::plist::Value status;
  const auto* d = suite::plist::readFile(windowStatusFile, status) == suite::plist::Status::ok
                      ? status.get<suite::plist::Dict>()
                      : nullptr;
  if (d && d->real("Width") > 0 && d->real("Height") > 0)
    setGeometry(static_cast<int>(d->real("X")), static_cast<int>(d->real("Y")), static_cast<int>(d->real("Width")),
                static_cast<int>(d->real("Height")));
  else
    setGeometry(kDefaultX, kDefaultY, kDefaultWidth, kDefaultHeight);
  rebuildMenus();
  noteFrame();
}

void VtMainWindow::noteFrame() {
  if (VtWindowController* c = app_.currentWindowController())
    c->setWindowFrame({geometry().x(), geometry().y(), geometry().width(), geometry().height()});
}

void VtMainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  noteFrame();
}

void VtMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  noteFrame();
}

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
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    // Menus are rebuilt after every command, so the action is run once the
    // menu that holds it has closed, on the item found again by its identity.
    const VtMenuItem copy = item;
    VtMenuRef owner = menu;
    QObject::connect(action, &QAction::triggered, this, [this, copy, owner] {
      QTimer::singleShot(0, this, [this, copy, owner] {
        for (VtMenuItem& i : owner->items)
          if (i.action == copy.action && i.tag == copy.tag && i.title == copy.title) {
            if (app_.validateMenuItem(i).enabled) app_.performMenuItem(i, owner.get());
            return;
          }
      });
    });
  }
  QObject::connect(qmenu, &QMenu::aboutToShow, this, [this] { validateMenus(); });
}

void VtMainWindow::rebuildMenus() {
  QMenuBar* bar = menuBar();
  // The bar does not own the menus it was given: they go with it.
  for (QAction* a : bar->actions())
    if (a->menu()) a->menu()->deleteLater();
  bar->clear();
  for (VtMenuItem& top : app_.mainMenu()->items) {
    if (!top.submenu) continue;
    QMenu* m = bar->addMenu(QString::fromStdString(top.title));
    fill(m, top.submenu);
  }
  validateMenus();
}

void VtMainWindow::validateMenus() {
  QMenuBar* bar = menuBar();
  const auto tops = bar->actions();
  std::function<void(QMenu*, VtMenu&)> walk = [&](QMenu* qmenu, VtMenu& menu) {
    const auto actions = qmenu->actions();
    int a = 0;
    for (VtMenuItem& item : menu.items) {
      if (a >= actions.size()) break;
      QAction* action = actions[a++];
      if (item.separator) continue;
      if (item.submenu) {
        if (action->menu()) walk(action->menu(), *item.submenu);
        continue;
      }
      const VtAppController::Validation v = app_.validateMenuItem(item);
      action->setEnabled(v.enabled);
      if (!v.title.empty()) {
        item.title = v.title;
        action->setText(QString::fromStdString(v.title));
      }
    }
  };
  int t = 0;
  for (VtMenuItem& top : app_.mainMenu()->items) {
    if (!top.submenu) continue;
    if (t < tops.size() && tops[t]->menu()) walk(tops[t]->menu(), *top.submenu);
    ++t;
  }
}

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
    if (owner) *owner = menu;
    if (slash == std::string::npos) return item;
    menu = item->submenu.get();
    from = slash + 1;
  }
  return nullptr;
}

void VtMainWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // The close sequence may keep the window (the user cancelled a save).
  if (!app_.hasQuit() && !app_.shouldCloseWindow()) {
    event->ignore();
    return;
  }
  closing_ = true;
  event->accept();
  if (onClosed) onClosed();
}
