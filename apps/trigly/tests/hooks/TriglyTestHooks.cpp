/*
 * Gives tests a view into the running program and a way to act on it through an event server. It
 * registers three callbacks: one picks the window to work with, one builds a JSON snapshot of the
 * state, and one carries out text commands. The callbacks keep references to the controller and
 * the view, so both must outlive the hooks. The settings window is asked for anew on each call,
 * because there may be none at that moment.
 */
#include "apps/trigly/app/TriglyTestHooks.h"

#include "apps/trigly/app/SWScanSettingWindow.h"
#include "apps/trigly/app/TriglyStatusView.h"
#include "apps/trigly/core/AppController.h"
#include "tools/testkit/hooks/TestHooks.h"

#include <QDialog>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMetaObject>

namespace {

constexpr OSType kTestHookEvent = suite::events::fourCC("TgTH");

// The switch has no default, so a kind added to the enum without a case here is reported as an
// empty string.
const char* kindName(AppController::MenuItem::Kind k) {
  switch (k) {
    case AppController::MenuItem::selectSource: return "selectSource";
    case AppController::MenuItem::separator: return "separator";
    case AppController::MenuItem::project: return "project";
    case AppController::MenuItem::preferences: return "preferences";
    case AppController::MenuItem::quit: return "quit";
  }
  return "";
}

// Counts the times a widget was shown: a run through the recognition helper
// may open its panel and close it again between two of a test's looks at the
// state, when the helper answers while the program is busy (a window opening).
class ShowCounter : public QObject {
 public:
  // The watched object becomes the parent, so the counter is deleted along with it.
  explicit ShowCounter(QObject* watched) : QObject(watched) { watched->installEventFilter(this); }
  int shown() const { return shown_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shown_;
    // The event is only counted, so it must go on to the widget; returning true would swallow it.
    return false;
  }

 private:
  int shown_ = 0;
};

QJsonArray texts(const std::vector<std::string>& list) {
  QJsonArray a;
  for (const auto& s : list) a.append(QString::fromStdString(s));
  return a;
}

}  // namespace

void installTriglyTestHooks(suite::events::EventServer& eventManager, AppController& controller,
                            TriglyStatusView& view, std::function<SWScanSettingWindow*()> settings) {
  if (!suite::testhooks::enabledBy("TRIGLY_TEST_HOOKS")) return;
  suite::testhooks::HookProgram program;
  program.window = [&view, settings]() -> QWidget* {
    // An open settings window takes precedence; the panel is the fallback.
    if (SWScanSettingWindow* w = settings()) return w;
    return view.panel();
  };
  // Owned by the panel it watches.
  const auto* panelShows = new ShowCounter(view.panel());
  program.state = [&controller, &view, settings, panelShows] {
    QJsonArray items;
    for (const auto& item : controller.menuItems())
      items.append(QJsonObject{{"kind", kindName(item.kind)},
                               {"title", QString::fromStdString(item.title)},
                               {"enabled", item.enabled},
                               {"icon", QString::fromStdString(item.icon)}});
    // "panel" is what the controller believes, "panelVisible" is what the widget reports, and
    // "panelShown" is a running count that still tells of a panel already closed again.
    return QJsonObject{{"items", items},
                       {"menuEnabled", controller.menuEnabled()},
                       {"panel", controller.isOCRProgressbarShown()},
                       {"panelVisible", view.panel()->isVisible()},
                       {"panelShown", panelShows->shown()},
                       {"tray", view.trayShown()},
                       {"scanIndex", controller.scanIndex()},
                       {"lastDelivery", texts(controller.lastDelivery())},
                       {"lastDeliveryResult", controller.lastDeliveryResult()},
                       {"settings", settings() ? settings()->state() : QJsonObject()}};
  };
  program.verb = [&controller, &view, settings](const std::vector<std::string>& args) -> std::string {
    // The settings window gets each command first. An empty answer means it did not take the
    // command, which then falls through to the menu command below.
    if (SWScanSettingWindow* w = settings()) {
      if (std::string answer = w->verb(args); !answer.empty()) return answer;
    }
    if (args.size() == 2 && args[0] == "menu") {
      const auto items = controller.menuItems();
      for (std::size_t i = 0; i < items.size(); ++i) {
        // Titles must match exactly and the first match wins. A separator is passed over even if
        // its title fits.
        if (items[i].title != args[1] || items[i].kind == AppController::MenuItem::separator) continue;
        if (!items[i].enabled) return "disabled";
        // Chosen as from the menu: after the answer, on the main loop.
        const int position = static_cast<int>(i);
        // The position is captured by value, since the list it came from is gone when the queued
        // call runs. "ok" therefore means queued, not finished.
        QMetaObject::invokeMethod(
            view.menu(), [&controller, position] { controller.chooseItem(position); }, Qt::QueuedConnection);
        return "ok";
      }
      return "notFound";
    }
    return {};
  };
  suite::testhooks::installTestHooks(eventManager, kTestHookEvent, std::move(program));
}
