// Modal dialogs of plug-ins. A plug-in (a library the program loads at run
// time) has its own copy of the ui library, so the program's DialogScript is
// not visible to it. While a DialogScript lives, the program publishes its
// runModal on the application object; a plug-in runs its dialog through it,
// and the dialog is answered as the program's own dialogs are.
//
// Header only: a plug-in includes it without linking the ui library.
#pragma once

#include <QCoreApplication>
#include <QVariant>

class QDialog;

namespace suite::ui {

inline constexpr char kScriptedRunModalProperty[] = "suite.ui.scriptedRunModal";

using RunModalFunction = int (*)(QDialog&);

// The program's runModal while a DialogScript lives in it; null otherwise.
inline RunModalFunction scriptedRunModal() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app) return nullptr;
  const auto address = app->property(kScriptedRunModalProperty).value<quintptr>();
  return address ? reinterpret_cast<RunModalFunction>(address) : nullptr;
}

}  // namespace suite::ui
