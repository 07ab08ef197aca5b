// Audio memos: the time text, memo names, and the WAV file a take becomes.
#include "apps/dossimo/browser/DsAudioMemo.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

TEST(DsAudioMemoTest, TimeText) {
  const std::pair<double, const char*> table[] = {{7, "0:07"},    {90, "1:30"},  {59.6, "1:00"}, {180, "3:00"},
                                                  {0.4, "0:00"},  {-3, "0:00"},  {NAN, "0:00"},  {3600, "60:00"}};
  for (const auto& [seconds, text] : table) EXPECT_EQ(convertSecondsToMinuteString(seconds), text) << seconds;
}

class DsWaveTest : public suite::test::SandboxTest {};

std::uint32_t memoLe32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

TEST_F(DsWaveTest, ATakeWithAPauseIsOneWaveFileOfBothParts) {
  DsEnvironment::defaultDsEnvironment().initDsWorkDir();
  const std::string path = soundUniqueFile();
  EXPECT_EQ(suite::files::fileName(path), "sound.WAV");
  {
    DsWaveWriter w(path);
    ASSERT_TRUE(w.ok());
    // A synthetic source: 30 s of a 440 Hz tone, a pause (nothing written), 30 s more.
    std::vector<std::int16_t> second(2 * DsWaveWriter::kSampleRate);
    for (std::size_t i = 0; i < DsWaveWriter::kSampleRate; ++i)
      second[2 * i] = second[2 * i + 1] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));
    for (int s = 0; s < 30; ++s) w.write(second);
    for (int s = 0; s < 30; ++s) w.write(second);
    w.write(std::vector<std::int16_t>{1});  // an odd trailing sample is dropped
    EXPECT_NEAR(w.seconds(), 60, 0.5);
    EXPECT_TRUE(w.finish());
  }
  const std::string b = suite::test::readAll(path);
  ASSERT_GE(b.size(), 44u);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le16(b, 20), 1);       // PCM
  EXPECT_EQ(le16(b, 22), 2);       // channels
  EXPECT_EQ(memoLe32(b, 24), 44100u);  // sample rate
  EXPECT_EQ(le16(b, 34), 16);      // bits
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(memoLe32(b, 40), b.size() - 44);
  EXPECT_EQ(memoLe32(b, 4), b.size() - 8);
  EXPECT_NEAR((b.size() - 44) / (4.0 * 44100), 60, 0.5);
  // The next memo gets the next free name.
  EXPECT_EQ(suite::files::fileName(soundUniqueFile()), "sound_1.WAV");
  // A file that cannot be made reports it.
  DsWaveWriter bad(sandbox.path("no/such/folder/x.WAV"));
  EXPECT_FALSE(bad.ok());
  EXPECT_FALSE(bad.finish());
}

}  // namespace
