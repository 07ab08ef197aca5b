/*
 * Holds one process-wide factory for players, and a player that does nothing to fall back on. A
 * mutex guards the stored factory while setMaker swaps it or make() copies it.
 */
#include "apps/dossimo/browser/DsAudioRender.h"

#include <mutex>
#include <utility>

namespace {

// A program without a sound toolkit: nothing loads, every length is 0.
class SilentAudioRender : public DsAudioRender {
 public:
  void setMovieSound(const std::string&) override {}
  bool movieSound() const override { return false; }
  void playAudio() override {}
  void pauseAudio() override {}
  void stopAudio() override {}
  void goToMoviePos(float) override {}
  float totalMovieSecond() const override { return 0; }
  float currentMovieSecond() const override { return 0; }
  // Reports the end at once, so a poller tick resets the buttons to stopped.
  bool continuePlaying() override { return false; }
};

std::mutex& renderMakerMutex() {
  static std::mutex m;
  return m;
}
DsAudioRender::Maker& installedRenderMaker() {
  static DsAudioRender::Maker maker;
  return maker;
}

}  // namespace

DsAudioRender::Maker DsAudioRender::setMaker(Maker maker) {
  std::lock_guard g(renderMakerMutex());
  return std::exchange(installedRenderMaker(), std::move(maker));
}

std::unique_ptr<DsAudioRender> DsAudioRender::make() {
  Maker maker;
  {
    std::lock_guard g(renderMakerMutex());
    // Copied under the lock and called outside it, so a factory may itself call setMaker without
    // deadlock.
    maker = installedRenderMaker();
  }
  std::unique_ptr<DsAudioRender> render = maker ? maker() : nullptr;
  // Covers both a missing factory and one that returns null; callers therefore need no null test.
  if (!render) render = std::make_unique<SilentAudioRender>();
  return render;
}
