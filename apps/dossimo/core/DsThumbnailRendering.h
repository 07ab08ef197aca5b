// Thumbnails rendered from a file's content through the platform's decoders:
// image files (every image format, TIFF pages included) and PDF pages. The
// item classes decide when to render and what to do without a result.
#pragma once

#include "libs/browserplugins/DsImage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct DsImageRendering {
  bool opened = false;      // the decoder could open the file
  int imageCount = 0;       // images (pages) in the file, once opened
  DsImagePtr thumbnail;     // nothing when the image could not be rendered
  // Of the image asked for, when the file states them.
  std::optional<DsSize> pixelSize;
  std::optional<DsSize> dpi;
};

// The longer side of a thumbnail asked for at a size: the larger of width and
// height, as a whole number.
int DsThumbnailMaxPixelSize(DsSize size);

// A thumbnail of image `index` of an image file, made from the full image,
// turned upright, with its longer side at most the size's larger side.
DsImageRendering DsRenderImageFile(const std::string& path, int index, DsSize size);
// Page `index` of a PDF document, its longer side the size's larger side.
DsImageRendering DsRenderPDFPage(const std::string& path, int index, DsSize size);
// Removes the desktop cache's thumbnails (and failure record) of the file:
// a file rewritten within the second and at the length its thumbnail was
// stored for would still pass for that thumbnail's original.
void DsForgetCachedThumbnails(const std::string& path);

// While one of these lives on a thread, the thumbnails that thread renders
// are handed out at once and written to the desktop's cache only when it
// ends (or at flush()), so that a screen of cells shows before its pictures
// are compressed and stored. Scopes nest; the outermost one writes.
class DsThumbnailStoreDeferral {
 public:
  DsThumbnailStoreDeferral();
  ~DsThumbnailStoreDeferral();
  DsThumbnailStoreDeferral(const DsThumbnailStoreDeferral&) = delete;
  DsThumbnailStoreDeferral& operator=(const DsThumbnailStoreDeferral&) = delete;
  // Writes what is waiting now.
  static void flush();
};
