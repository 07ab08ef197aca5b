// The helper's driver. This part of it names the files the workflows write
// so that they never overwrite each other, maps the requests' file-type
// numberings, writes decoded pages in another image format and names the
// converted text documents. None of it touches the recognition engine.
#pragma once

#include "libs/zelcore/QxTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

class OCRQXController {
 public:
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

  // Converts an RTF or RTFD result into HTML (8), Word (9) or Word XML (10)
  // beside it; answers the converted file's path.
  std::string convertRTF(std::string_view sourcePath, int toSpecifiedType) const;
};
