#include "apps/vistrel/app/VtImagePageView.h"

#include "apps/vistrel/app/VtMainWindow.h"
#include "apps/vistrel/app/VtNavViews.h"
#include "apps/vistrel/core/canvas/VtTextMeasure.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/QtShortcuts.h"
#include "platform/ui/Shortcuts.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QCursor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Points the wheel scrolls per notch.
constexpr double kWheelStep = 24;
constexpr double kWheelNotch = 120;
constexpr int kSliderSteps = 1000;
constexpr int kPanelWidth = 300;
constexpr int kPanelHeight = 250;
constexpr double kBodyWhite = 0.1, kTitleWhite = 0.25, kPanelAlpha = 0.85;
const QColor kBackground(128, 128, 128);

QImage toQImage(const suite::imageio::Bitmap& b) {
  QImage q(b.width, b.height, QImage::Format_ARGB32);
  for (int y = 0; y < b.height; ++y)
    std::memcpy(q.scanLine(y), b.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width),
                static_cast<std::size_t>(b.width) * sizeof(std::uint32_t));
  return q;
}

// Cursors of the tools, drawn here (our own art): a pen point at the hot spot.
QCursor toolCursor(int tool) {
  auto drawn = [](const QColor& colour, int hotX, int hotY, bool square) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour);
    if (square) p.drawRect(2, 2, 11, 11);
    else p.drawPolygon(QPolygonF({QPointF(hotX, hotY), QPointF(hotX + 4, hotY - 1), QPointF(15, 4), QPointF(12, 1),
                                  QPointF(hotX + 1, hotY - 4)}));
    return QCursor(pm, hotX, hotY);
  };
  switch (tool) {
    case kVtToolArrow: return QCursor(Qt::OpenHandCursor);
    case kVtToolEraser: return drawn(Qt::white, 0, 14, false);
    case kVtToolText: return QCursor(Qt::IBeamCursor);
    case kVtToolFreehand: return drawn(Qt::red, 0, 14, false);
    case kVtToolStraightLine: return drawn(QColor(200, 60, 60), 0, 14, false);
    case kVtToolStickyNote: return drawn(QColor(255, 240, 140), 0, 0, true);
    case kVtToolStamp: return drawn(QColor(220, 60, 60), 7, 15, true);
    default: return QCursor(Qt::ArrowCursor);
  }
}

// Over the rubber band: the crop tool's corner marks and the selection tool's move arrows.
QCursor rectangleCursor(bool crop) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 2));
  if (crop) {
    p.drawLine(3, 0, 3, 12);
    p.drawLine(3, 12, 15, 12);
    p.drawLine(0, 3, 12, 3);
    p.drawLine(12, 3, 12, 15);
    return QCursor(pm, 0, 0);
  }
  p.drawLine(8, 1, 8, 15);
  p.drawLine(1, 8, 15, 8);
  return QCursor(pm, 0, 0);
}

// A text mark: its lines from the rectangle's top left in the installed
// family of its font at its size (points are pixels on the canvas); wrapped
// at the rectangle's width and cut at its bottom where the kind asks.
void drawTextMark(QPainter& p, const VtCanvasMark& m, const QRectF& r, const QColor& colour) {
  if (m.string.empty() || !(m.font.size > 0)) return;
  QFont font(QString::fromStdString(vtInstalledFamily(m.font)));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(m.font.size))));
  p.save();
  p.setFont(font);
  p.setPen(colour);
  const QString text = QString::fromStdString(m.string);
  if (m.wrap) {
    p.setClipRect(r, Qt::IntersectClip);
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  } else {
    const QFontMetricsF metrics(font);
    double y = r.top() + metrics.ascent();
    for (const QString& line : text.split('\n')) {
      p.drawText(QPointF(r.left(), y), line);
      y += metrics.lineSpacing();
    }
  }
  p.restore();
}

}  // namespace

// The cursor codes of the annotation frame's areas (below every tool's).
constexpr int kCursorRectCodes = -100;

// ---- the canvas view -------------------------------------------------------------------------

VtImageViewWidget::VtImageViewWidget(VtImagePageController& page, QWidget* parent) : QWidget(parent), page_(page) {
  setObjectName("vtImageView");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // A click gives the canvas the keyboard, and Delete there removes the
  // selected annotation before the Edit menu's item sees the key.
  setFocusPolicy(Qt::ClickFocus);
  suite::ui::takeCommandKeys(this, {suite::ui::command::kDelete});
}

void VtImageViewWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
    page_.vtImageView().deleteSelectedAnnotation();
    update();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

QRect VtImageViewWidget::canvasRect() const {
  const VtScrollView& s = page_.vtScrollView();
  const VtPoint o = s.clipOrigin();
  const VtSize f = page_.vtImageView().frameSize();
  const double clipHeight = s.clipSize().height;
  // The clip view shows the canvas from its origin, y counting upward.
  const double left = -o.x, top = clipHeight - (f.height - o.y);
  return QRectF(left, top, f.width, f.height).toRect();
}

void VtImageViewWidget::paintEvent(QPaintEvent*) {
  if (const int tool = page_.vtImageView().currentMouseTool();
      tool != cursorTool_ && cursorTool_ != -2 - tool && !(tool == kVtToolHand && cursorTool_ <= kCursorRectCodes)) {
    cursorTool_ = tool;
    setCursor(toolCursor(tool));
  }
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  VtImageView& canvas = page_.vtImageView();
  if (!canvas.hasImage()) return;
  const VtScrollView& s = page_.vtScrollView();
  const VtPoint o = s.clipOrigin();
  const VtSize clip = s.clipSize();
  const VtSize f = canvas.frameSize();
  // The part of the canvas under the clip view, in canvas coordinates.
  const double x0 = std::max(0.0, std::floor(static_cast<double>(o.x)));
  const double y0 = std::max(0.0, std::floor(static_cast<double>(o.y)));
  const double x1 = std::min(std::ceil(f.width), std::ceil(o.x + clip.width));
  const double y1 = std::min(std::ceil(f.height), std::ceil(o.y + clip.height));
  if (x1 <= x0 || y1 <= y0) return;
  const suite::imageio::Bitmap part = canvas.render({x0, y0, x1 - x0, y1 - y0});
  if (part.width <= 0) return;
  const double left = x0 - o.x, top = clip.height - (y1 - o.y);
  p.drawImage(QPointF(left, top), toQImage(part));
  // The marks over the page, placed from canvas coordinates (y upward).
  p.setRenderHint(QPainter::Antialiasing);
  auto at = [&](VtPoint q) { return QPointF(q.x - o.x, clip.height - (q.y - o.y)); };
  auto colour = [](const VtColor& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); };
  for (const VtCanvasMark& m : canvas.drawing()) {
    if (m.kind == VtCanvasMark::stroke) {
      if (m.points.empty()) continue;
      p.setPen(QPen(colour(m.colour), m.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPolygonF line;
      for (VtPoint q : m.points) line << at(q);
      if (line.size() == 1) p.drawPoint(line[0]);
      else p.drawPolyline(line);
    } else {
      const QRectF r(at(vtPoint(m.rect.x, m.rect.y + m.rect.height)), QSizeF(m.rect.width, m.rect.height));
      if (m.kind == VtCanvasMark::text) {
        drawTextMark(p, m, r, colour(m.colour));
      } else if (m.kind == VtCanvasMark::picture) {
        if (m.image && m.image->width > 0) p.drawImage(r, toQImage(*m.image));
      } else if (m.kind == VtCanvasMark::filledRect) {
        p.fillRect(r, colour(m.colour));
      } else {
        p.setPen(QPen(colour(m.colour), m.width));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
      }
    }
  }
}

VtPoint VtImageViewWidget::canvasPoint(const QPointF& w) const {
  const VtScrollView& s = page_.vtScrollView();
  const VtPoint o = s.clipOrigin();
  return vtPoint(w.x() + o.x, s.clipSize().height - w.y() + o.y);
}

void VtImageViewWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  last_ = event->position();
  page_.vtImageView().mouseDown(canvasPoint(event->position()), 1);
  update();
}

void VtImageViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  page_.vtImageView().mouseDown(canvasPoint(event->position()), 2);
  update();
}

void VtImageViewWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    // The rubber band's own cursor while the pointer is over it.
    VtImageView& v = page_.vtImageView();
    const VtRect r = v.vtCurrentSelectionRect();
    const VtPoint q = canvasPoint(event->position());
    const int tool = v.currentMouseTool();
    const bool over = !vtIsZeroRect(r) && q.x >= r.x && q.x <= r.x + r.width && q.y >= r.y && q.y <= r.y + r.height;
    const int wanted = over && (tool == kVtToolCrop || tool == kVtToolSelection) ? -2 - tool : tool;
    // Over the selected annotation's frame the pointer tool shows where a
    // drag moves it and where it resizes it.
    if (tool == kVtToolHand) {
      static constexpr Qt::CursorShape kShapes[] = {Qt::PointingHandCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
                                                    Qt::CrossCursor};
      for (const VtCursorRect& c : v.cursorRects())
        if (q.x >= c.rect.x && q.x < c.rect.x + c.rect.width && q.y >= c.rect.y && q.y < c.rect.y + c.rect.height) {
          const int code = kCursorRectCodes - static_cast<int>(c.cursor);
          if (code != cursorTool_) {
            cursorTool_ = code;
            setCursor(kShapes[static_cast<int>(c.cursor)]);
          }
          return;
        }
    }
    if (wanted != cursorTool_) {
      cursorTool_ = wanted;
      setCursor(wanted < -1 ? rectangleCursor(tool == kVtToolCrop) : toolCursor(tool));
    }
    return;
  }
  const QPointF d = event->position() - last_;
  last_ = event->position();
  page_.vtImageView().mouseDragged(canvasPoint(event->position()), d.x(), d.y());
  update();
}

void VtImageViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  page_.vtImageView().mouseUp(canvasPoint(event->position()));
  update();
}

void VtImageViewWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  page_.vtScrollView().setFrameSize({static_cast<double>(width()), static_cast<double>(height())});
  page_.adjustImageToCenter();
  update();
}

void VtImageViewWidget::wheelEvent(QWheelEvent* event) {
  const QPoint d = event->angleDelta();
  const double dx = d.x() / kWheelNotch * kWheelStep, dy = d.y() / kWheelNotch * kWheelStep;
  if (page_.vtImageView().scrollWheel(dx, dy)) update();
  event->accept();
}

// ---- the colour adjust panel -----------------------------------------------------------------

void VtSlider::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  if (released) released();
}

VtColorAdjustPanel::VtColorAdjustPanel(VtWindowController& controller, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint),
      controller_(controller),
      rows_{{{kVtFilterSaturation, "saturationSlider", "saturationTextField", "Saturation", 0, 2},
             {kVtFilterBrightness, "brightnessSlider", "brightnessTextField", "Brightness", -1, 1},
             {kVtFilterContrast, "contrastSlider", "contrastTextField", "Contrast", 0.25, 4},
             {kVtFilterNoiseLevel, "noiseLevelSlider", "noiseLevelTextField", "NoiseLevel", 0, 0.1},
             {kVtFilterSharpness, "sharpnessSlider", "sharpnessTextField", "Sharpness", 0, 2},
             {kVtFilterHue, "hueSlider", "hueTextField", "Hue", -std::numbers::pi, std::numbers::pi},
             {kVtFilterExposure, "exposureSlider", "exposureTextField", "Exposure", -10, 10}}} {
  setObjectName("colorAdjustPanel");
  // Never the key window: typing goes on to the viewer's window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  resize(kPanelWidth, kPanelHeight);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(10, kTitleHeight + 8, 10, 10);
  int line = 0;
  for (Row& r : rows_) {
    auto* label = new QLabel(QString::fromStdString(suite::ui::localizedString(r.label)), this);
    label->setStyleSheet("color: white");
    r.widget = new VtSlider(Qt::Horizontal, this);
    r.widget->setObjectName(r.slider);
    r.widget->setRange(0, kSliderSteps);
    r.widget->setFocusPolicy(Qt::NoFocus);
    r.text = new QLineEdit(this);
    r.text->setObjectName(r.field);
    r.text->setReadOnly(true);
    r.text->setFocusPolicy(Qt::NoFocus);
    r.text->setFixedWidth(56);
    const Row* row = &r;
    QObject::connect(r.widget, &QSlider::valueChanged, this, [this, row](int v) {
      const double value = valueAt(*row, v);
      row->text->setText(QString::number(value, 'f', 2));
      controller_.sliderChanged(row->slider, value);
    });
    r.widget->released = [this, row] { controller_.sliderMouseUp(row->slider); };
    grid->addWidget(label, line, 0);
    grid->addWidget(r.widget, line, 1);
    grid->addWidget(r.text, line, 2);
    ++line;
  }
  auto* reset = new QPushButton(QString::fromStdString(suite::ui::localizedString("ResetColors")), this);
  reset->setObjectName("reSetSliderValues");
  reset->setFocusPolicy(Qt::NoFocus);
  QObject::connect(reset, &QPushButton::clicked, this, [this] { controller_.reSetSliderValues(); });
  grid->addWidget(reset, line, 1);
  // The close widget hides the panel; it is not closed.
  auto* close = new QToolButton(this);
  close->setObjectName("closeWidget");
  close->setAutoRaise(true);
  close->setFocusPolicy(Qt::NoFocus);
  close->setGeometry(kCloseInset, kCloseInset, kCloseSide, kCloseSide);
  close->setText(QString(QChar(0x00D7)));
  close->setStyleSheet("QToolButton { color: white; border: none; font-size: 11px; }");
  QObject::connect(close, &QToolButton::clicked, this, [this] { hide(); });
  follow();
}

void VtColorAdjustPanel::follow() {
  VtImageProcessStatus s;
  float* out[] = {&s.saturation, &s.brightness, &s.contrast, &s.noiseLevel, &s.sharpness, &s.hue, &s.exposure};
  for (std::size_t i = 0; i < rows_.size(); ++i) *out[i] = static_cast<float>(controller_.sliderValue(rows_[i].slider));
  setValues(s);
}

int VtColorAdjustPanel::position(const Row& r, double value) {
  if (!std::isfinite(value)) return 0;
  const double t = (std::clamp(value, r.minimum, r.maximum) - r.minimum) / (r.maximum - r.minimum);
  return static_cast<int>(std::lround(t * kSliderSteps));
}

double VtColorAdjustPanel::valueAt(const Row& r, int position) {
  return r.minimum + (r.maximum - r.minimum) * position / kSliderSteps;
}

void VtColorAdjustPanel::setValues(const VtImageProcessStatus& s) {
  const float values[] = {s.saturation, s.brightness, s.contrast, s.noiseLevel, s.sharpness, s.hue, s.exposure};
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const QSignalBlocker block(rows_[i].widget);
    rows_[i].widget->setValue(position(rows_[i], values[i]));
    rows_[i].text->setText(QString::number(values[i], 'f', 2));
  }
}

VtImageProcessStatus VtColorAdjustPanel::values() const {
  VtImageProcessStatus s;
  float* out[] = {&s.saturation, &s.brightness, &s.contrast, &s.noiseLevel, &s.sharpness, &s.hue, &s.exposure};
  for (std::size_t i = 0; i < rows_.size(); ++i) *out[i] = rows_[i].text->text().toFloat();
  return s;
}

bool VtColorAdjustPanel::drag(const std::string& sliderName, const std::vector<double>& values) {
  for (Row& r : rows_) {
    if (sliderName != r.slider) continue;
    r.widget->setSliderDown(true);
    for (double v : values) r.widget->setValue(position(r, v));
    r.widget->setSliderDown(false);
    if (r.widget->released) r.widget->released();
    return true;
  }
  return false;
}

void VtColorAdjustPanel::showWindow() {
  if (!isVisible()) {
    if (QWidget* w = parentWidget()) move(w->geometry().topRight() + QPoint(-width() - 40, 80));
    show();
  }
  raise();
}

void VtColorAdjustPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int w = width(), h = height();
  const double r = kCornerRadius;
  // The body: square top corners, rounded bottom ones.
  QPainterPath body;
  body.moveTo(0, kTitleHeight);
  body.lineTo(w, kTitleHeight);
  body.lineTo(w, h - r);
  body.quadTo(w, h, w - r, h);
  body.lineTo(r, h);
  body.quadTo(0, h, 0, h - r);
  body.closeSubpath();
  p.fillPath(body, QColor::fromRgbF(kBodyWhite, kBodyWhite, kBodyWhite, kPanelAlpha));
  // The title strip: rounded top corners.
  QPainterPath title;
  title.moveTo(0, kTitleHeight);
  title.lineTo(0, r);
  title.quadTo(0, 0, r, 0);
  title.lineTo(w - r, 0);
  title.quadTo(w, 0, w, r);
  title.lineTo(w, kTitleHeight);
  title.closeSubpath();
  p.fillPath(title, QColor::fromRgbF(kTitleWhite, kTitleWhite, kTitleWhite, kPanelAlpha));
  QFont small = font();
  small.setPointSizeF(std::max(1.0, small.pointSizeF() - 2));
  p.setFont(small);
  p.setPen(Qt::white);
  const QRect strip(kTitleHeight, 0, std::max(0, w - 2 * kTitleHeight), kTitleHeight);
  const QString text = QString::fromStdString(suite::ui::localizedString("ColorAdjustTitle"));
  p.drawText(strip, Qt::AlignCenter, p.fontMetrics().elidedText(text, Qt::ElideRight, strip.width()));
}

// ---- installing ------------------------------------------------------------------------------

void installVtImagePageView(VtWindowController& controller, VtMainWindow& window) {
  auto* panel = new VtColorAdjustPanel(controller, &window);
  panel->hide();
  controller.imagePageView.showColorAdjustPanel = [panel] { panel->showWindow(); };
  auto previousFollow = controller.slidersChanged;
  controller.slidersChanged = [panel, previousFollow] {
    if (previousFollow) previousFollow();
    panel->follow();
  };
  auto previous = controller.createPageController;
  controller.createPageController = [&controller, &window, previous](const std::string& identifier) {
    if (previous) previous(identifier);
    if (identifier != kVtImagePage || !controller.imagePageController()) return;
    QWidget* page = window.tabView()->page(kVtImagePage);
    if (QLayout* layout = page->layout()) {
      layout->setContentsMargins(0, 0, 0, 0);
      for (QLabel* label : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) label->hide();
      auto* view = new VtImageViewWidget(*controller.imagePageController(), page);
      layout->addWidget(view);
      controller.imagePageView.canvasChanged = [view] { view->update(); };
      // The scroll view's size before the first page is loaded.
      view->resize(page->size());
      controller.imagePageController()->vtScrollView().setFrameSize(
          {static_cast<double>(page->width()), static_cast<double>(page->height())});
    }
  };
}
