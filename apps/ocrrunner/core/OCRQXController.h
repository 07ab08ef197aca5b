// The helper's driver: the options of the request in hand, the lists its
// answers carry, the recognition primitives on the engine (one binding for
// the program's life), the answers to the suite's programs, and the naming,
// type tables and conversions of the files the workflows write.
#pragma once

#include "apps/ocrrunner/core/OCREngine.h"
#include "libs/zelcore/QxTypes.h"
#include "platform/events/AppleEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RESULTINFOREC;

class OCRQXController {
 public:
  // The error number of an answer whose request had inputs without a
  // result (the value 'OERR' carries), and the keyword of the list of those
  // inputs beside the answer's direct object.
  static constexpr std::int32_t kItemsFailedErr = -1;
  static constexpr OSType kFailedItemsKeyword = suite::events::fourCC("fail");
  OCRQXController();
  ~OCRQXController();
  OCRQXController(const OCRQXController&) = delete;
  OCRQXController& operator=(const OCRQXController&) = delete;

  // The engine's language code of the request in hand, 1 to 13.
  std::int16_t currentLanguage = 3;
  // The from-main-application mode of the current viewer request, echoed in its answer.
  bool ocrActionFromDs = false;
  // The result of the last processFile.
  std::string resultSavedPath;
  std::vector<std::string> scanResultPath;
  std::vector<std::string> savedPDFList;
  std::vector<std::string> dstFilePathList;
  // The inputs of the request in hand that gave no result (missing, damaged,
  // or their result could not be written). Answers with a list name them.
  std::vector<std::string> failedItems;
  std::int32_t saveOnePDF = 0;
  std::int32_t originalSize = 0;
  std::int32_t andOrUnder = 2;
  // <preferences>/Dossimo Preferences/Ds9/ocrrunnerTempDir
  std::string workDirPath;
  std::int32_t fileTypeIndexValue = 0;
  bool isOCRProcessingFlag = false;

  // The engine this driver binds; tests put a stand-in here before the first use.
  ocrrunner::OCREngine engine;
  // How answers leave (queued, default time-out); tests collect them instead.
  std::function<OSErr(const suite::events::AppleEvent&)> sendAnswer;

  // The engine's code of a language index; every index outside 0..12 is English.
  static std::int16_t engineLanguageCode(std::int32_t languageIndex);
  void setCurrentLanguage(std::int32_t languageIndex) { currentLanguage = engineLanguageCode(languageIndex); }
  void setOCRActionFromDs(bool value) { ocrActionFromDs = value; }
  void setFileIndexToOCR(std::int32_t value) { fileIndexToOCR = value; }
  void setIsOCRProcessing(bool value) { isOCRProcessingFlag = value; }
  bool isOCRProcessing() const { return isOCRProcessingFlag; }
  void setFileTypeIndex(std::int32_t value) { fileTypeIndexValue = value; }
  std::int32_t fileTypeIndex() const { return fileTypeIndexValue; }
  void emptyScanResultPath() { scanResultPath.clear(); }

  // Recognises one viewer file into an RTFD document in the viewer's result
  // folder and answers the viewer: 'OCRP' on success, else 'OERR'. True on success.
  bool processFile(const std::string& path, std::int32_t fileIndex, bool selectionOCR);
  // Recognises an image into a temporary text document in the work folder
  // (CaptureOutputType 6 to 10); its path, or empty when any step failed.
  std::string ocrImage(const std::string& path, int savedType);
  // Deskews a private copy of the image in the work folder (the source is
  // never touched); the deskewed file's path, or empty.
  std::string deskewImage(const std::string& path, int savedType);
  // Recognises an image and hands over the engine's result head, which stays
  // readable until the next recognition. False when any step failed.
  bool recognizeIntoRecords(const std::string& path, RESULTINFOREC& result);

  // How a result is opened with an application named by its desktop entry;
  // tests record the calls instead.
  std::function<bool(const std::string& path, const std::string& application)> openWith;
  // One viewer page recognised and opened with an application ('VtOP').
  void processFileAndOpenWithSpecifiedAppForVt(const suite::events::Descriptor& request);
  // Files recognised into RTFD results and opened with an application ('DsOP').
  void processFileAndOpenWithSpecifiedAppForDs(const suite::events::Descriptor& request);

  // The answers to the suite's programs (logged when they cannot be sent).
  void sendOCRResultToVistrel(std::int32_t fileIndex, bool selectionOCR);
  void sendOCRErrToVistrel();
  void sendScannedImageListToDs(const std::vector<std::string>& paths);
  void sendScannedImageListToTrigly(const std::vector<std::string>& paths);
  void sendScannedImageListToDs();
  void sendSavedPDFListToDs();
  void sendPDFFileListToDsForMerge(const std::vector<std::string>& paths);

  // The page of the image being recognised; names its viewer result.
  int fileIndexToOCR = 0;

  // The first free variant of the path: the path itself, else "-1", "-2", ...
  // before its extension. A folder counts as taken.
  std::string uniqueName(std::string_view path) const;
  // folder/<prefix><n>.<extension of path> for n = 1, 2, ...: the first name
  // free together with its tif/tiff or pic/pict sister.
  std::string getUniqueScannedFileName(std::string_view path, std::string_view prefixName) const;
  // folder/<prefix><n, at least three digits>.<extension of the CaptureOutputType>,
  // the first free one from startNumber on.
  std::string decideDstPath(std::string_view folder, std::string_view prefixName, std::int32_t startNumber,
                            int fileType) const;
  // <preferences>/Dossimo Preferences/Ds9/VistrelSetting/OCRResult/<name>-TempOCR<page>.rtfd;
  // whatever is at that path already is removed.
  std::string createOCRResultPath(std::string_view imagePath) const;

  // The extension of a ScanImageType with its full stop; empty outside the table.
  std::string fileSuffix(int scanImageType) const;
  // False for the text and PDF extensions (exact case), true for any other.
  bool isFileShouldDoOCR(std::string_view path) const;
  int deskewFunctionReceivedType(int scanImageType) const;
  int convertToDeskewSaveType(int captureOutputType) const;
  bool isDoOCRAccrodingToFileType(int captureOutputType) const;

  struct ImageSaveProperties {
    double dpiWidth = 0;
    double dpiHeight = 0;
    double quality = 0;  // 0..1, for the lossy formats
  };
  ImageSaveProperties saveMetaAndOpts(float dpi) const;
  // Writes the page in the format of the ScanImageType (JPEG outside the
  // table), keeping 1-bit and grey pages so where the format allows. 1 when
  // the file is written whole, else -1 with nothing left at the path.
  int convertAndSaveImage(QX_ZEL_TAG* image, std::string_view savedPath, int savedType, float dpi) const;

  // Writes one searchable page of the image and the first page of its
  // recognition: the scan under invisible text (`andOrUnder` 2), black text
  // beside the page's pictures (1, and 0 as 'OPDF' draws it), on a page as
  // `originalSize` says. Characters that do not decode, cyclic or broken
  // chains and unsound boxes are left out and logged. True when written.
  bool saveOneFileToPDF(const std::string& imagePath, const std::string& savedPath, const RESULTINFOREC& resultInfo);

  // Recognises the image into a searchable PDF in the work folder; its path,
  // or empty when the engine is missing or any step failed.
  std::string ocrAndSavePDF(const std::string& imagePath);
  // Whether the engine loads; when it does not, the usable scans among
  // `scans` become the request's failed items (a searchable PDF asked for is
  // never made of the images alone).
  bool recognitionCanRun(const std::vector<std::string>& scans);
  // 'MERG': every file as a PDF copied into the destination folder (an image
  // recognised first), answered with 'OMER' and the copies made.
  void processFileForDsMergeToPDF(const suite::events::Descriptor& request);

  // A text document printed into a PDF; true when the PDF exists whole.
  bool saveDocumentFileToPDF(const std::string& documentPath, const std::string& destPath);
  // 'OPDF': every file as a PDF (images recognised into searchable pages),
  // kept apart or appended into the destination, answered with 'MPDF' and
  // the PDF files that exist when the request asks for an answer.
  void processFileForSaveAsPDF(const suite::events::Descriptor& request);

  // Converts an RTF or RTFD result into HTML (8), Word (9) or Word XML (10)
  // beside it; answers the converted file's path.
  std::string convertRTF(std::string_view sourcePath, int toSpecifiedType) const;

  // The scan workflows. A scan is deleted only once its result exists;
  // otherwise it stays where it is, is logged and named in the answer's
  // failed items, never among the results. A scan
  // whose deskew fails goes on undeskewed; one whose recognition fails
  // becomes an image-only page where a PDF is asked for.
  // 'OCRP': processImageFile, answered with 'DsSP'.
  void processImageFileFromDsScan(const suite::events::Descriptor& request);
  // 'OCRS': processImageFile, answered to the scanning program with 'TgTS'.
  void processImageFileFromTrigly(const suite::events::Descriptor& request);
  // Every scan copied, recognised or made a PDF into the destination under
  // numbered names (dstFilePathList); the scans deleted as above. Once the
  // scans' job folder holds a stop request the scans not begun are left
  // as they are and named as failed, the ones done making their results.
  void processImageFile(const suite::events::Descriptor& request);
  // 'SKEW', one image: deskewed (a JPEG copy first for the types the engine
  // cannot write) and saved in the destination as prefix + number; the
  // result joins scanResultPath. The image itself is never touched.
  void imageDeskew(const std::string& imagePath, const std::string& destPath, int fileType, int fileMode,
                   int whichApp, const std::string& scanName, const std::string& openApp, float dpi);
  // Every path of scanResultPath that exists opened with the application.
  void openFilesBySpecifiedApp(const std::string& application);
  // 'SPDF': the scans saved in a chosen type (or one PDF) under the given
  // name, never over an existing file, answered with 'TgTS'.
  void processFileFromDsScanAndSave(const suite::events::Descriptor& request);
  // 'OPEN': deskewed, recognised, saved under the given name and opened with
  // the application; only the working files the request made are deleted.
  void processFileAndOpenWithSpecifiedApp(const suite::events::Descriptor& request);
  // The working files converted (or made PDFs) into savedDir/savedPrefix
  // variants and opened with the application.
  void saveAndOpenFile(const std::vector<std::string>& files, const std::string& savedDir,
                       const std::string& savedPrefix, const std::string& openApp);
  // The PDF step of 'OPEN': searchable PDFs (`andOrUnder` not 0) moved or
  // appended, images (0) written as PDF pages at their own resolution, one
  // file per input or all in one, at free variants of destPath. Answers the
  // files that exist.
  std::vector<std::string> getFinalPDFFileList(const std::vector<std::string>& files, const std::string& destPath);
  // An image file written in a ScanImageType at a resolution (0 or less:
  // the image's own). True when the file is written whole.
  bool saveImageFileAs(const std::string& imagePath, const std::string& savedPath, int savedType, float dpi) const;

 private:
  // folder/<prefix><n, at least three digits>.<extension>, the first free
  // one from startNumber on.
  std::string numberedPath(std::string_view folder, std::string_view prefixName, std::int32_t startNumber,
                           std::string_view extension) const;
  // Opens a result with the application (openWith when a test set it).
  bool openFileWith(const std::string& path, const std::string& application);
  // Where a recognition stopped; the logs and the answer tell the steps apart.
  enum class EngineStep { done, badPath, load, recognize, save, resultHead, finish };
  // Commands 1, 2 (into `resultPath` as `engineType`) or 4 (into `records`),
  // then 3, each checked; the first failing step ends it.
  EngineStep recognize(const std::string& imagePath, const std::string& resultPath, std::int16_t engineType,
                       RESULTINFOREC* records, std::string* loadError = nullptr);
  bool sendList(std::uint32_t code, std::uint32_t target, const std::vector<std::string>& paths,
                std::string_view failureLine);
  // A recognition whose save failed is still open in the engine; it is
  // finished before the engine is asked to deskew.
  bool recognitionOpen_ = false;
};
