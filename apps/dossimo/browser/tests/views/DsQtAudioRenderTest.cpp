// The memo player on Qt Multimedia with real files: length, seeking and
// playing on from the new place, the end, and files that are not sound.
#include "apps/dossimo/browser/views/DsQtAudioRender.h"

#include "apps/dossimo/browser/DsAudioMemo.h"
#include "tools/testkit/Sandbox.h"

#include <QApplication>

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

class DsQtAudioRenderTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() { ensureQtApplication(); }
  std::string wave(const std::string& name, int seconds) {
    const std::string path = sandbox.path(name);
    DsWaveWriter w(path);
    const std::vector<std::int16_t> second(2 * DsWaveWriter::kSampleRate, 0);
    for (int s = 0; s < seconds; ++s) w.write(second);
    EXPECT_TRUE(w.finish());
    return path;
  }
};

TEST_F(DsQtAudioRenderTest, AMemoPlaysFromWhereItIsMovedToAndStopsAtItsEnd) {
  DsQtAudioRender render;
  render.setMovieSound(wave("memo.WAV", 90));
  ASSERT_TRUE(render.movieSound());
  EXPECT_NEAR(render.totalMovieSecond(), 90, 0.05);
  EXPECT_FLOAT_EQ(render.currentMovieSecond(), 0);
  render.goToMoviePos(45);
  render.playAudio();
  ASSERT_TRUE(spinUntil([&] { return render.currentMovieSecond() > 45.2f; })) << render.currentMovieSecond();
  EXPECT_TRUE(render.continuePlaying());
  render.pauseAudio();
  const float paused = render.currentMovieSecond();
  EXPECT_GE(paused, 45.2f);
  render.stopAudio();
  EXPECT_FLOAT_EQ(render.currentMovieSecond(), 0);

  // A short memo played to its end no longer continues.
  render.setMovieSound(wave("short.WAV", 1));
  ASSERT_TRUE(render.movieSound());
  render.playAudio();
  EXPECT_TRUE(spinUntil([&] { return !render.continuePlaying(); }));
  render.setMovieSound({});
  EXPECT_FALSE(render.movieSound());
  EXPECT_FLOAT_EQ(render.totalMovieSecond(), 0);
}

// Files that are not sound leave the player empty, length 0, and playing them does nothing.
TEST_F(DsQtAudioRenderTest, FilesThatAreNotSoundLeaveThePlayerEmpty) {
  const std::string full = suite::test::readAll(wave("whole.WAV", 2));
  const std::pair<const char*, std::string> cases[] = {
      {"renamed.wav", "these are words, not sound\n"},
      {"truncated.WAV", full.substr(0, 30)},
      {"empty.mp3", ""},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    DsQtAudioRender render;
    render.setMovieSound(sandbox.write(name, bytes));
    EXPECT_FALSE(render.movieSound());
    EXPECT_FLOAT_EQ(render.totalMovieSecond(), 0);
    render.playAudio();
    render.goToMoviePos(3);
    EXPECT_FALSE(render.continuePlaying());
    EXPECT_FLOAT_EQ(render.currentMovieSecond(), 0);
  }
}

}  // namespace
