#include "apps/dossimo/browser/views/DsQTMovieView.h"

#include "apps/dossimo/browser/views/DsPresentView.h"
#include "apps/dossimo/browser/views/DsThumbnailView.h"
#include "apps/dossimo/browser/views/DsViewResources.h"
#include "apps/dossimo/core/DsAlert.h"
#include "platform/ui/NotificationCenter.h"

#include <QAudioOutput>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <sys/stat.h>
#include <unistd.h>

// The movie, its controller bar and the stop button; the stop button shows
// only while the pointer is over the movie.
class DsMovieWidget : public QWidget {
 public:
  explicit DsMovieWidget(DsQTMovieView* owner) {
    setObjectName("DsQTMovieView");
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    video_ = new QVideoWidget(this);
    column->addWidget(video_, 1);
    auto* bar = new QWidget(this);
    bar->setObjectName("movieControllerBar");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    playPause_ = new QToolButton(bar);
    playPause_->setObjectName("moviePlayPause");
    playPause_->setFixedSize(14, 14);
    playPause_->setAutoRaise(true);
    position_ = new QSlider(Qt::Horizontal, bar);
    position_->setObjectName("moviePosition");
    row->addWidget(playPause_);
    row->addWidget(position_, 1);
    bar->setFixedHeight(16);
    column->addWidget(bar);

    player_ = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
    player_->setVideoOutput(video_);

    deleteButton_ = new QToolButton(this);
    deleteButton_->setObjectName("deleteButton");
    deleteButton_->setAutoRaise(true);
    deleteButton_->setIcon(QIcon(QPixmap::fromImage(dsNamedImage("Delete.png"))));
    deleteButton_->setIconSize(QSize(15, 15));
    deleteButton_->setFixedSize(15, 15);
    deleteButton_->hide();
    QObject::connect(deleteButton_, &QToolButton::clicked, this, [owner] { owner->deleteAction(); });

    QObject::connect(playPause_, &QToolButton::clicked, this, [this] {
      if (player_->playbackState() == QMediaPlayer::PlayingState) player_->pause();
      else player_->play();
    });
    QObject::connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { showState(); });
    QObject::connect(player_, &QMediaPlayer::durationChanged, this,
                     [this](qint64 d) { position_->setRange(0, static_cast<int>(d)); });
    QObject::connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 p) {
      if (!position_->isSliderDown()) position_->setValue(static_cast<int>(p));
    });
    QObject::connect(position_, &QSlider::sliderMoved, this, [this](int v) { player_->setPosition(v); });
    // A file the player cannot decode ends the playing the same way the
    // stop button does, once the player is out of its own signal.
    QObject::connect(player_, &QMediaPlayer::errorOccurred, this, [this, owner](QMediaPlayer::Error error) {
      if (error == QMediaPlayer::NoError || failed_) return;
      failed_ = true;
      QTimer::singleShot(0, this, [owner] {
        DsAlert::run({" ", "NotSupportVideo.Message", {"OK_BUTTON"}});
        owner->deleteAction();
      });
    });
    showState();
  }

  QMediaPlayer* player() const { return player_; }
  QAbstractButton* deleteButton() const { return deleteButton_; }
  void resetFailure() { failed_ = false; }

 protected:
  void enterEvent(QEnterEvent*) override {
    deleteButton_->show();
    deleteButton_->raise();
  }
  void leaveEvent(QEvent*) override { deleteButton_->hide(); }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // 16 points in from the right and the top edge.
    deleteButton_->move(width() - 16, 1);
  }

 private:
  void showState() {
    const bool playing = player_->playbackState() == QMediaPlayer::PlayingState;
    playPause_->setText(playing ? QStringLiteral("\u2016") : QStringLiteral("\u25B6"));
  }

  QVideoWidget* video_ = nullptr;
  QToolButton* playPause_ = nullptr;
  QSlider* position_ = nullptr;
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QToolButton* deleteButton_ = nullptr;
  bool failed_ = false;
};

DsQTMovieView::DsQTMovieView() = default;

// The widget goes with the view, on its own thread when the item goes elsewhere.
DsQTMovieView::~DsQTMovieView() {
  if (widget_) widget_->deleteLater();
}

void DsQTMovieView::install() {
  DsVideoSourceItem::setMovieViewMaker([] { return std::make_unique<DsQTMovieView>(); });
}

std::shared_ptr<DsMovie> DsQTMovieView::openMovie(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      ::access(path.c_str(), R_OK) != 0)
    return nullptr;
  return std::make_shared<DsMovie>(path);
}

DsMovieWidget* DsQTMovieView::ensureWidget() {
  if (!widget_) widget_ = new DsMovieWidget(this);
  return widget_;
}

void DsQTMovieView::setMovie(std::shared_ptr<DsMovie> movie) {
  movie_ = std::move(movie);
  if (!movie_) {
    if (widget_) widget_->player()->setSource(QUrl());
    return;
  }
  DsMovieWidget* w = ensureWidget();
  w->resetFailure();
  w->player()->setSource(QUrl::fromLocalFile(QString::fromStdString(movie_->path())));
}

void DsQTMovieView::setFrame(DsRect frame) {
  frame_ = frame;
  placeWidget();
}

void DsQTMovieView::placeWidget() {
  if (!widget_ || !superview_) return;
  const QRect r = superview_->presentRect(frame_);
  widget_->setGeometry(r.x(), r.y(), std::max(r.width(), 1), std::max(r.height(), 1));
}

void DsQTMovieView::setSuperview(DsPresentView* view) {
  superview_ = view;
  if (!view) {
    if (widget_) {
      widget_->hide();
      widget_->setParent(nullptr);
    }
    return;
  }
  DsMovieWidget* w = ensureWidget();
  if (w->parentWidget() != view->presentWidget()) w->setParent(view->presentWidget());
  placeWidget();
}

void DsQTMovieView::setHidden(bool hidden) {
  if (!widget_) return;
  widget_->setVisible(!hidden && widget_->parentWidget());
  if (!hidden) widget_->raise();
}

void DsQTMovieView::playMovie() {
  if (widget_ && movie_) widget_->player()->play();
}

void DsQTMovieView::stopMovie() {
  if (widget_) widget_->player()->stop();
}

void DsQTMovieView::deleteAction() {
  suite::ui::NotificationCenter::defaultCenter().post(kDsVideoItemStopNotification, this);
}

QWidget* DsQTMovieView::widget() const { return widget_.data(); }
QMediaPlayer* DsQTMovieView::player() const { return widget_ ? widget_->player() : nullptr; }
QAbstractButton* DsQTMovieView::deleteButton() const { return widget_ ? widget_->deleteButton() : nullptr; }
