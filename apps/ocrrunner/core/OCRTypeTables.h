// The file-type numberings that the helper's requests carry, one table each:
// the image types of the scan-and-save requests (ScanImageType), the output
// types of the scanned-image processing requests (CaptureOutputType), the
// document types of the open-with request (OpenWithDocType), and what each
// maps to in the deskew service's numbering (DeskewSaveType).
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ocrrunner {

struct ScanImageTypeRow {
  int value;
  std::string_view format;
  std::string_view suffix;       // with its full stop
  std::string_view uniformType;  // the type the picture writer is asked for
  int deskewSaveType;
};

struct CaptureOutputTypeRow {
  int value;
  std::string_view result;
  std::string_view extension;  // without its full stop
  int deskewSaveType;
};

struct OpenWithDocTypeRow {
  int value;
  std::string_view suffix;
};

std::span<const ScanImageTypeRow> scanImageTypes();
std::span<const CaptureOutputTypeRow> captureOutputTypes();
std::span<const OpenWithDocTypeRow> openWithDocTypes();

// The row of a value; nothing for a value outside the table.
const ScanImageTypeRow* scanImageType(int value);
const CaptureOutputTypeRow* captureOutputType(int value);
const OpenWithDocTypeRow* openWithDocType(int value);

// What a value outside each table stands for.
inline constexpr std::string_view kOtherScanImageUniformType = "public.jpeg";
inline constexpr std::string_view kOtherCaptureOutputExtension = "rtf";
inline constexpr int kOtherDeskewSaveType = 0;

}  // namespace ocrrunner
