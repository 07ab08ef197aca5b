// The session (source lists, current source, acquisition settings) and the
// scan run's host registration.
#include "libs/feedcore/FKSession.h"

#include "libs/feedcore/FKCallback.h"
#include "libs/feedcore/Feedcore.h"
#include "libs/feedcore/TWConnection.h"
#include "platform/twain/SaneTransfer.h"

#include <cstdlib>
#include <cstring>
#include <string>

FKTWAINSetting* gFKTWSettingPtr = nullptr;
AcquireSetting* gInputSettingPtr = nullptr;
bool gSessionOpen = false;
FKScanClient controller{};
int32_t scanModeType = 2;
int32_t gCount = 0;
int32_t imgFileNum = 0;
int16_t theIndex = 0;
FSRef saveFileRefArray[FK_MAX_SAVED_FILES];

namespace {

template <class T>
T* zeroed(size_t n = 1) {
  return static_cast<T*>(std::calloc(n, sizeof(T)));
}

void setSessionDefaults(FKTWAINSetting& s) {
  s.pixelTypes = 4;
  s.brightnessMin = s.contrastMin = -1000;
  s.brightnessMax = s.contrastMax = 1000;
  s.xResolution = s.yResolution = 72;
  s.xResolutionMax = s.yResolutionMax = 20000;
  s.threshold = 128;
  s.thresholdMax = 255;
  s.maxHeight = 11700;
  s.maxWidth = 8500;
  s.xferCount = -1;
}

void setAcquireDefaults(AcquireSetting& a) {
  a.imageMode = 4;
  a.threshold = 128;
  a.xResolution = a.yResolution = 72;
  a.xferCount = -1;
  a.showUI = 1;
  a.brightnessMin = a.contrastMin = -100;
  a.brightnessMax = a.contrastMax = 100;
  a.thresholdMin = 0;
  a.thresholdMax = 255;
}

template <class T>
void freeList(T**& list) {
  if (!list) return;
  for (int i = 0; i < FK_MAX_SOURCES; ++i) std::free(list[i]);
  std::free(list);
  list = nullptr;
}

// Lists not (yet) attached to a session record.
unsigned char** pendingNames = nullptr;
FKIconHandle* pendingIcons = nullptr;
char** pendingFiles = nullptr;

void releaseSession() {
  if (gFKTWSettingPtr) {
    freeList(gFKTWSettingPtr->productNames);
    freeList(gFKTWSettingPtr->iconSuites);
    freeList(gFKTWSettingPtr->sourceFileNames);
  }
  freeList(pendingNames);
  freeList(pendingIcons);
  freeList(pendingFiles);
  std::free(gFKTWSettingPtr);
  std::free(gInputSettingPtr);
  gFKTWSettingPtr = nullptr;
  gInputSettingPtr = nullptr;
  gSessionOpen = false;
}

int16_t openSession() {
  TWSetNoneUIADF(0);
  TWSetNoneUIMPF(0);
  releaseSession();
  gFKTWSettingPtr = zeroed<FKTWAINSetting>();
  if (!gFKTWSettingPtr) return -108;
  setSessionDefaults(*gFKTWSettingPtr);
  pendingNames = zeroed<unsigned char*>(FK_MAX_SOURCES);
  pendingIcons = zeroed<FKIconHandle>(FK_MAX_SOURCES);
  pendingFiles = zeroed<char*>(FK_MAX_SOURCES);
  if (!pendingNames || !pendingIcons || !pendingFiles) return -108;
  int16_t count = 0;
  unsigned char defaultName[256] = {0};
  const int16_t listed = TWGetDeviceNameList(pendingNames, &count, defaultName);
  if (count <= 0) return 10006;
  gFKTWSettingPtr->sourceCount = count;
  long fileCount = 0;
  for (int16_t i = 0; i < count; ++i) {
    // The file list is the manager's source list, as C strings.
    const unsigned char* n = pendingNames[i];
    std::string name(reinterpret_cast<const char*>(n + 1), n[0]);
    bool seen = false;
    for (long j = 0; j < fileCount; ++j) seen = seen || name == pendingFiles[j];
    if (seen) continue;
    pendingFiles[fileCount] = strdup(name.c_str());
    pendingIcons[fileCount] = FKUtlNewIconSuite();
    ++fileCount;
  }
  if (defaultName[0] == 0) return -50;
  const int16_t found =
      FKUtlFindDriverIndex(reinterpret_cast<const void* const*>(pendingNames), count, defaultName, 1);
  if (found == 0) return -50;
  gFKTWSettingPtr->defaultIndex = gFKTWSettingPtr->currentIndex = static_cast<int16_t>(found - 1);
  gFKTWSettingPtr->productNames = pendingNames;
  gFKTWSettingPtr->iconSuites = pendingIcons;
  gFKTWSettingPtr->sourceFileNames = pendingFiles;
  pendingNames = nullptr;
  pendingIcons = nullptr;
  pendingFiles = nullptr;
  return listed;
}

}  // namespace

std::recursive_mutex& FKRunLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::atomic<bool> gCancelRequested{false};

extern "C" {

int16_t FKTWIntialize() {
  // A feeder batch asked to end, or one whose last page could not be saved,
  // starts no further page on the device: a page started only to be cancelled
  // at once is what the device handles worst. An end asked of an earlier
  // session does not reach into this one.
  gCancelRequested = false;
  suite::twain::sane::setStopRequested([] { return feedcore::FKXferStopStatus(false) != 0; });
  int16_t result = openSession();
  if (result == -108 && !gFKTWSettingPtr) return result;
  if (result == 0) gSessionOpen = true;
  gInputSettingPtr = zeroed<AcquireSetting>();
  if (!gInputSettingPtr) return -108;
  setAcquireDefaults(*gInputSettingPtr);
  return result;
}

void FKTWTerminate() {
  // A run in progress stops after its page, then the session goes.
  gCancelRequested = true;
  const std::lock_guard<std::recursive_mutex> run(FKRunLock());
  if (!gFKTWSettingPtr && !gInputSettingPtr) return;
  TWSetNoneUIADF(0);
  TWSetNoneUIMPF(0);
  releaseSession();
}

AcquireSetting* GetInputBuffer() { return gInputSettingPtr; }

void initValue(FKScanClient* host) {
  controller = host ? *host : FKScanClient{};
  feedcore::scanArray.clear();
  feedcore::streamedPage.reset();
  feedcore::FKReleaseRawBuffer();
  feedcore::FKReleaseSpareRows();
  feedcore::path.clear();
  feedcore::frtName.clear();
  gCount = 0;
  imgFileNum = 0;
  scanModeType = 2;
  feedcore::gCallback = std::make_shared<feedcore::FKCallback>();
}

void deallocValue() {
  gCancelRequested = true;
  const std::lock_guard<std::recursive_mutex> run(FKRunLock());
  controller = FKScanClient{};
  std::vector<feedcore::FKPage>().swap(feedcore::scanArray);
  feedcore::streamedPage.reset();
  feedcore::FKReleaseRawBuffer();
  feedcore::gCallback.reset();
}

}  // extern "C"
