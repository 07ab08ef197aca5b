// The one application object the view tests need (widgets included), and
// running its events until something the toolkit does asynchronously is done.
#pragma once

#include <QApplication>

#include <chrono>
#include <functional>

inline void ensureQtApplication() {
  static int argc = 1;
  static char name[] = "dossimo-view-tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// Runs events until `done` holds; false when it never did within the limit
// (a player that hangs must fail its test, not hold the run).
inline bool spinUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}
