// One picture of a print job with its print options, copied whole by value.
#pragma once

#include "libs/zelcore/QxTypes.h"
#include "platform/files/MacTypes.h"

#include <cstdint>

// Longest caption texts, in bytes, without the terminating zero.
inline constexpr int kPrintFileNameMax = 241;
inline constexpr int kPrintDateTextMax = 11;

struct PrintObject {
  FSSpec fileSpec;                          // the picture file
  char fileName[kPrintFileNameMax + 1];     // caption text 1, zero-terminated
  char dateText[kPrintDateTextMax + 1];     // caption text 2, zero-terminated
  char printFuncType;                       // 'C', 'P' or 'S': the kind of job
  std::uint8_t frameFlag;                   // a frame line around the cell
  std::uint8_t showNameFlag;                // the caption shows the file name
  std::uint8_t showDateFlag;                // the caption shows the date text
  std::int16_t effect;                      // 1 to 4, stored only
  std::int16_t sizeMode;                    // 1 actual, 2 fit, 3 fill, 4 percentage
  std::int16_t percentage;                  // for size mode 4
  std::int16_t alignment;                   // 1 to 9, row by row from top left
  std::int16_t rotation;                    // quarter turns counter-clockwise
  std::int16_t pixelWidth, pixelHeight;
  std::int16_t xResolution, yResolution;    // dots per inch
  std::int16_t printCount;                  // copies of this picture
  QX_ZEL_TAG* previewImage;                 // small image for the windows
  std::uint8_t qtfSupported;                // the colour-matching library took the picture
  std::uint8_t qtfFlag;                     // the user asked for colour matching
  std::int32_t qtfValue;                    // what that library returned, 0 none
  OSType fileType;                          // the file's Finder type
};

// Values a picture read from the hand-off starts with.
// The effects of the options window: the picture as it is, toned sepia, in
// black and white, or with livelier colours.
inline constexpr std::int16_t kEffectNormal = 1;
inline constexpr std::int16_t kEffectSepia = 2;
inline constexpr std::int16_t kEffectMono = 3;
inline constexpr std::int16_t kEffectVivid = 4;
inline constexpr std::int16_t kDefaultEffect = kEffectNormal;
inline constexpr std::int16_t kSizeModeFit = 2;
inline constexpr std::int16_t kDefaultPercentage = 100;
inline constexpr std::int16_t kAlignCentre = 5;
inline constexpr std::int16_t kDefaultResolution = 96;
