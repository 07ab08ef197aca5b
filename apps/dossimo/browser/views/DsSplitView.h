// The main window's split views: gradient dividers, 3 points thick between
// side-by-side panes (with black edge lines) and 18 points between stacked
// panes (with a section title). Presses on a divider tell the window
// controller which divider is in hand, double clicks ask it to toggle a
// pane, and finished drags let it remember the sizes.
#pragma once

#include "apps/dossimo/browser/DsWindowLayout.h"

#include <QImage>
#include <QSplitter>
#include <QSplitterHandle>

#include <functional>

class DsSplitView;

class DsSplitViewHandle : public QSplitterHandle {
 public:
  DsSplitViewHandle(Qt::Orientation orientation, DsSplitView* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  DsSplitView* split_;
};

class DsSplitView : public QSplitter {
 public:
  // Section titles of the stacked dividers: the one below the first pane,
  // and any other.
  DsSplitView(Qt::Orientation orientation, DsSplit kind, QString firstTitle = {}, QString otherTitle = {},
              QWidget* parent = nullptr);

  DsSplit kind() const { return kind_; }
  // Dividers are counted from 0, as the window controller counts them.
  std::function<void(int divider)> onPress;
  std::function<void()> onDoubleClick;

  // Drawing, for the handles.
  const QImage& gradientH() const { return gradientH_; }
  const QImage& gradientV() const { return gradientV_; }
  QString titleFor(int divider) const { return divider == 0 ? firstTitle_ : otherTitle_; }

 protected:
  QSplitterHandle* createHandle() override;

 private:
  DsSplit kind_;
  QString firstTitle_, otherTitle_;
  QImage gradientH_, gradientV_;
};
