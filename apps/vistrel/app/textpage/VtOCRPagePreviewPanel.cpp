#include "apps/vistrel/app/textpage/VtOCRPagePreviewPanel.h"

#include "apps/vistrel/core/textpage/VtOCRPagePreview.h"
#include "platform/imageio/ImageIO.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

namespace {

QImage firstPicture(const std::string& path) {
  auto source = suite::imageio::ImageSource::open(path);
  if (!source || source->count() < 1) return {};
  const auto bitmap = source->image(0);
  if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return {};
  QImage image(bitmap->width, bitmap->height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap->height; ++y)
    std::memcpy(image.scanLine(y), bitmap->pixels.data() + static_cast<std::size_t>(y) * bitmap->width,
                static_cast<std::size_t>(bitmap->width) * sizeof(std::uint32_t));
  return image;
}

}  // namespace

VtOCRPagePreviewImageView::VtOCRPagePreviewImageView(QScrollArea* scrollView, QWidget* parent)
    : QWidget(parent), scrollView_(scrollView) {
  setObjectName("preView");
  setCursor(Qt::OpenHandCursor);
  resize(0, 0);
}

void VtOCRPagePreviewImageView::setPreviewImage(const std::string& path) {
  image_ = firstPicture(path);
  changeZoomValues(1);
}

void VtOCRPagePreviewImageView::changeZoomValues(double scale) {
  scale_ = scale;
  resize(static_cast<int>(std::lround(image_.width() * scale)), static_cast<int>(std::lround(image_.height() * scale)));
  update();
}

void VtOCRPagePreviewImageView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), image_);
}

void VtOCRPagePreviewImageView::mousePressEvent(QMouseEvent* event) {
  setCursor(Qt::ClosedHandCursor);
  last_ = event->globalPosition().toPoint();
}

void VtOCRPagePreviewImageView::mouseReleaseEvent(QMouseEvent*) { setCursor(Qt::OpenHandCursor); }

void VtOCRPagePreviewImageView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint now = event->globalPosition().toPoint();
  const QPoint delta = now - last_;
  last_ = now;
  QScrollBar* h = scrollView_->horizontalScrollBar();
  QScrollBar* v = scrollView_->verticalScrollBar();
  // The clip view's origin counts upwards from the picture's bottom.
  VtOCRPagePreview::DragGeometry g;
  g.viewWidth = width();
  g.viewHeight = height();
  g.scrollWidth = scrollView_->viewport()->width();
  g.scrollHeight = scrollView_->viewport()->height();
  g.clipOrigin = {static_cast<double>(h->value()), static_cast<double>(v->maximum() - v->value())};
  const auto origin = VtOCRPagePreview::draggedOrigin(g, delta.x(), delta.y());
  if (!origin) return;
  h->setValue(static_cast<int>(origin->x));
  v->setValue(v->maximum() - static_cast<int>(origin->y));
}

VtOCRPagePreviewPanel::VtOCRPagePreviewPanel(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), mainWindow_(mainWindow) {
  setObjectName("imagePreviewPanel");
  setWindowTitle(" ");
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(this);
  scrollView_ = new QScrollArea(this);
  scrollView_->setObjectName("previewScrollView");
  preView_ = new VtOCRPagePreviewImageView(scrollView_, scrollView_);
  scrollView_->setWidget(preView_);
  scrollView_->setWidgetResizable(false);
  zoomSlider_ = new QSlider(Qt::Horizontal, this);
  zoomSlider_->setObjectName("previewZoomSlider");
  zoomSlider_->setRange(kSliderMinimum, kSliderMaximum);
  connect(zoomSlider_, &QSlider::valueChanged, this, [this] { zoomSliderChanged(zoomSliderValue()); });
  layout->addWidget(scrollView_);
  layout->addWidget(zoomSlider_);
  resize(kPanelWidth, kPanelHeight);
}

void VtOCRPagePreviewPanel::showImagePreviewPanel(const std::string& path) {
  preView_->setPreviewImage(path);
  const QSignalBlocker quiet(zoomSlider_);
  zoomSlider_->setValue(0);
  setImagePreviewPanelPosition();
  show();
  // The frame is known only once the panel is on screen.
  setImagePreviewPanelPosition();
  raise();
}

void VtOCRPagePreviewPanel::closeImagePreviewPanel() {
  if (isVisible()) close();
}

void VtOCRPagePreviewPanel::setImagePreviewPanelPosition() {
  // The panel's lower left corner stands at the window's plus the offset,
  // upwards on screen: in the toolkit's downward coordinates its top is the
  // window's bottom less the offset and the panel's own height.
  const QRect window = mainWindow_->frameGeometry();
  const QRect panel = frameGeometry();
  const int x = window.x() + static_cast<int>(VtOCRPagePreview::kPanelOffsetX);
  const int top = window.y() + window.height() - static_cast<int>(VtOCRPagePreview::kPanelOffsetY) - panel.height();
  move(x, top);
}

double VtOCRPagePreviewPanel::zoomSliderValue() const {
  return static_cast<double>(zoomSlider_->value()) / kSliderSteps;
}

void VtOCRPagePreviewPanel::zoomSliderChanged(double value) {
  preView_->changeZoomValues(VtOCRPagePreview::zoomScale(value));
}

void VtOCRPagePreviewPanel::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (windowWillClose) windowWillClose();
}
