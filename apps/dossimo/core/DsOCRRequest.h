// The events the main application sends to the OCR helper ('OCRU'): scanned
// pages to finish ('OCRP'), saving as searchable PDF ('OPDF'), recognising into a folder for a merge ('MERG')
// and recognising to open with an application ('DsOP'). Built here, sent by
// DsUtility; tests look at what is built.
#pragma once

#include "platform/events/AppleEvent.h"
#include "platform/plist/Plist.h"

#include <string>
#include <vector>

struct DsOCROptions {
  std::int32_t ocrLanguage = 0;     // "ocrLanguage", the system language already resolved
  std::int32_t multiPDF = 0;        // "PDFOption"/"Multi_PDFMatrix"
  std::int32_t pdfSize = 0;         // "PDFOption"/"PDFSizeMatrix"
  std::int32_t ocrMode = 0;         // "PDFOption"/"OCRMatrix"
};

class DsOCRRequest {
 public:
  static constexpr OSType kHelperSignature = suite::events::fourCC("OCRU");
  // The keyword of the list beside a helper's answer that names the inputs
  // it made no result of.
  static constexpr OSType kUnfinishedItemsKeyword = suite::events::fourCC("fail");

  // The options of the preferences dictionary (missing keys read 0); -1 for
  // the language becomes the system language's id.
  static DsOCROptions optionsFromPreferences(const suite::plist::Dict& prefs);
  // The options of the preferences file; all 0 without the file.
  static DsOCROptions currentOptions();
  // The helper's PDF text mode for the "OCRMatrix" choice: a searchable PDF
  // is the scan with its words laid invisibly under it (2); 0 the image alone.
  static std::int32_t pdfTextMode(std::int32_t ocrMode);

  // 'OPDF' or 'MERG' with the seven items: language, multi, size, text mode,
  // save path (or folder), send-back flag, input paths.
  static suite::events::AppleEvent build(OSType code, const DsOCROptions& options,
                                         const std::vector<std::string>& paths, const std::string& savePath,
                                         bool getSavedArray);
  // What a scan hands the helper with its pages.
  struct ScanJob {
    std::vector<std::string> pages;
    std::string destination;
    std::string prefixName;
    std::string prefixNumber;
    bool deskew = false;
    std::int32_t savedType = 0;
    std::int32_t resolution = 0;
  };
  // 'OCRP' with its eleven items: pages, destination, prefix, start number,
  // deskew flag, save type, resolution, then recognise flag, language,
  // one-PDF-per-page flag and page size from the options.
  static suite::events::AppleEvent buildScan(const ScanJob& job, const DsOCROptions& options);
  // 'DsOP' with its four items: image paths, result path, application, language.
  static suite::events::AppleEvent buildOpen(const std::vector<std::string>& paths, const std::string& resultPath,
                                             const std::string& appPath, std::int32_t languageID);
};
