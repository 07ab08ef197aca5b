// Opening TIFF files with libtiff such that its messages are kept for the
// caller's error instead of printed: by path, or on an open descriptor read
// at offsets of its own (the descriptor's offset is neither used nor moved,
// so other readers of it are not disturbed).
#pragma once

#include <tiffio.h>

#include <memory>
#include <string>

namespace suite::imageio::detail {

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// libtiff's first error message goes to `message`; warnings are dropped.
TiffHandle openTiff(const std::string& path, const char* mode, std::string& message);

// The descriptor and the reader's own offset in it.
struct DescriptorReader {
  int fd;
  toff_t offset = 0;
};

// A TIFF read from a descriptor; no handle when it cannot be opened.
struct TiffOnDescriptor {
  std::unique_ptr<DescriptorReader> reader;  // first: it outlives the handle
  TiffHandle tiff;
};

// For reading only. `fd` must stay open while the handle lives; `message`
// must outlive it.
TiffOnDescriptor openTiffDescriptor(int fd, std::string& message);

}  // namespace suite::imageio::detail
