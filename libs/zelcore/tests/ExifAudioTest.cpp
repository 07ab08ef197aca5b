// Sound recordings of pictures: a WAVE file split over stream-data APP2
// segments comes out byte for byte; other streams, contents lists, damaged
// segment lengths, an existing sound file; the related sound file named by
// the Exif data, found only under its exact name in the picture's folder.

#include "libs/zelcore/tests/ExifSupport.h"

#include <random>

namespace zeltest {
namespace {

// Writes JPEG and TIFF pictures byte by byte into the sandbox and checks what sound the audio
// calls find in them and copy out. For embedded sound, a generated WAVE file is cut into APP2
// segments, placed in a JPEG and must come back unchanged. For related sound, the Exif data only
// names a file, which must lie beside the picture. An existing output file makes a copy fail, so
// the tests remove outputs between rounds to keep one refusal from hiding another.
class ExifAudioTest : public ZelTest {};

Bytes wave(size_t dataBytes) {
  // The fixed seed gives the same bytes on every run, and noise, unlike a constant fill, shows
  // parts that are swapped, lost or repeated.
  std::mt19937 random(7);
  Bytes w = TiffData::text("RIFF");
  TiffData le(false);
  // The RIFF size leaves out its own 8 leading bytes: the header is 44 bytes, so 44 + dataBytes -
  // 8 = 36 + dataBytes. wave(3000) is 3044 bytes long and stores 3036 here.
  TiffData::append(w, le.u32(uint32_t(36 + dataBytes)));
  TiffData::append(w, TiffData::text("WAVEfmt "));
  TiffData::append(w, le.u32(16));
  TiffData::append(w, le.shorts({1, 1}));
  TiffData::append(w, le.u32(8000));
  TiffData::append(w, le.u32(8000));
  TiffData::append(w, le.shorts({1, 8}));
  TiffData::append(w, TiffData::text("data"));
  TiffData::append(w, le.u32(uint32_t(dataBytes)));
  for (size_t i = 0; i < dataBytes; ++i) w.push_back(uint8_t(random()));
  return w;
}

// A stream-data APP2 segment of `stream` carrying `bytes`.
Bytes streamSegment(uint16_t stream, const Bytes& bytes) {
  // The explicit length keeps the two zero bytes; a string made from the bare literal would end
  // before them.
  Bytes p = TiffData::text(std::string("FPXR\0\0", 6));
  p.push_back(2);
  p.push_back(uint8_t(stream >> 8));
  p.push_back(uint8_t(stream));
  // These four bytes are zero in every part, so they say nothing about where a part belongs: the
  // sound can only be joined in the order of the segments. They end a 13-byte header.
  TiffData::append(p, Bytes{0, 0, 0, 0});
  TiffData::append(p, bytes);
  return segment(0xFFE2, p);
}

Bytes contentsList() {
  Bytes p = TiffData::text(std::string("FPXR\0\0", 6));
  // Type 1 instead of 2 is what tells a contents list from stream data; the bytes after it are
  // filler.
  p.push_back(1);
  TiffData::append(p, Bytes(30, 0x11));
  return segment(0xFFE2, p);
}

// The sound split into segments: the first with the 28 stream-header bytes
// in front of the WAVE file.
std::vector<Bytes> soundSegments(uint16_t stream, const Bytes& sound, size_t firstPart, size_t part) {
  std::vector<Bytes> out;
  Bytes first(28, 0x5A);
  // firstPart must not exceed the size of the sound, because this end is not limited as the one in
  // the loop is.
  first.insert(first.end(), sound.begin(), sound.begin() + std::ptrdiff_t(firstPart));
  out.push_back(streamSegment(stream, first));
  // For 150044 bytes with a first part of 60000 and parts of 40000, the loop starts at 60000,
  // 100000 and 140000, and the last part carries 10044. A part size of 0 would never end.
  for (size_t at = firstPart; at < sound.size(); at += part)
    out.push_back(streamSegment(stream, Bytes(sound.begin() + std::ptrdiff_t(at),
                                              sound.begin() + std::ptrdiff_t(std::min(sound.size(), at + part)))));
  return out;
}

Bytes pictureWith(const std::vector<Bytes>& segments) {
  Bytes out{0xFF, 0xD8};
  TiffData::append(out, segment(0xFFE0, TiffData::text(std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14))));
  TiffData t(false);
  t.exif = {{0x9000, 7, 4, TiffData::text("0230")}};
  TiffData::append(out, exifSegment(t.build()));
  for (const auto& s : segments) TiffData::append(out, s);
  // The quantization table comes after the sound segments on purpose: APP2 segments behind it are
  // not searched, as the case "APP2 after DQT" shows.
  TiffData::append(out, segment(0xFFDB, Bytes(65, 1)));
  TiffData::append(out, Bytes{0xFF, 0xD9});
  return out;
}

TEST_F(ExifAudioTest, EmbeddedWaveComesOutByteForByte) {
  // A JPEG segment's 16-bit length allows at most 65535 bytes, so a sound of this size has to be
  // split.
  const Bytes sound = wave(150000);
  std::vector<Bytes> parts = soundSegments(5, sound, 60000, 40000);
  ASSERT_EQ(parts.size(), 4u);
  // A contents list and another stream between the parts are left out.
  parts.insert(parts.begin() + 1, contentsList());
  // The order becomes list, part 1, list, part 2, stream 6, part 3, part 4, so a reader has to
  // check both type and stream number and go on after a segment it skips.
  parts.insert(parts.begin() + 3, streamSegment(6, Bytes(500, 0xEE)));
  parts.insert(parts.begin(), contentsList());
  FSSpec picture = specOf(writeBytes(sandbox, "pic.jpg", pictureWith(parts)));
  EXPECT_TRUE(qxHasAudioInside(&picture));
  FSSpec out = specOf(sandbox.path("sound.wav"));
  ASSERT_TRUE(qxCopyAudioToFile(&picture, &out));
  const std::string copied = fileBytes(sandbox.path("sound.wav"));
  // Comparing inside EXPECT_TRUE keeps a failure from printing 150044 binary bytes; the size is
  // printed instead.
  EXPECT_TRUE(copied == std::string(sound.begin(), sound.end())) << copied.size() << " bytes";

  // Never over an existing file.
  EXPECT_FALSE(qxCopyAudioToFile(&picture, &out));
  EXPECT_EQ(fileBytes(sandbox.path("sound.wav")), copied);
}

TEST_F(ExifAudioTest, PicturesWithoutSoundOrWithDamagedSegments) {
  const Bytes sound = wave(3000);
  const std::vector<Bytes> good = soundSegments(1, sound, 1000, 1000);
  Bytes afterDqt{0xFF, 0xD8};
  TiffData::append(afterDqt, segment(0xFFDB, Bytes(65, 1)));
  for (const auto& s : good) TiffData::append(afterDqt, s);
  // A stream-data segment of the sound's stream that ends inside its own header.
  Bytes shortContinuation = pictureWith({good[0], segment(0xFFE2, TiffData::text(std::string("FPXR\0\0\2\0\1", 9)))});
  // A segment length counts its own two bytes, so 0 is impossible, and a reader that steps ahead
  // by it without a check could not move on properly.
  Bytes zeroLength = pictureWith({Bytes{0xFF, 0xE2, 0x00, 0x00}});
  Bytes truncated = pictureWith(good);
  // The table and end marker take 71 bytes, so cutting 100 also removes 29 of the last part's 44
  // sound bytes. The first part is whole, which is why sound is still reported although the copy
  // fails.
  truncated.resize(truncated.size() - 100);
  const std::string notJpeg = "II*\0 not a picture";
  struct Case {
    const char* what;
    Bytes file;
    bool has;
  } cases[] = {{"APP2 after DQT", afterDqt, false},
               {"contents list only", pictureWith({contentsList()}), false},
               {"no APP2", pictureWith({}), false},
               {"continuation shorter than its header", shortContinuation, true},
               {"length 0", zeroLength, false},
               {"truncated", truncated, true},
               {"TIFF", Bytes(notJpeg.begin(), notJpeg.end()), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FSSpec picture = specOf(writeBytes(sandbox, "pic.jpg", c.file));
    EXPECT_EQ(qxHasAudioInside(&picture) != 0, c.has);
    FSSpec out = specOf(sandbox.path("sound.wav"));
    // Finding sound looks at less than copying it, so the copy fails even where has is true, and
    // it must not leave a partial file behind.
    EXPECT_FALSE(qxCopyAudioToFile(&picture, &out));
    EXPECT_FALSE(std::filesystem::exists(sandbox.path("sound.wav")));
    // A file left by one case would make the next copy fail for the wrong reason.
    std::filesystem::remove(sandbox.path("sound.wav"));
  }
  FSSpec missing = specOf(sandbox.path("none.jpg"));
  FSSpec out = specOf(sandbox.path("sound.wav"));
  EXPECT_FALSE(qxHasAudioInside(&missing));
  EXPECT_FALSE(qxCopyAudioToFile(&missing, &out));
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("sound.wav")));
}

// A picture whose Exif IFD names `name` (type ASCII, `count` bytes).
Bytes relatedPicture(bool tiff, const std::string& name, uint32_t count) {
  // The flag also chooses the byte order: the JPEG carries little-endian Exif data, the TIFF is
  // big-endian, so both ways of reading the tag are used.
  TiffData t(tiff);
  // The count is passed apart from the text, so a test can decide whether a closing zero, or bytes
  // behind a zero, belong to the value.
  t.exif = {{0x9000, 7, 4, TiffData::text("0230")}, {0xA004, 2, count, TiffData::text(name)}};
  return tiff ? t.build() : jpegWith(t.build());
}

TEST_F(ExifAudioTest, RelatedSoundFileInThePicturesFolder) {
  const Bytes sound = wave(5000);
  const std::string soundText(sound.begin(), sound.end());
  for (bool tiff : {false, true}) {
    SCOPED_TRACE(tiff ? "TIFF" : "JPEG");
    // Written anew each round, because the round renames the file and then removes it.
    sandbox.write("pics/SND00001.WAV", soundText);
    FSSpec picture = specOf(writeBytes(sandbox, "pics/pic", relatedPicture(tiff, std::string("SND00001.WAV\0", 13), 13)));
    Str255 name{};
    ASSERT_TRUE(qxHasParalellAudioFile(&picture, name));
    EXPECT_EQ(counted(name), "SND00001.WAV");
    FSSpec out = specOf(sandbox.path("copy.wav"));
    ASSERT_TRUE(qxGetRelatedAudioFile(&picture, &out));
    EXPECT_TRUE(fileBytes(sandbox.path("copy.wav")) == soundText);
    EXPECT_FALSE(qxGetRelatedAudioFile(&picture, &out));  // the copy exists already
    // With the copy gone, the next refusal can only come from the name.
    std::remove(sandbox.path("copy.wav").c_str());
    // Only the exact name counts.
    std::filesystem::rename(sandbox.path("pics/SND00001.WAV"), sandbox.path("pics/snd00001.wav"));
    EXPECT_FALSE(qxGetRelatedAudioFile(&picture, &out));
    EXPECT_FALSE(std::filesystem::exists(sandbox.path("copy.wav")));
    std::filesystem::remove(sandbox.path("pics/snd00001.wav"));
  }
}

TEST_F(ExifAudioTest, RelatedNamesThatAreNotPlainNamesOrDoNotFit) {
  // Both files exist so that a refusal cannot be put down to a missing file: "../secret.wav" leads
  // from pics to the first, and a name cut at its inner zero would find x.wav. The 300 letters
  // exceed the 255 a counted string can hold.
  sandbox.write("secret.wav", "not the picture's");
  sandbox.write("pics/x.wav", "sound");
  FSSpec out = specOf(sandbox.path("copy.wav"));
  struct Case {
    const char* what;
    std::string name;
    uint32_t count;
  } cases[] = {{"a path out of the folder", std::string("../secret.wav\0", 14), 14},
               {"a folder", std::string("..\0", 3), 3},
               {"longer than a counted string", std::string(300, 'x'), 300},
               {"a zero inside", std::string("x.wav\0abc\0", 10), 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FSSpec picture = specOf(writeBytes(sandbox, "pics/pic.jpg", relatedPicture(false, c.name, c.count)));
    EXPECT_FALSE(qxGetRelatedAudioFile(&picture, &out));
    EXPECT_FALSE(std::filesystem::exists(sandbox.path("copy.wav")));
  }
  // A tag with count 0 is present but names nothing, which must be answered like a picture without
  // a related sound; a null name buffer is refused as well.
  FSSpec picture = specOf(writeBytes(sandbox, "pics/pic.jpg", relatedPicture(false, "", 0)));
  Str255 name{};
  EXPECT_FALSE(qxHasParalellAudioFile(&picture, name));
  EXPECT_FALSE(qxHasParalellAudioFile(&picture, nullptr));
}

}  // namespace
}  // namespace zeltest
