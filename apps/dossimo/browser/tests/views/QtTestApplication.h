// The one application object the view tests need (widgets included).
#pragma once

#include <QApplication>

inline void ensureQtApplication() {
  static int argc = 1;
  static char name[] = "dossimo-view-tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}
