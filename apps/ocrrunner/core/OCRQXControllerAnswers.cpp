// The answers to the suite's programs: each is an event whose class and ID
// are its code, sent without waiting; a failed send is logged, never retried.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/OCRQXController.h"

namespace {

using suite::events::AppleEvent;
using suite::events::Descriptor;
using suite::events::fourCC;

constexpr OSType kViewer = fourCC("vTrL");
constexpr OSType kMainApplication = fourCC("Ds9x");
constexpr OSType kTrigly = fourCC("TrgL");

}  // namespace

// The list is read by position: result path, page index, from-main-application mode, selection
// flag. The path comes from resultSavedPath, so processFile sets that before it calls this.
void OCRQXController::sendOCRResultToVistrel(std::int32_t fileIndex, bool selectionOCR) {
  ocrrunner::ocrLog("fileIndex : " + std::to_string(fileIndex));
  Descriptor list = Descriptor::list();
  list.append(Descriptor::text(resultSavedPath));
  list.append(Descriptor::int32(fileIndex));
  list.append(Descriptor::boolean(ocrActionFromDs));
  list.append(Descriptor::boolean(selectionOCR));
  if (sendAnswer(AppleEvent::make(fourCC("OCRP"), kViewer, std::move(list))) != noErr) {
    ocrrunner::ocrLog("OCR with glyphon lib !");
    ocrrunner::ocrLog("Send Apple Event to Vistrel failure !");
  }
}

// The answer carries the same -1 whichever step failed; the step is told apart only in the log.
void OCRQXController::sendOCRErrToVistrel() {
  if (sendAnswer(AppleEvent::make(fourCC("OERR"), kViewer, Descriptor::int32(-1))) != noErr)
    ocrrunner::ocrLog("Send OCR error to Vistrel failed !");
}

// Shared by the list answers below. The paths travel as a list inside a list: /a.pdf and /b.pdf go
// out as {{/a.pdf, /b.pdf}}. failedItems is read but not cleared here, so it must already describe
// the request being answered.
bool OCRQXController::sendList(std::uint32_t code, std::uint32_t target, const std::vector<std::string>& paths,
                               std::string_view failureLine) {
  Descriptor outer = Descriptor::list();
  outer.append(suite::events::textList(paths));
  AppleEvent answer = AppleEvent::make(code, target, std::move(outer));
  // An answer whose request had inputs without a result says so beside its
  // list: the error number, and those inputs by their paths.
  if (!failedItems.empty()) {
    // With one failed input the answer still carries the paths that worked, plus -1 and a list of
    // that one input. Without failures neither parameter is set.
    answer.setParam(suite::events::keyErrorNumber, Descriptor::int32(kItemsFailedErr));
    answer.setParam(kFailedItemsKeyword, suite::events::textList(failedItems));
  }
  if (sendAnswer(answer) == noErr) return true;
  ocrrunner::ocrLog(failureLine);
  return false;
}

void OCRQXController::sendScannedImageListToDs(const std::vector<std::string>& paths) {
  sendList(fourCC("DsSP"), kMainApplication, paths, "Send Apple Event to Ds do others processes failed !");
}

void OCRQXController::sendScannedImageListToTrigly(const std::vector<std::string>& paths) {
  sendList(fourCC("TgTS"), kTrigly, paths, "Send Apple Event to Trigly do others processes failed !");
}

// Uses the same code as the answer to Trigly but goes to the main application, and takes its paths
// from scanResultPath instead of an argument.
void OCRQXController::sendScannedImageListToDs() {
  sendList(fourCC("TgTS"), kMainApplication, scanResultPath, "Send Scanned Image list to Ds failed !");
}

// Sends savedPDFList as it stands, so the list must be complete before this call.
void OCRQXController::sendSavedPDFListToDs() {
  sendList(fourCC("MPDF"), kMainApplication, savedPDFList, "Send saved pdf file list to Ds failed !");
}

// Its failure line is the same as that of the 'DsSP' answer, so the log line alone does not tell
// which of the two failed.
void OCRQXController::sendPDFFileListToDsForMerge(const std::vector<std::string>& paths) {
  sendList(fourCC("OMER"), kMainApplication, paths, "Send Apple Event to Ds do others processes failed !");
}
