// The print list: the pictures of a print job in order, each in a block of
// its own, with a current position (0 stands before the first) and a copy of
// the picture last fetched. Positions count from 1.
#pragma once

#include "apps/tessaly/core/PrintObject.h"
#include "platform/powerplant/LArray.h"

#include <memory>

class CPrintObjectArray {
 public:
  CPrintObjectArray();
  // Frees the preview images too while the release-image flag is on.
  ~CPrintObjectArray();
  CPrintObjectArray(const CPrintObjectArray&) = delete;
  CPrintObjectArray& operator=(const CPrintObjectArray&) = delete;

  // Appends a copy of the record (zeros for null); the new position, which
  // becomes the current one.
  long AddPrintObject(const PrintObject* object);
  // Replaces the record at the current position; answers the position.
  long SetPrintObject(const PrintObject* object);
  long SetPreviewImage(QX_ZEL_TAG* image, bool release);
  void SetPrintCount(short count);
  void SetRotation(short rotation);
  void SetReleaseImage(bool release) { releaseImage_ = release; }

  bool Next();
  bool Current();
  bool ResetTo(long position);
  long GetTotalPrintCount() const;
  // Refuses to remove the last remaining picture. The preview image is not
  // freed and the current position does not move.
  void RemovePrintObject(short position);

  // Takes `array` (of PrintObject blocks) in place of the present items,
  // whose blocks are not freed.
  void SetArray(std::unique_ptr<LArray> array);
  LArray* GetArray() const { return items_.get(); }
  long GetCount() const { return static_cast<long>(items_->GetCount()); }
  long GetCurrentIndex() const { return index_; }

  PrintObject* GetPrintObject() { return &current_; }
  const FSSpec& GetImageFSSpec() const { return current_.fileSpec; }
  short GetPrintCount() const { return current_.printCount; }
  QX_ZEL_TAG* GetPreviewImage() const { return current_.previewImage; }
  char GetPrintFuncType() const { return current_.printFuncType; }
  short GetImageWidth() const { return current_.pixelWidth; }
  short GetImageHeight() const { return current_.pixelHeight; }
  short GetImageXdpi() const { return current_.xResolution; }
  short GetImageYdpi() const { return current_.yResolution; }

  // The block at a position (null when none); the list owns it.
  PrintObject* ItemAt(long position) const;

 private:
  bool releaseImage_ = true;
  std::unique_ptr<LArray> items_;
  long index_ = 0;
  PrintObject current_{};
};
