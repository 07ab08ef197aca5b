#include "apps/dossimo/browser/views/DsQtAudioRender.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

bool settled(QMediaPlayer::MediaStatus s) {
  return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::InvalidMedia || s == QMediaPlayer::NoMedia ||
         s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::EndOfMedia;
}

}  // namespace

DsQtAudioRender::DsQtAudioRender()
    : player_(std::make_unique<QMediaPlayer>()), output_(std::make_unique<QAudioOutput>()) {
  player_->setAudioOutput(output_.get());
}

DsQtAudioRender::~DsQtAudioRender() { player_->stop(); }

void DsQtAudioRender::setMovieSound(const std::string& path) {
  player_->stop();
  player_->setSource(QUrl());
  loaded_ = false;
  if (path.empty()) return;
  bool failed = false;
  QEventLoop wait;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
  const auto statusWatch = QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &wait,
                                            [&wait](QMediaPlayer::MediaStatus s) {
                                              if (settled(s)) wait.quit();
                                            });
  const auto errorWatch = QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &wait,
                                           [&](QMediaPlayer::Error e) {
                                             if (e == QMediaPlayer::NoError) return;
                                             failed = true;
                                             wait.quit();
                                           });
  player_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  if (!settled(player_->mediaStatus()) || player_->mediaStatus() == QMediaPlayer::NoMedia) {
    limit.start(5000);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
  }
  QObject::disconnect(statusWatch);
  QObject::disconnect(errorWatch);
  const auto status = player_->mediaStatus();
  loaded_ = !failed && (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) &&
            player_->duration() > 0;
  if (!loaded_) player_->setSource(QUrl());
}

void DsQtAudioRender::playAudio() {
  if (loaded_) player_->play();
}

void DsQtAudioRender::pauseAudio() {
  if (loaded_) player_->pause();
}

void DsQtAudioRender::stopAudio() {
  if (!loaded_) return;
  player_->stop();
  player_->setPosition(0);
}

void DsQtAudioRender::goToMoviePos(float seconds) {
  if (!loaded_ || !std::isfinite(seconds)) return;
  player_->setPosition(static_cast<qint64>(std::max(0.0f, seconds) * 1000));
}

float DsQtAudioRender::totalMovieSecond() const { return loaded_ ? player_->duration() / 1000.0f : 0.0f; }

float DsQtAudioRender::currentMovieSecond() const { return loaded_ ? player_->position() / 1000.0f : 0.0f; }

bool DsQtAudioRender::continuePlaying() {
  if (!loaded_) return false;
  return player_->mediaStatus() != QMediaPlayer::EndOfMedia && player_->position() < player_->duration();
}

namespace {

// Push mode: the source hands what it captured to the event loop, and the
// bytes go straight into the take.
class MicrophoneInput : public DsSoundInput {
 public:
  explicit MicrophoneInput(const QAudioDevice& device) {
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(DsWaveWriter::kSampleRate));
    format.setChannelCount(DsWaveWriter::kChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    source_ = std::make_unique<QAudioSource>(device, format);
  }
  ~MicrophoneInput() override { stop(); }
  void start(Sink sink) override {
    sink_ = std::move(sink);
    io_ = source_->start();
    if (!io_) return;
    QObject::connect(io_, &QIODevice::readyRead, io_, [this] { drain(); });
  }
  void pause() override {
    drain();
    source_->suspend();
  }
  void resume() override { source_->resume(); }
  void stop() override {
    if (!io_) return;
    drain();
    source_->stop();
    io_ = nullptr;
    sink_ = nullptr;
  }
  void idle() override { drain(); }

 private:
  void drain() {
    if (!io_ || !sink_) return;
    const QByteArray bytes = io_->readAll();
    carry_.append(bytes);
    const qsizetype whole = carry_.size() / 4 * 4;
    if (whole == 0) return;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(whole / 2));
    std::memcpy(samples.data(), carry_.constData(), static_cast<std::size_t>(whole));
    carry_.remove(0, whole);
    sink_(samples);
  }
  std::unique_ptr<QAudioSource> source_;
  QIODevice* io_ = nullptr;
  QByteArray carry_;
  Sink sink_;
};

}  // namespace

std::unique_ptr<DsSoundInput> makeMicrophoneInput() {
  const QAudioDevice device = QMediaDevices::defaultAudioInput();
  if (device.isNull()) return nullptr;
  return std::make_unique<MicrophoneInput>(device);
}

void installAudioDevices() {
  DsAudioRender::setMaker([] { return std::make_unique<DsQtAudioRender>(); });
  // Without a microphone the recorder records silence by the clock.
  DsSoundRecorder::setInputMaker([] { return makeMicrophoneInput(); });
}

void removeAudioDevices() {
  DsAudioRender::setMaker({});
  DsSoundRecorder::setInputMaker({});
}
