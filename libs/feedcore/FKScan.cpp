// Acquiring: the run's folder and naming, the acquisition with the transfer
// callbacks, and the saved files handed back.
#include "libs/feedcore/FKCallback.h"
#include "libs/feedcore/FKSession.h"
#include "libs/feedcore/Feedcore.h"
#include "libs/feedcore/TWAcquire.h"
#include "libs/feedcore/TWConnection.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

using namespace feedcore;

namespace {

// A leading tilde names the home folder. The folder is used as expanded, so
// that the files land in the folder made for them.
std::string expandTilde(const std::string& folder) {
  if (folder.empty() || folder[0] != '~' || (folder.size() > 1 && folder[1] != '/')) return folder;
  const char* home = std::getenv("HOME");
  return home ? std::string(home) + folder.substr(1) : folder;
}

// Marks an acquisition run on the library's own transfer callbacks for its
// length: only then may a page go to its file as it comes (a host's own
// callback would find no page buffer).
class OwnCallbacks {
 public:
  OwnCallbacks(FKTranfImageInfoProc tranfImageInfo, FKCreateDataProc createData, FKSaveDataProc saveData,
               FKCreateBufferProc createBuffer) {
    gOwnCallbacks = tranfImageInfo == TranfImageInfoCallBack && createData == CreateDataCallBack &&
                    saveData == SaveDataCallBack && createBuffer == CreateBufferCallBack;
  }
  ~OwnCallbacks() { gOwnCallbacks = false; }
  OwnCallbacks(const OwnCallbacks&) = delete;
  OwnCallbacks& operator=(const OwnCallbacks&) = delete;
};

FKXferCallbacks xferCallbacks(FKTranfImageInfoProc tranfImageInfo, FKCreateDataProc createData, FKSaveDataProc saveData,
                              FKCreateBufferProc createBuffer) {
  // The TWAIN layer's buffer callback gives nothing back; the one handed in
  // is called through this one stored pointer.
  static FKCreateBufferProc bufferProc = nullptr;
  bufferProc = createBuffer;
  FKXferCallbacks cb{tranfImageInfo, createData, saveData, nullptr};
  if (bufferProc) cb.createBuffer = [](TW_IMAGEINFO info) { bufferProc(info); };
  cb.stopStatus = FKXferStopStatus;
  return cb;
}

}  // namespace

extern "C" {

int16_t FKGetImageList(FSRef* files, const char* folder, int16_t* count, const char* prefix, const char* typeName,
                       int32_t index, int32_t compression) {
  const std::lock_guard<std::recursive_mutex> run(FKRunLock());
  gCancelRequested = false;
  if (folder) {
    path = expandTilde(folder);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) std::filesystem::create_directories(path, ec);
  }
  if (prefix) frtName = prefix;
  if (typeName) saveType = typeName;
  typeIndex = index;
  composition = compression;
  theIndex = 0;
  gSaveStatus = 0;
  gTransferCount = 0;
  scanArray.clear();
  const int16_t status = FKTWGetImageList(count, TranfImageInfoCallBack, CreateDataCallBack, SaveDataCallBack,
                                          CreateBufferCallBack, ScanFinishCallBack, TeminateScanCallback);
  if (status == kFKAsynchronous) return status;
  FKReleaseRawBuffer();
  FKReleaseSpareRows();
  streamedPage.reset();
  if (count && status != kFKSessionNotOpen && status != kFKParamErr) {
    // The files written, in order; after a failure those written before it.
    *count = theIndex;
    if (files) std::copy(saveFileRefArray, saveFileRefArray + theIndex, files);
  }
  return status;
}

int16_t FKTWGetImageList(int16_t* count, FKTranfImageInfoProc tranfImageInfo, FKCreateDataProc createData,
                         FKSaveDataProc saveData, FKCreateBufferProc createBuffer, FKScanFinishProc scanFinish,
                         FKTeminateScanProc teminateScan) {
  if (!gSessionOpen) return kFKSessionNotOpen;
  if (!count) return kFKParamErr;
  *count = 0;
  const OwnCallbacks own(tranfImageInfo, createData, saveData, createBuffer);
  FKXferCallbacks cb = xferCallbacks(tranfImageInfo, createData, saveData, createBuffer);
  cb.scanFinish = scanFinish;
  cb.teminateScan = teminateScan;
  int32_t images = 0;
  const int16_t status = TWAcquire(&images, gFKTWSettingPtr, gInputSettingPtr, cb);
  *count = static_cast<int16_t>(std::clamp<int32_t>(images, 0, INT16_MAX));
  return status;
}

int16_t FKTWDoXferImages(FKTranfImageInfoProc tranfImageInfo, FKCreateDataProc createData, FKSaveDataProc saveData,
                         FKCreateBufferProc createBuffer) {
  const std::lock_guard<std::recursive_mutex> run(FKRunLock());
  const OwnCallbacks own(tranfImageInfo, createData, saveData, createBuffer);
  return TWDoXferImages(xferCallbacks(tranfImageInfo, createData, saveData, createBuffer));
}

int16_t FKTWTerminateSCAN(void) {
  // From another thread: the run stops after the page in hand, then the
  // source is closed here.
  gCancelRequested = true;
  const std::lock_guard<std::recursive_mutex> run(FKRunLock());
  return Teminate();
}

}  // extern "C"
