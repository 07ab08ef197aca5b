/*
 * Checks the frame codec in memory, without sockets. sampleEvent supplies an event that mixes many
 * item types, Codec::encode turns it into bytes, and the tests decode those bytes either untouched
 * or damaged. decodeWhole follows the order a receiver needs: the header first, because it tells
 * how long the body must be, then the body.
 */
#include "platform/events/Codec.h"

#include <gtest/gtest.h>

#include <random>

using namespace suite::events;

namespace {

AppleEvent sampleEvent() {
  AppleEvent e = AppleEvent::make(
      fourCC("OPDF"), fourCC("OCRU"),
      Descriptor::list({Descriptor::int32(1), Descriptor::int32(0), Descriptor::int32(0), Descriptor::int32(2),
                        Descriptor::text("/out é.pdf"), Descriptor::boolean(true), textList({"/a.tif", "/b.tif"})}));
  Descriptor rec = Descriptor::record();
  rec.set(fourCC("kind"), Descriptor::path("/x"));
  e.setParam(fourCC("rec "), rec);
  // The two ids differ, so a decoder that swapped them would be noticed.
  e.returnID = 77;
  e.transactionID = 3;
  return e;
}

OSErr decodeWhole(const std::vector<std::uint8_t>& bytes, Frame& out) {
  // The fixed-size span below needs this many bytes to exist, so the size is checked first.
  if (bytes.size() < kFrameHeaderSize) return errAECorruptData;
  std::uint32_t length;
  if (OSErr e = Codec::parseHeader(std::span<const std::uint8_t, kFrameHeaderSize>(bytes.data(), kFrameHeaderSize),
                                   length))
    return e;
  // Demands an exact match: one byte short and one byte over both end here, before the body is
  // decoded.
  if (bytes.size() - kFrameHeaderSize != length) return errAECorruptData;
  return Codec::decodeBody(std::span(bytes).subspan(kFrameHeaderSize), out);
}

}  // namespace

TEST(Codec, RoundTripKeepsEveryTypeAndField) {
  Frame f;
  f.wantsReply = true;
  f.event = sampleEvent();
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(Codec::encode(f, bytes), noErr);
  Frame back;
  ASSERT_EQ(decodeWhole(bytes, back), noErr);
  EXPECT_TRUE(back.wantsReply);
  EXPECT_EQ(back.kind, FrameKind::event);
  EXPECT_EQ(back.event.eventClass, fourCC("OPDF"));
  EXPECT_EQ(back.event.target, fourCC("OCRU"));
  EXPECT_EQ(back.event.returnID, 77);
  EXPECT_EQ(back.event.transactionID, 3);
  EXPECT_EQ(back.event.params, f.event.params);
}

TEST(Codec, RefusesTextWithNulAndOversizedEvents) {
  Frame f;
  // The explicit length 5 keeps the zero byte and what follows it; without it the string would end
  // after "/a".
  f.event = AppleEvent::make(fourCC("VtRF"), fourCC("Ds9x"), Descriptor::text(std::string("/a\0/b", 5)));
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(Codec::encode(f, bytes), paramErr);
  // The text alone is one byte over the body limit, before any type, length or other field is
  // added.
  f.event.setDirectObject(Descriptor::text(std::string(kMaxFrameBody + 1, 'x')));
  EXPECT_EQ(Codec::encode(f, bytes), errAECorruptData);
}

TEST(Codec, MalformedFramesGiveAnError) {
  Frame f;
  f.event = sampleEvent();
  std::vector<std::uint8_t> good;
  ASSERT_EQ(Codec::encode(f, good), noErr);

  // Overwrites bytes in a fresh copy and leaves the size as it was, so each case carries just its
  // own damage.
  auto patched = [&](std::size_t at, std::vector<std::uint8_t> with) {
    auto b = good;
    std::copy(with.begin(), with.end(), b.begin() + std::ptrdiff_t(at));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"bad magic", patched(0, {'x'})},
      {"oversized length", patched(4, {0xff, 0xff, 0xff, 0x7f})},
      {"unknown kind", patched(8, {9})},
      {"unknown flags", patched(12, {4})},
      {"params not a record", patched(36, {'t', 's', 'i', 'l'})},  // 'list' little-endian
      {"short body", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"trailing bytes", [&] { auto b = good; b.push_back(0); return b; }()},
  };
  for (auto& c : cases) {
    Frame out;
    EXPECT_NE(decodeWhole(c.bytes, out), noErr) << c.name;
  }
}

TEST(Codec, DeepNestingIsRefused) {
  Descriptor d = Descriptor::int32(1);
  // Each round wraps the value in one more list, ending kMaxNesting + 5 lists deep.
  for (int i = 0; i < kMaxNesting + 5; ++i) d = Descriptor::list({d});
  Frame f;
  f.event = AppleEvent::make(fourCC("DEEP"), fourCC("TEST"), d);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(Codec::encode(f, bytes), errAECorruptData);
}

TEST(Codec, RandomDamageNeverCrashesTheDecoder) {
  Frame f;
  f.event = sampleEvent();
  std::vector<std::uint8_t> good;
  ASSERT_EQ(Codec::encode(f, good), noErr);
  // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 rng(12345);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    auto b = good;
    int flips = 1 + int(rng() % 4);
    // Damage stays behind the header, since decodeBody is called directly and never sees it.
    for (int k = 0; k < flips; ++k) b[kFrameHeaderSize + rng() % (b.size() - kFrameHeaderSize)] = std::uint8_t(rng());
    // About one round in four also cuts the body, to anything from no bytes to one less than it
    // had.
    if (rng() % 4 == 0) b.resize(kFrameHeaderSize + rng() % (b.size() - kFrameHeaderSize));
    Frame out;
    if (Codec::decodeBody(std::span(b).subspan(kFrameHeaderSize), out) == noErr) ++accepted;
  }
  // Some damage only changes values (a character of a path), which is not malformed.
  EXPECT_LT(accepted, 20000);
}
