#include "apps/uninstaller/ui/AppView.h"

#include <QPainter>

namespace {
constexpr int kWashAlpha = 128;  // white at half strength
}

AppView::AppView(QWidget* parent) : QWidget(parent), backgroundColor_(255, 255, 255, kWashAlpha) {}

void AppView::paintEvent(QPaintEvent*) {
  // The whole view, not only the part asked for.
  QPainter p(this);
  p.fillRect(rect(), backgroundColor_);
}
