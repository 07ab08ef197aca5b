#include "apps/vistrel/app/VtTestHooks.h"

#include "apps/vistrel/app/VtMainWindow.h"
#include "tools/testkit/hooks/TestHooks.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr OSType kTestHookEvent = suite::events::fourCC("VtTH");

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

QJsonObject state(VtAppController& app) {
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
  o["panel"] = c && c->isOCRProcessingPanelShown();
  o["hasQuit"] = app.hasQuit();
  o["database"] = c && c->vtDBMgr() && c->vtDBMgr()->available();
  o["menus"] = menuItems(*app.mainMenu());
  if (const VtMenuItem* stamps = app.menus().imgAnnoMenu->itemAt(kVtStampsItem); stamps && stamps->submenu)
    o["stamps"] = menuItems(*stamps->submenu);
  return o;
}

std::string run(VtAppController& app, VtMainWindow& window, const std::vector<std::string>& cmd) {
  auto arg = [&](std::size_t i) { return i < cmd.size() ? cmd[i] : std::string(); };
  if (cmd[0] == "menu") {
    VtMenu* owner = nullptr;
    VtMenuItem* item = window.itemAtPath(arg(1), &owner);
    if (!item || item->separator) return "missing";
    window.validateMenus();
    if (!app.validateMenuItem(*item).enabled) return "disabled";
    if (arg(2) == "run") {
      app.performMenuItem(*item, owner);
      suite::testhooks::settle();
      return "ran";
    }
    return "enabled";
  }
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

bool vtTestHooksEnabled() { return suite::testhooks::enabledBy("VISTREL_TEST_HOOKS"); }

void installVtTestHooks(suite::events::EventServer& eventManager, VtAppController& app, VtMainWindow& window) {
  if (!vtTestHooksEnabled()) return;
  suite::testhooks::HookProgram program;
  program.window = [&window]() -> QWidget* { return &window; };
  program.state = [&app] { return state(app); };
  program.verb = [&app, &window](const std::vector<std::string>& cmd) { return run(app, window, cmd); };
  suite::testhooks::installTestHooks(eventManager, kTestHookEvent, std::move(program));
}
