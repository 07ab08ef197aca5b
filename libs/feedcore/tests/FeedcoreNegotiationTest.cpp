// Capability negotiation against a scripted source: what the readers make of
// its answers, how the host's wishes are fitted, what is sent before enabling.
#include "libs/feedcore/TWAcquire.h"
#include "libs/feedcore/TWCapability.h"
#include "libs/feedcore/tests/FeedcoreTestSupport.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

using feedcore_test::ScriptedScope;
using feedcore_test::Str255;
using Answer = suite::twain::ScriptedManager::Answer;
using Set = suite::twain::ScriptedManager::Set;

namespace {

TW_UINT32 fix(int16_t whole) {
  TW_FIX32 f{whole, 0};
  TW_UINT32 raw;
  std::memcpy(&raw, &f, sizeof raw);
  return raw;
}

TW_UINT32 fixInches(double inches) {
  const auto scaled = static_cast<int32_t>(inches * 65536.0);
  TW_FIX32 f{static_cast<TW_INT16>(scaled >> 16), static_cast<TW_UINT16>(scaled & 0xFFFF)};
  TW_UINT32 raw;
  std::memcpy(&raw, &f, sizeof raw);
  return raw;
}

Answer ans(TW_UINT16 conType, TW_UINT16 type, std::vector<TW_UINT32> items, TW_UINT32 index = 0,
           TW_UINT16 rc = TWRC_SUCCESS, std::optional<TW_UINT32> claimed = std::nullopt) {
  Answer a;
  a.conType = conType;
  a.itemType = type;
  a.items = std::move(items);
  a.currentIndex = index;
  a.rc = rc;
  a.claimedCount = claimed;
  return a;
}

// A source with sensible ranges; each case changes what it needs.
FKTWAINSetting flatbed() {
  FKTWAINSetting s{};
  s.pixelTypes = 0x7;
  s.brightnessMin = s.contrastMin = -1000;
  s.brightnessMax = s.contrastMax = 1000;
  s.thresholdMin = 0;
  s.thresholdMax = 255;
  s.brightness = s.contrast = 7;
  s.threshold = 128;
  s.xResolutionMin = s.yResolutionMin = 75;
  s.xResolutionMax = s.yResolutionMax = 600;
  s.maxHeight = 11700;
  s.maxWidth = 8500;
  s.capabilityFlags = 0x2;
  return s;
}

AcquireSetting wishes() {
  AcquireSetting a{};
  a.imageMode = 1;
  a.brightnessMin = a.contrastMin = -100;
  a.brightnessMax = a.contrastMax = 100;
  a.thresholdMax = 255;
  a.threshold = 128;
  a.xResolution = a.yResolution = 300;
  a.areaBottom = 11000;
  a.areaRight = 8500;
  a.showUI = 1;
  return a;
}

}  // namespace

class FeedcoreNegotiationTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    gIsADF = gIsMPF = gAutoDetect = gIsDoAutoCrop = 0;
    gNoPaper = 1;
  }
  ScriptedScope scope;
};

TEST_F(FeedcoreNegotiationTest, TheReaderFillsTheSettingFromTheSourcesAnswers) {
  auto& m = *scope.manager;
  m.sources.push_back(suite::twain::ScriptedManager::identity("Flatbed"));
  m.capabilities[ICAP_PIXELTYPE] = ans(TWON_ENUMERATION, TWTY_UINT16, {1, 2}, 0);
  m.capabilities[ICAP_XRESOLUTION] = ans(TWON_ENUMERATION, TWTY_FIX32, {fix(75), fix(150), fix(300), fix(600)}, 2);
  m.capabilities[ICAP_YRESOLUTION] = ans(TWON_RANGE, TWTY_UINT16, {50, 1200, 1, 300, 200});
  m.capabilities[ICAP_BRIGHTNESS] = ans(TWON_RANGE, TWTY_FIX32, {fix(-1000), fix(1000), fix(1), fix(0), fix(-20)});
  m.capabilities[ICAP_PHYSICALWIDTH] = ans(TWON_ONEVALUE, TWTY_FIX32, {fixInches(8.5)});
  m.capabilities[ICAP_PHYSICALHEIGHT] = ans(TWON_ONEVALUE, TWTY_FIX32, {fixInches(11.75)});
  m.capabilities[CAP_FEEDERENABLED] = ans(TWON_ONEVALUE, TWTY_BOOL, {0});
  m.capabilities[CAP_UICONTROLLABLE] = ans(TWON_ONEVALUE, TWTY_BOOL, {1});
  m.capabilities[CAP_DUPLEX] = ans(TWON_ONEVALUE, TWTY_UINT16, {1});
  ASSERT_EQ(FKIntialize(), 0);
  FKTWAINSetting s{};
  s.sourceCount = 42;  // not a capability field: kept
  s.contrast = 99;     // no answer: cleared
  ASSERT_EQ(FKGetCurrentDeviceSetting(&s), 0);
  EXPECT_EQ(s.pixelTypes, 0x6u);
  EXPECT_EQ((std::array{s.xResolution, s.xResolutionMin, s.xResolutionMax}), (std::array{300, 75, 600}));
  EXPECT_EQ((std::array{s.yResolution, s.yResolutionMin, s.yResolutionMax}), (std::array{200, 50, 1200}));
  EXPECT_EQ((std::array{s.brightness, s.brightnessMin, s.brightnessMax}), (std::array{-20, -1000, 1000}));
  EXPECT_EQ((std::array{s.contrast, s.contrastMin, s.contrastMax}), (std::array{0, 0, 0}));
  EXPECT_EQ(s.maxWidth, 8500);
  EXPECT_EQ(s.maxHeight, 11750);
  EXPECT_EQ((std::array{s.frameTop, s.frameLeft, s.frameBottom, s.frameRight}), (std::array{0, 0, 11750, 8500}));
  // Feeder twice, hideable window; the current-device query never asks for duplex.
  EXPECT_EQ(s.capabilityFlags, 0x1u | 0x200000u | 0x2u);
  EXPECT_EQ(s.sourceCount, 42);
  EXPECT_EQ(s.maxMem, 0);
}

TEST_F(FeedcoreNegotiationTest, FittingTheHostsWishes) {
  struct Case {
    const char* name;
    std::function<void(FKTWAINSetting&, AcquireSetting&)> change;
    int16_t status;
    std::function<void(const FKTWAINSetting&, const AcquireSetting&, const AcquireSetting&)> check;
  };
  const std::vector<Case> cases = {
      {"1200 dpi on a 600 dpi source is sent and written back as 600",
       [](auto&, auto& a) { a.xResolution = a.yResolution = 1200; }, 0,
       [](auto& s, auto& a, auto& c) {
         EXPECT_EQ(a.xResolution, 600);
         EXPECT_EQ(a.yResolution, 600);
         EXPECT_EQ(s.xResolution, 600);
         EXPECT_EQ(c.xResolution, 600);
       }},
      {"brightness 50 of -100..100 is 500 of -1000..1000", [](auto&, auto& a) { a.brightness = 50; }, 0,
       [](auto&, auto&, auto& c) { EXPECT_EQ(c.brightness, 500); }},
      {"brightness 50 of -100..100 is 191 of 0..255",
       [](auto& s, auto& a) {
         a.brightness = 50;
         s.brightnessMin = 0;
         s.brightnessMax = 255;
       },
       0, [](auto&, auto&, auto& c) { EXPECT_EQ(c.brightness, 191); }},
      {"an empty host range keeps the source's value",
       [](auto&, auto& a) {
         a.contrastMin = a.contrastMax = 10;
         a.contrast = 10;
       },
       0, [](auto&, auto&, auto& c) { EXPECT_EQ(c.contrast, 7); }},
      {"black and white on a grey and colour source ends as colour",
       [](auto& s, auto& a) {
         s.pixelTypes = 0x6;
         a.imageMode = 0;
       },
       0, [](auto&, auto&, auto& c) { EXPECT_EQ(c.imageMode, 2); }},
      {"grey offered stays grey", [](auto&, auto&) {}, 0,
       [](auto& s, auto&, auto& c) {
         EXPECT_EQ(c.imageMode, 1);
         EXPECT_TRUE(s.pixelTypes & 0x20000u);
       }},
      {"no window on a source that cannot hide it, before the feeder test",
       [](auto& s, auto& a) {
         s.capabilityFlags = 0;
         a.showUI = 0;
         a.feederMode = 1;
       },
       10010, nullptr},
      {"feeder mode 1 on a flatbed", [](auto&, auto& a) { a.feederMode = 1; }, 10011, nullptr},
      {"feeder mode 2 on a flatbed goes on from the glass", [](auto&, auto& a) { a.feederMode = 2; }, 0,
       [](auto&, auto&, auto& c) { EXPECT_EQ(c.feederMode, 0); }},
      {"duplex on a simplex source", [](auto&, auto& a) { a.duplex = 1; }, 10014, nullptr},
      {"duplex offered is chosen",
       [](auto& s, auto& a) {
         s.capabilityFlags |= 0x1000000;
         a.duplex = 1;
       },
       0, [](auto&, auto&, auto& c) { EXPECT_EQ(c.duplex, 1); }},
      {"an area below the glass is cut to it; the window hidden",
       [](auto&, auto& a) {
         a.areaBottom = 14000;
         a.areaRight = 9000;
         a.showUI = 0;
       },
       0,
       [](auto& s, auto& a, auto& c) {
         EXPECT_EQ(a.areaBottom, 11700);
         EXPECT_EQ(a.areaRight, 8500);
         EXPECT_EQ(s.frameBottom, 11700);
         EXPECT_EQ(c.areaBottom, 11700);
         EXPECT_EQ(c.showUI, 0);
       }},
      {"auto-crop wanted is remembered", [](auto&, auto& a) { a.autoCrop = 1; }, 0,
       [](auto&, auto&, auto& c) {
         EXPECT_EQ(c.autoCrop, 1);
         EXPECT_EQ(gIsDoAutoCrop, 1);
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    gIsDoAutoCrop = 0;
    FKTWAINSetting s = flatbed();
    AcquireSetting a = wishes(), c{};
    k.change(s, a);
    FKACQUIREREC holder{&c, 0};
    EXPECT_EQ(xInitAndCorrectParam(&s, &holder, &a), k.status);
    if (k.check) k.check(s, a, c);
  }
}

TEST_F(FeedcoreNegotiationTest, CapabilityChecksAnswerPerEntry) {
  auto& m = *scope.manager;
  m.sources.push_back(suite::twain::ScriptedManager::identity("Feeder"));
  m.capabilities[CAP_FEEDERENABLED] = ans(TWON_ONEVALUE, TWTY_BOOL, {1});
  m.capabilities[CAP_DUPLEX] = ans(TWON_ONEVALUE, TWTY_UINT16, {0});
  m.capabilities[ICAP_XRESOLUTION] = ans(TWON_RANGE, TWTY_FIX32, {fix(75), fix(600), fix(1), fix(300), fix(300)});
  m.capabilities[ICAP_PIXELTYPE] = ans(TWON_ENUMERATION, TWTY_UINT16, {0, 1, 2});
  m.capabilities[0x8001] = ans(TWON_ARRAY, TWTY_UINT16, {1, 2});
  m.capabilities[0x8002] = ans(9, TWTY_UINT16, {1});  // a container kind no one knows
  ASSERT_EQ(FKIntialize(), 0);
  CapSupport list[] = {{CAP_FEEDERENABLED, 9}, {CAP_DUPLEX, 9}, {ICAP_XRESOLUTION, 0}, {ICAP_PIXELTYPE, 0},
                       {0x8001, 0},           {0x8002, 0xAA}, {ICAP_THRESHOLD, 9}};
  EXPECT_EQ(FKCheckIsDSSupportCaps(list, 7, nullptr), 0);
  const uint8_t expected[] = {1, 0, 1, 1, 1, 0xAA, 0};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(list[i].supported, expected[i]) << "entry " << i;
  EXPECT_EQ(FKCheckIsDSSupportADF(nullptr), 1);
  EXPECT_EQ(FKCheckIsDSSupportDuplex(nullptr), 0);
  m.capabilities[CAP_DUPLEX].items = {2};
  EXPECT_EQ(FKCheckIsDSSupportDuplex(Str255("Feeder")), 1);
  EXPECT_EQ(FKCheckIsDSSupportDuplex(Str255("Nowhere")), 0);
  m.capabilities.erase(CAP_FEEDERENABLED);
  EXPECT_EQ(FKCheckIsDSSupportADF(nullptr), 0);
  FKTerminate();
  EXPECT_EQ(FKCheckIsDSSupportCaps(list, 7, nullptr), 10002);
}

TEST_F(FeedcoreNegotiationTest, EnumerationsThatLieOrDoNotFitAreNotRead) {
  auto& m = *scope.manager;
  m.sources.push_back(suite::twain::ScriptedManager::identity("Odd"));
  ASSERT_EQ(FKIntialize(), 0);
  struct Case {
    const char* name;
    Answer answer;
    int16_t rc;
    uint8_t found;
  };
  const std::vector<Case> cases = {
      {"one value matching", ans(TWON_ONEVALUE, TWTY_UINT16, {2}), 0, 1},
      {"16-bit items", ans(TWON_ENUMERATION, TWTY_UINT16, {0, 2}), 0, 1},
      {"signed bytes", ans(TWON_ENUMERATION, TWTY_INT8, {1, 2}), 0, 1},
      {"items beyond 32 bytes", ans(TWON_ENUMERATION, TWTY_UINT16, std::vector<TW_UINT32>(17, 2)), 0, 0},
      {"more items claimed than held", ans(TWON_ENUMERATION, TWTY_UINT16, {0, 2}, 0, 0, 12), 0, 0},
      {"a huge claimed count", ans(TWON_ENUMERATION, TWTY_UINT16, {2}, 0, 0, 0xFFFFFFFFu), 0, 0},
      {"32-bit items", ans(TWON_ENUMERATION, TWTY_UINT32, {2}), TWRC_INFONOTSUPPORTED, 0},
      {"a range", ans(TWON_RANGE, TWTY_UINT16, {0, 4, 1, 2, 2}), TWRC_INFONOTSUPPORTED, 0},
      {"a failure", ans(TWON_ONEVALUE, TWTY_UINT16, {2}, 0, TWRC_FAILURE), TWRC_FAILURE, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    m.capabilities[ICAP_PIXELTYPE] = k.answer;
    uint8_t found = 9;
    const int16_t rc = TWWithOpenSource(Str255("Odd"), [&] { return TWGetDSCapability(ICAP_PIXELTYPE, 2, &found); });
    EXPECT_EQ(rc, k.rc);
    EXPECT_EQ(found, k.found);
  }
  // A lying resolution enumeration leaves the triple cleared.
  m.capabilities[ICAP_XRESOLUTION] = ans(TWON_ENUMERATION, TWTY_FIX32, {fix(75)}, 0, 0, 60);
  FKTWAINSetting s{};
  ASSERT_EQ(FKGetCurrentDeviceSetting(&s), 0);
  EXPECT_EQ((std::array{s.xResolution, s.xResolutionMin, s.xResolutionMax}), (std::array{0, 0, 0}));
}

TEST_F(FeedcoreNegotiationTest, WhatIsSentBeforeEnabling) {
  auto& m = *scope.manager;
  m.sources.push_back(suite::twain::ScriptedManager::identity("Flatbed"));
  m.capabilities[CAP_EXTENDEDCAPS] = ans(TWON_ENUMERATION, TWTY_UINT16, {ICAP_PIXELFLAVOR});
  AcquireSetting c = wishes();
  c.brightness = 500;
  c.xResolution = c.yResolution = 600;
  c.areaTop = 0;
  c.areaLeft = 0;
  c.areaBottom = 11000;
  c.areaRight = 8500;
  c.showUI = 0;
  c.vdOrientation = 3;
  const auto run = [&] {
    m.sets.clear();
    m.layoutSet = false;
    return TWWithOpenSource(Str255("Flatbed"), [&] {
      GlobalsAddr->acquisition = &c;
      GlobalsAddr->imagesLeft = -1;
      return xSetCapAndExtendedCaps();
    });
  };
  ASSERT_EQ(run(), 0);
  const std::vector<Set> head = {{CAP_XFERCOUNT, TWTY_UINT16, 0xFFFF},
                                 {ICAP_UNITS, TWTY_UINT16, 0},
                                 {ICAP_XFERMECH, TWTY_UINT16, 2},
                                 {ICAP_PIXELTYPE, TWTY_UINT16, 1},
                                 {ICAP_BITDEPTH, TWTY_UINT16, 8},
                                 {ICAP_XRESOLUTION, TWTY_FIX32, fix(600)},
                                 {ICAP_YRESOLUTION, TWTY_FIX32, fix(600)},
                                 {ICAP_BRIGHTNESS, TWTY_FIX32, fix(500)}};
  ASSERT_GE(m.sets.size(), head.size());
  EXPECT_EQ(std::vector<Set>(m.sets.begin(), m.sets.begin() + static_cast<long>(head.size())), head);
  ASSERT_TRUE(m.layoutSet);
  EXPECT_EQ(m.layout.Frame.Bottom.Whole, 11);
  EXPECT_EQ(m.layout.Frame.Right.Whole, 8);
  EXPECT_EQ(m.layout.Frame.Right.Frac, 32768);
  EXPECT_EQ(m.sets.back(), (Set{ICAP_ORIENTATION, TWTY_UINT16, 3}));

  // An all-zero area: no layout and no maker options.
  c.areaBottom = c.areaRight = 0;
  ASSERT_EQ(run(), 0);
  EXPECT_FALSE(m.layoutSet);
  for (const auto& s : m.sets) EXPECT_NE(s.cap, ICAP_ORIENTATION);

  // The feeder in use with no paper and no automatic detection.
  gIsADF = 1;
  m.capabilities[CAP_FEEDERENABLED] = ans(TWON_ONEVALUE, TWTY_BOOL, {1});
  m.capabilities[CAP_FEEDERLOADED] = ans(TWON_ONEVALUE, TWTY_BOOL, {0});
  EXPECT_EQ(run(), 10009);
  EXPECT_EQ(gNoPaper, 1);
  gAutoDetect = 1;
  EXPECT_EQ(run(), 0);
  m.capabilities[CAP_FEEDERLOADED].items = {1};
  gAutoDetect = 0;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(gNoPaper, 0);
  EXPECT_NE(std::find(m.sets.begin(), m.sets.end(), Set{CAP_FEEDERENABLED, TWTY_BOOL, 1}), m.sets.end());
}

namespace {
int imagesSaved = 0;
size_t bytesSeen = 0;
void countStrip(TW_IMAGEMEMXFER* s) { bytesSeen += s->BytesWritten; }
int countSave(TW_IMAGEINFO) { return ++imagesSaved; }
}  // namespace

TEST_F(FeedcoreNegotiationTest, PagesTooLargeAreRefusedBeforeAnyStrip) {
  auto& m = *scope.manager;
  m.sources.push_back(suite::twain::ScriptedManager::identity("Big"));
  m.strips = {std::vector<uint8_t>(100, 1), std::vector<uint8_t>(50, 2)};
  const FKXferCallbacks callbacks{countStrip, nullptr, countSave, nullptr};
  struct Case {
    TW_INT32 side;
    TW_INT16 samples;
    int16_t status;
    int images;
  };
  // (side / 1024)^2 x samples: 19 x 19 x 3 = 1083 refused, 17 x 17 x 3 = 867 taken.
  for (const Case k : {Case{20000, 3, 10020, 0}, Case{18000, 3, 0, 1}, Case{40000, 1, 10020, 0}}) {
    SCOPED_TRACE(k.side);
    imagesSaved = 0;
    bytesSeen = 0;
    m.imageInfo.ImageWidth = m.imageInfo.ImageLength = k.side;
    m.imageInfo.SamplesPerPixel = k.samples;
    const int16_t rc = TWWithOpenSource(Str255("Big"), [&] { return DoXferImages(callbacks); });
    EXPECT_EQ(rc, k.status);
    EXPECT_EQ(imagesSaved, k.images);
    EXPECT_EQ(bytesSeen, k.images ? 150u : 0u);
  }
}
