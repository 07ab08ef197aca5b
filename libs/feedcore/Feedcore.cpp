#include "libs/feedcore/Feedcore.h"

#include "libs/feedcore/BmpWriter.h"
#include "libs/feedcore/FKCallback.h"
#include "libs/feedcore/FKImageFiles.h"
#include "libs/feedcore/FKPageWriter.h"
#include "libs/feedcore/FKSession.h"
#include "libs/feedcore/TWAcquire.h"
#include "libs/feedcore/TWCapability.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/files/PendingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace feedcore {

std::vector<FKPage> scanArray;
std::string path;
std::string frtName;
std::string saveType;
int32_t typeIndex = 0;
int32_t composition = -1;
TW_IMAGEINFO oneImageInfo{};
int16_t gSaveStatus = 0;
std::unique_ptr<FKTiffPageStream> streamedPage;
bool gOwnCallbacks = false;

namespace {

// Names tried for one page before the search gives up.
constexpr long kMaxNameTries = 1000000;

struct TypeEntry {
  const char* type;
  FKSaveFormat format;
};
constexpr std::array<TypeEntry, 12> kTypes = {{
    {"public.jpeg", {".jpg", "JPEG"}},
    {"com.compuserve.gif", {".gif", "GIF"}},
    {"public.png", {".png", "PNG"}},
    {"public.jpeg-2000", {".jp2", "JP2"}},
    {"public.tiff", {".tiff", "TIFF"}},
    {"com.adobe.photoshop-image", {".psd", "PSD"}},
    {"com.adobe.pdf", {".pdf", "PDF"}},
    {"com.microsoft.bmp", {".bmp", "BMP"}},
    {"com.truevision.tga-image", {".tga", "TGA"}},
    {"com.sgi.sgi-image", {".sgi", "SGI"}},
    {"com.apple.pict", {".pict", "PICT"}},
    {"com.ilm.openexr-image", {".exr", "EXR"}},
}};

bool taken(const std::string& file) {
  struct stat st;
  return ::lstat(file.c_str(), &st) == 0;  // a dangling link takes its name too
}

bool isJpegType(const std::string& type) { return type == "public.jpeg" || type == "public.jpeg-2000"; }

// The one-bit BMP goes through the library's own writer, into a hidden
// temporary beside the target that is renamed only once it is complete.
OSErr writeOneBitBmp(const FKPage& page, const std::string& file, const suite::imageio::ImageProperties& props) {
  suite::files::PendingFile pending(file, {0600, false, ""});
  if (!pending.isOpen()) return OSErrFromErrno(pending.errorNumber());
  pending.closeDescriptor();
  errno = 0;
  if (!IKCaSaveBmp(FKPageBitmap(page), &props, pending.temporaryPath().c_str()))
    return errno ? OSErrFromErrno(errno) : static_cast<OSErr>(ioErr);
  if (!pending.commit(suite::files::PendingFile::Sync::no)) return OSErrFromErrno(pending.errorNumber());
  return noErr;
}

// How a page is written: the format, resolution, quality and compression
// the host asked for.
suite::imageio::WriteOptions writeOptions(const FKPage& page, const TW_IMAGEINFO& info, bool recompress) {
  const FKSaveFormat format = FKSaveFormatFor(saveType);
  suite::imageio::WriteOptions options;
  options.format = format.writer;
  // The whole dots per inch; fractions are dropped.
  if (info.XResolution.Whole > 0 && info.YResolution.Whole > 0) {
    options.dpiWidth = info.XResolution.Whole;
    options.dpiHeight = info.YResolution.Whole;
  }
  options.colour = FKPageColour(page);
  if (typeIndex == 0 && isJpegType(saveType) && composition >= 0 && composition <= 10)
    options.quality = std::max(1, composition * 10);
  if (recompress && typeIndex == 1 && composition > 0) {
    using Z = suite::imageio::WriteOptions::Compression;
    options.compression = composition == 1 ? Z::lzw : composition == 2 ? Z::packBits : Z::none;
  }
  return options;
}

// The same for the scan path's own writers.
FKWriteSettings directSettings(const suite::imageio::WriteOptions& options) {
  FKWriteSettings direct;
  direct.writer = options.format;
  direct.dpiWidth = static_cast<int>(options.dpiWidth.value_or(0));
  direct.dpiHeight = static_cast<int>(options.dpiHeight.value_or(0));
  direct.quality = options.quality;
  using Z = suite::imageio::WriteOptions::Compression;
  using T = FKWriteSettings::TiffCompression;
  direct.compression = options.compression == Z::lzw        ? T::lzw
                       : options.compression == Z::packBits ? T::packBits
                                                            : T::none;
  return direct;
}

// Writes the page to `file`; noErr, or what kept it from being written.
OSErr writePage(const FKPage& page, const std::string& file, const TW_IMAGEINFO& info, bool recompress) {
  const suite::imageio::WriteOptions options = writeOptions(page, info, recompress);
  const FKSaveFormat format = FKSaveFormatFor(saveType);
  if (typeIndex == 4 && page.bitsPerPixel() == 1 && std::strcmp(format.writer, "BMP") == 0) {
    suite::imageio::ImageProperties props;
    props.dpiWidth = options.dpiWidth;
    props.dpiHeight = options.dpiHeight;
    return writeOneBitBmp(page, file, props);
  }
  if (FKWritesDirectly(options.format)) {
    // The scan formats go straight from the page's rows to the file.
    const OSErr err = FKWritePage(page, file, directSettings(options));
    if (err != noErr) suite::events::logLine("feedcore: " + file + ": cannot be written (" + std::to_string(err) + ")");
    return err;
  }
  suite::imageio::Error error;
  if (FKWriteImageFile(file, FKPageBitmap(page), options, &error)) return noErr;
  suite::events::logLine("feedcore: " + file + ": " + error.message);
  if (error.fileSystemError != 0) return static_cast<OSErr>(error.fileSystemError);
  return static_cast<OSErr>(error.code == suite::imageio::ErrorCode::tooLarge ? memFullErr : ioErr);
}

// The run's next free name for a page (from the first name on, past the
// names taken); empty when none is found.
std::string nextPageFile(const std::string& extension) {
  std::string candidate = frtName;
  for (long tries = 0; tries < kMaxNameTries; ++tries) {
    const std::string file = path + "/" + candidate + extension;
    if (!candidate.empty() && !taken(file)) return file;
    if (!candidate.empty()) ++imgFileNum;
    candidate = FKNextFileName(candidate, frtName);
  }
  return {};
}

// Lists a written file in the saved-file table.
OSErr listFile(const std::string& file) {
  if (theIndex >= FK_MAX_SAVED_FILES) return dupFNErr;
  FSRef ref{};
  const OSErr err = FSPathMakeRef(file.c_str(), &ref, nullptr);
  if (err != noErr) return err;
  saveFileRefArray[theIndex++] = ref;
  if (controller.pageSaved) controller.pageSaved(controller.context, &saveFileRefArray[theIndex - 1], theIndex);
  return noErr;
}

}  // namespace

FKSaveFormat FKSaveFormatFor(const std::string& type) {
  for (const auto& e : kTypes) {
    if (type != e.type) continue;
    // The scan formats are always written; the others only when the image
    // library writes them (asked only then, which loads it).
    if (FKWritesDirectly(e.format.writer)) return e.format;
    const std::vector<std::string>& writable = FKImageFileFormats();
    if (std::find(writable.begin(), writable.end(), e.format.writer) != writable.end()) return e.format;
  }
  return {".tiff", "TIFF"};
}

std::string FKNextFileName(const std::string& previous, const std::string& first) {
  const std::string prefix = first.size() >= 3 ? first.substr(0, first.size() - 3) : std::string();
  const std::string tail = previous.compare(0, prefix.size(), prefix) == 0 ? previous.substr(prefix.size()) : previous;
  uint64_t n = 0;
  for (char c : tail) {
    n = n * 10 + (c >= '0' && c <= '9' ? static_cast<uint64_t>(c - '0') : 0);
    if (n > 1000000000000ull) break;  // no run gets near; the number stays finite
  }
  std::string digits = std::to_string(n + 1);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return prefix + digits;
}

int16_t FKXferStopStatus(bool beforeImage) {
  if (gSaveStatus != 0) return gSaveStatus;
  if (gCancelRequested) return kFKCancel;
  if (beforeImage && theIndex >= FK_MAX_SAVED_FILES) return kFKCancel;
  return 0;
}

int Feedcore::RunAlways(int) {
  const AcquireSetting* settings = GetInputBuffer();
  if (!settings) return 0;
  if (settings->autoCrop & 2) return AutoCropBuffer(settings->autoCrop & 3);
  return SaveImage(oneImageInfo);
}

std::unique_ptr<FKTiffPageStream> FKStreamFor(const FKPage& shape, const TW_IMAGEINFO& info) {
  const AcquireSetting* settings = GetInputBuffer();
  if (!gOwnCallbacks || !settings || settings->descreen || settings->autoCrop || gIsDoAutoCrop || gIsDoMatchDirection ||
      gSaveStatus != 0 || theIndex >= FK_MAX_SAVED_FILES)
    return nullptr;
  const FKWriteSettings direct = directSettings(writeOptions(shape, info, true));
  if (!FKTiffPageStream::takes(shape, direct)) return nullptr;
  const std::string file = nextPageFile(FKSaveFormatFor(saveType).extension);
  if (file.empty()) return nullptr;
  auto stream = std::make_unique<FKTiffPageStream>(shape, file, direct);
  // A file that cannot even be made is left to the saving of the whole page,
  // which says why.
  return stream->status() == noErr ? std::move(stream) : nullptr;
}

int16_t Feedcore::SaveImage(const TW_IMAGEINFO& info) {
  const std::string extension = FKSaveFormatFor(saveType).extension;
  const AcquireSetting* settings = GetInputBuffer();
  int16_t result = 0;
  if (std::unique_ptr<FKTiffPageStream> page = std::move(streamedPage); page && gSaveStatus == 0) {
    // Written as it came: it only has to be completed and named.
    const OSErr err = page->commit();
    if (err != noErr) {
      suite::events::logLine("feedcore: " + page->file() + ": cannot be written (" + std::to_string(err) + ")");
      gSaveStatus = err;
    } else if ((result = listFile(page->file())) != noErr) {
      gSaveStatus = result;
    } else {
      ++gCount;
    }
  }
  for (FKPage& page : scanArray) {
    if (gSaveStatus != 0) break;
    if (theIndex >= FK_MAX_SAVED_FILES) {
      gSaveStatus = kFKCancel;
      break;
    }
    const std::string file = nextPageFile(extension);
    if (file.empty()) {
      gSaveStatus = dupFNErr;
      break;
    }
    std::optional<FKPage> descreened;
    if (settings && settings->descreen) {
      descreened = DescreenBuffer(page);
      if (!descreened) {
        gSaveStatus = memFullErr;
        break;
      }
    }
    const OSErr err = writePage(descreened ? *descreened : page, file, info, true);
    if (err == noErr) result = listFile(file);
    if (err != noErr || result != noErr) {
      // Nothing unwritten is listed; the run stops with the reason.
      gSaveStatus = err != noErr ? err : result;
      break;
    }
    ++gCount;
    if (gIsDoAutoCrop) ++gImagesCount;
  }
  if (!scanArray.empty()) FKKeepSpareRows(std::move(scanArray.back().rows));
  scanArray.clear();
  return gSaveStatus != 0 ? gSaveStatus : result;
}

bool Feedcore::saveImage(const FKPage* image, const std::string& folder, const TW_IMAGEINFO& info) {
  const std::string extension = FKSaveFormatFor(saveType).extension;
  if (!image) {
    suite::events::logLine(" source image is NULL ");
    return false;
  }
  if (theIndex >= FK_MAX_SAVED_FILES) {
    // No room to list it: nothing is written, and the run ends as a cancel.
    if (gSaveStatus == 0) gSaveStatus = kFKCancel;
    return false;
  }
  std::string file;
  for (long n = 0;; ++n) {
    if (n >= kMaxNameTries) return false;
    file = folder + "/" + std::to_string(n) + extension;
    if (!taken(file)) break;
  }
  if (writePage(*image, file, info, false) != noErr) return false;
  return listFile(file) == noErr;
}

std::optional<FKPage> Feedcore::DescreenBuffer(const FKPage& image) {
  FKPage rendered = FKMedianRGB(image);
  if (rendered.rows.empty()) return std::nullopt;
  if (scanModeType == 0 || scanModeType == 1) return convertImageColorToGrayOrBWTIFF(rendered, scanModeType);
  return rendered;
}

FKPage Feedcore::convertImageColorToGrayOrBWTIFF(const FKPage& image, int grayOrBW) {
  return FKColourToGreyOrBW(image, grayOrBW);
}

}  // namespace feedcore
