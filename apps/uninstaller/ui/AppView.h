// The content view behind the controls: a half-transparent white wash over
// the window's background, over its whole bounds at every redraw.
#pragma once

#include <QColor>
#include <QWidget>

class AppView : public QWidget {
 public:
  explicit AppView(QWidget* parent = nullptr);
  QColor backgroundColor() const { return backgroundColor_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor backgroundColor_;
};
