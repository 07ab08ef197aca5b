// The scan settings of DsScanPrefs.plist. A missing key reads 0 (or an
// empty text); a value of another type counts as missing; every index is
// brought into its menu before any table is read with it.
#pragma once

#include "libs/scanhost/ScanTables.h"
#include "platform/plist/Plist.h"

#include <string>

struct DsScanPrefs {
  // Menu lengths the stored positions are kept within.
  static constexpr int kDocumentTypeCount = scanhost::kDocumentTypeCount;
  static constexpr int kColourModeCount = scanhost::kColourModeCount;
  static constexpr int kSavedTypeCount = 6;
  static constexpr int kAutoCropCount = 4;
  static constexpr int kTIFFCompressionCount = 3;
  static constexpr int kJPEGQualitySteps = 10;
  static constexpr int kSliderMin = scanhost::kSliderMin;
  static constexpr int kSliderMax = scanhost::kSliderMax;
  static constexpr int kThresholdMax = scanhost::kThresholdMax;
  static constexpr int kMaxCustomSide = scanhost::kMaxCustomSide;

  // "savedType" values.
  enum SavedType { kJPEG = 0, kTIFF = 1, kPNG = 2, kPICT = 3, kBMP = 4, kPDF = 5 };

  int scanType = 0;
  int scanMode = 0;
  int scanSize = 0;
  int scanResolution = 0;
  bool isTWAINUI = false;
  bool isFeeder = false;
  bool isDuplexScan = false;
  bool isMatchOrientation = false;
  bool isDescreen = false;
  int CompValue = 0;
  int AutoCropIndex = 0;
  bool isSkewImage = false;
  int Brightness = 0;
  int Contrast = 0;
  int Threshold = 0;
  std::string PrefixName;
  std::string PrefixNumber;
  int savedType = 0;
  int savedDestination = 0;
  bool isCustomDocumentSize = false;
  int CustomWidth = 0;
  int CustomHeight = 0;

  static DsScanPrefs fromDict(const suite::plist::Dict& dict);
  // The user's file; all defaults (0) without a readable one.
  static DsScanPrefs current();
  static suite::plist::Dict currentDict();

  // The type identifier and compression the scanner library is given.
  std::string typeIdentifier() const;
  int compression() const;
};

