// Counts the paints a widget gets, as an event filter installed on it.
#pragma once

#include <QEvent>
#include <QObject>

namespace suite::test {

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace suite::test
