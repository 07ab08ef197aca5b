// The transfer callbacks: an image's blocks gathered in one raw buffer, the
// finished page (back pages turned) handed to the saving code, and the
// asynchronous acquisition's news deferred to the host's run loop.
#include "libs/feedcore/FKCallback.h"

#include "libs/feedcore/FKSession.h"
#include "libs/feedcore/Feedcore.h"
#include "libs/feedcore/TWAcquire.h"
#include "platform/events/Log.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace feedcore {

uint8_t* data = nullptr;
uint32_t totalLen = 0;
uint32_t dataLen = 0;
int32_t transTime = 0;
int32_t gTransferCount = 0;
std::shared_ptr<FKCallback> gCallback;

namespace {

FKBytes rawPage;  // holds what `data` points at
// The page in transfer when it goes to its file as it comes (no `data`).
std::unique_ptr<FKTiffPageStream> pageStream;
// The page is filled from its start up to here, in order; the bytes past it
// hold whatever the buffer held until cleared (restCleared) or until the page
// is complete, when they are cleared.
size_t filledUpTo = 0;
bool restCleared = false;
// The rows of the run's last saved page, taken again by the next page of the
// run that fits: a page's memory is then not mapped and cleared afresh.
FKBytes sparePage;
FKPage rawShape;               // the image's geometry, rows empty
size_t rawRowBytes = 0;

struct Scheduled {
  std::shared_ptr<FKCallback> target;
  bool finish;
};

void runScheduled(void* argument) {
  std::unique_ptr<Scheduled> work(static_cast<Scheduled*>(argument));
  if (work->finish) work->target->scanFinish(0);
  else work->target->TeminateScan();
}

// Runs the work 0.1 s later from the host's run loop, never inside the
// source's own call; the scheduled work holds the callback object.
void schedule(bool finish) {
  if (!gCallback) return;
  auto work = std::make_unique<Scheduled>(Scheduled{gCallback, finish});
  if (controller.runLater) controller.runLater(controller.context, 0.1, runScheduled, work.release());
  else runScheduled(work.release());  // a host without a run loop gets it at once
}

}  // namespace

// Clears what the transfer has not filled, once: a strip placed out of order
// or the page's end.
void clearRest() {
  if (restCleared || !data) return;
  if (filledUpTo < totalLen) std::memset(data + filledUpTo, 0, totalLen - filledUpTo);
  restCleared = true;
}

// Notes `n` bytes placed at `at`: the filled start grows while they follow it.
void noteFilled(size_t at, size_t n) {
  if (!restCleared && at == filledUpTo) filledUpTo += n;
}

void FKKeepSpareRows(FKBytes&& rows) {
  if (rows.capacity() > sparePage.capacity()) sparePage = std::move(rows);
}

void FKReleaseSpareRows() { FKBytes().swap(sparePage); }

void FKReleaseRawBuffer() {
  FKBytes().swap(rawPage);
  pageStream.reset();  // a page not transferred whole leaves no file
  filledUpTo = 0;
  restCleared = false;
  data = nullptr;
  totalLen = dataLen = 0;
  transTime = 0;
  rawRowBytes = 0;
}

void FKCallback::scanFinish(int) {
  const FKScanClient host = controller;
  const int16_t status = FKTWDoXferImages(TranfImageInfoCallBack, CreateDataCallBack, SaveDataCallBack, CreateBufferCallBack);
  // A page too large ends the run at once, and the host hears why after the
  // completion; a page that could not be saved, a device fault and a cancel
  // end it as well, the fault told in the completion's status.
  const bool fault = status != 0 && status != kFKCancel && status != kFKXferDone && status != kFKImageTooLarge;
  if (fault && gSaveStatus == 0) gSaveStatus = status;
  if (gCancelRequested && gSaveStatus == 0) gSaveStatus = kFKCancel;
  if (status == kFKImageTooLarge || gSaveStatus != 0) {
    TeminateScan();
    if (status == kFKImageTooLarge && host.showAlertMessage) host.showAlertMessage(host.context);
  }
}

void FKCallback::TeminateScan() {
  FKTWTerminateSCAN();
  FKReleaseRawBuffer();
  FKReleaseSpareRows();
  const FKScanClient host = controller;
  // The host may end the run inside this message: nothing of it is touched
  // afterwards.
  if (host.scanFinisthWithRelsut) host.scanFinisthWithRelsut(host.context, saveFileRefArray, gCount, gSaveStatus);
}

}  // namespace feedcore

using namespace feedcore;

extern "C" {

uint8_t* CreateBufferCallBack(TW_IMAGEINFO info) {
  FKReleaseRawBuffer();
  ++gTransferCount;
  rawShape = FKPage{};
  if (!FKPageShape(info, rawShape)) {
    // Information no page can have: the page is dropped and the run stops.
    suite::events::logLine("feedcore: image information refused (" + std::to_string(info.ImageWidth) + " x " +
                           std::to_string(info.ImageLength) + ", " + std::to_string(info.SamplesPerPixel) + " x " +
                           std::to_string(info.BitsPerSample[0]) + " bits)");
    if (gSaveStatus == 0) gSaveStatus = kFKParamErr;
    return nullptr;
  }
  rawRowBytes = FKRowBytes(rawShape.width, rawShape.bitsPerPixel());
  const uint64_t size = uint64_t{rawRowBytes} * static_cast<uint64_t>(rawShape.height);
  if (size <= UINT32_MAX && (pageStream = FKStreamFor(rawShape, info))) {
    // No buffer (null is returned): the strips go to the page's file as they
    // come. Only on the library's own callbacks, which ask for none.
    totalLen = static_cast<uint32_t>(size);
    return nullptr;
  }
  try {
    if (size > UINT32_MAX) throw std::bad_alloc();
    rawPage.clear();
    if (sparePage.capacity() >= size) {
      rawPage.swap(sparePage);
    } else {
      FKReleaseSpareRows();
      rawPage.reserve(static_cast<size_t>(size));
      FKPreferLargePages(rawPage.data(), static_cast<size_t>(size));
    }
    // Not cleared: the strips fill it, and what they leave is cleared after.
    rawPage.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    // No room for the page: it is not taken and the run stops.
    FKReleaseRawBuffer();
    if (gSaveStatus == 0) gSaveStatus = kFKMemFullErr;
    return nullptr;
  }
  data = rawPage.data();
  totalLen = static_cast<uint32_t>(size);
  filledUpTo = 0;
  restCleared = false;
  return data;
}

void TranfImageInfoCallBack(TW_IMAGEMEMXFER* strip) {
  if (!strip || (!data && !pageStream) || !strip->Memory.TheMem) return;
  const uint32_t n = std::min(strip->BytesWritten, strip->Memory.Length);
  if (n == 0) return;
  const auto* from = static_cast<const uint8_t*>(strip->Memory.TheMem);
  // Bytes [at, at + count) of the page, into its buffer or its file. Only
  // whole rows in order extend the buffer's filled start.
  const auto place = [](size_t at, const uint8_t* bytes, size_t count, bool wholeRows) {
    if (pageStream) {
      pageStream->put(at, bytes, count);
      return;
    }
    if (at != filledUpTo || !wholeRows) clearRest();
    std::memcpy(data + at, bytes, count);
    noteFilled(at, count);
  };
  const int bits = rawShape.bitsPerPixel();
  const bool rows = strip->Compression == TWCP_NONE && strip->BytesPerRow > 0 && strip->Rows > 0 && strip->Columns > 0;
  if (rows) {
    // Placed by its rows and offsets; each row's padding is left behind and
    // whatever lies outside the page is cut.
    const uint64_t xBits = uint64_t{strip->XOffset} * static_cast<uint64_t>(bits);
    if (xBits % 8 != 0 || xBits / 8 >= rawRowBytes) return;
    const size_t xByte = static_cast<size_t>(xBits / 8);
    const size_t columns = std::min<size_t>(strip->Columns, static_cast<size_t>(rawShape.width));
    const size_t copy = std::min(FKRowBytes(static_cast<int32_t>(columns), bits), rawRowBytes - xByte);
    // The rows that lie on the page and whose bytes the strip holds.
    const uint64_t y0 = strip->YOffset;
    const uint64_t onPage = y0 < static_cast<uint64_t>(rawShape.height) ? rawShape.height - y0 : 0;
    const uint64_t held = n >= copy ? (n - copy) / strip->BytesPerRow + 1 : 0;
    const uint64_t count = std::min<uint64_t>({strip->Rows, onPage, held});
    if (count == 0) return;
    const bool wholeRows = copy == rawRowBytes;
    if (wholeRows && strip->BytesPerRow == rawRowBytes) {
      // Unpadded whole rows: one block.
      place(static_cast<size_t>(y0 * rawRowBytes), from, static_cast<size_t>(count * copy), true);
    } else {
      for (uint64_t r = 0; r < count; ++r)
        place(static_cast<size_t>((y0 + r) * rawRowBytes + xByte), from + r * strip->BytesPerRow, copy, wholeRows);
    }
    dataLen = static_cast<uint32_t>(std::min<uint64_t>(totalLen, uint64_t{dataLen} + count * copy));
    ++transTime;
    return;
  }
  // Blocks without row information follow one another; one that passes the
  // page's end is cut there.
  if (dataLen >= totalLen) return;
  const uint32_t take = uint64_t{dataLen} + n > totalLen ? totalLen - dataLen : n;
  place(dataLen, from, take, true);
  dataLen += take;
  if (take < n) return;
  ++transTime;
}

void CreateDataCallBack(TW_IMAGEINFO) {
  if (pageStream) {
    // The page is in its file; what the strips left reads as zero there.
    streamedPage = std::move(pageStream);
    FKReleaseRawBuffer();
    return;
  }
  if (!data) return;
  clearRest();  // what the strips left is zero, as in a buffer cleared first
  FKPage page = rawShape;
  page.rows.swap(rawPage);
  FKReleaseRawBuffer();
  // Back pages of a two-sided scan are the second, fourth ... image.
  if (gIsDoMatchDirection && gTransferCount % 2 == 0) FKTurnPage(page);
  scanArray.push_back(std::move(page));
}

int SaveDataCallBack(TW_IMAGEINFO info) {
  Feedcore saver;
  oneImageInfo = info;
  saver.setImageInfo(info);
  saver.RunAlways(0);
  return 0;
}

void ScanFinishCallBack(int32_t) { schedule(true); }

void TeminateScanCallback(void) { schedule(false); }

}  // extern "C"
