// Preview pictures in saved files' resource forks.

#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Owned.h"
#include "libs/zelcore/preview/Preview.h"
#include "libs/zelcore/preview/ResourceFork.h"
#include "libs/zelcore/util/FilePath.h"
#include "libs/zelcore/util/FileRefs.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <memory>

namespace zel::preview {

namespace {

// Puts a small picture of a saved image into the sidecar that carries the file's resource fork,
// and makes thumbnails of files on disk. After a save, a process-wide switch decides whether the
// preview step runs; the exported call that does the work does not look at that switch. The image
// is fitted to the wanted size, rescaled, converted to RGB and turned into a picture handle, whose
// bytes are stored beside a 'pnot' record that points at them. A thumbnail takes the same route
// from an opened file, but its handle goes to the caller.
bool gPreviews = false;

using Zel = zel::OwnedImage;

constexpr OSType kPict = 0x50494354;     // 'PICT'
constexpr OSType kPnot = 0x706E6F74;     // 'pnot'
constexpr OSType kZelCreator = 0x5A454C20;  // 'ZEL '
constexpr int16_t kPreviewId = 128;
constexpr OSErr kFileNotFound = -43;

}  // namespace

bool previewsEnabled() { return gPreviews; }

void fitSize(const QX_ZEL_TAG* image, int32_t width, int32_t height, int32_t* fw, int32_t* fh) {
  // Only the limit of the longer side counts, and a square goes by the width. A 600 x 400 image
  // fitted into 100 x 100 gives 100 / 600 * 400 = 66.67, cut to 66. Both image sides must be above
  // zero, as they serve as divisors.
  if (image->height <= image->width) {
    *fw = width;
    *fh = static_cast<int32_t>(static_cast<double>(width) / image->width * image->height);
  } else {
    *fh = height;
    *fw = static_cast<int32_t>(static_cast<double>(height) / image->height * image->width);
  }
  *fw = std::max(*fw, 1), *fh = std::max(*fh, 1);
}

PicHandle XUtilZELToPicHandle(QX_ZEL_TAG* image, int32_t width, int32_t height) {
  if (!image || !image->blockTable || image->width < 1 || image->height < 1 || width < 1 || height < 1) return nullptr;
  int32_t fw = 0, fh = 0;
  fitSize(image, width, height, &fw, &fh);
  if (fw > 32767 || fh > 32767) return nullptr;
  QX_ZEL_TAG* current = image;
  // These own the intermediate images, so every early return frees them; current only borrows,
  // from the caller or from one of these two.
  Zel scaled, converted;
  if (fw != image->width || fh != image->height) {
    QX_ZEL_TAG* made = nullptr;
    if (qxZelCreate(&made, image->mode, fw, fh, image->xResolution, image->yResolution, image->palette)) return nullptr;
    scaled.reset(made);
    if (qxLpmRescaleImage(image, made, nullptr, 0, 0, nullptr)) return nullptr;
    current = made;
  }
  if (current->mode != QX_MODE_RGB) {
    QX_ZEL_TAG* made = nullptr;
    if (qxZelCreate(&made, QX_MODE_RGB, fw, fh, current->xResolution, current->yResolution, nullptr)) return nullptr;
    converted.reset(made);
    if (qxTcmConvertImg(made, current, QX_CVT_METHOD(6, 0), 0, nullptr, 0, 0, nullptr)) return nullptr;
    current = made;
  }
  PicHandle picture = nullptr;
  if (qxConvertZelToPicHandleTrueClr(current, static_cast<uint16_t>(fw), static_cast<uint16_t>(fh), &picture,
                                     nullptr))
    return nullptr;
  return picture;
}

// The id bytes 0, 128 are big-endian and must agree with kPreviewId, under which the picture is
// stored.
std::vector<uint8_t> pnotRecord() {
  // Modification date 0, version 0, 'PICT', id 128, two zero bytes.
  return {0, 0, 0, 0, 0, 0, 'P', 'I', 'C', 'T', 0, 128, 0, 0};
}

void addPreviewAfterSave(FSSpec* spec, QX_ZEL_TAG* image, OSType fileType, int32_t width, int32_t height) {
  if (gPreviews && spec) qxUtilAddPnotRes(*spec, image, fileType, width, height);
}

}  // namespace zel::preview

using namespace zel::preview;

QX_API uint8_t qxEnablePreviewResources(uint8_t on) {
  // The previous state goes back, so a caller can switch previews for one save and restore them.
  const bool was = gPreviews;
  gPreviews = on != 0;
  return was;
}

QX_API OSErr qxUtilAddPnotRes(FSSpec spec, QX_ZEL_TAG* image, OSType fileType, int32_t width, int32_t height) {
  const std::string path = zel::util::specPath(&spec);
  // The preview hangs on an existing file, so this has to run after the file itself is written.
  if (path.empty() || !suite::files::exists(path) || suite::files::isDirectory(path)) return kFileNotFound;
  Sidecar side;
  FinderInfo info;
  // A sidecar that cannot be read is a fork that cannot be opened: a new one
  // (creator 'ZEL ', type 'PICT') takes its place.
  if (!readSidecar(path, &side) || !side.exists) {
    side = Sidecar{};
    info = FinderInfo{kPict, kZelCreator};
    OSType creator = 0;
    if (zel::util::readCreator(path, &creator, nullptr)) info.creator = creator;
  } else if (side.finderInfo) {
    info = *side.finderInfo;
  } else {
    info = FinderInfo{kPict, kZelCreator};
  }
  std::vector<Resource>& list = side.resources;
  // Dropping the old pair first keeps repeated saves from piling up previews. Resources with
  // another id or type stay.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const Resource& r) {
                              return r.id == kPreviewId && (r.type == kPict || r.type == kPnot);
                            }),
             list.end());
  list.push_back(Resource{kPnot, kPreviewId, "one", 0, pnotRecord()});
  if (PicHandle picture = XUtilZELToPicHandle(image, width, height)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*picture);
    list.push_back(Resource{kPict, kPreviewId, "Pict", 0, std::vector<uint8_t>(bytes, bytes + GetHandleSize(picture))});
    DisposeHandle(picture);
  }
  // A file type of 0 keeps the type already held in the Finder information.
  if (fileType) info.type = fileType;
  if (!writeSidecar(path, list, info)) return 0;
  // The type travels in the file's attributes too where the file system keeps them.
  if (fileType) zel::util::setTypeCreator(path, info.creator, info.type);
  return 0;
}

QX_API PicHandle qxUtilGetThumbnail(FSSpec* spec, int32_t* width, int32_t* height) {
  if (!spec || !width || !height) return nullptr;
  QX_ZEL_TAG* opened = nullptr;
  if (qxOpenFile(spec, &opened, nullptr, 0, 0, nullptr) || !opened) return nullptr;
  Zel image(opened);
  int32_t fw = 0, fh = 0;
  // The caller's box is read here and then overwritten with the fitted size. Fitting again inside
  // the picture maker changes nothing for limits of at least 1, as the longer side already equals
  // its limit.
  fitSize(opened, *width, *height, &fw, &fh);
  *width = fw, *height = fh;
  return XUtilZELToPicHandle(opened, fw, fh);
}
