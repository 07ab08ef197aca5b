// A project's recognition settings (OCRSetting.plist) and its request to the
// recognition helper: the scanned images with everything the helper needs,
// in one 'OCRS' event.
#pragma once

#include "platform/events/AppleEvent.h"
#include "platform/plist/Plist.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SWOCR {
 public:
  static constexpr OSType kHelperSignature = suite::events::fourCC("OCRU");
  static constexpr OSType kRequest = suite::events::fourCC("OCRS");
  static constexpr int kLanguageMax = 12;
  // "OCROptions" as the settings store it: the positions of "PDF without
  // recognition", "Text under the Image" and "Text Only".
  static constexpr int kWithoutText = 0;
  static constexpr int kTextUnderImage = 1;
  static constexpr int kTextOnly = 2;
  // The helper's PDF text modes: the image alone, the text typeset alone,
  // the image with its text invisibly under it.
  static constexpr std::int32_t kHelperImageOnly = 0;
  static constexpr std::int32_t kHelperTextOnly = 1;
  static constexpr std::int32_t kHelperTextUnderImage = 2;
  // The helper's mode that writes what the choice's name says.
  static std::int32_t pdfTextMode(int options);

  SWOCR() = default;
  explicit SWOCR(const std::string& ocrSettingFile) { setOCRSetting(ocrSettingFile); }
  // Reads the four keys; a negative language is the system's; a language
  // past the table reads as the system's too.
  void setOCRSetting(const std::string& ocrSettingFile);
  void makeOCRSetting(suite::plist::Dict& d) const;
  bool saveSettingToFile(const std::string& path) const;
  bool isEqualtoOCR(const SWOCR& other) const;

  // Whether the helper is installed (it is started with the request).
  bool launchOCRApplication() const;
  // The request event for these images.
  suite::events::AppleEvent requestFor(const std::vector<std::string>& images) const;
  // Hands the request over; false (nothing sent) when the helper is
  // missing. `onFailure` runs when the start or the send fails later.
  bool sendToOCR(const std::vector<std::string>& images, std::function<void(OSErr)> onFailure = {}) const;

  std::string saveFilePath;
  std::string prefixName;
  std::string prefixNumber;
  int saveDocType = 0;
  int saveDocSize = 0;
  int OCROptions = 0;
  int OCRLanguage = 0;
  int saveType = 0;
  int fileDPI = 0;
  int deskew = 0;
};
