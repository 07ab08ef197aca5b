#include "frameworks/QXQuickLook/QXQuickLookWindow.h"

#include "frameworks/QXQuickLook/QXPreviewPicture.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qxquicklook {

namespace {

constexpr int kWidth = 640, kHeight = 520;
constexpr int kGap = 8;  // between the document's cell and the window

QString lastComponent(const std::string& path) {
  const auto slash = path.rfind('/');
  return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

QXQuickLookWindow::QXQuickLookWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName("quickLookWindow");
  setAttribute(Qt::WA_QuitOnClose, false);  // closing the main window still ends the program
  resize(kWidth, kHeight);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  previous_ = new QToolButton(this);
  previous_->setObjectName("quickLookPrevious");
  previous_->setArrowType(Qt::LeftArrow);
  next_ = new QToolButton(this);
  next_->setObjectName("quickLookNext");
  next_->setArrowType(Qt::RightArrow);
  title_ = new QLabel(this);
  title_->setObjectName("quickLookTitle");
  title_->setAlignment(Qt::AlignCenter);
  bar->addWidget(previous_);
  bar->addWidget(title_, 1);
  bar->addWidget(next_);
  layout->addLayout(bar);
  pictureLabel_ = new QLabel(this);
  pictureLabel_->setObjectName("quickLookPicture");
  pictureLabel_->setAlignment(Qt::AlignCenter);
  pictureLabel_->setMinimumSize(1, 1);
  pictureLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  layout->addWidget(pictureLabel_, 1);
  connect(previous_, &QToolButton::clicked, this, [this] { showIndex(index_ - 1); });
  connect(next_, &QToolButton::clicked, this, [this] { showIndex(index_ + 1); });
}

void QXQuickLookWindow::setPaths(std::vector<std::string> paths) {
  paths_ = std::move(paths);
  index_ = -1;
  showIndex(0);
}

void QXQuickLookWindow::showIndex(int index) {
  if (paths_.empty() || index < 0 || index >= static_cast<int>(paths_.size())) return;
  index_ = index;
  const std::string& path = paths_[static_cast<std::size_t>(index)];
  picture_ = previewPicture(path);
  const QString name = lastComponent(path);
  setWindowTitle(name);
  title_->setText(paths_.size() > 1 ? QString("%1  (%2 of %3)").arg(name).arg(index + 1).arg(paths_.size()) : name);
  previous_->setVisible(paths_.size() > 1);
  next_->setVisible(paths_.size() > 1);
  previous_->setEnabled(index > 0);
  next_->setEnabled(index + 1 < static_cast<int>(paths_.size()));
  fitPicture();
}

void QXQuickLookWindow::fitPicture() {
  if (picture_.isNull()) {
    pictureLabel_->setPixmap({});
    pictureLabel_->setText(index_ >= 0 ? lastComponent(paths_[static_cast<std::size_t>(index_)]) : QString());
    return;
  }
  const QSize room = pictureLabel_->size().boundedTo(picture_.size());
  pictureLabel_->setText({});
  pictureLabel_->setPixmap(QPixmap::fromImage(
      picture_.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void QXQuickLookWindow::placeBeside(const QRect& anchor) {
  if (anchor.isNull() || anchor.isEmpty()) return;
  QScreen* screen = QGuiApplication::screenAt(anchor.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), size());
  QRect frame(QPoint(anchor.right() + kGap, anchor.top()), size());
  // No room on the right: the left side of the cell, else inside the screen.
  if (frame.right() > room.right()) frame.moveRight(anchor.left() - kGap);
  frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - frame.width() + 1)));
  frame.moveTop(std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - frame.height() + 1)));
  move(frame.topLeft());
}

void QXQuickLookWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      showIndex(index_ - 1);
      return;
    case Qt::Key_Right:
    case Qt::Key_Down:
      showIndex(index_ + 1);
      return;
    case Qt::Key_Escape:
    case Qt::Key_Space:
      hide();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void QXQuickLookWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitPicture();
}

}  // namespace qxquicklook
