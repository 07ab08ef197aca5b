#include "apps/ocrrunner/core/OCRTypeTables.h"

#include <algorithm>
#include <array>

namespace ocrrunner {

namespace {

constexpr std::array<ScanImageTypeRow, 11> kScanImageTypes{{
    {0, "JPEG", ".jpg", "public.jpeg", 0},
    {1, "JPEG 2000", ".jp2", "public.jpeg-2000", 0},
    {2, "TIFF", ".tiff", "public.tiff", 1},
    {3, "BMP", ".bmp", "com.microsoft.bmp", 3},
    {4, "PNG", ".png", "public.png", 4},
    {5, "PDF", ".pdf", "com.adobe.pdf", 0},
    {6, "GIF", ".gif", "com.compuserve.gif", 0},
    {7, "PICT", ".pict", "com.apple.pict", 2},
    {8, "Photoshop", ".psd", "com.adobe.photoshop-image", 0},
    {9, "SGI", ".sgi", "com.sgi.sgi-image", 0},
    {10, "TGA", ".tga", "com.truevision.tga-image", 0},
}};

constexpr std::array<CaptureOutputTypeRow, 11> kCaptureOutputTypes{{
    {0, "JPEG image", "jpg", 0},
    {1, "TIFF image", "tiff", 1},
    {2, "PNG image", "png", 4},
    {3, "PICT image", "pict", 2},
    {4, "BMP image", "bmp", 3},
    {5, "PDF", "pdf", 1},
    {6, "RTF", "rtf", 1},
    {7, "RTFD", "rtfd", 1},
    {8, "HTML", "html", 1},
    {9, "Word document", "doc", 1},
    {10, "XML (Word XML)", "xml", 1},
}};

constexpr std::array<OpenWithDocTypeRow, 7> kOpenWithDocTypes{{
    {0, ".rtf"}, {1, ".rtfd"}, {2, ".doc"}, {3, ".html"}, {4, ".xml"}, {5, ".txt"}, {6, ".pdf"},
}};

template <typename Row, std::size_t N>
const Row* rowOf(const std::array<Row, N>& table, int value) {
  const auto it = std::find_if(table.begin(), table.end(), [value](const Row& r) { return r.value == value; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace

std::span<const ScanImageTypeRow> scanImageTypes() { return kScanImageTypes; }
std::span<const CaptureOutputTypeRow> captureOutputTypes() { return kCaptureOutputTypes; }
std::span<const OpenWithDocTypeRow> openWithDocTypes() { return kOpenWithDocTypes; }

const ScanImageTypeRow* scanImageType(int value) { return rowOf(kScanImageTypes, value); }
const CaptureOutputTypeRow* captureOutputType(int value) { return rowOf(kCaptureOutputTypes, value); }
const OpenWithDocTypeRow* openWithDocType(int value) { return rowOf(kOpenWithDocTypes, value); }

}  // namespace ocrrunner
