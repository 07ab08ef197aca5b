// The picture a preview shows for one file: a PDF's first page, an image
// turned upright, or nothing for a file that has no picture.
#pragma once

#include <QImage>

#include <string>

namespace qxquicklook {

// The largest side of a preview picture, in pixels.
inline constexpr int kPreviewPixels = 1024;

// A null image when the file cannot be read as a PDF or an image.
QImage previewPicture(const std::string& path, int maxPixelSize = kPreviewPixels);

}  // namespace qxquicklook
