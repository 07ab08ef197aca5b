// What tests need of the running program: scripted answers to its alerts
// and a clean quit on SIGTERM.
#pragma once

#include "platform/ui/Alert.h"

#include <memory>

namespace suite::ui {
class Application;
}

// With QT_QPA_PLATFORM=offscreen (never on a real display) and
// DOSSIMO_ALERT_SCRIPT naming a file of answers, one per line (1 default
// button, 0 alternate, -1 other; missing lines answer 1), alerts are answered
// from it in order and each is recorded as "titleKey|messageKey" in the file
// of the same name with ".log" added. Nothing otherwise.
std::unique_ptr<suite::ui::AlertScript> makeAlertScriptFromEnvironment();

// SIGTERM (and SIGINT) quit the program the normal way, through the
// application's terminate().
void quitCleanlyOnTermination(suite::ui::Application& app);
