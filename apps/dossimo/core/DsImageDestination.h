// Writing images by image type identifier ("public.jpeg", "com.adobe.pdf",
// ...), the common end of the main application's image conversions. Raster
// types go through the image library, PDF through the PDF module (one page
// per image). The file is replaced only when the new one is complete.
#pragma once

#include "libs/browserplugins/DsImage.h"
#include "apps/dossimo/core/DsUtility.h"

#include <span>
#include <string>

// The image library's format name of a type identifier; empty when unknown.
std::string DsImageFormatForType(const std::string& imageType);

// Writes the images (several only where the type holds several) to the path.
// `systemError` (when given) takes the system's error number of a PDF write
// that failed (ENOSPC for a full disk), 0 when the failure had none.
bool DsWriteImagesOfType(const std::string& path, const std::string& imageType, std::span<const DsImage> images,
                         const DsUtility::ImageSaveProperties& properties, std::string* error = nullptr,
                         int* systemError = nullptr);

// A 1-bit TIFF, rows packed from the most significant bit, 1 = white.
bool DsWriteBilevelTIFF(const std::string& path, int width, int height, const std::vector<unsigned char>& rows,
                        float dpi, std::string* error = nullptr);

// The first image of a file as the system's image object: an image file's
// first image, or a PDF's first page drawn at 72 dpi. widthInPoints is the
// width the image shows at its resolution.
struct DsLoadedImage {
  DsImage image;
  double widthInPoints = 0;
  double dpiWidth = 72;
  double dpiHeight = 72;
};
std::optional<DsLoadedImage> DsLoadFirstImage(const std::string& path, std::string* error = nullptr);
