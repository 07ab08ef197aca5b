#include "libs/feedcore/tests/FeedcoreTestSupport.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <functional>

using feedcore_test::ScriptedScope;
using feedcore_test::Str255;
using feedcore_test::text;
using Call = suite::twain::ScriptedManager::Call;

class FeedcoreSessionTest : public suite::test::SandboxTest {
 protected:
  void addSources(std::initializer_list<const char*> names) {
    for (auto* n : names) scope.manager->sources.push_back(suite::twain::ScriptedManager::identity(n));
  }
  ScriptedScope scope;
};

TEST_F(FeedcoreSessionTest, SettersNeedAnOpenSession) {
  const std::vector<std::pair<const char*, std::function<int16_t()>>> setters = {
      {"FKSetImageMode", [] { return FKSetImageMode(1); }},
      {"FKSetBrightness", [] { return FKSetBrightness(5); }},
      {"FKSetContrastRange", [] { return FKSetContrastRange(-5, 5); }},
      {"FKSetXResolution", [] { return FKSetXResolution(300); }},
      {"FKSetAcquireArea", [] { return FKSetAcquireArea(1, 2, 3, 4); }},
      {"FKSetNoneUI", [] { return FKSetNoneUI(); }},
      {"FKSetAutoDectect", [] { return FKSetAutoDectect(); }},
      {"FKSetDuplex", [] { return FKSetDuplex(1); }},
      {"FKVDSetTXTEnhance", [] { return FKVDSetTXTEnhance(1); }},
      {"FKSetAutoCrop", [] { return FKSetAutoCrop(2); }},
  };
  addSources({"Alpha"});
  initValue(nullptr);
  for (auto& [name, call] : setters) EXPECT_EQ(call(), 10002) << name << " before the session";
  EXPECT_EQ(scanModeType, 1);  // stored before the session check
  ASSERT_EQ(FKIntialize(), 0);
  const AcquireSetting defaults = *GetInputBuffer();
  FKTerminate();
  for (auto& [name, call] : setters) EXPECT_EQ(call(), 10002) << name << " after the session";
  ASSERT_EQ(FKIntialize(), 0);
  EXPECT_EQ(std::memcmp(GetInputBuffer(), &defaults, sizeof defaults), 0);
  EXPECT_EQ(defaults.imageMode, 4);
  EXPECT_EQ(defaults.showUI, 1);
  EXPECT_EQ(defaults.xferCount, -1);
}

TEST_F(FeedcoreSessionTest, TheAreaClampsOnlyANegativeTopOrLeft) {
  addSources({"Alpha"});
  ASSERT_EQ(FKIntialize(), 0);
  ASSERT_EQ(FKSetAcquireArea(-5, -1, 14000, 8500), 0);
  const AcquireSetting* s = GetInputBuffer();
  EXPECT_EQ(s->areaTop, 0);
  EXPECT_EQ(s->areaLeft, 0);
  EXPECT_EQ(s->areaBottom, 14000);
  EXPECT_EQ(s->areaRight, 8500);
}

TEST_F(FeedcoreSessionTest, OpeningAnswersTheListingsStatus) {
  struct Case {
    const char* what;
    int sources;
    std::optional<size_t> defaultIndex;
    std::optional<size_t> failAt;
    int16_t status;
    int16_t count;
  };
  const Case cases[] = {
      {"no source", 0, 0, {}, 10006, 0},
      {"no default", 2, {}, {}, -50, 2},
      {"listing fails part way", 3, 0, 2, 10005, 2},
      {"300 sources", 300, 0, {}, 0, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scope.manager->sources.clear();
    for (int i = 0; i < c.sources; ++i)
      scope.manager->sources.push_back(suite::twain::ScriptedManager::identity("Source " + std::to_string(i)));
    scope.manager->defaultIndex = c.defaultIndex;
    scope.manager->failListingAt = c.failAt;
    initValue(nullptr);
    EXPECT_EQ(FKIntialize(), c.status);
    EXPECT_EQ(gFKTWSettingPtr->sourceCount, c.count);
    if (c.status != 0) {
      EXPECT_EQ(FKSetBrightness(1), 10002);
    }
    FKTerminate();
    deallocValue();
    FKTerminate();  // harmless twice
    EXPECT_EQ(gFKTWSettingPtr, nullptr);
  }
}

TEST_F(FeedcoreSessionTest, TerminatingAConnectionWithoutASourceSendsOnlyCloseManager) {
  ASSERT_EQ(xIntialize(), 0);
  ASSERT_EQ(TWOpenDSM(), 0);
  scope.manager->calls.clear();
  TWTerminate();
  EXPECT_EQ(scope.manager->calls, (std::vector<Call>{{DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM}}));
  scope.manager->calls.clear();
  EXPECT_EQ(TWTerminate(), -1);  // never initialised again
  EXPECT_TRUE(scope.manager->calls.empty());
  EXPECT_EQ(TWMessageDSM(DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, nullptr), -1);  // the gate
}

TEST_F(FeedcoreSessionTest, TheVendorIndexComesFromTheMakersFirstWord) {
  const std::pair<const char*, int16_t> cases[] = {
      {"PAVON Imaging Systems", 8}, {"pavon", 0}, {"", 0}, {"   VARDA", 1}, {"Copyright 2004", 10}, {"ZRX", 0}};
  ASSERT_EQ(xIntialize(), 0);
  for (auto& [maker, index] : cases) {
    suite::twain::setCounted(DSIdentityAddr->Manufacturer, maker);
    EXPECT_EQ(xGetDriverIndex(), index) << maker;
  }
  TWTerminate();
}

TEST_F(FeedcoreSessionTest, NameLookups) {
  const char* files[] = {"AlphaCam", "Alpha Scan Plus", "Scan 3000 Alpha"};
  EXPECT_EQ(FKUtlFindMaxSimilarDriverIndex(files, 3, Str255("Alpha Scan 3000")), 3);
  const char* ties[] = {"Alpha One", "Alpha Two"};
  EXPECT_EQ(FKUtlFindMaxSimilarDriverIndex(ties, 2, Str255("Alpha Three")), 1);
  EXPECT_EQ(FKUtlFindMaxSimilarDriverIndex(ties, 2, Str255("Beta")), 0);
  EXPECT_EQ(FKUtlFindMaxSimilarDriverIndex(ties, 2, Str255("  ")), 0);
  const Str255 product("Scanner One");
  const void* list[] = {product.bytes};
  EXPECT_EQ(FKUtlFindDriverIndex(list, 1, Str255("scanner one"), 1), 1);
  const char* cstrings[] = {"Scanner One"};
  EXPECT_EQ(FKUtlFindDriverIndex(reinterpret_cast<const void* const*>(cstrings), 1, "scanner one", 0), 0);
  EXPECT_EQ(FKUtlFindDriverIndex(list, 1, Str255("Scanner One"), 2), 0);
  // Mode 1 also ignores accents, precomposed or combining.
  const Str255 accented("Sc\xC3\xA0nner \xC3\x93ne");
  const void* accentedList[] = {accented.bytes};
  EXPECT_EQ(FKUtlFindDriverIndex(accentedList, 1, Str255("scanner one"), 1), 1);
  EXPECT_EQ(FKUtlFindDriverIndex(list, 1, Str255("Sca\xCC\x80nner one"), 1), 1);
  EXPECT_EQ(FKUtlFindDriverIndex(list, 1, Str255("Scanner Two"), 1), 0);
}

TEST_F(FeedcoreSessionTest, NamesDifferingOnlyInCase) {
  addSources({"Scanner One", "scanner one"});
  scope.manager->defaultIndex = 1;
  // The default is looked up ignoring case: the first of the two is current.
  ASSERT_EQ(FKIntialize(), 0);
  EXPECT_EQ(gFKTWSettingPtr->currentIndex, 0);
  // The manager's own lookup is exact.
  ASSERT_EQ(xIntialize(), 0);
  ASSERT_EQ(TWOpenDSM(), 0);
  EXPECT_EQ(xSetDesiredDS(Str255("scanner one")), 0);
  EXPECT_EQ(feedcore_test::text(DSIdentityAddr->ProductName), "scanner one");
  EXPECT_EQ(xSetDesiredDS(Str255("SCANNER ONE")), 1);
  TWTerminate();
}

TEST_F(FeedcoreSessionTest, CurrentAndDefaultSources) {
  addSources({"Alpha", "Beta"});
  scope.manager->defaultIndex = 1;
  ASSERT_EQ(FKIntialize(), 0);
  unsigned char name[256];
  std::memset(name, 0xAA, sizeof name);
  ASSERT_EQ(FKGetCurrentDevice(name), 0);
  EXPECT_EQ(text(name), "Beta");
  EXPECT_EQ(name[5], 0xAA);  // nothing after the characters
  EXPECT_EQ(FKSetCurrentDevice(Str255("Gamma")), -50);  // unknown: refused, no change
  EXPECT_EQ(FKSetDefaultDevice(Str255("Gamma")), -50);
  EXPECT_EQ(scope.manager->defaultIndex, 1u);
  FKGetCurrentDevice(name);
  EXPECT_EQ(text(name), "Beta");
  EXPECT_EQ(FKSetCurrentDevice(Str255("alpha")), 0);
  FKGetCurrentDevice(name);
  EXPECT_EQ(text(name), "Alpha");
  EXPECT_EQ(FKGetCurrentDevice(nullptr), -50);
  EXPECT_EQ(FKSetCurrentDevice(nullptr), -50);
  EXPECT_EQ(FKSetDefaultDevice(Str255("Alpha")), 0);
  EXPECT_EQ(scope.manager->defaultIndex, 0u);

  FKDeviceRecord* records[256] = {};
  int16_t count = 0;
  ASSERT_EQ(FKGetDeviceInfoList(records, &count), 0);
  ASSERT_EQ(count, 2);
  for (int i = 0; i < count; ++i) {
    ASSERT_NE(records[i]->iconSuite, nullptr);
    EXPECT_STREQ(records[i]->iconSuite->themeIconName, "scanner");
    std::free(records[i]->iconSuite);
    std::free(records[i]);
  }
  EXPECT_EQ(FKGetDeviceInfoList(nullptr, &count), -50);

  scope.manager->choice = 1;
  FKDeviceRecord chosen{};
  EXPECT_EQ(FKSelectOneDevice(&chosen), 0);
  EXPECT_EQ(text(chosen.productName), "Beta");
  std::free(chosen.iconSuite);
  FKGetCurrentDevice(name);
  EXPECT_EQ(text(name), "Beta");
}

TEST_F(FeedcoreSessionTest, ALengthByteBeyondItsFieldIsCutToTheField) {
  auto id = suite::twain::ScriptedManager::identity("Wide");
  id.ProductName[0] = 255;
  std::memset(id.ProductName + 1, 'W', sizeof id.ProductName - 1);
  scope.manager->sources.push_back(id);
  scope.manager->sources.push_back(suite::twain::ScriptedManager::identity(""));
  ASSERT_EQ(FKIntialize(), 0);
  unsigned char name[256] = {0};
  FKGetCurrentDevice(name);
  EXPECT_EQ(text(name), std::string(33, 'W'));
  FKDeviceRecord* records[256] = {};
  int16_t count = 0;
  ASSERT_EQ(FKGetDeviceInfoList(records, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(records[1]->productName[0], 0);
  for (int i = 0; i < count; ++i) {
    std::free(records[i]->iconSuite);
    std::free(records[i]);
  }
}

TEST_F(FeedcoreSessionTest, VendorExtrasHoldAtMost256OfEachKind) {
  uint16_t ids[256], values[256];
  int16_t count = 0;
  EXPECT_EQ(FKTWPlusAddCapValue(5, 1, 0), -50);  // closed
  EXPECT_EQ(FKTWPlusGetCapValueList(ids, values, &count), 0);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(FKTWPlusIntialize(), 0);
  EXPECT_EQ(FKTWPlusAddCapValue(5, 7, 1), 0);
  EXPECT_EQ(FKTWPlusAddCapValue(5, 7, 2), -50);
  for (int i = 1; i < 256; ++i) ASSERT_EQ(FKTWPlusAddCapValue(static_cast<uint16_t>(i), 0, 0), 0);
  EXPECT_EQ(FKTWPlusAddCapValue(1, 1, 0), -108);
  ASSERT_EQ(FKTWPlusGetCapValueList(ids, values, &count), 0);
  EXPECT_EQ(count, 256);
  EXPECT_EQ(ids[0], 0x8005);
  EXPECT_EQ(values[0], 7);

  const uint32_t matrix[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(FKTWPlusAddAutoExposure(1, 2, 3, 4, 5, 6, 7, 99, 8), 0);
  EXPECT_EQ(FKTWPlusAddRGBMatrix(matrix), 0);
  EXPECT_EQ(FKTWPlusAddRGBMatrix(nullptr), -50);
  uint16_t kinds[256];
  void* records[256];
  ASSERT_EQ(FKTWPlusGetCustomDataList(kinds, records, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(kinds[1], 2);
  EXPECT_EQ(std::memcmp(records[1], matrix, sizeof matrix), 0);
  for (int i = 2; i < 256; ++i) ASSERT_EQ(FKTWPlusAddRGBMatrix(matrix), 0);
  // A 257th record is refused and nothing is appended.
  EXPECT_EQ(FKTWPlusAddAutoExposure(1, 2, 3, 4, 5, 6, 7, 0, 8), -108);
  EXPECT_EQ(FKTWPlusAddRGBMatrix(matrix), -108);
  ASSERT_EQ(FKTWPlusGetCustomDataList(kinds, records, &count), 0);
  EXPECT_EQ(count, 256);
  FKTWPlusTerminate();
  EXPECT_EQ(FKTWPlusGetCapValueAddr(nullptr, nullptr, nullptr), -50);
}

TEST_F(FeedcoreSessionTest, LongNamesAndMissingPointersGetTheirCodes) {
  addSources({"Alpha"});
  const std::string longName(255, 'n');
  EXPECT_EQ(FKSetCurrentDevice(Str255(longName)), 10002);
  ASSERT_EQ(FKIntialize(), 0);
  EXPECT_EQ(FKSetCurrentDevice(Str255(longName)), -50);  // no such source is listed
  EXPECT_EQ(FKSetDefaultDevice(Str255(longName)), -50);
  EXPECT_EQ(FKSetDefaultDevice(nullptr), -50);
  EXPECT_EQ(FKGetDeviceName(nullptr), -50);
  EXPECT_EQ(FKGetCurrentDeviceSetting(nullptr), -50);
  int16_t count = 0;
  EXPECT_EQ(FKGetDeviceInfoList(nullptr, &count), -50);
  FKIconHandle icon = nullptr;
  EXPECT_EQ(FKTWGetDeviceIconSuites(Str255(longName), &icon), 0);
  EXPECT_EQ(icon, nullptr);
  EXPECT_EQ(FKTWGetDeviceIconSuites(nullptr, &icon), -50);
  unsigned char name[256] = {0};
  FKGetCurrentDevice(name);
  EXPECT_EQ(text(name), "Alpha");
}

namespace {
int gFinished = 0, gTerminated = 0;
void onSessionFinish(int32_t) { ++gFinished; }
void onTerminate() { ++gTerminated; }
}  // namespace

TEST_F(FeedcoreSessionTest, EndingATransfer) {
  struct Case {
    const char* what;
    std::vector<std::pair<TW_UINT16, TW_UINT16>> answers;
    int16_t showUI;
    int16_t result;
    int32_t imagesLeftAfter;
  };
  const Case cases[] = {
      {"more pending", {{TWRC_SUCCESS, 2}}, 1, 1, -1},
      {"last one with the window", {{TWRC_SUCCESS, 0}}, 1, 0, -1},
      {"last one without the window", {{TWRC_SUCCESS, 0}}, 0, 0, 0},
      {"cancelled, more pending", {{TWRC_CANCEL, 1}}, 1, 1, -1},
      {"failure, then nothing pending", {{TWRC_FAILURE, 0}, {TWRC_SUCCESS, 0}, {TWRC_SUCCESS, 0}}, 1, 0, -1},
      {"failure, then one pending", {{TWRC_FAILURE, 0}, {TWRC_SUCCESS, 1}, {TWRC_SUCCESS, 1}}, 1, 1, -1},
      {"other code", {{TWRC_CHECKSTATUS, 0}}, 1, TWRC_CHECKSTATUS, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AcquireSetting settings{};
    settings.showUI = c.showUI;
    TWContextRecord context{};
    context.acquisition = &settings;
    context.imagesLeft = -1;
    ASSERT_EQ(xIntialize(), 0);
    ASSERT_EQ(TWOpenDSM(), 0);
    GlobalsAddr = &context;
    scope.manager->pendingAnswers = c.answers;
    EXPECT_EQ(DoEndXfer(), c.result);
    EXPECT_EQ(context.imagesLeft, c.imagesLeftAfter);
    GlobalsAddr = nullptr;
    TWTerminate();
  }
}

TEST_F(FeedcoreSessionTest, TheManagersCallbackOnlyHandsOnTwoMessages) {
  gScanFinishUpp = onSessionFinish;
  gTeminateScanUpp = onTerminate;
  const std::tuple<TW_UINT16, int, int> cases[] = {
      {MSG_XFERREADY, 1, 0}, {MSG_CLOSEDSREQ, 0, 1}, {MSG_CLOSEDSOK, 0, 0}, {MSG_DEVICEEVENT, 0, 0}};
  for (auto [msg, finished, terminated] : cases) {
    gFinished = gTerminated = 0;
    EXPECT_EQ(TWAIN_callback(nullptr, nullptr, DG_CONTROL, DAT_NULL, msg, nullptr), TWRC_SUCCESS);
    EXPECT_EQ(gFinished, finished) << msg;
    EXPECT_EQ(gTerminated, terminated) << msg;
  }
  gScanFinishUpp = nullptr;
  gTeminateScanUpp = nullptr;
  // Registering opens the manager once, and only when it is closed.
  ASSERT_EQ(xIntialize(), 0);
  EXPECT_EQ(TWRegisterCallback(reinterpret_cast<TW_MEMREF>(&TWAIN_callback), 7), 0);
  EXPECT_EQ(TWSelectDS(), TWRC_CANCEL);
  EXPECT_EQ(scope.manager->registered.RefCon, 7u);
  int opens = 0;
  for (auto& call : scope.manager->calls) opens += call.msg == MSG_OPENDSM;
  EXPECT_EQ(opens, 1);
  Teminate();
  EXPECT_EQ(Initialized, 0);
}
