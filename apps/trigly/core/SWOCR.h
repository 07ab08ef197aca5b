// A project's recognition settings (OCRSetting.plist) and its request to the
// recognition helper: the scanned images with everything the helper needs,
// in one 'OCRS' event.
#pragma once

#include "platform/events/AppleEvent.h"
#include "platform/plist/Plist.h"

#include <functional>
#include <string>
#include <vector>

class SWOCR {
 public:
  static constexpr OSType kHelperSignature = suite::events::fourCC("OCRU");
  static constexpr OSType kRequest = suite::events::fourCC("OCRS");
  static constexpr int kLanguageMax = 12;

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
