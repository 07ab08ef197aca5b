#include "apps/vistrel/app/VtPDFViews.h"

#include "apps/vistrel/core/VtWindowController.h"
#include "platform/ui/QtPanels.h"
#include "platform/ui/QtShortcuts.h"
#include "platform/ui/Shortcuts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {
// The view's background: a dark grey around the page.
const QColor kPdfBackground(79, 79, 79);
constexpr double kOverlayLineWidth = 2;
constexpr double kSelectionFillAlpha = 0.1;
constexpr int kPdfPanelWidth = 200, kPdfPanelHeight = 120;
constexpr int kCloseInsetX = 15, kCloseInsetY = 16;

QRectF toQ(const VtPDFRect& r) { return {r.x, r.y, r.width, r.height}; }

// A page rectangle as the view shows it.
QRectF shown(const VtPageGeometry& g, const VtPDFRect& pageRect) { return toQ(g.toView(pageRect)); }

Qt::CursorShape shape(VtPDFCursor c) {
  switch (c) {
    case VtPDFCursor::openHand: return Qt::OpenHandCursor;
    case VtPDFCursor::crop: return Qt::CrossCursor;
    default: return Qt::ArrowCursor;
  }
}
}  // namespace

// ---- the page view -----------------------------------------------------------------------------

VtPDFViewWidget::VtPDFViewWidget(VtPDFPageController& page, QWidget* parent) : QWidget(parent), page_(page) {
  setObjectName("vtPDFView");
  setFocusPolicy(Qt::StrongFocus);
  suite::ui::takeCommandKeys(this, {suite::ui::command::kDelete});
  setMouseTracking(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  VtPDFView& view = page_.vtPDFView();
  view.needsDisplay = [this] { update(); };
  view.needsDisplayInRect = [this](const VtPDFRect& r) {
    update(QRectF(r.x, r.y, r.width, r.height).toAlignedRect());
  };
  view.layoutChanged = [this] {
    syncScrollBars();
    update();
  };
  view.setCursor = [this](VtPDFCursor c) { setCursor(shape(c)); };
  horizontal_ = new QScrollBar(Qt::Horizontal, this);
  horizontal_->setObjectName("vtPDFHorizontalScroller");
  vertical_ = new QScrollBar(Qt::Vertical, this);
  vertical_->setObjectName("vtPDFVerticalScroller");
  for (QScrollBar* bar : {horizontal_, vertical_}) {
    bar->hide();
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this] {
      if (syncing_) return;
      VtPDFView& v = page_.vtPDFView();
      v.scrollTo({static_cast<double>(horizontal_->value()), static_cast<double>(vertical_->value())});
      update();
    });
  }
}

void VtPDFViewWidget::syncScrollBars() {
  if (!horizontal_ || !vertical_) return;
  syncing_ = true;
  VtPDFView& v = page_.vtPDFView();
  const int extraW = static_cast<int>(std::ceil(v.documentWidth() - v.areaWidth()));
  const int extraH = static_cast<int>(std::ceil(v.documentHeight() - v.areaHeight()));
  const int thick = vertical_->sizeHint().width(), tall = horizontal_->sizeHint().height();
  horizontal_->setGeometry(0, height() - tall, std::max(0, width() - (extraH > 0 ? thick : 0)), tall);
  vertical_->setGeometry(width() - thick, 0, thick, std::max(0, height() - (extraW > 0 ? tall : 0)));
  horizontal_->setRange(0, std::max(0, extraW));
  vertical_->setRange(0, std::max(0, extraH));
  horizontal_->setPageStep(width());
  vertical_->setPageStep(height());
  horizontal_->setValue(static_cast<int>(std::lround(v.scrollOrigin().x)));
  vertical_->setValue(static_cast<int>(std::lround(v.scrollOrigin().y)));
  horizontal_->setVisible(extraW > 0);
  vertical_->setVisible(extraH > 0);
  syncing_ = false;
}

VtPDFViewWidget::~VtPDFViewWidget() {
  VtPDFView& view = page_.vtPDFView();
  view.needsDisplay = nullptr;
  view.needsDisplayInRect = nullptr;
  view.layoutChanged = nullptr;
  view.setCursor = nullptr;
}

const QImage& VtPDFViewWidget::pageImage() {
  VtPDFView& view = page_.vtPDFView();
  suite::pdf::EditableDocument* doc = page_.pdfDocument();
  if (!doc || !page_.renderer() || !doc->validPage(view.currentPageIndex())) {
    image_ = QImage();
    imageKey_ = 0;
    return image_;
  }
  const int index = view.currentPageIndex();
  const std::int64_t key = doc->pageKey(index);
  const std::uint64_t revision = doc->pageRevision(index);
  const double scale = view.scaleFactor();
  // Only what the view shows of the page is drawn.
  const VtPDFRect shownPage = view.geometry().rectInView();
  const QRectF page(shownPage.x, shownPage.y, shownPage.width, shownPage.height);
  const QRect part = page.intersected(QRectF(rect())).translated(-page.topLeft()).toAlignedRect();
  if (!image_.isNull() && key == imageKey_ && revision == imageRevision_ && scale == imageScale_ && part == imagePart_)
    return image_;
  image_ = QImage();
  imagePart_ = part;
  if (part.isEmpty()) return image_;
  if (auto bitmap = page_.renderer()->renderPart(index, scale, part.x(), part.y(), part.width(), part.height())) {
    QImage img(bitmap->width, bitmap->height, QImage::Format_ARGB32);
    for (int y = 0; y < bitmap->height; ++y)
      std::copy_n(bitmap->pixels.begin() + static_cast<std::ptrdiff_t>(y) * bitmap->width, bitmap->width,
                  reinterpret_cast<std::uint32_t*>(img.scanLine(y)));
    image_ = std::move(img);
    ++renders_;
  }
  imageKey_ = key;
  imageRevision_ = revision;
  imageScale_ = scale;
  return image_;
}

void VtPDFViewWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kPdfBackground);
  VtPDFView& view = page_.vtPDFView();
  const VtPDFView::Overlay overlay = view.drawPage();
  const VtPageGeometry g = view.geometry();
  const QImage& image = pageImage();
  if (image.isNull()) return;
  const QRectF page = toQ(g.rectInView());
  p.drawImage(page.topLeft() + QPointF(pageImageOffset()), image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setClipRect(page);
  if (overlay.rubberBand) {
    const QRectF band = shown(g, *overlay.rubberBand);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::gray, kOverlayLineWidth));
    p.drawRect(band);
    if (band.width() > 0 || band.height() > 0) {
      if (overlay.rubberBandOval) {
        p.setPen(QPen(Qt::red, kOverlayLineWidth));
        p.drawEllipse(band);
      } else {
        p.setPen(QPen(Qt::black, kOverlayLineWidth));
        p.drawRect(band);
      }
    }
  }
  if (overlay.selection) {
    const QRectF sel = shown(g, *overlay.selection);
    QColor fill(Qt::red);
    fill.setAlphaF(kSelectionFillAlpha);
    p.fillRect(sel, fill);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::gray, kOverlayLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(sel);
    if (overlay.handle) p.fillRect(shown(g, *overlay.handle), Qt::gray);
  }
}

void VtPDFViewWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  page_.vtPDFView().setAreaSize(width(), height());
  syncScrollBars();
}

void VtPDFViewWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  pressed_ = true;
  page_.vtPDFView().mouseDown({event->position().x(), event->position().y()}, 1);
}

void VtPDFViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  pressed_ = true;
  page_.vtPDFView().mouseDown({event->position().x(), event->position().y()}, 2);
}

void VtPDFViewWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  page_.vtPDFView().mouseDragged({event->position().x(), event->position().y()});
  if (page_.vtPDFView().annotationType() == kVtPDFToolHand) syncScrollBars();
}

void VtPDFViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  page_.vtPDFView().mouseUp({event->position().x(), event->position().y()});
}

void VtPDFViewWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  page_.vtPDFView().mouseEntered();
}

void VtPDFViewWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  page_.vtPDFView().mouseExited();
}

void VtPDFViewWidget::keyPressEvent(QKeyEvent* event) {
  char32_t key = 0;
  if (event->key() == Qt::Key_Backspace) key = VtPDFView::kDeleteCharacter;
  else if (event->key() == Qt::Key_Delete) key = VtPDFView::kForwardDeleteCharacter;
  if (key && page_.vtPDFView().keyDown(key)) return;
  QWidget::keyPressEvent(event);
}

void VtPDFViewWidget::wheelEvent(QWheelEvent* event) {
  VtPDFView& view = page_.vtPDFView();
  const QPoint d = event->pixelDelta().isNull() ? event->angleDelta() / 8 : event->pixelDelta();
  view.scrollTo({view.scrollOrigin().x - d.x(), view.scrollOrigin().y - d.y()});
  syncScrollBars();
  update();
}

// ---- a note's panel ----------------------------------------------------------------------------

VtPDFAddTextPanel::VtPDFAddTextPanel(VtAddTextAnnoController& controller, QWidget* owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), controller_(controller), owner_(owner) {
  setObjectName("PDFTextAnnoSetting");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::yellow);
  setPalette(pal);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, kCloseSide + 4, 4, 4);
  text_ = new QTextEdit(this);
  text_->setObjectName("annoSettingTextView");
  text_->viewport()->installEventFilter(this);
  layout->addWidget(text_);
  auto* close = new QToolButton(this);
  close->setObjectName("closeWidget");
  close->setAutoRaise(true);
  close->setText("x");
  close->setFocusPolicy(Qt::NoFocus);
  close->setGeometry(kPdfPanelWidth - kCloseInsetX, kPdfPanelHeight - kCloseInsetY - (kPdfPanelHeight - kCloseSide - 3), kCloseSide,
                     kCloseSide);
  resize(kPdfPanelWidth, kPdfPanelHeight);
  QObject::connect(close, &QToolButton::clicked, this, [this] { controller_.closeAnnoSettingPanel(); });
  QObject::connect(text_, &QTextEdit::textChanged, this, [this] {
    if (!syncing_) controller_.textDidChange(text_->toPlainText().toStdString());
  });
  controller_.shownText = [this] { return text_->toPlainText().toStdString(); };
  controller_.panelChanged = [this] { sync(); };
  if (controller_.textPanelFrame() == VtPDFRect{})
    controller_.setTextPanelFrame({static_cast<double>(x()), static_cast<double>(y()), kPdfPanelWidth, kPdfPanelHeight});
  sync();
}

VtPDFAddTextPanel::~VtPDFAddTextPanel() {
  controller_.shownText = nullptr;
  controller_.panelChanged = nullptr;
}

void VtPDFAddTextPanel::sync() {
  syncing_ = true;
  const QString text = QString::fromStdString(controller_.textContentValue());
  if (text_->toPlainText() != text) text_->setPlainText(text);
  const bool editable = controller_.isEditable();
  text_->setReadOnly(!editable);
  text_->setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
  QPalette pal = text_->palette();
  pal.setColor(QPalette::Base, editable ? Qt::white : Qt::yellow);
  text_->setPalette(pal);
  const VtPDFRect f = controller_.textPanelFrame();
  if (owner_) move(owner_->mapToGlobal(QPoint(static_cast<int>(f.x), static_cast<int>(f.y))));
  setVisible(controller_.isPanelShown());
  if (controller_.isPanelShown()) raise();
  syncing_ = false;
}

bool VtPDFAddTextPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) controller_.doubleClicked();
  return QWidget::eventFilter(watched, event);
}

// ---- the page mode -----------------------------------------------------------------------------

VtPDFPage::VtPDFPage(VtWindowController& window, QWidget* tabPage) : window_(window) {
  if (auto* label = tabPage->findChild<QLabel*>()) label->hide();
  widget_ = new VtPDFViewWidget(controller_, tabPage);
  if (QLayout* layout = tabPage->layout()) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget_);
  }
  controller_.runSetValueWindow = [this](const std::string& text) {
    QDialog dialog(widget_);
    dialog.setObjectName("setValWindow");
    dialog.setWindowTitle(" ");
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new QLineEdit(QString::fromStdString(text), &dialog);
    field->setObjectName("valTextField");
    layout->addWidget(field);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton("Cancel", &dialog);
    cancel->setObjectName("setValCancelBut");
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("setValOKBut");
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    const int result = suite::ui::runModal(dialog);
    controller_.setValWindowOkOrButton(result == QDialog::Accepted, field->text().toStdString());
  };
  controller_.vtPDFView().panelsChanged = [this] { syncPanels(); };
  vtInstallPDFPage(window, controller_);
}

VtPDFPage::~VtPDFPage() {
  controller_.vtPDFView().panelsChanged = nullptr;
  panels_.clear();
  vtRemovePDFPage(window_);
  delete widget_.data();
}

void VtPDFPage::syncPanels() {
  // A panel on screen for each panel controller (made anew: the list was rebuilt).
  panels_.clear();
  for (const auto& c : controller_.vtPDFView().textAnnoSettingList())
    panels_.push_back(std::make_unique<VtPDFAddTextPanel>(*c, widget_));
}
